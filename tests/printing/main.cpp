// Runs every test class of the printing folder in one executable.
#include <QApplication>

int runTextLayoutTests(int argc, char** argv);
int runPaginationTests(int argc, char** argv);
int runPageFooterTests(int argc, char** argv);
int runReferenceDumpTests(int argc, char** argv);
int runOutputTests(int argc, char** argv);
int runPreviewTests(int argc, char** argv);

int main(int argc, char** argv) {
    // Created before the first test runs, because Qt needs an application object for fonts and
    // painting.
    QApplication app(argc, argv);
    int failed = 0;
    // A failing class doesn't stop the later ones; their failure counts add up and decide the exit
    // code.
    for (auto run : {runTextLayoutTests, runPaginationTests, runPageFooterTests,
                     runReferenceDumpTests, runOutputTests, runPreviewTests})
        failed += run(argc, argv);
    return failed == 0 ? 0 : 1;
}

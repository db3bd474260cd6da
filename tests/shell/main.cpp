// Runs the shell's window tests under a plain application object, as the program runs: no
// error may rely on passing through Qt's event code.
#include <QApplication>

int runLoginTests(int argc, char** argv);
int runMainWindowTests(int argc, char** argv);
int runAboutBoxTests(int argc, char** argv);
int runVisualStyleTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runLoginTests, runMainWindowTests, runAboutBoxTests, runVisualStyleTests})
        failed += run(argc, argv);
    return failed == 0 ? 0 : 1;
}

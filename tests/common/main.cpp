// Runs every test class of the common folder in one executable.
#include <QGuiApplication>

int runDateTextTests(int argc, char** argv);
int runRoundingTests(int argc, char** argv);
int runDecimalTextTests(int argc, char** argv);
int runLatin2Tests(int argc, char** argv);
int runImagesTests(int argc, char** argv);
int runSettingsTests(int argc, char** argv);
int runWindows1250Tests(int argc, char** argv);
int runWriteFailureTests(int argc, char** argv);

// Each runner gets the same arguments, and the application object outlives them all.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runDateTextTests, runRoundingTests, runDecimalTextTests, runLatin2Tests,
                     runImagesTests, runSettingsTests, runWindows1250Tests, runWriteFailureTests})
        failed += run(argc, argv);
    // The sum is reduced to 0 or 1 because POSIX keeps just the low eight bits of an exit status:
    // 256 failures returned as they are would read as success.
    return failed == 0 ? 0 : 1;
}

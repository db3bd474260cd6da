// Runs the shell's window tests under the program's own application object.
#include "shell/ErrorHandler.h"

int runLoginTests(int argc, char** argv);
int runMainWindowTests(int argc, char** argv);
int runAboutBoxTests(int argc, char** argv);
int runVisualStyleTests(int argc, char** argv);

int main(int argc, char** argv) {
    polcaro::shell::PolcaroApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runLoginTests, runMainWindowTests, runAboutBoxTests, runVisualStyleTests})
        failed += run(argc, argv);
    return failed == 0 ? 0 : 1;
}

#pragma once
// Shared by the fuzz targets: a Qt core application (image plug-ins and temporary folders need
// one) and a loud stop when a reader breaks one of its own promises.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace polcaro::fuzz {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "polcaro-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// A broken promise is a finding like a crash: libFuzzer keeps the input that caused it.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace polcaro::fuzz

// polcaro-icon FILE [SIZE]: writes the program's icon (the book its windows carry) as a PNG of
// SIZE pixels (default 256), for the menu entry of an installation.

#include "shell/Pictures.h"

#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: polcaro-icon FILE [SIZE]\n", stderr);
        return 2;
    }
    const int size = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 256;
    if (size < 16 || size > 1024) {
        std::fputs("polcaro-icon: SIZE must be 16 to 1024\n", stderr);
        return 2;
    }
    const QImage icon = polcaro::shell::pictureImage(polcaro::shell::Picture::Book, size);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "polcaro-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

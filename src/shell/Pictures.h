#pragma once
// The program's pictures, drawn by the program itself: the toolbar pictures, the program icon
// and the main window's background. Nothing is loaded from files.

#include <QIcon>
#include <QImage>
#include <QSize>

namespace polcaro::shell {

enum class Picture {
    Book,           // book maintenance; also the program icon
    Lending,        // lending maintenance: a book handed over
    BookBrowse,     // book browse: a book under a magnifier
    Photos,         // the photo gallery: a framed photo
    LendingBrowse,  // lending browse: the hand-over arrow under a magnifier
    About,          // "i" in a circle
    Exit            // an open door with an arrow
};

QIcon pictureIcon(Picture picture);
// The picture drawn at `size` pixels.
QImage pictureImage(Picture picture, int size);
QIcon programIcon();

// The main window's background: library shelves on a cool wall, drawn at `size`; the same
// picture every time.
QImage backgroundImage(const QSize& size);

}  // namespace polcaro::shell

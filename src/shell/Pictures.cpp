/*
 * Draws the shell's pictures in code, so no image files are needed. pictureImage() scales its
 * painter so that draw() and the helpers work in fixed 100 × 100 coordinates whatever the pixel
 * size, and the two icon functions call it once per size and collect the results in a QIcon.
 * backgroundImage() stands apart: it derives its measures from the requested size and takes its
 * variety from a seeded generator. The helpers leave their pen and brush set on the painter, so
 * each drawing step has to set its own.
 */
#include "shell/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace polcaro::shell {
namespace {

const QColor kInk(0x1f, 0x3a, 0x5f);
const QColor kCover(0x2f, 0x6d, 0xb5);
const QColor kCoverDark(0x1d, 0x4a, 0x80);
const QColor kPages(0xf4, 0xf1, 0xe6);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kGreen(0x2e, 0x8b, 0x57);

// All pictures are drawn on a 100 × 100 canvas and scaled.
void drawBook(QPainter& p, const QRectF& r, const QColor& cover) {
    // Pages peeking out at the right and bottom, then the cover and its spine.
    p.setPen(QPen(kInk, 3));
    p.setBrush(kPages);
    // The two rectangles are shifted by 6 units. For the Book picture the pages span (20, 12) to
    // (88, 94) and the cover, drawn afterwards, (14, 6) to (82, 88), which leaves a strip of pages
    // in view.
    p.drawRoundedRect(r.adjusted(6, 6, 0, 0), 4, 4);
    QLinearGradient g(r.topLeft(), r.topRight());
    // The dark shade fades out at 18% of the width, just before the spine line at 20%, so the back
    // of the book looks rounded.
    g.setColorAt(0, cover.darker(130));
    g.setColorAt(0.18, cover);
    g.setColorAt(1, cover.lighter(115));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0, 0, -6, -6), 4, 4);
    p.setPen(QPen(cover.darker(160), 3));
    const double spine = r.left() + r.width() * 0.2;
    p.drawLine(QPointF(spine, r.top() + 3), QPointF(spine, r.bottom() - 9));
    // A label on the cover.
    p.setPen(Qt::NoPen);
    p.setBrush(kPages);
    p.drawRect(
        QRectF(spine + 10, r.top() + r.height() * 0.22, r.width() * 0.42, r.height() * 0.12));
}

void drawMagnifier(QPainter& p, const QPointF& centre, double radius) {
    p.setPen(QPen(kInk, 9, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first so the glass covers its inner end. An offset of 0.7 radius on both
    // axes lies about 0.99 radius from the centre, practically on the rim.
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.6, radius * 1.6));
    QRadialGradient glass(centre, radius);
    // An alpha of 230 lets whatever was drawn before show faintly through the glass.
    glass.setColorAt(0, QColor(255, 255, 255, 230));
    glass.setColorAt(1, QColor(0xbf, 0xdc, 0xf5, 230));
    p.setBrush(glass);
    p.setPen(QPen(kInk, 6));
    p.drawEllipse(centre, radius, radius);
}

void drawArrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& colour) {
    p.setPen(QPen(colour.darker(140), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    const QLineF line(from, to);
    const double len = line.length();
    QLineF unit = line.unitVector();
    // unitVector() keeps the start point, so the difference of its ends is the direction with
    // length 1. `n` is that direction turned by 90 degrees and gives the half-widths on either
    // side.
    const QPointF d = (unit.p2() - unit.p1());
    const QPointF n(-d.y(), d.x());
    const double shaft = 9, head = 18, headLen = 22;
    // The head begins here. From (38, 80) to (96, 80) the neck is at (74, 80), the shaft covers y
    // 71 to 89 and the head y 62 to 98.
    const QPointF neck = to - d * headLen;
    QPainterPath path;
    path.moveTo(from + n * shaft);
    path.lineTo(neck + n * shaft);
    path.lineTo(neck + n * head);
    path.lineTo(to);
    path.lineTo(neck - n * head);
    path.lineTo(neck - n * shaft);
    path.lineTo(from - n * shaft);
    path.closeSubpath();
    // An arrow no longer than its head would put the neck at or behind the tail and fold the
    // outline, so nothing is drawn.
    if (len > headLen) p.drawPath(path);
}

void draw(QPainter& p, Picture picture) {
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default branch: a new Picture value without a case leaves the image transparent.
    switch (picture) {
        case Picture::Book:
            drawBook(p, QRectF(14, 6, 74, 88), kCover);
            break;
        case Picture::Lending:
            drawBook(p, QRectF(6, 4, 60, 72), kCover);
            // Drawn after the book because the shaft overlaps its lower edge: the book reaches y
            // 76 and the shaft starts at 71.
            drawArrow(p, QPointF(38, 80), QPointF(96, 80), kGreen);
            break;
        case Picture::BookBrowse:
            drawBook(p, QRectF(6, 4, 64, 80), kCover);
            drawMagnifier(p, QPointF(58, 54), 22);
            break;
        case Picture::Photos: {
            p.setPen(QPen(kInk, 4));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(6, 14, 88, 72), 6, 6);
            // Gradient points are canvas coordinates, not relative to the shape, so 22 to 78 must
            // match the top and bottom of the sky rectangle.
            QLinearGradient sky(0, 22, 0, 78);
            sky.setColorAt(0, QColor(0x8e, 0xc5, 0xf0));
            sky.setColorAt(1, QColor(0xd8, 0xec, 0xfa));
            p.setPen(Qt::NoPen);
            p.setBrush(sky);
            p.drawRect(QRectF(14, 22, 72, 56));
            p.setBrush(QColor(0xf1, 0xc4, 0x0f));
            p.drawEllipse(QPointF(70, 36), 8, 8);
            p.setBrush(kGreen);
            QPainterPath hills;
            hills.moveTo(14, 78);
            hills.lineTo(38, 46);
            hills.lineTo(56, 66);
            hills.lineTo(66, 56);
            hills.lineTo(86, 78);
            hills.closeSubpath();
            p.drawPath(hills);
            break;
        }
        case Picture::LendingBrowse:
            drawArrow(p, QPointF(4, 30), QPointF(70, 30), kGreen);
            drawMagnifier(p, QPointF(52, 58), 22);
            break;
        case Picture::About: {
            // The bright centre lies up and left of the disc's own centre at (50, 50), which makes
            // it look like a lit ball.
            QRadialGradient g(QPointF(40, 36), 60);
            g.setColorAt(0, kCover.lighter(140));
            g.setColorAt(1, kCoverDark);
            p.setPen(QPen(kInk, 4));
            p.setBrush(g);
            p.drawEllipse(QPointF(50, 50), 44, 44);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(50, 28), 8, 8);
            p.drawRoundedRect(QRectF(42, 42, 16, 40), 4, 4);
            break;
        }
        case Picture::Exit: {
            p.setPen(QPen(kInk, 4));
            p.setBrush(QColor(0x8b, 0x5a, 0x2b));
            p.drawRect(QRectF(10, 8, 50, 86));  // the door frame
            p.setBrush(QColor(0x20, 0x20, 0x20));
            p.drawRect(QRectF(16, 14, 38, 80));  // the dark opening
            QPainterPath door;                   // the door, swung open
            // The hinge side stays at x 16. The free edge stops at x 40 and sits lower, which
            // gives the perspective and leaves the dark opening visible from 40 to 54.
            door.moveTo(16, 14);
            door.lineTo(40, 22);
            door.lineTo(40, 98);
            door.lineTo(16, 94);
            door.closeSubpath();
            p.setBrush(QColor(0xb5, 0x7a, 0x3c));
            p.drawPath(door);
            drawArrow(p, QPointF(48, 52), QPointF(98, 52), kRed);
            break;
        }
    }
}

}  // namespace

QImage pictureImage(Picture picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before shapes cover only part
    // of it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Pen widths scale as well: at 20 pixels the factor is 0.2, and a pen of 3 units becomes 0.6
    // pixel wide.
    p.scale(size / 100.0, size / 100.0);
    draw(p, picture);
    return image;
}

QIcon pictureIcon(Picture picture) {
    QIcon icon;
    // Each size is drawn from the shapes instead of shrunk from a larger image. QPixmap needs the
    // GUI application object, so icons cannot be made before it exists.
    for (int size : {20, 24, 32, 48})
        icon.addPixmap(QPixmap::fromImage(pictureImage(picture, size)));
    return icon;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(pictureImage(Picture::Book, size)));
    return icon;
}

QImage backgroundImage(const QSize& size) {
    // The format has no alpha and the pixels start undefined; the wall fill below covers all of
    // them.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    // A cool, light wall.
    QLinearGradient wall(0, 0, 0, h);
    wall.setColorAt(0, QColor(0xee, 0xf4, 0xfa));
    wall.setColorAt(1, QColor(0xc9, 0xd8, 0xe6));
    p.fillRect(image.rect(), wall);

    // Shelves of books along the lower part, seeded so the picture never changes.
    QRandomGenerator rng(20240521);
    // The order of the colours is part of the picture, because the generator picks an index. An
    // added colour, or one more or fewer call to `rng`, changes the books that follow.
    const QColor spines[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0x1d, 0x4a, 0x80),
                             QColor(0x8e, 0x44, 0x3d), QColor(0x3d, 0x7a, 0x5e),
                             QColor(0xb0, 0x8d, 0x57), QColor(0x5b, 0x5f, 0x97),
                             QColor(0x6f, 0x86, 0x9c), QColor(0xa5, 0x52, 0x33)};
    const int shelves = 3;
    const double shelfTop = h * 0.42;
    // For a height of 729 the shelves start at about 306, each is about 141 high, and its board
    // takes about 11 of that. The last board ends exactly at the bottom of the image.
    const double shelfHeight = (h - shelfTop) / shelves;
    const double board = shelfHeight * 0.08;
    for (int s = 0; s < shelves; ++s) {
        const double bottom = shelfTop + (s + 1) * shelfHeight - board;
        double x = w * 0.04;
        // Only the left edge is tested, so the last book may pass the 96% mark by up to its own
        // width.
        while (x < w * 0.96) {
            if (rng.bounded(14) == 0) {  // a gap now and then
                // The gap has to advance x before `continue`, as the end of the loop body is
                // skipped.
                x += shelfHeight * 0.3;
                continue;
            }
            const double bw = shelfHeight * (0.1 + rng.bounded(10) / 100.0);
            // bounded(28) gives 0 to 27, so heights run from 0.62 to 0.89 of the shelf. With the
            // board's 0.08 that leaves at least 0.03 free under the shelf above.
            const double bh = shelfHeight * (0.62 + rng.bounded(28) / 100.0);
            const QColor c = spines[rng.bounded(int(std::size(spines)))];
            QLinearGradient g(x, 0, x + bw, 0);
            g.setColorAt(0, c.darker(125));
            g.setColorAt(0.4, c.lighter(112));
            g.setColorAt(1, c.darker(140));
            p.setPen(QPen(c.darker(170), 1));
            p.setBrush(g);
            p.drawRect(QRectF(x, bottom - bh, bw, bh));
            // Two gold bands on the spine.
            p.setPen(QPen(QColor(0xd9, 0xc0, 0x7a), 1.5));
            p.drawLine(QPointF(x + 2, bottom - bh * 0.85), QPointF(x + bw - 2, bottom - bh * 0.85));
            p.drawLine(QPointF(x + 2, bottom - bh * 0.15), QPointF(x + bw - 2, bottom - bh * 0.15));
            x += bw + 1;
        }
        QLinearGradient wood(0, bottom, 0, bottom + board);
        wood.setColorAt(0, QColor(0x9c, 0x6b, 0x3c));
        wood.setColorAt(1, QColor(0x5e, 0x3d, 0x1f));
        p.setPen(Qt::NoPen);
        p.setBrush(wood);
        p.drawRect(QRectF(0, bottom, w, board));
    }

    // The program's name on the wall.
    QFont title(QStringLiteral("Liberation Serif"));
    // Pixel sizes follow the image height, 87 for a height of 729. The font size must come out
    // above zero, so a height under 9 is too small here.
    title.setPixelSize(int(h * 0.12));
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    const QRectF titleRect(0, h * 0.08, w, h * 0.2);
    p.setPen(QColor(255, 255, 255, 200));
    // The pale copy, shifted by 3 pixels, goes first so that the dark title lies over it.
    p.drawText(titleRect.translated(3, 3), Qt::AlignCenter, QStringLiteral("Polcaro"));
    p.setPen(QColor(0x1d, 0x4a, 0x80));
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("Polcaro"));
    QFont sub(QStringLiteral("Liberation Sans"));
    sub.setPixelSize(int(h * 0.035));
    p.setFont(sub);
    p.setPen(QColor(0x3c, 0x5a, 0x78));
    p.drawText(QRectF(0, h * 0.27, w, h * 0.08), Qt::AlignCenter,
               QStringLiteral("könyvtári nyilvántartás"));
    return image;
}

}  // namespace polcaro::shell

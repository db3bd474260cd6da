/*
 * Draws one gallery cell and passes mouse events on with the cell's number. The picture, title and
 * hint change together through place(), while the centred and filled settings are separate and
 * outlast clear().
 */
#include "books/GalleryThumbnail.h"

#include "ui/Hints.h"

#include <QPainter>

namespace polcaro::books {

GalleryThumbnail::GalleryThumbnail(int number, QWidget* parent) : QFrame(parent), number_(number) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Leaves a 3-pixel margin between frame and box on each side: with a 1-pixel frame, 105 + 2 +
    // 6 = 113.
    setFixedSize(kSide + 2 * frameWidth() + 6, kSide + 2 * frameWidth() + 6);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void GalleryThumbnail::place(const QImage& picture, const QString& title, const QString& hint) {
    picture_ = picture;
    title_ = title;
    hint_ = hint;
    ui::setHint(this, hint);
    update();
}

void GalleryThumbnail::clear() {
    place({}, {}, {});
}

void GalleryThumbnail::setCentred(bool on) {
    centred_ = on;
    update();
}

void GalleryThumbnail::setFilled(bool on) {
    filled_ = on;
    update();
}

QRect GalleryThumbnail::pictureRect() const {
    const QRect box(QPoint(0, 0), QSize(kSide, kSide));
    if (filled_ || picture_.isNull()) return box;
    QRect r(QPoint(0, 0), picture_.size());
    // A larger picture gets a negative corner: 205 pixels wide, it starts at -50 and the clip in
    // paintEvent() leaves its middle.
    if (centred_) r.moveCenter(box.center());
    return r;
}

void GalleryThumbnail::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    const QRect box(contentsRect().center() - QPoint(kSide / 2, kSide / 2), QSize(kSide, kSide));
    QPainter painter(this);
    // Without the clip an unscaled picture larger than the box would paint over the margin and the
    // frame.
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, filled_);
    painter.drawImage(pictureRect().translated(box.topLeft()), picture_);
}

void GalleryThumbnail::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    Q_EMIT entered(number_);
}

void GalleryThumbnail::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked(number_);
}

}  // namespace polcaro::books

/*
 * Keeps a picture in two forms, the decoded image that is painted and the file bytes that a caller
 * reads back, together with a flag for user changes. The setters replace image and bytes together
 * and then ask for a repaint; painting reads only the image and the stretch switch.
 */
#include "ui/PhotoBox.h"

#include "common/Images.h"
#include "ui/Hints.h"

#include <QAction>
#include <QPainter>

namespace polcaro::ui {

PhotoBox::PhotoBox(const QSize& size, QWidget* parent) : QFrame(parent), boxSize_(size) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The box is the picture area; the frame lies around it.
    const int f = 2 * frameWidth();
    // With the line width of 1 a 100 x 120 picture area makes a widget of 102 x 122.
    setFixedSize(size + QSize(f, f));
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The flag is reset before decoding, so a failed load also leaves the box unmodified.
bool PhotoBox::setStoredBytes(const QByteArray& bytes, QString* errorText) {
    modified_ = false;
    if (errorText) errorText->clear();
    if (bytes.isEmpty()) {
        bytes_.clear();
        image_ = QImage();
        update();
        return true;
    }
    const QImage decoded = decodeImage(bytes, errorText);
    if (decoded.isNull()) {
        bytes_.clear();
        image_ = QImage();
        update();
        return false;
    }
    bytes_ = bytes;
    image_ = decoded;
    update();
    return true;
}

void PhotoBox::setPicture(const QImage& image) {
    image_ = image;
    bytes_ = bmpBytes(image);
    modified_ = true;
    update();
}

void PhotoBox::showPicture(const QImage& image) {
    image_ = image;
    bytes_.clear();
    update();
}

void PhotoBox::clear(bool modified) {
    image_ = QImage();
    bytes_.clear();
    modified_ = modified;
    update();
}

void PhotoBox::setStretched(bool on) {
    stretched_ = on;
    update();
}

QAction* PhotoBox::addCommand(const QString& text, const QString& hint) {
    auto* action = new QAction(text, this);
    setHint(action, hint);
    addAction(action);
    return action;
}

void PhotoBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (image_.isNull()) return;
    const QRect area = contentsRect();
    QSize shown = image_.size();
    // In an area of 100 x 120 a 400 x 300 picture shrinks to 100 x 75; one of 50 x 40 keeps its
    // size unless stretched.
    if (stretched_ || shown.width() > area.width() || shown.height() > area.height())
        shown = shown.scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), shown);
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

}  // namespace polcaro::ui

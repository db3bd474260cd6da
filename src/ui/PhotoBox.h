#pragma once
// A picture box of a fixed size for the photos of the FOTO columns. It holds the bytes of a
// complete image file (what the column stores) and the decoded image that it shows, centred;
// a picture larger than the box, or any picture while stretched display is on, is scaled to
// fit the box with its proportions kept.
//
// Commands are added as context-menu actions (addCommand), so the window keeps the logic.

#include <QByteArray>
#include <QFrame>
#include <QImage>

class QAction;

namespace polcaro::ui {

class PhotoBox : public QFrame {
    Q_OBJECT
public:
    PhotoBox(const QSize& size, QWidget* parent = nullptr);

    // Shows a picture as the column holds it, its format detected from the bytes; empty bytes
    // empty the box. Undecodable bytes empty the box and answer false with the decoder's
    // reason in `errorText`. The box keeps the bytes as they are (unmodified).
    bool setStoredBytes(const QByteArray& bytes, QString* errorText = nullptr);
    // Holds a picture taken from a file: shown, and kept as the bytes of a BMP file. Marks the
    // box modified.
    void setPicture(const QImage& image);
    // Shows a picture for display only (the list windows' portrait); holds no bytes.
    void showPicture(const QImage& image);
    // Empties the box; `modified` tells whether this is the user's change.
    void clear(bool modified = false);

    const QByteArray& bytes() const { return bytes_; }
    const QImage& image() const { return image_; }
    bool isEmpty() const { return image_.isNull(); }
    // True after setPicture or a user's clear since the last setStoredBytes.
    bool isModified() const { return modified_; }

    // Stretched display: a small picture grows to fill the box too.
    void setStretched(bool on);
    bool isStretched() const { return stretched_; }

    // A context-menu command with its hint.
    QAction* addCommand(const QString& text, const QString& hint);

    QSize sizeHint() const override { return boxSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize boxSize_;
    QByteArray bytes_;
    QImage image_;
    bool modified_ = false;
    bool stretched_ = false;
};

}  // namespace polcaro::ui

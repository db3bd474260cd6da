#pragma once
// One thumbnail of the photo gallery: a 105 × 105 picture box in a white framed cell. It shows
// its picture unscaled and centred by default (a larger photo shows its middle part); not
// centred, the picture starts at the top left; filled, it is stretched over the whole box.
// It remembers the title of the book it shows and reports the mouse entering it and
// double-clicks.

#include <QFrame>
#include <QImage>

namespace polcaro::books {

class GalleryThumbnail : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSide = 105;

    explicit GalleryThumbnail(int number, QWidget* parent = nullptr);

    int number() const { return number_; }

    // Places a book: its picture, title and hint ("short|long").
    void place(const QImage& picture, const QString& title, const QString& hint);
    // Loses the picture, the hint and the title.
    void clear();

    const QImage& picture() const { return picture_; }
    const QString& title() const { return title_; }
    // The hint as set ("" when cleared).
    const QString& hint() const { return hint_; }

    bool isCentred() const { return centred_; }
    void setCentred(bool on);
    bool isFilled() const { return filled_; }
    void setFilled(bool on);

    // The rectangle the picture is drawn in, inside the box.
    QRect pictureRect() const;

Q_SIGNALS:
    void entered(int number);
    void doubleClicked(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int number_;
    QImage picture_;
    QString title_;
    QString hint_;
    bool centred_ = true;
    bool filled_ = false;
};

}  // namespace polcaro::books

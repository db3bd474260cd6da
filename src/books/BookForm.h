#pragma once
// The two notebook pages of the book record windows. "Könyv adatok" holds the controls of
// bookFields() in tab order (edits, editable drop-down lists, masked edits) and the copies
// field with its note; "Leírás és fotó" the description box, the 292 × 292 photo box (its
// context menu commands are added by the window) and the picture's width, height and
// colour-depth texts. The form reads and writes the controls; the windows hold the logic.

#include "books/BookRecord.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace polcaro::ui {
class MaskedEdit;
class PhotoBox;
}  // namespace polcaro::ui

namespace polcaro::books {

class BookForm : public QWidget {
    Q_OBJECT
public:
    explicit BookForm(QWidget* parent = nullptr);

    // The side of the photo box and the longest side of a picture loaded from a file.
    static constexpr int kPhotoSide = 292;

    QTabWidget& pages() const { return *pages_; }
    // The control of a column (edit, list or masked edit); nullptr for an unknown column.
    QWidget* control(const QString& column) const;
    // The line edit of a column: the edit itself, or the edit inside a drop-down list.
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* list(const QString& column) const;
    QComboBox* list(int listNumber) const;
    ui::MaskedEdit* copiesEdit() const { return copies_; }
    QPlainTextEdit* description() const { return description_; }
    ui::PhotoBox* photoBox() const { return photo_; }

    QString text(const QString& column) const;
    void setText(const QString& column, const QString& text);

    // The typed texts of every field, the copies and the description.
    BookInput input() const;

    // The width and height texts ("0" when empty) and the colour-depth text.
    QString widthText() const;
    QString heightText() const;
    QString depthText() const;
    // Shows the size of the picture in the box, or "0" and "0" when it is empty.
    void showPictureSize();
    void setDepthText(const QString& text);
    // Width and height "0", the colour-depth text empty.
    void clearPictureInfo();

    // Selects "Könyv adatok"; empties every field, list text, the copies, the description and
    // the photo box; clears the picture information. The lists keep their entries.
    void clear();

private:
    QTabWidget* pages_;
    std::vector<QWidget*> controls_;  // one per bookFields() entry
    ui::MaskedEdit* copies_;
    QPlainTextEdit* description_;
    ui::PhotoBox* photo_;
    QLabel* width_;
    QLabel* height_;
    QLabel* depth_;
};

}  // namespace polcaro::books

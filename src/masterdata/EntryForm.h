#pragma once
// The labelled fields of an entry window, built from field descriptions: single-line edits
// (with their length limit), masked edits, memos and a picture box. Single-line and masked
// fields stand in one column of labelled rows; memos follow under them; the picture box
// stands to their right. The form moves values between its fields and the current row of a
// table dataset.

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;

namespace polcaro::db {
class TableDataset;
}
namespace polcaro::ui {
class MaskedEdit;
class PhotoBox;
}  // namespace polcaro::ui

namespace polcaro::masterdata {

enum class FieldKind {
    Line,    // single-line edit, stored as typed
    Masked,  // masked edit; stored trimmed, and only when something was typed
    Memo,    // multi-line memo with a vertical scroll bar, its whole text stored
    Photo    // picture box (293 × 257) with the photo commands in its context menu
};

struct EntryField {
    EntryField(QString column, QString label, FieldKind kind = FieldKind::Line, int maxLength = 0)
        : column(std::move(column)), label(std::move(label)), kind(kind), maxLength(maxLength) {}

    // The key field: on the info-tip background.
    EntryField& key() {
        infoBackground = true;
        return *this;
    }

    QString column;
    QString label;
    FieldKind kind = FieldKind::Line;
    int maxLength = 0;            // characters; 0: no limit
    QString mask;                 // Masked: Qt's input mask ("0000": four optional digits)
    bool infoBackground = false;  // the key field's pale yellow
};

// A year: a masked edit of four optional digits.
EntryField yearField(const QString& column, const QString& label);

class EntryForm : public QWidget {
    Q_OBJECT
public:
    explicit EntryForm(const std::vector<EntryField>& fields, QWidget* parent = nullptr);

    const std::vector<EntryField>& fields() const { return fields_; }

    // The controls by column (nullptr when the column has no control of that kind).
    QLineEdit* lineEdit(const QString& column) const;  // single-line and masked fields
    ui::MaskedEdit* maskedEdit(const QString& column) const;
    QPlainTextEdit* memo(const QString& column) const;
    ui::PhotoBox* photoBox() const { return photo_; }
    // The row of a single-line or masked field, so that a window can add a button beside it.
    QHBoxLayout* rowLayout(const QString& column) const;
    // The first control that takes typing.
    QWidget* firstEditable() const;

    QString text(const QString& column) const;
    void setText(const QString& column, const QString& text);
    void setReadOnly(const QString& column, bool readOnly);

    // Empties every field, memo and the picture box.
    void clear();
    // Fills every field from the current row. The photo is decoded by its content; when the
    // bytes are no picture, the box stays empty and the answer is false.
    bool fillFrom(db::TableDataset& table);
    // Writes every field into the row being inserted (`newRow`) or edited: single-line fields
    // and memos as typed; a masked field trimmed and only when something was typed, so an empty
    // one leaves the column as it is (null in a new row, the stored value in a changed one);
    // the picture box's bytes for a new row, or when the box was changed (empty stores null).
    // The columns' titles become the fields' labels, so a message about a value names the
    // field as this window shows it.
    void writeTo(db::TableDataset& table, bool newRow) const;

private:
    struct Control {
        QWidget* widget = nullptr;
        QHBoxLayout* row = nullptr;
    };
    const Control* control(const QString& column) const;

    std::vector<EntryField> fields_;
    std::vector<Control> controls_;  // one per field
    ui::PhotoBox* photo_ = nullptr;
};

}  // namespace polcaro::masterdata

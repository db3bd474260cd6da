/*
 * Builds one control for each field description and moves values between those controls and a
 * table row. The descriptions and the controls are parallel vectors, so index i means the same
 * field in both. Access by column finds the control first and then casts it, so a column of
 * another kind yields null instead of a wrong widget. Filling and writing walk the descriptions in
 * order and treat the picture box apart from the text fields.
 */
#include "masterdata/EntryForm.h"

#include "database/TableDataset.h"
#include "ui/MaskedEdit.h"
#include "ui/PhotoBox.h"
#include "ui/WindowStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace polcaro::masterdata {

// The constructor compares the mask with exactly "0000" to choose a YearEdit, so changing the text
// here also changes the control. The length of 4 is not applied there, since only Line fields read
// maxLength.
EntryField yearField(const QString& column, const QString& label) {
    EntryField f(column, label, FieldKind::Masked, 4);
    f.mask = QStringLiteral("0000");
    return f;
}

EntryForm::EntryForm(const std::vector<EntryField>& fields, QWidget* parent)
    : QWidget(parent), fields_(fields) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int row = 0;
    QVBoxLayout* photoColumn = nullptr;
    // Single-line rows first, memos under them, in the order of the descriptions.
    std::vector<std::pair<const EntryField*, Control*>> memos;
    // Sized once, before the loop: memos keeps pointers into this vector, and a later resize could
    // leave them dangling.
    controls_.resize(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        const EntryField& f = fields_[i];
        Control& c = controls_[i];
        switch (f.kind) {
            case FieldKind::Line:
            case FieldKind::Masked: {
                QLineEdit* edit = nullptr;
                if (f.kind == FieldKind::Masked) {
                    edit = f.mask == QLatin1String("0000") ? new ui::YearEdit(this)
                                                           : new ui::MaskedEdit(f.mask, this);
                } else {
                    edit = new QLineEdit(this);
                    // With a maxLength of 0 Qt's own default limit stays in force.
                    if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
                    edit->setMinimumWidth(380);
                }
                if (f.infoBackground) ui::setInfoBackground(edit);
                auto* label = new QLabel(f.label, this);
                label->setBuddy(edit);
                c.widget = edit;
                c.row = new QHBoxLayout;
                c.row->setSpacing(4);
                c.row->addWidget(edit);
                // The stretch takes the spare width and keeps the short edit at the left. A widget
                // that a window appends to this row later lands after the stretch.
                if (f.kind == FieldKind::Masked) c.row->addStretch(1);
                grid->addWidget(label, row, 0);
                grid->addLayout(c.row, row, 1);
                ++row;
                break;
            }
            case FieldKind::Memo: {
                auto* memo = new QPlainTextEdit(this);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                // Without this, Tab would type a tab character into the memo and the focus chain
                // set below would stop here.
                memo->setTabChangesFocus(true);
                c.widget = memo;
                memos.emplace_back(&f, &c);
                break;
            }
            // There is a single photo_ pointer, so a form can have at most one photo field.
            case FieldKind::Photo: {
                photo_ = new ui::PhotoBox(QSize(293, 257), this);
                c.widget = photo_;
                photoColumn = new QVBoxLayout;
                photoColumn->addWidget(new QLabel(f.label, this));
                photoColumn->addWidget(photo_);
                photoColumn->addStretch(1);
                break;
            }
        }
    }
    // Each memo uses two grid rows, label above text. After three single-line fields, the first
    // memo has its label in row 3 and its text in row 4, which leaves row at 5.
    for (auto [f, c] : memos) {
        auto* label = new QLabel(f->label, this);
        label->setBuddy(c->widget);
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(c->widget, row++, 0, 1, 2);
    }
    // The picture spans all the rows used, 5 in that example. qMax covers a form with only a
    // photo, where row is still 0 and a span of 0 would be wrong.
    if (photoColumn) grid->addLayout(photoColumn, 0, 2, qMax(row, 1), 1);
    grid->setColumnStretch(1, 1);
    // Tab order (and so Enter) follows the descriptions.
    QWidget* previous = nullptr;
    // Links neighbours in pairs, (A, B) and then (B, C), passing over the picture box.
    for (const Control& c : controls_) {
        if (c.widget == photo_) continue;
        if (previous) setTabOrder(previous, c.widget);
        previous = c.widget;
    }
}

// The first match wins if a column is described twice. The pointer stays good because controls_
// does not change size after construction.
const EntryForm::Control* EntryForm::control(const QString& column) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].column == column) return &controls_[i];
    return nullptr;
}

// Masked edits are found too, being line edits by inheritance; memos and the picture box give
// null.
QLineEdit* EntryForm::lineEdit(const QString& column) const {
    const Control* c = control(column);
    return c ? qobject_cast<QLineEdit*>(c->widget) : nullptr;
}

ui::MaskedEdit* EntryForm::maskedEdit(const QString& column) const {
    const Control* c = control(column);
    return c ? qobject_cast<ui::MaskedEdit*>(c->widget) : nullptr;
}

QPlainTextEdit* EntryForm::memo(const QString& column) const {
    const Control* c = control(column);
    return c ? qobject_cast<QPlainTextEdit*>(c->widget) : nullptr;
}

QHBoxLayout* EntryForm::rowLayout(const QString& column) const {
    const Control* c = control(column);
    return c ? c->row : nullptr;
}

// Goes by description order, not screen order, so a memo described first wins over a line edit
// shown above it. Null when nothing can be typed into.
QWidget* EntryForm::firstEditable() const {
    for (const Control& c : controls_) {
        if (auto* line = qobject_cast<QLineEdit*>(c.widget); line && !line->isReadOnly())
            return line;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(c.widget); memo && !memo->isReadOnly())
            return memo;
    }
    return nullptr;
}

// An unknown column or the photo gives an empty string, just like an empty field.
QString EntryForm::text(const QString& column) const {
    if (QLineEdit* line = lineEdit(column)) return line->text();
    if (QPlainTextEdit* m = memo(column)) return m->toPlainText();
    return {};
}

void EntryForm::setText(const QString& column, const QString& text) {
    if (QLineEdit* line = lineEdit(column))
        line->setText(text);
    else if (QPlainTextEdit* m = memo(column))
        m->setPlainText(text);
}

void EntryForm::setReadOnly(const QString& column, bool readOnly) {
    if (QLineEdit* line = lineEdit(column))
        line->setReadOnly(readOnly);
    else if (QPlainTextEdit* m = memo(column))
        m->setReadOnly(readOnly);
}

// Read-only fields are emptied as well, since that flag stops typing but not calls from code.
void EntryForm::clear() {
    for (const Control& c : controls_) {
        if (auto* line = qobject_cast<QLineEdit*>(c.widget))
            line->clear();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(c.widget))
            m->clear();
    }
    if (photo_) photo_->clear();
}

// A picture that cannot be shown does not stop the loop, so the remaining fields are still filled.
// Without a photo field the answer is true.
bool EntryForm::fillFrom(db::TableDataset& table) {
    bool photoShown = true;
    for (const EntryField& f : fields_) {
        if (f.kind == FieldKind::Photo)
            photoShown = photo_->setStoredBytes(table.field(f.column).asBytes());
        else
            setText(f.column, table.field(f.column).asString());
    }
    return photoShown;
}

// Sets values only and does not post the row; that is left to the caller.
void EntryForm::writeTo(db::TableDataset& table, bool newRow) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        const EntryField& f = fields_[i];
        // A message about a value names the field by its label in this window.
        table.setColumnTitle(f.column, f.label);
        switch (f.kind) {
            case FieldKind::Line:
            case FieldKind::Memo:
                table.field(f.column).setString(text(f.column));
                break;
            case FieldKind::Masked: {
                // The cast needs no check, as the constructor gives every Masked field a
                // MaskedEdit.
                auto* edit = qobject_cast<ui::MaskedEdit*>(controls_[i].widget);
                // If the row holds 1984 and the year is blanked, 1984 stays.
                if (!edit->isBlank()) table.field(f.column).setString(edit->text().trimmed());
                break;
            }
            case FieldKind::Photo:
                if (newRow || photo_->isModified()) table.field(f.column).setBytes(photo_->bytes());
                break;
        }
    }
}

}  // namespace polcaro::masterdata

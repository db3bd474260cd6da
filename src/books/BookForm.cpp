/*
 * Builds the two pages from the field table and gives access to their controls by column name or
 * list number. The constructor makes one control per table entry and stores it at the entry's
 * index, and the lookups depend on that match. Texts are read and written through a control's line
 * edit, so plain edits, masked edits and drop-down lists are handled alike. Gathering the input
 * copies the raw texts without checking them; clearing empties the controls and picture texts for
 * the next book.
 */
#include "books/BookForm.h"

#include "books/BookFields.h"
#include "ui/MaskedEdit.h"
#include "ui/PhotoBox.h"
#include "ui/TypedList.h"
#include "ui/WindowStrip.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace polcaro::books {

namespace {

// Three positions give "000". The constructor also measures such a string to find the width of the
// copies field.
QString digitMask(int positions) {
    return QString(positions, QLatin1Char('0'));
}

}  // namespace

// The copies, description and photo widgets start as children of the form and move to their page
// once its layout takes them.
BookForm::BookForm(QWidget* parent)
    : QWidget(parent),
      pages_(new QTabWidget(this)),
      copies_(new ui::MaskedEdit(digitMask(10), this)),
      description_(new QPlainTextEdit(this)),
      photo_(new ui::PhotoBox(QSize(kPhotoSide, kPhotoSide), this)),
      width_(new QLabel(this)),
      height_(new QLabel(this)),
      depth_(new QLabel(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);

    // "Könyv adatok": three label/control pairs a row, in the fields' tab order.
    auto* dataPage = new QWidget(pages_);
    auto* grid = new QGridLayout(dataPage);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int lastRow = 0;
    for (const BookField& f : bookFields()) {
        QWidget* control = nullptr;
        QLineEdit* edit = nullptr;
        // Each case sets edit as well as control, because the length limit and the title's
        // background belong to the line edit, which for a drop-down list is the one inside it.
        switch (f.control) {
            case BookControl::Edit:
                edit = new QLineEdit(dataPage);
                control = edit;
                break;
            case BookControl::Masked:
                edit = new ui::MaskedEdit(digitMask(f.maxLength), dataPage);
                control = edit;
                break;
            case BookControl::List: {
                auto* combo = new ui::TypedList(dataPage);
                combo->setMaxVisibleItems(20);
                // The width follows the 12 characters set below and not the longest entry, so a
                // long publisher or author name cannot push the grid columns apart.
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                combo->setMinimumContentsLength(12);
                edit = combo->lineEdit();
                control = combo;
                break;
            }
        }
        // A masked edit has its length from the mask. A maxLength of 0 must not reach
        // setMaxLength, which would then accept no characters at all.
        if (f.maxLength > 0 && f.control != BookControl::Masked) edit->setMaxLength(f.maxLength);
        if (f.column == QLatin1String("CIM")) ui::setInfoBackground(edit);
        control->setObjectName(f.column);
        auto* label = new QLabel(f.label, dataPage);
        label->setBuddy(control);
        // Each pair takes two grid columns, label then control: pair 2 uses columns 4 and 5. A
        // control spanning 3 pairs from pair 0 covers 3 * 2 - 1 = 5 columns, 1 to 5, taking in the
        // label columns between.
        grid->addWidget(label, f.row, f.pair * 2, Qt::AlignRight);
        grid->addWidget(control, f.row, f.pair * 2 + 1, 1, f.span * 2 - 1);
        controls_.push_back(control);
        lastRow = qMax(lastRow, f.row);
    }
    // Columns 1, 3 and 5 hold the controls, so they share the extra width while the labels keep
    // theirs.
    for (int c = 1; c < 6; c += 2) grid->setColumnStretch(c, 1);

    auto* copiesLabel =
        new QLabel(QStringLiteral("Tárolás ennyi példányban (azonos könyvek száma):"), dataPage);
    copiesLabel->setBuddy(copies_);
    copies_->setObjectName(QStringLiteral("PELDANY"));
    copies_->setMaximumWidth(copies_->fontMetrics().horizontalAdvance(digitMask(12)) + 16);
    auto* note = new QLabel(
        QStringLiteral("* (Ennyi adatrekord jön létre, cím végén  /1/2/3, stb.)"), dataPage);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(copies_);
    copiesRow->addWidget(note);
    copiesRow->addStretch(1);
    // With the last field row at 12, the copies go to row 13 and the empty row 14 takes the spare
    // height, which keeps the fields together at the top.
    grid->addLayout(copiesRow, lastRow + 1, 0, 1, 6);
    grid->setRowStretch(lastRow + 2, 1);
    pages_->addTab(dataPage, QStringLiteral("Könyv adatok"));

    // "Leírás és fotó".
    auto* photoPage = new QWidget(pages_);
    auto* photoGrid = new QGridLayout(photoPage);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description_->setObjectName(QStringLiteral("LEIRAS"));
    auto* descriptionLabel = new QLabel(QStringLiteral("Leírás"), photoPage);
    descriptionLabel->setBuddy(description_);
    photoGrid->addWidget(descriptionLabel, 0, 0);
    // The description covers rows 1 and 2, beside the photo in row 1 and the picture texts in row
    // 2.
    photoGrid->addWidget(description_, 1, 0, 2, 1);
    photoGrid->addWidget(new QLabel(QStringLiteral("Fotó"), photoPage), 0, 1);
    photo_->setFixedSize(kPhotoSide, kPhotoSide);
    photoGrid->addWidget(photo_, 1, 1, Qt::AlignTop);
    auto* info = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {"Szélesség:", width_}, {"Magasság:", height_}, {"Képformátum:", depth_}};
    int r = 0;
    for (const auto& [caption, value] : rows) {
        info->addWidget(new QLabel(QString::fromUtf8(caption), photoPage), r, 0);
        info->addWidget(value, r++, 1);
    }
    info->setColumnStretch(1, 1);
    auto* infoBox = new QVBoxLayout;
    infoBox->addLayout(info);
    infoBox->addStretch(1);
    photoGrid->addLayout(infoBox, 2, 1);
    photoGrid->setColumnStretch(0, 1);
    photoGrid->setRowStretch(2, 1);
    pages_->addTab(photoPage, QStringLiteral("Leírás és fotó"));

    // Tab order (and so Enter) follows the fields, then the copies.
    QWidget* previous = nullptr;
    // setTabOrder links two widgets at a time, so each control is chained to the one before it.
    // The copies field is not in controls_ and is linked after the loop.
    for (QWidget* c : controls_) {
        if (previous) setTabOrder(previous, c);
        previous = c;
    }
    setTabOrder(previous, copies_);
    clearPictureInfo();
}

// The index found in bookFields() is used directly on controls_, so the constructor must add
// exactly one control per entry, in table order.
QWidget* BookForm::control(const QString& column) const {
    const auto& fields = bookFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].column == column) return controls_[i];
    return nullptr;
}

// An unknown column passes through both casts as nullptr, so callers have to test the result.
QLineEdit* BookForm::lineEdit(const QString& column) const {
    QWidget* c = control(column);
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(c);
}

QComboBox* BookForm::list(const QString& column) const {
    return qobject_cast<QComboBox*>(control(column));
}

QComboBox* BookForm::list(int listNumber) const {
    // List numbers start at 1: number 12 reads index 11, while 0 and 13 give nullptr.
    if (listNumber < 1 || listNumber > int(listColumns().size())) return nullptr;
    return list(listColumns()[listNumber - 1]);
}

QString BookForm::text(const QString& column) const {
    const QLineEdit* edit = lineEdit(column);
    return edit ? edit->text() : QString();
}

void BookForm::setText(const QString& column, const QString& text) {
    // An unknown column is ignored. In a drop-down list this changes the edit text without
    // selecting an entry, and QLineEdit cuts a text longer than the field's limit.
    if (QLineEdit* edit = lineEdit(column)) edit->setText(text);
}

BookInput BookForm::input() const {
    BookInput in;
    for (const BookField& f : bookFields()) in.texts.insert(f.column, text(f.column));
    in.copies = copies_->text();
    in.description = description_->toPlainText();
    return in;
}

QString BookForm::widthText() const {
    return width_->text();
}

QString BookForm::heightText() const {
    return height_->text();
}

QString BookForm::depthText() const {
    return depth_->text();
}

void BookForm::showPictureSize() {
    // The size is the picture's own in pixels, not the box's. The depth text is left alone and has
    // to be set or cleared separately.
    const QSize size = photo_->isEmpty() ? QSize(0, 0) : photo_->image().size();
    width_->setText(QString::number(size.width()));
    height_->setText(QString::number(size.height()));
}

void BookForm::setDepthText(const QString& text) {
    depth_->setText(text);
}

void BookForm::clearPictureInfo() {
    width_->setText(QStringLiteral("0"));
    height_->setText(QStringLiteral("0"));
    depth_->clear();
}

void BookForm::clear() {
    pages_->setCurrentIndex(0);
    for (QWidget* c : controls_) {
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // Dropping the selected entry and emptying the edit text are both done, so neither a
            // chosen entry nor a typed text is carried over to the next book.
            combo->setCurrentIndex(-1);
            combo->clearEditText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            edit->clear();
        }
    }
    copies_->clear();
    description_->clear();
    photo_->clear();
    photo_->setStretched(false);
    clearPictureInfo();
}

}  // namespace polcaro::books

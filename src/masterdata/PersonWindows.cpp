/*
 * Describes the person table for the name-keyed windows and adds the membership number, validity
 * and card steps to the two entry windows. Both windows own a PersonEntry, which works on their
 * form and remembers the last card answer. On a store, checkBeforeStore asks the card question
 * first and writeExtraColumns then writes that answer with the row, so the order of the two
 * matters. The new-person window also checks the number and presets the validity.
 */
#include "masterdata/PersonWindows.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "masterdata/MembershipCard.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/MaskedEdit.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace polcaro::masterdata {

namespace {
// These names do double duty: they are the table's columns and the keys by which PersonEntry finds
// the form's row and masked field. The entity's field list must therefore use the same constants.
const QString kNumber = QStringLiteral("TAGS_SZAM");
const QString kValidity = QStringLiteral("TAGS_ERV");
const QString kCardPrinted = QStringLiteral("TAGS_NY");
}  // namespace

const NamedEntity& personEntity() {
    // Built once, on the first call, and kept until the program ends. Windows such as
    // NamedListWindow keep a reference to the entity, so it must not be a temporary.
    static const NamedEntity entity = [] {
        NamedEntity e;
        e.table = &db::TDataModule1::tbl_Kosz;
        setSubjectTexts(e, QStringLiteral("Személy"),
                        QStringLiteral("Nincs tárolt személy adatrekord !"));

        // Made apart from the list because the mask has to be set before the field is copied into
        // e.fields.
        EntryField validity(kValidity, QStringLiteral("Tagság érvényessége"), FieldKind::Masked,
                            10);
        validity.mask = QStringLiteral("0000.00.00");
        e.fields = {
            EntryField(QStringLiteral("NEV"), QStringLiteral("Név"), FieldKind::Line, 150).key(),
            {QStringLiteral("CIM"), QStringLiteral("Cím"), FieldKind::Line, 350},
            {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), FieldKind::Line, 25},
            {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), FieldKind::Line, 200},
            {QStringLiteral("ADOSZ"), QStringLiteral("Adószám"), FieldKind::Line, 20},
            {QStringLiteral("BANKSZLASZ"),
             QStringLiteral("Bankszámla szám [99999999-99999999-99999999]"), FieldKind::Line, 30},
            {QStringLiteral("SZIG"), QStringLiteral("Személyi igazolvány szám"), FieldKind::Line,
             20},
            {QStringLiteral("LAKCIMK"), QStringLiteral("Lakcím kártya szám"), FieldKind::Line, 20},
            {kNumber, QStringLiteral("Tagsági szám"), FieldKind::Line, 25},
            validity,
            {QStringLiteral("EGYEB"), QStringLiteral("Egyéb"), FieldKind::Memo},
        };
        // TAGS_NY appears here but not among the entry fields: nobody types it,
        // PersonEntry::writeColumns sets it from the card answer.
        e.gridColumns = {
            {QStringLiteral("NEV"), QStringLiteral("Név"), 160},
            {QStringLiteral("CIM"), QStringLiteral("Cím"), 190},
            {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), 90},
            {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 140},
            {QStringLiteral("SZIG"), QStringLiteral("Szem.-i ig. sz."), 95},
            {QStringLiteral("LAKCIMK"), QStringLiteral("Lakcím k. sz."), 90},
            {QStringLiteral("ADOSZ"), QStringLiteral("Adószám"), 85},
            {QStringLiteral("BANKSZLASZ"), QStringLiteral("Bankszámla szám"), 170},
            {kNumber, QStringLiteral("Tags. szám"), 95},
            {kValidity, QStringLiteral("Tags. érv."), 88, Qt::AlignHCenter},
            ui::GridColumn(kCardPrinted, QStringLiteral("Tags. ny."), 60, Qt::AlignHCenter)
                .withFormat(cardPrintedText),
        };
        e.listSize = QSize(1300, 560);
        return e;
    }();
    return entity;
}

QString cardPrintedText(const QVariant& value) {
    // Null has to be caught first, since toBool() turns a null into false and it would show as
    // "Nem". Numbers count by truth value: 1 gives "Igen", 0 gives "Nem".
    if (value.isNull()) return {};
    return value.toBool() ? QStringLiteral("Igen") : QStringLiteral("Nem");
}

// --- The steps of both entry windows ------------------------------------------------------

PersonEntry::PersonEntry(NamedEntryWindow& window, db::TDataModule1& dataModule, Dialogs& dialogs,
                         TForm21& card)
    : window_(window),
      dataModule_(dataModule),
      dialogs_(dialogs),
      card_(card),
      generate_(new QPushButton(QStringLiteral("G"), &window)),
      draw_(systemRandomDraw()) {
    QFont bold = generate_->font();
    bold.setBold(true);
    generate_->setFont(bold);
    // Measured after the bold font is set, so the width of two wide letters plus 16 pixels fits
    // the font really drawn.
    generate_->setFixedWidth(generate_->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    generate_->setAutoDefault(false);
    // Like a speed button, it is clicked, not tabbed to: Enter in "Tagsági szám" goes on to the
    // validity field.
    generate_->setFocusPolicy(Qt::NoFocus);
    ui::setHint(generate_, QStringLiteral("Generálás|Tagsági szám generálása !"));
    // The form may have no row layout for the number; the button then remains a child of the
    // window without a place in a layout.
    if (QHBoxLayout* row = window.form().rowLayout(kNumber)) row->addWidget(generate_);
    ui::onCommand(generate_, &QPushButton::clicked, &window, [this] { generateNumber(); });

    ui::MaskedEdit& validity = validityEdit();
    // The measured sample is one digit longer than the mask's ten characters, which with the 16
    // pixels leaves some room beside a full date.
    validity.setMaximumWidth(
        validity.fontMetrics().horizontalAdvance(QStringLiteral("0000.00.000")) + 16);
}

ui::MaskedEdit& PersonEntry::validityEdit() const {
    // Dereferenced without a check, so the form must hold a masked field for TAGS_ERV.
    // personEntity() supplies it, and the window's base class is constructed before its
    // PersonEntry member.
    return *window_.form().maskedEdit(kValidity);
}

QString PersonEntry::validityShown() const {
    // displayText keeps the blanks of untyped positions, where text() drops them: a partly
    // typed date is kept as typed ("2025.  ." for a year alone), not run together ("2025..").
    return validityEdit().displayText().trimmed();
}

void PersonEntry::generateNumber() {
    // The generated number replaces whatever the field held; it reaches the table only when the
    // window stores.
    window_.form().setText(kNumber,
                           generateMembershipNumber(dataModule_.tbl_Kosz, dialogs_, draw_));
}

bool PersonEntry::askForCard() {
    // Set on every call, before the early return, so a No also clears a Yes left from the previous
    // store in the same window.
    cardPrinted_ =
        dialogs_.question(QString(), QStringLiteral("Kíván nyomtatni tagsági igazolványt ?"));
    if (!cardPrinted_) return false;
    const EntryForm& form = window_.form();
    // The person's data comes from the form, not from the table: at this point the row has not
    // been stored, and the card must show what was just typed.
    MembershipCardData data;
    data.company = readCompanyLines(dataModule_.tbl_Config, dialogs_);
    data.membershipNumber = form.text(kNumber);
    data.validity = validityShown();
    data.name = form.text(QStringLiteral("NEV"));
    data.address = form.text(QStringLiteral("CIM"));
    data.issued = readIssueLine(dataModule_.tbl_Config, dialogs_, today());
    card_.fillAndPreview(data);
    return true;
}

void PersonEntry::writeColumns(db::TableDataset& table) const {
    // The form wrote the validity already when it is not blank, but without the blanks of
    // untyped positions; it is written again as shown.
    if (!validityEdit().isBlank()) table.field(kValidity).setString(validityShown());
    // Written on every store, also when false: modifying a person whose flag was true and
    // answering No sets it back to false.
    table.field(kCardPrinted).setBoolean(cardPrinted_);
}

// --- New person ----------------------------------------------------------------------------

TForm20::TForm20(db::TDataModule1& dataModule, Dialogs& dialogs, TForm21& card, QWidget* parent)
    : NamedNewWindow(personEntity(), dataModule, dialogs, parent),
      person_(*this, dataModule, dialogs, card) {}

void TForm20::clearInput() {
    // The base call empties the fields, so the default must follow it or it would be wiped at
    // once.
    NamedNewWindow::clearInput();
    person_.validityEdit().setText(validityDefault(person_.today()));
}

bool TForm20::checkBeforeStore() {
    // Checked before the card question, so a refused number never leads to a card being previewed
    // for a person who is not stored.
    if (membershipNumberTaken(table(), dialogs_, form().text(kNumber))) {
        dialogs_.attention(
            QStringLiteral("A megadott tagsági számmal már van felvéve személy a rendszerbe !"));
        return false;
    }
    // The answer does not decide the store: after a No the person is still appended, and
    // writeColumns picks the answer up from the PersonEntry.
    person_.askForCard();
    return true;
}

// --- Modify person -------------------------------------------------------------------------

TForm22::TForm22(db::TDataModule1& dataModule, Dialogs& dialogs, TForm21& card, QWidget* parent)
    : NamedModifyWindow(personEntity(), dataModule, dialogs, parent),
      person_(*this, dataModule, dialogs, card) {}

bool TForm22::checkBeforeStore() {
    // As for a new person, the result is ignored and the store goes on either way.
    person_.askForCard();
    return true;
}

// --- List ----------------------------------------------------------------------------------

}  // namespace polcaro::masterdata

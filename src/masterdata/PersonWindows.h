#pragma once
// Persons, the library's borrowers (`KOSZ`): the list TForm19, the new-person window TForm20
// and the modify window TForm22, all on tbl_Kosz, on the name-keyed family. Persons add to the
// family:
//  - the membership number generator "G" beside "Tagsági szám" (both entry windows);
//  - the masked validity field "Tagság érvényessége" (four digits, ".", two, ".", two), stored
//    as shown, trimmed, and only when it holds something other than its empty pattern;
//  - the card question "Kíván nyomtatni tagsági igazolványt ?" at every store: Yes fills the
//    membership card (TForm21) and previews it before the row is stored; `TAGS_NY` records
//    this store's answer;
//  - in the new-person window: the membership number check (a number that another person has
//    is refused; an empty number does not take part) and the validity default, today's date
//    one year later, set on showing, on "Elvet" and after each store.

#include "masterdata/Membership.h"
#include "masterdata/NamedEntryWindow.h"
#include "masterdata/NamedListWindow.h"

class QPushButton;

namespace polcaro::ui {
class MaskedEdit;
}

namespace polcaro::masterdata {

class TForm21;

const NamedEntity& personEntity();

// How the list shows `TAGS_NY`: "Igen" for a printed card, "Nem" for none, nothing for null.
QString cardPrintedText(const QVariant& value);

// The steps both person entry windows add to the family's, working on the window's form.
class PersonEntry {
public:
    PersonEntry(NamedEntryWindow& window, db::TDataModule1& dataModule, Dialogs& dialogs,
                TForm21& card);

    // The bold "G" beside "Tagsági szám".
    QPushButton* generateButton() const { return generate_; }
    ui::MaskedEdit& validityEdit() const;
    // The validity as the field shows it, trimmed: "2025.  ." for a year alone, ".  ." for
    // the empty pattern.
    QString validityShown() const;

    // Today's date for the validity default and the card (the system date unless set).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }
    QDate today() const { return today_ ? today_() : QDate::currentDate(); }
    // The draws of the generator (the system generator unless set).
    void setRandomDraw(RandomDraw draw) { draw_ = std::move(draw); }

    // "G": puts a membership number that no person's number begins with into the field.
    void generateNumber();
    // The card question of a store; on Yes fills the card and previews it. Answers whether a
    // card counts as printed, which writeColumns stores.
    bool askForCard();
    // After the form wrote its fields: the validity as shown (when not the empty pattern) and
    // `TAGS_NY` by the last card answer.
    void writeColumns(db::TableDataset& table) const;

private:
    NamedEntryWindow& window_;
    db::TDataModule1& dataModule_;
    Dialogs& dialogs_;
    TForm21& card_;
    QPushButton* generate_;
    std::function<QDate()> today_;
    RandomDraw draw_;
    bool cardPrinted_ = false;
};

// New person: "Tárol" refuses an empty name, a stored name and a membership number that
// another person has, asks the card question, appends the person and stays open.
class TForm20 : public NamedNewWindow {
    Q_OBJECT
public:
    TForm20(db::TDataModule1& dataModule, Dialogs& dialogs, TForm21& card,
            QWidget* parent = nullptr);

    PersonEntry& person() { return person_; }
    // "Elvet" (also on showing and after a store): empties the fields and sets the validity
    // default.
    void clearInput() override;

protected:
    bool checkBeforeStore() override;
    void writeExtraColumns(db::TableDataset& table) override { person_.writeColumns(table); }

private:
    PersonEntry person_;
};

// Modify person: no membership number check; "Tárol" asks the card question and stores;
// an empty validity field keeps the stored validity.
class TForm22 : public NamedModifyWindow {
    Q_OBJECT
public:
    TForm22(db::TDataModule1& dataModule, Dialogs& dialogs, TForm21& card,
            QWidget* parent = nullptr);

    PersonEntry& person() { return person_; }

protected:
    bool checkBeforeStore() override;
    void writeExtraColumns(db::TableDataset& table) override { person_.writeColumns(table); }

private:
    PersonEntry person_;
};

// The person list "Személy adatok:" is the family's own list window.
using TForm19 = NamedListWindow;

}  // namespace polcaro::masterdata

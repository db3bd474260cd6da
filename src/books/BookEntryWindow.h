#pragma once
// The book record window family: the new-book window TForm24 and the modify window TForm25
// share this base. It builds the header strip ("Tárol", "Elvet", the remote lookup, the
// "Kölcsönözve" display, the count display "Rekordok száma", "Befejezés") over the two
// pages of BookForm, keeps the twelve drop-down lists filled from the data module, computes
// the HUF price on leaving the currency, price, rate and HUF price fields, loads and deletes
// the photo, and runs the remote catalogue lookup. The members add what differs: how the
// window is prepared and what "Tárol" does.

#include "books/BookForm.h"
#include "catalogue/CatalogueBook.h"
#include "books/BookStore.h"
#include "ui/ModalWindow.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class ChoiceList;
class TDataModule1;
}  // namespace polcaro::db
namespace polcaro::ui {
class RecordCountDisplay;
class WindowStrip;
}  // namespace polcaro::ui

namespace polcaro::books {

class RecordLookupWindow;

class BookEntryWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    ~BookEntryWindow() override;

    BookForm& form() const { return *form_; }
    ui::WindowStrip& strip() const { return *strip_; }
    ui::RecordCountDisplay& countDisplay() const { return *count_; }
    // The "Kölcsönözve" display: "Igen" or "Nem".
    QString lentText() const;

    // "Tárol". Answers whether the book was stored.
    virtual bool store() = 0;
    // "Elvet".
    virtual void clearInput() = 0;

    // The HUF price computation (Pénznem, Beszerzési ár, Árfolyam, Beszerzési ár HUF-ban left).
    void computeHufPrice();
    // The photo box's "Betöltés": a JPEG file, scaled to at most 292 pixels a side.
    void loadPhoto();
    // The photo box's "Törlés".
    void clearPhoto();
    // The remote-lookup button.
    void lookUpCatalogue();
    // The library catalogue button: the record lookup's list (RecordLookupWindow) with the
    // window's ISBN, title and author, then the chosen record into the fields.
    void lookUpRecord();
    // Fills the window from a catalogue record: an empty field takes the record's value (cut
    // to the field's length), a filled one that differs only after the user agrees; the
    // modify window's title stays (it changes only by "C").
    void applyRecord(const catalogue::CatalogueBook& book);
    // The record lookup's list (created on first use).
    RecordLookupWindow& recordLookupWindow();
    QPushButton* recordLookupButton() const { return recordButton_; }
    static QString noLookupTargetText() {
        return QStringLiteral(
            "Nincs beállítva könyvtári katalógus (polcaro.ini, [lookup_target1] host) !");
    }
    // What the lookup says when no catalogue server is set (the settings' catalogue host).
    static QString catalogueNotSetText() {
        return QStringLiteral(
            "A távoli adatbázis szervere nincs beállítva (polcaro.ini, [catalogue] host) !");
    }

protected:
    BookEntryWindow(const QString& caption, db::TDataModule1& dataModule, Dialogs& dialogs,
                    QWidget* parent);

    // The character checks and the conversion of every value; the message of the first
    // failure is shown and nothing is returned.
    std::optional<BookValues> checkedValues(const BookInput& input, EmptyNumbers emptyNumbers);
    // Adds the new list values to their tables and to this window's lists.
    void addListValues(const BookInput& input);
    // Appends list values added by a store (list number and text) to this window's lists.
    void addListValues(const std::vector<std::pair<int, QString>>& added);
    void showCount();
    // "Igen" when `KVE` of the current row of `tbl_Konyv` is true, else "Nem".
    void showLentFlag();

    bool eventFilter(QObject* watched, QEvent* event) override;

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    BookStore store_;

private:
    void fillList(int list, const QStringList& values);

    ui::WindowStrip* strip_;
    ui::RecordCountDisplay* count_;
    QLabel* lent_;
    BookForm* form_;
    QPushButton* recordButton_;
    RecordLookupWindow* recordLookup_ = nullptr;
    std::vector<std::unique_ptr<db::ChoiceList>> choiceLists_;  // by list number - 1
};

}  // namespace polcaro::books

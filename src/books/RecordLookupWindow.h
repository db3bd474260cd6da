#pragma once
// "Keresés könyvtári katalógusokban:": the record lookup's list. The user gives an ISBN, or a
// title and an author, and "Keresés" asks every configured library catalogue at once (the
// ISBN alone when it is given); the hits show with their title, author, publisher, year,
// ISBN and catalogue, and what went wrong with a catalogue shows under the list. "Átvétel"
// (or a double click) closes the window with the chosen hit; "Mégse" without one.

#include "catalogue/RecordLookup.h"
#include "ui/ModalWindow.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace polcaro {
class Dialogs;
struct Settings;
}  // namespace polcaro

namespace polcaro::books {

class RecordLookupWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    RecordLookupWindow(const Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);

    // Opens the window with the query's texts and, when an ISBN or a title is given, runs the
    // search at once. Returns the chosen hit's book; nullopt when the user cancelled.
    std::optional<catalogue::CatalogueBook> choose(const catalogue::LookupQuery& query);

    // "Keresés".
    void search();
    // "Átvétel": the current row's hit.
    void take();

    QLineEdit* isbnEdit() const { return isbn_; }
    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* authorEdit() const { return author_; }
    QTableWidget* hitList() const { return list_; }
    // The failures of the last search, one per line; empty when none.
    QString problemsText() const;

private:
    const Settings& settings_;
    Dialogs& dialogs_;
    QLineEdit* isbn_;
    QLineEdit* title_;
    QLineEdit* author_;
    QTableWidget* list_;
    QLabel* problems_;
    std::vector<catalogue::LookupHit> hits_;
    std::optional<catalogue::CatalogueBook> chosen_;
};

}  // namespace polcaro::books

#pragma once
// `TForm24`, "Könyv adatok felvétele:": enters one book, or several identical copies numbered
// " /1", " /2", …, into `Konyv`, and stays open, cleared, for the next one.

#include "books/BookEntryWindow.h"

namespace polcaro::books {

class TForm24 : public BookEntryWindow {
    Q_OBJECT
public:
    TForm24(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Tárol": the title and character checks, the duplicate check of the title as typed,
    // then every copy in one transaction, the new list values, the counts, and the window is
    // cleared for the next book with "Adatok tárolása megtörtént !".
    bool store() override;
    // "Elvet": empties every field, the description and the photo; the "Kölcsönözve" display
    // stays.
    void clearInput() override;

protected:
    void showEvent(QShowEvent* event) override;
    // "Cím": the focus goes there on showing and after "Tárol" and "Elvet".
    QWidget* firstField() const override;
};

}  // namespace polcaro::books

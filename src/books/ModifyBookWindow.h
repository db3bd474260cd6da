#pragma once
// `TForm25`, "Könyv adatok módosítása:": changes the book that is current in `tbl_Konyv` (the
// maintenance list puts it into edit state before showing the window). The title is read-only
// and changes only by "C" (retitle), which is stored at once.

#include "books/BookEntryWindow.h"

namespace polcaro::books {

class TForm25 : public BookEntryWindow {
    Q_OBJECT
public:
    TForm25(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Tárol": the checks of the new-book window (no duplicate check), then the changed
    // columns into the current row: emptied whole-number and money fields keep the stored
    // value, `SVE` and `KVE` are not written, the photo only when it was changed. Then the new
    // list values, the counts, "Adatok tárolása megtörtént !", and the window closes.
    bool store() override;
    // "Elvet": loads the current book again; the "Kölcsönözve" display stays.
    void clearInput() override;
    // "C": asks the new title and stores it at once in the book of the current title. A book
    // out on loan keeps its title (its open lending names it).
    bool retitle();

    const QString& currentTitle() const { return currentTitle_; }
    QPushButton* retitleButton() const { return retitleButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    // "Típus" (the title is read-only here): the focus goes there on showing and after
    // "Tárol" and "Elvet".
    QWidget* firstField() const override;

private:
    void load();

    QString currentTitle_;
    qint64 openedId_ = 0;  // the opened book row's identity; 0 where the table has none
    QPushButton* retitleButton_;
};

}  // namespace polcaro::books

#pragma once
// The return window TForm29 "Kölcsönzött könyvek visszavétele:": the open lendings (not
// returned, not cancelled, not discarded), the chosen lending and the return's data; "Tárol"
// finds the book by the lending's title, offers the return sheet TQuickReport30 and records the
// return (see Return). It is opened from the lending list and stays open for any number of
// returns.
//
// The chosen lending is remembered by the values of its row when it was chosen (its row is also
// held in edit state while chosen); "Tárol" finds that row again and records the return there,
// whatever the grid shows meanwhile. The shared desk (search, grid, choosing, "Elvet") is
// DeskWindow's.

#include "lending/DeskWindow.h"
#include "lending/DueDateColumn.h"

#include <QVariant>

namespace polcaro::lending {

class TQuickReport30;

class TForm29 : public DeskWindow {
    Q_OBJECT
public:
    TForm29(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
    ~TForm29() override;

    // The filter of the open lendings.
    static QString openLendingsFilter();

    // "Tárol": the checks, the book, the sheet question and the return. Answers whether a return
    // was stored.
    bool store() override;
    // The refresh button: lendings and books re-read, both counters.
    void refresh() override;
    // A code from the barcode field (a scanner types it and Enter): the copy code of a lent
    // book chooses its open lending.
    bool scanned(const QString& code) override;

    QLineEdit* timeSearch() const { return secondSearch(); }
    QLineEdit* borrower() const { return borrower_; }
    QLineEdit* returnTime() const { return timeField(); }
    ui::RecordCountDisplay& lentBooksCount() const { return firstCount(); }
    ui::RecordCountDisplay& openLendingsCount() const { return secondCount(); }
    TQuickReport30& sheet() const { return *sheet_; }

protected:
    void opening() override;
    void updateCounters() override;
    void clearChosen() override;
    void showChosen() override;
    void clearBorrower() override;

private:
    // Makes the chosen lending's row current again; false when it is no longer in the grid.
    bool findChosenLending();
    void fillSheet(const QString& edition, const QString& year);

    std::unique_ptr<TQuickReport30> sheet_;
    DueDateColumn dueDates_;
    QStringList chosenColumns_;
    QVariantList chosenValues_;

    QLineEdit* borrower_;
};

}  // namespace polcaro::lending

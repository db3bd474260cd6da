#pragma once
// The lending window TForm27 "Könyvek kölcsönzése:": the books that can be lent (neither
// discarded nor lent), the chosen book, the borrower and the lending's own data; "Tárol" checks
// them, offers the lending sheet TQuickReport22 and lends the chosen book (see Lending). It is
// opened from the lending list and stays open for any number of lendings.
//
// The chosen book is the one whose data the "Cím", "Szerző", "ISBN", "Kiadás" fields below the
// grid show; its row is held in edit state while it is chosen, but the store lends the book by
// that title whatever the grid shows meanwhile, and checks its lent flag again under a lock.
//
// The shared desk (search, grid, choosing, "Elvet") is DeskWindow's.
//
// The borrower list offers one entry per person, `NEV` " - " `TAGS_SZAM`; the data module fills
// it at start (borrowerListFilled) and offers each stored person (borrowerStored), also to a
// list that started empty.

#include "lending/DeskWindow.h"

class QComboBox;

namespace polcaro::lending {

class TQuickReport22;

class TForm27 : public DeskWindow {
    Q_OBJECT
public:
    TForm27(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
    ~TForm27() override;

    // "Tárol": the checks in their order, the membership check, the sheet question and the
    // lending. Answers whether a lending was stored.
    bool store() override;
    // "Elvet": also forgets a borrower that a scanned card chose.
    void clearInput() override;
    // The refresh button: the books re-read, both counters.
    void refresh() override;
    // Typing in the membership number field: the first person whose number begins with it.
    void membershipNumberTyped();
    // Leaving the name field: the membership number of the person with that name.
    void borrowerLeft();
    // A code from the barcode field (a keyboard-wedge scanner types it and Enter): a
    // membership number chooses the borrower, a copy code chooses the book.
    bool scanned(const QString& code) override;

    QLineEdit* isbnSearch() const { return secondSearch(); }
    QLineEdit* chosenEdition() const { return chosenEdition_; }
    QComboBox* borrower() const { return borrower_; }
    QLineEdit* takeAwayTime() const { return timeField(); }
    QLineEdit* dueDate() const { return dueDate_; }
    ui::RecordCountDisplay& bookCount() const { return firstCount(); }
    ui::RecordCountDisplay& lendingCount() const { return secondCount(); }
    TQuickReport22& sheet() const { return *sheet_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void opening() override;
    void closing() override;
    void updateCounters() override;
    void clearChosen() override;
    void showChosen() override;
    void clearBorrower() override;

private:
    void fillBorrowers(const QStringList& entries);
    void offerBorrower(const QString& entry);
    void readLendingPeriod();
    void showDueDate();
    bool scannedBook(qint64 bookRowId, const QString& code);

    std::unique_ptr<TQuickReport22> sheet_;
    QString chosenYear_;       // KIADEV of the chosen book, for the sheet
    qint64 chosenBookId_ = 0;  // the chosen book row's identity (0: none, or the table has none)
    int lendingDays_ = 0;      // the shared period as last read, for the due date shown
    // The borrower came from a scanned card: a store keeps it for the next book.
    bool keepBorrower_ = false;

    QLineEdit* chosenEdition_;
    QComboBox* borrower_;
    QLineEdit* dueDate_;
};

}  // namespace polcaro::lending

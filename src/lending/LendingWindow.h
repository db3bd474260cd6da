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
// The borrower list offers one entry per person, `NEV` " - " `TAGS_SZAM`; the data module fills
// it at start (borrowerListFilled) and offers each stored person (borrowerStored), also to a
// list that started empty.

#include "ui/ModalWindow.h"

#include <QDateTime>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
}
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
}  // namespace polcaro::ui

namespace polcaro::lending {

class TQuickReport22;

class TForm27 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm27(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
    ~TForm27() override;

    // "Tárol": the checks in their order, the membership check, the sheet question and the
    // lending. Answers whether a lending was stored.
    bool store();
    // "Elvet": counters, every field emptied, the take-away time set to now, the chosen book
    // released, the first book current.
    void discard();
    // The refresh button: the books re-read, both counters.
    void refreshBooks();
    // "Választ  /  Visszavon": chooses the current book, or releases the chosen one.
    void choose();
    // Typing in the membership number field: the first person whose number begins with it.
    void membershipNumberTyped();
    // Leaving the name field: the membership number of the person with that name.
    void borrowerLeft();
    // A code from the barcode field (a keyboard-wedge scanner types it and Enter): a
    // membership number chooses the borrower, a copy code chooses the book. An unknown code is
    // reported and changes nothing. Answers whether the code chose something.
    bool scanned(const QString& code);

    // The moment proposed as take-away time and used by the membership check (the clock unless
    // set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QLineEdit* titleSearch() const { return titleSearch_; }
    QLineEdit* isbnSearch() const { return isbnSearch_; }
    ui::DatasetGrid& grid() const { return *grid_; }
    QPushButton* chooseButton() const { return choose_; }
    QLineEdit* chosenTitle() const { return chosenTitle_; }
    QLineEdit* chosenAuthor() const { return chosenAuthor_; }
    QLineEdit* chosenIsbn() const { return chosenIsbn_; }
    QLineEdit* chosenEdition() const { return chosenEdition_; }
    QLineEdit* membershipNumber() const { return number_; }
    QComboBox* borrower() const { return borrower_; }
    QLineEdit* condition() const { return condition_; }
    QLineEdit* takeAwayTime() const { return takeAway_; }
    QPlainTextEdit* notes() const { return notes_; }
    QLineEdit* barcode() const { return barcode_; }
    QLineEdit* dueDate() const { return dueDate_; }
    ui::RecordCountDisplay& bookCount() const { return *bookCount_; }
    ui::RecordCountDisplay& lendingCount() const { return *lendingCount_; }
    TQuickReport22& sheet() const { return *sheet_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void updateCounters();
    void clearInput();
    void clearChosenBook();
    void releaseChosenBook();
    void searchBooks(const QString& column, const QString& text);
    void fillBorrowers(const QStringList& entries);
    void offerBorrower(const QString& entry);
    void readLendingPeriod();
    void showDueDate();
    bool scannedBook(qint64 bookRowId, const QString& code);

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    printing::ReportPreviewer& previewer_;
    std::unique_ptr<TQuickReport22> sheet_;
    std::function<QDateTime()> clock_;
    struct SavedFilter;
    std::unique_ptr<SavedFilter> saved_;
    QString chosenYear_;       // KIADEV of the chosen book, for the sheet
    qint64 chosenBookId_ = 0;  // the chosen book row's identity (0: none, or the table has none)
    int lendingDays_ = 0;      // the shared period as last read, for the due date shown
    // The borrower came from a scanned card: a store keeps it for the next book.
    bool keepBorrower_ = false;

    QLineEdit* titleSearch_;
    QLineEdit* isbnSearch_;
    ui::DatasetGrid* grid_;
    QPushButton* choose_;
    QLineEdit* chosenTitle_;
    QLineEdit* chosenAuthor_;
    QLineEdit* chosenIsbn_;
    QLineEdit* chosenEdition_;
    QLineEdit* number_;
    QComboBox* borrower_;
    QLineEdit* condition_;
    QLineEdit* takeAway_;
    QPlainTextEdit* notes_;
    QLineEdit* barcode_;
    QLineEdit* dueDate_;
    ui::RecordCountDisplay* bookCount_;
    ui::RecordCountDisplay* lendingCount_;
};

}  // namespace polcaro::lending

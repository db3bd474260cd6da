#pragma once
// The return window TForm29 "Kölcsönzött könyvek visszavétele:": the open lendings (not
// returned, not cancelled, not discarded), the chosen lending and the return's data; "Tárol"
// finds the book by the lending's title, offers the return sheet TQuickReport30 and records the
// return (see Return). It is opened from the lending list and stays open for any number of
// returns.
//
// The chosen lending is remembered by the values of its row when it was chosen (its row is also
// held in edit state while chosen); "Tárol" finds that row again and records the return there,
// whatever the grid shows meanwhile.

#include "lending/DueDateColumn.h"
#include "ui/ModalWindow.h"

#include <QDateTime>
#include <QVariant>
#include <functional>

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

class TQuickReport30;

class TForm29 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm29(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
    ~TForm29() override;

    // The filter of the open lendings.
    static QString openLendingsFilter();

    // "Tárol": the checks, the book, the sheet question and the return. Answers whether a return
    // was stored.
    bool store();
    // "Elvet": counters, every field emptied, the return time set to now, the chosen lending
    // released.
    void discard();
    // The refresh button: lendings and books re-read, both counters.
    void refresh();
    // "Választ  /  Visszavon": chooses the current lending, or releases the chosen one.
    void choose();
    // A code from the barcode field (a scanner types it and Enter): the copy code of a lent
    // book chooses its open lending. An unknown code is reported and changes nothing.
    bool scanned(const QString& code);

    // The moment proposed as return time (the clock unless set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QLineEdit* titleSearch() const { return titleSearch_; }
    QLineEdit* timeSearch() const { return timeSearch_; }
    ui::DatasetGrid& grid() const { return *grid_; }
    QPushButton* chooseButton() const { return choose_; }
    QLineEdit* chosenTitle() const { return chosenTitle_; }
    QLineEdit* chosenAuthor() const { return chosenAuthor_; }
    QLineEdit* chosenIsbn() const { return chosenIsbn_; }
    QLineEdit* membershipNumber() const { return number_; }
    QLineEdit* borrower() const { return borrower_; }
    QLineEdit* condition() const { return condition_; }
    QLineEdit* returnTime() const { return returnTime_; }
    QLineEdit* barcode() const { return barcode_; }
    QPlainTextEdit* notes() const { return notes_; }
    ui::RecordCountDisplay& lentBooksCount() const { return *lentBooks_; }
    ui::RecordCountDisplay& openLendingsCount() const { return *openLendings_; }
    TQuickReport30& sheet() const { return *sheet_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void updateCounters();
    void clearInput();
    void clearChosenLending();
    void chooseCurrentLending();
    void release();
    void searchLendings(const QString& column, const QString& text);
    // Makes the chosen lending's row current again; false when it is no longer in the grid.
    bool findChosenLending();
    void fillSheet(const QString& edition, const QString& year);

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    printing::ReportPreviewer& previewer_;
    std::unique_ptr<TQuickReport30> sheet_;
    std::function<QDateTime()> clock_;
    struct Saved;
    std::unique_ptr<Saved> saved_;
    DueDateColumn dueDates_;
    QStringList chosenColumns_;
    QVariantList chosenValues_;

    QLineEdit* titleSearch_;
    QLineEdit* timeSearch_;
    ui::DatasetGrid* grid_;
    QPushButton* choose_;
    QLineEdit* chosenTitle_;
    QLineEdit* chosenAuthor_;
    QLineEdit* chosenIsbn_;
    QLineEdit* number_;
    QLineEdit* borrower_;
    QLineEdit* condition_;
    QLineEdit* returnTime_;
    QPlainTextEdit* notes_;
    QLineEdit* barcode_;
    ui::RecordCountDisplay* lentBooks_;
    ui::RecordCountDisplay* openLendings_;
};

}  // namespace polcaro::lending

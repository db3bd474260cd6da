#pragma once
// The choose-and-store desk, the common form of the lending window TForm27 and the return
// window TForm29. Top to bottom:
//
//   strip   "Tárol", "Elvet", the refresh button, two counts, "Befejezés"
//   search  "Cím", a second search field, "Vonalkód" (a keyboard-wedge scanner's field)
//   grid    the desk's dataset, narrowed to what the desk works on while the window shows
//   "Választ  /  Visszavon"
//   fields  the chosen row's data and the operation's own: each desk lays out its fields grid
//
// Choosing holds the current row of the desk's dataset in edit state and copies it into the
// fields below; choosing again releases it. The search fields move the grid to the first row
// whose column begins with the typed text. While the window shows, the datasets it narrows keep
// their own filter aside; hiding the window releases what it holds and restores the filters.
//
// A desk is built in two steps: this constructor makes the shared widgets and lays out all but
// the fields grid; the desk's constructor makes its own widgets, fills fields(), binds the grid
// and ends with finishDesk().

#include "ui/ModalWindow.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db
namespace polcaro::printing {
class ReportPreviewer;
}
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
}  // namespace polcaro::ui

namespace polcaro::lending {

// What tells one desk from the other in the shared part.
struct DeskLook {
    QString objectName;
    QString caption;
    // The grid's dataset (a member of the data module) and the filter it has while the window
    // shows.
    db::TableDataset db::TDataModule1::*dataset = nullptr;
    QString filter;
    // Further datasets whose filter and edit state the window restores when it hides.
    std::vector<db::TableDataset db::TDataModule1::*> restored;
    // The two search fields' columns, the second one's caption.
    QString titleColumn;
    QString secondColumn;
    QString secondCaption;
    QString barcodeHint;
    QString chooseHint;
    // "A könyv nem választható !" and the like: the current row cannot be held.
    QString notChoosable;
    QString firstCount;
    QString secondCount;
    // The membership number field only shows the chosen row's number.
    bool numberReadOnly = false;
};

class DeskWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    ~DeskWindow() override;

    // "Tárol": the checks, the sheet question and the operation. Answers whether it stored.
    virtual bool store() = 0;
    // "Elvet": the counters, every field emptied, the proposed time set to now, what the window
    // holds released, the first book current.
    virtual void clearInput();
    // The refresh button: the datasets re-read, both counters.
    virtual void refresh() = 0;
    // "Választ  /  Visszavon": chooses the current row, or releases the chosen one.
    void choose();
    // A code from the barcode field. An unknown code is reported and changes nothing. Answers
    // whether the code chose something.
    virtual bool scanned(const QString& code) = 0;

    // The moment proposed as the operation's time (the clock unless set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QLineEdit* titleSearch() const { return titleSearch_; }
    QLineEdit* barcode() const { return barcode_; }
    ui::DatasetGrid& grid() const { return *grid_; }
    QPushButton* chooseButton() const { return choose_; }
    QLineEdit* chosenTitle() const { return chosenTitle_; }
    QLineEdit* chosenAuthor() const { return chosenAuthor_; }
    QLineEdit* chosenIsbn() const { return chosenIsbn_; }
    QLineEdit* membershipNumber() const { return number_; }
    QLineEdit* condition() const { return condition_; }
    QPlainTextEdit* notes() const { return notes_; }

protected:
    DeskWindow(const DeskLook& look, db::TDataModule1& dataModule, Dialogs& dialogs,
               printing::ReportPreviewer& previewer, QWidget* parent);

    // The last step of a desk's constructor: the keyboard order of `order` (the fields as they
    // stand, top to bottom), and Enter moving the focus on.
    void finishDesk(std::initializer_list<QWidget*> order);

    // Before every showing narrows the datasets.
    virtual void opening() {}
    // When the window hides, after what it holds is released.
    virtual void closing() {}
    virtual void updateCounters() = 0;
    // Empties the chosen row's fields.
    virtual void clearChosen();
    // Copies the held current row into the fields.
    virtual void showChosen() = 0;
    // Empties the borrower.
    virtual void clearBorrower() = 0;
    // Every field emptied, the proposed time set to now.
    void emptyFields();
    // Holds the current row in edit state and shows it; "not choosable" when it cannot.
    void chooseCurrent();
    // Ends the edit state of the desk's dataset and of the restored ones.
    void releaseHeld();
    // The desk's dataset.
    db::TableDataset& dataset() const { return dm_.*look_.dataset; }

    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    QLineEdit* secondSearch() const { return secondSearch_; }
    QLineEdit* timeField() const { return time_; }
    QGridLayout* fields() const { return fields_; }
    ui::RecordCountDisplay& firstCount() const { return *firstCount_; }
    ui::RecordCountDisplay& secondCount() const { return *secondCount_; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    printing::ReportPreviewer& previewer_;

private:
    void search(const QString& column, const QString& text);
    std::vector<db::TableDataset*> restoredDatasets() const;

    const DeskLook look_;
    std::function<QDateTime()> clock_;
    struct SavedFilters;
    std::unique_ptr<SavedFilters> saved_;

    QLineEdit* titleSearch_;
    QLineEdit* secondSearch_;
    QLineEdit* barcode_;
    ui::DatasetGrid* grid_;
    QPushButton* choose_;
    QLineEdit* chosenTitle_;
    QLineEdit* chosenAuthor_;
    QLineEdit* chosenIsbn_;
    QLineEdit* number_;
    QLineEdit* condition_;
    QLineEdit* time_;
    QPlainTextEdit* notes_;
    ui::RecordCountDisplay* firstCount_;
    ui::RecordCountDisplay* secondCount_;
    QGridLayout* fields_;
};

}  // namespace polcaro::lending

#pragma once
// `TForm33`, " Selejtezési eljárás:": the two discard conditions (value, open lending time)
// with their relations and numbers, the export file choice, and the run with its count,
// percentage and progress bar. The run itself is a DiscardRun; the window collects the
// conditions and shows the progress.
//
// On showing and on "Alaphelyzet": both boxes unticked, the relations "=" and ">=", the numbers
// 0 and 365, the export label "Nem készül.", the count "0", the percentage "0%"; the export
// controls, the progress and "Indul" are enabled only while a box is ticked.

#include "discard/DiscardRun.h"
#include "ui/ModalWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace polcaro::ui {
class MaskedEdit;
}

namespace polcaro::discard {

class TForm33 : public ui::ModalWindow, private DiscardObserver {
    Q_OBJECT
public:
    TForm33(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Alaphelyzet".
    void reset();
    // The file button: the save dialog "Export állomány:"; no name gives "Nem készül.".
    void chooseExportFile();
    // "Indul": one run with the conditions as they stand.
    void run();

    DiscardConditions conditions() const;
    // The chosen export file, empty when none.
    QString exportPath() const;
    DiscardRun& discardRun() { return run_; }

    QCheckBox* valueBox() const { return valueBox_; }
    QComboBox* valueRelation() const { return valueRelation_; }
    ui::MaskedEdit* valueNumber() const { return valueNumber_; }
    QCheckBox* lendingBox() const { return lendingBox_; }
    QComboBox* lendingRelation() const { return lendingRelation_; }
    ui::MaskedEdit* lendingNumber() const { return lendingNumber_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* exportButton() const { return exportButton_; }
    QLabel* exportLabel() const { return exportLabel_; }
    QLabel* countLabel() const { return count_; }
    QLabel* percentLabel() const { return percent_; }
    QProgressBar* progressBar() const { return progress_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void started() override;
    void discarded(int count) override;
    void visited(int done, int total) override;
    void updateEnabled();

    Dialogs& dialogs_;
    DiscardRun run_;
    QPushButton* start_;
    QCheckBox* valueBox_;
    QComboBox* valueRelation_;
    ui::MaskedEdit* valueNumber_;
    QCheckBox* lendingBox_;
    QComboBox* lendingRelation_;
    ui::MaskedEdit* lendingNumber_;
    QPushButton* exportButton_;
    QLabel* exportLabel_;
    QLabel* countCaption_;
    QLabel* count_;
    QLabel* doneCaption_;
    QLabel* percent_;
    QProgressBar* progress_;
};

}  // namespace polcaro::discard

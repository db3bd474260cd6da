#pragma once
// The chart window of the statistics menu ("Statisztikai grafikonok:"): lendings and returns
// per month over the last two years, books by type and by category, acquisitions per year. The
// figures are read when the window opens. "Nyomtatás" prints the four charts on one page,
// "Mentés" saves them as a PNG picture or a PDF document (the chosen type or the typed suffix
// decides), "Befejezés" closes.

#include "charts/ChartFigures.h"
#include "ui/ModalWindow.h"

class QChartView;
class QGridLayout;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::charts {

class ChartWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    ChartWindow(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent = nullptr);

    // Reads the figures and draws the charts (the window does this when it opens).
    void reload();
    const ChartData& data() const { return data_; }
    // The four charts as one picture, as printed and saved.
    QImage picture() const;
    // Saves the picture: ".pdf" writes a PDF document, anything else a PNG picture. False with
    // the reason in `error` when the file cannot be written.
    bool saveTo(const QString& path, QString* error = nullptr) const;
    void save();
    void print();

    QWidget* chartArea() const { return area_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* saveButton() const { return save_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ChartData data_;
    QWidget* area_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace polcaro::charts

#pragma once
// The circulation desk's windows, created once: the shared settings ("Adatok karbantartása" →
// "Kölcsönzési beállítások"), the overdue lendings with the reminder letters and the barcode
// label sheets (both under "Keresés - Áttekintés - Listázás").

#include "circulation/BookLabelsWindow.h"
#include "circulation/CirculationSettingsWindow.h"
#include "circulation/OverdueWindow.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::circulation {

class CirculationWindows {
public:
    // `previewer` null: the program's own previewer. The data module, the dialogs and a given
    // previewer must outlive the windows.
    CirculationWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent,
                       printing::ReportPreviewer* previewer = nullptr);
    ~CirculationWindows();
    CirculationWindows(const CirculationWindows&) = delete;
    CirculationWindows& operator=(const CirculationWindows&) = delete;

    void showSettings();
    void showOverdue();
    void showLabels();

    CirculationSettingsWindow& settings() const { return *settings_; }
    OverdueWindow& overdue() const { return *overdue_; }
    BookLabelsWindow& labels() const { return *labels_; }

private:
    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    QPointer<CirculationSettingsWindow> settings_;
    QPointer<OverdueWindow> overdue_;
    QPointer<BookLabelsWindow> labels_;
};

}  // namespace polcaro::circulation

/*
 * Creates the three circulation windows together around one shared previewer and shows each on
 * request; the windows live as long as this object unless their parent deletes them first.
 */
#include "circulation/CirculationWindows.h"

#include "circulation/BookLabelsWindow.h"
#include "circulation/CirculationSettingsWindow.h"
#include "circulation/OverdueWindow.h"
#include "printing/QtReportPreviewer.h"

namespace polcaro::circulation {

CirculationWindows::CirculationWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent,
                                       printing::ReportPreviewer* previewer) {
    // The own previewer is made before the windows because two of them keep a reference to it.
    if (!previewer) {
        ownPreviewer_ = std::make_unique<printing::QtReportPreviewer>(dialogs, parent);
        previewer = ownPreviewer_.get();
    }
    settings_ = new CirculationSettingsWindow(dm, dialogs, parent);
    overdue_ = new OverdueWindow(dm, dialogs, *previewer, parent);
    labels_ = new BookLabelsWindow(dm, dialogs, *previewer, parent);
}

// A window already deleted by its parent has left its QPointer null, and deleting null does
// nothing. The windows go here, before the members are destroyed, so ownPreviewer_ outlives them.
CirculationWindows::~CirculationWindows() {
    delete settings_.data();
    delete overdue_.data();
    delete labels_.data();
}

void CirculationWindows::showSettings() {
    settings_->showModal();
}

void CirculationWindows::showOverdue() {
    overdue_->showModal();
}

void CirculationWindows::showLabels() {
    labels_->showModal();
}

}  // namespace polcaro::circulation

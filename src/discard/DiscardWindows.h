#pragma once
// The discarding windows, created once: the discard procedure `TForm33` ("Selejtezés") and the
// discard log `TForm62` ("Selejtezési napló"). The main window calls one show method per
// command; each shows its window modally and returns when it closes.

#include "discard/DiscardLogWindow.h"
#include "discard/DiscardWindow.h"

#include <QPointer>

namespace polcaro::discard {

class DiscardWindows {
public:
    // The windows are children of `parent`; the data module and the dialogs must outlive them.
    DiscardWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~DiscardWindows();
    DiscardWindows(const DiscardWindows&) = delete;
    DiscardWindows& operator=(const DiscardWindows&) = delete;

    void showDiscard();
    void showDiscardLog();

    TForm33& discard() const { return *discard_; }
    TForm62& discardLog() const { return *log_; }

private:
    // Guarded: when the parent goes first it has deleted them already.
    QPointer<TForm33> discard_;
    QPointer<TForm62> log_;
};

}  // namespace polcaro::discard

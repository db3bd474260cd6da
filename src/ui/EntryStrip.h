#pragma once
// The buttons that the strips of entry windows share: "Tárol" and "Elvet" with their hints,
// and "Befejezés" at the right end; and the whole column of a small settings window. Each
// command runs guarded (see GuardedCommand.h).

#include <functional>

class QFormLayout;
class QObject;
class QPushButton;

namespace polcaro::ui {

class ModalWindow;
class WindowStrip;

struct StoreAndClearButtons {
    QPushButton* store;
    QPushButton* clear;
};

// Adds "Tárol" (runs `store`) and "Elvet" (runs `clear`, emptying the input); `context` ends
// the connections.
StoreAndClearButtons addStoreAndClear(WindowStrip& strip, QObject* context,
                                      std::function<void()> store, std::function<void()> clear);
// Pushes the rest to the right end and adds "Befejezés", which finishes `window`.
QPushButton* addFinish(WindowStrip& strip, ModalWindow& window);
// The column of a small settings window: the strip with "Tárol", "Elvet" and "Befejezés" above
// a form of captioned fields, which the window fills.
QFormLayout* addSettingsColumn(ModalWindow& window, std::function<void()> store,
                               std::function<void()> clear);

}  // namespace polcaro::ui

#include "ui/UiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace.
static void registerUiQrc() {
    Q_INIT_RESOURCE(ui);
}

namespace polcaro::ui {

void registerUiResources() {
    registerUiQrc();
}

}  // namespace polcaro::ui

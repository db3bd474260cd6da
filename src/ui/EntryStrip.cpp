/*
 * Builds button strips whose clicks run guarded commands; the settings column is put together from
 * the two strip helpers, called in left-to-right order because the second starts with a stretch.
 */
#include "ui/EntryStrip.h"

#include "ui/GuardedCommand.h"
#include "ui/ModalWindow.h"
#include "ui/WindowStrip.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::ui {

StoreAndClearButtons addStoreAndClear(WindowStrip& strip, QObject* context,
                                      std::function<void()> store, std::function<void()> clear) {
    // Braced initialisers are evaluated in order, so "Tárol" is added before "Elvet".
    StoreAndClearButtons b{
        strip.addButton(QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !")),
        strip.addButton(QStringLiteral("Elvet"), QStringLiteral("Megadott adatok elvetése !"))};
    onCommand(b.store, &QPushButton::clicked, context, std::move(store));
    onCommand(b.clear, &QPushButton::clicked, context, std::move(clear));
    return b;
}

QPushButton* addFinish(WindowStrip& strip, ModalWindow& window) {
    strip.addStretch();
    QPushButton* finish =
        strip.addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
    // The window is also the context, so the connection ends before the captured reference could
    // dangle.
    onCommand(finish, &QPushButton::clicked, &window, [&window] { window.finish(); });
    return finish;
}

QFormLayout* addSettingsColumn(ModalWindow& window, std::function<void()> store,
                               std::function<void()> clear) {
    // Installs itself on the window, which must not have a layout yet.
    auto* layout = new QVBoxLayout(&window);
    // No side margins here, so the strip spans the full width; the form sets its own.
    layout->setContentsMargins(0, 0, 0, 10);
    auto* strip = new WindowStrip(&window);
    addStoreAndClear(*strip, &window, std::move(store), std::move(clear));
    addFinish(*strip, window);
    layout->addWidget(strip);
    auto* form = new QFormLayout;
    form->setContentsMargins(10, 6, 10, 0);
    // The outer layout takes ownership, so the caller fills the returned form but must not delete
    // it.
    layout->addLayout(form);
    return form;
}

}  // namespace polcaro::ui

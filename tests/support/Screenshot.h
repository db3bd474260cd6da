#pragma once
// Screenshots of windows as the user sees them, taken by tests when scripts/screenshots runs
// them under a virtual X server with a window manager. Without POLCARO_SCREENSHOT_DIR every
// call here does nothing, so the tests run unchanged under CI.

#include "ui/UiResources.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

namespace polcaro::test {

inline QString screenshotFolder() {
    return qEnvironmentVariable("POLCARO_SCREENSHOT_DIR");
}

// Gives the application the program's visual style (the sheet named by
// POLCARO_SCREENSHOT_STYLE over Fusion), as the program applies it at start-up.
inline void useProgramStyleForScreenshots() {
    const QString sheet = qEnvironmentVariable("POLCARO_SCREENSHOT_STYLE");
    if (screenshotFolder().isEmpty() || sheet.isEmpty()) return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QFile file(sheet);
    if (!app || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    ui::registerUiResources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app->setStyle(fusion);
    app->setStyleSheet(QString::fromUtf8(file.readAll()));
}

// Saves what the screen shows of `window` (its frame and caption included) as <name>.png in
// the screenshot folder; where there is no screen to read (the offscreen platform), the
// window's own rendering.
inline void screenshot(QWidget& window, const QString& name) {
    const QString folder = screenshotFolder();
    if (folder.isEmpty()) return;
    QTest::qWait(400);  // the window manager frames the window and it repaints
    QPixmap shot;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window.screen()) {
        const QRect frame = window.frameGeometry();
        shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (shot.isNull()) shot = window.grab();
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace polcaro::test

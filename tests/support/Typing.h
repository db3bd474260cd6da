#pragma once
// Typing as a user types, letters outside ASCII included (QTest::keyClicks takes ASCII only).

#include <QTest>
#include <QWidget>

namespace polcaro::test {

// Sends a key press and release for every character of `text` to `widget`.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace polcaro::test

// The visual style sheet as the user sees it: a check box is a box in both states, and the key
// fields of the entry windows stand on the info-tip colour, also focused and read-only.
#include "masterdata/EntryForm.h"
#include "shell/VisualStyle.h"
#include "test_config.h"
#include "ui/WindowStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace polcaro;

namespace {

// Whether two colours are alike within a small rounding.
bool alike(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
           qAbs(a.blue() - b.blue()) <= 3;
}

QString describe(QColor c) {
    return c.name();
}

}  // namespace

class VisualStyleTest : public QObject {
    Q_OBJECT

    QApplication* app() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

private Q_SLOTS:
    void init() { QVERIFY(shell::applyVisualStyle(*app(), QStringLiteral(POLCARO_STYLE_SHEET))); }
    void cleanup() { app()->setStyleSheet(QString()); }

    // Cleared: a white box with a frame on the window's colour. Ticked: the same box with a
    // dark tick inside.
    void checkBoxIsABox_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("cleared") << false;
        QTest::newRow("ticked") << true;
    }
    void checkBoxIsABox() {
        QFETCH(bool, checked);
        QWidget window;
        auto* box = new QCheckBox(QStringLiteral("Megadottak megjegyzése"), &window);
        (new QVBoxLayout(&window))->addWidget(box);
        box->setChecked(checked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(r.width() >= 11 && r.height() >= 11);
        const QImage image = box->grab().toImage();
        const QColor frame = image.pixelColor(r.left(), r.center().y());
        const QColor outside = image.pixelColor(r.right() + 3, r.center().y());
        QVERIFY2(!alike(frame, outside), qPrintable(describe(frame) + " " + describe(outside)));
        int white = 0, dark = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
            for (int x = r.left() + 1; x < r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (alike(c, Qt::white)) ++white;
                if (c.lightness() < 110) ++dark;
            }
        }
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        if (checked)
            QVERIFY2(dark >= 8, qPrintable(QString::number(dark)));
        else
            QCOMPARE(dark, 0);
    }

    // The key field on the info-tip colour, the other fields white; focus and read-only keep it.
    void keyFieldOnInfoColour() {
        masterdata::EntryForm form(
            {masterdata::EntryField(QStringLiteral("NEV"), QStringLiteral("Név"),
                                    masterdata::FieldKind::Line, 150)
                 .key(),
             {QStringLiteral("CIM"), QStringLiteral("Cím"), masterdata::FieldKind::Line, 250}});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit* name = form.lineEdit(QStringLiteral("NEV"));
        QLineEdit* address = form.lineEdit(QStringLiteral("CIM"));
        auto middle = [](QLineEdit* e) {
            return e->grab().toImage().pixelColor(e->width() - 8, e->height() / 2);
        };
        const QColor info = ui::infoBackground();
        QVERIFY2(alike(middle(address), Qt::white), qPrintable(describe(middle(address))));
        address->setFocus();
        QVERIFY2(alike(middle(name), info), qPrintable(describe(middle(name))));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QVERIFY2(alike(middle(name), info), qPrintable(describe(middle(name))));
        form.setReadOnly(QStringLiteral("NEV"), true);
        QVERIFY2(alike(middle(name), info), qPrintable(describe(middle(name))));
    }
};

int runVisualStyleTests(int argc, char** argv) {
    VisualStyleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_VisualStyle.moc"

// Window commands run guarded: an error escaping a button's command, a window's close check or
// any other guarded code goes to the installed reporter, and the window and the event loop go
// on. The application object is a plain QApplication.
#include "ui/GuardedCommand.h"
#include "ui/ModalWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace polcaro;

namespace {

// A window whose close check fails while `failing` is set.
class FailingCloseWindow : public ui::ModalWindow {
public:
    bool failing = true;

protected:
    bool canClose() override {
        if (failing) throw std::runtime_error("A tárolás nem sikerült");
        return true;
    }
};

QString text(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

}  // namespace

class TestGuardedCommand : public QObject {
    Q_OBJECT
    QStringList reported_;

private Q_SLOTS:
    void init() {
        reported_.clear();
        ui::installCommandErrorReporter([this](std::exception_ptr e) { reported_ << text(e); });
    }
    void cleanup() { ui::installCommandErrorReporter({}); }

    void runCommandReports_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("succeeds") << false;
        QTest::newRow("throws") << true;
    }
    void runCommandReports() {
        QFETCH(bool, throws);
        bool ran = false;
        const bool ok = ui::runCommand([&] {
            ran = true;
            if (throws) throw std::runtime_error("hiba");
        });
        QVERIFY(ran);
        QCOMPARE(ok, !throws);
        QCOMPARE(reported_, throws ? QStringList{"hiba"} : QStringList{});
    }

    // Without a reporter the error is logged, and still does not escape.
    void noReporterStillCatches() {
        ui::installCommandErrorReporter({});
        QVERIFY(!ui::runCommand([] { throw 42; }));
    }

    // A button clicked inside a modal window: the error is reported, the window stays open and
    // its next click works.
    void buttonInAModalWindow() {
        ui::ModalWindow window;
        auto* button = new QPushButton(QStringLiteral("Tárol"), &window);
        int calls = 0;
        ui::onCommand(button, &QPushButton::clicked, &window, [&] {
            if (++calls == 1) throw std::runtime_error("Hibás adat a gombban");
        });
        bool openAfterError = false;
        QTimer::singleShot(0, &window, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            openAfterError = window.isVisible();
            QTest::mouseClick(button, Qt::LeftButton);
            window.finish();
        });
        window.showModal();
        QVERIFY(openAfterError);
        QCOMPARE(calls, 2);
        QCOMPARE(reported_, QStringList{"Hibás adat a gombban"});
    }

    // The close box asks the window's close check inside Qt's event code: a failing check is
    // reported and keeps the window open.
    void closeBoxWithAFailingCheck() {
        FailingCloseWindow window;
        bool openAfterError = false;
        QTimer::singleShot(0, &window, [&] {
            window.close();
            openAfterError = window.isVisible();
            window.failing = false;
            window.close();
        });
        window.showModal();
        QVERIFY(openAfterError);
        QVERIFY(!window.isVisible());
        QCOMPARE(reported_, QStringList{"A tárolás nem sikerült"});
    }
};

QTEST_MAIN(TestGuardedCommand)
#include "tst_GuardedCommand.moc"

// The "Lejárat napja" column of the lending list, the return window and the lending browse: a
// stored due date, a lending stored without one (take-away day plus the current period), and a
// database whose schema steps could not run (no such column, the windows as before).
#include "LendingFixture.h"
#include "lending/Circulation.h"
#include "lending/LendingBrowseWindow.h"
#include "lending/LendingBrowseWindows.h"
#include "lending/LendingListWindow.h"
#include "lending/ReturnWindow.h"
#include "ui/DatasetGrid.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;

namespace {
const QString kDueTitle = QStringLiteral("Lejárat napja");

// The text of the grid's shown column titled `title` in its first row; null when the grid
// shows no such column.
QString shownCell(const ui::DatasetGrid& grid, const QString& title) {
    const QAbstractItemModel* model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            return model->index(0, c).data().toString();
    }
    return {};
}
}  // namespace

class DueDateColumnTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

private Q_SLOTS:
    void cleanup() {
        if (f.windows) f.windows->lendingList().hide();
        if (f.dm) QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
        f.dropDatabase();
    }

    void shownInEveryLendingGrid_data() {
        QTest::addColumn<bool>("stepsRun");
        QTest::addColumn<QString>("stored");    // null: no due date stored
        QTest::addColumn<QString>("expected");  // null: no such column shown
        QTest::newRow("stored") << true << "2024-06-20"
                                << "2024.06.20";
        QTest::newRow("none stored") << true << QString() << "2024.05.15";
        QTest::newRow("column absent") << false << QString() << QString();
    }
    void shownInEveryLendingGrid() {
        QFETCH(bool, stepsRun);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        f.database = std::make_unique<test::TestDatabase>(
            QStringLiteral("lending_due"), true,
            stepsRun ? test::SchemaStepsRun::Run : test::SchemaStepsRun::NotRun);
        f.start();
        f.addBook({QStringLiteral("Egri csillagok"), {}, {}, true});
        f.addLending({QStringLiteral("Egri csillagok")});  // taken away on 2024.05.01
        if (stepsRun) {
            CirculationSettings settings;
            settings.lendingDays = 14;
            writeCirculationSettings(f.dm->UniConnection2, settings);
        }
        if (!stored.isNull())
            f.sql(QStringLiteral("UPDATE Kolcsonzes SET LEJARAT = ?"),
                  {QDate::fromString(stored, Qt::ISODate)});
        f.open();

        const auto check = [&](const ui::DatasetGrid& grid, const QString& titleColumn) {
            QCOMPARE(shownCell(grid, kDueTitle), expected);
            QCOMPARE(shownCell(grid, titleColumn), QStringLiteral("Egri csillagok"));
        };
        f.windows->lendingList().show();
        check(f.windows->lendingList().grid(), QStringLiteral("Könyv címe"));
        f.windows->lendingList().hide();

        f.windows->returnWindow().show();
        check(f.windows->returnWindow().grid(), QStringLiteral("Cím"));
        f.windows->returnWindow().hide();

        LendingBrowseWindows browse(*f.dm, *f.dialogs, *f.previewer, nullptr);
        browse.browse().show();
        check(browse.browse().grid(), QStringLiteral("Könyv címe"));
        browse.browse().hide();
        // The search reads the same column.
        browse.browse().searchFor(QStringLiteral("csillag"));
        check(browse.browse().grid(), QStringLiteral("Könyv címe"));
    }
};

QTEST_MAIN(DueDateColumnTest)
#include "tst_DueDateColumn.moc"

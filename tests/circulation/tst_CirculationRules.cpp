// The circulation rules: due dates by the wall clock (across the daylight-saving changes and
// leap days), the overdue boundary day, lendings stored without a due date, the copy code, and
// the shared settings (stored by the settings window, read by the next lending of any
// workstation).
#include "../lending/LendingFixture.h"
#include "Screenshot.h"
#include "circulation/CirculationSettingsWindow.h"
#include "circulation/OverdueLendings.h"
#include "lending/Circulation.h"
#include "lending/LendingOperations.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;

class CirculationRulesTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    LendingRecord record(const QString& title, const QString& takeAway) const {
        LendingRecord r;
        r.borrowerName = QStringLiteral("Kiss Anna");
        r.membershipNumber = QStringLiteral("A0000000001");
        r.title = title;
        r.takeAwayTime = takeAway;
        return r;
    }
    QVariant storedDueDate(const QString& title) const {
        return f.value(QStringLiteral("SELECT LEJARAT FROM Kolcsonzes WHERE KONYV_CIM = ?"),
                       {title});
    }

private Q_SLOTS:
    void initTestCase() {
        // The wall clock of a Hungarian desk: the clocks change on 2026-03-29 and 2026-10-25.
        qputenv("TZ", "Europe/Budapest");
        f.createDatabase(QStringLiteral("circulation_rules"));
    }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "an answer queued by the test was not asked for"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // The due date is the take-away day plus the period in calendar days, whatever the hour
    // and whether the clocks changed in between; the lending stores it.
    void dueDates_data() {
        QTest::addColumn<QString>("takeAway");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("due");
        QTest::newRow("plain") << "2024.05.01 10:00:00" << 30 << QDate(2024, 5, 31);
        QTest::newRow("late evening before spring change")
            << "2026.03.28 23:30:00" << 1 << QDate(2026, 3, 29);
        QTest::newRow("across spring change") << "2026.03.15 00:10:00" << 30 << QDate(2026, 4, 14);
        QTest::newRow("across autumn change") << "2026.10.24 23:59:59" << 1 << QDate(2026, 10, 25);
        QTest::newRow("autumn, a month") << "2026.10.10 12:00:00" << 30 << QDate(2026, 11, 9);
        QTest::newRow("leap day") << "2024.02.29 09:00:00" << 365 << QDate(2025, 2, 28);
        QTest::newRow("tolerant time form") << "2024.12.20. 9:05:03" << 14 << QDate(2025, 1, 3);
    }
    void dueDates() {
        QFETCH(QString, takeAway);
        QFETCH(int, days);
        QFETCH(QDate, due);
        f.addBook({QStringLiteral("Egri csillagok")});
        CirculationSettings s = readCirculationSettings(f.dm->UniConnection2);
        s.lendingDays = days;
        writeCirculationSettings(f.database->admin(), s);
        const Lending lending(f.dm->UniConnection2);
        QCOMPARE(lending.run(record(QStringLiteral("Egri csillagok"), takeAway)),
                 LendOutcome::Lent);
        QCOMPARE(lending.terms().dueDate, due);
        QCOMPARE(storedDueDate(QStringLiteral("Egri csillagok")).toDate(), due);
        QCOMPARE(effectiveDueDate(QVariant(), takeAway, days), std::optional<QDate>(due));
    }

    // Overdue from the day after the due date; a lending without a stored due date is due on
    // its take-away day plus the current period; returned, cancelled and discarded lendings are
    // never overdue.
    void overdueBoundary() {
        const QDate today(2024, 5, 17);
        const auto add = [&](const QString& title, const QString& takeAway, QVariant due,
                             bool returned = false, bool cancelled = false) {
            f.addLending({title, QStringLiteral("Kiss Anna"), QStringLiteral("A0000000001"),
                          takeAway, returned ? QStringLiteral("2024.05.10 10:00:00") : QString(),
                          cancelled});
            f.sql(QStringLiteral("UPDATE Kolcsonzes SET LEJARAT = ? WHERE KONYV_CIM = ?"),
                  {due, title});
        };
        const QVariant none(QMetaType(QMetaType::QDate));
        add(QStringLiteral("due yesterday"), QStringLiteral("2024.04.01 10:00:00"),
            QDate(2024, 5, 16));
        add(QStringLiteral("due today"), QStringLiteral("2024.04.01 10:00:00"), QDate(2024, 5, 17));
        add(QStringLiteral("due tomorrow"), QStringLiteral("2024.04.01 10:00:00"),
            QDate(2024, 5, 18));
        add(QStringLiteral("old, due today"), QStringLiteral("2024.04.17 18:00:00"), none);
        add(QStringLiteral("old, due yesterday"), QStringLiteral("2024.04.16 08:00:00"), none);
        add(QStringLiteral("old, unreadable time"), QStringLiteral("tavaly"), none);
        add(QStringLiteral("returned"), QStringLiteral("2024.01.01 10:00:00"), QDate(2024, 1, 31),
            true);
        add(QStringLiteral("cancelled"), QStringLiteral("2024.01.01 10:00:00"), QDate(2024, 1, 31),
            false, true);

        const auto overdue = circulation::readOverdueLendings(f.dm->UniConnection2, today, 30);
        QCOMPARE(int(overdue.size()), 1);
        QStringList found;
        for (const auto& l : overdue.front().lendings)
            found << QStringLiteral("%1: %2 day(s), due %3")
                         .arg(l.title)
                         .arg(l.daysOverdue)
                         .arg(l.due.toString(Qt::ISODate));
        QCOMPARE(found, (QStringList{"due yesterday: 1 day(s), due 2024-05-16",
                                     "old, due yesterday: 1 day(s), due 2024-05-16"}));
        QCOMPARE(overdue.front().address, QString());  // no person of that name

        // A shorter period makes the old lendings overdue at once; the stored dates stay.
        const auto shorter = circulation::readOverdueLendings(f.dm->UniConnection2, today, 29);
        QCOMPARE(int(shorter.front().lendings.size()), 3);
        QCOMPARE(daysOverdue(QDate(2024, 5, 17), today), 0);
        QCOMPARE(daysOverdue(QDate(2024, 5, 18), today), 0);
        QCOMPARE(daysOverdue(QDate(2024, 4, 17), today), 30);
    }

    void copyCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("id");  // 0: not a copy code
        QTest::newRow("made") << copyCode(42) << qint64(42);
        QTest::newRow("as printed") << "K000000042" << qint64(42);
        QTest::newRow("lower case from a scanner") << "k000000042" << qint64(42);
        QTest::newRow("blanks around") << " K000001234 " << qint64(1234);
        QTest::newRow("long identity") << copyCode(12345678901) << qint64(12345678901);
        QTest::newRow("membership number") << "A0000000042" << qint64(0);
        QTest::newRow("too short") << "K42" << qint64(0);
        QTest::newRow("zero") << "K000000000" << qint64(0);
        QTest::newRow("letters after") << "K000000042X" << qint64(0);
    }
    void copyCodes() {
        QFETCH(QString, code);
        QFETCH(qint64, id);
        const std::optional<qint64> read = readCopyCode(code);
        QCOMPARE(read.value_or(0), id);
        if (id > 0) QCOMPARE(copyCode(id).size(), qMax(10, int(QString::number(id).size()) + 1));
    }

    // A copy code is made from the row's identity: a retitle keeps it.
    void copyCodeSurvivesRetitle() {
        f.addBook({QStringLiteral("Régi cím")});
        const qint64 id =
            f.value(QStringLiteral("SELECT SOR_AZ FROM Konyv WHERE CIM = 'Régi cím'")).toLongLong();
        f.sql(QStringLiteral("UPDATE Konyv SET CIM = 'Új cím' WHERE SOR_AZ = ?"), {id});
        const auto book = readBookRow(f.dm->UniConnection2, *readCopyCode(copyCode(id)));
        QVERIFY(book);
        QCOMPARE(book->title, QStringLiteral("Új cím"));
    }

    // The settings window stores every value; another workstation's next lending uses the new
    // period and limit. An empty reminder text is refused and nothing is stored.
    void settingsWindow() {
        f.open();
        circulation::CirculationSettingsWindow w(*f.dm, *f.dialogs);
        w.show();
        QCOMPARE(w.lendingDays()->value(), 30);
        QCOMPARE(w.loanLimit()->value(), 0);
        QCOMPARE(w.reminderText(2)->toPlainText(), defaultReminderText(2));
        test::screenshot(w, QStringLiteral("circulation-settings"));

        w.lendingDays()->setValue(21);
        w.loanLimit()->setValue(3);
        w.reminderText(3)->setPlainText(QString());
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages().last(),
                 QStringLiteral("A(z) 3. felszólítás szövege nincs megadva !"));
        QCOMPARE(readCirculationSettings(f.database->admin()).lendingDays, 30);

        w.reminderText(3)->setPlainText(QStringLiteral("Harmadszor is kérjük!"));
        w.labelLayout()->setCurrentIndex(1);
        QVERIFY(w.store());
        QCOMPARE(f.dialogs->messages().last(), QStringLiteral("Adatok tárolása megtörtént !"));
        w.hide();

        // Another workstation: its own connection, its next lending.
        db::Connection other(QStringLiteral("other_workstation"));
        other.setSettings(f.database->settings());
        other.connect();
        const CirculationSettings seen = readCirculationSettings(other);
        QCOMPARE(seen.lendingDays, 21);
        QCOMPARE(seen.loanLimit, std::optional<int>(3));
        QCOMPARE(seen.reminderText(3), QStringLiteral("Harmadszor is kérjük!"));
        QCOMPARE(seen.labelLayout, w.labelLayout()->itemText(1));
        f.addBook({QStringLiteral("Bánk bán")});
        const Lending lending(other);
        QCOMPARE(lending.run(record(QStringLiteral("Bánk bán"), "2024.05.17 10:30:00")),
                 LendOutcome::Lent);
        QCOMPARE(storedDueDate(QStringLiteral("Bánk bán")).toDate(), QDate(2024, 6, 7));
        QCOMPARE(lending.terms().loanLimit, std::optional<int>(3));
    }
};

QTEST_MAIN(CirculationRulesTest)
#include "tst_CirculationRules.moc"

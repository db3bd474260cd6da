// Several workstations, each a process with its own connection, lend, return and cancel at
// random on a few books of one database for a bounded time. Afterwards every book's lent flag
// matches its open lendings, no book was ever out twice at once, and every change a workstation
// was told it stored is in the data.
//
// The run time and the number of workstations come from POLCARO_STRESS_SECONDS and
// POLCARO_STRESS_WORKERS (a few seconds and four by default; scripts/stress runs longer).
#include "LendingFixture.h"
#include "test_config.h"

#include <QProcess>
#include <QtTest>

using namespace polcaro;

namespace {

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariable(name).toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

}  // namespace

class WorkstationsTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("workstations")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void randomLendingsReturnsAndCancellations() {
        f.database->emptyTables();
        const QStringList titles = {QStringLiteral("Egri csillagok"), QStringLiteral("Abigél"),
                                    QStringLiteral("A Pál utcai fiúk")};
        for (const QString& t : titles) f.addBook({t});
        // A discarded lending left open does not hold its book.
        f.addLending({titles.at(1),
                      QStringLiteral("Régi Olvasó"),
                      QStringLiteral("R1"),
                      QStringLiteral("2020.01.01 10:00:00"),
                      {},
                      false,
                      true});

        // Every lending row's opening and closing, in the order the server did them: the
        // book's row lock puts the changes of one title in a row, so the log's order is theirs.
        f.sql(QStringLiteral(
            "CREATE TABLE lending_log (id INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(300), "
            "tag VARCHAR(200), event VARCHAR(10)) DEFAULT CHARACTER SET latin2"));
        f.sql(
            QStringLiteral("CREATE TRIGGER lending_opened AFTER INSERT ON Kolcsonzes FOR EACH ROW "
                           "INSERT INTO lending_log (title, tag, event) VALUES (NEW.KONYV_CIM, "
                           "NEW.ELVITEL_ALLAPOT, 'open')"));
        f.sql(QStringLiteral(
            "CREATE TRIGGER lending_closed AFTER UPDATE ON Kolcsonzes FOR EACH ROW "
            "INSERT INTO lending_log (title, tag, event) VALUES (NEW.KONYV_CIM, "
            "NEW.ELVITEL_ALLAPOT, CASE WHEN IFNULL(NEW.VISSZAH_DATIDOP, '') <> '' OR "
            "NEW.STORNVA <> 0 THEN 'close' ELSE 'edit' END)"));

        const int seconds = envNumber("POLCARO_STRESS_SECONDS", 4);
        const int workers = envNumber("POLCARO_STRESS_WORKERS", 4);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int n = 1; n <= workers; ++n) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QStringLiteral(POLCARO_LENDING_WORKER),
                     QStringList{f.database->name(), QString::number(seconds), QString::number(n)} +
                         titles);
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
            processes.push_back(std::move(p));
        }

        QStringList lent, returned, cancelled, failures;
        int operations = 0, refusals = 0;
        for (auto& p : processes) {
            QVERIFY(p->waitForFinished((seconds + 60) * 1000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            bool done = false;
            const QString output = QString::fromUtf8(p->readAllStandardOutput());
            for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList parts = line.split(QLatin1Char('\t'));
                const QString& what = parts.at(0);
                if (what == QLatin1String("lent"))
                    lent << parts.at(1);
                else if (what == QLatin1String("returned"))
                    returned << parts.at(1) + QLatin1Char('\t') + parts.at(2);
                else if (what == QLatin1String("cancelled"))
                    cancelled << parts.at(1);
                else if (what == QLatin1String("refused"))
                    ++refusals;
                else if (what == QLatin1String("failed"))
                    failures << line;
                else if (what == QLatin1String("done")) {
                    operations += parts.at(1).toInt();
                    done = true;
                }
            }
            QVERIFY2(done, qPrintable(output.right(500)));
        }
        qInfo(
            "%d workstations, %d operations: %lld lendings, %lld returns, %lld "
            "cancellations, %d refusals, %lld failures",
            workers, operations, qlonglong(lent.size()), qlonglong(returned.size()),
            qlonglong(cancelled.size()), refusals, qlonglong(failures.size()));
        for (const QString& line : failures) qWarning("%s", qPrintable(line));
        // Lock waits are long enough here: a failure would be a fault of the operations.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(!lent.isEmpty());
        QVERIFY(!returned.isEmpty() || !cancelled.isEmpty());

        // Every book's flag is true exactly when one open lending of it exists.
        QSqlQuery books = f.sql(QStringLiteral(
            "SELECT b.CIM, b.KVE, (SELECT COUNT(*) FROM Kolcsonzes k WHERE k.KONYV_CIM = b.CIM "
            "AND IFNULL(k.VISSZAH_DATIDOP, '') = '' AND k.STORNVA = 0 AND k.SELEJTEZVE = 0) "
            "FROM Konyv b"));
        while (books.next()) {
            const QString title = books.value(0).toString();
            QVERIFY2(books.value(2).toInt() <= 1, qPrintable(title));
            QVERIFY2((books.value(1).toInt() != 0) == (books.value(2).toInt() == 1),
                     qPrintable(title));
        }

        // Replayed in the server's order, no title ever has two open lendings at once, and a
        // lending is closed once only.
        QHash<QString, QString> openOf;  // title -> tag of its open lending
        QSet<QString> closed;
        QSqlQuery log =
            f.sql(QStringLiteral("SELECT title, tag, event FROM lending_log ORDER BY id"));
        while (log.next()) {
            const QString title = log.value(0).toString(), tag = log.value(1).toString(),
                          event = log.value(2).toString();
            if (event == QLatin1String("open")) {
                QVERIFY2(!openOf.contains(title),
                         qPrintable(title + QStringLiteral(": ") + openOf.value(title) +
                                    QStringLiteral(" and ") + tag));
                openOf.insert(title, tag);
            } else if (event == QLatin1String("close")) {
                QVERIFY2(openOf.value(title) == tag, qPrintable(tag));
                QVERIFY2(!closed.contains(tag), qPrintable(tag));
                closed.insert(tag);
                openOf.remove(title);
            }
        }

        // What each workstation was told it stored is there, and nothing else was stored.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE SELEJTEZVE = 0")),
                 int(lent.size()));
        for (const QString& tag : lent)
            QVERIFY2(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE "
                                            "ELVITEL_ALLAPOT = ?"),
                             {tag}) == 1,
                     qPrintable(tag));
        for (const QString& entry : returned) {
            const QStringList parts = entry.split(QLatin1Char('\t'));
            QVERIFY2(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE "
                                            "ELVITEL_ALLAPOT = ? AND VISSZAH_DATIDOP = ? AND "
                                            "STORNVA = 0"),
                             {parts.at(0), parts.at(1)}) == 1,
                     qPrintable(entry));
        }
        for (const QString& tag : cancelled)
            QVERIFY2(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE "
                                            "ELVITEL_ALLAPOT = ? AND STORNVA = 1 AND "
                                            "IFNULL(VISSZAH_DATIDOP, '') = ''"),
                             {tag}) == 1,
                     qPrintable(tag));
        // No closing happened that no workstation was told of.
        QCOMPARE(int(closed.size()), int(returned.size() + cancelled.size()));
    }
};

QTEST_GUILESS_MAIN(WorkstationsTest)
#include "tst_Workstations.moc"

// The additive schema steps on a real server: what they add, that a second run (or a second
// workstation at the same moment) changes nothing, that an older copy's statements still work
// afterwards, and the one message when the server or the user cannot take a step.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <QCoreApplication>
#include <QtTest>
#include <thread>

using namespace polcaro;
using namespace polcaro::db;

namespace {

QStringList allStepNames() {
    QStringList names;
    for (const SchemaStep& s : schemaSteps()) names << s.name;
    return names;
}

// Everything the steps could have changed, as the server describes it.
QStringList schemaSnapshot(const Connection& c, const QString& database) {
    QStringList rows;
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, "
                       "EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                       "ORDER BY TABLE_NAME, ORDINAL_POSITION"),
        {database});
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 6; ++i) row << q.value(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    QSqlQuery ix = c.exec(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM "
                                         "information_schema.STATISTICS WHERE TABLE_SCHEMA = ? "
                                         "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
                          {database});
    while (ix.next())
        rows << QStringLiteral("index|%1|%2|%3")
                    .arg(ix.value(0).toString(), ix.value(1).toString(), ix.value(2).toString());
    return rows;
}

int count(const Connection& c, const QString& sql) {
    QSqlQuery q = c.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// A login of its own with only the rights named (e.g. "SELECT, INSERT, UPDATE, DELETE"), dropped
// when the test ends.
class LimitedUser {
public:
    LimitedUser(const test::TestDatabase& db, const QString& rights) : db_(db) {
        name_ = QStringLiteral("polcaro_lim_%1").arg(QCoreApplication::applicationPid());
        db_.admin().execDirect(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(name_));
        db_.admin().execDirect(
            QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'lim-pw-1'").arg(name_));
        db_.admin().execDirect(QStringLiteral("GRANT %1 ON %2.* TO '%3'@'%'")
                                   .arg(rights, quoteIdentifier(db_.name()), name_));
    }
    ~LimitedUser() {
        try {
            db_.admin().execDirect(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(name_));
        } catch (...) {
        }
    }
    const QString& name() const { return name_; }
    std::unique_ptr<Connection> connect() const {
        auto c = std::make_unique<Connection>(QStringLiteral("limited-") + name_);
        ConnectionSettings s = db_.settings();
        s.user = name_;
        s.password = QStringLiteral("lim-pw-1");
        c->setSettings(s);
        c->connect();
        return c;
    }

private:
    const test::TestDatabase& db_;
    QString name_;
};

}  // namespace

class SchemaStepsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The steps give every table its invisible identity and the lendings their lent-book link,
    // record each step once, and a second run finds nothing to do and changes nothing.
    void stepsRunOnceAndAreRecorded() {
        test::TestDatabase db(QStringLiteral("steps"), true, test::SchemaStepsRun::NotRun);
        const Connection& c = db.admin();
        QCOMPARE(SchemaSteps(c).recorded(), QStringList());

        const SchemaStepsOutcome first = SchemaSteps(c).run();
        QVERIFY(first.complete);
        QCOMPARE(first.ran, allStepNames());
        for (const Table& t : schemaTables()) {
            QSqlQuery q = c.exec(
                QStringLiteral("SELECT COLUMN_KEY, EXTRA FROM information_schema.COLUMNS WHERE "
                               "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                {db.name(), t.name, rowIdColumn()});
            QVERIFY2(q.next(), qPrintable(t.name));
            QCOMPARE(q.value(0).toString(), QStringLiteral("PRI"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("auto_increment, INVISIBLE"));
        }
        QVERIFY(columnExists(c, db.name(), QStringLiteral("Kolcsonzes"), lentBookIdColumn()));
        QVERIFY(indexExists(c, db.name(), QStringLiteral("Kolcsonzes"), lentBookIdColumn()));

        const QStringList after = schemaSnapshot(c, db.name());
        const SchemaStepsOutcome second = SchemaSteps(c).run();
        QVERIFY(second.complete);
        QCOMPARE(second.ran, QStringList());
        QCOMPARE(schemaSnapshot(c, db.name()), after);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM `Polcaro_Sema`")),
                 int(schemaSteps().size()));

        // A step cut short (its change made, its record not written) is finished without
        // repeating the change.
        c.execDirect(QStringLiteral("DELETE FROM `Polcaro_Sema` WHERE `NEV` = 'lent-book-row'"));
        const SchemaStepsOutcome third = SchemaSteps(c).run();
        QVERIFY(third.complete);
        QCOMPARE(third.ran, QStringList{QStringLiteral("lent-book-row")});
        QCOMPARE(schemaSnapshot(c, db.name()), after);
    }

    // Workstations starting at the same moment: every step runs on exactly one of them, and the
    // database ends as one run leaves it.
    void workstationsStartingAtOnce() {
        test::TestDatabase reference(QStringLiteral("stepsref"));
        const QStringList expected = schemaSnapshot(reference.admin(), reference.name());

        test::TestDatabase db(QStringLiteral("stepsrace"), true, test::SchemaStepsRun::NotRun);
        constexpr int kWorkstations = 4;
        std::vector<SchemaStepsOutcome> outcomes(kWorkstations);
        std::vector<std::string> failures(kWorkstations);
        {
            std::vector<std::thread> threads;
            for (int i = 0; i < kWorkstations; ++i)
                threads.emplace_back([&, i] {
                    try {
                        // A connection is used on the thread that made it.
                        Connection c(QStringLiteral("steps-workstation-%1").arg(i));
                        c.setSettings(db.settings());
                        c.connect();
                        outcomes[size_t(i)] = SchemaSteps(c).run();
                    } catch (const std::exception& e) {
                        failures[size_t(i)] = e.what();
                    }
                });
            for (std::thread& t : threads) t.join();
        }
        QStringList ran;
        for (int i = 0; i < kWorkstations; ++i) {
            QVERIFY2(failures[size_t(i)].empty(), failures[size_t(i)].c_str());
            QVERIFY(outcomes[size_t(i)].complete);
            ran += outcomes[size_t(i)].ran;
        }
        ran.sort();
        QStringList all = allStepNames();
        all.sort();
        QCOMPARE(ran, all);
        QStringList got = schemaSnapshot(db.admin(), db.name());
        QCOMPARE(got, expected);
    }

    // An older copy knows nothing of the steps: its `SELECT *` sees the columns it knows, and
    // its INSERT without a column list still fits; the new row gets its identity.
    void olderCopyStatementsAfterTheSteps() {
        test::TestDatabase db(QStringLiteral("stepsold"));
        const Connection& c = db.admin();
        for (const Table& t : schemaTables()) {
            QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(t.name)));
            QCOMPARE(q.record().count(), int(t.columns.size()));
        }
        c.execDirect(QStringLiteral("INSERT INTO `KAT` VALUES ('Regény')"));
        QStringList marks;
        for (size_t i = 0; i < schemaTable(QStringLiteral("Konyv"))->columns.size(); ++i)
            marks << QStringLiteral("NULL");
        marks[0] = QStringLiteral("'Régi példány'");
        c.execDirect(QStringLiteral("INSERT INTO `Konyv` VALUES (%1)").arg(marks.join(',')));
        QStringList lending(13, QStringLiteral("NULL"));
        lending[2] = QStringLiteral("'Régi példány'");
        c.execDirect(QStringLiteral("INSERT INTO `Kolcsonzes` VALUES (%1)").arg(lending.join(',')));

        QSqlQuery q = c.exec(QStringLiteral("SELECT `SOR_AZ`, `CIM` FROM `Konyv`"));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toLongLong() > 0);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Régi példány"));
        QSqlQuery l = c.exec(QStringLiteral("SELECT `SOR_AZ`, `KONYV_SOR_AZ` FROM `Kolcsonzes`"));
        QVERIFY(l.next());
        QVERIFY(l.value(0).toLongLong() > 0);
        QVERIFY(l.value(1).isNull());
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM `KAT` WHERE `SOR_AZ` > 0")), 1);
    }

    // A login that may not change the tables, or a server that refuses a step: the run stops
    // there, records nothing it did not do, and the user reads one message naming what to ask
    // the administrator. The program goes on.
    void refusedSteps_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("failedStep");

        QTest::newRow("no CREATE right")
            << QStringLiteral("SELECT, INSERT, UPDATE, DELETE") << QStringLiteral("(Polcaro_Sema)");
        QTest::newRow("no ALTER right") << QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE")
                                        << QStringLiteral("row-identity");
    }
    void refusedSteps() {
        QFETCH(QString, rights);
        QFETCH(QString, failedStep);
        test::TestDatabase db(QStringLiteral("stepsdeny"), true, test::SchemaStepsRun::NotRun);
        const QStringList before = schemaSnapshot(db.admin(), db.name());
        LimitedUser user(db, rights);
        const auto c = user.connect();
        test::ScriptedDialogs dialogs;
        const SchemaStepsOutcome outcome = runSchemaStepsAfterLogin(*c, dialogs);
        QVERIFY(!outcome.complete);
        QVERIFY(outcome.lacksRights);
        QCOMPARE(outcome.failedStep, failedStep);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages().front(),
                 QStringLiteral("Az adatbázis bővítése (%1) nem futott le, mert a(z) %2 "
                                "felhasználónak nincs hozzá joga (%3). Kérje meg a "
                                "rendszergazdát, hogy adjon a felhasználónak CREATE, ALTER és "
                                "INDEX jogot a(z) %4 adatbázisra. Addig a program a megszokott "
                                "módon működik, de nem engedi azokat a műveleteket, amelyek egy "
                                "több sorban is felvett könyvcímnél nem egyértelműek.")
                     .arg(failedStep, user.name(), outcome.serverError, db.name()));
        QVERIFY(!outcome.serverError.isEmpty());
        // Nothing was altered; the record table may exist (with CREATE) but holds no step.
        QStringList now = schemaSnapshot(db.admin(), db.name());
        now.removeIf([](const QString& r) {
            return r.startsWith(QStringLiteral("Polcaro_Sema|")) ||
                   r.startsWith(QStringLiteral("index|Polcaro_Sema|"));
        });
        QCOMPARE(now, before);
        QCOMPARE(SchemaSteps(db.admin()).recorded(), QStringList());
        // The working tables stay usable by that login.
        c->exec(QStringLiteral("INSERT INTO `KAT` (`KAT`) VALUES (?)"), {QStringLiteral("Vers")});

        // Once the administrator has run them, the same login finds nothing left to do.
        QVERIFY(SchemaSteps(db.admin()).run().complete);
        test::ScriptedDialogs later;
        QVERIFY(runSchemaStepsAfterLogin(*c, later).complete);
        QCOMPARE(later.messages(), QStringList());
    }

    // A server that does not know a step's statement (an old server without invisible columns
    // answers a syntax error): the message asks for a newer server.
    void serverCannotTakeAStep() {
        test::TestDatabase db(QStringLiteral("stepsold"), true, test::SchemaStepsRun::NotRun);
        const std::vector<SchemaStep> steps{
            {QStringLiteral("too-new"),
             QStringLiteral("ismeretlen utasítás"),
             {{QStringLiteral("ALTER TABLE `KAT` ADD COLUMN `X` INT FANTASY"),
               [](const Connection&, const QString&) { return false; }}}}};
        const SchemaStepsOutcome outcome = SchemaSteps(db.admin(), steps).run();
        QVERIFY(!outcome.complete);
        QVERIFY(!outcome.lacksRights);
        QCOMPARE(outcome.serverErrorCode, 1064);
        QCOMPARE(outcome.message(QStringLiteral("konyvtar"), QStringLiteral("olvaso")),
                 QStringLiteral("Az adatbázis bővítése (too-new) nem futott le (%1). Kérje meg a "
                                "rendszergazdát, hogy a szerver legalább MariaDB 10.3 (vagy MySQL "
                                "8.0.23) legyen, és a felhasználónak legyen CREATE, ALTER és "
                                "INDEX joga a(z) konyvtar adatbázisra. Addig a program a "
                                "megszokott módon működik, de nem engedi azokat a műveleteket, "
                                "amelyek egy több sorban is felvett könyvcímnél nem "
                                "egyértelműek.")
                     .arg(outcome.serverError));
        QCOMPARE(SchemaSteps(db.admin()).recorded(), QStringList());
    }
};

QTEST_GUILESS_MAIN(SchemaStepsTest)
#include "tst_SchemaSteps.moc"

// Database and table creation inside the login command, on the test server: the questions and
// their numbers, what a Yes creates, where a No stops, and a database name that needs quoting.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "database/DatabaseCreation.h"
#include "database/Schema.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const QString kDatabaseQuestion = QStringLiteral("Adatbázis nem létezik, létrehozzuk most ?");

QString tableQuestion(int number) {
    return QStringLiteral("%1. Adattábla nem létezik, létrehozzuk most ?").arg(number);
}

}  // namespace

class DatabaseCreationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Connection> admin_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TDataModule1> dm_;
    QTemporaryDir folder_;
    QStringList toDrop_;

    QString freshName(const QString& label) {
        const QString name = QStringLiteral("polcaro_test_%1_%2_%3")
                                 .arg(label)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        toDrop_ << name;
        return name;
    }
    ConnectionSettings login(const QString& database) const {
        ConnectionSettings s = test::TestDatabase::serverSettings();
        s.database = database;
        return s;
    }
    bool run(const QString& database) {
        return DatabaseCreation(*dm_, *dialogs_).run(login(database));
    }
    QSqlQuery query(const QString& sql, const QVariantList& params) {
        return admin_->exec(sql, params);
    }
    bool databaseExists(const QString& name) {
        return query(QStringLiteral(
                         "SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                     {name})
            .next();
    }
    QStringList tables(const QString& database) {
        QSqlQuery q = query(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                           "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME"),
                            {database});
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        return names;
    }
    // Tables, columns, indexes, engine and collations of a database, as one comparable text.
    QStringList structure(const QString& database) {
        QStringList out;
        QSqlQuery t = query(QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM "
                                           "information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                           "ORDER BY TABLE_NAME"),
                            {database});
        while (t.next())
            out << QStringLiteral("table %1 %2 %3")
                       .arg(t.value(0).toString(), t.value(1).toString(), t.value(2).toString());
        QSqlQuery c =
            query(QStringLiteral("SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, "
                                 "COLUMN_TYPE, IS_NULLABLE FROM information_schema.COLUMNS "
                                 "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, "
                                 "ORDINAL_POSITION"),
                  {database});
        while (c.next())
            out << QStringLiteral("column %1.%2 %3 %4 %5")
                       .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                            c.value(3).toString(), c.value(4).toString());
        QSqlQuery i =
            query(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME, NON_UNIQUE "
                                 "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ? "
                                 "ORDER BY TABLE_NAME, INDEX_NAME"),
                  {database});
        while (i.next())
            out << QStringLiteral("index %1.%2 %3 %4")
                       .arg(i.value(0).toString(), i.value(1).toString(), i.value(2).toString(),
                            i.value(3).toString());
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        admin_ = std::make_unique<Connection>(QStringLiteral("creation-admin"));
        admin_->setSettings(test::TestDatabase::serverSettings());
        admin_->connect();
    }
    void init() {
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        // As the login leaves it: connected to the server, no database chosen.
        dm_ = std::make_unique<test::ConnectedDataModule>(*dialogs_, login(QString()),
                                                          folder_.path());
    }
    void cleanup() {
        dm_.reset();
        for (const QString& name : std::as_const(toDrop_))
            admin_->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name));
        toDrop_.clear();
        QVERIFY(dialogs_->allAnswersUsed());
    }

    void questionNumbers() {
        QList<int> numbers;
        for (int i = 0; i < int(schemaTables().size()); ++i)
            numbers << DatabaseCreation::questionNumber(i);
        QCOMPARE(numbers, (QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                      12, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
        QCOMPARE(DatabaseCreation::tableQuestion(15),
                 QStringLiteral("17. Adattábla nem létezik, létrehozzuk most ?"));
    }

    // An empty server: one Yes for the database and 21 for the tables give the whole schema,
    // under exactly the name typed, even one that must be quoted. A second run asks nothing.
    void emptyServerGivesFullSchema_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("plain name") << "create";
        QTest::newRow("back-quote and blank") << "cre`ate b";
    }
    void emptyServerGivesFullSchema() {
        QFETCH(QString, label);
        const QString name = freshName(label);
        dialogs_->answerYes(22);
        QVERIFY(run(name));

        QStringList expected{kDatabaseQuestion};
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22})
            expected << tableQuestion(n);
        QCOMPARE(dialogs_->questions(), expected);
        QCOMPARE(dialogs_->messages(), QStringList{"Adatbázis létre hozva !"});
        for (const test::Said& s : dialogs_->said())
            QCOMPARE(s.caption, QStringLiteral("Figyelem:"));
        QCOMPARE(dialogs_->waitDepth(), 0);
        QVERIFY(databaseExists(name));

        // The same structure as the reference database made by the test fixture (the creation
        // makes the 21 tables; the schema steps come after the login).
        test::TestDatabase reference(QStringLiteral("reference"), true,
                                     test::SchemaStepsRun::NotRun);
        QCOMPARE(structure(name), structure(reference.name()));

        // The working connection now uses the database: the datasets work on it.
        QCOMPARE(dm_->UniConnection2.settings().database, name);
        dm_->openTables();
        QVERIFY(dm_->tbl_Konyv.isOpen());
        dm_->closeTables();

        dialogs_->clear();
        QVERIFY(run(name));
        QVERIFY(dialogs_->said().isEmpty());
    }

    // A database lacking one table is asked only about that table; a table that exists with
    // other columns is accepted as it is.
    void onlyMissingTableIsAsked() {
        test::TestDatabase existing(QStringLiteral("create_partial"));
        Connection& a = existing.admin();
        a.execDirect(QStringLiteral("DROP TABLE Stat_tmp"));
        a.execDirect(QStringLiteral("DROP TABLE KAT"));
        a.execDirect(QStringLiteral("CREATE TABLE KAT (mas INTEGER)"));
        dialogs_->answerYes();
        QVERIFY(run(existing.name()));
        QCOMPARE(
            dialogs_->said(),
            (QList<test::Said>{{"Figyelem:", "17. Adattábla nem létezik, létrehozzuk most ?"}}));
        QVERIFY(tables(existing.name()).contains(QStringLiteral("Stat_tmp")));
        QSqlQuery q = query(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                           "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = 'KAT'"),
                            {existing.name()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("mas"));
        QVERIFY(!q.next());
    }

    // No to the tenth table leaves the first nine and asks nothing more.
    void noStopsAtThatTable() {
        const QString name = freshName(QStringLiteral("create_no"));
        dialogs_->answerYes(10);  // the database and nine tables
        dialogs_->answerNo();
        QVERIFY(!run(name));
        QCOMPARE(dialogs_->questions().size(), 11);
        QCOMPARE(dialogs_->questions().last(), tableQuestion(10));
        QStringList firstNine;
        for (size_t i = 0; i < 9; ++i) firstNine << schemaTables()[i].name;
        firstNine.sort(Qt::CaseInsensitive);
        QStringList created = tables(name);
        created.sort(Qt::CaseInsensitive);
        QCOMPARE(created, firstNine);

        // The next login asks again from the tenth table on.
        dialogs_->clear();
        dialogs_->answerYes(12);
        QVERIFY(run(name));
        QCOMPARE(dialogs_->questions().first(), tableQuestion(10));
        QCOMPARE(tables(name).size(), 21);
    }

    void noToTheDatabaseCreatesNothing() {
        const QString name = freshName(QStringLiteral("create_refused"));
        dialogs_->answerNo();
        QVERIFY(!run(name));
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Figyelem:", kDatabaseQuestion}}));
        QVERIFY(!databaseExists(name));
    }

    // A database that cannot be created is reported, and the command ends.
    void refusedCreationIsReported() {
        // Longer than the server's 64-character limit for names.
        const QString name = QStringLiteral("polcaro_test_") + QStringLiteral("x").repeated(70);
        dialogs_->answerYes();
        QVERIFY(!run(name));
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Figyelem:", kDatabaseQuestion},
                                    {"Figyelem:", "Adatbázis nem hozható létre !"}}));
        QCOMPARE(dialogs_->waitDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(DatabaseCreationTest)
#include "tst_DatabaseCreation.moc"

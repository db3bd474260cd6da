// The generated schema against what the server reports, and the behaviour of the database's
// character set and collation that the program relies on.
#include "TestDatabase.h"
#include "database/Schema.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

// Qt Test runs these slots in the order they are declared, and they share one database that is not
// emptied between them. collationBehaviour reads TIP and KAT without a filter, so an earlier test
// that left rows there would change its results. The tests before it only read the catalogue or
// work in a database of their own.
class SchemaTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

    // Runs on the admin connection. The returned query stands before its first row, so callers
    // step with next() before they read a value. A refused statement surfaces as a DbError, which
    // collationBehaviour catches.
    QSqlQuery query(const QString& sql, const QVariantList& params = {}) {
        return db_->admin().exec(sql, params);
    }

private Q_SLOTS:
    // The 21 tables as the creation makes them; what the schema steps add to them is checked by
    // the steps' own test.
    void initTestCase() {
        // A column added by a step would be one more than the schema lists, and columnsMatchServer
        // would fail on it.
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("schema"), true,
                                                   test::SchemaStepsRun::NotRun);
    }
    void cleanupTestCase() { db_.reset(); }

    void tablesInOrder() {
        QStringList names;
        for (const Table& t : schemaTables()) names << t.name;
        // Compares count and order as well as names. The order is that of the names in lower case,
        // where the underscore (0x5F) comes before the letters: K_Nyelv stands before KAT, and
        // T_Irsz before tbl_Data.
        QCOMPARE(names,
                 (QStringList{"K_Allapot", "K_Beszmodja", "K_Borito", "K_Formatum", "K_Kotes",
                              "K_Nyelv",   "KAT",         "Kiado",    "Kolcsonzes", "Konyv",
                              "KOSZ",      "KSZO",        "Nyomda",   "PENZNEM",    "S_Naplo",
                              "Stat_tmp",  "Szallito",    "Szerzo",   "T_Irsz",     "tbl_Data",
                              "TIP"}));
    }

    void databaseCharset() {
        QSqlQuery q =
            query(QStringLiteral("SELECT default_character_set_name, default_collation_name "
                                 "FROM information_schema.schemata WHERE schema_name = ?"),
                  {db_->name()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("latin2"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("latin2_hungarian_ci"));
    }

    // Every column as the server sees it: name, position, declared type, NULL, collation.
    void columnsMatchServer() {
        for (const Table& t : schemaTables()) {
            QSqlQuery q =
                query(QStringLiteral(
                          "SELECT column_name, column_type, is_nullable, collation_name, "
                          "column_default FROM information_schema.columns "
                          "WHERE table_schema = ? AND table_name = ? ORDER BY ordinal_position"),
                      {db_->name(), t.name});
            // Pairs the server's columns with the schema's by position. With five columns in the
            // schema, a sixth from the server fails the bounds check before it is used as an
            // index, and only four leave i at 4, which fails the comparison after the loop.
            size_t i = 0;
            while (q.next()) {
                QVERIFY2(i < t.columns.size(), qPrintable(t.name));
                const Column& c = t.columns[i++];
                QCOMPARE(q.value(0).toString(), c.name);
                QString expected;
                // Builds the type text as the server spells it, so a Char of width 20 becomes
                // char(20). A type without a case here would leave the text empty and fail the
                // comparison.
                switch (c.type) {
                    case ColumnType::Char:
                        expected = QStringLiteral("char(%1)").arg(c.width);
                        break;
                    case ColumnType::VarChar:
                        expected = QStringLiteral("varchar(%1)").arg(c.width);
                        break;
                    case ColumnType::Text:
                        expected = QStringLiteral("text");
                        break;
                    // The number in brackets is a display width, not a limit on the values, but it
                    // belongs to the text in column_type and so has to match too.
                    case ColumnType::Integer:
                        expected = QStringLiteral("int(11)");
                        break;
                    case ColumnType::Real:
                        expected = QStringLiteral("double");
                        break;
                    case ColumnType::Boolean:
                        expected = QStringLiteral("tinyint(1)");
                        break;
                    case ColumnType::LongBlob:
                        expected = QStringLiteral("longblob");
                        break;
                }
                QCOMPARE(q.value(1).toString(), expected);
                QCOMPARE(q.value(2).toString(), QStringLiteral("YES"));
                // The server reports a collation for character columns only; for numbers and blobs
                // it is NULL.
                if (c.isText())
                    QCOMPARE(q.value(3).toString(), QStringLiteral("latin2_hungarian_ci"));
                // A column without a default can be reported as a real NULL or as the word NULL,
                // depending on the server, so both are accepted.
                const QString def = q.value(4).toString();
                QVERIFY2(q.value(4).isNull() || def == QLatin1String("NULL"), qPrintable(def));
            }
            QCOMPARE(i, t.columns.size());
        }
    }

    void indexesAndEngine() {
        for (const Table& t : schemaTables()) {
            QSqlQuery q =
                query(QStringLiteral("SELECT index_name, column_name, non_unique, seq_in_index "
                                     "FROM information_schema.statistics WHERE table_schema = ? "
                                     "AND table_name = ? ORDER BY index_name"),
                      {db_->name(), t.name});
            QStringList found;
            while (q.next()) {
                // The statistics view has one row for each column of an index, so a second column
                // would show up here under a name that differs from its index.
                QCOMPARE(q.value(0).toString(), q.value(1).toString());  // named after its column
                QCOMPARE(q.value(2).toInt(), 1);                         // plain, not unique
                QCOMPARE(q.value(3).toInt(), 1);                         // single column
                found << q.value(0).toString();
            }
            // Sorts a copy, as the schema's own list is const. Both lists are sorted by the same
            // QString comparison, so neither the order of declaration nor the server's sorting
            // matters.
            QStringList expected = t.indexes;
            found.sort();
            expected.sort();
            QCOMPARE(found, expected);
            QSqlQuery e = query(QStringLiteral("SELECT engine FROM information_schema.tables "
                                               "WHERE table_schema = ? AND table_name = ?"),
                                {db_->name(), t.name});
            QVERIFY(e.next());
            QCOMPARE(e.value(0).toString(), QStringLiteral("InnoDB"));
        }
    }

    void quotedIdentifiers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "konyvtar"
                               << "`konyvtar`";
        QTest::newRow("blank") << "a b"
                               << "`a b`";
        QTest::newRow("backtick") << "a`b"
                                  << "`a``b`";
        // The doubled backtick stays inside the identifier, so the semicolon and the words after
        // it remain part of the name instead of ending it.
        QTest::newRow("injection") << "x`; DROP DATABASE y; --"
                                   << "`x``; DROP DATABASE y; --`";
    }
    void quotedIdentifiers() {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(quoteIdentifier(name), quoted);
    }

    // A database whose name holds a backtick and a blank is created and found under exactly
    // that name.
    void oddDatabaseName() {
        const QString name = db_->name() + QStringLiteral("_a`b c");
        db_->admin().execDirect(createDatabaseStatement(name));
        // Here the name is bound as a plain value, without quoting, so the count is 1 only if the
        // quoted form in the create statement stood for exactly these characters.
        QSqlQuery q = query(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                           "WHERE schema_name = ?"),
                            {name});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        db_->admin().execDirect(createTableStatement(name, *schemaTable(QStringLiteral("TIP"))));
        db_->admin().execDirect(QStringLiteral("DROP DATABASE ") + quoteIdentifier(name));
    }

    // Text is compared ignoring letter case and ordered by the Hungarian collation; CHAR
    // values lose their trailing blanks; a character outside latin2 is refused.
    void collationBehaviour() {
        // Inserted with zebra first, so rows read back in insertion order would fail the checks
        // below.
        for (const QString& v :
             {QStringLiteral("zebra"), QStringLiteral("Álom"), QStringLiteral("ablak"),
              QStringLiteral("Őz"), QStringLiteral("öreg"), QStringLiteral("Olló")})
            query(QStringLiteral("INSERT INTO TIP (TIP) VALUES (?)"), {v});
        QSqlQuery found =
            query(QStringLiteral("SELECT TIP FROM TIP WHERE TIP = ?"), {QStringLiteral("ZEBRA")});
        QVERIFY(found.next());
        QCOMPARE(found.value(0).toString(), QStringLiteral("zebra"));

        // Ordering by character code would fail too: the capital O of Olló (0x4F) comes before the
        // small a of ablak (0x61).
        QSqlQuery ordered = query(QStringLiteral("SELECT TIP FROM TIP ORDER BY TIP"));
        QStringList order;
        while (ordered.next()) order << ordered.value(0).toString();
        // A and Á sort together before O; O sorts before Ö and Ő; Z last.
        QCOMPARE(order.first(), QStringLiteral("ablak"));
        QVERIFY(order.indexOf(QStringLiteral("Álom")) < order.indexOf(QStringLiteral("Olló")));
        QVERIFY(order.indexOf(QStringLiteral("Olló")) < order.indexOf(QStringLiteral("öreg")));
        QCOMPARE(order.last(), QStringLiteral("zebra"));

        // Stored with three trailing blanks, nine characters in all; six come back.
        query(QStringLiteral("INSERT INTO KAT (KAT) VALUES (?)"), {QStringLiteral("regény   ")});
        QSqlQuery trimmed = query(QStringLiteral("SELECT KAT FROM KAT"));
        QVERIFY(trimmed.next());
        QCOMPARE(trimmed.value(0).toString(), QStringLiteral("regény"));

        // The euro sign has no code in latin2. The flag carries the outcome out of the catch
        // block, so an insert that succeeds fails the test.
        bool refused = false;
        try {
            query(QStringLiteral("INSERT INTO PENZNEM (PENZNEM) VALUES (?)"),
                  {QStringLiteral("€")});
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
        // Shows that the refused insert left no row behind, not even one with a substitute
        // character.
        QSqlQuery none = query(QStringLiteral("SELECT COUNT(*) FROM PENZNEM"));
        QVERIFY(none.next());
        QCOMPARE(none.value(0).toInt(), 0);
    }
};

// The tests need no window, so this main creates a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_Schema.moc"

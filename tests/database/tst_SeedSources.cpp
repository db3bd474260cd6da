// The seed sources in seed/ and the database file built from them: the committed lists fit the
// columns, hold no duplicate keys and only latin2 characters; the checks catch each kind of
// fault; the build tool protects the four tables with the program folder's password.
#include "common/Settings.h"
#include "database/DbError.h"
#include "database/LocalStore.h"
#include "database/SeedSources.h"
#include "test_config.h"

#include <QProcess>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// Follows the seed lists from CSV text to the finished database file. Text goes through parseCsv,
// SeedSources::read makes a source set of it, check lists its faults and write turns it into a
// file, which the tests reopen through LocalStore to see what arrived. The checks are tried on
// small sets built in memory, while the file tests copy the committed folder to a temporary one
// and spoil or replace a single list there, so the committed lists are only ever read. The build
// tool is run as a separate process and judged by its exit code, its error output and the file it
// leaves.
QString sourcesFolder() {
    return QStringLiteral(POLCARO_SEED_SOURCES);
}

// A source set holding only `table`, with the given rows (empty text: NULL).
SeedSources oneTable(const QString& table, const std::vector<QStringList>& rows) {
    SeedSources s;
    SeedRows r;
    r.table = seedTable(table);
    // Photo columns are left out, so the rows passed in must give the remaining columns in table
    // order. An author is therefore seven values here, although Szerzo.csv itself has eight
    // columns, with FOTO last.
    for (const QString& c : r.table->columns)
        if (!r.table->isPhoto(c)) r.columns << c;
    for (const QStringList& row : rows) {
        QVariantList values;
        for (const QString& v : row) values << (v.isEmpty() ? QVariant() : QVariant(v));
        r.append(values);
    }
    s.tables.push_back(std::move(r));
    return s;
}

// Values come back in row order, so two calls for the same table give lists that match index by
// index. NULL becomes an empty string, and a table the set does not hold gives an empty list. The
// column has to be one of the set's columns, since its position is used directly.
QStringList columnValues(const SeedSources& s, const QString& table, const QString& column) {
    for (const SeedRows& r : s.tables) {
        if (r.table->table != table) continue;
        QStringList values;
        const int c = int(r.columns.indexOf(column));
        for (const QVariantList& row : r.rows) values << row[c].toString();
        return values;
    }
    return {};
}

// Turns the exception of checkPassword into an answer, so that one comparison can expect either
// outcome. Whatever DbError is thrown counts as not opening.
bool opensWith(LocalStore& store, const QString& table, const QString& password) {
    try {
        store.checkPassword(table, password);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Takes just the lists at the top of the folder, so a test that needs a photo has to make its
// subfolder itself. QFile::copy does not overwrite, so the target must not hold these names yet. A
// failed QVERIFY in here marks the test as failed but returns only from this helper.
void copyFolder(const QString& from, const QString& to) {
    for (const QFileInfo& f : QDir(from).entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
        QVERIFY(QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

class SeedSourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The committed lists pass every check, and hold what the windows are expected to offer.
    void committedSourcesAreClean() {
        const SeedSources s = SeedSources::read(sourcesFolder());
        const QStringList problems = s.check();
        // At most 30 problems are printed, to keep the failure message readable when a whole list
        // is wrong.
        if (!problems.isEmpty()) QFAIL(qPrintable(problems.mid(0, 30).join(QLatin1Char('\n'))));
        QCOMPARE(int(s.tables.size()), int(seedTables().size()));
        for (const SeedRows& r : s.tables) QVERIFY2(!r.rows.empty(), qPrintable(r.table->table));

        const QStringList currencies = columnValues(s, "PENZNEM", "PENZNEM");
        for (const char* code : {"HUF", "EUR", "USD", "GBP", "CHF"})
            QVERIFY2(currencies.contains(QLatin1String(code)), code);
        QVERIFY(columnValues(s, "K_Nyelv", "NYELV").contains(QStringLiteral("magyar")));

        // Every Budapest code has the area code 1; a settlement that is no area-code centre
        // has none rather than a guess.
        const QStringList towns = columnValues(s, "T_Irsz", "TELEP");
        const QStringList areas = columnValues(s, "T_Irsz", "TELK");
        // Without this flag the Budapest check would also pass on a list that has no Budapest row
        // at all.
        bool sawBudapest = false;
        for (int i = 0; i < towns.size(); ++i) {
            if (towns[i] == QLatin1String("Budapest")) {
                sawBudapest = true;
                QCOMPARE(areas[i], QStringLiteral("1"));
            }
            if (towns[i] == QLatin1String("Győr")) QCOMPARE(areas[i], QStringLiteral("96"));
            if (towns[i] == QLatin1String("Kiskőrös")) QCOMPARE(areas[i], QStringLiteral("78"));
            if (towns[i] == QLatin1String("Tahitótfalu")) QCOMPARE(areas[i], QString());
        }
        QVERIFY(sawBudapest);
    }

    // Each row names a table, one faulty record to put after that table's good ones, and a piece
    // of the message expected for it. Several records are faulty only in relation to the good rows
    // in checkFindsFaults, such as the second KAPOSVÁR, ARANY JÁNOS and könyv, so the two lists
    // have to be changed together.
    void checkFindsFaults_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("problem");
        // Exactly as wide as the column, so the one letter added below makes 39 characters and
        // tests the limit at its edge.
        const QString telep38 = QString(38, QLatin1Char('a'));
        QTest::newRow("three-digit code")
            << "T_Irsz" << QStringList{"123", "Ábrahámhegy", ""} << "not a four-digit postal code";
        QTest::newRow("code too wide") << "T_Irsz" << QStringList{"12345", "Ábrahámhegy", ""}
                                       << "5 characters, the column holds 4";
        QTest::newRow("code with a letter")
            << "T_Irsz" << QStringList{"12a4", "Ábrahámhegy", ""} << "not a four-digit postal code";
        QTest::newRow("settlement too wide") << "T_Irsz" << QStringList{"8256", telep38 + "b", ""}
                                             << "39 characters, the column holds 38";
        QTest::newRow("area code too wide")
            << "T_Irsz" << QStringList{"8230", "Balatonfüred", "876"}
            << "3 characters, the column holds 2";
        // Code and settlement both match the good row 7400 Kaposvár once case is ignored. The
        // accented Á matters here: folding that handled only the plain letters would miss the
        // repetition.
        QTest::newRow("same code and settlement, other case")
            << "T_Irsz" << QStringList{"7400", "KAPOSVÁR", "82"} << "\"KAPOSVÁR\" again";
        QTest::newRow("euro sign")
            << "Kiado" << QStringList{"Pénz € Kiadó", "", "", "", "", ""} << "is not in latin2";
        QTest::newRow("typographic quote")
            << "tbl_Data" << QStringList{"ex libris", QStringLiteral("A \u201ekönyv\u201d jegye.")}
            << "is not in latin2";
        QTest::newRow("author twice, other case")
            << "Szerzo" << QStringList{"ARANY JÁNOS", "", "", "", "", "", ""} << "again";
        QTest::newRow("blank after the value")
            << "Szerzo" << QStringList{"Babits Mihály ", "", "", "", "", "", ""}
            << "blanks around the value";
        // The helper turns the empty text into NULL, so this is a missing key and not a
        // zero-length one.
        QTest::newRow("empty key")
            << "Kiado" << QStringList{"", "Budapest", "", "", "", ""} << "the key is empty";
        QTest::newRow("year with a letter")
            << "Szerzo" << QStringList{"Babits Mihály", "", "188x", "", "", "", ""} << "not a year";
        QTest::newRow("death before birth")
            << "Szerzo" << QStringList{"Babits Mihály", "", "1883", "", "1841", "", ""}
            << "before the year of birth";
        QTest::newRow("nationality too wide")
            << "Szerzo" << QStringList{"Babits Mihály", "", "", "", "", QString(31, 'x'), ""}
            << "31 characters, the column holds 30";
        QTest::newRow("currency in lower case")
            << "PENZNEM" << QStringList{"eur"} << "not an ISO 4217 code";
        QTest::newRow("currency too wide")
            << "PENZNEM" << QStringList{"EURO12"} << "6 characters, the column holds 5";
        QTest::newRow("language capitalised") << "K_Nyelv" << QStringList{"Angol"} << "lower case";
        QTest::newRow("language too wide")
            << "K_Nyelv" << QStringList{QString(51, 'a')} << "51 characters, the column holds 50";
        QTest::newRow("list entry twice") << "TIP" << QStringList{"könyv"} << "again";
    }

    // Each fault is reported against the faulty row (with any other fault the same value has);
    // the good rows beside it pass.
    void checkFindsFaults() {
        QFETCH(QString, table);
        QFETCH(QStringList, bad);
        QFETCH(QString, problem);
        std::map<QString, std::vector<QStringList>> good = {
            {"T_Irsz", {{"7400", "Kaposvár", "82"}, {"8256", "Ábrahámhegy", ""}}},
            {"Szerzo", {{"Arany János", "Nagyszalonta", "1817", "Budapest", "1882", "magyar", ""}}},
            {"Kiado", {{"Magvető Könyvkiadó", "", "", "", "", "www.magveto.hu"}}},
            {"tbl_Data", {{"kolofon", "A könyv végén álló adatok."}}},
            {"PENZNEM", {{"HUF"}}},
            {"K_Nyelv", {{"magyar"}}},
            {"TIP", {{"könyv"}}}};
        std::vector<QStringList> rows = good[table];
        SeedSources clean = oneTable(table, rows);
        // The good rows must pass by themselves first. Otherwise a problem found after the bad row
        // is added could not be put down to that row.
        QCOMPARE(clean.check(), QStringList());

        rows.push_back(bad);
        const QStringList problems = oneTable(table, rows).check();
        QVERIFY(!problems.isEmpty());
        // A set built in memory is reported by row position, counted from 1 without a header. With
        // the two good postal codes the bad one is third, which gives "T_Irsz.csv row 3 ". The
        // blank at the end keeps row 3 from also matching row 30.
        const QString row = table + QStringLiteral(".csv row %1 ").arg(rows.size());
        for (const QString& p : problems) QVERIFY2(p.startsWith(row), qPrintable(p));
        // Exactly one problem may carry the expected text. Other problems are allowed as long as
        // they passed the row test above.
        QVERIFY2(problems.filter(problem).size() == 1, qPrintable(problems.join('\n')));
    }

    void parseCsv_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("records");
        // The line on which each record starts, counted from 1. It differs from the record's
        // position as soon as a field spans lines or a line is blank, and a message that names a
        // line depends on it.
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("plain") << "A,B\n1,2\n"
                               << QList<QStringList>{{"A", "B"}, {"1", "2"}} << QList<int>{1, 2};
        QTest::newRow("empty fields")
            << "A,B,C\n,x,\n"
            << QList<QStringList>{{"A", "B", "C"}, {"", "x", ""}} << QList<int>{1, 2};
        QTest::newRow("quoted comma and quote")
            << "A\n\"egy, \"\"kettő\"\"\"\n"
            << QList<QStringList>{{"A"}, {"egy, \"kettő\""}} << QList<int>{1, 2};
        QTest::newRow("line break inside quotes")
            << "A,B\n\"első\nmásodik\",x\ny,z"
            << QList<QStringList>{{"A", "B"}, {"első\nmásodik", "x"}, {"y", "z"}}
            << QList<int>{1, 2, 4};
        QTest::newRow("CRLF and blank line")
            << "A\r\n1\r\n\r\n2\r\n"
            << QList<QStringList>{{"A"}, {"1"}, {"2"}} << QList<int>{1, 2, 4};
    }

    void parseCsv() {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        std::vector<int> at;
        const std::vector<QStringList> got = db::parseCsv(text, &at);
        QCOMPARE(QList<QStringList>(got.begin(), got.end()), records);
        QCOMPARE(QList<int>(at.begin(), at.end()), lines);
    }

    void parseCsvRefusesMalformedText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed quote") << "A\n\"egy,kettő\n";
        QTest::newRow("text after a closing quote") << "A\n\"egy\"x\n";
        QTest::newRow("quote inside a field") << "A\negy\"kettő\n";
    }

    void parseCsvRefusesMalformedText() {
        QFETCH(QString, text);
        // The list of lines is optional and is left out here, as only the refusal matters.
        QVERIFY_THROWS_EXCEPTION(SeedSourceError, db::parseCsv(text));
    }

    // A header that does not name the table's columns and a row with a field too few are
    // refused with the file named.
    void readRefusesMalformedFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("header") << "Kiado.csv" << QByteArray("NEV,CIM,TEL,FAX,WEB,EMAIL\n")
                                << "Kiado.csv: the header must be";
        QTest::newRow("field count")
            << "T_Irsz.csv" << QByteArray("IRSZ,TELEP,TELK\n7400,Kaposvár\n")
            << "T_Irsz.csv:2: 2 fields, the header has 3";
    }

    void readRefusesMalformedFiles() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        copyFolder(sourcesFolder(), dir.path());
        // QFile::copy carries the permissions over, so a copy of a read-only source could not be
        // opened for writing. Removing it first lets writeFile create a new file.
        QFile::remove(dir.filePath(file));
        writeFile(dir.filePath(file), content);
        try {
            SeedSources::read(dir.path());
            QFAIL("a malformed source was accepted");
        } catch (const SeedSourceError& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
    }

    // The written file holds every table with its rows; exactly the four tables are protected;
    // a photo named in Szerzo.csv arrives as the file's bytes.
    void writtenDatabase() {
        QTemporaryDir dir;
        copyFolder(sourcesFolder(), dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("portre"));
        QByteArray photo("\x89PNG\r\n\x1a\n", 8);
        // The counter wraps at 256, so the 300 bytes after the signature include every byte value,
        // zero and quotes among them. A photo handled as text anywhere on the way would come back
        // cut or changed.
        for (int i = 0; i < 300; ++i) photo += char(i);
        writeFile(dir.filePath("portre/arany.png"), photo);
        QFile::remove(dir.filePath("Szerzo.csv"));
        writeFile(dir.filePath("Szerzo.csv"),
                  "NEV,SZUL_HELY,SZUL_EV,ELH_HELY,ELH_EV,NEMZETISEG,LEIRAS,FOTO\n"
                  "Arany János,Nagyszalonta,1817,Budapest,1882,magyar,,portre/arany.png\n"
                  "Babits Mihály,Szekszárd,1883,Budapest,1941,magyar,,\n");

        const SeedSources s = SeedSources::read(dir.path());
        // The folder "out" does not exist yet, so write has to create it.
        const QString path = dir.filePath("out/polcaro-seed.sqlite");
        s.write(path, QStringLiteral("jelszo12"));
        QVERIFY(!QFile::exists(path + ".part"));

        LocalStore store(QStringLiteral("seed-written"), path);
        store.connect();
        for (const SeedRows& r : s.tables) {
            const SeedTable& t = *r.table;
            QVERIFY2(store.hasTable(t.table), qPrintable(t.table));
            QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t.table));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), int(r.rows.size()));
            QCOMPARE(opensWith(store, t.table, QStringLiteral("jelszo12")), true);
            // The wrong password must fail on a protected table and still open an unprotected one,
            // which is why the expected answer is the negated flag. The line before shows that the
            // right password opens both kinds.
            QCOMPARE(opensWith(store, t.table, QStringLiteral("rossz")), !t.passwordProtected);
        }
        QSqlQuery q = store.exec(QStringLiteral("SELECT NEV, FOTO FROM Szerzo ORDER BY NEV"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toByteArray(), photo);
        QVERIFY(q.next());
        // Babits is second in name order and has an empty FOTO field, which must arrive as NULL
        // and not as an empty photo.
        QVERIFY(q.value(1).isNull());
    }

    // The build tool: the password comes from the settings of the folder named (the same file
    // the program reads); without one the protected tables are sealed; bad sources fail the
    // build with the problems listed.
    void buildTool() {
        QTemporaryDir dir;
        auto run = [&](const QStringList& args, QString* errors = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // A password set in the environment of the machine running the tests could stand in
            // for the one in the settings file. The first run must find the file's password and
            // the second must find none.
            env.remove(QStringLiteral("POLCARO_LOCALSTORE_TABLE_PASSWORD"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(POLCARO_SEED_BUILD_TOOL), args);
            p.waitForFinished(60000);
            if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
            // A crash gives -1, which cannot be taken for the 0 or 1 the runs below expect.
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };

        const QString program = dir.filePath("program");
        QDir().mkpath(program);
        const QString ini = QDir(program).filePath(Settings::fileName());
        writeFile(ini, "[localstore]\ntable_password=Ab3dE6gH\n");
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        // The output goes beside the settings file, and no other argument names that folder. The
        // second run writes to a folder without settings and so has no password to use.
        const QString seeded = QDir(program).filePath("polcaro-seed.sqlite");
        QCOMPARE(run({"--sources", sourcesFolder(), "--output", seeded}), 0);
        {
            LocalStore store(QStringLiteral("seed-tool-1"), seeded);
            store.connect();
            QVERIFY(opensWith(store, "Szerzo", "Ab3dE6gH"));
            QVERIFY(!opensWith(store, "Szerzo", "mas"));
            QVERIFY(opensWith(store, "T_Irsz", "mas"));
            QCOMPARE(store.unsealedTables(), QStringList());
        }

        const QString sealed = dir.filePath("build/polcaro-seed.sqlite");
        QString errors;
        QCOMPARE(run({"--sources", sourcesFolder(), "--output", sealed}, &errors), 0);
        QVERIFY2(errors.contains("sealed"), qPrintable(errors));
        {
            LocalStore store(QStringLiteral("seed-tool-2"), sealed);
            store.connect();
            for (const char* table : {"Szerzo", "Kiado", "tbl_Data", "KAT"}) {
                // Sealed means closed to everyone so far: neither an empty password nor the one
                // used in the first run opens the table.
                QVERIFY(!opensWith(store, table, QString()));
                QVERIFY(!opensWith(store, table, "Ab3dE6gH"));
            }
            QVERIFY(opensWith(store, "K_Nyelv", QString()));
            // Sealed for the installation: a copy seals each with its own password.
            QCOMPARE(store.unsealedTables(), (QStringList{"KAT", "Kiado", "Szerzo", "tbl_Data"}));
            // Giving one sealed table a password opens it to that password alone and takes it off
            // the unsealed list. The other three stay on the list, so tables can be handled one at
            // a time.
            store.protectTable("Szerzo", "Ab3dE6gH");
            QVERIFY(opensWith(store, "Szerzo", "Ab3dE6gH"));
            QVERIFY(!opensWith(store, "Szerzo", "mas"));
            QCOMPARE(store.unsealedTables(), (QStringList{"KAT", "Kiado", "tbl_Data"}));
        }

        const QString bad = dir.filePath("bad");
        QDir().mkpath(bad);
        copyFolder(sourcesFolder(), bad);
        QFile::remove(QDir(bad).filePath("PENZNEM.csv"));
        writeFile(QDir(bad).filePath("PENZNEM.csv"), "PENZNEM\nHUF\nhuf\n");
        const QString none = dir.filePath("none/polcaro-seed.sqlite");
        QCOMPARE(run({"--sources", bad, "--output", none}, &errors), 1);
        QVERIFY2(errors.contains("PENZNEM.csv:3 PENZNEM"), qPrintable(errors));
        // A failed build must leave no database behind that could be taken for a good one.
        QVERIFY(!QFile::exists(none));
    }
};

QTEST_GUILESS_MAIN(SeedSourcesTest)
#include "tst_SeedSources.moc"

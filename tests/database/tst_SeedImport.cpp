// The seed import of the login command on a real server: the eleven questions in order, what a
// Yes and a No leave behind, tables filled by hand, empty seed tables, portraits byte for byte,
// a missing seed table or wrong table password, a row that fails half-way through a table, and
// the committed seed imported whole.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "database/SeedImport.h"
#include "database/SeedSources.h"
#include "database/SeedTables.h"
#include "test_config.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// The seed is written with the table password the data module reads it with.
const QString kPassword = test::workstationSettings().localStoreTablePassword;

// The questions exactly as the user reads them, in the order they come.
const QStringList kQuestions = {
    QStringLiteral("Üres a Település adattábla ! Importájuk most az adatokat (hoszabb időt is "
                   "igénybe vehet) ?"),
    QStringLiteral(
        "Üres a Szerző adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
    QStringLiteral(
        "Üres a Kiadó adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
    QStringLiteral(
        "Üres a Data adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
    QStringLiteral(
        "Üres a pénznem adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
    QStringLiteral("Üres a beszerzési mód adattábla ! Importájuk most az adatokat (hoszabb időt is "
                   "igénybe vehet) ?"),
    QStringLiteral("Üres a formátum mód adattábla ! Importájuk most az adatokat (hoszabb időt is "
                   "igénybe vehet) ?"),
    QStringLiteral("Üres a kötés mód adattábla ! Importájuk most az adatokat (hoszabb időt is "
                   "igénybe vehet) ?"),
    QStringLiteral(
        "Üres a nyelv adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
    QStringLiteral("Üres a kategória adattábla ! Importájuk most az adatokat (hoszabb időt is "
                   "igénybe vehet) ?"),
    QStringLiteral(
        "Üres a típus adattábla ! Importájuk most az adatokat (hoszabb időt is igénybe vehet) ?"),
};

const QStringList kTables = {"T_Irsz",  "Szerzo",      "Kiado",      "tbl_Data",
                             "PENZNEM", "K_Beszmodja", "K_Formatum", "K_Kotes",
                             "K_Nyelv", "KAT",         "TIP"};

struct RecordingProgress : Progress {
    struct Run {
        QString label;
        int total = 0;
        QList<int> steps;
        bool ended = false;
    };
    QList<Run> runs;
    void begin(const QString& label, int total) override { runs.append({label, total, {}, false}); }
    void step(int done) override { runs.last().steps << done; }
    void end() override { runs.last().ended = true; }
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

QVariant text(const char* s) {
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}

// A small seed: a few rows in every table, accented letters included.
SeedSources smallSeed() {
    SeedSources s;
    auto add = [&](const char* table, std::initializer_list<QVariantList> rows) {
        SeedRows r;
        r.table = seedTable(QString::fromLatin1(table));
        r.columns = r.table->columns;
        for (const QVariantList& row : rows) r.append(row);
        s.tables.push_back(std::move(r));
    };
    const QVariant noPhoto = QVariant(QMetaType(QMetaType::QByteArray));
    add("T_Irsz", {{text("7400"), text("Kaposvár"), text("82")},
                   {text("1011"), text("Budapest"), text("1")},
                   {text("2484"), text("Gárdony"), text(nullptr)}});
    add("Szerzo", {{text("Arany János"), text("Nagyszalonta"), text("1817"), text("Budapest"),
                    text("1882"), text("magyar"), text("költő"), noPhoto}});
    add("Kiado", {{text("Magvető Könyvkiadó"), text(nullptr), text(nullptr), text(nullptr),
                   text(nullptr), text("www.magveto.hu")}});
    add("tbl_Data", {{text("kolofon"), text("A könyv végén álló adatok.\nMásodik sor.")}});
    add("PENZNEM", {{text("HUF")}, {text("EUR")}});
    add("K_Beszmodja", {{text("vásárlás")}});
    add("K_Formatum", {{text("A/5")}});
    add("K_Kotes", {{text("fűzött")}, {text("kartonált")}});
    add("K_Nyelv", {{text("magyar")}});
    add("KAT", {{text("regény")}});
    add("TIP", {{text("könyv")}});
    return s;
}

}  // namespace

class SeedImportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TDataModule1> dm_;
    std::unique_ptr<QTemporaryDir> folder_;

    QString seedPath() const { return seedDatabasePath(folder_->path()); }

    // The rows of a working table, each as its values joined by "|" (NULL as "<null>"), in the
    // order they were stored.
    QStringList rowsOf(const QString& table, const QStringList& columns) const {
        QStringList cols;
        for (const QString& c : columns) cols << QStringLiteral("IFNULL(`%1`, '<null>')").arg(c);
        QSqlQuery q = db_->admin().exec(
            QStringLiteral("SELECT CONCAT_WS('|', %1) FROM `%2`").arg(cols.join(", "), table));
        QStringList rows;
        while (q.next()) rows << q.value(0).toString();
        return rows;
    }
    int countOf(const QString& table) const {
        QSqlQuery q = db_->admin().exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
        q.next();
        return q.value(0).toInt();
    }
    QStringList expectedRows(const SeedSources& s, const QString& table) const {
        for (const SeedRows& r : s.tables) {
            if (r.table->table != table) continue;
            QStringList rows;
            for (const QVariantList& row : r.rows) {
                QStringList values;
                for (int c = 0; c < r.columns.size(); ++c)
                    if (!r.table->isPhoto(r.columns[c]))
                        values << (row[c].isNull() ? QStringLiteral("<null>") : row[c].toString());
                rows << values.join('|');
            }
            return rows;
        }
        return {};
    }
    QStringList textColumns(const QString& table) const {
        QStringList cols;
        for (const QString& c : seedTable(table)->columns)
            if (!seedTable(table)->isPhoto(c)) cols << c;
        return cols;
    }
    // Answers for the eleven questions in order: 'Y' or 'N'.
    void answer(const QString& pattern) {
        for (QChar c : pattern)
            c == QLatin1Char('Y') ? dialogs_->answerYes() : dialogs_->answerNo();
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("seedimport"));
    }
    void init() {
        db_->emptyTables();
        folder_ = std::make_unique<QTemporaryDir>();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        dm_ = std::make_unique<test::ConnectedDataModule>(*dialogs_, *db_, folder_->path());
    }
    void cleanup() {
        dm_.reset();
        QVERIFY(dialogs_->allAnswersUsed());
        QCOMPARE(dialogs_->waitDepth(), 0);
    }
    void cleanupTestCase() { db_.reset(); }

    // Yes and No mixed: the Yes tables hold the seed rows, the No tables stay empty and are the
    // only ones offered at the next login. A dataset already open shows the imported rows.
    void questionsInOrderYesAndNo() {
        const SeedSources seed = smallSeed();
        seed.write(seedPath(), kPassword);
        dm_->tbl_Tip.open();
        QVERIFY(dm_->tbl_Tip.isEmpty());

        const QString answers = QStringLiteral("YNYNYNYNYNY");
        answer(answers);
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(dialogs_->questions(), kQuestions);
        QCOMPARE(dialogs_->messages(), QStringList());
        for (const test::Said& said : dialogs_->said())
            QCOMPARE(said.caption, QStringLiteral("Figyelem:"));
        for (int i = 0; i < kTables.size(); ++i) {
            const QStringList rows = rowsOf(kTables[i], textColumns(kTables[i]));
            if (answers[i] == QLatin1Char('Y'))
                QCOMPARE(sorted(rows), sorted(expectedRows(seed, kTables[i])));
            else
                QCOMPARE(rows, QStringList());
        }
        QCOMPARE(dm_->tbl_Tip.recordCount(), 1);

        dialogs_->clear();
        answer(QStringLiteral("NNNNN"));
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(dialogs_->questions(), (QStringList{kQuestions[1], kQuestions[3], kQuestions[5],
                                                     kQuestions[7], kQuestions[9]}));
    }

    // Tables that already have rows are passed over without a question and left as they were.
    void tableFilledByHandIsNotOffered() {
        smallSeed().write(seedPath(), kPassword);
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('folyóirat')");
        db_->admin().exec("INSERT INTO Szerzo (NEV) VALUES ('Babits Mihály')");
        answer(QStringLiteral("NNNNNNNNN"));
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QStringList expected = kQuestions;
        expected.removeAt(10);
        expected.removeAt(1);
        QCOMPARE(dialogs_->questions(), expected);
        QCOMPARE(rowsOf("TIP", {"TIP"}), QStringList{"folyóirat"});
        QCOMPARE(rowsOf("Szerzo", {"NEV"}), QStringList{"Babits Mihály"});
    }

    // An empty seed table copies nothing; its table stays empty and is offered again.
    void emptySeedTableCopiesNothing() {
        SeedSources seed = smallSeed();
        seed.find("K_Kotes")->rows.clear();
        seed.find("K_Kotes")->lines.clear();
        seed.write(seedPath(), kPassword);
        answer(QStringLiteral("NNNNNNNYNNN"));
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(countOf("K_Kotes"), 0);
        QCOMPARE(dialogs_->messages(), QStringList());

        dialogs_->clear();
        answer(QStringLiteral("NNNNNNNNNNN"));
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QVERIFY(dialogs_->questions().contains(kQuestions[7]));
    }

    // Portraits arrive byte for byte: a picture we drew, one larger than a whole statement's
    // worth of values, and none (NULL stays NULL).
    void portraitByteForByte() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 90));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QByteArray large(3 << 20, '\0');
        for (int i = 0; i < large.size(); ++i) large[i] = char((i * 7919) >> 3);

        SeedSources seed = smallSeed();
        SeedRows& authors = *seed.find("Szerzo");
        const QVariant none = QVariant(QMetaType(QMetaType::QByteArray));
        authors.rows.clear();
        authors.lines.clear();
        authors.append({text("Babits Mihály"), text("Szekszárd"), text("1883"), text("Budapest"),
                        text("1941"), text("magyar"), text(nullptr), png});
        authors.append({text("Kosztolányi Dezső"), text("Szabadka"), text("1885"), text("Budapest"),
                        text("1936"), text("magyar"), text(nullptr), large});
        authors.append({text("Móricz Zsigmond"), text("Tiszacsécse"), text("1879"),
                        text("Budapest"), text("1942"), text("magyar"), text(nullptr), none});
        seed.write(seedPath(), kPassword);

        answer(QStringLiteral("NYNNNNNNNNN"));
        SeedImport import(*dm_, *dialogs_, seedPath());
        import.setBatchLimits(500, 1 << 20);
        QVERIFY(import.run());
        QSqlQuery q = db_->admin().exec("SELECT NEV, FOTO FROM Szerzo ORDER BY NEV");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toByteArray(), png);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toByteArray().size(), large.size());
        QVERIFY(q.value(1).toByteArray() == large);
        QVERIFY(q.next());
        QVERIFY(q.value(1).isNull());
    }

    // A seed protected with another password: reported, the login command ends, the tables
    // copied before it keep their rows and are not offered again.
    void wrongTablePassword() {
        smallSeed().write(seedPath(), QStringLiteral("masikjel"));
        answer(QStringLiteral("YY"));
        QVERIFY(!SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(dialogs_->questions(), kQuestions.mid(0, 2));
        QCOMPARE(dialogs_->said().last(),
                 (test::Said{"Hiba történt:", "Hibás a(z) Szerzo tábla jelszava !"}));
        QCOMPARE(countOf("T_Irsz"), 3);
        QCOMPARE(countOf("Szerzo"), 0);

        smallSeed().write(seedPath(), kPassword);
        dialogs_->clear();
        answer(QStringLiteral("YNNNNNNNNN"));
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(dialogs_->questions().first(), kQuestions[1]);
        QCOMPARE(countOf("Szerzo"), 1);
    }

    void missingSeed_data() {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("table") << "NNNNNNNNNY" << true
                               << "A(z) KAT tábla nem található a kezdőadatbázisban !";
        QTest::newRow("file") << "Y" << false << "";
    }

    // A missing seed table or seed file is reported and ends the login command; the questions
    // after it are not asked, and no file is left behind where none was.
    void missingSeed() {
        QFETCH(QString, answers);
        QFETCH(bool, writeFile);
        QFETCH(QString, message);
        if (writeFile) {
            SeedSources seed = smallSeed();
            seed.tables.erase(seed.tables.begin() + 9);  // KAT
            seed.write(seedPath(), kPassword);
        } else {
            message = QStringLiteral("A kezdőadatbázis nem található: %1 !")
                          .arg(QDir::toNativeSeparators(seedPath()));
        }
        answer(answers);
        QVERIFY(!SeedImport(*dm_, *dialogs_, seedPath()).run());
        QCOMPARE(dialogs_->questions(), kQuestions.mid(0, answers.size()));
        QCOMPARE(dialogs_->said().last(), (test::Said{"Hiba történt:", message}));
        QCOMPARE(QFile::exists(seedPath()), writeFile);
    }

    void failingRowKeepsTheRowsBefore_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("retries");  // answers to the store question
        QTest::addColumn<QList<test::Said>>("said");
        // A retry cannot make a value fit: the field is named, no lock question.
        QTest::newRow("too wide") << "IRSZ"
                                  << "99999" << QStringList{}
                                  << QList<test::Said>{
                                         {"Hiba történt:",
                                          "A(z) IRSZ mező értéke túl hosszú (legfeljebb "
                                          "4 karakter fér el benne) !"}};
        QTest::newRow("not latin2")
            << "TELK" << QString::fromUtf8("€") << QStringList{}
            << QList<test::Said>{{"Hiba történt:",
                                  QString::fromUtf8("A(z) TELK mező olyan karaktert tartalmaz (€), "
                                                    "amelyet az adatbázis nem tud tárolni !")}};
    }

    // Row 1101 of 1200 cannot be stored: the 1100 rows before it stay (across statement
    // boundaries), nothing after it is stored, and the login command ends.
    void failingRowKeepsTheRowsBefore() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, retries);
        QFETCH(QList<test::Said>, said);
        SeedSources seed = smallSeed();
        SeedRows& towns = *seed.find("T_Irsz");
        towns.rows.clear();
        towns.lines.clear();
        for (int i = 1; i <= 1200; ++i)
            towns.append({QString::number(1000 + i % 9000),
                          QStringLiteral("Hely %1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(i % 90 + 10)});
        towns.rows[1100][towns.columns.indexOf(column)] = value;
        seed.write(seedPath(), kPassword);

        dialogs_->answerYes();
        for (const QString& r : retries) r == "Y" ? dialogs_->answerYes() : dialogs_->answerNo();
        RecordingProgress progress;
        SeedImport import(*dm_, *dialogs_, seedPath(), progress);
        import.setBatchLimits(400, 1 << 20);
        QVERIFY(!import.run());
        QCOMPARE(dialogs_->said().mid(1), said);
        QCOMPARE(countOf("T_Irsz"), 1100);
        QSqlQuery q = db_->admin().exec("SELECT MIN(TELEP), MAX(TELEP) FROM T_Irsz");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Hely 0001"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Hely 1100"));
        QCOMPARE(progress.runs.size(), 1);
        QCOMPARE(progress.runs[0].total, 1200);
        QCOMPARE(progress.runs[0].steps.mid(0, 2), (QList<int>{400, 800}));
        QVERIFY(progress.runs[0].ended);
    }

    // The committed seed, built as the build step builds it, imports whole: the server's strict
    // mode refuses any value too wide or any character latin2 lacks. The progress display
    // follows the settlements to the last row.
    void committedSeedImportsWhole() {
        const SeedSources seed = SeedSources::read(QStringLiteral(POLCARO_SEED_SOURCES));
        seed.write(seedPath(), kPassword);
        answer(QStringLiteral("YYYYYYYYYYY"));
        RecordingProgress progress;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(SeedImport(*dm_, *dialogs_, seedPath(), progress).run());
        qInfo("the whole seed imported in %lld ms", timer.elapsed());
        QCOMPARE(dialogs_->messages(), QStringList());
        for (const SeedRows& r : seed.tables) QCOMPARE(countOf(r.table->table), int(r.rows.size()));
        QCOMPARE(sorted(rowsOf("tbl_Data", {"CIMSZO", "LEIRAS"})),
                 sorted(expectedRows(seed, "tbl_Data")));
        QCOMPARE(sorted(rowsOf("T_Irsz", {"IRSZ", "TELEP", "TELK"})),
                 sorted(expectedRows(seed, "T_Irsz")));

        QCOMPARE(progress.runs.size(), kTables.size());
        const RecordingProgress::Run& towns = progress.runs.first();
        QCOMPARE(towns.label, QStringLiteral("Adatok importálása: Település adattábla"));
        QCOMPARE(towns.total, int(seed.find("T_Irsz")->rows.size()));
        QCOMPARE(towns.steps.last(), towns.total);
        QVERIFY(std::is_sorted(towns.steps.begin(), towns.steps.end()));
        for (const auto& run : progress.runs) QVERIFY(run.ended);
    }
};

QTEST_GUILESS_MAIN(SeedImportTest)
#include "tst_SeedImport.moc"

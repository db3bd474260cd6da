// Hostile and odd values typed into the fields of the new-book window: each is stored exactly
// as typed or refused with one message, and a refusal leaves the database as it was. Nothing of
// a value reaches the SQL as code.
#include "BookFixture.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;

class HostileInputTest : public QObject {
    Q_OBJECT
    test::BookFixture f;

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_hostile")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // The field, the text typed into it, and the text stored (null: refused).
    void typedValues_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString statement = QStringLiteral("x'); DROP TABLE Konyv; -- ");
        const struct {
            const char* label;
            QString text;
            bool refused;
        } texts[] = {
            {"quotes", QStringLiteral("O'Brien \"idézet\" `x`"), false},
            {"statement", statement, false},
            {"backslashes", QStringLiteral("C:\\\\temp\\\\ \\\\' \\\\"), false},
            {"wildcards", QStringLiteral("100% _a_"), false},
            {"control characters", QStringLiteral("a\tb\x01c"), false},
            {"blanks only", QStringLiteral("   "), false},
            {"hungarian letters", QStringLiteral("ŐőŰű árvíztűrő"), false},
            {"euro sign", QStringLiteral("ár 5 €"), true},
            {"emoji", QStringLiteral("könyv \U0001F4D6"), true},
            {"too long", QString(600, QLatin1Char('w')), false},
        };
        // The edits take no more than the column holds: a longer text is cut as it is typed.
        const std::pair<const char*, int> columns[] = {
            {"CIM", 300}, {"KSZO", 500}, {"ISBN", 25}, {"KIADAS", 100}};
        for (const auto& [column, width] : columns)
            for (const auto& t : texts) {
                const bool blankTitle =
                    QLatin1String(column) == QLatin1String("CIM") && t.text.trimmed().isEmpty();
                // Fixed-width (CHAR) columns give their text back without trailing blanks.
                QString stored = t.text.left(width);
                if (QLatin1String(column) == QLatin1String("ISBN") ||
                    QLatin1String(column) == QLatin1String("KIADAS"))
                    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
                QTest::addRow("%s %s", column, t.label)
                    << column << t.text << (t.refused || blankTitle ? QString() : stored);
            }
        // Numbers, money and dates: the checks of "Tárol".
        QTest::newRow("page count with letters") << "OLDALSZ"
                                                 << "12a" << QString();
        QTest::newRow("page count statement") << "OLDALSZ"
                                              << "1; DROP TABLE Konyv" << QString();
        QTest::newRow("price with two commas") << "BAR"
                                               << "1,2,3" << QString();
        QTest::newRow("price with a quote") << "BAR"
                                            << "1'2" << QString();
        QTest::newRow("price too large") << "BAR" << QString(400, QLatin1Char('9')) << QString();
        QTest::newRow("thirtieth of February") << "BESZDAT"
                                               << "2019.02.30"
                                               << "2019.02.30";
        QTest::newRow("thirteenth month") << "BESZDAT"
                                          << "2019.13.01"
                                          << "2019.13.01";
    }
    void typedValues() {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TForm24& w = f.windows->newBook();
        w.show();
        const bool title = column == QLatin1String("CIM");
        if (!title) w.form().setText("CIM", "Próba");
        w.form().setText(column, typed);
        const bool done = w.store();
        if (stored.isNull()) {
            QVERIFY(!done);
            QCOMPARE(f.dialogs->messages().size(), 1);
            QVERIFY(!f.dialogs->messages().first().isEmpty());
            QCOMPARE(f.books(), QStringList{});
            QCOMPARE(w.form().text(column), typed.left(w.form().text(column).size()));
        } else {
            QVERIFY(done);
            QCOMPARE(f.dialogs->messages(), QStringList{"Adatok tárolása megtörtént !"});
            QCOMPARE(f.books(column), QStringList{stored});
            if (!title) QCOMPARE(f.books(), QStringList{"Próba"});
        }
        // The statement texts stayed texts.
        QSqlQuery q = f.database->admin().exec(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = 'Konyv'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

QTEST_MAIN(HostileInputTest)
#include "tst_HostileInput.moc"

// The entity browse family: its five windows, the author's memo and portrait, and the ten
// templates. The search itself is tested over every browse window in test_books_browse_search.
#include "../books/BrowseFixture.h"

#include "printing/PageOutput.h"
#include "printing/StandardPageFooter.h"
#include "ui/DatasetGrid.h"
#include "ui/PhotoBox.h"
#include "ui/RecordNavigator.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::BrowseFixture;

namespace {

// The text that stands right of `caption` on the same line; "" when the next text to the right
// is another caption or there is none.
QString valueAfter(const printing::Page& page, const QString& caption, int occurrence = 0) {
    // `occurrence` counts from 0. A missing caption gives "<no caption>" rather than an empty
    // string, so a test that expects an empty value still fails when the caption itself was not
    // printed.
    const auto captions = page.findTexts(caption);
    if (int(captions.size()) <= occurrence) return QStringLiteral("<no caption>");
    const printing::PageText* c = captions[size_t(occurrence)];
    const printing::PageText* best = nullptr;
    for (const printing::PageText& t : page.texts) {
        // Texts share a line when their tops differ by at most 0.5. The strict comparison of the
        // left edges also drops the caption itself. Of the remaining texts the leftmost wins: with
        // the caption at 20 and texts at 60 and 120, the one at 60 is taken.
        if (qAbs(t.rect.top() - c->rect.top()) > 0.5 || t.rect.left() <= c->rect.left()) continue;
        if (!best || t.rect.left() < best->rect.left()) best = &t;
    }
    // A neighbour ending in a colon is taken for the next caption, so a test value must not end in
    // a colon itself.
    if (!best || best->text.endsWith(QLatin1Char(':'))) return {};
    return best->text;
}

QPushButton* button(QWidget& w, const QString& text) {
    // The text is compared with its spaces, so " N" and " L " must be given exactly as the buttons
    // carry them. The callers use the result at once, without a check for nullptr.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// A row of every member: columns and values, and the template's caption and printed value
// pairs.
struct Member {
    QString table;
    // Runs parallel to `values`. The first column must be NEV, because the tests take values[0] as
    // the printed name, and values[1] must be a text that both templates print, in the record
    // template in a regular font.
    QStringList columns;
    QVariantList values;
    // An empty value means that the caption is printed with no value to its right on the same
    // line.
    QList<QPair<QString, QString>> printed;
};

Member member(const QString& window) {
    // The description is not expected beside its caption, hence the empty value for "Leírás:";
    // authorMemoAndPortrait looks for the memo text anywhere on the page instead.
    if (window == QLatin1String("TForm34"))
        return {"Szerzo",
                {"NEV", "SZUL_HELY", "SZUL_EV", "ELH_HELY", "ELH_EV", "NEMZETISEG", "LEIRAS"},
                {"Jókai Mór", "Komárom", "1825", "Budapest", "1904", "magyar", "Regényíró."},
                {{"Név:", "Jókai Mór"},
                 {"Nemzetiség:", "magyar"},
                 {"Születési hely:", "Komárom"},
                 {"Születési éve:", "1825"},
                 {"Elhalálozás helye:", "Budapest"},
                 {"Elhalálozás éve:", "1904"},
                 {"Leírás:", ""}}};
    if (window == QLatin1String("TForm43"))
        return {"Szallito",
                {"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB", "ADOSZ", "BANKSZLA"},
                {"Könyvész Kft.", "Pécs", "72-1", "72-2", "a@b.hu", "kv.hu", "1234", "1177"},
                {{"Név:", "Könyvész Kft."},
                 {"Cím:", "Pécs"},
                 {"Adószám:", "1234"},
                 {"Bankszámla szám:", "1177"},
                 {"Telefon:", "72-1"},
                 {"Fax:", "72-2"},
                 {"E-mail cím:", "a@b.hu"},
                 {"Internet cím:", "kv.hu"}}};
    // The boolean TAGS_NY is printed as the word "Igen". EGYEB is stored but has no caption pair
    // here; listTemplate looks for its text by itself.
    if (window == QLatin1String("TForm46"))
        return {"KOSZ",
                {"NEV", "CIM", "TELEFON", "EMAIL", "SZIG", "LAKCIMK", "ADOSZ", "BANKSZLASZ",
                 "TAGS_SZAM", "TAGS_ERV", "TAGS_NY", "EGYEB"},
                {"Kiss Éva", "Szeged", "62-1", "e@k.hu", "AB1", "LK2", "88", "1170", "T-001",
                 "2025.12.31", true, "Megjegyzés"},
                {{"Név:", "Kiss Éva"},
                 {"Cím:", "Szeged"},
                 {"Telefon:", "62-1"},
                 {"E-mail:", "e@k.hu"},
                 {"Szem. ig. szám:", "AB1"},
                 {"Lakc. k. szám:", "LK2"},
                 {"Adószám:", "88"},
                 {"Bankszámla sz.:", "1170"},
                 {"Tags.-i ig. szám:", "T-001"},
                 {"Tagság érv.:", "2025.12.31"},
                 {"Tags. ig. nyomt.:", "Igen"}}};
    // Publishers and printing houses have the same columns and captions and differ only in the
    // table. A name that matches none of the tests above also ends here, with Nyomda.
    return {window == QLatin1String("TForm37") ? "Kiado" : "Nyomda",
            {"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB"},
            {"Móra", "Budapest", "1-1", "1-2", "m@m.hu", "mora.hu"},
            {{"Név:", "Móra"},
             {"Cím:", "Budapest"},
             {"Telefon:", "1-1"},
             {"Fax:", "1-2"},
             {"E-mail cím:", "m@m.hu"},
             {"Internet cím:", "mora.hu"}}};
}

}  // namespace

class EntityBrowseTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    // Returns the five windows as their common base, so that one test body serves them all. The
    // last return takes every name not tested for, which for the rows used here means TForm46.
    EntityBrowseWindow& window(const QString& name) {
        if (name == QLatin1String("TForm34")) return f.masterData->authorBrowse();
        if (name == QLatin1String("TForm37")) return f.masterData->publisherBrowse();
        if (name == QLatin1String("TForm40")) return f.masterData->printingHouseBrowse();
        if (name == QLatin1String("TForm43")) return f.masterData->supplierBrowse();
        return f.masterData->personBrowse();
    }

    // The data rows shared by recordTemplate and listTemplate: one for each window, tagged with
    // its name so that a failure tells which window it was.
    static void windowRows() {
        QTest::addColumn<QString>("name");
        for (const char* w : {"TForm34", "TForm37", "TForm40", "TForm43", "TForm46"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("entity_browse")); }
    void init() { f.start(); }
    void cleanup() {
        // The template tests leave their window showing, and so does a test that fails halfway.
        // Closing comes first, so that no window is still open on the queries when the fixture
        // stops.
        QApplication::closeAllWindows();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    void windows_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The subject is the start of both status tips, as in "Szerző adatainak nyomtatása !" and
        // "Szerző adatok listázása !".
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("firstTitle");
        QTest::newRow("authors") << "TForm34"
                                 << "Szerző adatok:"
                                 << "Szerző"
                                 << "Név";
        QTest::newRow("publishers") << "TForm37"
                                    << "Kiadó adatok:"
                                    << "Kiadó"
                                    << "Név";
        QTest::newRow("printing houses") << "TForm40"
                                         << "Nyomda adatok:"
                                         << "Nyomda"
                                         << "Név";
        QTest::newRow("suppliers") << "TForm43"
                                   << "Szállító adatok:"
                                   << "Szállító"
                                   << "Név";
        QTest::newRow("persons") << "TForm46"
                                 << "Személy adatok:"
                                 << "Személy"
                                 << "Név";
    }
    // Each showing lists the whole table by name, whatever the last search left.
    void windows() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, subject);
        QFETCH(QString, firstTitle);
        const Member m = member(name);
        // Stored out of order, and with a small accented letter, so that the order expected below
        // can come neither from insertion nor from a comparison of character codes, which would
        // put "ábel" last.
        for (const char* n : {"Cecil", "ábel", "Bella"}) f.insert(m.table, {"NEV"}, {n});
        EntityBrowseWindow& w = window(name);
        w.show();
        QCOMPARE(w.objectName(), name);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.countText(), QStringLiteral("3"));
        QCOMPARE(BrowseFixture::column(w.query(), "NEV"), (QStringList{"ábel", "Bella", "Cecil"}));
        QCOMPARE(w.grid().model()->headerData(w.grid().columnOf("NEV"), Qt::Horizontal).toString(),
                 firstTitle);
        QCOMPARE(button(w, " N")->toolTip(), QStringLiteral("Nyomtat"));
        QCOMPARE(button(w, " N")->statusTip(),
                 QString(subject + QStringLiteral(" adatainak nyomtatása !")));
        QCOMPARE(button(w, " L ")->statusTip(),
                 QString(subject + QStringLiteral(" adatok listázása !")));
        // Capitals find "Cecil", so the search ignores case. It narrows the list to one row, which
        // makes the count of 3 after hiding and showing again prove that the search was dropped.
        w.searchFor(QStringLiteral("CEC"));
        QCOMPARE(w.countText(), QStringLiteral("1"));
        w.hide();
        w.show();
        QCOMPARE(w.countText(), QStringLiteral("3"));
        w.hide();
        // Only the author window closes its query.
        QCOMPARE(w.query().isOpen(), name != QLatin1String("TForm34"));
    }

    // " N" copies the current row into the single-record template.
    void recordTemplate_data() { windowRows(); }
    void recordTemplate() {
        QFETCH(QString, name);
        const Member m = member(name);
        // The only row of the table, so it is the current one once the window is shown.
        f.insert(m.table, m.columns, m.values);
        EntityBrowseWindow& w = window(name);
        w.show();
        // Cleared so that the count of 1 below stands for this click alone.
        f.previewer->clear();
        button(w, " N")->click();
        QCOMPARE(f.previewer->count(), 1);
        const printing::PageModel& model = f.previewer->lastPages();
        QCOMPARE(model.pageCount(), 1);
        const printing::Page& page = model.pages[0];
        for (const auto& [caption, value] : m.printed) QCOMPARE(valueAfter(page, caption), value);
        // The name row is bold, the others regular.
        QVERIFY(page.findText(m.values[0].toString())->font.bold);
        QVERIFY(!page.findText(m.values[1].toString())->font.bold);
        QVERIFY(page.findText(printing::kMakerWebAddress));

        // With no row (nothing found) the captions print with empty values.
        w.searchFor(QStringLiteral("nincs ilyen"));
        QCOMPARE(w.countText(), QStringLiteral("0"));
        button(w, " N")->click();
        // The pages are fetched again because `page` refers to those of the first print.
        const printing::Page& empty = f.previewer->lastPages().pages.at(0);
        // The captions must still be there: a missing one would give "<no caption>" and fail the
        // comparison.
        for (const auto& [caption, value] : m.printed)
            QCOMPARE(valueAfter(empty, caption), QString());
    }

    // " L " lists the query as it stands: after a search only the rows found, by name.
    void listTemplate_data() { windowRows(); }
    void listTemplate() {
        QFETCH(QString, name);
        const Member m = member(name);
        f.insert(m.table, m.columns, m.values);
        // Zoltán is stored before Ádám, so finding Ádám higher on the page shows that the list is
        // sorted by name. "Béla" and the full member lack the searched word and must drop out.
        for (const char* n : {"Zoltán keres", "Ádám keres", "Béla"})
            f.insert(m.table, {"NEV"}, {n});
        EntityBrowseWindow& w = window(name);
        w.show();
        // The answer is queued before search() asks for it; one left unused would fail cleanup.
        f.dialogs->answerPrompt(QStringLiteral("KERES"));
        w.search();
        f.previewer->clear();
        button(w, " L ")->click();
        QCOMPARE(f.previewer->count(), 1);
        const printing::PageModel& model = f.previewer->lastPages();
        QCOMPARE(model.pageCount(), 1);
        const printing::Page& page = model.pages[0];
        QCOMPARE(page.findTexts(QStringLiteral("Ádám keres")).size(), size_t(1));
        QVERIFY(page.findText(QStringLiteral("Zoltán keres")));
        QVERIFY(page.findText(QStringLiteral("Ádám keres"))->rect.top() <
                page.findText(QStringLiteral("Zoltán keres"))->rect.top());
        QVERIFY(!page.findText(QStringLiteral("Béla")));
        QVERIFY(!page.findText(m.values[0].toString()));

        // Without a search: every row, with its values.
        w.listAll();
        // Four rows are listed now, in name order: Ádám keres, Béla, the member's row and Zoltán
        // keres, with the member third in the person list.
        button(w, " L ")->click();
        const printing::Page& all = f.previewer->lastPages().pages.at(0);
        QVERIFY(all.findText(m.values[0].toString()));
        QVERIFY(all.findText(m.values[1].toString()));
        if (name == QLatin1String("TForm46")) {
            // In name order the third person's card is printed; the others have no value.
            QCOMPARE(valueAfter(all, QStringLiteral("Tags. ig. nyomt.:"), 2),
                     QStringLiteral("Igen"));
            // Index 0 is Ádám keres, stored with a name alone, so the caption is printed without a
            // value. Index 2 above is Kiss Éva, whose TAGS_NY is true.
            QCOMPARE(valueAfter(all, QStringLiteral("Tags. ig. nyomt.:"), 0), QString());
            QVERIFY(all.findText(QStringLiteral("Megjegyzés")));
        }
        if (name == QLatin1String("TForm34")) {
            // The captions once, over the rows.
            QCOMPARE(all.findTexts(QStringLiteral("Nemzetiség:")).size(), size_t(1));
            QVERIFY(all.findText(QStringLiteral("magyar")));
        }
        const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR");
        // Writes the list and a record as PDF files to look at, only when the variable names a
        // directory; a normal run skips this.
        if (!dir.isEmpty()) {
            QVERIFY(printing::writePdf(f.previewer->lastPages(),
                                       dir + QStringLiteral("/list-%1.pdf").arg(name)));
            // " N" prints the current row, so the query is put on its first row, Ádám keres, to
            // make the record file independent of where the listing left it.
            w.query().first();
            button(w, " N")->click();
            QVERIFY(printing::writePdf(f.previewer->lastPages(),
                                       dir + QStringLiteral("/record-%1.pdf").arg(name)));
        }
    }

    // The author window's memo and portrait follow the current row; the portrait also when
    // another browse query changes, and the template receives both.
    void authorMemoAndPortrait() {
        f.insert("Szerzo", {"NEV", "LEIRAS", "FOTO"},
                 {"Arany János", "Költő.", BrowseFixture::photo(Qt::blue)});
        // Stored without FOTO, so that moving to this row has to empty the portrait box and not
        // leave the picture of the row before.
        f.insert("Szerzo", {"NEV", "LEIRAS"}, {"Babits Mihály", "Költő, műfordító."});
        TForm34& w = f.masterData->authorBrowse();
        w.show();
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("Költő."));
        QVERIFY(!w.photoBox()->isEmpty());
        QCOMPARE(w.photoBox()->image().pixelColor(0, 0), QColor(Qt::blue));
        if (const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR"); !dir.isEmpty())
            QVERIFY(w.grab().save(dir + QStringLiteral("/TForm34.png")));
        f.previewer->clear();
        button(w, " N")->click();
        // The page must carry a picture here and none for Babits below. Together the two checks
        // show that the picture is the portrait and not a fixed part of the template.
        QVERIFY(!f.previewer->lastPages().pages.at(0).images.empty());
        QVERIFY(f.previewer->lastPages().pages.at(0).findText(QStringLiteral("Költő.")));

        // The memo and the box are expected to change with the move itself; nothing else in the
        // test tells them to.
        w.navigator().click(ui::RecordNavigator::Next);
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("Költő, műfordító."));
        QVERIFY(w.photoBox()->isEmpty());
        button(w, " N")->click();
        QVERIFY(f.previewer->lastPages().pages.at(0).images.empty());

        // Any browse query's change shows the author query's photo again.
        w.navigator().click(ui::RecordNavigator::First);
        // Emptied by hand while Arany stays the current author, so a picture in the box at the end
        // can only come from a reload set off by the publisher query.
        w.photoBox()->clear();
        f.dm->Query_Kiado.setSql(QStringLiteral("Select * from Kiado order by NEV"));
        f.dm->Query_Kiado.open();
        // Stored after the query was opened, so the refresh is what brings the row in; refresh and
        // first() are the changes the author window has to react to.
        f.insert("Kiado", {"NEV"}, {"Móra"});
        f.dm->Query_Kiado.refresh();
        f.dm->Query_Kiado.first();
        // The picture is that of the author query's current row; the publisher row stored above
        // has none.
        QVERIFY(!w.photoBox()->isEmpty());

        // Not while the window is closed: the query is closed and the picture is not read.
        w.hide();
        // Hiding is enough to close the author query, as windows() also checks; the other four
        // windows leave theirs open.
        QVERIFY(!f.dm->Query.isOpen());
    }
};

QTEST_MAIN(EntityBrowseTest)
#include "tst_EntityBrowse.moc"

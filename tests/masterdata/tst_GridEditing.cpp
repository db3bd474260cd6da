// The shared grid and record navigator as a user meets them, through real key and mouse events
// on the reference list windows: inserting and typing a new row, cell editors that change
// nothing, a new row left when the window closes, messages naming a field by its title, and
// list columns fitted to their contents.
#include "GridLayout.h"
#include "MasterDataFixture.h"
#include "Screenshot.h"
#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/EntryForm.h"
#include "masterdata/LookupListWindows.h"
#include "masterdata/PersonWindows.h"
#include "ui/RecordNavigator.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;
using Nav = ui::RecordNavigator;

namespace {

// The open cell editor of the grid, or nullptr.
QWidget* editorOf(const ui::DatasetGrid& grid) {
    return grid.indexWidget(grid.currentIndex());
}

// The row whose row header carries the current-row marker (►, I or *), -1 when none does.
int markerRow(const ui::DatasetGrid& grid) {
    int found = -1;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        if (!grid.model()->headerData(r, Qt::Vertical).toString().isEmpty()) {
            if (found >= 0) return -2;  // two markers
            found = r;
        }
    }
    return found;
}

// The rows the highlight covers.
QList<int> highlightedRows(const ui::DatasetGrid& grid) {
    QList<int> rows;
    for (const QModelIndex& i : grid.selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    return rows;
}

// Whether the whole of the row's first shown cell is inside the grid's viewport.
bool rowShown(const ui::DatasetGrid& grid, int row, int column) {
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    return !cell.isEmpty() && grid.viewport()->rect().contains(cell);
}

// Types `text` into `widget` key by key, letters beyond ASCII included (QTest::keyClicks takes
// ASCII only); a character outside the Basic Multilingual Plane (an emoji) is one key.
void type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const auto key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        const bool pair = c.isHighSurrogate() && i + 1 < text.size();
        QTest::sendKeyEvent(QTest::Click, widget, key, text.mid(i, pair ? 2 : 1), Qt::NoModifier);
        if (pair) ++i;
    }
}

void click(Nav& navigator, Nav::Button which) {
    QTest::mouseClick(navigator.button(which), Qt::LeftButton);
}

QPoint centreOf(const ui::DatasetGrid& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
}

}  // namespace

class GridEditingTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;

    // `count` types "tip 00", "tip 01", ... stored by another user, then read.
    QStringList storeTypes(int count) {
        QStringList values;
        for (int i = 0; i < count; ++i) {
            values << QStringLiteral("tip %1").arg(i, 2, 10, QLatin1Char('0'));
            f.database->admin().exec(QStringLiteral("INSERT INTO TIP (TIP) VALUES (?)"),
                                     {values.last()});
        }
        f.dm->tbl_Tip.refresh();
        return values;
    }

    // The marker, the highlight, the grid's and the dataset's current row are one row.
    void verifyOneCurrentRow(const ui::DatasetGrid& grid, const db::Dataset& t) {
        QCOMPARE(grid.currentIndex().row(), t.currentRow());
        QCOMPARE(markerRow(grid), t.currentRow());
        QCOMPARE(highlightedRows(grid), QList<int>{t.currentRow()});
    }

private Q_SLOTS:
    void initTestCase() {
        f.createDatabase(QStringLiteral("grid"));
        test::useProgramStyleForScreenshots();
    }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // However a row is begun (the navigator's "+", the Insert key, Down on the last row), and
    // with the current row scrolled out of view, the new row is shown, current, and its cell
    // editor has the keyboard. What is typed, blanks included, goes into the new row; the
    // navigator's store adds exactly that row and leaves every other row as it was.
    void insertTypeAndStore_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("navigator") << "navigator";
        QTest::newRow("Insert key") << "Insert key";
        QTest::newRow("Down on the last row") << "Down";
    }
    void insertTypeAndStore() {
        QFETCH(QString, how);
        TForm3& w = f.windows->types();
        db::TableDataset& t = f.dm->tbl_Tip;
        ui::DatasetGrid& grid = w.grid();
        const QStringList before = storeTypes(60);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int col = t.columnOf("TIP");
        const int from = how == QLatin1String("Down") ? 59 : 45;
        t.setCurrentRow(from);
        grid.verticalScrollBar()->setValue(0);
        QVERIFY(!rowShown(grid, from, col));

        if (how == QLatin1String("navigator"))
            click(w.navigator(), Nav::Insert);
        else if (how == QLatin1String("Insert key"))
            QTest::keyClick(&grid, Qt::Key_Insert);
        else
            QTest::keyClick(&grid, Qt::Key_Down);
        const int newRow = how == QLatin1String("Down") ? 60 : from;
        QCOMPARE(t.state(), db::DatasetState::Insert);
        QCOMPARE(t.currentRow(), newRow);
        QVERIFY(rowShown(grid, newRow, col));
        verifyOneCurrentRow(grid, t);
        QWidget* editor = editorOf(grid);
        QVERIFY(editor);
        QCOMPARE(grid.currentIndex().column(), col);
        QTRY_COMPARE(QApplication::focusWidget(), editor);

        type(editor, QStringLiteral("új típus"));
        QCOMPARE(QApplication::focusWidget(), editor);
        if (how == QLatin1String("navigator")) test::screenshot(w, "lookup-list-after-insert");
        click(w.navigator(), Nav::Post);
        QCOMPARE(t.state(), db::DatasetState::Browse);
        QCOMPARE(t.field("TIP").asString(), QStringLiteral("új típus"));
        QStringList stored = f.column("TIP", "TIP");
        QVERIFY(stored.removeOne(QStringLiteral("új típus")));
        QCOMPARE(stored, before);
        QTRY_COMPARE(grid.currentIndex().row(), t.currentRow());
        verifyOneCurrentRow(grid, t);
        for (int b = 0; b < Nav::kButtonCount; ++b)
            QCOMPARE(w.navigator().button(Nav::Button(b))->focusPolicy(), Qt::NoFocus);
        w.finish();
        QVERIFY(!w.isVisible());
    }

    // Escape in the cell editor of a new row drops the row and returns to the row it pushed
    // down.
    void escapeInEditorCancelsNewRow() {
        TForm3& w = f.windows->types();
        db::TableDataset& t = f.dm->tbl_Tip;
        storeTypes(3);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        t.setCurrentRow(1);
        click(w.navigator(), Nav::Insert);
        QWidget* editor = editorOf(w.grid());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(t.state(), db::DatasetState::Browse);
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.field("TIP").asString(), QStringLiteral("tip 01"));
        QTRY_COMPARE(w.grid().currentIndex().row(), 1);
        verifyOneCurrentRow(w.grid(), t);
        QVERIFY(w.isVisible());
        w.finish();
    }

    // A cell editor opened (F2, a double click, a click on the current cell, a key typed and
    // taken back) and left with Enter changes nothing: no edit state, a null stays null, and
    // the search and the closing go on without the edit-state message.
    void unchangedEditorChangesNothing_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("column");
        for (const char* column : {"TELK", "TELEP"}) {
            for (const char* opener : {"F2", "double click", "click on current cell", "typed back"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(opener, column)))
                    << opener << column;
        }
    }
    void unchangedEditorChangesNothing() {
        QFETCH(QString, opener);
        QFETCH(QString, column);
        TForm5& w = f.windows->settlements();
        db::TableDataset& t = f.dm->tbl_T_Irsz;
        f.database->admin().exec(
            QStringLiteral("INSERT INTO T_Irsz (IRSZ, TELEP) VALUES ('1011', 'Budapest')"));
        t.refresh();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui::DatasetGrid& grid = w.grid();
        const int col = t.columnOf(column);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 0, col));
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, col));
        QVERIFY(!editorOf(grid));

        if (opener == QLatin1String("F2")) {
            QTest::keyClick(&grid, Qt::Key_F2);
        } else if (opener == QLatin1String("double click")) {
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 0, col));
        } else if (opener == QLatin1String("click on current cell")) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 0, col));
        } else {
            QTest::keyClick(&grid, Qt::Key_Z);
        }
        QTRY_VERIFY(editorOf(grid));
        QWidget* editor = editorOf(grid);
        if (opener == QLatin1String("typed back")) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            QVERIFY(line);
            QVERIFY(line->text().endsWith(QLatin1Char('z')));
            // Take the key back: the whole text typed over with what the cell held.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            if (column == QLatin1String("TELEP"))
                QTest::keyClicks(editor, QStringLiteral("Budapest"));
            else
                QTest::keyClick(editor, Qt::Key_Backspace);
            QVERIFY(line->isModified());
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editorOf(grid));
        QCOMPARE(t.state(), db::DatasetState::Browse);
        QVERIFY(t.field("TELK").value().isNull());
        QCOMPARE(t.field("TELEP").asString(), QStringLiteral("Budapest"));
        QCOMPARE(f.column("T_Irsz", "TELK"), QStringList{"<null>"});
        verifyOneCurrentRow(grid, t);

        f.dialogs->answerPrompt(QStringLiteral("buda"));
        QVERIFY(w.search());
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(f.dialogs->messages().isEmpty());
        QCOMPARE(f.column("T_Irsz", "TELEP"), QStringList{"Budapest"});
    }

    // A new row begun, typed into or not, and the window closed (by "Befejezés" or the close
    // box): nothing is stored and no pending row is there when the window opens again. The
    // settlements' "Befejezés" reorders the list, which must not store the row either.
    void newRowDoesNotOutliveItsWindow_data() {
        QTest::addColumn<bool>("settlements");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("categories, untouched, Befejezés") << false << false << false;
        QTest::newRow("categories, typed, Befejezés") << false << true << false;
        QTest::newRow("categories, typed, close box") << false << true << true;
        QTest::newRow("settlements, typed, Befejezés") << true << true << false;
        QTest::newRow("settlements, typed, close box") << true << true << true;
    }
    void newRowDoesNotOutliveItsWindow() {
        QFETCH(bool, settlements);
        QFETCH(bool, typed);
        QFETCH(bool, byCloseBox);
        LookupListWindow& w = settlements ? static_cast<LookupListWindow&>(f.windows->settlements())
                                          : f.windows->categories();
        db::TableDataset& t = w.table();
        const QString table = settlements ? QStringLiteral("T_Irsz") : QStringLiteral("KAT");
        const QString column = t.keyColumn();
        MasterDataFixture::store(t, {column}, {"Eger"});
        MasterDataFixture::store(t, {column}, {"Pécs"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        click(w.navigator(), Nav::Insert);
        QCOMPARE(t.state(), db::DatasetState::Insert);
        if (typed) QTest::keyClicks(editorOf(w.grid()), QStringLiteral("1234"));
        if (byCloseBox)
            w.close();
        else
            w.finish();
        QVERIFY(!w.isVisible());
        QCOMPARE(t.state(), db::DatasetState::Browse);
        QCOMPARE(f.column(table, column), (QStringList{"Eger", "Pécs"}));

        w.show();
        QCOMPARE(w.grid().model()->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            QVERIFY(w.grid().model()->headerData(r, Qt::Vertical).toString() !=
                    QStringLiteral("*"));
        verifyOneCurrentRow(w.grid(), t);
        w.finish();
        QVERIFY(f.dialogs->messages().isEmpty());
    }

    // A character the database cannot hold is reported with the field's name as the window
    // shows it (the grid's column title, the entry window's label) and the whole character,
    // an emoji too.
    void unstorableCharacterNamesTheField_data() {
        QTest::addColumn<QString>("character");
        QTest::newRow("euro sign") << QStringLiteral("€");
        QTest::newRow("emoji") << QStringLiteral("\U0001F4DA");
    }
    void unstorableCharacterNamesTheField() {
        QFETCH(QString, character);
        const QString text = QStringLiteral(
                                 "A(z) %1 mező olyan karaktert tartalmaz (%2), amelyet az "
                                 "adatbázis nem tud tárolni !")
                                 .arg(QStringLiteral("%1"), character);
        TForm3& types = f.windows->types();
        types.show();
        QVERIFY(QTest::qWaitForWindowActive(&types));
        click(types.navigator(), Nav::Insert);
        type(editorOf(types.grid()), QStringLiteral("5 ") + character + QStringLiteral("-s"));
        click(types.navigator(), Nav::Post);
        QCOMPARE(f.dialogs->said(),
                 (QList<test::Said>{{QStringLiteral("Hiba történt:"), text.arg("Típus")}}));
        f.dm->tbl_Tip.cancel();
        types.finish();
        QVERIFY(f.column("TIP", "TIP").isEmpty());

        f.dialogs->clear();
        TForm8& author = f.windows->newAuthor();
        author.show();
        author.form().setText(QStringLiteral("NEV"), QStringLiteral("Kovács Pál"));
        author.form().setText(QStringLiteral("SZUL_HELY"), QStringLiteral("Budapest"));
        test::screenshot(author, "author-entry");
        author.form().setText(QStringLiteral("NEMZETISEG"), character);
        QVERIFY(!author.store());
        QVERIFY(f.dialogs->said().contains(
            test::Said{QStringLiteral("Hiba történt:"), text.arg("Nemzetiség")}));
        QVERIFY(f.column("Szerzo", "NEV").isEmpty());
        author.finish();
    }

    // A list entry of nothing but blanks, or with a NUL character (pasted: it cannot be typed),
    // is refused with the column's message and nothing is stored; the row stays for a
    // correction.
    void blankOrNulEntryIsRefused_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("blanks") << QStringLiteral("   ")
                                << QStringLiteral("A(z) Típus mező nem lehet üres !");
        QTest::newRow("NUL") << QStringLiteral("reg") + QChar(0) + QStringLiteral("ény")
                             << QStringLiteral(
                                    "A(z) Típus mező olyan karaktert tartalmaz "
                                    "(U+0000), amelyet az adatbázis nem tud tárolni !");
    }
    void blankOrNulEntryIsRefused() {
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        TForm3& types = f.windows->types();
        types.show();
        QVERIFY(QTest::qWaitForWindowActive(&types));
        click(types.navigator(), Nav::Insert);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(editorOf(types.grid()), Qt::Key_V, Qt::ControlModifier);
        click(types.navigator(), Nav::Post);
        QCOMPARE(f.dialogs->said(),
                 (QList<test::Said>{{QStringLiteral("Hiba történt:"), message}}));
        QCOMPARE(f.dm->tbl_Tip.state(), db::DatasetState::Insert);
        f.dm->tbl_Tip.cancel();
        types.finish();
        QVERIFY(f.column("TIP", "TIP").isEmpty());
    }

    // The list windows widen their columns to the texts they show, and the window to its
    // columns, within the screen.
    void listColumnsFitTheirContents() {
        db::TableDataset& persons = f.dm->tbl_Kosz;
        const QStringList columns{"NEV", "CIM", "TELEFON", "ADOSZ", "BANKSZLASZ"};
        const QStringList values{"Kiss Anna", "1111 Budapest, Hosszú utca 12. II. em. 4.",
                                 "+36 (1) 234-5678 / 123", "12345678-1-42",
                                 "12345678-12345678-12345678"};
        MasterDataFixture::store(persons, columns, values);
        MasterDataFixture::store(persons, {"NEV", "CIM", "TELEFON", "TAGS_SZAM", "TAGS_ERV"},
                                 {"Nagy Béla", "6720 Szeged, Kárász u. 3.", "+36 62 123 456",
                                  "B0000000042", "2027.05.17"});
        TForm19& w = f.windows->persons();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        test::screenshot(w, "person-list");
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY2(w.width() <= screen.width(), qPrintable(QString::number(w.width())));
        const QFontMetrics metrics(w.grid().font());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = persons.columnOf(columns[i]);
            const int needed = metrics.horizontalAdvance(values[i]);
            QVERIFY2(w.grid().columnWidth(c) > needed, qPrintable(QStringLiteral("%1: %2 <= %3")
                                                                      .arg(columns[i])
                                                                      .arg(w.grid().columnWidth(c))
                                                                      .arg(needed)));
        }
        // On the screen (1600 wide) every column shows whole.
        QCOMPARE(test::columnNotShownWhole(w.grid()), QString());
        w.finish();

        // A web address longer than its column's own width widens it; narrow contents keep the
        // columns' own widths; the whole fits the screen.
        TForm10& publishers = f.windows->publishers();
        MasterDataFixture::store(f.dm->tbl_Kiado, {"NEV", "WEB"},
                                 {"Móra", "https://www.mora.example.hu/konyvek"});
        publishers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&publishers));
        QVERIFY(publishers.width() <= screen.width());
        const int web = f.dm->tbl_Kiado.columnOf("WEB");
        const int address =
            metrics.horizontalAdvance(QStringLiteral("https://www.mora.example.hu/konyvek"));
        QVERIFY(address > 200);  // wider than the column's own width
        QVERIFY(publishers.grid().columnWidth(web) > address);
        QVERIFY(publishers.grid().columnWidth(f.dm->tbl_Kiado.columnOf("FAX")) >= 110);
        if (publishers.grid().fullWidth() <= screen.width() - 40)
            QCOMPARE(publishers.grid().horizontalScrollBar()->maximum(), 0);
        publishers.finish();
    }
};

QTEST_MAIN(GridEditingTest)
#include "tst_GridEditing.moc"

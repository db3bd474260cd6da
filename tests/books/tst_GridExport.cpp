// The export of a grid, read back by the tools a spreadsheet user has (Python's csv module and
// openpyxl): every row of the grid's dataset (also those the grid has not read yet), the shown
// columns and titles, the texts as the grid shows them (accents, quotes, separators, line
// breaks), in XLSX dates as dates and numbers as numbers; an export of a search holds exactly
// the rows found; an export of a filtered list or a search holds exactly its rows in the
// grid's order, read without filling the dataset; a cancelled export leaves no file and an
// older file untouched.
#include "BrowseFixture.h"
#include "books/BookBrowseWindow.h"
#include "books/BookWindows.h"
#include "common/Progress.h"
#include "lending/LendingBrowseWindow.h"
#include "test_config.h"
#include "ui/DatasetGrid.h"
#include "ui/GridExport.h"

#include <QAction>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace polcaro;
using test::BrowseFixture;

namespace {

// Reads an exported file back through tests/support/read_sheet.py.
QJsonObject readBack(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(POLCARO_READ_SHEET), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("read_sheet.py failed: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The grid as the user sees it: the titles of the shown columns left to right, then every
// row's texts, read through the view's own model.
QList<QStringList> shownGrid(const ui::DatasetGrid& grid) {
    QAbstractItemModel* model = grid.model();
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid.itemDelegate());
    QHeaderView* header = grid.horizontalHeader();
    QList<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical) &&
            !model->headerData(logical, Qt::Horizontal).toString().isEmpty())
            columns << logical;
    }
    QList<QStringList> out;
    QStringList titles;
    for (int c : columns) titles << model->headerData(c, Qt::Horizontal).toString();
    out << titles;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns) {
            // What the grid's delegate paints, its line separators read as the line breaks
            // they stand for.
            QString text = delegate->displayText(model->index(r, c).data(), grid.locale());
            cells << text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        }
        out << cells;
    }
    return out;
}

// A cell of the XLSX read-back as the text it shows, with its type letter ("s", "n", "d").
std::pair<QString, QString> xlsxCell(const QJsonValue& cell) {
    if (cell.isNull()) return {QString(), QString()};
    const QJsonObject o = cell.toObject();
    if (o.contains(u"n")) {
        const double n = o.value(u"n").toDouble();
        return {QStringLiteral("n"),
                QString::number(n, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','))};
    }
    if (o.contains(u"d")) {
        QString text = o.value(u"d").toString();
        if (text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
        return {QStringLiteral("d"), text};
    }
    return {QStringLiteral("s"), o.value(u"s").toString()};
}

class StopAtOnce : public Progress {
public:
    void begin(const QString&, int) override {}
    void step(int) override {}
    void end() override {}
    bool cancelled() const override { return true; }
};

}  // namespace

class GridExportTest : public QObject {
    Q_OBJECT
    BrowseFixture f;
    std::unique_ptr<QTemporaryDir> dir_;

    // 450 books (more than the grid reads at once), a few of them with the hard texts.
    void insertBooks() {
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < 450; ++i) {
            marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 0, ?)");
            QString title = QStringLiteral("Könyv %1").arg(i, 3, 10, QLatin1Char('0'));
            if (i == 1) title = QStringLiteral("Árvíztűrő tükörfúrógép; \"idézve\"");
            if (i == 2) title = QStringLiteral("Két\nsorban");
            values << title
                   << (i % 2 == 0 ? QStringLiteral("Szerző páros") : QStringLiteral("Ő páratlan"))
                   << QVariant(i % 5 == 0 ? QVariant() : QVariant(i % 7))
                   << QStringLiteral("978963%1").arg(i, 7, 10, QLatin1Char('0'))
                   << QStringLiteral("2024.%1.15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                   << QVariant(i * 10.5) << QVariant(i == 3 ? -1234567.25 : double(i))
                   << QVariant(i % 3 == 0);
        }
        f.database->admin().exec(
            QStringLiteral("INSERT INTO Konyv (CIM, SZERZO, KOTSZ, ISBN, BESZDAT, BARYOURCURR, "
                           "ERTEK, SVE, KVE) VALUES ") +
                marks.join(QLatin1Char(',')),
            values);
    }

    QString exportThrough(const ui::DatasetGrid& grid, const QString& name) {
        const QString path = dir_->filePath(name);
        f.dialogs->answerFile(path);
        NoProgress progress;
        ui::runGridExport(grid, *f.dialogs, &progress);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("grid_export")); }
    void init() {
        f.start();
        dir_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Every row, every shown column, the texts as shown, in both formats; the XLSX cell
    // types: the purchase date a date, the numbers numbers, the ISBN (digits) text.
    void exportsWhatTheGridShows_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("csv") << QStringLiteral("konyvek.csv");
        QTest::newRow("xlsx") << QStringLiteral("konyvek.xlsx");
    }
    void exportsWhatTheGridShows() {
        QFETCH(QString, file);
        insertBooks();
        books::TForm50& w = f.books->browse();
        w.show();
        ui::DatasetGrid& grid = w.grid();
        // The command is in the grid's context menu.
        QCOMPARE(grid.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(grid.actions().value(0)->text(), QStringLiteral("Exportálás (CSV, XLSX) ..."));

        const QString path = exportThrough(grid, file);
        QCOMPARE(f.dialogs->messages(),
                 QStringList{QStringLiteral("450 sor exportálva:\n") + path});
        const QList<QStringList> shown = shownGrid(grid);
        QCOMPARE(shown.size(), 451);
        QCOMPARE(shown[0].size(), 12);
        const QJsonObject back = readBack(path);
        const QJsonArray rows = back.value(u"rows").toArray();
        QCOMPARE(rows.size(), shown.size());

        const bool xlsx = file.endsWith(QLatin1String(".xlsx"));
        if (!xlsx) {
            QVERIFY(back.value(u"bom").toBool());
            QVERIFY(back.value(u"crlf").toBool());
        }
        const int isbn = int(shown[0].indexOf(QStringLiteral("ISBN")));
        const int date = int(shown[0].indexOf(QStringLiteral("Besz. dátuma")));
        const int volumes = int(shown[0].indexOf(QStringLiteral("Kötetek sz.")));
        const int value = int(shown[0].indexOf(QStringLiteral("Érték")));
        for (int r = 0; r < shown.size(); ++r) {
            const QJsonArray cells = rows[r].toArray();
            QStringList texts;
            QStringList types;
            for (int c = 0; c < shown[r].size(); ++c) {
                if (xlsx) {
                    const auto [type, text] = xlsxCell(cells.at(c));
                    texts << text;
                    types << type;
                } else {
                    texts << cells.at(c).toString();
                }
            }
            QCOMPARE(texts, shown[r]);
            if (xlsx && r > 0) {
                QCOMPARE(types[isbn], QStringLiteral("s"));
                QCOMPARE(types[date], QStringLiteral("d"));
                QCOMPARE(types[value], QStringLiteral("n"));
                QCOMPARE(types[volumes], shown[r][volumes].isEmpty() ? QString() : "n");
            }
        }
        // The hard texts came through as they are.
        const auto titleColumn = int(shown[0].indexOf(QStringLiteral("Cím")));
        QStringList titles;
        for (const QStringList& row : shown) titles << row[titleColumn];
        QVERIFY(titles.contains(QStringLiteral("Árvíztűrő tükörfúrógép; \"idézve\"")));
        QVERIFY(titles.contains(QStringLiteral("Két\nsorban")));
        QVERIFY(titles.contains(QStringLiteral("Könyv 449")));
    }

    // Date-times of the lendings are dates with their time in XLSX.
    void lendingTimesAreDateTimes() {
        f.insert(QStringLiteral("Kolcsonzes"),
                 {QStringLiteral("KINEK_NEV"), QStringLiteral("KONYV_CIM"),
                  QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("STORNVA"),
                  QStringLiteral("SELEJTEZVE")},
                 {QStringLiteral("Kovács Éva"), QStringLiteral("Egri csillagok"),
                  QStringLiteral("2024.03.05 10:20:30"), 0, 0});
        lending::TForm49& w = f.lendings->browse();
        w.show();
        const QString path = exportThrough(w.grid(), QStringLiteral("kolcsonzesek"));
        QVERIFY(path.endsWith(QLatin1String("kolcsonzesek")));
        // No suffix typed, the first filter (CSV) chosen: the file gets ".csv".
        const QJsonArray rows = readBack(path + QStringLiteral(".csv")).value(u"rows").toArray();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[1].toArray().contains(QStringLiteral("2024.03.05 10:20:30")));

        f.dialogs->clear();
        const QString xlsx = dir_->filePath(QStringLiteral("kolcsonzesek-2"));
        f.dialogs->answerFile(xlsx, ui::xlsxFilter());
        NoProgress progress;
        ui::runGridExport(w.grid(), *f.dialogs, &progress);
        const QJsonArray cells =
            readBack(xlsx + QStringLiteral(".xlsx")).value(u"rows").toArray()[1].toArray();
        QVERIFY(cells.contains(QJsonObject{{"d", "2024.03.05 10:20:30"}}));
        QVERIFY(cells.contains(QJsonObject{{"s", "Kovács Éva"}}));
    }

    // After a search, the export holds exactly the rows found, all of them.
    void searchExportHoldsItsRows() {
        insertBooks();
        books::TForm50& w = f.books->browse();
        w.show();
        f.dialogs->answerPrompt(QStringLiteral("páratlan"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("225"));
        const QString path = exportThrough(w.grid(), QStringLiteral("kereses.csv"));
        const QJsonArray rows = readBack(path).value(u"rows").toArray();
        QCOMPARE(rows.size(), 226);
        QSet<QString> found;
        for (int r = 1; r < rows.size(); ++r) {
            QCOMPARE(rows[r].toArray().at(1).toString(), QStringLiteral("Ő páratlan"));
            found.insert(rows[r].toArray().at(0).toString());
        }
        QCOMPARE(found.size(), 225);
    }

    // A filtered list or a search with more rows than the grid has read: the file holds
    // exactly the grid's rows in the grid's order, read with one statement of its own; the
    // dataset's rows, current row and state stay as they were (it reads no row and tells its
    // views of no change), and the rows it had not read are still to be read afterwards.
    void exportReadsItsSelectionOnce_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("count");
        QTest::newRow("book list, filtered") << QStringLiteral("list") << QString() << 303;
        QTest::newRow("book list, filtered, by ISBN")
            << QStringLiteral("list") << QStringLiteral("ISBN") << 303;
        QTest::newRow("book list, by author")
            << QStringLiteral("list") << QStringLiteral("SZERZO") << 453;
        QTest::newRow("browse search") << QStringLiteral("search") << QString() << 225;
    }
    void exportReadsItsSelectionOnce() {
        QFETCH(QString, list);
        QFETCH(QString, order);
        QFETCH(int, count);
        insertBooks();
        // Three more copies of one title: rows that share the key (and the author).
        for (int copy = 1; copy <= 3; ++copy)
            f.insert(QStringLiteral("Konyv"),
                     {QStringLiteral("CIM"), QStringLiteral("SZERZO"), QStringLiteral("ISBN"),
                      QStringLiteral("SVE"), QStringLiteral("KVE")},
                     {QStringLiteral("Könyv 007"), QStringLiteral("Szerző páros"),
                      QStringLiteral("97900000000%1").arg(copy), 0, 0});
        books::BookWindows bookWindows(*f.dm, *f.dialogs, nullptr);
        ui::DatasetGrid* grid = nullptr;
        if (list == QLatin1String("list")) {
            bookWindows.bookList().show();
            db::TableDataset& books = f.dm->tbl_Konyv;
            if (!order.isEmpty()) books.setIndexFieldNames(order);
            if (count < 453) {
                books.setFilter(QStringLiteral("KVE = False"));
                books.setFiltered(true);
            }
            grid = &bookWindows.bookList().grid();
        } else {
            books::TForm50& w = f.books->browse();
            w.show();
            f.dialogs->answerPrompt(QStringLiteral("páratlan"));
            w.search();
            grid = &w.grid();
        }
        QCoreApplication::processEvents();
        db::Dataset& dataset = *grid->dataset();
        QCOMPARE(dataset.recordCount(), count);
        QVERIFY(dataset.setCurrentRow(5));
        const QString currentTitle = dataset.value(QStringLiteral("CIM")).toString();

        QStringList statements;
        f.dm->UniConnection2.setBeforeStatement(
            [&](const QString& operation) { statements << operation; });
        QList<std::shared_ptr<QSignalSpy>> changes;
        for (const char* signal :
             {SIGNAL(modelReset()), SIGNAL(layoutChanged()),
              SIGNAL(rowsInserted(QModelIndex, int, int)),
              SIGNAL(rowsRemoved(QModelIndex, int, int)),
              SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)), SIGNAL(afterScroll()),
              SIGNAL(dataChange()), SIGNAL(afterRefresh())})
            changes << std::make_shared<QSignalSpy>(&dataset, signal);
        const QString path = exportThrough(*grid, QStringLiteral("valogatas.csv"));
        QCOMPARE(f.dialogs->messages(),
                 QStringList{QStringLiteral("%1 sor exportálva:\n%2").arg(count).arg(path)});
        QCOMPARE(statements, QStringList{QStringLiteral("export")});
        for (const auto& spy : changes) QCOMPARE(spy->count(), 0);
        QCOMPARE(dataset.currentRow(), 5);
        QCOMPARE(dataset.value(QStringLiteral("CIM")).toString(), currentTitle);
        QCOMPARE(dataset.state(), db::DatasetState::Browse);
        QCOMPARE(dataset.recordCount(), count);

        // The grid read whole: rows it had not read before are fetched now.
        statements.clear();
        const QList<QStringList> shown = shownGrid(*grid);
        QVERIFY(statements.contains(QStringLiteral("fetch")));
        f.dm->UniConnection2.setBeforeStatement({});
        const QJsonArray rows = readBack(path).value(u"rows").toArray();
        QCOMPARE(rows.size(), count + 1);
        for (int r = 0; r < rows.size(); ++r) {
            QStringList texts;
            for (const QJsonValue& cell : rows[r].toArray()) texts << cell.toString();
            QCOMPARE(texts, shown[r]);
        }
    }

    // A cancelled export writes nothing: an older file of that name stays as it was.
    void cancelledExportLeavesNoFile_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("csv") << QStringLiteral("regi.csv");
        QTest::newRow("xlsx") << QStringLiteral("regi.xlsx");
    }
    void cancelledExportLeavesNoFile() {
        QFETCH(QString, file);
        insertBooks();
        books::TForm50& w = f.books->browse();
        w.show();
        const QString path = dir_->filePath(file);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("régi");
        }
        f.dialogs->answerFile(path);
        StopAtOnce progress;
        ui::runGridExport(w.grid(), *f.dialogs, &progress);
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"Az exportálás megszakítva, a fájl nem készült el."});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("régi"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{file});
    }
};

QTEST_MAIN(GridExportTest)
#include "tst_GridExport.moc"

#include "Figures.h"

#include "BackupFigures.h"
#include "BenchSupport.h"
#include "DataGenerator.h"
#include "books/BookBrowseQuery.h"
#include "books/BookBrowseWindow.h"
#include "books/BookBrowseWindows.h"
#include "books/BookListReport.h"
#include "books/BookListWindow.h"
#include "books/BookWindows.h"
#include "books/GalleryWindow.h"
#include "circulation/LabelSheet.h"
#include "circulation/OverdueLendings.h"
#include "circulation/OverdueWindow.h"
#include "database/DataModule.h"
#include "database/Schema.h"
#include "discard/DiscardRules.h"
#include "discard/DiscardRun.h"
#include "lending/Circulation.h"
#include "lending/LendingListWindow.h"
#include "lending/LendingOperations.h"
#include "lending/LendingWindow.h"
#include "lending/LendingWindows.h"
#include "printing/PageBuilder.h"
#include "printing/PageOutput.h"
#include "shell/ErrorHandler.h"
#include "shell/MainWindow.h"
#include "shell/ProgramWindows.h"
#include "shell/Startup.h"
#include "statistics/StatisticsFigures.h"
#include "statistics/StatisticsWindow.h"
#include "statistics/StatisticsWindows.h"
#include "ui/DatasetGrid.h"
#include "ui/GridExport.h"
#include "common/Progress.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace polcaro::bench {
namespace {

const QString kBorrower = QStringLiteral("Mérő Ödön");
const QString kDiscardCopy = QStringLiteral("polcaro_bench_discard");

// The program after the login: the data module on the bench database (or `database`), with the
// local store in a scratch folder, the data opened as the start-up does.
struct Program {
    QTemporaryDir folder;
    QuietDialogs dialogs;
    NoPreview previewer;
    std::unique_ptr<db::TDataModule1> dm;

    explicit Program(const QString& database = {}, bool open = true) {
        Settings settings;
        settings.localStoreTablePassword = QStringLiteral("bench");
        dm = std::make_unique<db::TDataModule1>(dialogs, settings, folder.path());
        db::ConnectionSettings s = serverSettings(true);
        if (!database.isEmpty()) s.database = database;
        dm->UniConnection2.setSettings(s);
        if (open) login();
    }
    void login() {
        dm->UniConnection2.connect();
        shell::openWorkingData(*dm);
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Times `step` with the memory it adds; `whole` takes the process's peak instead.
Result timed(const std::function<void()>& step, bool whole = false) {
    settle();
    resetPeak();
    const long before = residentKb();
    QElapsedTimer t;
    t.start();
    step();
    settle();
    Result r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.kb = whole ? peakKb() : std::max(0L, peakKb() - before);
    return r;
}

QSqlDatabase bare(const QString& database = {}) {
    db::ConnectionSettings s = serverSettings(true);
    if (!database.isEmpty()) s.database = database;
    return bareConnection(QStringLiteral("bare"), s);
}

// The twelve columns of the book maintenance list, as its grid shows them.
const QString kBookListColumns =
    QStringLiteral("CIM, SZERZO, KIADO, KIADEV, ISBN, TIP, KAT, NYELV, ERTEK, KVE, SVE, TARDAT");

// A book that is not lent, and one open lending's title.
QString freeBook(QSqlDatabase& db) {
    QList<QVariantList> rows;
    bareRead(db,
             QStringLiteral("SELECT CIM FROM Konyv WHERE KVE = 0 AND SVE = 0 ORDER BY CIM "
                            "LIMIT 1 OFFSET 100"),
             {}, &rows);
    return rows.value(0).value(0).toString();
}

// A title with exactly one lending, still open, so the dataset's key finds that lending and
// the restore touches nothing else.
QString openLendingTitle(QSqlDatabase& db) {
    QList<QVariantList> rows;
    bareRead(db,
             QStringLiteral("SELECT KONYV_CIM FROM Kolcsonzes GROUP BY KONYV_CIM HAVING "
                            "COUNT(*) = 1 AND MAX(VISSZAH_DATIDOP IS NULL) = 1 "
                            "ORDER BY KONYV_CIM LIMIT 1"),
             {}, &rows);
    return rows.value(0).value(0).toString();
}

// A copy of the bench database without the covers (the discard run never reads them), so a
// run can change it freely.
void makeDiscardCopy() {
    db::Connection admin(QStringLiteral("copy"));
    admin.setSettings(serverSettings(false));
    admin.connect();
    const QString from = db::quoteIdentifier(serverSettings(true).database);
    const QString to = db::quoteIdentifier(kDiscardCopy);
    admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + to);
    admin.execDirect(db::createDatabaseStatement(kDiscardCopy));
    for (const db::Table& t : db::schemaTables()) {
        admin.execDirect(db::createTableStatement(kDiscardCopy, t));
        QStringList columns;
        for (const db::Column& c : t.columns)
            if (c.type != db::ColumnType::LongBlob) columns << db::quoteIdentifier(c.name);
        const QString list = columns.join(QLatin1Char(','));
        const QString table = db::quoteIdentifier(t.name);
        admin.execDirect(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2")
                             .arg(to, table, list, from));
    }
}

void dropDiscardCopy() {
    db::Connection admin(QStringLiteral("drop"));
    admin.setSettings(serverSettings(false));
    admin.connect();
    admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                     db::quoteIdentifier(kDiscardCopy));
}

Result startup(bool isBare) {
    if (isBare) {
        // The same keys the program's tables read, through the plain client.
        QList<QVariantList> keep;
        return timed(
            [&] {
                QSqlDatabase db = bare();
                const std::pair<const char*, const char*> keys[] = {{"TIP", "TIP"},
                                                                    {"KAT", "KAT"},
                                                                    {"PENZNEM", "PENZNEM"},
                                                                    {"T_Irsz", "TELEP"},
                                                                    {"K_Allapot", "ALLAPOT"},
                                                                    {"K_Beszmodja", "BESZMODJA"},
                                                                    {"K_Borito", "BORITO"},
                                                                    {"K_Formatum", "FORMATUM"},
                                                                    {"K_Kotes", "KOTES"},
                                                                    {"K_Nyelv", "NYELV"},
                                                                    {"Szerzo", "NEV"},
                                                                    {"Kiado", "NEV"},
                                                                    {"Nyomda", "NEV"},
                                                                    {"Szallito", "NEV"},
                                                                    {"KOSZ", "NEV"},
                                                                    {"Konyv", "CIM"},
                                                                    {"Kolcsonzes", "KONYV_CIM"},
                                                                    {"KSZO", "KSZO"},
                                                                    {"S_Naplo", "SDAT"},
                                                                    {"tbl_Data", "CIMSZO"},
                                                                    {"Stat_tmp", "AZ"}};
                for (const auto& [table, key] : keys)
                    bareRead(db,
                             QStringLiteral("SELECT `%2` FROM `%1` ORDER BY `%2`")
                                 .arg(QLatin1String(table), QLatin1String(key)),
                             {}, &keep);
            },
            true);
    }
    std::unique_ptr<Program> p;
    return timed([&] { p = std::make_unique<Program>(); }, true);
}

// The start-up as the program goes through it: the main window and every feature window exist
// before the login (they take the lists the data module sends), the timed step is the login's
// opening of the data and the events until the main window is idle.
Result startupWithWindows(bool isBare) {
    if (isBare) return startup(true);
    Program p({}, false);
    shell::ErrorHandler errors(p.dialogs);
    shell::TForm1 main(*p.dm, p.dialogs, errors);
    shell::ProgramWindows windows(*p.dm, p.dialogs, main);
    main.show();
    return timed(
        [&] {
            p.login();
            settle();
        },
        true);
}

Result bareSelect(const QString& sql, const QVariantList& params = {}) {
    QSqlDatabase db = bare();
    QList<QVariantList> keep;
    return timed([&] { bareRead(db, sql, params, &keep); });
}

Result bookList(bool isBare) {
    if (isBare)
        return bareSelect(
            QStringLiteral("SELECT %1 FROM Konyv ORDER BY CIM").arg(kBookListColumns));
    Program p;
    books::BookWindows w(*p.dm, p.dialogs, nullptr);
    return timed([&] { w.bookList().show(); });
}

// Every book of the book list `TForm23` to a spreadsheet file, as its grid's export command
// writes it; the bare side reads the same columns and writes the same CSV lines.
Result bookListExport(bool isBare, ui::SheetFormat format) {
    QTemporaryDir out;
    const QString path = out.filePath(format == ui::SheetFormat::Csv ? QStringLiteral("k.csv")
                                                                    : QStringLiteral("k.xlsx"));
    if (isBare) {
        QSqlDatabase db = bare();
        return timed([&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT %1 FROM Konyv ORDER BY CIM").arg(kBookListColumns)))
                throw std::runtime_error(q.lastError().text().toStdString());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
            QByteArray buffer("\xEF\xBB\xBF");
            const int n = q.record().count();
            while (q.next()) {
                QString line;
                for (int c = 0; c < n; ++c) {
                    if (c > 0) line += QLatin1Char(';');
                    line += ui::csvField(q.value(c).toString());
                }
                buffer += line.toUtf8() + "\r\n";
                if (buffer.size() > (1 << 20)) {
                    file.write(buffer);
                    buffer.clear();
                }
            }
            file.write(buffer);
        });
    }
    Program p;
    books::BookWindows w(*p.dm, p.dialogs, nullptr);
    w.bookList().show();
    settle();
    NoProgress progress;
    return timed([&] {
        const ui::GridExportResult r = ui::exportGrid(w.bookList().grid(), path, format, progress);
        if (!r.written) throw std::runtime_error(r.error.toStdString());
    });
}

Result lendingList(bool isBare) {
    if (isBare)
        return bareSelect(
            QStringLiteral("SELECT * FROM Kolcsonzes WHERE (STORNVA = 0 OR STORNVA "
                           "IS NULL) AND (SELEJTEZVE = 0 OR SELEJTEZVE IS NULL) "
                           "ORDER BY KONYV_CIM"));
    Program p;
    lending::LendingWindows w(*p.dm, p.dialogs, nullptr);
    return timed([&] { w.lendingList().show(); });
}

Result bookBrowse(bool isBare) {
    if (isBare) return bareSelect(books::bookBrowseQuery().allRows());
    Program p;
    books::BrowseWindows w(*p.dm, p.dialogs, p.previewer, nullptr);
    return timed([&] { w.browse().show(); });
}

Result search(bool isBare, const QString& word) {
    const ui::BrowseQuery& q = books::bookBrowseQuery();
    if (isBare) return bareSelect(q.search(), q.searchParams(word));
    Program p;
    books::BrowseWindows w(*p.dm, p.dialogs, p.previewer, nullptr);
    w.browse().show();
    settle();
    p.dialogs.answer = word;
    return timed([&] { w.browse().search(); });
}

Result galleryOpen(bool isBare) {
    if (isBare) {
        QSqlDatabase db = bare();
        QList<QVariantList> keep;
        return timed([&] {
            bareRead(db, QStringLiteral("SELECT COUNT(*) FROM Konyv WHERE FOTO IS NOT NULL"), {},
                     &keep);
            bareRead(db,
                     QStringLiteral("SELECT CIM, SZERZO, FOTO FROM Konyv WHERE FOTO IS NOT "
                                    "NULL ORDER BY CIM LIMIT 15"),
                     {}, &keep);
        });
    }
    Program p;
    books::BrowseWindows w(*p.dm, p.dialogs, p.previewer, nullptr);
    return timed([&] { w.gallery().show(); });
}

Result galleryPage(bool isBare) {
    if (isBare)
        return bareSelect(
            QStringLiteral("SELECT CIM, SZERZO, FOTO FROM Konyv WHERE FOTO IS NOT "
                           "NULL ORDER BY CIM LIMIT 15 OFFSET 15"));
    Program p;
    books::BrowseWindows w(*p.dm, p.dialogs, p.previewer, nullptr);
    w.gallery().show();
    settle();
    return timed([&] { w.gallery().nextPage(); });
}

Result statisticsWindow(bool isBare, int which) {
    using namespace statistics;
    if (isBare) {
        // The figures' own statements, without the run rows, the dataset or the window.
        db::Connection c(QStringLiteral("figures"));
        c.setSettings(serverSettings(true));
        c.connect();
        Figures f;
        return timed([&] {
            switch (which) {
                case 0:
                    f = authorFigures(c);
                    break;
                case 1:
                    f = personFigures(c, QDate::currentDate());
                    break;
                case 2:
                    f = lendingFigures(c);
                    break;
                default:
                    f = bookFigures(c);
                    break;
            }
        });
    }
    Program p;
    StatisticsWindows w(*p.dm, p.dialogs, nullptr);
    StatisticsWindow* windows[] = {&w.authors(), &w.persons(), &w.lendings(), &w.books()};
    StatisticsWindow& window = *windows[which];
    const Result r = timed([&] { window.show(); });
    window.close();  // deletes the run's rows
    return r;
}

void restoreLending(QSqlDatabase& db, const QString& title) {
    bareExec(db, QStringLiteral("DELETE FROM Kolcsonzes WHERE KINEK_NEV = ?"), {kBorrower});
    bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = ?"), {title});
}

Result lend(bool isBare) {
    QSqlDatabase db = bare();
    const QString title = freeBook(db);
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    Result r;
    if (isBare) {
        r = timed([&] {
            db.transaction();
            QList<QVariantList> rows;
            bareRead(db, QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = ? FOR UPDATE"), {title},
                     &rows);
            bareExec(db,
                     QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KINEK_TAGS_SZAM, "
                                    "KONYV_CIM, ELVITEL_DATIDOP, SELEJTEZVE, STORNVA) VALUES "
                                    "(?, ?, ?, ?, 0, 0)"),
                     {kBorrower, QStringLiteral("T-000001"), title, now});
            bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = ?"), {title});
            db.commit();
        });
    } else {
        Program p;
        lending::LendingRecord record;
        record.borrowerName = kBorrower;
        record.membershipNumber = QStringLiteral("T-000001");
        record.title = title;
        record.takeAwayTime = now;
        // What "Tárol" of the lending window does: the operation, then the lent title's rows
        // of both lists re-read.
        r = timed([&] {
            if (lending::Lending(p.dm->UniConnection2).run(record) != lending::LendOutcome::Lent)
                throw std::runtime_error("the lending was not stored");
            p.dm->tbl_Kolcsonzes.refreshKey(title);
            p.dm->tbl_Konyv.refreshKey(title);
        });
    }
    restoreLending(db, title);
    return r;
}

Result giveBack(bool isBare) {
    QSqlDatabase db = bare();
    const QString title = openLendingTitle(db);
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    Result r;
    if (isBare) {
        r = timed([&] {
            db.transaction();
            QList<QVariantList> rows;
            bareRead(db, QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = ? FOR UPDATE"), {title},
                     &rows);
            bareExec(db,
                     QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = ?, VISSZAH_ALLAPOT = "
                                    "'jó' WHERE KONYV_CIM = ? AND VISSZAH_DATIDOP IS NULL"),
                     {now, title});
            bareRead(db,
                     QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE KONYV_CIM = ? AND "
                                    "VISSZAH_DATIDOP IS NULL"),
                     {title}, &rows);
            bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = ?"), {title});
            db.commit();
        });
    } else {
        Program p;
        db::TableDataset& lendings = p.dm->tbl_Kolcsonzes;
        if (!lendings.findKey(title)) throw std::runtime_error("no open lending found");
        // "Választ" has put the chosen lending in edit state before "Tárol".
        if (!lendings.edit()) throw std::runtime_error("the lending could not be chosen");
        lending::ReturnRecord record;
        record.returnTime = now;
        record.condition = QStringLiteral("jó");
        // What "Tárol" of the return window does: the operation, then the book's rows re-read.
        r = timed([&] {
            if (!lending::Return(lendings).run(record))
                throw std::runtime_error("the return was not stored");
            p.dm->tbl_Konyv.refreshKey(title);
        });
    }
    bareExec(db,
             QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = NULL, VISSZAH_ALLAPOT = NULL "
                            "WHERE KONYV_CIM = ?"),
             {title});
    bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = ?"), {title});
    return r;
}

Result discardRun(bool isBare) {
    makeDiscardCopy();
    const QDate today = QDate::currentDate();
    Result r;
    try {
        if (isBare) {
            // Both tables read once, then the discards set-wise in one transaction.
            QSqlDatabase db = bare(kDiscardCopy);
            const QString limit = today.addDays(-365).toString(QStringLiteral("yyyy.MM.dd")) +
                                  QStringLiteral(" 23:59:59");
            const QString day = today.toString(QStringLiteral("yyyy.MM.dd"));
            QList<QVariantList> keep;
            r = timed([&] {
                bareRead(db,
                         QStringLiteral("SELECT CIM, ERTEK, BARYOURCURR, SVE FROM Konyv ORDER "
                                        "BY CIM"),
                         {}, &keep);
                bareRead(db,
                         QStringLiteral("SELECT KONYV_CIM, ELVITEL_DATIDOP FROM Kolcsonzes "
                                        "WHERE VISSZAH_DATIDOP IS NULL"),
                         {}, &keep);
                db.transaction();
                bareExec(db,
                         QStringLiteral("UPDATE Konyv k JOIN Kolcsonzes l ON l.KONYV_CIM = k.CIM "
                                        "SET k.SVE = 1, k.SDAT = ?, k.SOK = 'kölcsönzés', "
                                        "k.KVE = 0 WHERE l.VISSZAH_DATIDOP IS NULL AND "
                                        "l.ELVITEL_DATIDOP <= ? AND (k.SVE = 0 OR k.SVE IS NULL)"),
                         {day, limit});
                bareExec(db,
                         QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = ?, SELEJTEZVE = "
                                        "1, SELEJTEZVE_DAT = ? WHERE VISSZAH_DATIDOP IS NULL AND "
                                        "ELVITEL_DATIDOP <= ?"),
                         {day, day, limit});
                bareExec(db, QStringLiteral("INSERT INTO S_Naplo (SDAT, DARAB) VALUES (?, 0)"),
                         {day});
                db.commit();
            });
        } else {
            Program p(kDiscardCopy);
            discard::DiscardConditions c;
            c.byLending = true;
            c.lendingRelation = QStringLiteral(">=");
            c.lendingNumber = QStringLiteral("365");
            discard::DiscardRun run(*p.dm, p.dialogs);
            r = timed([&] {
                if (!run.run(c, QString()))
                    throw std::runtime_error("the discard run did not start");
            });
        }
    } catch (...) {
        dropDiscardCopy();
        throw;
    }
    dropDiscardCopy();
    return r;
}

Result report(bool isBare) {
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lista.pdf"));
    const QString sql = books::bookBrowseQuery().allRows() + QStringLiteral(" LIMIT 1000");
    if (isBare) {
        // The same rows drawn as plain lines, two books to an A4 page.
        QSqlDatabase db = bare();
        return timed([&] {
            QList<QVariantList> rows;
            bareRead(db, sql, {}, &rows);
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&pdf);
            painter.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
            const int line = pdf.height() / 40;
            for (int i = 0; i < rows.size(); ++i) {
                if (i > 0 && i % 2 == 0) pdf.newPage();
                int y = (i % 2) * pdf.height() / 2 + line;
                for (int c = 0; c < std::min<int>(16, int(rows[i].size())); ++c, y += line)
                    painter.drawText(0, y, rows[i][c].toString().left(120));
            }
        });
    }
    Program p;
    db::QueryDataset& query = p.dm->Query_Konyv;
    books::TQuickReport55 list(query);
    return timed([&] {
        query.close();
        query.setSql(sql);
        query.open();
        const printing::PageModel model =
            printing::buildPageModel(list, QDateTime::currentDateTime());
        QString error;
        if (!printing::writePdf(model, path, &error)) throw std::runtime_error(error.toStdString());
    });
}

// The overdue lendings' first screen: the window shown with its list filled, against the bare
// statement's rows.
Result overdueFirstScreen(bool isBare) {
    if (isBare) return bareSelect(circulation::overdueStatement(), {QDate::currentDate()});
    Program p;
    circulation::OverdueWindow w(*p.dm, p.dialogs, p.previewer);
    const Result r = timed([&] { w.show(); });
    w.hide();
    return r;
}

// A sheet run of 1 000 labels (4 x 10 stock) to PDF; the bare side reads the same rows.
Result labelsPdf(bool isBare) {
    const QString sql =
        QStringLiteral("SELECT SOR_AZ, CIM, MEGTALALH FROM Konyv ORDER BY SOR_AZ LIMIT 1000");
    if (isBare) return bareSelect(sql);
    QSqlDatabase db = bare();
    QList<QVariantList> rows;
    bareRead(db, sql, {}, &rows);
    QTemporaryDir folder;
    return timed([&] {
        std::vector<circulation::LabelBook> books;
        for (const QVariantList& row : rows)
            books.push_back({lending::copyCode(row.value(0).toLongLong()), row.value(1).toString(),
                             row.value(2).toString()});
        const printing::PageModel model =
            circulation::buildLabelSheets(books, circulation::labelLayouts()[1], 1);
        QString error;
        if (!printing::writePdf(model, folder.filePath(QStringLiteral("labels.pdf")), &error))
            throw std::runtime_error(error.toStdString());
    });
}

// One scanned lending: the borrower's card already scanned, the book's code scanned and
// stored, as the lending window does it (the sheet question answered No by the quiet dialogs'
// preview-less printer). The bare side is the lending's own statements.
Result scannedLending(bool isBare) {
    if (isBare) return lend(true);
    QSqlDatabase db = bare();
    const QString title = freeBook(db);
    QList<QVariantList> rows;
    bareRead(db, QStringLiteral("SELECT SOR_AZ FROM Konyv WHERE CIM = ? LIMIT 1"), {title}, &rows);
    const QString code = lending::copyCode(rows.value(0).value(0).toLongLong());
    bareExec(db, QStringLiteral("DELETE FROM KOSZ WHERE NEV = ?"), {kBorrower});
    bareExec(db, QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES (?, 'Z9999999999')"),
             {kBorrower});
    Result r;
    {
        Program p;
        lending::LendingWindows windows(*p.dm, p.dialogs, p.previewer, nullptr);
        lending::TForm27& w = windows.lendingWindow();
        w.show();
        w.scanned(QStringLiteral("Z9999999999"));
        r = timed([&] {
            if (!w.scanned(code) || !w.store()) throw std::runtime_error("not lent");
        });
        w.hide();
    }
    restoreLending(db, title);
    bareExec(db, QStringLiteral("DELETE FROM KOSZ WHERE NEV = ?"), {kBorrower});
    return r;
}

using Measure = std::function<Result(bool)>;

const std::vector<std::pair<QString, Measure>>& table() {
    static const std::vector<std::pair<QString, Measure>> t = {
        {"startup", startup},
        {"startup_windows", startupWithWindows},
        {"book_list_open", bookList},
        {"lending_list_open", lendingList},
        {"book_list_export_csv", [](bool b) { return bookListExport(b, ui::SheetFormat::Csv); }},
        {"book_list_export_xlsx", [](bool b) { return bookListExport(b, ui::SheetFormat::Xlsx); }},
        {"book_browse_open", bookBrowse},
        {"search_rare", [](bool b) { return search(b, rareWord()); }},
        {"search_common", [](bool b) { return search(b, commonWord()); }},
        {"gallery_open", galleryOpen},
        {"gallery_page", galleryPage},
        {"stat_authors", [](bool b) { return statisticsWindow(b, 0); }},
        {"stat_persons", [](bool b) { return statisticsWindow(b, 1); }},
        {"stat_lendings", [](bool b) { return statisticsWindow(b, 2); }},
        {"stat_books", [](bool b) { return statisticsWindow(b, 3); }},
        {"lending_store", lend},
        {"return_store", giveBack},
        {"discard_run", discardRun},
        {"book_report_pdf", report},
        {"backup", backupFigure},
        {"restore", restoreFigure},
        {"overdue_first_screen", overdueFirstScreen},
        {"labels_1000_pdf", labelsPdf},
        {"scanned_lending", scannedLending},
    };
    return t;
}

}  // namespace

const std::vector<FigureInfo>& figures() {
    static const std::vector<FigureInfo> list = [] {
        std::vector<FigureInfo> l;
        for (const auto& [name, m] : table()) l.push_back({name});
        return l;
    }();
    return list;
}

Result measure(const QString& figure, bool isBare) {
    for (const auto& [name, m] : table())
        if (name == figure) return m(isBare);
    throw std::runtime_error("unknown figure: " + figure.toStdString());
}

}  // namespace polcaro::bench

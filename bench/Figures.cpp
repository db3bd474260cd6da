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
#include "common/Progress.h"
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

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace polcaro::bench {
namespace {

const QString kBorrower = QStringLiteral("Mérő Ödön");
const QString kBorrowerNumber = QStringLiteral("Z9999999999");
const QString kDiscardCopy = QStringLiteral("polcaro_bench_discard");

// How much of the program a figure starts: all of it as the start-up makes it (the main window
// shown, every feature window created, the login's opening of the data), or only the data
// module with the data opened.
enum class Start { Whole, DataOnly };

// The program after the login: the data module on the bench database (or `database`), with the
// local store in a scratch folder, and the main window with every window, as the user has it
// when they give the command a figure measures.
struct Program {
    QTemporaryDir folder;
    QuietDialogs dialogs;
    NoPreview previewer;
    std::unique_ptr<db::TDataModule1> dm;
    std::unique_ptr<shell::ErrorHandler> errors;
    std::unique_ptr<shell::TForm1> main;
    std::unique_ptr<shell::ProgramWindows> windows;

    explicit Program(const QString& database = {}, Start start = Start::Whole) {
        Settings settings;
        settings.localStoreTablePassword = QStringLiteral("bench");
        dm = std::make_unique<db::TDataModule1>(dialogs, settings, folder.path());
        db::ConnectionSettings s = serverSettings(true);
        if (!database.isEmpty()) s.database = database;
        dm->UniConnection2.setSettings(s);
        if (start == Start::Whole) {
            // The windows exist before the login, as in the program: they take the lists the
            // data module sends when it opens the data.
            errors = std::make_unique<shell::ErrorHandler>(dialogs);
            main = std::make_unique<shell::TForm1>(*dm, dialogs, *errors);
            windows = std::make_unique<shell::ProgramWindows>(*dm, dialogs, *main);
            main->show();
        }
        dm->UniConnection2.connect();
        shell::openWorkingData(*dm);
    }
    ~Program() {
        windows.reset();
        main.reset();
    }
};

// Lets the set-up's own work finish before a step is timed.
void settle() {
    QElapsedTimer t;
    t.start();
    runUntilIdle(t);
}

// Times `step` until the program is idle again, with the memory it adds; `whole` takes the
// process's peak instead.
Result timed(const std::function<void()>& step, bool whole = false) {
    settle();
    resetPeak();
    const long before = residentKb();
    QElapsedTimer t;
    t.start();
    step();
    const qint64 idle = runUntilIdle(t);
    Result r;
    r.ms = double(idle) / 1e6;
    r.kb = whole ? peakKb() : std::max(0L, peakKb() - before);
    return r;
}

struct StatementFile {
    QString path;
    bool record = false;
};
StatementFile& statementFile() {
    static StatementFile f;
    return f;
}
Side& currentSide() {
    static Side side = Side::Program;
    return side;
}

// The program's step of a figure: timed on the Program side (its statements recorded when
// asked); on the Own side the recorded statements are sent through the bare client instead.
Result programStep(const std::function<void()>& step, bool whole = false) {
    if (currentSide() == Side::Own) {
        const QStringList statements = loadStatements(statementFile().path);
        QSqlDatabase db = bareConnection(QStringLiteral("own"), serverSettings(true));
        int refused = 0;
        const Result r = timed([&] { refused = replayStatements(db, statements); }, whole);
        std::fprintf(stderr, "own statements: %lld sent, %d refused\n",
                     static_cast<long long>(statements.size()), refused);
        return r;
    }
    if (!statementFile().record) return timed(step, whole);
    StatementRecorder recorder;
    recorder.start();
    const Result r = timed(step, whole);
    saveStatements(statementFile().path, recorder.stop());
    return r;
}

QSqlDatabase bare(const QString& database = {}, const QString& name = QStringLiteral("bare")) {
    db::ConnectionSettings s = serverSettings(true);
    if (!database.isEmpty()) s.database = database;
    return bareConnection(name, s);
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
    const auto adminConnection =
        housekeepingConnection(QStringLiteral("copy"), serverSettings(false));
    const db::Connection& admin = *adminConnection;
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
    const auto adminConnection =
        housekeepingConnection(QStringLiteral("drop"), serverSettings(false));
    const db::Connection& admin = *adminConnection;
    admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                     db::quoteIdentifier(kDiscardCopy));
}

Result startup(bool naive) {
    if (naive) {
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
    // The program's start as it goes: the data module, the main window and every feature
    // window (they take the lists the data module sends), the main window shown, the login's
    // opening of the data, until the main window is idle.
    std::unique_ptr<Program> p;
    return programStep([&] { p = std::make_unique<Program>(); }, true);
}

Result bareSelect(const QString& sql, const QVariantList& params = {}) {
    QSqlDatabase db = bare({}, QStringLiteral("select"));
    QList<QVariantList> keep;
    return timed([&] { bareRead(db, sql, params, &keep); });
}

Result bookList(bool naive) {
    if (naive)
        return bareSelect(
            QStringLiteral("SELECT %1 FROM Konyv ORDER BY CIM").arg(kBookListColumns));
    Program p;
    books::BookWindows& w = p.windows->books();
    return programStep([&] { w.bookList().show(); });
}

// Every book of the book list `TForm23` to a spreadsheet file, as its grid's export command
// writes it; the bare side reads the same columns and writes the same CSV lines.
Result bookListExport(bool naive, ui::SheetFormat format) {
    QTemporaryDir out;
    const QString path = out.filePath(format == ui::SheetFormat::Csv ? QStringLiteral("k.csv")
                                                                     : QStringLiteral("k.xlsx"));
    if (naive) {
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
    books::BookWindows& w = p.windows->books();
    w.bookList().show();
    settle();
    NoProgress progress;
    return programStep([&] {
        const ui::GridExportResult r = ui::exportGrid(w.bookList().grid(), path, format, progress);
        if (!r.written) throw std::runtime_error(r.error.toStdString());
    });
}

Result lendingList(bool naive) {
    if (naive)
        return bareSelect(
            QStringLiteral("SELECT * FROM Kolcsonzes WHERE (STORNVA = 0 OR STORNVA "
                           "IS NULL) AND (SELEJTEZVE = 0 OR SELEJTEZVE IS NULL) "
                           "ORDER BY KONYV_CIM"));
    Program p;
    lending::LendingWindows& w = p.windows->lending();
    return programStep([&] { w.lendingList().show(); });
}

Result bookBrowse(bool naive) {
    if (naive) return bareSelect(books::bookBrowseQuery().allRows());
    Program p;
    books::BrowseWindows& w = p.windows->bookBrowse();
    return programStep([&] { w.browse().show(); });
}

Result search(bool naive, const QString& word) {
    const ui::BrowseQuery& q = books::bookBrowseQuery();
    if (naive) return bareSelect(q.search(), q.searchParams(word));
    Program p;
    books::BrowseWindows& w = p.windows->bookBrowse();
    w.browse().show();
    settle();
    p.dialogs.answer = word;
    return programStep([&] { w.browse().search(); });
}

Result galleryOpen(bool naive) {
    if (naive) {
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
    books::BrowseWindows& w = p.windows->bookBrowse();
    return programStep([&] { w.gallery().show(); });
}

Result galleryPage(bool naive) {
    if (naive)
        return bareSelect(
            QStringLiteral("SELECT CIM, SZERZO, FOTO FROM Konyv WHERE FOTO IS NOT "
                           "NULL ORDER BY CIM LIMIT 15 OFFSET 15"));
    Program p;
    books::BrowseWindows& w = p.windows->bookBrowse();
    w.gallery().show();
    settle();
    return programStep([&] { w.gallery().nextPage(); });
}

Result statisticsWindow(bool naive, int which) {
    using namespace statistics;
    if (naive) {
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
    StatisticsWindows& w = p.windows->statistics();
    StatisticsWindow* windows[] = {&w.authors(), &w.persons(), &w.lendings(), &w.books()};
    StatisticsWindow& window = *windows[which];
    const Result r = programStep([&] { window.show(); });
    window.close();  // deletes the run's rows
    // The recorded statements wrote a run's rows that no window deletes.
    if (currentSide() == Side::Own) {
        QSqlDatabase db = bare();
        bareExec(db, QStringLiteral("DELETE FROM Stat_tmp"));
    }
    return r;
}

void restoreLending(QSqlDatabase& db, const QString& title) {
    bareExec(db, QStringLiteral("DELETE FROM Kolcsonzes WHERE KINEK_NEV = ?"), {kBorrower});
    bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = ?"), {title});
}

// The plain statements of one lending, in one transaction.
Result plainLending(QSqlDatabase& db, const QString& title) {
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const Result r = timed([&] {
        db.transaction();
        QList<QVariantList> rows;
        bareRead(db, QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = ? FOR UPDATE"), {title},
                 &rows);
        bareExec(db,
                 QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KINEK_TAGS_SZAM, "
                                "KONYV_CIM, ELVITEL_DATIDOP, SELEJTEZVE, STORNVA) VALUES "
                                "(?, ?, ?, ?, 0, 0)"),
                 {kBorrower, kBorrowerNumber, title, now});
        bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = ?"), {title});
        db.commit();
    });
    restoreLending(db, title);
    return r;
}

// A borrower of the bench's own, with a membership number no generated person has.
void addBorrower(QSqlDatabase& db) {
    bareExec(db, QStringLiteral("DELETE FROM KOSZ WHERE NEV = ?"), {kBorrower});
    bareExec(db, QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES (?, ?)"),
             {kBorrower, kBorrowerNumber});
}

void removeBorrower(QSqlDatabase& db) {
    bareExec(db, QStringLiteral("DELETE FROM KOSZ WHERE NEV = ?"), {kBorrower});
}

enum class WindowStep { Open, Choose, Store };

// One step at a desk (the lending or the return window), timed until the window is idle: its
// opening; "Választ" on the row found by typing `title` in the search field; or "Tárol" after
// the choice and `fill`, which fills what the store needs. `chosen` and `stored` name the row
// and the store in the errors.
template <class Desk>
Result deskStep(Desk& w, WindowStep step, const QString& title, const char* chosen,
                const char* stored, const std::function<void()>& fill) {
    Result r;
    const std::string notChosen = std::string("the searched ") + chosen + " was not chosen";
    if (step == WindowStep::Open) {
        r = programStep([&] { w.show(); });
    } else {
        w.show();
        w.titleSearch()->setText(title);
        if (step == WindowStep::Choose) {
            r = programStep([&] { w.choose(); });
            if (currentSide() == Side::Program && w.chosenTitle()->text() != title)
                throw std::runtime_error(notChosen);
        } else {
            w.choose();
            if (w.chosenTitle()->text() != title) throw std::runtime_error(notChosen);
            fill();
            r = programStep([&] {
                if (!w.store())
                    throw std::runtime_error(std::string("the ") + stored + " was not stored");
            });
        }
    }
    w.hide();
    return r;
}

// The lending window `TForm27` as the user works it: opened, the book found by typing its title
// in the search field, "Választ", the borrower chosen, "Tárol" (the sheet question answered
// Yes, the sheet to a previewer that shows nothing). `step` is the one timed, until the window
// is idle, with every re-read the window does after it. The naive side reads the lendable books
// whole (open, "Választ") or runs the plain lending statements ("Tárol").
Result lendingWindow(bool naive, WindowStep step) {
    QSqlDatabase db = bare();
    const QString title = freeBook(db);
    if (naive) {
        if (step == WindowStep::Store) return plainLending(db, title);
        return bareSelect(
            QStringLiteral("SELECT * FROM Konyv WHERE (SVE = 0 OR SVE IS NULL) AND (KVE = 0 OR "
                           "KVE IS NULL) ORDER BY CIM"));
    }
    addBorrower(db);
    Result r;
    try {
        // The recorded statements need no program; a window of it would hold the chosen
        // book's named lock, which they then wait for.
        if (currentSide() == Side::Own) {
            r = programStep({});
            restoreLending(db, title);
            removeBorrower(db);
            return r;
        }
        Program p;
        lending::LendingWindows windows(*p.dm, p.dialogs, p.previewer, nullptr);
        lending::TForm27& w = windows.lendingWindow();
        r = deskStep(w, step, title, "book", "lending", [&] {
            w.borrower()->setEditText(db::TDataModule1::borrowerEntry(kBorrower, kBorrowerNumber));
        });
    } catch (...) {
        restoreLending(db, title);
        removeBorrower(db);
        throw;
    }
    restoreLending(db, title);
    removeBorrower(db);
    return r;
}

// The return window `TForm29` likewise: opened, the lending found by typing its book's title,
// "Választ", "Tárol". The naive side reads the open lendings whole or runs the plain return
// statements.
Result returnWindow(bool naive, WindowStep step) {
    QSqlDatabase db = bare();
    const QString title = openLendingTitle(db);
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const auto restore = [&] {
        bareExec(db,
                 QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = NULL, VISSZAH_ALLAPOT = "
                                "NULL WHERE KONYV_CIM = ?"),
                 {title});
        bareExec(db, QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = ?"), {title});
    };
    Result r;
    if (naive) {
        if (step != WindowStep::Store)
            return bareSelect(
                QStringLiteral("SELECT * FROM Kolcsonzes WHERE (SELEJTEZVE = 0 OR SELEJTEZVE IS "
                               "NULL) AND (STORNVA = 0 OR STORNVA IS NULL) AND (VISSZAH_DATIDOP "
                               "IS NULL OR VISSZAH_DATIDOP = '') ORDER BY KONYV_CIM"));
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
        restore();
        return r;
    }
    try {
        if (currentSide() == Side::Own) {
            r = programStep({});
            restore();
            return r;
        }
        Program p;
        lending::LendingWindows windows(*p.dm, p.dialogs, p.previewer, nullptr);
        lending::TForm29& w = windows.returnWindow();
        r = deskStep(w, step, title, "lending", "return",
                     [&] { w.condition()->setText(QStringLiteral("jó")); });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return r;
}

Result discardRun(bool naive) {
    makeDiscardCopy();
    const QDate today = QDate::currentDate();
    Result r;
    try {
        if (naive) {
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
            Program p(kDiscardCopy, Start::DataOnly);
            discard::DiscardConditions c;
            c.byLending = true;
            c.lendingRelation = QStringLiteral(">=");
            c.lendingNumber = QStringLiteral("365");
            discard::DiscardRun run(*p.dm, p.dialogs);
            r = programStep([&] {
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

Result report(bool naive) {
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lista.pdf"));
    const QString sql = books::bookBrowseQuery().allRows() + QStringLiteral(" LIMIT 1000");
    if (naive) {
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
    return programStep([&] {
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
Result overdueFirstScreen(bool naive) {
    if (naive) return bareSelect(circulation::overdueStatement(), {QDate::currentDate()});
    Program p;
    circulation::OverdueWindow w(*p.dm, p.dialogs, p.previewer);
    const Result r = programStep([&] { w.show(); });
    w.hide();
    return r;
}

// A sheet run of 1 000 labels (4 x 10 stock) to PDF; the bare side reads the same rows.
Result labelsPdf(bool naive) {
    const QString sql =
        QStringLiteral("SELECT SOR_AZ, CIM, MEGTALALH FROM Konyv ORDER BY SOR_AZ LIMIT 1000");
    if (naive) return bareSelect(sql);
    QSqlDatabase db = bare();
    QList<QVariantList> rows;
    bareRead(db, sql, {}, &rows);
    QTemporaryDir folder;
    return programStep([&] {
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
Result scannedLending(bool naive) {
    QSqlDatabase db = bare();
    const QString title = freeBook(db);
    if (naive) return plainLending(db, title);
    QList<QVariantList> rows;
    bareRead(db, QStringLiteral("SELECT SOR_AZ FROM Konyv WHERE CIM = ? LIMIT 1"), {title}, &rows);
    const QString code = lending::copyCode(rows.value(0).value(0).toLongLong());
    addBorrower(db);
    Result r;
    {
        Program p;
        lending::LendingWindows windows(*p.dm, p.dialogs, p.previewer, nullptr);
        lending::TForm27& w = windows.lendingWindow();
        w.show();
        w.scanned(kBorrowerNumber);
        r = programStep([&] {
            if (!w.scanned(code) || !w.store()) throw std::runtime_error("not lent");
        });
        w.hide();
    }
    restoreLending(db, title);
    removeBorrower(db);
    return r;
}

using Measure = std::function<Result(bool)>;

const std::vector<std::pair<QString, Measure>>& table() {
    static const std::vector<std::pair<QString, Measure>> t = {
        {"startup", startup},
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
        {"lending_window_open", [](bool b) { return lendingWindow(b, WindowStep::Open); }},
        {"lending_choose", [](bool b) { return lendingWindow(b, WindowStep::Choose); }},
        {"lending_store", [](bool b) { return lendingWindow(b, WindowStep::Store); }},
        {"return_window_open", [](bool b) { return returnWindow(b, WindowStep::Open); }},
        {"return_choose", [](bool b) { return returnWindow(b, WindowStep::Choose); }},
        {"return_store", [](bool b) { return returnWindow(b, WindowStep::Store); }},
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

void setStatementFile(const QString& path, bool record) {
    statementFile() = {path, record};
}

bool hasOwnSide(const QString& figure) {
    return figure != QLatin1String("backup") && figure != QLatin1String("restore");
}

Result measure(const QString& figure, Side side) {
    currentSide() = side;
    for (const auto& [name, m] : table())
        if (name == figure) return m(side == Side::Naive);
    throw std::runtime_error("unknown figure: " + figure.toStdString());
}

}  // namespace polcaro::bench

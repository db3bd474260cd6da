/*
 * Carries out a whole discard run: it checks the conditions, opens the export file, walks through
 * the books, writes a log row and refreshes the datasets. One Walk object carries the date, the
 * file and the running totals through these steps. Each qualifying book goes to BookDiscard, and
 * only a row that comes back is counted and exported. Once the walk has begun, an exception is
 * held back until the closing steps are done, because books discarded before it stay discarded.
 */
#include "discard/DiscardRun.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/Windows1250.h"
#include "database/DataModule.h"
#include "discard/BookDiscard.h"
#include "discard/DiscardSource.h"
#include "discard/ExportRecord.h"

#include <QFile>
#include <QFileInfo>

namespace polcaro::discard {

// The state of one run while it goes through the books.
struct DiscardRun::Walk {
    // Keeps a reference to the conditions, which must outlive the walk.
    explicit Walk(const DiscardConditions& c) : conditions(c) {}
    const DiscardConditions& conditions;
    QDate today;
    QString todayText;
    // Not owned: run() holds the file, and this is null when nothing is to be exported.
    QFile* file = nullptr;
    bool writeFailed = false;
    DiscardTotals totals;
};

DiscardRun::DiscardRun(db::TDataModule1& dataModule, Dialogs& dialogs)
    : dm_(dataModule), dialogs_(dialogs) {}

std::optional<DiscardTotals> DiscardRun::run(const DiscardConditions& conditions,
                                             const QString& exportPath, DiscardObserver* observer) {
    if (const auto error = validationError(conditions)) {
        dialogs_.message(kValidationCaption, *error);
        return std::nullopt;
    }
    WaitCursor wait(dialogs_);
    // Stands in for a null observer, so the walk can call it without checking.
    DiscardObserver silent;
    if (!observer) observer = &silent;

    // The export file is settled first, so that one that cannot be created stops the run
    // before anything is read or changed.
    std::unique_ptr<QFile> file;
    if (!exportPath.isEmpty()) {
        // Declining to overwrite does not stop the run: it goes on without a file, and the log
        // then holds kNoExport instead of the path.
        const bool write = !QFileInfo::exists(exportPath) ||
                           dialogs_.question(kOverwriteCaption, kOverwriteQuestion);
        if (write) {
            file = std::make_unique<QFile>(exportPath);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                dialogs_.error(QStringLiteral("Az export állomány nem hozható létre: %1 (%2) !")
                                   .arg(exportPath, file->errorString()));
                return std::nullopt;
            }
        }
    }

    Walk walk(conditions);
    // Read once, so a run that passes midnight still uses one date for its day counts, its books
    // and its log row.
    walk.today = today_ ? today_() : QDate::currentDate();
    walk.todayText = dateText(walk.today).left(10);
    walk.file = file.get();
    walk.totals.exported = file ? exportPath : kNoExport;

    observer->started();
    std::exception_ptr failure;
    try {
        walkBooks(walk, *observer);
    } catch (...) {
        // Kept rather than thrown on, so that the steps below still run. They store their own
        // exception only when none is held yet, so the caller gets the first one.
        failure = std::current_exception();
    }

    if (file) {
        file->close();
        // Buffered bytes may reach the disk only on closing, so a full disk can show up as late as
        // this.
        if (file->error() != QFileDevice::NoError) walk.writeFailed = true;
    }
    // The log row is written whatever happened on the way, with what was done.
    try {
        writeLogRow(walk);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    // The datasets show the server's rows again, the discards among them.
    try {
        dm_.tbl_Konyv.refresh();
        dm_.tbl_Kolcsonzes.refresh();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (walk.writeFailed)
        dialogs_.error(
            QStringLiteral("Az export állomány írása nem sikerült: %1 !").arg(exportPath));
    if (failure) std::rethrow_exception(failure);
    return walk.totals;
}

void DiscardRun::walkBooks(Walk& walk, DiscardObserver& observer) {
    const db::Connection& connection = dm_.UniConnection2;
    // Every book, in the order of the book dataset, whatever its filter.
    const std::vector<BookEntry> books = readBooks(connection, dm_.tbl_Konyv.indexFieldNames());
    OpenLendings lendings;
    // With neither condition ticked no book can qualify, so the lendings are not read; the walk
    // still visits each book and the run is logged with a count of 0.
    if (walk.conditions.byValue || walk.conditions.byLending)
        lendings.read(connection, dm_.tbl_Kolcsonzes.indexFieldNames());

    BookDiscard discard(dm_, walk.todayText);
    const int total = int(books.size());
    for (int i = 0; i < total; ++i) {
        const BookEntry& book = books[size_t(i)];
        const QString title = book.title.toString();
        const OpenLending* lending = book.discarded ? nullptr : lendings.of(title, book.id);
        // Used twice: here on the value from the list, to spare unsuitable books the locks and the
        // transaction, and then inside BookDiscard on the value read under the lock. The second
        // answer decides.
        const auto reasonFor = [&](double value) {
            return discardReason(
                walk.conditions, value,
                lending ? std::optional<QString>(lending->takenAway.toString()) : std::nullopt,
                walk.today);
        };
        // A discarded book is never discarded again.
        if (!book.discarded && !reasonFor(book.value).isEmpty()) {
            const std::optional<BookRow> row = discard.discard(book, lending, reasonFor);
            // Brings the list read at the start up to date before the next book is looked up in
            // it. The lending pointer is not used after this.
            if (lending && discard.closedLending()) lendings.closed(title, lending);
            if (row) {
                walk.totals.count += 1;
                // The sums come from the row as discarded, not from the earlier list; a null price
                // or value adds 0.
                walk.totals.price += row->value(QStringLiteral("BARYOURCURR")).toDouble();
                walk.totals.value += row->value(QStringLiteral("ERTEK")).toDouble();
                // After one failed write nothing more goes to the file, but the discards continue;
                // run() reports the failure at the end.
                if (walk.file && !walk.writeFailed) {
                    const QByteArray bytes = toWindows1250(
                        exportRecord([&row](const QString& column) { return row->value(column); }));
                    if (walk.file->write(bytes) != bytes.size()) walk.writeFailed = true;
                }
                observer.discarded(walk.totals.count);
            }
        }
        // Also reached for books that stay, so the progress follows the books looked at, not those
        // discarded.
        observer.visited(i + 1, total);
    }
}

// Runs after a broken walk too, so the totals may cover only part of the books. SDAT gets the same
// text as the discarded books, and the text of an unticked condition is left empty.
void DiscardRun::writeLogRow(const Walk& walk) {
    db::TableDataset& log = dm_.tbl_S_Naplo;
    const DiscardConditions& c = walk.conditions;
    if (!log.append()) return;
    log.field(QStringLiteral("SDAT")).setString(walk.todayText);
    log.field(QStringLiteral("FELTA"))
        .setString(c.byValue ? valueLogText(c.valueRelation, c.valueNumber) : QString());
    log.field(QStringLiteral("FELTC"))
        .setString(c.byLending ? lendingLogText(c.lendingRelation, c.lendingNumber) : QString());
    log.field(QStringLiteral("EXPALL")).setString(walk.totals.exported);
    log.field(QStringLiteral("DARAB")).setInteger(walk.totals.count);
    log.field(QStringLiteral("BAR")).setFloat(0.0);
    log.field(QStringLiteral("AR")).setFloat(walk.totals.price);
    log.field(QStringLiteral("ERT")).setFloat(walk.totals.value);
    // A row that could not be posted is dropped, so that the shared log dataset is not left with
    // an unfinished record.
    if (!log.post()) log.cancel();
}

}  // namespace polcaro::discard

#include "discard/DiscardRun.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "discard/ExportRecord.h"
#include "discard/Windows1250.h"

#include <QFile>
#include <QFileInfo>

namespace polcaro::discard {

namespace {
const QString kOpenLendings = QStringLiteral("VISSZAH_DATIDOP = ''");
}  // namespace

// The state of one run while it visits the books.
struct DiscardRun::Walk {
    explicit Walk(const DiscardConditions& c) : conditions(c) {}
    const DiscardConditions& conditions;
    qint64 valueNumber = 0;
    qint64 lendingNumber = 0;
    QDate today;
    QString todayText;
    QFile* file = nullptr;
    bool writeFailed = false;
    bool stale = false;  // a rolled-back discard left the datasets unlike the server
    DiscardTotals totals;
    // Title -> take-away time of the book's open lending (the first in the dataset's order),
    // so that a book's lending is found without a scan of the lendings.
    QHash<QString, QString> openLendings;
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
    DiscardObserver silent;
    if (!observer) observer = &silent;

    // The export file is settled first, so that one that cannot be created stops the run
    // before anything is read or changed.
    std::unique_ptr<QFile> file;
    if (!exportPath.isEmpty()) {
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

    db::TableDataset& books = dm_.tbl_Konyv;
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    const db::Dataset::FilterState lendingFilter = lendings.filterState();
    const bool booksFiltered = books.isFiltered();

    Walk walk(conditions);
    walk.valueNumber = conditions.valueNumber.trimmed().toLongLong();
    walk.lendingNumber = conditions.lendingNumber.trimmed().toLongLong();
    walk.today = today_ ? today_() : QDate::currentDate();
    walk.todayText = dateText(walk.today).left(10);
    walk.file = file.get();
    walk.totals.exported = file ? exportPath : kNoExport;

    observer->started();
    std::exception_ptr failure;
    try {
        // Every book is visited; the lendings are the open ones, re-read from the server.
        lendings.setFilter(kOpenLendings);
        lendings.setFiltered(true);
        books.setFiltered(false);
        lendings.refresh();
        books.refresh();
        for (int i = lendings.recordCount() - 1; i >= 0; --i)
            walk.openLendings.insert(
                lendings.valueAt(i, QStringLiteral("KONYV_CIM")).toString(),
                lendings.valueAt(i, QStringLiteral("ELVITEL_DATIDOP")).toString());

        const int total = books.recordCount();
        for (int i = 0; i < total; ++i) {
            books.setCurrentRow(i);
            visitBook(walk, *observer);
            observer->visited(i + 1, total);
        }
    } catch (...) {
        failure = std::current_exception();
        walk.stale = true;
        // A discard cut short never reaches the server by a later store.
        if (books.isEditing()) books.cancel();
        if (lendings.isEditing()) lendings.cancel();
    }

    if (file) {
        file->close();
        if (file->error() != QFileDevice::NoError) walk.writeFailed = true;
    }
    // The log row is written whatever happened on the way, with what was done.
    try {
        writeLogRow(walk);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        lendings.restoreFilterState(lendingFilter);
        books.setFiltered(booksFiltered);
        if (walk.stale) {
            books.refresh();
            lendings.refresh();
        }
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (walk.writeFailed)
        dialogs_.error(
            QStringLiteral("Az export állomány írása nem sikerült: %1 !").arg(exportPath));
    if (failure) std::rethrow_exception(failure);
    return walk.totals;
}

void DiscardRun::visitBook(Walk& walk, DiscardObserver& observer) {
    db::TableDataset& books = dm_.tbl_Konyv;
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    if (books.field(QStringLiteral("SVE")).asBoolean()) return;  // never discarded twice

    const DiscardConditions& c = walk.conditions;
    const QString title = books.field(QStringLiteral("CIM")).asString();
    // The open lending of the book: the same title, letter case included.
    const auto lending = walk.openLendings.constFind(title);

    QString reason;
    if (c.byValue &&
        valueConditionHolds(c.valueRelation, books.field(QStringLiteral("ERTEK")).asFloat(),
                            walk.valueNumber))
        reason = valueReason(c.valueRelation, c.valueNumber);
    if (reason.isEmpty() && c.byLending && lending != walk.openLendings.cend()) {
        // A take-away time that does not read as a date-time does not meet the condition.
        const auto days = daysOut(*lending, walk.today);
        if (days && lendingConditionHolds(c.lendingRelation, *days, walk.lendingNumber))
            reason = lendingReason(c.lendingRelation, c.lendingNumber);
    }
    if (reason.isEmpty()) return;

    const bool closesLending = lending != walk.openLendings.cend();
    const bool done =
        discardBook(reason, closesLending ? lendings.keyRow(title) : -1, walk.todayText);
    if (closesLending) {
        // The next open lending of the title, if the data holds a second one, takes its place.
        const int next = lendings.keyRow(title);
        if (next >= 0)
            walk.openLendings.insert(
                title, lendings.valueAt(next, QStringLiteral("ELVITEL_DATIDOP")).toString());
        else
            walk.openLendings.remove(title);
    }
    if (!done) {
        walk.stale = true;
        return;
    }
    walk.totals.count += 1;
    walk.totals.price += books.field(QStringLiteral("BARYOURCURR")).asFloat();
    walk.totals.value += books.field(QStringLiteral("ERTEK")).asFloat();
    if (walk.file && !walk.writeFailed) {
        const QString record =
            exportRecord([&books](const QString& column) { return books.value(column); });
        const QByteArray bytes = toWindows1250(record);
        if (walk.file->write(bytes) != bytes.size()) walk.writeFailed = true;
    }
    observer.discarded(walk.totals.count);
}

bool DiscardRun::discardBook(const QString& reason, int lendingRow, const QString& todayText) {
    db::TableDataset& books = dm_.tbl_Konyv;
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    // The book row and its lending change together or not at all.
    db::Transaction transaction(dm_.UniConnection2);
    if (!books.edit()) return false;
    books.field(QStringLiteral("SVE")).setBoolean(true);
    books.field(QStringLiteral("SDAT")).setString(todayText);
    books.field(QStringLiteral("SOK")).setString(reason);
    if (lendingRow >= 0) books.field(QStringLiteral("KVE")).setBoolean(false);
    if (!books.post()) {
        books.cancel();
        return false;
    }
    if (lendingRow >= 0) {
        if (!lendings.setCurrentRow(lendingRow) || !lendings.edit()) return false;
        lendings.field(QStringLiteral("VISSZAH_DATIDOP")).setString(todayText);
        lendings.field(QStringLiteral("SELEJTEZVE")).setBoolean(true);
        lendings.field(QStringLiteral("SELEJTEZVE_DAT")).setString(todayText);
        if (!lendings.post()) {
            lendings.cancel();
            return false;
        }
    }
    transaction.commit();
    return true;
}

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
    if (!log.post()) log.cancel();
}

}  // namespace polcaro::discard

#include "database/SeedImport.h"

#include "common/Latin2.h"
#include "database/DataModule.h"
#include "database/SeedTables.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace polcaro::db {
namespace {

// QtSql connection names must be unique in the process.
QString uniqueName(const QString& base) {
    static int instances = 0;
    return QStringLiteral("%1#%2").arg(base).arg(++instances);
}

// A failure after which the table's transaction is gone: the server ended the session (and rolled
// the work back), or chose the transaction as a deadlock's victim. Retrying a row cannot help;
// the table's copy as a whole failed.
bool endsTransaction(const DbError& e) {
    return e.isLostConnection() || e.kind() == DbError::Kind::Connection ||
           e.serverErrorNumber() == 1213;
}

// The message for a session lost during a table's copy. Only a lost commit leaves the outcome
// open; either way the table is whole or empty, and an empty one is offered at the next login.
QString lostConnectionText(const SeedTable& table, bool outcomeUnknown) {
    const QString lost = QStringLiteral(
        "Megszakadt a kapcsolat az adatbázis-szerverrel a(z) %1 adattábla importálása közben !")
                             .arg(table.label);
    if (outcomeUnknown)
        return lost + QStringLiteral(
                          " Nem tudható, hogy az adatok kiírása megtörtént-e: a szerver "
                          "elérhetővé válása után jelentkezzen be újra, és ha az adattábla "
                          "üres maradt, az importálást ismét felajánljuk.");
    return lost + QStringLiteral(
                      " Az adattáblába nem került adat: a szerver elérhetővé válása után "
                      "jelentkezzen be újra, és az importálást ismét felajánljuk.");
}

QVariant nullValue(bool photo) {
    return QVariant(QMetaType(photo ? QMetaType::QByteArray : QMetaType::QString));
}

// Collects seed rows and stores them in the working table as multi-row INSERT statements, inside
// the table's transaction. A statement is atomic, so a failed one stored nothing; its rows are
// then stored one at a time, each failure going to the store question, so exactly the rows
// before a given-up row stay. A failure that ended the transaction is thrown on.
class RowWriter {
public:
    RowWriter(const SeedTable& table, TableDataset& target, DatasetHandler& handler, int maxRows,
              qint64 maxBytes)
        : table_(table),
          target_(target),
          handler_(handler),
          // A prepared statement takes at most 65535 parameters.
          maxRows_(qBound(1, maxRows, 60000 / int(qMax<qsizetype>(1, table.columns.size())))),
          maxBytes_(maxBytes) {
        QStringList cols;
        for (const QString& c : table_.columns) cols << quoteIdentifier(c);
        head_ = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                    .arg(quoteIdentifier(table_.table), cols.join(QLatin1Char(',')));
        group_ = QLatin1Char('(') +
                 QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                 QLatin1Char(')');
    }

    // Adds a row; false when a store failed and the user gave it up.
    bool add(QVariantList row) {
        for (const QVariant& v : row)
            bytes_ +=
                v.typeId() == QMetaType::QByteArray ? v.toByteArray().size() : v.toString().size();
        pending_.push_back(std::move(row));
        if (int(pending_.size()) >= maxRows_ || bytes_ >= maxBytes_) return flush();
        return true;
    }

    bool flush() {
        if (pending_.empty()) return true;
        const bool together =
            pending_.size() > 1 &&
            std::all_of(pending_.cbegin(), pending_.cend(),
                        [this](const auto& r) { return !firstBadCharacter(r).has_value(); });
        if (together) {
            try {
                send(0, pending_.size());
                stored_ += int(pending_.size());
                clear();
                return true;
            } catch (const DbError& e) {
                if (e.kind() == DbError::Kind::Usage || endsTransaction(e)) throw;
                // Nothing of the statement was stored: find the failing row one by one.
            }
        }
        for (size_t i = 0; i < pending_.size(); ++i) {
            for (;;) {
                try {
                    checkRepresentable(pending_[i]);
                    send(i, 1);
                    ++stored_;
                    break;
                } catch (const DbError& e) {
                    if (e.kind() == DbError::Kind::Usage || endsTransaction(e)) throw;
                    if (handler_.onError(target_, FailedOperation::Post, e) != ErrorAnswer::Retry) {
                        clear();
                        return false;
                    }
                }
            }
        }
        clear();
        return true;
    }

    int stored() const { return stored_; }

private:
    void clear() {
        pending_.clear();
        bytes_ = 0;
    }

    void send(size_t from, size_t count) {
        QVariantList params;
        params.reserve(qsizetype(count) * table_.columns.size());
        for (size_t i = from; i < from + count; ++i) params += pending_[i];
        const QString sql = head_ + QStringList(qsizetype(count), group_).join(QLatin1Char(','));
        target_.connection().exec(sql, params, QStringLiteral("post"));
    }

    struct BadCharacter {
        QString column;
        QString character;
    };
    std::optional<BadCharacter> firstBadCharacter(const QVariantList& row) const {
        for (int c = 0; c < table_.columns.size(); ++c) {
            if (table_.isPhoto(table_.columns[c]) || row[c].isNull()) continue;
            if (const auto bad = firstUnstorable(row[c].toString()))
                return BadCharacter{table_.columns[c], *bad};
        }
        return std::nullopt;
    }

    // The same refusal a dataset gives: the field is named instead of a misleading lock question.
    void checkRepresentable(const QVariantList& row) const {
        const auto bad = firstBadCharacter(row);
        if (!bad) return;
        DbError e(DbError::Kind::Unrepresentable, QStringLiteral("post"),
                  unstorableCharacterMessage(bad->column, bad->character));
        e.column = bad->column;
        e.character = bad->character;
        throw e;
    }

    const SeedTable& table_;
    TableDataset& target_;
    DatasetHandler& handler_;
    const int maxRows_;
    const qint64 maxBytes_;
    QString head_;
    QString group_;
    std::vector<QVariantList> pending_;
    qint64 bytes_ = 0;
    int stored_ = 0;
};

}  // namespace

QString seedDatabasePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("polcaro-seed.sqlite"));
}

SeedImport::SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath)
    : dm_(dm), dialogs_(dialogs), seedPath_(std::move(seedPath)), progress_(noProgress_) {}

SeedImport::SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath, Progress& progress)
    : dm_(dm), dialogs_(dialogs), seedPath_(std::move(seedPath)), progress_(progress) {}

bool SeedImport::isEmpty(const TableDataset& target) const {
    QSqlQuery q = target.connection().exec(
        QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteIdentifier(target.tableName())), {},
        QStringLiteral("seed"));
    return !q.next();
}

bool SeedImport::run() {
    for (const SeedTable& table : seedTables()) {
        TableDataset* target = dm_.tableDataset(table.table);
        try {
            // A table that already has rows (filled by hand or by an earlier import) is passed
            // over without a question; a declined one stays empty and is offered next time.
            if (!isEmpty(*target)) continue;
            if (!dialogs_.ask(table.question)) continue;
            const bool completed = copyWithRetry(table, *target);
            // The rows arrived by SQL: a dataset already open reads them.
            if (target->isOpen()) target->refresh();
            if (!completed) return false;
        } catch (const DbError& e) {
            if (e.isLostConnection() || e.kind() == DbError::Kind::Connection)
                dialogs_.error(lostConnectionText(table, e.outcomeUnknown));
            else
                dialogs_.error(e.text());
            return false;
        }
    }
    return true;
}

bool SeedImport::copyWithRetry(const SeedTable& table, TableDataset& target) {
    for (;;) {
        try {
            WaitCursor wait(dialogs_);
            return copyTable(table, target);
        } catch (const DbError& e) {
            // A deadlock rolled the whole table back: the store question offers it again.
            if (e.serverErrorNumber() != 1213) throw;
            if (dm_.retryHandler().onError(target, FailedOperation::Post, e) !=
                ErrorAnswer::Retry)
                return false;
        }
    }
}

bool SeedImport::copyTable(const SeedTable& table, TableDataset& target) {
    // Opening a missing file would create an empty one: report it as missing instead.
    if (!QFileInfo(seedPath_).isFile())
        throw DbError(DbError::Kind::Usage, QStringLiteral("seed"),
                      QStringLiteral("A kezdőadatbázis nem található: %1 !")
                          .arg(QDir::toNativeSeparators(seedPath_)));
    LocalStore seed(uniqueName(table.dataset), seedPath_);
    seed.connect();
    if (!seed.hasTable(table.table))
        throw DbError(
            DbError::Kind::Usage, QStringLiteral("seed"),
            QStringLiteral("A(z) %1 tábla nem található a kezdőadatbázisban !").arg(table.table));
    // Every table is checked: an unprotected one opens with any password.
    seed.checkPassword(table.table, dm_.settings().localStoreTablePassword);

    QStringList cols;
    for (const QString& c : table.columns) cols << quoteIdentifier(c);
    const QString source = quoteIdentifier(table.table);
    int total = 0;
    {
        QSqlQuery count = seed.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(source));
        if (count.next()) total = count.value(0).toInt();
    }

    ProgressGuard progress(
        progress_, QStringLiteral("Adatok importálása: %1 adattábla").arg(table.label), total);
    // The table's rows arrive in one transaction: a session ended by the server (a restart, a
    // cut network) leaves the table empty, so the next login offers it again, never a part of
    // it that would no longer be offered. Rows the user chose to keep (No to the store
    // question) are committed.
    Transaction transaction(target.connection());
    RowWriter writer(table, target, dm_.retryHandler(), batchRows_, batchBytes_);
    {
        // Rows in the order of the seed table's index; equal keys in the order they were stored.
        QSqlQuery rows = seed.exec(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                .arg(cols.join(QStringLiteral(", ")), source, quoteIdentifier(table.keyColumn)));
        while (rows.next()) {
            QVariantList row;
            row.reserve(table.columns.size());
            for (int c = 0; c < table.columns.size(); ++c) {
                const QVariant v = rows.value(c);
                const bool photo = table.isPhoto(table.columns[c]);
                if (v.isNull())
                    row << nullValue(photo);
                else if (photo)
                    row << v.toByteArray();  // the bytes unchanged
                else
                    row << v.toString();  // every other column travels as text
            }
            const int before = writer.stored();
            if (!writer.add(std::move(row))) {
                transaction.commit();
                return false;
            }
            if (writer.stored() != before) progress.step(writer.stored());
        }
    }
    const bool completed = writer.flush();
    transaction.commit();
    progress.step(writer.stored());
    return completed;
}

}  // namespace polcaro::db

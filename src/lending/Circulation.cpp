/*
 * Reads and writes the lending settings, works out due dates and overdue days, converts between
 * row identities and copy codes, and looks up a book by its identity. Settings are name and value
 * rows in one table: reading starts from defaults and overrides them row by row, and writing
 * stores all of them in one transaction. A valid stored due date takes precedence over one worked
 * out from the take-away time.
 */
#include "lending/Circulation.h"

#include "common/DateText.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace polcaro::lending {

namespace {

// These names are the stored keys; changing one would orphan the rows already saved under it.
const QString kDaysKey = QStringLiteral("KOLCSONZESI_IDO");
const QString kLimitKey = QStringLiteral("KOLCSONZESI_KORLAT");
const QString kReminderKeys[3] = {QStringLiteral("FELSZOLITAS_1"), QStringLiteral("FELSZOLITAS_2"),
                                  QStringLiteral("FELSZOLITAS_3")};
const QString kLabelKey = QStringLiteral("CIMKE_ELRENDEZES");

}  // namespace

QString defaultReminderText(int number) {
    switch (number) {
        case 1:
            return QStringLiteral(
                "Tisztelt Olvasónk! Nyilvántartásunk szerint az alább felsorolt könyvek "
                "kölcsönzési ideje lejárt. Kérjük, szíveskedjen azokat mielőbb visszahozni.");
        case 2:
            return QStringLiteral(
                "Tisztelt Olvasónk! Korábbi felszólításunk ellenére az alább felsorolt könyvek "
                "még nem érkeztek vissza. Kérjük, hogy azokat nyolc napon belül hozza vissza.");
        // Serves 3 and any other number, so 0 gets the last text here, while reminderText() clamps
        // 0 to the first.
        default:
            return QStringLiteral(
                "Tisztelt Olvasónk! Ismételt felszólításaink ellenére az alább felsorolt könyvek "
                "még mindig nincsenek nálunk. Kérjük, azonnal hozza vissza őket, különben a "
                "könyvek értékének megtérítését kell kérnünk.");
    }
}

QString CirculationSettings::reminderText(int number) const {
    return reminderTexts[std::clamp(number, 1, 3) - 1];
}

bool circulationSchemaPresent(const db::Connection& connection) {
    // Steps only ever add: once a database has the column it keeps it, so a positive answer is
    // remembered per server and database and the lending asks information_schema only until then.
    static QMutex mutex;
    static QSet<QString> present;
    const db::ConnectionSettings& s = connection.settings();
    const QString key = QStringLiteral("%1:%2/%3").arg(s.server).arg(s.port).arg(s.database);
    {
        // The lock is not held during the query below. Two threads may then both ask the server,
        // and the second insert into the set changes nothing.
        const QMutexLocker lock(&mutex);
        if (present.contains(key)) return true;
    }
    const bool found =
        db::columnExists(connection, db::currentDatabase(connection), QStringLiteral("Kolcsonzes"),
                         QLatin1String(kDueDateColumn));
    // A missing column is not remembered, so a later call notices it once it has been added.
    if (found) {
        const QMutexLocker lock(&mutex);
        present.insert(key);
    }
    return found;
}

CirculationSettings readCirculationSettings(const db::Connection& connection) {
    CirculationSettings s;
    for (int i = 0; i < 3; ++i) s.reminderTexts[i] = defaultReminderText(i + 1);
    QSqlQuery q;
    try {
        q = connection.exec(QStringLiteral("SELECT `NEV`, `ERTEK` FROM %1")
                                .arg(db::quoteIdentifier(QLatin1String(kSettingsTable))),
                            {}, QStringLiteral("SQL"));
    } catch (const db::DbError& e) {
        if (e.serverErrorNumber() == 1146) return s;  // no such table: the defaults
        throw;
    }
    while (q.next()) {
        const QString key = q.value(0).toString();
        const QString value = q.value(1).toString();
        bool ok = false;
        if (key == kDaysKey) {
            const int days = value.trimmed().toInt(&ok);
            // An unreadable or out-of-range number leaves lendingDays as it was.
            if (ok && days > 0 && days <= kMaxLendingDays) s.lendingDays = days;
        } else if (key == kLimitKey) {
            const int limit = value.trimmed().toInt(&ok);
            // Unlike the days, a value that is not a positive number clears the limit: an empty
            // text, 0 and -5 all mean none.
            s.loanLimit = ok && limit > 0 ? std::optional<int>(limit) : std::nullopt;
        } else if (key == kLabelKey) {
            s.labelLayout = value;
        } else {
            // A blank stored text does not replace the default; unknown keys match none of the
            // three and are ignored.
            for (int i = 0; i < 3; ++i)
                if (key == kReminderKeys[i] && !value.trimmed().isEmpty())
                    s.reminderTexts[i] = value;
        }
    }
    return s;
}

void writeCirculationSettings(const db::Connection& connection, const CirculationSettings& s) {
    // Updating in place relies on a unique key over `NEV`; without one, each save would add new
    // rows.
    const QString sql = QStringLiteral(
                            "INSERT INTO %1 (`NEV`, `ERTEK`) VALUES (?, ?) ON DUPLICATE KEY UPDATE "
                            "`ERTEK` = VALUES(`ERTEK`)")
                            .arg(db::quoteIdentifier(QLatin1String(kSettingsTable)));
    db::Transaction tx(connection);
    auto put = [&](const QString& key, const QString& value) {
        connection.exec(sql, {key, value}, QStringLiteral("post"));
    };
    put(kDaysKey, QString::number(s.lendingDays));
    // No limit is stored as an empty text, which the reader turns back into none.
    put(kLimitKey, s.loanLimit ? QString::number(*s.loanLimit) : QString());
    for (int i = 0; i < 3; ++i) put(kReminderKeys[i], s.reminderTexts[i]);
    put(kLabelKey, s.labelLayout);
    tx.commit();
}

QDate dueDate(const QDate& takeAway, int lendingDays) {
    return takeAway.addDays(lendingDays);
}

std::optional<QDate> effectiveDueDate(const QVariant& storedDueDate, const QString& takeAwayTime,
                                      int lendingDays) {
    // A stored date wins even when lendingDays has changed since. Without one, a book taken on the
    // 1st with 14 days is due on the 15th; an unreadable take-away time gives nullopt.
    if (!storedDueDate.isNull()) {
        const QDate stored = storedDueDate.toDate();
        if (stored.isValid()) return stored;
    }
    const std::optional<QDateTime> takenAway = readDateTimeText(takeAwayTime.trimmed());
    if (!takenAway) return std::nullopt;
    return dueDate(takenAway->date(), lendingDays);
}

// Due today counts as 0 and due yesterday as 1; a future due date gives a negative difference,
// raised to 0.
int daysOverdue(const QDate& due, const QDate& today) {
    return std::max<qint64>(0, due.daysTo(today));
}

// Nine digits is a minimum width: 42 becomes K000000042, while a ten-digit id is written in full.
QString copyCode(qint64 bookRowId) {
    return QStringLiteral("K%1").arg(bookRowId, 9, 10, QLatin1Char('0'));
}

std::optional<qint64> readCopyCode(const QString& code) {
    // At most 18 digits, which still fit a qint64. Trimming and upper-casing let k000000042 read
    // as 42.
    static const QRegularExpression form(QStringLiteral("^K(\\d{9,18})$"));
    const QRegularExpressionMatch m = form.match(code.trimmed().toUpper());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 id = m.captured(1).toLongLong(&ok);
    // K000000000 matches the form but yields 0, which is turned away here.
    if (!ok || id <= 0) return std::nullopt;
    return id;
}

// The value indexes below follow the column order of the SELECT. Null flags read as false and null
// texts as empty; an unknown id gives nullopt.
std::optional<BookRow> readBookRow(const db::Connection& connection, qint64 id) {
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT `CIM`, `SZERZO`, `ISBN`, `KIADAS`, `KIADEV`, `ALLAPOT`, `KVE`, "
                       "`SVE` FROM `Konyv` WHERE %1 = ?")
            .arg(db::quoteIdentifier(db::rowIdColumn())),
        {id}, QStringLiteral("lookup"));
    if (!q.next()) return std::nullopt;
    BookRow b;
    b.id = id;
    b.title = q.value(0).toString();
    b.author = q.value(1).toString();
    b.isbn = q.value(2).toString();
    b.edition = q.value(3).toString();
    b.year = q.value(4).toString();
    b.condition = q.value(5).toString();
    b.lent = q.value(6).toInt() != 0;
    b.discarded = q.value(7).toInt() != 0;
    return b;
}

}  // namespace polcaro::lending

#include "database/DbError.h"

#include <QRegularExpression>

namespace polcaro::db {

namespace {
std::string describe(const QString& operation, const QString& text, const QString& statement) {
    QString s = operation + QStringLiteral(": ") + text;
    if (!statement.isEmpty()) s += QStringLiteral(" [") + statement + QLatin1Char(']');
    return s.toStdString();
}

int errorNumber(const QSqlError& e) {
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : 0;
}
}  // namespace

DbError::DbError(Kind kind, QString operation, QString text, QSqlError sqlError, QString statement)
    : std::runtime_error(describe(operation, text, statement)),
      kind_(kind),
      operation_(std::move(operation)),
      text_(std::move(text)),
      sqlError_(std::move(sqlError)),
      statement_(std::move(statement)) {}

int DbError::serverErrorNumber() const {
    return errorNumber(sqlError_);
}

bool DbError::isLostConnectionError(const QSqlError& error) {
    switch (errorNumber(error)) {
        case 2006:  // server has gone away
        case 2013:  // lost connection during query
        case 2055:  // lost connection at a system call
        case 1927:  // connection was killed
        case 4031:  // disconnected for inactivity
            return true;
        default:
            break;
    }
    // The driver does not always carry the number along; its texts are stable.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return text.contains(QLatin1String("server has gone away"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Lost connection"), Qt::CaseInsensitive);
}

bool DbError::isServerFullError(const QSqlError& error) {
    switch (errorNumber(error)) {
        case 1114:  // "The table '...' is full"
        case 1021:  // "Disk full (...); waiting for someone to free some space..."
            return true;
        default:
            break;
    }
    // A write the system refused (error 3 "Error writing file", 1030 "Got error 28 from
    // storage engine" and their kin) names the system's error 28 in its text.
    const QString text = error.databaseText();
    return text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Errcode: 28"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("errno: 28"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Got error 28 "), Qt::CaseInsensitive);
}

QString DbError::serverFullText() {
    return QStringLiteral(
        "Az adatbázis-szerveren nincs több szabad hely, ezért semmi sem lett tárolva ! A "
        "szerveren helyet kell felszabadítani, utána próbálja újra !");
}

QString DbError::serverColumn() const {
    // MySQL says "for column 'X' at row 1", MariaDB "for column `db`.`t`.`X` at row 1".
    static const QRegularExpression re(QStringLiteral("for column ((?:[`'][^`']*[`']\\.?)+)"));
    const QRegularExpressionMatch m = re.match(sqlError_.databaseText());
    if (!m.hasMatch()) return {};
    QString names = m.captured(1);
    static const QRegularExpression part(QStringLiteral("[`']([^`']*)[`']"));
    QString last;
    auto it = part.globalMatch(names);
    while (it.hasNext()) last = it.next().captured(1);
    return last;
}

}  // namespace polcaro::db

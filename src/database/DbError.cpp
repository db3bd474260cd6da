#include "database/DbError.h"

namespace polcaro::db {

namespace {
std::string describe(const QString& operation, const QString& text, const QString& statement) {
    QString s = operation + QStringLiteral(": ") + text;
    if (!statement.isEmpty()) s += QStringLiteral(" [") + statement + QLatin1Char(']');
    return s.toStdString();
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
    bool ok = false;
    const int n = sqlError_.nativeErrorCode().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace polcaro::db

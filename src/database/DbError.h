#pragma once
// A failed database operation: what was being done, the driver's error and the statement.
// Bound values are never part of the text, so no user data or secret reaches a log line.
// Windows turn it into the user's Hungarian message.

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace polcaro::db {

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Sql,              // the server or driver refused the statement
        RowChanged,       // the row was changed or removed by another connection meanwhile
        Unrepresentable,  // a value holds a character the database's character set cannot hold
        Connection,       // no connection
        Usage,            // an operation that the dataset's state does not allow
        LostConnection,   // the server ended the session (restart, KILL, idle timeout)
        Locked,           // another workstation holds the row in edit state
        DriverMissing,    // the MySQL driver of QtSql cannot be loaded
        Blank             // a text that must say something holds nothing but blanks
    };

    DbError(Kind kind, QString operation, QString text, QSqlError sqlError = {},
            QString statement = {});

    Kind kind() const { return kind_; }
    const QString& operation() const { return operation_; }
    // The text for the user: the server's message for Sql errors, else our own.
    const QString& text() const { return text_; }
    const QSqlError& sqlError() const { return sqlError_; }
    const QString& statement() const { return statement_; }
    // The server's error number, 0 when none (1205 is a lock wait timeout).
    int serverErrorNumber() const;
    // A lock wait timeout or a deadlock: trying again may succeed.
    bool isLockTimeout() const {
        return serverErrorNumber() == 1205 || serverErrorNumber() == 1213;
    }
    bool isLostConnection() const { return kind_ == Kind::LostConnection; }
    // The column the server's message names ("Data too long for column 'X'"), empty when none.
    QString serverColumn() const;

    // True when the driver's error says that the session is gone (2006, 2013 and their kin).
    static bool isLostConnectionError(const QSqlError& error);
    // True when the server has no room left for the data: a full table (1114), a full disk
    // (1021) or a write the system refused for want of space (errno 28, in any error's text).
    static bool isServerFullError(const QSqlError& error);
    bool isServerFull() const { return isServerFullError(sqlError_); }
    // What the user reads instead of the server's own text for a full server.
    static QString serverFullText();

    // For Unrepresentable: the column and the offending character (both halves of a surrogate
    // pair for a character outside the Basic Multilingual Plane).
    QString column;
    QString character;
    // For LostConnection: a write was sent and may or may not have been done.
    bool outcomeUnknown = false;
    // For Connection: the server was refused for the encryption settings (no TLS where it is
    // required, a certificate that does not verify); text() says why.
    bool encryptionRefused = false;

private:
    Kind kind_;
    QString operation_;
    QString text_;
    QSqlError sqlError_;
    QString statement_;
};

}  // namespace polcaro::db

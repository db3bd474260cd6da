#pragma once
// Inside the login command, right after the first connection to the server: makes sure that the
// named database and every table of the schema exist, and creates each missing one after asking
// the user. Nothing that exists is ever altered or dropped: an existing database or table is
// used as it is, whatever its columns.
//
// The existence checks run on the data module's `UniQry_sys` (information_schema, the names as
// bound parameters), the creation statements on `UniSQL1` (the database name as a back-quoted
// identifier, so a name with a back-quote or a blank is created and used exactly as typed).

#include "common/Dialogs.h"
#include "database/Connection.h"

#include <QString>

namespace polcaro::db {

class TDataModule1;

class DatabaseCreation {
public:
    DatabaseCreation(TDataModule1& dm, Dialogs& dialogs);

    // `login` holds what the login window gives: server, port, user name, password and the
    // database name. The working connection is connected to the server with no database
    // chosen. Answers true when the database and all tables exist and the working connection
    // is connected to the database; false when the login command ends here (a No answer, a
    // refused database creation, no connection to the database), after the message that says
    // why. A failing existence query or CREATE TABLE statement throws DbError: the caller's
    // error handler shows the server's message, and the tables created before it remain.
    bool run(const ConnectionSettings& login);

    // The question number of the table at `index` (0-based) in the schema's order: the numbers
    // run 1 to 12, then 14 to 22 (no question carries 13).
    static int questionNumber(int index);
    // "<number>. Adattábla nem létezik, létrehozzuk most ?"
    static QString tableQuestion(int index);

private:
    bool databaseExists(const QString& database);
    bool tableExists(const QString& database, const QString& table);
    bool createDatabase(const QString& database);
    bool connectToDatabase(const ConnectionSettings& login);
    void createTable(const QString& database, int index);

    TDataModule1& dm_;
    Dialogs& dialogs_;
};

}  // namespace polcaro::db

/*
 * Takes a login through three gated steps: the database is looked up and, if missing, created; the
 * working connection is moved onto it; then the tables are checked one by one in schema order.
 * run() ends at the first step that answers false. The helpers share the data module's one query
 * and one SQL object, so each clears the previous text before adding its own. A refused or failed
 * database creation becomes a false answer, while an error in creating a table passes straight
 * through.
 */
#include "database/DatabaseCreation.h"

#include "database/DataModule.h"
#include "database/Schema.h"

namespace polcaro::db {

DatabaseCreation::DatabaseCreation(TDataModule1& dm, Dialogs& dialogs)
    : dm_(dm), dialogs_(dialogs) {}

int DatabaseCreation::questionNumber(int index) {
    // Index 11 gives 12 and index 12 gives 14. The number is only shown to the user;
    // schemaTables() is still addressed by the plain index.
    return index < 12 ? index + 1 : index + 2;
}

QString DatabaseCreation::tableQuestion(int index) {
    return QString::number(questionNumber(index)) +
           QStringLiteral(". Adattábla nem létezik, létrehozzuk most ?");
}

bool DatabaseCreation::run(const ConnectionSettings& login) {
    if (!databaseExists(login.database) && !createDatabase(login.database)) return false;
    if (!connectToDatabase(login)) return false;
    const std::vector<Table>& tables = schemaTables();
    for (int i = 0; i < int(tables.size()); ++i) {
        if (tableExists(login.database, tables[size_t(i)].name)) continue;
        // A No ends the login command at once: later tables are not even examined.
        if (!dialogs_.ask(tableQuestion(i))) return false;
        createTable(login.database, i);
    }
    return true;
}

bool DatabaseCreation::databaseExists(const QString& database) {
    QueryDataset& q = dm_.UniQry_sys;
    q.clearSql();
    q.addSql(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA"));
    q.addSql(QStringLiteral("WHERE SCHEMA_NAME = ?"));
    q.addParam(database);
    q.open();
    // Taken before close(), which empties the dataset.
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

bool DatabaseCreation::tableExists(const QString& database, const QString& table) {
    QueryDataset& q = dm_.UniQry_sys;
    q.clearSql();
    q.addSql(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES"));
    q.addSql(QStringLiteral("WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"));
    q.addParam(database);
    q.addParam(table);
    q.open();
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

bool DatabaseCreation::createDatabase(const QString& database) {
    if (!dialogs_.ask(QStringLiteral("Adatbázis nem létezik, létrehozzuk most ?"))) return false;
    try {
        // Declared inside the try block, so it is destroyed before either the failure or the
        // success message is shown.
        WaitCursor wait(dialogs_);
        dm_.UniSQL1.clear();
        dm_.UniSQL1.add(createDatabaseStatement(database));
        dm_.UniSQL1.execute();
    } catch (const DbError&) {
        dialogs_.attention(QStringLiteral("Adatbázis nem hozható létre !"));
        return false;
    }
    dialogs_.attention(QStringLiteral("Adatbázis létre hozva !"));
    return true;
}

bool DatabaseCreation::connectToDatabase(const ConnectionSettings& login) {
    Connection& c = dm_.UniConnection2;
    c.disconnect();
    c.setSettings(login);
    try {
        WaitCursor wait(dialogs_);
        c.connect();
    } catch (const DbError& e) {
        // A missing driver shows only the error's own text, refused encryption adds that text to
        // the general message, and other failures show the general message alone.
        if (e.kind() == DbError::Kind::DriverMissing)
            dialogs_.error(e.text());
        else if (e.encryptionRefused)
            dialogs_.attention(QStringLiteral("Nem lehet kapcsolódni az adatbázishoz !\n\n") +
                               e.text());
        else
            dialogs_.attention(QStringLiteral("Nem lehet kapcsolódni az adatbázishoz !"));
        return false;
    }
    return true;
}

void DatabaseCreation::createTable(const QString& database, int index) {
    WaitCursor wait(dialogs_);
    dm_.UniSQL1.clear();
    dm_.UniSQL1.add(createTableStatement(database, schemaTables()[size_t(index)]));
    dm_.UniSQL1.execute();
}

}  // namespace polcaro::db

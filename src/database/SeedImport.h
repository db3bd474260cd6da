#pragma once
// The seed import offered inside the login command: for each seed table whose working table is
// empty, a question, and on Yes the rows copied from the seed database beside the program.
//
// Rows travel in multi-row INSERT statements of a few hundred rows (each statement stands or
// falls whole), so a settlement list of thousands of rows takes a handful of round trips. When a
// statement fails, its rows are sent again one by one: the rows before the failing row stay, and
// the failing row goes to the data module's store question (Yes retries it, No keeps the rows
// before it and ends the login command). Each table's copy is one transaction: a session ended
// by the server leaves that table empty (offered again at the next login), and a deadlock asks
// the store question and copies the table again. A progress display follows each table's copy.

#include "common/Dialogs.h"
#include "common/Progress.h"

#include <QString>

namespace polcaro::db {

class TDataModule1;
struct SeedTable;
class TableDataset;
class LocalStore;

// The seed database file in the program folder.
QString seedDatabasePath(const QString& programFolder);

class SeedImport {
public:
    SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath);
    // As above, with a progress display for the copying.
    SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath, Progress& progress);

    // Runs the offers in order. Answers false when the login command must end: a missing seed
    // database or table, a wrong table password or another failure was reported (caption
    // "Hiba történt:"), or the user gave up a failed store. True otherwise. The tables copied
    // before a failure stay, and so do the rows of a table before a store the user gave up. Throws nothing of the database layer.
    bool run();

    // Limits of one INSERT statement: rows, and bytes of values (photos count whole).
    void setBatchLimits(int rows, qint64 bytes) {
        batchRows_ = rows;
        batchBytes_ = bytes;
    }

private:
    // Copies one seed table; false when the user gave up a failed store. Throws DbError.
    bool copyWithRetry(const SeedTable& table, TableDataset& target);
    bool copyTable(const SeedTable& table, TableDataset& target);
    bool isEmpty(const TableDataset& target) const;

    TDataModule1& dm_;
    Dialogs& dialogs_;
    QString seedPath_;
    NoProgress noProgress_;
    Progress& progress_;
    int batchRows_ = 500;
    qint64 batchBytes_ = 1 << 20;
};

}  // namespace polcaro::db

#pragma once
// The eleven seed tables: which working table each one fills, in the order the login command
// offers them, the columns copied, whether the table password protects it, and the question
// asked when the working table is empty. The seed database, its build tool and the import all
// take their table list from here.

#include <QString>
#include <QStringList>
#include <vector>

namespace polcaro::db {

struct SeedTable {
    QString table;        // the seed table and the working table it fills (same name)
    QString dataset;      // the seed table's dataset name
    QString keyColumn;    // the seed table's index, and the order its rows are copied in
    QStringList columns;  // the columns copied; every one text except `Szerzo`.`FOTO`
    bool passwordProtected = false;
    QString question;  // asked (Yes/No) when the working table is empty
    QString label;     // the table's name for the user, as the question names it

    bool isPhoto(const QString& column) const;
};

// The eleven seed tables in the order of the import.
const std::vector<SeedTable>& seedTables();
const SeedTable* seedTable(const QString& name);

}  // namespace polcaro::db

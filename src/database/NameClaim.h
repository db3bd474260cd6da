#pragma once
// The server-side form of a window's "this name is taken already" rule. A store that must not
// give a name a second row holds the name's named lock (per database, table and name) from
// before its transaction begins until after it ends, and asks the server inside the
// transaction whether a row holds the name. Two workstations storing one name at the same
// moment are put in a row: the second one's check runs after the first one's commit and finds
// its row.
//
//   NameClaim claim(connection, "Konyv", title);   // before the transaction
//   db::Transaction tx(connection);
//   if (claim.taken("CIM")) → the window's own message, nothing written
//   … store …; tx.commit();                          // the claim ends after it

#include "database/Connection.h"

namespace polcaro::db {

class NameClaim {
public:
    // Takes the name's lock, waiting up to the connection's lock wait; throws DbError(Locked)
    // when another workstation holds it longer, DbError on a failed statement.
    NameClaim(const Connection& connection, const QString& table, const QString& name);
    ~NameClaim();
    NameClaim(const NameClaim&) = delete;
    NameClaim& operator=(const NameClaim&) = delete;

    // Whether a row of the table holds the name in `column` exactly (letter case counts,
    // trailing blanks do not), other than the row whose identity is `exceptId`.
    bool taken(const QString& column, qint64 exceptId = 0) const;

private:
    const Connection& c_;
    QString table_;
    QString name_;
    QString lock_;
};

}  // namespace polcaro::db

#pragma once
// Another workstation that holds rows locked: a locking read (SELECT ... FOR UPDATE) in a
// transaction it keeps open on its own connection until release(), as a program of another
// workstation does in the middle of its own change.

#include "TestDatabase.h"

#include <QSqlQuery>
#include <memory>

namespace polcaro::test {

class LockingWorkstation {
public:
    explicit LockingWorkstation(const TestDatabase& database, int lockWaitSeconds = 1)
        : connection_(database.connect(lockWaitSeconds)) {}

    // Locks the rows of `table` whose `column` equals `value` (in the transaction, begun when
    // none is open). Answers how many rows it holds now.
    int lock(const QString& table, const QString& column, const QVariant& value) {
        if (!transaction_) transaction_ = std::make_unique<db::Transaction>(*connection_);
        QSqlQuery q =
            connection_->exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM `%1` WHERE `%2` "
                                             "= ? FOR UPDATE) AS held")
                                  .arg(table, column),
                              {value});
        return q.next() ? q.value(0).toInt() : 0;
    }
    // Runs a statement in the open transaction (a change the other workstation makes).
    void exec(const QString& sql, const QVariantList& params = {}) {
        if (!transaction_) transaction_ = std::make_unique<db::Transaction>(*connection_);
        connection_->exec(sql, params);
    }
    // Commits: the rows are free, and what exec() changed is stored.
    void release() {
        if (!transaction_) return;
        transaction_->commit();
        transaction_.reset();
    }
    // Rolls back: the rows are free, nothing of exec() is stored.
    void rollback() { transaction_.reset(); }
    bool holding() const { return transaction_ != nullptr; }
    db::Connection& connection() { return *connection_; }

private:
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<db::Transaction> transaction_;
};

}  // namespace polcaro::test

#pragma once
// A dataset that edits one table of the schema. Rows are ordered by the key column unless
// another order is set, and found by it with findKey.
//
// A stored or deleted row is found again by its identity (the invisible primary key the schema
// steps add) where the table has one, and by the values it was read with (null-safe, letter case
// exact, whatever the column's character set), one row at most. When no such row exists any more
// (another workstation changed or removed it) the store or delete fails (RowChanged) into the
// handler, which may have the rows re-read; it never writes over someone else's change or touches a
// second row.
//
// A row in edit state is held by the session's named lock on database, table and key, from
// edit() until it is stored, cancelled, the dataset closes or the connection ends; no
// transaction stays open while the user types. A second workstation's edit or delete of that
// row fails at once (Locked) into the handler's edit or delete question.

#include "database/Dataset.h"

namespace polcaro::db {

class TableDataset : public Dataset {
    Q_OBJECT
public:
    TableDataset(Connection& connection, QString tableName, QString keyColumn,
                 QObject* parent = nullptr);

    const QString& tableName() const { return table_; }
    const QString& keyColumn() const { return key_; }

    // Ends an edit in progress (stored when a field changed, else cancelled), then moves to the
    // first row whose key column equals `value` exactly, letter case included.
    bool findKey(const QVariant& value);
    // The first row whose key equals `value` exactly, without moving or ending an edit; -1.
    int keyRow(const QVariant& value) const;
    // The row whose stable identity is `id` (see hasRowIdentity), without moving or ending an
    // edit; -1 when the dataset holds no such row (removed, or filtered out).
    int rowOfId(qint64 id) const;

    // Re-reads from the server only the rows whose key equals one of `values` as the server
    // compares keys (its collation: letter case and trailing blanks aside), within the filter,
    // and puts them in their places in the order: rows gone or filtered out leave, new ones
    // join. The other rows stay as they are, so the result is what refresh() gives when only
    // those keys changed. An edit in progress is ended first, as refresh() does; the current
    // row stays, or is settled as refresh() settles it when it was one of the re-read rows.
    // The model hears of changed, removed and inserted rows (no reset), so a grid keeps its
    // place. Without an order column it is refresh().
    void refreshKeys(const QVariantList& values);
    void refreshKey(const QVariant& value) { refreshKeys({value}); }

    // A condition of the program's own (SQL without user values, e.g. "only titles held by more
    // than one row") that the server applies together with the filter; empty: none. Setting
    // it re-reads the rows.
    void setServerCondition(const QString& condition);
    const QString& serverCondition() const { return serverCondition_; }

    // Invisible columns a schema step added (a `SELECT *` does not see them) that the rows are
    // read with as well, from the next open: those the table has become fields after the
    // table's own, shown like any other but never written nor part of a stored row's identity.
    // A column the table lacks (the steps could not run) is left out.
    void setReadAlongColumns(const QStringList& columns) { readAlongColumns_ = columns; }

    // Editing. insert() adds a blank row at the current position, append() at the end; both
    // end an edit in progress first. edit() fails into the handler when the row is held
    // elsewhere or gone. post() stores; on failure the handler decides, and Abort leaves the
    // row in its edit state and answers false. remove() asks the handler to confirm first.
    // Whatever can fail runs before the write, so a store never half succeeds.
    bool insert();
    bool append();
    bool edit();
    bool post();
    void cancel();
    bool remove();
    bool isModified() const { return modified_; }

    QByteArray blob(const QString& name) const override;

    // A column whose stored text must say something (a reference list's entry): a store of a
    // row whose value there is text of nothing but blanks fails as Blank. Null, a cell never
    // typed into, stays allowed.
    void setNotBlank(const QString& column) { notBlank_ << column; }

    // Grids may edit cells unless the dataset is read-only for them.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    QString rowSelect(QVariantList& params) const override;
    void prepareFields() override;
    QVariant fromServer(int field, const QVariant& v) const override;
    bool checkBrowseMode() override;
    bool readsSortKey() const override { return !orderColumn_.isEmpty(); }
    bool readsKeysOnly() const override { return true; }
    QString selectionSelect(std::vector<int>& fields, QVariantList& params) const override;
    void fetchValues(const std::vector<int>& rows, bool all) const override;
    void setBlobBuffer(const QString& name, const QByteArray& bytes) override;
    void checkSource() const override;
    std::optional<WindowSource> windowSource() const override;

private:
    bool beginInsert(int position);
    // Runs `op` until it succeeds or the handler answers Abort.
    bool withRetry(FailedOperation what, const std::function<void()>& op);
    QString identity(const Row& row, QVariantList& params) const;
    // Takes the row's named lock and checks that the row is still as it was read; answers the
    // lock name. Throws Locked or RowChanged.
    QString lockRow(const Row& row, const QString& operation) const;
    QString lockNameOf(const Row& row) const;
    void releaseHold();
    void endEditHold() override { releaseHold(); }
    // Gives up the failed operation and re-reads the rows.
    void reread();
    void learnCharsets();
    // The order weight a new or changed row gets, computed before its write.
    QByteArray pendingSortKey(const Row& row, bool inserted, bool& moved) const;
    void storeRow();
    // The checks of a store's values before anything is written: characters that are not
    // stored, and blank entries of the not-blank columns.
    void checkRepresentable() const;
    QByteArray sortKeyFor(const QVariant& v) const;
    // Moves the current row to its place in the order; keeps it current.
    void placeCurrentRow();
    void dropCurrentRowIfFilteredOut();
    QString quoted(const QString& column) const { return quoteIdentifier(column); }
    QString whereFilter(QVariantList& params) const;
    // Where some places are not read yet: the first row whose key is `text` exactly, found by
    // the server and placed by counting the rows before it; -1 when none; nothing when the
    // server cannot tell (no key order, or rows changed elsewhere meanwhile).
    std::optional<int> keyRowByServer(const QString& text) const;
    // Where some places are not read yet: moves the stored current row to the place the
    // server's order gives it; false when the server could not tell.
    bool placeCurrentRowByServer();
    // " ORDER BY …" of the row reads: the order column, else the key, then the row identity,
    // so that rows of one order value come in one order every time.
    QString orderClause() const;

    QString table_;
    QString key_;
    QString serverCondition_;
    QStringList readAlongColumns_;
    bool readOnly_ = false;
    QStringList notBlank_;
    // The named lock that holds the row in edit state; empty when none.
    QString heldLock_;
    // Set by a store that added the row or changed its order value.
    bool orderMoved_ = false;
    // The photo last read, for repeated reads of the same row.
    mutable QString cachedBlobName_;
    mutable QVector<QVariant> cachedBlobRow_;
    mutable QByteArray cachedBlob_;
};

}  // namespace polcaro::db

#pragma once
// A dataset that edits one table of the schema. Rows are ordered by the key column unless
// another order is set, and found by it with findKey.
//
// The tables have no primary key, so a stored or deleted row is found again by the values it
// was read with (null-safe, letter case exact), one row at most. When no such row exists any
// more (another workstation changed or removed it) the store or delete fails into the handler's
// retry question; it never writes over someone else's change or touches a second row.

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

    // Editing. insert() adds a blank row at the current position, append() at the end; both
    // end an edit in progress first. edit() fails into the handler when the row is locked or
    // gone. post() stores; on failure the handler decides, and Abort leaves the row in its edit
    // state and answers false. remove() asks the handler to confirm first.
    bool insert();
    bool append();
    bool edit();
    bool post();
    void cancel();
    bool remove();
    bool isModified() const { return modified_; }

    QByteArray blob(const QString& name) const override;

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
    void fetchValues(const std::vector<int>& rows, bool all) const override;
    void setBlobBuffer(const QString& name, const QByteArray& bytes) override;

private:
    bool beginInsert(int position);
    // Runs `op` until it succeeds or the handler answers Abort.
    bool withRetry(FailedOperation what, const std::function<void()>& op);
    QString identity(const Row& row, QVariantList& params) const;
    void lockRow(const Row& row) const;
    void storeRow();
    void checkRepresentable() const;
    QByteArray sortKeyFor(const QVariant& v) const;
    // Moves the current row to its place in the order; keeps it current.
    void placeCurrentRow();
    void dropCurrentRowIfFilteredOut();
    QString quoted(const QString& column) const { return quoteIdentifier(column); }
    QString whereFilter(QVariantList& params) const;

    QString table_;
    QString key_;
    bool readOnly_ = false;
    // Set by a store that added the row or changed its order value.
    bool orderMoved_ = false;
    // Row indexes by key, rebuilt when rows were added, removed or moved.
    mutable QHash<QString, QVector<int>> keySlots_;
    // The photo last read, for repeated reads of the same row.
    mutable QString cachedBlobName_;
    mutable QVector<QVariant> cachedBlobRow_;
    mutable QByteArray cachedBlob_;
};

}  // namespace polcaro::db

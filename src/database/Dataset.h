#pragma once
// The dataset: a current row over the rows of a table or a query, fields read and written by
// column name, navigation, ordering, locate, a filter (the server's WHERE), and the events
// windows rely on. It is a QAbstractTableModel, so a grid binds to it directly; the grid's
// current row and the dataset's current row are kept as one by the ui layer.
//
// A large table or keyed query is read a window at a time: the keys of the rows around the
// place something asks for, through the order column's index (from a known neighbour forwards
// or backwards, or from the nearer end), with the record count from the server. Places not
// read yet hold no key; a key look-up and a stored row's place are asked of the server, and
// what needs every key (a search of another column in the client) reads them then.
//
// Rows are read without their photo (LONGBLOB) columns; photo bytes are read on demand, one row
// at a time. The API never hands out the rows as a whole, so the reading strategy can change
// behind it.
//
// A dataset may be opened with its rows pending (openPending): it is open, its fields are
// known, and its rows are read the first time anything asks about them. Every accessor that
// answers about rows (counts, the current row, navigation, search, values, editing, the model's
// rowCount) calls needRows() first, so callers see the same dataset either way. Code that adds
// its own row reads (a refresh of some rows) checks rowsPending(): pending rows are read fresh
// at their first need anyway.

#include "database/Connection.h"
#include "database/FilterExpression.h"
#include "database/RowKey.h"
#include "database/Schema.h"

#include <QAbstractTableModel>
#include <QImage>
#include <optional>
#include <vector>

namespace polcaro::db {

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class FailedOperation { Edit, Post, Delete };
// Retry runs the failed operation again; Abort gives it up (a failed store stays in its edit
// state); Reread gives it up and re-reads the rows (an edit in progress is cancelled), for a row
// that another workstation changed or removed.
enum class ErrorAnswer { Retry, Abort, Reread };

class Dataset;

// Answers the questions a dataset cannot answer alone. The data module installs one that asks
// the user; without a handler, deletes are confirmed and failures abort.
class DatasetHandler {
public:
    virtual ~DatasetHandler() = default;
    // Asked before a row is deleted; false cancels the delete.
    virtual bool confirmDelete(Dataset&) { return true; }
    // A store, edit or delete failed; Retry runs it again, Abort gives it up, Reread gives it
    // up and re-reads the rows.
    virtual ErrorAnswer onError(Dataset&, FailedOperation, const DbError&) = 0;
    // Rows a grid wanted could not be read (the model shows them empty). Called once until a
    // read succeeds again, possibly while a view paints: show nothing modal from inside it.
    virtual void onReadError(Dataset&, const DbError&) {}
};

enum class LocateOption { None = 0, CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

struct FieldInfo {
    QString name;
    ColumnType type = ColumnType::Char;
    int width = 0;
    // A text column's character set and collation as the server has them (empty: unknown).
    QString charset;
    QString collation;
    // Read with the row but never written, nor part of the row's identity: an invisible
    // column a later schema step added (see TableDataset::setReadAlongColumns).
    bool readAlong = false;
};

class Field;
class RowStream;

// The column kind of a value type the driver reports.
ColumnType columnTypeOf(QMetaType type);

// A value of the order column as bytes that compare (unsigned, byte by byte) in the column's
// order: for text the collation weight bytes the server gives (WEIGHT_STRING), for numbers an
// order-preserving encoding. Null sorts first.
QByteArray encodeSortKey(const QVariant& raw, bool text);

class Dataset : public QAbstractTableModel {
    Q_OBJECT
public:
    ~Dataset() override;

    Connection& connection() const { return connection_; }
    void setHandler(DatasetHandler* handler) { handler_ = handler; }
    DatasetHandler* handler() const { return handler_; }

    // --- Lifecycle -----------------------------------------------------------------------
    // Reads the rows; throws DbError when the statement fails.
    void open();
    // Opens with the rows pending: the fields are learned and the source is checked now
    // (throws DbError as open() does), the rows are read at their first need. afterOpen and
    // stateChanged come now; the current row (the first) is known once the rows are read,
    // and rowsRead() announces them.
    void openPending();
    // True while the dataset is open and its rows have not been read yet.
    bool rowsPending() const { return rowsPending_; }
    // Reads the rows of a pending dataset now, makes the first row current (as open() does)
    // and emits rowsRead(); does nothing when the rows are read already. Every accessor that
    // needs rows calls it, so a caller needs it only to choose the moment of the read (a grid
    // about to show). Throws DbError; the rows then stay pending.
    void needRows() const;
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }
    bool isEditing() const {
        return state_ == DatasetState::Edit || state_ == DatasetState::Insert;
    }
    // Re-reads the rows from the server; the current row stays when it still exists. Pending
    // rows are read here.
    void refresh();

    // --- Rows and navigation -------------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const;
    // Moving ends an edit in progress (stored when a field changed, else cancelled); answers
    // false when the store failed and the move did not happen.
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool last();
    // next/prior past the ends set eof/bof and stay on the last/first row.
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;

    // --- Order -----------------------------------------------------------------------------
    // The column the rows are ordered by (the server's collation decides); may change while
    // open. Empty: the natural order of the source.
    const QString& indexFieldNames() const { return orderColumn_; }
    void setIndexFieldNames(const QString& column);

    // --- Search ----------------------------------------------------------------------------
    // The first row (in the current order) whose columns match; moves to it and answers true,
    // or stays and answers false. Ends an edit in progress first.
    bool locate(const QString& column, const QVariant& value, LocateOptions options = {});
    bool locate(const QStringList& columns, const QVariantList& values, LocateOptions options = {});
    // The same search without moving and without ending an edit: the row, or -1.
    int rowOf(const QString& column, const QVariant& value, LocateOptions options = {}) const;
    int rowOf(const QStringList& columns, const QVariantList& values,
              LocateOptions options = {}) const;

    // --- Filter ----------------------------------------------------------------------------
    void setFilter(const QString& text);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    struct FilterState {
        QString text;
        bool filtered = false;
    };
    FilterState filterState() const { return {filterText_, filtered_}; }
    void restoreFilterState(const FilterState& s);

    // --- Fields ----------------------------------------------------------------------------
    const std::vector<FieldInfo>& fields() const { return fields_; }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0 || isBlobField(name); }
    // The field of the current row (or of the row being edited).
    Field field(const QString& name);
    QVariant value(const QString& name) const;
    QVariant valueAt(int row, const QString& name) const;
    // The row's stable identity (the table's invisible primary key), 0 when the table has none
    // or the row's values were not read yet (valueAt reads them).
    qint64 rowIdAt(int row) const;
    qint64 currentRowId() const { return currentRow() < 0 ? 0 : rowIdAt(currentRow()); }
    // Whether the rows carry the table's stable identity.
    bool hasRowIdentity() const { return !rowIdColumn_.isEmpty(); }

    // How many keys one window read brings (the rows a grid shows and a margin around them);
    // a dataset of at most that many rows reads all of them at once. Takes effect at the next
    // read.
    void setWindowRows(int rows) { windowRows_ = qMax(2, rows); }
    int windowRows() const { return windowRows_; }
    static constexpr int kDefaultWindowRows = 1000;
    // Photo bytes of the current row, read on demand; empty when null.
    virtual QByteArray blob(const QString& name) const;
    bool isBlobField(const QString& name) const;

    // The name the user knows a column by (a grid's title, an entry field's label), used for
    // the model's header and in messages about a column's value; the column name when none
    // is set. Whoever lets the user write a column sets it before writing.
    void setColumnTitle(const QString& column, const QString& title);
    // The title set for a column, else the column name: how messages name a field.
    QString columnTitle(const QString& column) const;

    // A value of the row that the last successful post() stored, as stored (also when that row
    // is no longer in the view, a filter having dropped it); null before any store.
    QVariant storedValue(const QString& name) const;

    // --- Reading every row once ----------------------------------------------------------
    // The rows the dataset stands for (its source, filter or search, in its order), whole,
    // read with one forward-only statement of the dataset's own with its bound values, for
    // work that goes through every row once (an export) without filling the dataset: the
    // rows held, the current row, the state and pending rows stay as they are. The rows are
    // as the server has them now (a row being edited with its stored values). With `columns`
    // the dataset may read only those fields (the others then stay null). Throws DbError.
    RowStream readSelection(const QStringList& columns = {}) const;

    // --- Model -----------------------------------------------------------------------------
    // Reads pending rows (never throws: a failed read shows no rows and goes to the handler's
    // onReadError; the model is reset when the rows are read later).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The column name of a model column.
    QString columnName(int column) const;
    int columnOf(const QString& name) const { return fieldIndex(name); }
    // What the model shows of a value of a column of `type` (its display role): a real number
    // with the decimal comma, anything else as held.
    static QVariant displayValue(ColumnType type, const QVariant& value);

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll();   // the current row moved
    void afterPost();     // a row was stored
    void afterDelete();   // a row was deleted
    void afterRefresh();  // rows re-read
    void dataChange();    // the current row changed, or a field of it was set
    void stateChanged(polcaro::db::DatasetState state);
    // The rows of a pending dataset were read (by needRows; a refresh resets the model as well).
    // The first row is current now; whoever follows the current row or the count catches up.
    // Emitted from inside whatever accessor needed the rows: listeners only look.
    void rowsRead();

protected:
    Dataset(Connection& connection, QObject* parent);

    struct Row {
        RowKey key;                // the key column's value (tables read keys first)
        QByteArray sortKey;        // encodeSortKey of the order column's value
        QVector<QVariant> values;  // one per field; empty until fetched
        qint64 id = 0;             // the stable identity, read with the values; 0: none
        // The tie-breaking identity read with the key in a window read (the table's invisible
        // primary key); 0: none.
        qint64 tie = 0;
        bool gone = false;    // not found any more when its values were fetched
        bool unread = false;  // a place whose key has not been read yet (see readWindowAround)
        bool loaded() const { return gone || !values.isEmpty(); }
    };

    // What a window read of the keys needs of the rows' statement. Given only when the rows
    // are read keys first, in an order, with a column that breaks ties of the order (the
    // invisible primary key).
    struct WindowSource {
        QString from;          // the table
        QString where;         // the condition (filter), may be empty
        QVariantList params;   // the condition's values
        QString order;         // the order column, as SQL
        int orderField = -1;   // the order column among the fields
        bool orderIsKey = false;
        QString weight;        // the order weight's select expression; empty: not read
        QString key;           // the key column, as SQL
        QString tie;           // the tie-breaking column, as SQL
    };
    virtual std::optional<WindowSource> windowSource() const { return std::nullopt; }

    // The statement that reads the rows, with its parameters, built from the source, the
    // active filter and the order. In keys-first mode it selects the key column and the order
    // weight only.
    virtual QString rowSelect(QVariantList& params) const = 0;
    // Keys-first mode: open and refresh read keys (small and fast); the values of a row are
    // fetched in batches when something first needs them.
    virtual bool readsKeysOnly() const { return false; }
    // The statement of readSelection: rowSelect's rows in rowSelect's order, whole. `fields`
    // comes with the fields wanted (indexes; empty: all) and leaves with the field of each
    // column of the statement, in order. A dataset that reads keys first gives its own.
    virtual QString selectionSelect(std::vector<int>& fields, QVariantList& params) const;
    // Fetches the values of `rows` (all unloaded rows when `all`).
    virtual void fetchValues(const std::vector<int>& rows, bool all) const;

    // The parts of a keys-first fetch that every such dataset shares. A row read for a fetch:
    // its values and, where places are told apart by it, its order weight.
    struct FetchedRow {
        QByteArray sortKey;
        QVector<QVariant> values;
        qint64 id = 0;
    };
    // The keys whose rows a fetch settles: those of `rows`, or with `all` every key that has
    // a row not loaded yet; each once. Every row of a key is settled together, so rows that
    // share a key are matched with the server's rows of that key as a group.
    QList<QByteArray> keysToFetch(const std::vector<int>& rows, bool all) const;
    // The rows of a fetch statement (the fields in order, then with `weightColumn` the order
    // value or weight), grouped by key lookup bytes.
    QHash<QByteArray, QList<FetchedRow>> readFetched(QSqlQuery& q, bool weightColumn,
                                                     bool textOrder) const;
    // "(column IN (?, …) OR column IS NULL)" for `keys`; their values are appended to `params`.
    QString keyCondition(const QString& column, const QList<QByteArray>& keys,
                         QVariantList& params) const;
    // Gives the rows of each of `keys` their values from `fetched` (by key lookup bytes): rows
    // already held keep theirs; with `byWeight` each place takes a row of its own order weight
    // first; a place left without one is marked gone and shows its key alone.
    void settleFetched(const QList<QByteArray>& keys, QHash<QByteArray, QList<FetchedRow>>& fetched,
                       bool byWeight) const;
    // The row with its values, fetched with its neighbours when needed.
    const Row& loadedRow(int row) const;
    // A cell for the model: never throws; a row that cannot be read shows empty and the
    // failure goes to the handler once.
    const QVariant* modelValue(int row, int field) const;
    // Called when the dataset closes while a row is in edit state (the hold is let go).
    virtual void endEditHold() {}
    void loadAllRows() const;
    bool orderIsText() const;
    // Fills fields_ before reading (tables know their schema; queries learn it from the result).
    virtual void prepareFields() = 0;
    // Row value conversion after reading (booleans, numbers).
    virtual QVariant fromServer(int field, const QVariant& v) const;
    // Hook for the editing subclass: a move or search ends an edit first.
    virtual bool checkBrowseMode() { return true; }
    // Whether the order column's weight is selected with each row.
    virtual bool readsSortKey() const { return false; }

    void readRows();
    void openWith(bool pending);
    void readPendingRows();
    // Before the order or filter of a pending dataset changes: the key of the row that is
    // current until then (the first), so that the refresh after the change keeps it current
    // as it would for rows read at open. Reads that row alone. Rows read a window at a time:
    // reads the current row's key if it is not read yet.
    void notePendingCurrentRow();
    // Checks, for a pending open, that the rows could be read (the source exists and is
    // readable), without reading them.
    virtual void checkSource() const {}
    // Reads the rows into `out` (no change to the dataset when it throws).
    void readRowsInto(std::vector<Row>& out, bool firstOnly = false);
    void setState(DatasetState s);
    void moveTo(int row);  // no checks, emits the scroll events
    int fieldIndex(const QString& name) const;
    const QVariant& currentValue(int field) const;
    FilterExpression activeFilter() const;
    QStringList filterColumns() const;
    int findRow(const std::function<bool(const Row&)>& pred) const;

    // --- Windows (DatasetWindow.cpp) ---
    // Reads the first window of keys into `out`; with more rows than a window, the count
    // comes from the server and the places beyond the window are left unread.
    void readFirstWindow(const WindowSource& source, std::vector<Row>& out) const;
    // Every key of the rows, in the order, one statement.
    void readAllKeys(const WindowSource& source, std::vector<Row>& out) const;
    // Reads the keys of the window around the unread place `row`.
    void readWindowAround(int row) const;
    // Makes `row` a place whose key is known (reading its window when it is unread).
    const Row& knownRow(int row) const;
    // Reads the keys of every unread place. When the server's rows no longer line up with
    // the places read before (another workstation added or removed rows), the rows are
    // replaced and the current row found again; `insideReset` when the caller resets the
    // model anyway.
    void needAllKeys(bool insideReset = false) const;
    bool hasUnreadRows() const;
    // The keys of at most `limit` rows (every row when negative), after skipping `offset`, in
    // the order or (`backwards`) against it, under the source's condition and `keyset`; given
    // back in the order.
    std::vector<Row> readKeys(const WindowSource& source, const QString& keyset,
                              const QVariantList& keysetParams, bool backwards, int offset,
                              int limit) const;
    // The condition for the rows after (or before) the place `row` in the order, by its order
    // value and tie; false when that place cannot serve (not read, gone, or without a tie).
    bool keysetFrom(const WindowSource& source, int row, bool backwards, QString& keyset,
                    QVariantList& params) const;
    // The place of the row with order value `value` and tie `tie` among the source's rows: how
    // many come before it in the order.
    int placeOf(const WindowSource& source, const QVariant& value, qint64 tie) const;
    // The row at `place` when its window holds the row of tie `tie` there; -1 when the rows
    // no longer line up (changed elsewhere).
    int confirmedPlace(int place, qint64 tie) const;

    Connection& connection_;
    DatasetHandler* handler_ = nullptr;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<FieldInfo> fields_;
    QStringList blobFields_;
    QHash<QString, QString> titles_;
    mutable std::vector<Row> rows_;
    int keyField_ = -1;                  // index of the key column in fields_, for tables
    mutable bool keyIndexDirty_ = true;  // rows were added, removed or moved
    // The rows of each key (by its lookup bytes), rebuilt when keyIndexDirty_.
    mutable QHash<QByteArray, QVector<int>> keySlots_;
    int current_ = -1;
    // Open with the rows not read yet (openPending).
    bool rowsPending_ = false;
    // The model answered a row count of 0 for pending rows it could not read: the read that
    // succeeds later resets the model.
    mutable bool emptyShown_ = false;
    // The key of the first row of a pending dataset, noted before its order or filter changed.
    std::optional<RowKey> pendingFirst_;
    bool eof_ = true;
    bool bof_ = true;
    QString orderColumn_;
    // The table's invisible primary key, read after the values (and the order weight) of a
    // row; empty when the table has none.
    QString rowIdColumn_;
    QString filterText_;
    bool filtered_ = false;
    int windowRows_ = kDefaultWindowRows;

    // The edit buffer: the values of the row being edited or inserted.
    QVector<QVariant> buffer_;
    QHash<QString, QByteArray> blobBuffer_;  // changed photos; an empty array stores null
    bool modified_ = false;
    // The values of the row last stored, for storedValue().
    QVector<QVariant> lastStored_;
    // A model read failed and was reported; cleared by the next successful read.
    mutable bool readFailed_ = false;

    friend class Field;
    friend class RowStream;
    virtual void setBufferValue(int field, const QVariant& v);
    virtual void setBlobBuffer(const QString& name, const QByteArray& bytes);
};

// A field of a dataset's current row, by name. Reading a null gives an empty text, 0 or false.
class Field {
public:
    Field(Dataset& dataset, QString name) : ds_(dataset), name_(std::move(name)) {}

    const QString& name() const { return name_; }
    QVariant value() const { return ds_.value(name_); }
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QByteArray asBytes() const { return ds_.blob(name_); }
    // The stored picture decoded by its content; a null image when null or undecodable.
    QImage asPicture() const;

    // Setting requires the edit or insert state. A text for a number column is converted
    // (comma as decimal separator); an empty text for a number column gives null.
    void setValue(const QVariant& v);
    void setString(const QString& text);
    void setInteger(int v) { setValue(v); }
    void setFloat(double v) { setValue(v); }
    void setBoolean(bool v) { setValue(v); }
    void setNull() { setValue(QVariant()); }
    void setBytes(const QByteArray& bytes);
    // Stores the picture as a BMP image; a null picture stores null.
    void setPicture(const QImage& image);

private:
    Dataset& ds_;
    QString name_;
};

// A forward-only pass over the rows of Dataset::readSelection, one row at a time.
class RowStream {
public:
    // The number of rows read; -1 when the server does not tell.
    int size() const { return size_; }
    // Moves to the next row; false after the last.
    bool next();
    // The row's values, one per field of the dataset, as valueAt would give them (null for a
    // field not read).
    const QVector<QVariant>& values() const { return values_; }

private:
    friend class Dataset;
    RowStream(const Dataset& dataset, QSqlQuery query, std::vector<int> fields);

    const Dataset* dataset_;
    QSqlQuery query_;
    std::vector<int> fields_;  // the field of each column read
    QVector<QVariant> values_;
    int size_ = -1;
};

}  // namespace polcaro::db

Q_DECLARE_OPERATORS_FOR_FLAGS(polcaro::db::LocateOptions)

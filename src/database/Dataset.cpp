/*
 * Holds the rows of a query in client memory and shows them as a Qt table model with a current
 * row, an order, a filter and an edit buffer. Rows are read at open or, for a pending dataset,
 * when something first asks for them through needRows(). A row may arrive complete, as a key alone
 * or as a place not read yet, and loadedRow() fills the gaps in batches. A change of order or
 * filter follows a fixed path: note the current row under the old settings, change them, then
 * refresh() and find that row again. Model resets enclose each replacement of rows that views
 * already know about.
 */
#include "database/Dataset.h"

#include "database/DatasetSupport.h"

#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>

namespace polcaro::db {
namespace {

using detail::usage;

}  // namespace

// Types not listed, dates among them, fall to VarChar, so rowOf() compares their values as text.
ColumnType columnTypeOf(QMetaType type) {
    switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return ColumnType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return ColumnType::Real;
        case QMetaType::Bool:
            return ColumnType::Boolean;
        case QMetaType::QByteArray:
            return ColumnType::LongBlob;
        default:
            return ColumnType::VarChar;
    }
}

namespace {

bool sameText(const QString& stored, const QString& wanted, LocateOptions o) {
    const Qt::CaseSensitivity cs =
        o.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With PartialKey the stored text only has to begin with the wanted one: "Kov" finds "Kovács".
    // Without it the whole text must match.
    return o.testFlag(LocateOption::PartialKey) ? stored.startsWith(wanted, cs)
                                                : stored.compare(wanted, cs) == 0;
}

}  // namespace

Dataset::Dataset(Connection& connection, QObject* parent)
    : QAbstractTableModel(parent), connection_(connection) {
    // Closing the connection closes every dataset on it.
    QObject::connect(&connection_, &Connection::aboutToDisconnect, this, &Dataset::close);
}

Dataset::~Dataset() = default;

// --- Lifecycle -------------------------------------------------------------------------------

void Dataset::open() {
    openWith(false);
}

// Opens without reading rows: only the source is checked, and the read waits for the first call
// that needs a row or a count.
void Dataset::openPending() {
    openWith(true);
}

void Dataset::openWith(bool pending) {
    // Opening an open dataset does nothing, so its rows and current row stay as they are.
    if (isOpen()) return;
    beginResetModel();
    try {
        prepareFields();
        if (pending)
            checkSource();
        else
            readRows();
    } catch (...) {
        // A started model reset must be ended even when the read fails. The state is set only
        // after the read, so a failed open leaves it unchanged.
        rows_.clear();
        endResetModel();
        throw;
    }
    state_ = DatasetState::Browse;
    rowsPending_ = pending;
    emptyShown_ = false;
    current_ = rows_.empty() ? -1 : 0;
    // An empty dataset is at its beginning and its end at once, with -1 as the current row.
    eof_ = bof_ = rows_.empty();
    endResetModel();
    Q_EMIT stateChanged(state_);
    Q_EMIT afterOpen();
    // A pending dataset has no current row to announce yet: rowsRead() comes with it.
    if (rowsPending_) return;
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
}

void Dataset::needRows() const {
    // The const accessors call this, so the first question about rows may go to the server and may
    // throw DbError. Later calls cost only the test of the flag.
    if (rowsPending_) const_cast<Dataset*>(this)->readPendingRows();
}

void Dataset::readPendingRows() {
    std::vector<Row> rows;
    // Read into a local vector first: if this throws, the dataset is still pending and a later
    // call can try again.
    readRowsInto(rows);
    // Views that were told of no rows (a failed read in rowCount) learn them by a reset; any
    // other view has not asked yet, or its asking is what reads them now.
    const bool reset = emptyShown_;
    if (reset) beginResetModel();
    rows_ = std::move(rows);
    // Cleared before rowsRead() is emitted, so a slot that asks for rows does not start a second
    // read.
    rowsPending_ = false;
    emptyShown_ = false;
    pendingFirst_.reset();
    keyIndexDirty_ = true;
    readFailed_ = false;
    current_ = rows_.empty() ? -1 : 0;
    eof_ = bof_ = rows_.empty();
    if (reset) endResetModel();
    Q_EMIT rowsRead();
}

void Dataset::close() {
    if (!isOpen()) return;
    if (isEditing()) endEditHold();
    beginResetModel();
    rows_.clear();
    // clear() keeps the vector's capacity; this asks for the memory of a large result to be given
    // back.
    rows_.shrink_to_fit();
    buffer_.clear();
    blobBuffer_.clear();
    modified_ = false;
    readFailed_ = false;
    current_ = -1;
    eof_ = bof_ = true;
    state_ = DatasetState::Inactive;
    rowsPending_ = false;
    emptyShown_ = false;
    pendingFirst_.reset();
    endResetModel();
    Q_EMIT stateChanged(state_);
    Q_EMIT afterClose();
}

void Dataset::readRows() {
    std::vector<Row> rows;
    readRowsInto(rows);
    rows_ = std::move(rows);
    keyIndexDirty_ = true;
    readFailed_ = false;
}

// Fills `out` in one of three shapes: a first window when the source supports it, keys alone, or
// complete rows. With firstOnly the window is skipped and LIMIT 1 is appended to the select, so
// the text from rowSelect() must allow that at its end. The members that hold the current rows are
// not touched, which lets callers keep the old rows if the read throws.
void Dataset::readRowsInto(std::vector<Row>& out, bool firstOnly) {
    if (!firstOnly) {
        if (const std::optional<WindowSource> source = windowSource()) {
            readFirstWindow(*source, out);
            return;
        }
    }
    QVariantList params;
    QString sql = rowSelect(params);
    if (firstOnly) sql += QStringLiteral(" LIMIT 1");
    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("open"));
    // Must come before the count of values below, which depends on the columns learned here.
    if (fields_.empty()) {
        // A query learns its columns from the result.
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            fields_.push_back({rec.fieldName(i), columnTypeOf(rec.field(i).metaType()), 0, {}, {}, false});
    }
    out.clear();
    // Room for rows added later (a store, a re-read of some keys), so that adding one does not
    // move every row to a larger buffer; room never used is never touched.
    if (q.size() > 0) out.reserve(size_t(q.size()) + size_t(q.size()) / 16 + 16);
    const bool keysOnly = readsKeysOnly();
    // The number of leading result columns that belong to the row itself. The sort key, when
    // selected, is the next one: column 1 after a lone key, column 5 after five fields.
    const int n = keysOnly ? 1 : int(fields_.size());
    const bool withSortKey = readsSortKey();
    const bool textOrder = withSortKey && orderIsText();
    while (q.next()) {
        Row r;
        if (keysOnly) {
            r.key = RowKey::fromVariant(fromServer(keyField_, q.value(0)));
        } else {
            r.values.resize(n);
            for (int i = 0; i < n; ++i) r.values[i] = fromServer(i, q.value(i));
        }
        if (withSortKey) r.sortKey = encodeSortKey(q.value(n), textOrder);
        out.push_back(std::move(r));
    }
}

bool Dataset::orderIsText() const {
    const int i = fieldIndex(orderColumn_);
    // With no order column, or one that is not among the fields, the sort key is encoded as a
    // number.
    if (i < 0) return false;
    const ColumnType t = fields_[size_t(i)].type;
    return t == ColumnType::Char || t == ColumnType::VarChar || t == ColumnType::Text;
}

// Turns an order value into bytes whose plain byte comparison gives the order. NULL becomes an
// empty array and so sorts before every other value, since those start with the byte 1; an empty
// text is that single byte and stays distinct from NULL.
QByteArray encodeSortKey(const QVariant& raw, bool text) {
    if (raw.isNull()) return {};
    if (text) return QByteArray(1, '\x01') + raw.toByteArray();
    const double d = raw.toDouble();
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Flip so that unsigned byte order is numeric order, negatives included.
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    QByteArray out(1, '\x01');
    // Highest byte first, so that the first differing byte decides. For example 1.0 has the bits
    // 3FF0000000000000 and becomes BFF0000000000000, while -1.0 has BFF0000000000000 and becomes
    // 400FFFFFFFFFFFFF, which is smaller.
    for (int b = 7; b >= 0; --b) out += char((bits >> (8 * b)) & 0xff);
    return out;
}

// Does nothing here, as rows read complete have nothing left to fetch. Callers pass the wanted row
// places with false, or an empty list with true to ask for the values of all rows.
void Dataset::fetchValues(const std::vector<int>&, bool) const {}

// Returns the row with its values, reading them if needed. `row` must be a valid place and the
// rows must no longer be pending. The reference points into rows_, so the reads made here must not
// move the rows.
const Dataset::Row& Dataset::loadedRow(int row) const {
    Row& r = rows_[size_t(row)];
    // A place not read yet has no key, and values are fetched for known keys, so its window is
    // read first.
    if (r.unread) readWindowAround(row);
    if (r.loaded()) return r;
    // The rows around it, mostly ahead: a grid shows them next, a walk reads them next.
    std::vector<int> batch;
    const int n = int(rows_.size());
    // For row 500 the search starts at 460 and, if none of those rows is loaded, takes 460 to 659.
    // At most 40 rows come before the wanted one, so the limit of 200 cannot cut it off.
    for (int i = qMax(0, row - 40); i < n && batch.size() < 200; ++i)
        if (!rows_[size_t(i)].loaded() && !rows_[size_t(i)].unread) batch.push_back(i);
    fetchValues(batch, false);
    readFailed_ = false;
    return r;
}

// Gives the views a pointer to the cell, or null when the value cannot be had. A read error goes
// to the handler instead of being thrown, because views call this while painting.
const QVariant* Dataset::modelValue(int row, int field) const {
    const Row& r = rows_[size_t(row)];
    if (!r.loaded()) {
        // Once a read failed, painting does not ask the server again (and again) until
        // something else reads successfully.
        if (readFailed_) return nullptr;
        try {
            loadedRow(row);
        } catch (const DbError& e) {
            readFailed_ = true;
            if (handler_) handler_->onReadError(const_cast<Dataset&>(*this), e);
            return nullptr;
        }
    }
    if (field >= r.values.size()) return nullptr;
    return &r.values[field];
}

void Dataset::loadAllRows() const {
    for (const Row& r : rows_) {
        if (!r.loaded()) {
            // One call covers every row, so the first row found without values is enough to
            // decide.
            fetchValues({}, true);
            return;
        }
    }
}

// Reads the rows again under the present order and filter, and keeps the same row current where it
// can be found. It does nothing when the dataset is closed or checkBrowseMode() refuses.
void Dataset::refresh() {
    if (!isOpen() || !checkBrowseMode()) return;
    const bool wasPending = rowsPending_;
    // The current row of a dataset read a window at a time is one whose key is read.
    if (!wasPending && current_ >= 0) knownRow(current_);
    // The row current until now: for pending rows the one noted before an order or filter
    // change, else none (the first row becomes current, as at open).
    std::optional<RowKey> noted;
    noted.swap(pendingFirst_);
    const bool had = wasPending ? noted.has_value() : current_ >= 0;
    const RowKey wasKey = !had ? RowKey() : wasPending ? *noted : rows_[size_t(current_)].key;
    // Key, values and identity are copied now because the old rows are gone once the fresh ones
    // move in. Pending rows have only the noted key.
    const QVector<QVariant> wasValues =
        had && !wasPending ? rows_[size_t(current_)].values : QVector<QVariant>();
    const qint64 wasId = had && !wasPending ? rows_[size_t(current_)].id : 0;
    const qint64 wasTie = had && !wasPending ? rows_[size_t(current_)].tie : 0;
    const int wasIndex = current_;
    // Read before the reset: a refresh that fails leaves the rows as they were.
    std::vector<Row> fresh;
    readRowsInto(fresh);
    beginResetModel();
    rows_ = std::move(fresh);
    rowsPending_ = false;
    emptyShown_ = false;
    keyIndexDirty_ = true;
    readFailed_ = false;
    int found = -1;
    // Rows read by key are matched by key first. Complete rows are matched by comparing all their
    // values.
    if (had && readsKeysOnly()) {
        // The same row again: among the rows with its key, the one with its values.
        std::vector<int> same;
        const auto collect = [&] {
            for (size_t i = 0; i < rows_.size(); ++i)
                if (!rows_[i].unread && rows_[i].key == wasKey) same.push_back(int(i));
        };
        collect();
        if (same.empty() && hasUnreadRows()) {
            // Beyond the window read: the server tells its place by its order value and
            // identity; when that fails (it changed meanwhile) every key is read to find it.
            const std::optional<WindowSource> source = windowSource();
            // 0 stands for no identity; without one the place cannot be confirmed and the search
            // by all keys is used.
            const qint64 tie = wasTie != 0 ? wasTie : wasId;
            QVariant value;
            bool known = source && tie != 0;
            if (known && source->orderIsKey)
                value = wasKey.toVariant();
            else if (known && !wasValues.isEmpty() && source->orderField >= 0)
                value = wasValues[source->orderField];
            else
                known = false;
            try {
                if (known) found = confirmedPlace(placeOf(*source, value, tie), tie);
            } catch (const DbError&) {
                found = -1;
            }
            if (found < 0) {
                needAllKeys(true);
                collect();
            }
        }
        // Several rows can share a key, for instance when the key column repeats, so their values
        // are needed to tell them apart.
        if (same.size() > 1 && !wasValues.isEmpty()) {
            try {
                fetchValues(same, false);
            } catch (const DbError&) {
                // The values come with the next read; the first row of the key stays current.
            }
            // By its identity where the table has one (rows of equal values stay apart).
            for (int i : same)
                if (wasId != 0 ? rows_[size_t(i)].id == wasId
                               : rows_[size_t(i)].values == wasValues)
                    found = i;
        }
        // No row matched by identity or values, perhaps because the row was changed on the server:
        // the first one with the same key is taken.
        if (found < 0 && !same.empty()) found = same.front();
    } else if (had) {
        found = findRow([&](const Row& r) { return r.values == wasValues; });
    }
    // When the row is gone, the same place is kept within the new bounds: place 9 with 5 rows left
    // becomes 4. A former -1 becomes 0, the first row.
    if (found < 0) found = rows_.empty() ? -1 : qBound(0, wasIndex, int(rows_.size()) - 1);
    current_ = found;
    eof_ = bof_ = rows_.empty();
    endResetModel();
    // For a pending dataset this refresh was also its first read, so listeners waiting for the
    // rows are told before the other signals.
    if (wasPending) Q_EMIT rowsRead();
    Q_EMIT afterRefresh();
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
}

// Takes server values over unchanged; each value and key read passes through here with its field
// index.
QVariant Dataset::fromServer(int, const QVariant& v) const {
    return v;
}

void Dataset::setState(DatasetState s) {
    if (state_ == s) return;
    state_ = s;
    Q_EMIT stateChanged(s);
}

// --- Navigation ------------------------------------------------------------------------------

int Dataset::recordCount() const {
    needRows();
    const int n = int(rows_.size());
    // During an insert the new row already has a place in rows_ but is not counted: with 10 stored
    // rows the vector holds 11 and the answer is 10.
    return state_ == DatasetState::Insert ? n - 1 : n;
}

int Dataset::currentRow() const {
    needRows();
    return current_;
}

bool Dataset::eof() const {
    needRows();
    return eof_;
}

bool Dataset::bof() const {
    needRows();
    return bof_;
}

// Expects a valid row; callers limit it first. The end flags are cleared even when the row stays
// the same, but the signals are sent only when it changes.
void Dataset::moveTo(int row) {
    eof_ = bof_ = false;
    if (row == current_) return;
    current_ = row;
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
}

bool Dataset::setCurrentRow(int row) {
    if (!isOpen() || !checkBrowseMode()) return false;
    needRows();
    if (rows_.empty()) {
        eof_ = bof_ = true;
        return false;
    }
    // Out-of-range requests go to the nearest row: 50 in a set of 20 gives 19, and a negative one
    // gives 0.
    moveTo(qBound(0, row, int(rows_.size()) - 1));
    return true;
}

bool Dataset::last() {
    // The count is needed before the call below. An empty set passes -1 on, and setCurrentRow()
    // answers false.
    needRows();
    return setCurrentRow(int(rows_.size()) - 1);
}

bool Dataset::next() {
    if (!isOpen() || !checkBrowseMode()) return false;
    needRows();
    // On the last row only the flag is set and the row stays current, so a loop that runs until
    // eof() handles the last row once. An empty set, with current row -1, ends here too.
    if (current_ + 1 >= int(rows_.size())) {
        eof_ = true;
        return false;
    }
    moveTo(current_ + 1);
    return true;
}

bool Dataset::prior() {
    if (!isOpen() || !checkBrowseMode()) return false;
    needRows();
    if (current_ <= 0) {
        bof_ = true;
        return false;
    }
    moveTo(current_ - 1);
    return true;
}

// Returns the first match in the present order, or -1, and leaves the current row alone.
int Dataset::findRow(const std::function<bool(const Row&)>& pred) const {
    // A search in the client looks at every row: the places not read yet are read first.
    needAllKeys();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (pred(rows_[i])) return int(i);
    return -1;
}

// --- Order -----------------------------------------------------------------------------------

void Dataset::notePendingCurrentRow() {
    // Must be called before the order or filter changes, since what it reads depends on the old
    // settings.
    if (!rowsPending_) {
        // Read a window at a time, the current row's key is read now, under the order and
        // filter it was current in, so the refresh after the change finds it again.
        if (current_ >= 0) knownRow(current_);
        return;
    }
    if (!readsKeysOnly()) {
        // The row is known by all its values: read them all.
        needRows();
        return;
    }
    // Nobody has moved in a pending dataset, so its current row is the first one. Reading that
    // single key avoids reading the whole set under settings about to be dropped.
    std::vector<Row> first;
    readRowsInto(first, true);
    pendingFirst_.reset();
    if (!first.empty()) pendingFirst_ = first.front().key;
}

void Dataset::setIndexFieldNames(const QString& column) {
    if (column == orderColumn_) return;
    // An empty name removes the order. Before a query has learned its columns there is nothing to
    // check the name against, so it is accepted.
    if (!column.isEmpty() && !fields_.empty() && fieldIndex(column) < 0)
        usage(QStringLiteral("Ismeretlen rendező oszlop: ") + column);
    if (isOpen()) notePendingCurrentRow();
    orderColumn_ = column;
    if (isOpen()) refresh();
}

// --- Search ----------------------------------------------------------------------------------

bool Dataset::locate(const QString& column, const QVariant& value, LocateOptions options) {
    return locate(QStringList{column}, QVariantList{value}, options);
}

bool Dataset::locate(const QStringList& columns, const QVariantList& values,
                     LocateOptions options) {
    if (!isOpen() || !checkBrowseMode()) return false;
    // The search is separate from the move, so a failed locate leaves the current row and the end
    // flags as they were.
    const int row = rowOf(columns, values, options);
    if (row < 0) return false;
    moveTo(row);
    return true;
}

// Finds the first row where every listed column matches its value, without moving to it. A closed
// dataset or no match gives -1.
int Dataset::rowOf(const QStringList& columns, const QVariantList& values,
                   LocateOptions options) const {
    if (columns.size() != values.size())
        usage(QStringLiteral("locate: eltérő számú oszlop és érték"));
    if (!isOpen()) return -1;
    needRows();
    QVector<int> idx;
    for (const QString& c : columns) {
        const int i = fieldIndex(c);
        if (i < 0) usage(QStringLiteral("Ismeretlen oszlop: ") + c);
        idx << i;
    }
    // A search on the key column alone needs no values; any other fetches them all.
    const bool keyOnly = readsKeysOnly() && std::all_of(idx.begin(), idx.end(),
                                                        [this](int i) { return i == keyField_; });
    if (!keyOnly) loadAllRows();
    return findRow([&](const Row& r) {
        for (int k = 0; k < idx.size(); ++k) {
            const QVariant stored = keyOnly ? r.key.toVariant() : r.values[idx[k]];
            const QVariant& wanted = values[k];
            const FieldInfo& f = fields_[size_t(idx[k])];
            const bool text = f.type == ColumnType::Char || f.type == ColumnType::VarChar ||
                              f.type == ColumnType::Text;
            // A string as the wanted value makes even a number column compare as text, so "12"
            // with PartialKey also finds 125. Otherwise both sides are compared as numbers, and
            // NULL matches only NULL, not 0.
            if (text || wanted.typeId() == QMetaType::QString) {
                if (!sameText(stored.toString(), wanted.toString(), options)) return false;
            } else if (stored.isNull() != wanted.isNull() ||
                       (!stored.isNull() && stored.toDouble() != wanted.toDouble())) {
                return false;
            }
        }
        return true;
    });
}

int Dataset::rowOf(const QString& column, const QVariant& value, LocateOptions options) const {
    return rowOf(QStringList{column}, QVariantList{value}, options);
}

// --- Filter ----------------------------------------------------------------------------------

void Dataset::setFilter(const QString& text) {
    // While filtering is off the text is only stored; it takes effect when setFiltered() turns it
    // on.
    if (text == filterText_) return;
    if (filtered_ && isOpen()) notePendingCurrentRow();
    filterText_ = text;
    if (filtered_ && isOpen()) refresh();
}

void Dataset::setFiltered(bool on) {
    if (on == filtered_) return;
    if (isOpen()) notePendingCurrentRow();
    filtered_ = on;
    if (isOpen()) refresh();
}

void Dataset::restoreFilterState(const FilterState& s) {
    // Text and switch are set together so that one refresh serves both. A different text matters
    // only if the restored state filters.
    const bool changes = s.filtered != filtered_ || (s.filtered && s.text != filterText_);
    if (changes && isOpen()) notePendingCurrentRow();
    filterText_ = s.text;
    filtered_ = s.filtered;
    if (changes && isOpen()) refresh();
}

QStringList Dataset::filterColumns() const {
    QStringList names;
    for (const FieldInfo& f : fields_) names << f.name;
    return names;
}

FilterExpression Dataset::activeFilter() const {
    // Without filtering an empty expression is returned and the stored text is not parsed, so a
    // faulty text causes no error until it is used.
    if (!filtered_) return {};
    return FilterExpression::parse(filterText_, filterColumns());
}

// --- Fields ----------------------------------------------------------------------------------

int Dataset::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool Dataset::isBlobField(const QString& name) const {
    // A column can be listed as a blob without being among the fields, which is why value() asks
    // this when a name has no field index.
    if (blobFields_.contains(name, Qt::CaseInsensitive)) return true;
    const int i = fieldIndex(name);
    return i >= 0 && fields_[size_t(i)].type == ColumnType::LongBlob;
}

const QVariant& Dataset::currentValue(int field) const {
    static const QVariant null;
    // During editing the buffer holds the current row's values. The returned reference points into
    // the buffer or the rows and should not be kept across an edit or another read.
    if (isEditing()) return buffer_[field];
    needRows();
    if (current_ < 0) return null;
    return loadedRow(current_).values[field];
}

Field Dataset::field(const QString& name) {
    if (!hasField(name)) usage(QStringLiteral("Ismeretlen mező: ") + name);
    return Field(*this, name);
}

QVariant Dataset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) {
        if (isBlobField(name)) {
            const QByteArray b = blob(name);
            return b.isEmpty() ? QVariant() : QVariant(b);
        }
        usage(QStringLiteral("Ismeretlen mező: ") + name);
    }
    return currentValue(i);
}

QVariant Dataset::valueAt(int row, const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) usage(QStringLiteral("Ismeretlen mező: ") + name);
    needRows();
    if (row < 0 || row >= int(rows_.size())) return {};
    if (row == current_ && isEditing()) return buffer_[i];
    // The key is known without the other values, so asking for it does not fetch the whole row.
    if (i == keyField_ && readsKeysOnly()) return knownRow(row).key.toVariant();
    return loadedRow(row).values[i];
}

qint64 Dataset::rowIdAt(int row) const {
    // 0 means no identity, either because the table has none or because the row is out of range.
    if (rowIdColumn_.isEmpty()) return 0;
    needRows();
    if (row < 0 || row >= int(rows_.size())) return 0;
    return loadedRow(row).id;
}

QByteArray Dataset::blob(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) return {};
    return currentValue(i).toByteArray();
}

void Dataset::setBufferValue(int field, const QVariant& v) {
    if (!isEditing()) usage(QStringLiteral("Az adatrekord nincs szerkesztés alatt !"));
    buffer_[field] = v;
    // Set on any assignment, even one that repeats the old value. The row in rows_ keeps its
    // stored values meanwhile.
    modified_ = true;
    const QModelIndex i = index(current_, field);
    Q_EMIT dataChanged(i, i);
    Q_EMIT dataChange();
}

// Refuses by default, since a plain query has no place to write a blob.
void Dataset::setBlobBuffer(const QString&, const QByteArray&) {
    usage(QStringLiteral("A lekérdezés csak olvasható !"));
}

QString Dataset::columnTitle(const QString& column) const {
    for (auto it = titles_.cbegin(); it != titles_.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0 && !it.value().isEmpty())
            return it.value();
    return column;
}

QVariant Dataset::storedValue(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0 || i >= lastStored_.size()) return {};
    return lastStored_[i];
}

void Dataset::setColumnTitle(const QString& column, const QString& title) {
    if (titles_.value(column) == title) return;
    titles_.insert(column, title);
    const int i = fieldIndex(column);
    if (i >= 0) Q_EMIT headerDataChanged(Qt::Horizontal, i, i);
}

// --- Model -----------------------------------------------------------------------------------

int Dataset::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid()) return 0;
    if (rowsPending_) {
        // Once a read failed, a view's asking does not go to the server again (and again).
        if (readFailed_) return 0;
        try {
            needRows();
        } catch (const DbError& e) {
            readFailed_ = true;
            // The view has now been told there are no rows, so a later successful read must reset
            // the model to correct it.
            emptyShown_ = true;
            if (handler_) handler_->onReadError(const_cast<Dataset&>(*this), e);
            return 0;
        }
    }
    return int(rows_.size());
}

int Dataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QString Dataset::columnName(int column) const {
    return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)].name : QString();
}

QVariant Dataset::data(const QModelIndex& index, int role) const {
    // Pending rows are not read from here: rows_ is still empty, so each index is out of range
    // until rowCount() has caused the read.
    if (!index.isValid() || index.row() >= int(rows_.size()) ||
        index.column() >= int(fields_.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QVariant* cell = (index.row() == current_ && isEditing())
                               ? &buffer_[index.column()]
                               : modelValue(index.row(), index.column());
    if (!cell) return {};
    const QVariant& v = *cell;
    if (role == Qt::DisplayRole) return displayValue(fields_[size_t(index.column())].type, v);
    return v;
}

QVariant Dataset::displayValue(ColumnType type, const QVariant& value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0,3, and 1234.50
    // shows as 1234,5. Only the display role comes here; editors get the unformatted value.
    if (type == ColumnType::Real && !value.isNull())
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'),
                                                                  QLatin1Char(','));
    return value;
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(fields_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString& name = fields_[size_t(section)].name;
    // The user role gives the real column name even when a title is shown, so a view can map a
    // header back to its column.
    if (role == Qt::UserRole) return name;
    if (role == Qt::DisplayRole) return titles_.value(name, name);
    return {};
}

}  // namespace polcaro::db

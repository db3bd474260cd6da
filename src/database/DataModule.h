#pragma once
// `TDataModule1`: every database object of Polcaro — the working and the catalogue connection,
// the local store, one table dataset per table, the queries of the browse and statistics
// windows — and the handlers every window relies on: the lock-retry questions, the delete
// confirmation of the reference lists, and signals for the count displays, the drop-down lists
// of the book and lending windows and the author portraits. Windows receive it by reference and
// subscribe to its signals; it never knows a window.
//
// A dataset is its own data source: grids bind to it directly as a model.

#include "common/Dialogs.h"
#include "common/Settings.h"
#include "database/ChoiceList.h"
#include "database/LocalStore.h"
#include "database/QueryDataset.h"
#include "database/TableDataset.h"

#include <QImage>
#include <memory>

namespace polcaro::db {

// The twelve drop-down lists of the book windows, by their number.
enum BookList {
    ListTip = 1,
    ListKat = 2,
    ListSzerzo = 3,
    ListNyelv = 4,
    ListFormatum = 5,
    ListKotes = 6,
    ListBorito = 7,
    ListBeszmodja = 8,
    ListSzallito = 9,
    ListPenznem = 10,
    ListKiado = 11,
    ListNyomda = 12
};

class TDataModule1;

// What the data module does with a table dataset besides opening it.
struct TableUses {
    // recordCountChanged after store, delete, scroll, refresh and read (a window shows it).
    bool counted = false;
    // The book list the key column fills (BookList), 0 for none.
    int bookList = 0;
    // listValueStored after a store: the table has a maintenance window of its own, whose
    // stores reach the book windows' lists.
    bool announcesStores = false;
    // "Biztosan törölhető ?" before a delete (the reference lists maintained in a grid).
    bool confirmsDelete = false;
};

// One table dataset of the data module. The module is built from its list of these
// (tableRegistrations()): it creates, names and opens each, and wires it by its uses.
struct TableRegistration {
    TableDataset TDataModule1::*member;
    const char* objectName;
    const char* table;
    const char* keyColumn;
    TableUses uses = {};
};

// One query dataset of the data module: its object name and whether a change of its current
// row refreshes the author browse window's portrait (the browse windows' queries).
struct QueryRegistration {
    QueryDataset TDataModule1::*member;
    const char* objectName;
    bool browse = false;
};

class TDataModule1 : public QObject, private DatasetHandler {
    Q_OBJECT
public:
    // `folder` is the program folder, where the local store lives.
    TDataModule1(Dialogs& dialogs, const Settings& settings, const QString& folder,
                 QObject* parent = nullptr);
    ~TDataModule1() override;

    Dialogs& dialogs() const { return dialogs_; }
    // The handler every table dataset uses: the delete confirmation, the retry questions for
    // locks (a row held elsewhere, a lock wait, a deadlock), the re-read question for a row
    // changed elsewhere, and plain messages naming the field for failures a retry cannot help
    // (a lost connection, a value too long or not representable); those leave a failed store
    // in its edit state.
    DatasetHandler& retryHandler() { return *this; }
    const Settings& settings() const { return settings_; }
    const QString& folder() const { return folder_; }

    // --- Connections -----------------------------------------------------------------------
    Connection UniConnection2;  // working database
    Connection UniConnection1;  // remote book catalogue
    LocalStore TdbDatabase1;    // local store

    // --- Table datasets, one per table, each registered in tableRegistrations() ----------
    TableDataset tbl_Tip, tbl_Kat, tbl_Penznem, tbl_T_Irsz, tbl_K_Allapot, tbl_K_beszmodja,
        tbl_K_Borito, tbl_K_Formatum, tbl_K_Kotes, tbl_K_Nyelv, tbl_Szerzo, tbl_Kiado, tbl_Nyomda,
        tbl_Szallito, tbl_Kosz, tbl_Konyv, tbl_Kolcsonzes, tbl_Kszo, tbl_S_Naplo, tbl_Data,
        tbl_Stat_tmp;

    // --- Queries and the command on the working connection (queryRegistrations()) ----------
    QueryDataset UniQry_sys;
    SqlCommand UniSQL1;
    QueryDataset Query, Query_Kiado, Query_Nyomda, Query_Szall, Query_Kosz, Query_Kolcs,
        Query_Konyv, Query_Data, Query_Stat;

    // --- Catalogue connection ----------------------------------------------------------------
    TableDataset tbl_ful;
    QueryDataset UQry;

    // --- Local store -------------------------------------------------------------------------
    LocalTable tbl_Config;

    // The registrations of the 21 table datasets, in the order of the schema, and of the
    // query datasets.
    static const std::vector<TableRegistration>& tableRegistrations();
    static const std::vector<QueryRegistration>& queryRegistrations();

    // Every table dataset, in the order of the schema.
    const std::vector<TableDataset*>& tableDatasets() const { return tables_; }
    TableDataset* tableDataset(const QString& tableName) const;
    // The table whose key column fills a book list (BookList); null for another number.
    TableDataset* bookListTable(int list) const;

    // Opens the 21 table datasets with their rows pending (read at their first need), and
    // closes them.
    void openTables();
    void closeTables();
    // Connects to the local store and opens `Config` with the table password (creating it on
    // first use); closes it again.
    void openConfig();
    void closeConfig();

    // The values of one of the twelve book lists, in the dataset's order; the borrower list
    // entries ("NEV - TAGS_SZAM").
    QStringList bookListValues(int list) const;
    QStringList borrowerEntries() const;
    static QString borrowerEntry(const QString& name, const QString& membershipNumber);
    // Sends every list to the windows (bookListFilled, borrowerListFilled; the borrower list
    // only when there are persons). A list no window is connected to is not built.
    void fillLists();

Q_SIGNALS:
    // A count display of `dataset` is due (after store, delete, scroll or refresh, as each
    // table's windows need).
    void recordCountChanged(polcaro::db::TableDataset* dataset, int count);
    // A name was stored in the table that fills a book list (the stored row's own value, also
    // when a filter dropped it from the view); windows pass it to offerStoredValue for their
    // list (the new-book window connects before the modify window).
    void listValueStored(int list, const QString& value);
    // A person was stored; the lending window offers the entry to its borrower list.
    void borrowerStored(const QString& entry);
    // Start-up filling of the lists.
    void bookListFilled(int list, const QStringList& values);
    void borrowerListFilled(const QStringList& entries);
    // The current author's portrait (null: none). Emitted only while someone listens, so the
    // authors window connects while it shows.
    void authorPortraitChanged(const QImage& portrait);
    // The author browse window's portrait, from `Query`, on any change of the browse queries.
    void browsePortraitChanged(const QImage& portrait);

private:
    bool confirmDelete(Dataset& dataset) override;
    ErrorAnswer onError(Dataset& dataset, FailedOperation operation, const DbError& error) override;
    void onReadError(Dataset& dataset, const DbError& error) override;
    ErrorAnswer answerFailure(FailedOperation operation, const DbError& error,
                              const Dataset* dataset = nullptr);
    // A table dataset as its registration describes it, on the working connection.
    TableDataset registeredTable(TableDataset TDataModule1::*member);
    void wireHandlers();
    void showPortrait(const Dataset& source, const QString& column, bool browse);

    Dialogs& dialogs_;
    Settings settings_;
    QString folder_;
    std::vector<TableDataset*> tables_;
    // A read failure's message is waiting to be shown (after the paint that met it).
    bool readReportPending_ = false;
};

}  // namespace polcaro::db

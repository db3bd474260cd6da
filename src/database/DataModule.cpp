/*
 * Builds the program's database objects from two static registration lists and turns dataset
 * events into signals, questions and messages for the windows. The constructor creates the
 * datasets on their connections, names them and fills tables_ in registration order;
 * wireHandlers() then attaches the handlers, so tables_ must be complete before it runs. A failed
 * store, edit or delete arrives at answerFailure(), which talks to the user through dialogs_ and
 * returns whether to retry, re-read or give up. A failed read goes to onReadError(), which
 * postpones its message. The list functions at the end read the datasets opened by openTables()
 * and send their values out by signal.
 */
#include "database/DataModule.h"

#include "common/Images.h"
#include "common/Latin2.h"

#include <QDir>
#include <QMetaMethod>
#include <QSqlQuery>

namespace polcaro::db {
namespace {

// QtSql connection names must be unique in the process; tests create several modules.
QString uniqueName(const char* base) {
    // One counter serves all base names, so the first module of the process gets UniConnection2#1,
    // UniConnection1#2 and TdbDatabase1#3, and a second module goes on from #4.
    static int instances = 0;
    return QStringLiteral("%1#%2").arg(QLatin1String(base)).arg(++instances);
}

}  // namespace

// The order of the entries matters: the constructor fills tables_ in this order and
// bookListTable() uses a position here as an index there. The key column is also the one whose
// values bookListValues() returns and a listValueStored signal carries. Uses left out of the
// braces keep their TableUses defaults, so an entry without any has no count, no list and no
// delete question. The vector is built at the first call and shared by all modules; it holds
// pointers to members, not datasets.
const std::vector<TableRegistration>& TDataModule1::tableRegistrations() {
    using M = TDataModule1;
    // clang-format off
    static const std::vector<TableRegistration> tables = {
        {&M::tbl_K_Allapot,   "tbl_K_Allapot",   "K_Allapot",   "ALLAPOT"},
        {&M::tbl_K_beszmodja, "tbl_K_beszmodja", "K_Beszmodja", "BESZMODJA", {.bookList = ListBeszmodja}},
        {&M::tbl_K_Borito,    "tbl_K_Borito",    "K_Borito",    "BORITO",    {.bookList = ListBorito}},
        {&M::tbl_K_Formatum,  "tbl_K_Formatum",  "K_Formatum",  "FORMATUM",  {.bookList = ListFormatum}},
        {&M::tbl_K_Kotes,     "tbl_K_Kotes",     "K_Kotes",     "KOTES",     {.bookList = ListKotes}},
        {&M::tbl_K_Nyelv,     "tbl_K_Nyelv",     "K_Nyelv",     "NYELV",     {.bookList = ListNyelv}},
        {&M::tbl_Kat,         "tbl_Kat",         "KAT",         "KAT",
         {.counted = true, .bookList = ListKat, .announcesStores = true, .confirmsDelete = true}},
        {&M::tbl_Kiado,       "tbl_Kiado",       "Kiado",       "NEV",
         {.counted = true, .bookList = ListKiado, .announcesStores = true}},
        {&M::tbl_Kolcsonzes,  "tbl_Kolcsonzes",  "Kolcsonzes",  "KONYV_CIM", {.counted = true}},
        {&M::tbl_Konyv,       "tbl_Konyv",       "Konyv",       "CIM",       {.counted = true}},
        {&M::tbl_Kosz,        "tbl_Kosz",        "KOSZ",        "NEV",       {.counted = true}},
        {&M::tbl_Kszo,        "tbl_Kszo",        "KSZO",        "KSZO"},
        {&M::tbl_Nyomda,      "tbl_Nyomda",      "Nyomda",      "NEV",
         {.counted = true, .bookList = ListNyomda, .announcesStores = true}},
        {&M::tbl_Penznem,     "tbl_Penznem",     "PENZNEM",     "PENZNEM",
         {.bookList = ListPenznem, .announcesStores = true, .confirmsDelete = true}},
        {&M::tbl_S_Naplo,     "tbl_S_Naplo",     "S_Naplo",     "SDAT"},
        {&M::tbl_Stat_tmp,    "tbl_Stat_tmp",    "Stat_tmp",    "AZ"},
        {&M::tbl_Szallito,    "tbl_Szallito",    "Szallito",    "NEV",
         {.counted = true, .bookList = ListSzallito, .announcesStores = true}},
        {&M::tbl_Szerzo,      "tbl_Szerzo",      "Szerzo",      "NEV",
         {.counted = true, .bookList = ListSzerzo, .announcesStores = true}},
        {&M::tbl_T_Irsz,      "tbl_T_Irsz",      "T_Irsz",      "TELEP",     {.confirmsDelete = true}},
        {&M::tbl_Data,        "tbl_Data",        "tbl_Data",    "CIMSZO"},
        {&M::tbl_Tip,         "tbl_Tip",         "TIP",         "TIP",
         {.counted = true, .bookList = ListTip, .announcesStores = true, .confirmsDelete = true}},
    };
    // clang-format on
    return tables;
}

// The third value, left out, is false: UniQry_sys and UQry are given their object name but no
// portrait wiring. The connection is not part of an entry; the constructor's initializers choose
// it, UniConnection1 for UQry and UniConnection2 for the others.
const std::vector<QueryRegistration>& TDataModule1::queryRegistrations() {
    using M = TDataModule1;
    // clang-format off
    static const std::vector<QueryRegistration> queries = {
        {&M::UniQry_sys,   "UniQry_sys"},
        {&M::Query,        "Query",        true},
        {&M::Query_Kiado,  "Query_Kiado",  true},
        {&M::Query_Nyomda, "Query_Nyomda", true},
        {&M::Query_Szall,  "Query_Szall",  true},
        {&M::Query_Kosz,   "Query_Kosz",   true},
        {&M::Query_Kolcs,  "Query_Kolcs",  true},
        {&M::Query_Konyv,  "Query_Konyv",  true},
        {&M::Query_Data,   "Query_Data",   true},
        {&M::Query_Stat,   "Query_Stat",   true},
        {&M::UQry,         "UQry"},
    };
    // clang-format on
    return queries;
}

// Called from the constructor's initializer list, before the table members exist, so it identifies
// the dataset by its pointer to member and not by its address. It needs UniConnection2 to be
// constructed already, which holds because the header declares the connections ahead of the
// datasets. The returned object is constructed directly in the member, without a copy.
TableDataset TDataModule1::registeredTable(TableDataset TDataModule1::*member) {
    for (const TableRegistration& r : tableRegistrations())
        if (r.member == member)
            return TableDataset(UniConnection2, QString::fromLatin1(r.table),
                                QString::fromLatin1(r.keyColumn));
    // qFatal ends the process, which is why no return follows. A table member initialized through
    // this function but left out of tableRegistrations() thus stops the program when the module is
    // constructed.
    qFatal("A table dataset of the data module has no registration");
}

// Members are constructed in the header's declaration order, whatever the order written here:
// connections and local store first, then the datasets that refer to them, then the private
// members. The store's path is therefore made from the parameter `folder`, as folder_ does not
// exist yet at that point. Only the catalogue connection is given its server settings here; the
// working connection receives just its lock wait.
TDataModule1::TDataModule1(Dialogs& dialogs, const Settings& settings, const QString& folder,
                           QObject* parent)
    : QObject(parent),
      UniConnection2(uniqueName("UniConnection2")),
      UniConnection1(uniqueName("UniConnection1")),
      TdbDatabase1(uniqueName("TdbDatabase1"),
                   QDir(folder).filePath(LocalStore::defaultFileName())),
      tbl_Tip(registeredTable(&TDataModule1::tbl_Tip)),
      tbl_Kat(registeredTable(&TDataModule1::tbl_Kat)),
      tbl_Penznem(registeredTable(&TDataModule1::tbl_Penznem)),
      tbl_T_Irsz(registeredTable(&TDataModule1::tbl_T_Irsz)),
      tbl_K_Allapot(registeredTable(&TDataModule1::tbl_K_Allapot)),
      tbl_K_beszmodja(registeredTable(&TDataModule1::tbl_K_beszmodja)),
      tbl_K_Borito(registeredTable(&TDataModule1::tbl_K_Borito)),
      tbl_K_Formatum(registeredTable(&TDataModule1::tbl_K_Formatum)),
      tbl_K_Kotes(registeredTable(&TDataModule1::tbl_K_Kotes)),
      tbl_K_Nyelv(registeredTable(&TDataModule1::tbl_K_Nyelv)),
      tbl_Szerzo(registeredTable(&TDataModule1::tbl_Szerzo)),
      tbl_Kiado(registeredTable(&TDataModule1::tbl_Kiado)),
      tbl_Nyomda(registeredTable(&TDataModule1::tbl_Nyomda)),
      tbl_Szallito(registeredTable(&TDataModule1::tbl_Szallito)),
      tbl_Kosz(registeredTable(&TDataModule1::tbl_Kosz)),
      tbl_Konyv(registeredTable(&TDataModule1::tbl_Konyv)),
      tbl_Kolcsonzes(registeredTable(&TDataModule1::tbl_Kolcsonzes)),
      tbl_Kszo(registeredTable(&TDataModule1::tbl_Kszo)),
      tbl_S_Naplo(registeredTable(&TDataModule1::tbl_S_Naplo)),
      tbl_Data(registeredTable(&TDataModule1::tbl_Data)),
      tbl_Stat_tmp(registeredTable(&TDataModule1::tbl_Stat_tmp)),
      UniQry_sys(UniConnection2),
      UniSQL1(UniConnection2),
      Query(UniConnection2),
      Query_Kiado(UniConnection2),
      Query_Nyomda(UniConnection2),
      Query_Szall(UniConnection2),
      Query_Kosz(UniConnection2),
      Query_Kolcs(UniConnection2),
      Query_Konyv(UniConnection2),
      Query_Data(UniConnection2),
      Query_Stat(UniConnection2),
      tbl_ful(UniConnection1, QStringLiteral("FUL"), QStringLiteral("AZ")),
      UQry(UniConnection1),
      tbl_Config(TdbDatabase1, QStringLiteral("Config"), QStringLiteral("A")),
      dialogs_(dialogs),
      settings_(settings),
      folder_(folder) {
    // Fills tables_ in registration order, the order bookListTable() depends on. The stored
    // pointers refer to members of this object, so they stay valid as long as the module and are
    // not to be deleted.
    for (const TableRegistration& r : tableRegistrations()) {
        TableDataset& t = this->*r.member;
        t.setObjectName(QLatin1String(r.objectName));
        tables_.push_back(&t);
    }
    // Queries are only named; they are not gathered in a list of their own, so wireHandlers()
    // walks the registrations again to reach them.
    for (const QueryRegistration& r : queryRegistrations())
        (this->*r.member).setObjectName(QLatin1String(r.objectName));
    // The catalogue table is set up by hand because registeredTable() binds its datasets to the
    // working connection. It is not in tables_ either, so openTables(), closeTables() and
    // tableDataset() do not touch it.
    tbl_ful.setObjectName(QStringLiteral("tbl_ful"));
    // The due date a lending records shows in the lending grids; it is an invisible column (an
    // older copy's `SELECT *` keeps working), so it is named to be read.
    tbl_Kolcsonzes.setReadAlongColumns({QStringLiteral("LEJARAT")});
    tbl_ful.setIndexFieldNames(QStringLiteral("CIM"));

    UniConnection2.setLockWaitSeconds(settings_.lockWaitSeconds);
    UniConnection1.setLockWaitSeconds(settings_.lockWaitSeconds);
    UniConnection1.setSettings({settings_.catalogueHost, settings_.cataloguePort,
                                settings_.catalogueUser, settings_.cataloguePassword,
                                settings_.catalogueDatabase});
    tbl_Config.setPassword(settings_.localStoreTablePassword);
    // Comes last because it walks tables_, which the loop above has to have filled.
    wireHandlers();
}

TDataModule1::~TDataModule1() = default;

// The comparison is case-sensitive and the names must be spelled as registered: KAT finds tbl_Kat,
// while Kat gives null. Callers have to expect null for an unknown name, and for FUL, since the
// catalogue table is not in tables_.
TableDataset* TDataModule1::tableDataset(const QString& tableName) const {
    for (TableDataset* t : tables_)
        if (t->tableName() == tableName) return t;
    return nullptr;
}

// Runs once, from the constructor. A second call would add every lambda connection again, and each
// store or scroll would then send its signals twice.
void TDataModule1::wireHandlers() {
    for (TableDataset* t : tables_) t->setHandler(this);
    tbl_ful.setHandler(this);
    // The local table reports failures through a callback instead of the handler interface. No
    // dataset is passed on, so messages name a field by its bare column name and can give no
    // maximum length.
    tbl_Config.setRetryHandler([this](FailedOperation op, const DbError& e) {
        // The local store re-reads nothing: a re-read answer gives the write up.
        const ErrorAnswer a = answerFailure(op, e);
        return a == ErrorAnswer::Reread ? ErrorAnswer::Abort : a;
    });

    for (const TableRegistration& r : tableRegistrations()) {
        TableDataset* t = &(this->*r.member);
        // The lambda captures the dataset's pointer by value, which is valid for the module's
        // lifetime, and asks for the count when the event happens, so a window receives the number
        // after the change.
        if (r.uses.counted) {
            auto emitCount = [this, t] { Q_EMIT recordCountChanged(t, t->recordCount()); };
            connect(t, &Dataset::afterPost, this, emitCount);
            connect(t, &Dataset::afterDelete, this, emitCount);
            connect(t, &Dataset::afterRefresh, this, emitCount);
            connect(t, &Dataset::afterScroll, this, emitCount);
            connect(t, &Dataset::rowsRead, this, emitCount);
        }
        // The lists of the book windows after a store.
        if (r.uses.announcesStores) {
            // The list number is copied into the lambda when it is connected, so a store in
            // tbl_Tip sends list 1 with the stored TIP value. These tables are also counted, and
            // Qt calls slots in the order they were connected, so the count signal goes out before
            // this one.
            connect(t, &Dataset::afterPost, this, [this, t, list = r.uses.bookList] {
                Q_EMIT listValueStored(list, t->storedValue(t->keyColumn()).toString());
            });
        }
    }
    // Borrowers are not one of the numbered book lists: their entry joins two columns, so they
    // have a signal of their own. borrowerEntry() builds it here as it does for the full list,
    // which keeps both texts identical.
    connect(&tbl_Kosz, &Dataset::afterPost, this, [this] {
        Q_EMIT borrowerStored(
            borrowerEntry(tbl_Kosz.storedValue(QStringLiteral("NEV")).toString(),
                          tbl_Kosz.storedValue(QStringLiteral("TAGS_SZAM")).toString()));
    });

    // Portraits.
    connect(&tbl_Szerzo, &Dataset::dataChange, this,
            [this] { showPortrait(tbl_Szerzo, QStringLiteral("FOTO"), false); });
    for (const QueryRegistration& r : queryRegistrations()) {
        // Nine queries pass this test, `Query` itself among them. A change in another one, such as
        // Query_Kiado, sends the portrait of the row `Query` stands on at that moment.
        if (!r.browse) continue;
        // The browse window's picture always comes from the author query.
        connect(&(this->*r.member), &Dataset::dataChange, this,
                [this] { showPortrait(Query, QStringLiteral("FOTO"), true); });
    }
}

// Sends one null image when there is nothing to show, or a null image followed by the picture.
// `browse` selects which of the two portrait signals is used, both for the listener test and for
// sending.
void TDataModule1::showPortrait(const Dataset& source, const QString& column, bool browse) {
    const QMetaMethod signal = browse
                                   ? QMetaMethod::fromSignal(&TDataModule1::browsePortraitChanged)
                                   : QMetaMethod::fromSignal(&TDataModule1::authorPortraitChanged);
    // With no listener the function ends before the blob is read, so moving through the rows costs
    // no picture read while no window shows portraits.
    if (!isSignalConnected(signal)) return;
    auto show = [&](const QImage& image) {
        if (browse)
            Q_EMIT browsePortraitChanged(image);
        else
            Q_EMIT authorPortraitChanged(image);
    };
    // The picture is cleared first, so a failure or a null portrait never leaves the previous
    // author's picture in place.
    show(QImage());
    // A closed dataset, no current row or a result without the column all leave the picture
    // cleared, without a message; so does an empty blob further down.
    if (!source.isOpen() || source.currentRow() < 0 || !source.hasField(column)) return;
    QByteArray bytes;
    // The function runs as a slot, and an exception must not leave a slot through Qt's signal
    // delivery. The failure is therefore shown here, with the picture already cleared.
    try {
        bytes = source.blob(column);
    } catch (const DbError& e) {
        dialogs_.error(e.text());
        return;
    }
    if (bytes.isEmpty()) return;
    const QImage image = decodeImage(bytes);
    // Bytes were stored but could not be decoded, which is reported, unlike an empty column, which
    // simply means no portrait.
    if (image.isNull()) {
        dialogs_.error(
            QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás "
                           "képformátum !"));
        return;
    }
    show(image);
}

// --- Handlers --------------------------------------------------------------------------------

bool TDataModule1::confirmDelete(Dataset& dataset) {
    // The dataset is recognized by its address. The user is asked only if its registration has
    // confirmsDelete; otherwise the left side of the || is already true and the delete goes ahead
    // without a question.
    for (const TableRegistration& r : tableRegistrations())
        if (&dataset == &(this->*r.member))
            return !r.uses.confirmsDelete || dialogs_.ask(QStringLiteral("Biztosan törölhető ?"));
    // Datasets without a table registration, such as tbl_ful, are deleted from without a question.
    return true;
}

// Passing the dataset along lets answerFailure() use the windows' field titles and look up column
// widths.
ErrorAnswer TDataModule1::onError(Dataset& dataset, FailedOperation operation,
                                  const DbError& error) {
    return answerFailure(operation, error, &dataset);
}

namespace {

// Has no closing punctuation because lostConnectionText() and onReadError() each append their own
// continuation to it.
const QString kLost = QStringLiteral("Megszakadt a kapcsolat az adatbázis-szerverrel");

QString lostConnectionText(FailedOperation operation, const DbError& error) {
    // Tested before the operation, since the texts below state that the change did not happen, and
    // that cannot be claimed when the outcome is unknown.
    if (error.outcomeUnknown)
        return kLost + QStringLiteral(
                           ", ezért nem tudható, hogy az adatok kiírása megtörtént-e ! A szerver "
                           "elérhetővé válása után olvassa újra és ellenőrizze az adatokat !");
    switch (operation) {
        case FailedOperation::Post:
            return kLost + QStringLiteral(
                               ", az adatok kiírása nem történt meg ! A beírt adatok "
                               "megmaradtak: a szerver elérhetővé válása után tárolja újra őket !");
        case FailedOperation::Edit:
            return kLost + QStringLiteral(
                               ", az adatrekord nem szerkeszthető ! A szerver elérhetővé válása "
                               "után próbálja újra !");
        case FailedOperation::Delete:
            return kLost + QStringLiteral(
                               ", az adatrekord nem törölhető ! A szerver elérhetővé válása után "
                               "próbálja újra !");
    }
    // Reached only for an operation without a case above; it names the lost connection and nothing
    // more.
    return kLost + QStringLiteral(" !");
}

}  // namespace

// Goes from the specific to the general: locks, then the kind of the error, a full server, known
// server error numbers, and last a general text. The first match decides and returns. Retry can
// come only from the lock question and Reread only from a row changed elsewhere; each other
// failure shows one message and returns Abort. A new case has to stand before the more general one
// that would otherwise catch it.
ErrorAnswer TDataModule1::answerFailure(FailedOperation operation, const DbError& error,
                                        const Dataset* dataset) {
    // How a message names a field: the title the window gave it, else the column.
    auto label = [&](const QString& column) -> QString {
        return dataset ? dataset->columnTitle(column) : column;
    };
    // Gives 0 when no width is known, and the message for a too long value then leaves the number
    // out. The open dataset's own fields are searched first, ignoring case, and the schema serves
    // as the fallback.
    auto width = [&](const QString& column) {
        if (!dataset) return 0;
        for (const FieldInfo& f : dataset->fields())
            if (f.name.compare(column, Qt::CaseInsensitive) == 0) return f.width;
        // A table dataset that is not open (the seed import writes past it) knows its schema.
        if (const auto* t = qobject_cast<const TableDataset*>(dataset))
            if (const Table* table = schemaTable(t->tableName()))
                if (const Column* c = table->column(column)) return c->width;
        return 0;
    };

    // Retrying can help only when another workstation holds something: a row in edit state,
    // a lock wait, a deadlock. Those get the retry questions.
    if (error.kind() == DbError::Kind::Locked || error.isLockTimeout()) {
        QString question;
        switch (operation) {
            case FailedOperation::Delete:
                question = QStringLiteral(
                    "Adatrekord nem törölhető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");
                break;
            case FailedOperation::Edit:
                question = QStringLiteral(
                    "Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! Megpróbáljuk "
                    "újra ?");
                break;
            case FailedOperation::Post:
                question = QStringLiteral(
                    "Adatok kiírása nem sikerült (másik felhasználó zárolta a "
                    "táblát) ! Megpróbáljuk újra ?");
                break;
        }
        // Each Yes gives one more attempt, and a further lock brings the user back to this
        // question; No gives the operation up.
        return dialogs_.ask(question) ? ErrorAnswer::Retry : ErrorAnswer::Abort;
    }

    switch (error.kind()) {
        case DbError::Kind::RowChanged: {
            // A retry would meet the same changed row: offer the re-read instead.
            const QString changed = QStringLiteral(
                "Az adatrekordot egy másik munkaállomás időközben módosította vagy törölte");
            // Only a store is asked about, because a re-read discards what the user typed. For an
            // edit or a delete there is no typed data to lose, so the user is just told and the
            // re-read follows.
            switch (operation) {
                case FailedOperation::Post:
                    return dialogs_.ask(changed +
                                        QStringLiteral(" ! Újraolvassuk az adatokat (a beírt "
                                                       "adatok elvesznek) ?"))
                               ? ErrorAnswer::Reread
                               : ErrorAnswer::Abort;
                case FailedOperation::Edit:
                    dialogs_.attention(changed + QStringLiteral(" ! Az adatokat újraolvassuk."));
                    return ErrorAnswer::Reread;
                case FailedOperation::Delete:
                    dialogs_.attention(
                        changed +
                        QStringLiteral(", ezért nem töröltük ! Az adatokat újraolvassuk."));
                    return ErrorAnswer::Reread;
            }
            return ErrorAnswer::Abort;
        }
        case DbError::Kind::Unrepresentable:
            dialogs_.error(unstorableCharacterMessage(label(error.column), error.character));
            return ErrorAnswer::Abort;
        case DbError::Kind::Blank:
            dialogs_.error(
                QStringLiteral("A(z) %1 mező nem lehet üres !").arg(label(error.column)));
            return ErrorAnswer::Abort;
        // Both kinds share a text chosen by the operation, which tells the user whether the typed
        // data is kept and what to do once the server is back.
        case DbError::Kind::LostConnection:
        case DbError::Kind::Connection:
            dialogs_.error(lostConnectionText(operation, error));
            return ErrorAnswer::Abort;
        case DbError::Kind::DriverMissing:
            dialogs_.error(error.text());
            return ErrorAnswer::Abort;
        // Other kinds are not answered yet: they go on to the checks of the server's own error
        // below.
        default:
            break;
    }

    // The server has no room: nothing was written, and the server's own English text would not
    // tell the user so.
    if (error.isServerFull()) {
        dialogs_.error(DbError::serverFullText());
        return ErrorAnswer::Abort;
    }
    // The column is the one named by the server's error; label() turns it into the window's title
    // for it where there is one.
    const QString column = error.serverColumn();
    switch (error.serverErrorNumber()) {
        case 1406:  // too long for the column (a TEXT column too)
        case 1265: {
            // With a width of 30 the message says that at most 30 characters fit; with 0 the
            // second text is used, which gives no limit.
            const int w = width(column);
            dialogs_.error(
                w > 0 ? QStringLiteral("A(z) %1 mező értéke túl hosszú (legfeljebb %2 "
                                       "karakter fér el benne) !")
                            .arg(label(column))
                            .arg(w)
                      : QStringLiteral("A(z) %1 mező értéke túl hosszú !").arg(label(column)));
            return ErrorAnswer::Abort;
        }
        case 1366:  // a character the column's character set cannot hold
            dialogs_.error(QStringLiteral("A(z) %1 mező olyan karaktert tartalmaz, amelyet az "
                                          "adatbázis nem tud tárolni !")
                               .arg(label(column)));
            return ErrorAnswer::Abort;
        case 1264:
            dialogs_.error(
                QStringLiteral("A(z) %1 mező értéke kívül esik a tárolható tartományon !")
                    .arg(label(column)));
            return ErrorAnswer::Abort;
        case 1267:  // illegal mix of collations: a text the column's character set cannot hold
        case 1270:
        case 1271:
            dialogs_.error(
                QStringLiteral("A megadott szöveg olyan karaktert tartalmaz, amelyet az "
                               "adatbázis nem tud kezelni !"));
            return ErrorAnswer::Abort;
        case 1253:  // the table's character set is not the one the program works with
            dialogs_.error(
                QStringLiteral("Az adattábla karakterkészlete eltér a programétól, a "
                               "művelet nem hajtható végre !"));
            return ErrorAnswer::Abort;
        default:
            break;
    }
    // Nothing above recognized the failure, so the message says which operation failed and adds
    // the error's own text in brackets, the only detail available.
    QString what;
    switch (operation) {
        case FailedOperation::Post:
            what = QStringLiteral("Az adatok kiírása nem sikerült");
            break;
        case FailedOperation::Edit:
            what = QStringLiteral("Az adatrekord nem szerkeszthető");
            break;
        case FailedOperation::Delete:
            what = QStringLiteral("Az adatrekord nem törölhető");
            break;
    }
    dialogs_.error(what + QStringLiteral(" ! (") + error.text() + QLatin1Char(')'));
    return ErrorAnswer::Abort;
}

void TDataModule1::onReadError(Dataset&, const DbError& error) {
    // Called while a grid paints: the message comes after the paint, once for all grids that
    // met the same failure.
    if (readReportPending_) return;
    // Set before the message is queued: further failures of the same paint return at the test
    // above, so only the first one's text is shown.
    readReportPending_ = true;
    QString text;
    if (error.isLostConnection() || error.kind() == DbError::Kind::Connection)
        text = kLost + QStringLiteral(
                           ", az adatok nem olvashatók ! A szerver elérhetővé válása "
                           "után próbálja újra !");
    else
        text = QStringLiteral("Az adatok nem olvashatók ! (") + error.text() + QLatin1Char(')');
    // The queued call runs when control is back in the event loop, after this function has
    // returned. The text is therefore captured by value, as `error` may be gone by then. With
    // `this` as the context object, Qt drops the call if the module is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // Cleared before the dialog opens, so a read that fails while the message is on screen
            // is reported in its turn and not swallowed.
            readReportPending_ = false;
            dialogs_.error(text);
        },
        Qt::QueuedConnection);
}

// --- Opening and the lists -------------------------------------------------------------------

void TDataModule1::openTables() {
    // Their rows are read when a window or a rule first needs them: most windows never show
    // in a session, and the large tables' keys would make the start-up wait for nothing.
    for (TableDataset* t : tables_) t->openPending();
}

// Covers the tables of the working connection only; queries, the catalogue table and the local
// store are left as they are.
void TDataModule1::closeTables() {
    for (TableDataset* t : tables_) t->close();
}

// The order is needed: the store has to be connected before the table can be created in it, and
// the table has to exist and have its password set before it is opened.
void TDataModule1::openConfig() {
    TdbDatabase1.connect();
    TdbDatabase1.ensureConfigTable(settings_.localStoreTablePassword);
    tbl_Config.setPassword(settings_.localStoreTablePassword);
    tbl_Config.open();
}

// Reverses openConfig(): the table is closed while its store is still connected.
void TDataModule1::closeConfig() {
    tbl_Config.close();
    TdbDatabase1.disconnect();
}

TableDataset* TDataModule1::bookListTable(int list) const {
    // 0 is the value of tables that fill no list, so without this test a request for list 0 would
    // match the first such entry, tbl_K_Allapot.
    if (list <= 0) return nullptr;
    // tables_ holds the datasets in the order of their registrations.
    const std::vector<TableRegistration>& registrations = tableRegistrations();
    // For ListKat, which is 2, the search stops at position 6 of the registrations, and tables_[6]
    // is tbl_Kat. Inserting into or reordering only one of the two sequences would return the
    // wrong table.
    for (size_t i = 0; i < registrations.size(); ++i)
        if (registrations[i].uses.bookList == list) return tables_[i];
    return nullptr;
}

// An unknown list number gives an empty list, the same result as a table without rows. The values
// come from the dataset's view, so a filter set on it also narrows the list; duplicates and empty
// values are kept.
QStringList TDataModule1::bookListValues(int list) const {
    const TableDataset* source = bookListTable(list);
    if (!source) return {};
    QStringList values;
    const int n = source->recordCount();
    values.reserve(n);
    for (int i = 0; i < n; ++i) values << source->valueAt(i, source->keyColumn()).toString();
    return values;
}

// For example, the name A and the number 12 give "A - 12". Both the complete list and the entry
// sent after a store are made here, so a change of the format reaches both.
QString TDataModule1::borrowerEntry(const QString& name, const QString& membershipNumber) {
    return name + QStringLiteral(" - ") + membershipNumber;
}

QStringList TDataModule1::borrowerEntries() const {
    QStringList entries;
    // The direct query knows nothing of the dataset's filter, so it may stand in for the dataset
    // only when no filter is in effect: filtering is off, or the filter text is blank.
    if (!tbl_Kosz.isFiltered() || tbl_Kosz.filter().trimmed().isEmpty()) {
        // The list needs two columns of every person: one narrow read in the table's order,
        // instead of walking the dataset, which fetches whole rows a batch at a time.
        QSqlQuery q =
            UniConnection2.exec(QStringLiteral("SELECT NEV, TAGS_SZAM FROM KOSZ ORDER BY NEV"));
        while (q.next()) entries << borrowerEntry(q.value(0).toString(), q.value(1).toString());
        return entries;
    }
    // With a filter in effect the rows are taken from the dataset itself, so the list holds just
    // the persons its view shows.
    const int n = tbl_Kosz.recordCount();
    entries.reserve(n);
    for (int i = 0; i < n; ++i)
        entries << borrowerEntry(tbl_Kosz.valueAt(i, QStringLiteral("NEV")).toString(),
                                 tbl_Kosz.valueAt(i, QStringLiteral("TAGS_SZAM")).toString());
    return entries;
}

void TDataModule1::fillLists() {
    // A list goes only to windows that take it: without them it is neither read nor built.
    if (isSignalConnected(QMetaMethod::fromSignal(&TDataModule1::bookListFilled))) {
        // Counts through the enum, so the BookList numbers have to stay contiguous from 1 to 12.
        // An empty list is sent as well, unlike the borrower list below, so a window receives a
        // signal for each number.
        for (int list = ListTip; list <= ListNyomda; ++list)
            Q_EMIT bookListFilled(list, bookListValues(list));
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TDataModule1::borrowerListFilled))) {
        // The entries are every person's (of the dataset's rows when it is filtered): none
        // exactly when the dataset is empty.
        const QStringList entries = borrowerEntries();
        if (!entries.isEmpty()) Q_EMIT borrowerListFilled(entries);
    }
}

}  // namespace polcaro::db

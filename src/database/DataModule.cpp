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
    static int instances = 0;
    return QStringLiteral("%1#%2").arg(QLatin1String(base)).arg(++instances);
}

}  // namespace

TDataModule1::TDataModule1(Dialogs& dialogs, const Settings& settings, const QString& folder,
                           QObject* parent)
    : QObject(parent),
      UniConnection2(uniqueName("UniConnection2")),
      UniConnection1(uniqueName("UniConnection1")),
      TdbDatabase1(uniqueName("TdbDatabase1"),
                   QDir(folder).filePath(LocalStore::defaultFileName())),
      tbl_Tip(UniConnection2, QStringLiteral("TIP"), QStringLiteral("TIP")),
      tbl_Kat(UniConnection2, QStringLiteral("KAT"), QStringLiteral("KAT")),
      tbl_Penznem(UniConnection2, QStringLiteral("PENZNEM"), QStringLiteral("PENZNEM")),
      tbl_T_Irsz(UniConnection2, QStringLiteral("T_Irsz"), QStringLiteral("TELEP")),
      tbl_K_Allapot(UniConnection2, QStringLiteral("K_Allapot"), QStringLiteral("ALLAPOT")),
      tbl_K_beszmodja(UniConnection2, QStringLiteral("K_Beszmodja"), QStringLiteral("BESZMODJA")),
      tbl_K_Borito(UniConnection2, QStringLiteral("K_Borito"), QStringLiteral("BORITO")),
      tbl_K_Formatum(UniConnection2, QStringLiteral("K_Formatum"), QStringLiteral("FORMATUM")),
      tbl_K_Kotes(UniConnection2, QStringLiteral("K_Kotes"), QStringLiteral("KOTES")),
      tbl_K_Nyelv(UniConnection2, QStringLiteral("K_Nyelv"), QStringLiteral("NYELV")),
      tbl_Szerzo(UniConnection2, QStringLiteral("Szerzo"), QStringLiteral("NEV")),
      tbl_Kiado(UniConnection2, QStringLiteral("Kiado"), QStringLiteral("NEV")),
      tbl_Nyomda(UniConnection2, QStringLiteral("Nyomda"), QStringLiteral("NEV")),
      tbl_Szallito(UniConnection2, QStringLiteral("Szallito"), QStringLiteral("NEV")),
      tbl_Kosz(UniConnection2, QStringLiteral("KOSZ"), QStringLiteral("NEV")),
      tbl_Konyv(UniConnection2, QStringLiteral("Konyv"), QStringLiteral("CIM")),
      tbl_Kolcsonzes(UniConnection2, QStringLiteral("Kolcsonzes"), QStringLiteral("KONYV_CIM")),
      tbl_Kszo(UniConnection2, QStringLiteral("KSZO"), QStringLiteral("KSZO")),
      tbl_S_Naplo(UniConnection2, QStringLiteral("S_Naplo"), QStringLiteral("SDAT")),
      tbl_Data(UniConnection2, QStringLiteral("tbl_Data"), QStringLiteral("CIMSZO")),
      tbl_Stat_tmp(UniConnection2, QStringLiteral("Stat_tmp"), QStringLiteral("AZ")),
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
    tables_ = {&tbl_K_Allapot, &tbl_K_beszmodja, &tbl_K_Borito, &tbl_K_Formatum, &tbl_K_Kotes,
               &tbl_K_Nyelv,   &tbl_Kat,         &tbl_Kiado,    &tbl_Kolcsonzes, &tbl_Konyv,
               &tbl_Kosz,      &tbl_Kszo,        &tbl_Nyomda,   &tbl_Penznem,    &tbl_S_Naplo,
               &tbl_Stat_tmp,  &tbl_Szallito,    &tbl_Szerzo,   &tbl_T_Irsz,     &tbl_Data,
               &tbl_Tip};
    // The due date a lending records shows in the lending grids; it is an invisible column (an
    // older copy's `SELECT *` keeps working), so it is named to be read.
    tbl_Kolcsonzes.setReadAlongColumns({QStringLiteral("LEJARAT")});
    const std::pair<Dataset*, const char*> names[] = {{&tbl_Tip, "tbl_Tip"},
                                                      {&tbl_Kat, "tbl_Kat"},
                                                      {&tbl_Penznem, "tbl_Penznem"},
                                                      {&tbl_T_Irsz, "tbl_T_Irsz"},
                                                      {&tbl_K_Allapot, "tbl_K_Allapot"},
                                                      {&tbl_K_beszmodja, "tbl_K_beszmodja"},
                                                      {&tbl_K_Borito, "tbl_K_Borito"},
                                                      {&tbl_K_Formatum, "tbl_K_Formatum"},
                                                      {&tbl_K_Kotes, "tbl_K_Kotes"},
                                                      {&tbl_K_Nyelv, "tbl_K_Nyelv"},
                                                      {&tbl_Szerzo, "tbl_Szerzo"},
                                                      {&tbl_Kiado, "tbl_Kiado"},
                                                      {&tbl_Nyomda, "tbl_Nyomda"},
                                                      {&tbl_Szallito, "tbl_Szallito"},
                                                      {&tbl_Kosz, "tbl_Kosz"},
                                                      {&tbl_Konyv, "tbl_Konyv"},
                                                      {&tbl_Kolcsonzes, "tbl_Kolcsonzes"},
                                                      {&tbl_Kszo, "tbl_Kszo"},
                                                      {&tbl_S_Naplo, "tbl_S_Naplo"},
                                                      {&tbl_Data, "tbl_Data"},
                                                      {&tbl_Stat_tmp, "tbl_Stat_tmp"},
                                                      {&UniQry_sys, "UniQry_sys"},
                                                      {&Query, "Query"},
                                                      {&Query_Kiado, "Query_Kiado"},
                                                      {&Query_Nyomda, "Query_Nyomda"},
                                                      {&Query_Szall, "Query_Szall"},
                                                      {&Query_Kosz, "Query_Kosz"},
                                                      {&Query_Kolcs, "Query_Kolcs"},
                                                      {&Query_Konyv, "Query_Konyv"},
                                                      {&Query_Data, "Query_Data"},
                                                      {&Query_Stat, "Query_Stat"},
                                                      {&tbl_ful, "tbl_ful"},
                                                      {&UQry, "UQry"}};
    for (const auto& [ds, name] : names) ds->setObjectName(QLatin1String(name));
    tbl_ful.setIndexFieldNames(QStringLiteral("CIM"));

    UniConnection2.setLockWaitSeconds(settings_.lockWaitSeconds);
    UniConnection1.setLockWaitSeconds(settings_.lockWaitSeconds);
    UniConnection1.setSettings({settings_.catalogueHost, settings_.cataloguePort,
                                settings_.catalogueUser, settings_.cataloguePassword,
                                settings_.catalogueDatabase});
    tbl_Config.setPassword(settings_.localStoreTablePassword);
    wireHandlers();
}

TDataModule1::~TDataModule1() = default;

TableDataset* TDataModule1::tableDataset(const QString& tableName) const {
    for (TableDataset* t : tables_)
        if (t->tableName() == tableName) return t;
    return nullptr;
}

void TDataModule1::wireHandlers() {
    for (TableDataset* t : tables_) t->setHandler(this);
    tbl_ful.setHandler(this);
    tbl_Config.setRetryHandler([this](FailedOperation op, const DbError& e) {
        // The local store re-reads nothing: a re-read answer gives the write up.
        const ErrorAnswer a = answerFailure(op, e);
        return a == ErrorAnswer::Reread ? ErrorAnswer::Abort : a;
    });

    // Count displays.
    for (TableDataset* t : {&tbl_Tip, &tbl_Kat, &tbl_Szerzo, &tbl_Kiado, &tbl_Nyomda, &tbl_Szallito,
                            &tbl_Kosz, &tbl_Konyv, &tbl_Kolcsonzes}) {
        auto emitCount = [this, t] { Q_EMIT recordCountChanged(t, t->recordCount()); };
        connect(t, &Dataset::afterPost, this, emitCount);
        connect(t, &Dataset::afterDelete, this, emitCount);
        connect(t, &Dataset::afterRefresh, this, emitCount);
        connect(t, &Dataset::afterScroll, this, emitCount);
        connect(t, &Dataset::rowsRead, this, emitCount);
    }

    // Lists of the book windows after a store.
    const std::pair<TableDataset*, int> lists[] = {
        {&tbl_Tip, ListTip},           {&tbl_Kat, ListKat},         {&tbl_Szerzo, ListSzerzo},
        {&tbl_Szallito, ListSzallito}, {&tbl_Penznem, ListPenznem}, {&tbl_Kiado, ListKiado},
        {&tbl_Nyomda, ListNyomda}};
    for (const auto& [t, list] : lists) {
        connect(t, &Dataset::afterPost, this, [this, t = t, list = list] {
            Q_EMIT listValueStored(list, t->storedValue(t->keyColumn()).toString());
        });
    }
    connect(&tbl_Kosz, &Dataset::afterPost, this, [this] {
        Q_EMIT borrowerStored(
            borrowerEntry(tbl_Kosz.storedValue(QStringLiteral("NEV")).toString(),
                          tbl_Kosz.storedValue(QStringLiteral("TAGS_SZAM")).toString()));
    });

    // Portraits.
    connect(&tbl_Szerzo, &Dataset::dataChange, this,
            [this] { showPortrait(tbl_Szerzo, QStringLiteral("FOTO"), false); });
    for (QueryDataset* q : {&Query, &Query_Kiado, &Query_Nyomda, &Query_Szall, &Query_Kosz,
                            &Query_Kolcs, &Query_Konyv, &Query_Data, &Query_Stat}) {
        // The browse window's picture always comes from the author query.
        connect(q, &Dataset::dataChange, this,
                [this] { showPortrait(Query, QStringLiteral("FOTO"), true); });
    }
}

void TDataModule1::showPortrait(const Dataset& source, const QString& column, bool browse) {
    const QMetaMethod signal = browse
                                   ? QMetaMethod::fromSignal(&TDataModule1::browsePortraitChanged)
                                   : QMetaMethod::fromSignal(&TDataModule1::authorPortraitChanged);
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
    if (!source.isOpen() || source.currentRow() < 0 || !source.hasField(column)) return;
    QByteArray bytes;
    try {
        bytes = source.blob(column);
    } catch (const DbError& e) {
        dialogs_.error(e.text());
        return;
    }
    if (bytes.isEmpty()) return;
    const QImage image = decodeImage(bytes);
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
    if (&dataset != &tbl_Tip && &dataset != &tbl_Kat && &dataset != &tbl_Penznem &&
        &dataset != &tbl_T_Irsz)
        return true;
    return dialogs_.ask(QStringLiteral("Biztosan törölhető ?"));
}

ErrorAnswer TDataModule1::onError(Dataset& dataset, FailedOperation operation,
                                  const DbError& error) {
    return answerFailure(operation, error, &dataset);
}

namespace {

const QString kLost = QStringLiteral("Megszakadt a kapcsolat az adatbázis-szerverrel");

QString lostConnectionText(FailedOperation operation, const DbError& error) {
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
    return kLost + QStringLiteral(" !");
}

}  // namespace

ErrorAnswer TDataModule1::answerFailure(FailedOperation operation, const DbError& error,
                                        const Dataset* dataset) {
    // How a message names a field: the title the window gave it, else the column.
    auto label = [&](const QString& column) -> QString {
        return dataset ? dataset->columnTitle(column) : column;
    };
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
        return dialogs_.ask(question) ? ErrorAnswer::Retry : ErrorAnswer::Abort;
    }

    switch (error.kind()) {
        case DbError::Kind::RowChanged: {
            // A retry would meet the same changed row: offer the re-read instead.
            const QString changed = QStringLiteral(
                "Az adatrekordot egy másik munkaállomás időközben módosította vagy törölte");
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
        case DbError::Kind::LostConnection:
        case DbError::Kind::Connection:
            dialogs_.error(lostConnectionText(operation, error));
            return ErrorAnswer::Abort;
        case DbError::Kind::DriverMissing:
            dialogs_.error(error.text());
            return ErrorAnswer::Abort;
        default:
            break;
    }

    // The server has no room: nothing was written, and the server's own English text would not
    // tell the user so.
    if (error.isServerFull()) {
        dialogs_.error(DbError::serverFullText());
        return ErrorAnswer::Abort;
    }
    const QString column = error.serverColumn();
    switch (error.serverErrorNumber()) {
        case 1406:  // too long for the column (a TEXT column too)
        case 1265: {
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
    readReportPending_ = true;
    QString text;
    if (error.isLostConnection() || error.kind() == DbError::Kind::Connection)
        text = kLost + QStringLiteral(
                           ", az adatok nem olvashatók ! A szerver elérhetővé válása "
                           "után próbálja újra !");
    else
        text = QStringLiteral("Az adatok nem olvashatók ! (") + error.text() + QLatin1Char(')');
    QMetaObject::invokeMethod(
        this,
        [this, text] {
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

void TDataModule1::closeTables() {
    for (TableDataset* t : tables_) t->close();
}

void TDataModule1::openConfig() {
    TdbDatabase1.connect();
    TdbDatabase1.ensureConfigTable(settings_.localStoreTablePassword);
    tbl_Config.setPassword(settings_.localStoreTablePassword);
    tbl_Config.open();
}

void TDataModule1::closeConfig() {
    tbl_Config.close();
    TdbDatabase1.disconnect();
}

QStringList TDataModule1::bookListValues(int list) const {
    const TableDataset* source = nullptr;
    switch (list) {
        case ListTip:
            source = &tbl_Tip;
            break;
        case ListKat:
            source = &tbl_Kat;
            break;
        case ListSzerzo:
            source = &tbl_Szerzo;
            break;
        case ListNyelv:
            source = &tbl_K_Nyelv;
            break;
        case ListFormatum:
            source = &tbl_K_Formatum;
            break;
        case ListKotes:
            source = &tbl_K_Kotes;
            break;
        case ListBorito:
            source = &tbl_K_Borito;
            break;
        case ListBeszmodja:
            source = &tbl_K_beszmodja;
            break;
        case ListSzallito:
            source = &tbl_Szallito;
            break;
        case ListPenznem:
            source = &tbl_Penznem;
            break;
        case ListKiado:
            source = &tbl_Kiado;
            break;
        case ListNyomda:
            source = &tbl_Nyomda;
            break;
        default:
            return {};
    }
    QStringList values;
    const int n = source->recordCount();
    values.reserve(n);
    for (int i = 0; i < n; ++i) values << source->valueAt(i, source->keyColumn()).toString();
    return values;
}

QString TDataModule1::borrowerEntry(const QString& name, const QString& membershipNumber) {
    return name + QStringLiteral(" - ") + membershipNumber;
}

QStringList TDataModule1::borrowerEntries() const {
    QStringList entries;
    if (!tbl_Kosz.isFiltered() || tbl_Kosz.filter().trimmed().isEmpty()) {
        // The list needs two columns of every person: one narrow read in the table's order,
        // instead of walking the dataset, which fetches whole rows a batch at a time.
        QSqlQuery q =
            UniConnection2.exec(QStringLiteral("SELECT NEV, TAGS_SZAM FROM KOSZ ORDER BY NEV"));
        while (q.next()) entries << borrowerEntry(q.value(0).toString(), q.value(1).toString());
        return entries;
    }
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

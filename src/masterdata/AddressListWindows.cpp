#include "masterdata/AddressListWindows.h"

#include "database/DataModule.h"

namespace polcaro::masterdata {
namespace {

// What the three members share: the address columns; suppliers add the tax number and the
// bank account after the address.
NamedEntity addressEntity(db::TableDataset db::TDataModule1::*table, bool supplier) {
    NamedEntity e;
    e.table = table;
    e.fields = {
        EntryField(QStringLiteral("NEV"), QStringLiteral("Név"), FieldKind::Line, 150).key(),
        {QStringLiteral("CIM"), QStringLiteral("Cím"), FieldKind::Line, 250}};
    e.gridColumns = {{QStringLiteral("NEV"), QStringLiteral("Név"), 220},
                     {QStringLiteral("CIM"), QStringLiteral("Cím"), 260}};
    if (supplier) {
        e.fields.push_back(
            {QStringLiteral("ADOSZ"), QStringLiteral("Adószám"), FieldKind::Line, 25});
        e.fields.push_back({QStringLiteral("BANKSZLA"),
                            QStringLiteral("Bankszámla szám [99999999-99999999-99999999]"),
                            FieldKind::Line, 50});
        e.gridColumns.push_back({QStringLiteral("ADOSZ"), QStringLiteral("Adószám"), 110});
        e.gridColumns.push_back(
            {QStringLiteral("BANKSZLA"), QStringLiteral("Bankszámla szám"), 200});
    }
    e.fields.push_back({QStringLiteral("TEL"), QStringLiteral("Telefon"), FieldKind::Line, 25});
    e.fields.push_back({QStringLiteral("FAX"), QStringLiteral("Fax"), FieldKind::Line, 25});
    e.fields.push_back({QStringLiteral("EMAIL"), QStringLiteral("E-mail"), FieldKind::Line, 150});
    e.fields.push_back(
        {QStringLiteral("WEB"), QStringLiteral("Internet cím"), FieldKind::Line, 250});
    e.gridColumns.push_back({QStringLiteral("TEL"), QStringLiteral("Telefon"), 110});
    e.gridColumns.push_back({QStringLiteral("FAX"), QStringLiteral("Fax"), 110});
    e.gridColumns.push_back({QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 180});
    e.gridColumns.push_back({QStringLiteral("WEB"), QStringLiteral("Internet cím"), 200});
    e.listSize = supplier ? QSize(1100, 520) : QSize(960, 520);
    return e;
}

}  // namespace

const NamedEntity& publisherEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Kiado, false);
        e.listCaption = QStringLiteral("Kiadó adatok:");
        e.newCaption = QStringLiteral("Kiadó adatok felvétele:");
        e.modifyCaption = QStringLiteral("Kiadó adatok módosítása:");
        e.addHint = QStringLiteral("Kiadó adatok felvétele !");
        e.modifyHint = QStringLiteral("Kiadó adatok módosítása !");
        e.deleteHint = QStringLiteral("Kiadó adatok törlése !");
        e.renameHint = QStringLiteral("Név módosítása | Kiadó nevének módosítása !");
        e.emptyTable = QStringLiteral("Nincs tárol kiadó adatrekord !");
        e.nameRequired = QStringLiteral("Kiadó nevének megadása kötelező !");
        e.nameTakenNew = QStringLiteral("A megadott néven már van felvéve kiadó a rendszerbe !");
        e.storedNotFound = QStringLiteral("Nem található az eredeti kiadó rekord !");
        e.nameTakenRename = QStringLiteral("Már szerepel ilyen nevű kiadó az adatállományban !");
        return e;
    }();
    return entity;
}

const NamedEntity& printingHouseEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Nyomda, false);
        e.listCaption = QStringLiteral("Nyomda adatok:");
        e.newCaption = QStringLiteral("Nyomda adatok felvétele:");
        e.modifyCaption = QStringLiteral("Nyomda adatok módosítása:");
        e.addHint = QStringLiteral("Nyomda adatok felvétele !");
        e.modifyHint = QStringLiteral("Nyomda adatok módosítása !");
        e.deleteHint = QStringLiteral("Nyomda adatok törlése !");
        e.renameHint = QStringLiteral("Név módosítása | Nyomda nevének módosítása !");
        e.emptyTable = QStringLiteral("Nincs tárolt nyomda adatrekord !");
        e.nameRequired = QStringLiteral("Nyomda nevének megadása kötelező !");
        e.nameTakenNew = QStringLiteral("A megadott néven már van felvéve nyomda a rendszerbe !");
        e.storedNotFound = QStringLiteral("Nem található az eredeti nyomda rekord !");
        e.nameTakenRename = QStringLiteral("Már szerepel ilyen nevű nyomda az adatállományban !");
        return e;
    }();
    return entity;
}

const NamedEntity& supplierEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Szallito, true);
        e.listCaption = QStringLiteral("Szállító adatok:");
        e.newCaption = QStringLiteral("Szállító adatok felvétele:");
        e.modifyCaption = QStringLiteral("Szállító adatok módosítása:");
        e.addHint = QStringLiteral("Szállító adatok felvétele !");
        e.modifyHint = QStringLiteral("Szállító adatok módosítása !");
        e.deleteHint = QStringLiteral("Szállító adatok törlése !");
        e.renameHint = QStringLiteral("Név módosítása | Szállító nevének módosítása !");
        e.emptyTable = QStringLiteral("Nincs tárolt szállító adatrekord !");
        e.nameRequired = QStringLiteral("Szállító nevének megadása kötelező !");
        e.nameTakenNew = QStringLiteral("A megadott néven már van felvéve szállító a rendszerbe !");
        e.storedNotFound = QStringLiteral("Nem található az eredeti szállító rekord !");
        e.nameTakenRename = QStringLiteral("Már szerepel ilyen nevű szállító az adatállományban !");
        return e;
    }();
    return entity;
}

}  // namespace polcaro::masterdata

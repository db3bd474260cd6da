/*
 * Describes three address tables to the shared list, new and modify windows. One helper assembles
 * the common entry fields and grid columns, and three accessors give it their table and then set
 * their own subject texts. The finished description is built at the first call and kept for the
 * rest of the program, so callers may hold the returned reference.
 */
#include "masterdata/AddressListWindows.h"

#include "database/DataModule.h"

namespace polcaro::masterdata {
namespace {

// What the three members share: the address columns; suppliers add the tax number and the
// bank account after the address.
NamedEntity addressEntity(db::TableDataset db::TDataModule1::*table, bool supplier) {
    NamedEntity e;
    e.table = table;
    // The name goes through EntryField so that key() can be applied to it; the address is a plain
    // aggregate and stays an ordinary field.
    e.fields = {
        EntryField(QStringLiteral("NEV"), QStringLiteral("Név"), FieldKind::Line, 150).key(),
        {QStringLiteral("CIM"), QStringLiteral("Cím"), FieldKind::Line, 250}};
    e.gridColumns = {{QStringLiteral("NEV"), QStringLiteral("Név"), 220},
                     {QStringLiteral("CIM"), QStringLiteral("Cím"), 260}};
    // These pushes have to stand between the address and the phone: the vectors only grow at their
    // end, so their position here is the position in the window. A supplier ends up with eight
    // fields (NEV, CIM, ADOSZ, BANKSZLA, TEL, FAX, EMAIL, WEB), the others with six.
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
    // Two more grid columns, 110 and 200 wide, are the reason for the larger supplier list.
    e.listSize = supplier ? QSize(1100, 520) : QSize(960, 520);
    return e;
}

}  // namespace

const NamedEntity& publisherEntity() {
    // The lambda runs once, when the function is first called; later calls return the same object
    // without building it again.
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Kiado, false);
        setSubjectTexts(e, QStringLiteral("Kiadó"),
                        QStringLiteral("Nincs tárol kiadó adatrekord !"));
        return e;
    }();
    return entity;
}

const NamedEntity& printingHouseEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Nyomda, false);
        setSubjectTexts(e, QStringLiteral("Nyomda"),
                        QStringLiteral("Nincs tárolt nyomda adatrekord !"));
        return e;
    }();
    return entity;
}

const NamedEntity& supplierEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e = addressEntity(&db::TDataModule1::tbl_Szallito, true);
        setSubjectTexts(e, QStringLiteral("Szállító"),
                        QStringLiteral("Nincs tárolt szállító adatrekord !"));
        return e;
    }();
    return entity;
}

}  // namespace polcaro::masterdata

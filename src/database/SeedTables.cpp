/*
 * Holds the fixed descriptions of the seed tables as one in-memory list and answers two questions
 * about them: which entry carries a given name, and whether a column holds image bytes instead of
 * text. The list is built on the first call to seedTables() and is not changed afterwards, so
 * every caller sees the same entries in the same order. seedTable() searches that list instead of
 * keeping its own, so an entry added there is found by name without further work. Nothing here
 * touches a database or a file.
 */
#include "database/SeedTables.h"

namespace polcaro::db {

// Both names must match exactly, letter case included: Szerzo with FOTO gives true, while Szerzo
// with foto, or FOTO in another table, gives false. A second binary column would have to be added
// to this condition, or it would count as text.
bool SeedTable::isPhoto(const QString& column) const {
    return table == QLatin1String("Szerzo") && column == QLatin1String("FOTO");
}

// The entries are filled by position, so their values must follow the member order of SeedTable;
// table, dataset and key column are all strings, and the compiler would accept them swapped. Entry
// order is the import order. The key column need not come first among the columns: T_Irsz is keyed
// on TELEP, its second column.
const std::vector<SeedTable>& seedTables() {
    static const std::vector<SeedTable> tables = {
        {QStringLiteral("T_Irsz"),
         QStringLiteral("TdbIrsz"),
         QStringLiteral("TELEP"),
         {QStringLiteral("IRSZ"), QStringLiteral("TELEP"), QStringLiteral("TELK")},
         false,
         QStringLiteral("Üres a Település adattábla ! Importájuk most az adatokat (hoszabb időt "
                        "is igénybe vehet) ?"),
         QStringLiteral("Település")},
        {QStringLiteral("Szerzo"),
         QStringLiteral("TdbSzerzo"),
         QStringLiteral("NEV"),
         {QStringLiteral("NEV"), QStringLiteral("SZUL_HELY"), QStringLiteral("SZUL_EV"),
          QStringLiteral("ELH_HELY"), QStringLiteral("ELH_EV"), QStringLiteral("NEMZETISEG"),
          QStringLiteral("LEIRAS"), QStringLiteral("FOTO")},
         true,
         QStringLiteral("Üres a Szerző adattábla ! Importájuk most az adatokat (hoszabb időt is "
                        "igénybe vehet) ?"),
         QStringLiteral("Szerző")},
        {QStringLiteral("Kiado"),
         QStringLiteral("TdbKiado"),
         QStringLiteral("NEV"),
         {QStringLiteral("NEV"), QStringLiteral("CIM"), QStringLiteral("TEL"),
          QStringLiteral("FAX"), QStringLiteral("EMAIL"), QStringLiteral("WEB")},
         true,
         QStringLiteral("Üres a Kiadó adattábla ! Importájuk most az adatokat (hoszabb időt is "
                        "igénybe vehet) ?"),
         QStringLiteral("Kiadó")},
        {QStringLiteral("tbl_Data"),
         QStringLiteral("TdbData"),
         QStringLiteral("CIMSZO"),
         {QStringLiteral("CIMSZO"), QStringLiteral("LEIRAS")},
         true,
         QStringLiteral("Üres a Data adattábla ! Importájuk most az adatokat (hoszabb időt is "
                        "igénybe vehet) ?"),
         QStringLiteral("Data")},
        {QStringLiteral("PENZNEM"),
         QStringLiteral("TdbPenznem"),
         QStringLiteral("PENZNEM"),
         {QStringLiteral("PENZNEM")},
         false,
         QStringLiteral("Üres a pénznem adattábla ! Importájuk most az adatokat (hoszabb időt "
                        "is igénybe vehet) ?"),
         QStringLiteral("pénznem")},
        {QStringLiteral("K_Beszmodja"),
         QStringLiteral("Tdb_K_Beszmodja"),
         QStringLiteral("BESZMODJA"),
         {QStringLiteral("BESZMODJA")},
         false,
         QStringLiteral("Üres a beszerzési mód adattábla ! Importájuk most az adatokat "
                        "(hoszabb időt is igénybe vehet) ?"),
         QStringLiteral("beszerzési mód")},
        {QStringLiteral("K_Formatum"),
         QStringLiteral("tdb_K_Formatum"),
         QStringLiteral("FORMATUM"),
         {QStringLiteral("FORMATUM")},
         false,
         QStringLiteral("Üres a formátum mód adattábla ! Importájuk most az adatokat (hoszabb "
                        "időt is igénybe vehet) ?"),
         QStringLiteral("formátum")},
        {QStringLiteral("K_Kotes"),
         QStringLiteral("Tdb_K_Kotes"),
         QStringLiteral("KOTES"),
         {QStringLiteral("KOTES")},
         false,
         QStringLiteral("Üres a kötés mód adattábla ! Importájuk most az adatokat (hoszabb időt "
                        "is igénybe vehet) ?"),
         QStringLiteral("kötés")},
        {QStringLiteral("K_Nyelv"),
         QStringLiteral("Tdb_K_Nyelv"),
         QStringLiteral("NYELV"),
         {QStringLiteral("NYELV")},
         false,
         QStringLiteral("Üres a nyelv adattábla ! Importájuk most az adatokat (hoszabb időt is "
                        "igénybe vehet) ?"),
         QStringLiteral("nyelv")},
        {QStringLiteral("KAT"),
         QStringLiteral("Tdb_Kat"),
         QStringLiteral("KAT"),
         {QStringLiteral("KAT")},
         true,
         QStringLiteral("Üres a kategória adattábla ! Importájuk most az adatokat (hoszabb "
                        "időt is igénybe vehet) ?"),
         QStringLiteral("kategória")},
        {QStringLiteral("TIP"),
         QStringLiteral("Tdb_Tip"),
         QStringLiteral("TIP"),
         {QStringLiteral("TIP")},
         false,
         QStringLiteral("Üres a típus adattábla ! Importájuk most az adatokat (hoszabb időt is "
                        "igénybe vehet) ?"),
         QStringLiteral("típus")},
    };
    // The static vector outlives the call, so the reference stays valid, and C++ guarantees that
    // it is initialized once even if threads make the first call together.
    return tables;
}

// Compares the table name only, with letter case: KAT finds its entry, but kat and the dataset
// name Tdb_Kat do not. The pointer refers into the shared list, so the caller must not delete it.
const SeedTable* seedTable(const QString& name) {
    for (const SeedTable& t : seedTables())
        if (t.table == name) return &t;
    // An unknown or empty name ends here, so callers must test the result before using it.
    return nullptr;
}

}  // namespace polcaro::db

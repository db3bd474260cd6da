/*
 * Holds the layout of the database as data and turns it into SQL text. buildTables lists the
 * tables with the help of small column makers; schemaTables runs it once and hands out that one
 * list from then on, and schemaTable searches the list by name. createTableStatement renders one
 * entry, taking each column's type from Column::sqlType and passing the names through
 * quoteIdentifier. No statement is run here: callers get text, or pointers and references into the
 * shared list.
 */
#include "database/Schema.h"

namespace polcaro::db {
namespace {

// MySQL allows a CHAR at most 255 characters, so a wider column has to be made with vc, as the 300
// characters of KONYV_CIM are.
Column ch(const char* n, int w) {
    return {QString::fromLatin1(n), ColumnType::Char, w};
}
// Unlike CHAR, whose trailing blanks the server normally drops on reading, VARCHAR gives them back
// as stored.
Column vc(const char* n, int w) {
    return {QString::fromLatin1(n), ColumnType::VarChar, w};
}
// The makers without a width leave Column::width at 0, and sqlType prints no width for their
// types.
Column text(const char* n) {
    return {QString::fromLatin1(n), ColumnType::Text};
}
Column integer(const char* n) {
    return {QString::fromLatin1(n), ColumnType::Integer};
}
Column real(const char* n) {
    return {QString::fromLatin1(n), ColumnType::Real};
}
Column boolean(const char* n) {
    return {QString::fromLatin1(n), ColumnType::Boolean};
}
Column blob(const char* n) {
    return {QString::fromLatin1(n), ColumnType::LongBlob};
}

// Publishers, printing houses and suppliers share these columns.
std::vector<Column> firmColumns() {
    return {ch("NEV", 150), ch("CIM", 250),   ch("TEL", 25),
            ch("FAX", 25),  ch("EMAIL", 150), ch("WEB", 250)};
}

// The order of the push_back calls is the order of the list that schemaTables returns. The
// row-identity step in SchemaStepList.cpp walks the same list, so a table added here also gets a
// change in that step. Each name under a table's indexes must be one of its columns, since
// createTableStatement uses it for both the index and the column.
std::vector<Table> buildTables() {
    std::vector<Table> t;
    // A reference list: one text column with an index of its own.
    auto list = [&](const char* table, const char* column, int width) {
        // The same column name goes in twice, once as the only column and once as its index: KAT
        // becomes a table with a CHAR(100) column KAT and an index KAT.
        t.push_back(
            {QString::fromLatin1(table), {ch(column, width)}, {QString::fromLatin1(column)}});
    };
    // 1-7: the reference lists.
    list("K_Allapot", "ALLAPOT", 200);
    list("K_Beszmodja", "BESZMODJA", 50);
    list("K_Borito", "BORITO", 50);
    list("K_Formatum", "FORMATUM", 50);
    list("K_Kotes", "KOTES", 50);
    list("K_Nyelv", "NYELV", 50);
    list("KAT", "KAT", 100);

    // 8: publishers.
    t.push_back({QStringLiteral("Kiado"), firmColumns(), {QStringLiteral("NEV")}});

    // 9: lendings.
    t.push_back(
        {QStringLiteral("Kolcsonzes"),
         {ch("KINEK_NEV", 150), ch("KINEK_TAGS_SZAM", 25), vc("KONYV_CIM", 300),
          ch("KONYV_SZERZO", 150), ch("KONYV_ISBN", 25), ch("ELVITEL_DATIDOP", 30),
          ch("ELVITEL_ALLAPOT", 200), ch("VISSZAH_DATIDOP", 30), ch("VISSZAH_ALLAPOT", 200),
          text("EGYEB"), boolean("SELEJTEZVE"), ch("SELEJTEZVE_DAT", 10), boolean("STORNVA")},
         {QStringLiteral("KONYV_CIM"), QStringLiteral("KONYV_ISBN"),
          QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("VISSZAH_DATIDOP")}});

    // 10: books, one row per copy.
    t.push_back(
        {QStringLiteral("Konyv"),
         {vc("CIM", 300),      ch("TIP", 100),         ch("KAT", 100),         vc("KSZO", 500),
          ch("SZERZO", 150),   ch("KIADAS", 100),      ch("KIADEV", 50),       integer("KOTSZ"),
          ch("ISBN", 25),      ch("NYELV", 50),        ch("FORMATUM", 50),     integer("OLDALSZ"),
          ch("KOTES", 50),     ch("BORITO", 50),       integer("SULY"),        ch("BESZMODJA", 50),
          ch("BESZBIZAZ", 50), ch("BESZFORR", 150),    ch("BESZDAT", 10),      ch("PENZNEM", 5),
          real("BAR"),         real("ARFOLYAM"),       real("BARYOURCURR"),    real("KIADASIAR"),
          real("ERTEK"),       ch("ALLAPOT", 200),     ch("KIADO", 150),       ch("NYOMDA", 150),
          integer("KESZPSZ"),  ch("MEGTALALH", 150),   ch("TARDAT", 10),       ch("DEDIKALAS", 200),
          text("LEIRAS"),      blob("FOTO"),           boolean("SVE"),         ch("SDAT", 10),
          ch("SOK", 100),      boolean("KVE"),         ch("AZ_OPENLIBR", 50),  ch("AZ_IARCH", 50),
          ch("AZ_OCLC", 50),   ch("AZ_LIBRTHING", 50), ch("AZ_GOODREADS", 50), ch("AZ_ISSN", 50),
          ch("AZ_ISMN", 50)},
         {QStringLiteral("CIM"), QStringLiteral("ISBN")}});

    // 11: persons (borrowers).
    t.push_back({QStringLiteral("KOSZ"),
                 {ch("NEV", 150), vc("CIM", 350), ch("TELEFON", 25), ch("EMAIL", 200),
                  ch("SZIG", 20), ch("LAKCIMK", 20), ch("ADOSZ", 20), ch("BANKSZLASZ", 30),
                  ch("TAGS_SZAM", 25), ch("TAGS_ERV", 10), boolean("TAGS_NY"), text("EGYEB")},
                 {QStringLiteral("NEV"), QStringLiteral("TAGS_SZAM")}});

    // 12: keywords.
    t.push_back({QStringLiteral("KSZO"), {vc("KSZO", 400)}, {QStringLiteral("KSZO")}});

    // 13: printing houses.
    t.push_back({QStringLiteral("Nyomda"), firmColumns(), {QStringLiteral("NEV")}});

    // 14: currency codes.
    list("PENZNEM", "PENZNEM", 5);

    // 15: discard log.
    t.push_back({QStringLiteral("S_Naplo"),
                 {ch("SDAT", 10), ch("FELTA", 200), ch("FELTB", 200), ch("FELTC", 200),
                  vc("EXPALL", 500), integer("DARAB"), real("BAR"), real("AR"), real("ERT")},
                 {QStringLiteral("SDAT")}});

    // 16: statistics scratch rows.
    t.push_back({QStringLiteral("Stat_tmp"),
                 {ch("SZOV", 200), ch("NUM", 200), integer("AZ"), ch("KEYF", 40)},
                 {QStringLiteral("AZ")}});

    // 17: suppliers.
    auto supplier = firmColumns();
    // firmColumns returns a fresh vector, so these two columns are added to the suppliers alone
    // (six shared columns become eight) and publishers and printing houses keep their six.
    supplier.push_back(ch("ADOSZ", 25));
    supplier.push_back(ch("BANKSZLA", 50));
    t.push_back({QStringLiteral("Szallito"), supplier, {QStringLiteral("NEV")}});

    // 18: authors.
    t.push_back({QStringLiteral("Szerzo"),
                 {ch("NEV", 150), ch("SZUL_HELY", 50), ch("SZUL_EV", 4), ch("ELH_HELY", 50),
                  ch("ELH_EV", 4), ch("NEMZETISEG", 30), text("LEIRAS"), blob("FOTO")},
                 {QStringLiteral("NEV")}});

    // 19: settlements.
    t.push_back({QStringLiteral("T_Irsz"),
                 {ch("IRSZ", 4), ch("TELEP", 38), ch("TELK", 2)},
                 {QStringLiteral("IRSZ"), QStringLiteral("TELEP")}});

    // 20: the book-trade lexicon.
    t.push_back({QStringLiteral("tbl_Data"),
                 {ch("CIMSZO", 250), text("LEIRAS")},
                 {QStringLiteral("CIMSZO")}});

    // 21: book types.
    list("TIP", "TIP", 100);
    return t;
}

}  // namespace

// The width goes into CHAR and VARCHAR only: a Char of width 150 gives CHAR(150), while an Integer
// gives plain INTEGER.
QString Column::sqlType() const {
    switch (type) {
        case ColumnType::Char:
            return QStringLiteral("CHAR(%1)").arg(width);
        case ColumnType::VarChar:
            return QStringLiteral("VARCHAR(%1)").arg(width);
        case ColumnType::Text:
            return QStringLiteral("TEXT");
        case ColumnType::Integer:
            return QStringLiteral("INTEGER");
        case ColumnType::Real:
            return QStringLiteral("REAL");
        // For the server BOOLEAN is another name for TINYINT(1), so the column holds small
        // numbers, 0 for false.
        case ColumnType::Boolean:
            return QStringLiteral("BOOLEAN");
        case ColumnType::LongBlob:
            return QStringLiteral("LONGBLOB");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point here when a column type is added.
    return {};
}

// The match is exact, letter case included. The pointer leads into this table's own vector, so it
// lasts only while the table lives and its columns are not changed; an unknown name gives nullptr.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

const std::vector<Table>& schemaTables() {
    // Built on the first call, which C++ makes safe even when threads arrive together. The list is
    // const and lives until the program ends, so pointers into it can be kept.
    static const std::vector<Table> tables = buildTables();
    return tables;
}

// Letter case counts: "Kiado" is found, "kiado" gives nullptr, so a caller must check the result
// before using it.
const Table* schemaTable(const QString& name) {
    for (const Table& t : schemaTables())
        if (t.name == name) return &t;
    return nullptr;
}

QString quoteIdentifier(const QString& name) {
    QString doubled = name;
    // Doubling comes before the outer quotes are added, otherwise those would be doubled too. The
    // name a`b ends up as `a``b`.
    doubled.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + doubled + QLatin1Char('`');
}

QString createDatabaseStatement(const QString& database) {
    // There is no IF NOT EXISTS, so the server reports an error when the database is already
    // there. All three values go in with one arg call, so a "%2" inside the database name stays as
    // it is.
    return QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3")
        .arg(quoteIdentifier(database), QLatin1String(kCharset), QLatin1String(kCollation));
}

QString createTableStatement(const QString& database, const Table& table) {
    // Columns come first, then indexes, in one list; joining it puts commas between the parts and
    // none after the last.
    QStringList parts;
    for (const Column& c : table.columns)
        parts << QStringLiteral("%1 %2 NULL").arg(quoteIdentifier(c.name), c.sqlType());
    // The one argument fills both places, so NEV gives INDEX `NEV` (`NEV`). No prefix length is
    // written, and MySQL refuses an index on a TEXT or BLOB column without one.
    for (const QString& index : table.indexes)
        parts << QStringLiteral("INDEX %1 (%1)").arg(quoteIdentifier(index));
    // The character set is named on the table, so a database made beforehand with another
    // default (a hosting panel's utf8mb4) still gets latin2 tables.
    return QStringLiteral(
               "CREATE TABLE %1.%2 (\n  %3\n) ENGINE = InnoDB DEFAULT CHARACTER SET %4 COLLATE %5")
        .arg(quoteIdentifier(database), quoteIdentifier(table.name),
             parts.join(QStringLiteral(",\n  ")), QLatin1String(kCharset),
             QLatin1String(kCollation));
}

}  // namespace polcaro::db

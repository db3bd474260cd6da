/*
 * Describes the book page's fields as one table, built on first use and constant afterwards. Three
 * small helpers fill the entries: one sets the common parts, the other two call it and add a list
 * number or a number conversion with its message. Lookups then work from the table: one finds an
 * entry by column, another turns the list numbers into a column order. The order of the number
 * checks is a separate list, so a new number field has to be entered there as well to be part of
 * it.
 */
#include "books/BookFields.h"

#include "database/DataModule.h"

#include <QStringList>

namespace polcaro::books {

namespace {

using C = BookControl;
using V = BookValue;

// Leaves value at Text, message empty and list at 0, so a field made by this helper alone keeps
// its text as typed. The column name goes through QLatin1String and must stay within Latin-1;
// accented labels come in as QString.
BookField field(const char* column, const QString& label, C control, int maxLength, int row,
                int pair, int span = 1) {
    BookField f;
    f.column = QLatin1String(column);
    f.label = label;
    f.control = control;
    f.maxLength = maxLength;
    f.row = row;
    f.pair = pair;
    f.span = span;
    return f;
}

// The list argument must lie between 1 and 12, because listColumns() uses it minus one as an index
// into twelve slots.
BookField listField(const char* column, const QString& label, int maxLength, int list, int row,
                    int pair) {
    BookField f = field(column, label, C::List, maxLength, row, pair);
    f.list = list;
    return f;
}

// A maxLength of 0 leaves an edit without a limit. A masked field needs a length above 0, since
// BookForm makes its mask from it: SULY with 9 gets nine digit positions.
BookField numberField(const char* column, const QString& label, V value, const QString& message,
                      int row, int pair, C control = C::Edit, int maxLength = 0) {
    BookField f = field(column, label, control, maxLength, row, pair);
    f.value = value;
    f.message = message;
    return f;
}

}  // namespace

const std::vector<BookField>& bookFields() {
    using namespace db;
    // BookForm keeps one control per entry at the same index. Row and pair place a field
    // independently of that order: CIM with span 3 fills row 0, while DEDIKALAS spans pairs 0 and
    // 1 of row 12 and leaves pair 2 to TARDAT. Two entries must not claim the same place.
    static const std::vector<BookField> fields = {
        field("CIM", QStringLiteral("Cím"), C::Edit, 300, 0, 0, 3),
        listField("TIP", QStringLiteral("Típus"), 100, ListTip, 1, 0),
        listField("KAT", QStringLiteral("Kategória"), 100, ListKat, 1, 1),
        field("KSZO", QStringLiteral("Kulcsszavak"), C::Edit, 500, 2, 0, 3),
        listField("SZERZO", QStringLiteral("Szerző"), 150, ListSzerzo, 3, 0),
        field("KIADAS", QStringLiteral("Kiadás"), C::Edit, 100, 3, 1),
        field("KIADEV", QStringLiteral("Kiadás éve"), C::Edit, 50, 3, 2),
        numberField("KOTSZ", QStringLiteral("Kötetek sz."), V::Volumes,
                    QStringLiteral("Hibás a kötetek száma adat !"), 4, 0),
        field("ISBN", QStringLiteral("ISBN"), C::Edit, 25, 4, 1),
        listField("NYELV", QStringLiteral("Nyelv"), 50, ListNyelv, 4, 2),
        listField("FORMATUM", QStringLiteral("Formátum"), 50, ListFormatum, 5, 0),
        numberField("OLDALSZ", QStringLiteral("Oldalszám"), V::Whole,
                    QStringLiteral("Hibás az oldalszám adat !"), 5, 1),
        listField("KOTES", QStringLiteral("Kötés"), 50, ListKotes, 5, 2),
        listField("BORITO", QStringLiteral("Borító"), 50, ListBorito, 6, 0),
        numberField("SULY", QStringLiteral("Súly"), V::Whole, QStringLiteral("Hibás a súly adat !"),
                    6, 1, C::Masked, 9),
        listField("BESZMODJA", QStringLiteral("Beszerzés módja"), 50, ListBeszmodja, 6, 2),
        field("BESZBIZAZ", QStringLiteral("Besz.-i biz. száma"), C::Edit, 50, 7, 0),
        listField("BESZFORR", QStringLiteral("Besz.-i forrás (szállító)"), 150, ListSzallito, 7, 1),
        field("BESZDAT", QStringLiteral("Beszerzés dát."), C::Edit, 10, 7, 2),
        listField("PENZNEM", QStringLiteral("Pénznem"), 5, ListPenznem, 8, 0),
        numberField("BAR", QStringLiteral("Beszerzési ár"), V::Money,
                    QStringLiteral("Hibás a beszerzési ár adat !"), 8, 1),
        numberField("ARFOLYAM", QStringLiteral("Árfolyam"), V::Money,
                    QStringLiteral("Hibás az árfolyam adat !"), 8, 2),
        numberField("BARYOURCURR", QStringLiteral("Beszerzési ár HUF-ban"), V::Money,
                    QStringLiteral("Hibás a beszerzési ár HUF-ban adat !"), 9, 0),
        numberField("KIADASIAR", QStringLiteral("Kiadáskori ár"), V::Money,
                    QStringLiteral("Hibás a kiadáskori ár adat !"), 9, 1),
        numberField("ERTEK", QStringLiteral("Érték"), V::Money,
                    QStringLiteral("Hibás az érték adat !"), 9, 2),
        field("ALLAPOT", QStringLiteral("Állapot"), C::Edit, 200, 10, 0),
        listField("KIADO", QStringLiteral("Kiadó"), 150, ListKiado, 10, 1),
        listField("NYOMDA", QStringLiteral("Nyomda"), 150, ListNyomda, 10, 2),
        numberField("KESZPSZ", QStringLiteral("Készítési pld. szám"), V::Whole,
                    QStringLiteral("Hibás a készítési plédányszám adat !"), 11, 0),
        field("MEGTALALH", QStringLiteral("Megtalálható"), C::Edit, 150, 11, 1),
        field("DEDIKALAS", QStringLiteral("Dedikálások"), C::Edit, 200, 12, 0, 2),
        field("TARDAT", QStringLiteral("Tárolás dátuma"), C::Edit, 10, 12, 2),
    };
    return fields;
}

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid between calls and the caller must not delete it.
const BookField* bookField(const QString& column) {
    for (const BookField& f : bookFields())
        if (f.column == column) return &f;
    return nullptr;
}

// This order cannot be derived from the table: KESZPSZ is fourth here, but in bookFields() it
// comes after the prices.
const QStringList& checkedColumns() {
    static const QStringList columns = {
        QStringLiteral("KOTSZ"),       QStringLiteral("OLDALSZ"),   QStringLiteral("SULY"),
        QStringLiteral("KESZPSZ"),     QStringLiteral("BAR"),       QStringLiteral("ARFOLYAM"),
        QStringLiteral("BARYOURCURR"), QStringLiteral("KIADASIAR"), QStringLiteral("ERTEK")};
    return columns;
}

const QStringList& listColumns() {
    static const QStringList columns = [] {
        // Twelve empty slots come first, then each list field writes its column at its number
        // minus one, so number 3 lands at index 2 wherever it stands in the table. A number used
        // twice would keep the later column, and an unused one would leave an empty text.
        QStringList out(12);
        for (const BookField& f : bookFields())
            if (f.list > 0) out[f.list - 1] = f.column;
        return out;
    }();
    return columns;
}

}  // namespace polcaro::books

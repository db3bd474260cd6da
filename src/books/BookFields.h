#pragma once
// The fields of the book record windows as data: every control of the page "Könyv adatok" in
// tab order, with its column of `Konyv`, its length limit, its drop-down list, how its text
// becomes a column value, the character check of "Tárol" with its message, and its place on
// the page. The new-book and the modify window and the plain record logic read the same list.

#include <QString>
#include <vector>

namespace polcaro::books {

enum class BookControl {
    Edit,   // single-line edit
    List,   // editable drop-down list (an entry or any typed text)
    Masked  // masked edit of optional digit positions
};

enum class BookValue {
    Text,     // the text as typed, blanks included; empty stores an empty text
    Volumes,  // KOTSZ: a whole number; empty gives null, also in a changed book
    Whole,    // a whole number when not empty
    Money     // a decimal number with the comma when not empty
};

struct BookField {
    QString column;  // column of `Konyv`
    QString label;
    BookControl control = BookControl::Edit;
    int maxLength = 0;  // characters; 0: no limit
    BookValue value = BookValue::Text;
    QString message;  // the character check's message (number fields)
    int list = 0;     // the book list number (db::BookList), 0: none
    // Place on the page: grid row, pair column (0..2) and the pairs it spans.
    int row = 0;
    int pair = 0;
    int span = 1;
};

// Every field of "Könyv adatok" in tab order (the copies field is not among them).
const std::vector<BookField>& bookFields();
// The field of a column; nullptr when the column has no field.
const BookField* bookField(const QString& column);
// The columns of the number fields in the order of the character checks: volumes, pages,
// weight, print run, purchase price, exchange rate, HUF price, issue price, value.
const QStringList& checkedColumns();
// The columns of the twelve lists in the order in which new values reach their tables
// (the list numbers 1 to 12).
const QStringList& listColumns();

// The copies field "Tárolás ennyi példányban (azonos könyvek száma):": ten digit positions.
inline const QString kCopiesMessage = QStringLiteral("Hibás a tárolási példányszám adat !");
// The most copies stored by one "Tárol"; more is refused with kCopiesMessage.
constexpr int kMaxCopies = 1000;
// The longest title `Konyv`.`CIM` holds.
constexpr int kTitleLength = 300;

}  // namespace polcaro::books

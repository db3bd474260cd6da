#pragma once
// A book as the record windows hold it, and the rules that turn it into column values without
// a window: the checks of "Tárol" with their messages, the conversion of every value before
// anything is written, the copies count and the numbered titles, the HUF price computation,
// the description's line form, and the texts a stored book is shown with.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace polcaro::books {

// The typed texts of a book window.
struct BookInput {
    QHash<QString, QString> texts;  // by column of `Konyv`; a missing column is an empty text
    QString copies;                 // the copies field
    QString description;            // the description box's text (lines joined by '\n')

    QString text(const QString& column) const { return texts.value(column); }
    QString title() const { return text(QStringLiteral("CIM")); }
};

// What a changed book does with an emptied number field.
enum class EmptyNumbers {
    StoreNull,  // a new book: the column stays null
    KeepStored  // a changed book: whole numbers and money keep the stored value
};

// Column values ready to be written, in field order, then LEIRAS. A column absent from the
// list is not written.
struct BookValues {
    std::vector<std::pair<QString, QVariant>> columns;
    QVariant value(const QString& column) const;
    bool has(const QString& column) const;
};

// The checks of "Tárol" in their order: the title (trimmed) is required, then the character
// checks of the number fields and of the copies field, each on its trimmed text when not
// empty (digits; money fields digits and the comma). The first failure's message; empty when
// every check passes.
QString checkBookInput(const BookInput& input);

// Converts every column value (after checkBookInput passed). A text that passes the character
// check but still is no number (two commas, a whole number beyond 32 bits) is refused with its
// field's message in `message` and no value is returned, so no row is ever half-filled.
std::optional<BookValues> convertBookInput(const BookInput& input, EmptyNumbers emptyNumbers,
                                           QString* message);

// The titles of the rows "Tárol" inserts: the title as typed when the copies field is empty,
// else the title + " /" + i for i = 1 … N. A count of 0 or above kMaxCopies is refused with
// the copies message, a numbered title longer than `Konyv`.`CIM` holds with its own message.
std::optional<QStringList> bookTitles(const QString& title, const QString& copies,
                                      QString* message);

// The HUF price computed on leaving the currency, price, rate or HUF price field: nothing when
// the currency is exactly "HUF" or the trimmed price or rate is empty; otherwise price × rate
// rounded half to even, as a whole number text. A price or rate that is no number gives an
// error text in `error` and nothing.
std::optional<QString> hufPrice(const QString& currency, const QString& price, const QString& rate,
                                QString* error);

// The description as `LEIRAS` stores it: each line of the box followed by CR LF (an empty box
// stores an empty text), and back into the box's text.
QString storedDescription(const QString& boxText);
QString boxDescription(const QString& stored);

// Texts a stored value is shown with in the modify window: whole numbers as they are and money
// in general form with the decimal comma; null gives "0".
QString wholeNumberText(const QVariant& value);
QString moneyText(const QVariant& value);

}  // namespace polcaro::books

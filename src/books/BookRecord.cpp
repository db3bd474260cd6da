/*
 * Turns the typed texts of a book window into column values, and stored values back into shown
 * texts, without touching a table. The path for a store is checkBookInput, then convertBookInput,
 * then bookTitles for a new book; each stops at the first failure and hands back a message. The
 * functions share no state, so the order is the caller's duty. hufPrice and the text functions at
 * the end stand apart from that path.
 */
#include "books/BookRecord.h"

#include "books/BookFields.h"
#include "common/DecimalText.h"
#include "common/Rounding.h"

namespace polcaro::books {

// Returns the first match in list order. An absent column gives an invalid QVariant, which is also
// null, so a null result alone does not tell "not written" from "written as null"; has() does.
QVariant BookValues::value(const QString& column) const {
    for (const auto& [name, v] : columns)
        if (name == column) return v;
    return {};
}

bool BookValues::has(const QString& column) const {
    for (const auto& c : columns)
        if (c.first == column) return true;
    return false;
}

QString checkBookInput(const BookInput& input) {
    if (input.title().trimmed().isEmpty()) return QStringLiteral("Cím megadása kötelező !");
    for (const QString& column : checkedColumns()) {
        // The pointer is used without a null test, so every name in checkedColumns() must also be
        // known to bookField().
        const BookField* f = bookField(column);
        const QString text = input.text(column).trimmed();
        const bool ok =
            f->value == BookValue::Money ? hasOnlyDigitsAndComma(text) : hasOnlyDigits(text);
        if (!ok) return f->message;
    }
    if (!hasOnlyDigits(input.copies.trimmed())) return kCopiesMessage;
    return {};
}

std::optional<BookValues> convertBookInput(const BookInput& input, EmptyNumbers emptyNumbers,
                                           QString* message) {
    // Values gather in a local list that is returned only when the whole loop succeeds; the caller
    // writes nothing on nullopt.
    BookValues out;
    for (const BookField& f : bookFields()) {
        const QString typed = input.text(f.column);
        const QString trimmed = typed.trimmed();
        switch (f.value) {
            case BookValue::Text:
                // Text goes in as typed, surrounding blanks included; only the number cases use
                // the trimmed copy.
                out.columns.emplace_back(f.column, typed);
                break;
            case BookValue::Volumes:
            case BookValue::Whole: {
                if (trimmed.isEmpty()) {
                    // The volumes are written as the field holds them, so empty gives null in
                    // a changed book too; the other numbers keep what is stored.
                    if (f.value == BookValue::Volumes || emptyNumbers == EmptyNumbers::StoreNull)
                        out.columns.emplace_back(f.column, QVariant(QMetaType(QMetaType::Int)));
                    break;
                }
                const std::optional<int> n = readWholeNumberText(trimmed);
                if (!n) {
                    if (message) *message = f.message;
                    return std::nullopt;
                }
                out.columns.emplace_back(f.column, *n);
                break;
            }
            case BookValue::Money: {
                if (trimmed.isEmpty()) {
                    if (emptyNumbers == EmptyNumbers::StoreNull)
                        out.columns.emplace_back(f.column, QVariant(QMetaType(QMetaType::Double)));
                    break;
                }
                const std::optional<double> d =
                    isMoneyText(trimmed) ? readDecimalText(trimmed) : std::nullopt;
                if (!d) {
                    if (message) *message = f.message;
                    return std::nullopt;
                }
                out.columns.emplace_back(f.column, *d);
                break;
            }
        }
    }
    // Added in both modes, so emptying the description box clears the stored text even under
    // KeepStored.
    out.columns.emplace_back(QStringLiteral("LEIRAS"), storedDescription(input.description));
    return out;
}

std::optional<QStringList> bookTitles(const QString& title, const QString& copies,
                                      QString* message) {
    const QString count = copies.trimmed();
    // An empty count and a count of 1 differ: "Duna" alone stays "Duna", while "Duna" with "1"
    // becomes "Duna /1".
    if (count.isEmpty()) return QStringList{title};
    const std::optional<int> n = readWholeNumberText(count);
    if (!n || *n < 1 || *n > kMaxCopies) {
        if (message) *message = kCopiesMessage;
        return std::nullopt;
    }
    QStringList titles;
    titles.reserve(*n);
    for (int i = 1; i <= *n; ++i) titles << title + QStringLiteral(" /") + QString::number(i);
    // The last title carries the highest number and so is the longest; testing it covers the
    // others. With 12 copies the suffix " /12" takes 4 characters of the allowed length.
    if (titles.last().size() > kTitleLength) {
        if (message)
            *message = QStringLiteral(
                           "A cím a példány sorszámával (\" /%1\") együtt hosszabb %2 "
                           "karakternél, rövidítse a címet !")
                           .arg(*n)
                           .arg(kTitleLength);
        return std::nullopt;
    }
    return titles;
}

// Returns nullopt both for "nothing to compute" and for a bad number. Only the second writes to
// `error`, so the caller should pass in an empty text to tell them apart.
std::optional<QString> hufPrice(const QString& currency, const QString& price, const QString& rate,
                                QString* error) {
    if (currency == QLatin1String("HUF")) return std::nullopt;
    const QString p = price.trimmed();
    const QString r = rate.trimmed();
    if (p.isEmpty() || r.isEmpty()) return std::nullopt;
    for (const QString& text : {p, r}) {
        if (!readDecimalText(text)) {
            if (error) *error = QStringLiteral("'%1' nem érvényes szám !").arg(text);
            return std::nullopt;
        }
    }
    // The loop above has parsed both texts, so the optionals hold values. A price of 2,5 at rate 1
    // gives 2.5 and rounds to 2, while 3,5 rounds to 4.
    const double product = *readDecimalText(p) * *readDecimalText(r);
    return QString::number(roundHalfEven(product));
}

QString storedDescription(const QString& boxText) {
    if (boxText.isEmpty()) return {};
    QString text = boxText;
    // Reduces CR LF to LF before the split, so that no line keeps a CR and ends in CR CR LF.
    // "a\nb" is stored as "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString out;
    for (const QString& line : lines) out += line + QStringLiteral("\r\n");
    return out;
}

QString boxDescription(const QString& stored) {
    QString text = stored;
    // The pair must be replaced before the lone CR, otherwise each CR LF would turn into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The last line's break ends the line; it does not begin another one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

QString wholeNumberText(const QVariant& value) {
    return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
}

QString moneyText(const QVariant& value) {
    return value.isNull() ? QStringLiteral("0") : decimalText(value.toDouble());
}

}  // namespace polcaro::books

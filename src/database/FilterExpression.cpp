/*
 * Turns a filter text into a list of terms and applies that list in two ways: as an SQL condition
 * with bound parameters, and as a test on the values of one row. parse() cuts the text at each
 * unquoted "and", checks the column each piece names and gives its value a type: text, bool or
 * double. That type then picks the branch in both sql() and matches(), so a change to how one of
 * them treats a type or NULL has to be carried over to the other.
 */
#include "database/FilterExpression.h"

#include "database/DbError.h"

#include <QRegularExpression>

namespace polcaro::db {
namespace {

// Both places are filled by a single arg() call, so a %2 typed in the filter text itself is not
// taken for a placeholder.
[[noreturn]] void fail(const QString& text, const QString& why) {
    throw DbError(DbError::Kind::Usage, QStringLiteral("filter"),
                  QStringLiteral("Hibás szűrőfeltétel (%1): %2").arg(text, why));
}

// Splits on the word "and" outside quoted texts.
QStringList splitTerms(const QString& text) {
    QStringList parts;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;  // a doubled quote toggles twice and so stays inside
            current += c;
            continue;
        }
        if (!quoted && c.isSpace()) {
            static const QRegularExpression andWord(QStringLiteral("^\\s+and\\s+"),
                                                    QRegularExpression::CaseInsensitiveOption);
            // The view starts at i, so ^ ties the match to this blank. In "A = 1 and B = 2" it
            // matches 5 characters at index 5: i moves on to 9, and the loop's ++i to 10, the B.
            const auto m = andWord.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                parts << current.trimmed();
                current.clear();
                i += m.capturedLength() - 1;
                continue;
            }
        }
        current += c;
    }
    if (quoted) fail(text, QStringLiteral("lezáratlan idézőjel"));
    if (!current.trimmed().isEmpty()) parts << current.trimmed();
    return parts;
}

// NULL becomes empty text, which is how matches() lets a NULL column equal ''.
QString normalised(const QVariant& v) {
    QString s = v.isNull() ? QString() : v.toString();
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

}  // namespace

FilterExpression FilterExpression::parse(const QString& text, const QStringList& knownColumns) {
    FilterExpression out;
    if (text.trimmed().isEmpty()) return out;
    static const QRegularExpression termPattern(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*(=|<>)\\s*(.+)$"));
    for (const QString& part : splitTerms(text)) {
        const auto m = termPattern.match(part);
        if (!m.hasMatch()) fail(text, part);
        FilterTerm term;
        term.column = m.captured(1);
        if (!knownColumns.contains(term.column, Qt::CaseInsensitive))
            fail(text, QStringLiteral("ismeretlen oszlop: ") + term.column);
        // The term takes the spelling of knownColumns, so sql() and matches() pass that one to
        // their callbacks whatever case the user typed.
        for (const QString& known : knownColumns)
            if (known.compare(term.column, Qt::CaseInsensitive) == 0) term.column = known;
        term.equal = m.captured(2) == QLatin1String("=");
        const QString value = m.captured(3).trimmed();
        // The quotes are tested first, so 'true' and '12' stay text. 'it''s' loses its outer
        // quotes and then becomes it's.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
            value.endsWith(QLatin1Char('\''))) {
            term.value =
                value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            term.value = true;
        } else if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            term.value = false;
        } else {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) fail(text, value);
            term.value = d;
        }
        out.terms_.push_back(term);
    }
    return out;
}

QString FilterExpression::sql(QVariantList& params,
                              const std::function<QString(const QString&)>& quote) const {
    QStringList parts;
    for (const FilterTerm& t : terms_) {
        const QString col = quote(t.column);
        // IFNULL turns NULL into 0, so "= False" also finds the rows with NULL.
        if (t.value.typeId() == QMetaType::Bool) {
            parts << QStringLiteral("IFNULL(%1, 0) %2 ?")
                         .arg(col, t.equal ? QStringLiteral("=") : QStringLiteral("<>"));
            params << (t.value.toBool() ? 1 : 0);
        } else if (t.value.typeId() == QMetaType::QString && t.value.toString().isEmpty()) {
            parts << (t.equal ? QStringLiteral("(%1 IS NULL OR %1 = '')")
                              : QStringLiteral("(%1 IS NOT NULL AND %1 <> '')"))
                         .arg(col);
        } else if (t.equal) {
            parts << QStringLiteral("%1 = ?").arg(col);
            params << t.value;
        } else {
            // In SQL, NULL <> 5 is not true, so without the IS NULL part a row with NULL would
            // drop out of a <> term.
            parts << QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(col);
            params << t.value;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

bool FilterExpression::matches(const std::function<QVariant(const QString&)>& value) const {
    for (const FilterTerm& t : terms_) {
        const QVariant v = value(t.column);
        bool same;
        if (t.value.typeId() == QMetaType::Bool) {
            same = (!v.isNull() && v.toInt() != 0) == t.value.toBool();
        } else if (t.value.typeId() == QMetaType::QString) {
            same = normalised(v).compare(normalised(t.value), Qt::CaseInsensitive) == 0;
        } else {
            same = !v.isNull() && v.toDouble() == t.value.toDouble();
        }
        // The terms are joined by "and", so the first one that fails decides; with no terms the
        // row passes.
        if (same != t.equal) return false;
    }
    return true;
}

}  // namespace polcaro::db

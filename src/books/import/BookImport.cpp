/*
 * Judges records from an outside source as new books and stores the ones picked. preview() turns
 * each record into a BookInput, runs it through refusal() and then compares title and ISBN with
 * the catalogue and with earlier records. Its items come back to store(), possibly with other
 * choices made, and each chosen one goes through BookStore::storeNewBook() on its own. A failure
 * therefore costs one book, not the whole run. Every item ends in exactly one of the report's
 * three counts: stored, skipped or refused.
 */
#include "books/import/BookImport.h"

#include "books/BookFields.h"
#include "books/BookStore.h"
#include "common/Latin2.h"
#include "common/Progress.h"
#include "database/DataModule.h"
#include "database/DbError.h"

#include <QSet>
#include <QSqlQuery>

namespace polcaro::books {

namespace {

const QString kDescription = QStringLiteral("LEIRAS");
const QString kIsbn = QStringLiteral("ISBN");
// `Konyv`.`LEIRAS` is a TEXT column: 65 535 bytes, one byte a character in latin2.
constexpr int kDescriptionLength = 65535;

QString tooLongText(const QString& label, int length) {
    return QStringLiteral("A(z) %1 mező értéke túl hosszú (legfeljebb %2 karakter fér el benne) !")
        .arg(label)
        .arg(length);
}

std::optional<QString> unrepresentable(const QString& label, const QString& text) {
    const std::optional<QString> bad = firstUnstorable(text);
    if (!bad) return std::nullopt;
    return unstorableCharacterMessage(label, *bad);
}

// Every ISBN of the catalogue, compared by isbnKey.
QSet<QString> storedIsbns(db::TDataModule1& dm) {
    QSet<QString> out;
    // All ISBNs are read in one query, so a preview of many records does not ask the database once
    // per record.
    QSqlQuery q = dm.UniConnection2.exec(
        QStringLiteral("SELECT `ISBN` FROM `Konyv` WHERE `ISBN` IS NOT NULL AND `ISBN` <> ''"), {},
        QStringLiteral("import isbn"));
    while (q.next()) out.insert(isbnKey(q.value(0).toString()));
    return out;
}

// The checks of the store, in its order, without writing: the first failure's message.
QString refusal(const BookInput& input) {
    // Each check runs only if the one before passed. The converted values and the numbered titles
    // are thrown away here; only success and the message count.
    QString message = checkBookInput(input);
    if (!message.isEmpty()) return message;
    if (!convertBookInput(input, EmptyNumbers::StoreNull, &message)) return message;
    if (!bookTitles(input.title(), input.copies, &message)) return message;
    return checkImportTexts(input);
}

}  // namespace

BookInput importInput(const ImportRecord& record) {
    // As the window hands them over: every field's text, an empty one where the record has
    // none (an empty text, not a null one, as a cleared edit gives).
    auto text = [&record](const QString& key) {
        // value() gives a null string for a column the record lacks, which is turned into an empty
        // one.
        const QString t = record.texts.value(key);
        return t.isNull() ? QStringLiteral("") : t;
    };
    BookInput input;
    for (const BookField& f : bookFields()) input.texts.insert(f.column, text(f.column));
    input.copies = text(kImportCopies);
    input.description = text(kDescription);
    return input;
}

QString checkImportTexts(const BookInput& input) {
    for (const BookField& f : bookFields()) {
        const QString text = input.text(f.column);
        // A maxLength of 0 or less means the field has no limit to check.
        if (f.maxLength > 0 && text.size() > f.maxLength) return tooLongText(f.label, f.maxLength);
        if (const auto message = unrepresentable(f.label, text)) return *message;
    }
    const QString label = QStringLiteral("Leírás");
    // The length is measured on what storedDescription() returns, not on the raw text, because the
    // limit belongs to the column.
    if (storedDescription(input.description).size() > kDescriptionLength)
        return tooLongText(label, kDescriptionLength);
    if (const auto message = unrepresentable(label, input.description)) return *message;
    return {};
}

// "963-07-1234-x" becomes "963071234X". Nothing else is normalised, so a ten-digit and a
// thirteen-digit ISBN of one book stay different keys.
QString isbnKey(const QString& isbn) {
    QString out;
    for (const QChar c : isbn)
        if (c != QLatin1Char('-') && !c.isSpace()) out += c.toUpper();
    return out;
}

std::vector<ImportItem> BookImport::preview(const std::vector<ImportRecord>& records) {
    const QSet<QString> isbns = storedIsbns(dm_);
    QHash<QString, int> titlesSeen;  // title → place of its first record
    QHash<QString, int> isbnsSeen;
    std::vector<ImportItem> items;
    items.reserve(records.size());
    for (const ImportRecord& record : records) {
        ImportItem item;
        item.place = record.place;
        item.input = importInput(record);
        item.reason = refusal(item.input);
        // A refused record leaves before the two maps are filled, so a later valid record with the
        // same title is not called a repetition of it.
        if (!item.reason.isEmpty()) {
            item.verdict = ImportVerdict::Refused;
            items.push_back(std::move(item));
            continue;
        }
        const QString title = item.input.title();
        const QString isbn = isbnKey(item.input.text(kIsbn));
        // The first match gives the reason, and titles come before ISBNs. An empty ISBN is never
        // compared, otherwise all books without one would be duplicates of each other.
        if (dm_.tbl_Konyv.keyRow(title) >= 0)
            item.reason = BookStore::titleTakenText();
        else if (titlesSeen.contains(title))
            item.reason = titleRepeatedText(titlesSeen.value(title));
        else if (!isbn.isEmpty() && isbns.contains(isbn))
            item.reason = isbnTakenText();
        else if (!isbn.isEmpty() && isbnsSeen.contains(isbn))
            item.reason = isbnRepeatedText(isbnsSeen.value(isbn));
        item.verdict = item.reason.isEmpty() ? ImportVerdict::New : ImportVerdict::Duplicate;
        item.chosen = item.verdict == ImportVerdict::New;
        // Duplicates are entered as well, but the first place is kept: if rows 2, 5 and 9 share a
        // title, both 5 and 9 point to row 2.
        if (!titlesSeen.contains(title)) titlesSeen.insert(title, item.place);
        if (!isbn.isEmpty() && !isbnsSeen.contains(isbn)) isbnsSeen.insert(isbn, item.place);
        items.push_back(std::move(item));
    }
    return items;
}

ImportReport BookImport::store(const std::vector<ImportItem>& items, Progress& progress) {
    ImportReport report;
    BookStore bookStore(dm_);
    int toStore = 0;
    // Counts the items that will reach the store, under the same conditions as the loop below, to
    // give the progress bar its total.
    for (const ImportItem& item : items)
        if (item.chosen && item.verdict != ImportVerdict::Refused) ++toStore;

    ProgressGuard bar(progress, QStringLiteral("Könyvek tárolása ..."), toStore);
    int done = 0;
    for (int index = 0; index < int(items.size()); ++index) {
        const ImportItem& item = items[size_t(index)];
        auto skip = [&](const QString& reason) {
            ++report.skipped;
            report.skippedLines.push_back({index, item.place, item.input.title(), reason});
        };
        auto refuse = [&](const QString& reason) {
            ++report.refused;
            report.refusedLines.push_back({index, item.place, item.input.title(), reason});
        };
        // The verdict is looked at before the choice, so a refused item counts as refused even if
        // it was marked chosen.
        if (item.verdict == ImportVerdict::Refused) {
            refuse(item.reason);
            continue;
        }
        if (!item.chosen) {
            skip(item.verdict == ImportVerdict::Duplicate ? item.reason : notChosenText());
            continue;
        }
        // Once seen, the cancel stays in force for the rest of the loop. The remaining chosen
        // items are listed as skipped, while refused and unchosen ones keep their own reasons. A
        // cancel after the last chosen book changes nothing in the report.
        if (report.cancelled || bar.cancelled()) {
            report.cancelled = true;
            skip(cancelledText());
            continue;
        }
        try {
            // A duplicate the user chose nevertheless arrives here too, and the store has the last
            // word on it.
            const NewBookOutcome outcome = bookStore.storeNewBook(item.input, {});
            if (outcome.done)
                ++report.stored;
            else
                refuse(outcome.message.isEmpty() ? storeFailedText() : outcome.message);
        } catch (const db::DbError& e) {
            // The book's copies were rolled back together; the next book starts afresh.
            refuse(storeFailedText() + QLatin1Char(' ') + e.text());
        }
        // A book that failed also counts as a step, so an uncancelled run ends at the total.
        bar.step(++done);
    }
    return report;
}

QString ImportReport::summary() const {
    QString out = QStringLiteral("Tárolva: %1, kihagyva: %2, elutasítva: %3")
                      .arg(stored)
                      .arg(skipped)
                      .arg(refused);
    if (cancelled) out += QStringLiteral(" (megszakítva)");
    return out;
}

QString ImportReport::text() const {
    QStringList out{summary()};
    auto add = [&out](const QString& heading, const std::vector<Line>& lines) {
        // An empty list adds neither the blank line nor its heading, so a run that stored
        // everything reports just the summary.
        if (lines.empty()) return;
        out << QString() << heading;
        // Title and reason go in with a single arg() call, so a "%3" inside a title is not
        // mistaken for a place marker.
        for (const Line& l : lines)
            out << QStringLiteral("%1. sor: %2 – %3").arg(l.place).arg(l.title, l.reason);
    };
    add(QStringLiteral("Elutasítva:"), refusedLines);
    add(QStringLiteral("Kihagyva:"), skippedLines);
    return out.join(QLatin1Char('\n'));
}

}  // namespace polcaro::books

/*
 * Gathers the printed values of one lending and builds the sheet that shows them. lendingSheetData
 * copies the lending's own columns from the current row of the query, then adds book and person
 * details through lookUp, which runs a single-row query for each over the same connection. The
 * filled SheetData goes to TQuickReport52::fill, which passes it to the labels that the
 * constructor laid out.
 */
#include "lending/LendingRecordSheet.h"

#include "common/Dialogs.h"
#include "database/Dataset.h"
#include "database/ExactMatch.h"
#include "printing/ReportDataSource.h"
#include "printing/StandardPageFooter.h"

#include <QSqlQuery>

namespace polcaro::lending {

using namespace printing;

namespace {

// The first row of `sql` (two bound copies of the key: the plain comparison uses the index,
// the binary one makes it exact), or nothing.
// `sql` ends with the condition on `keyColumn`: the row whose key is exactly `key`.
std::optional<QSqlQuery> lookUp(const db::Connection& connection, const QString& sql,
                                const QString& keyColumn, const QString& key, Dialogs& dialogs) {
    try {
        QVariantList params;
        const QString where = db::indexedExactMatch(keyColumn, key, params);
        // The condition is built first because the same call fills params, which exec needs
        // complete.
        QSqlQuery q = connection.exec(sql + where + QStringLiteral(" LIMIT 1"), params,
                                      QStringLiteral("lookup"));
        // The query is returned already standing on its row, so callers read value(0) onwards
        // without calling next() again.
        if (q.next()) return q;
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
    }
    return std::nullopt;
}

}  // namespace

SheetData lendingSheetData(const db::Dataset& query, Dialogs& dialogs) {
    SheetData d;
    if (!query.isOpen() || query.currentRow() < 0) return d;
    auto text = [&](const char* column) {
        return fieldText(query.value(QString::fromLatin1(column)));
    };
    d.title = text("KONYV_CIM");
    d.author = text("KONYV_SZERZO");
    d.isbn = text("KONYV_ISBN");
    d.name = text("KINEK_NEV");
    d.membershipNumber = text("KINEK_TAGS_SZAM");
    d.takeAwayTime = text("ELVITEL_DATIDOP");
    d.returnTime = text("VISSZAH_DATIDOP");
    // The key is the raw column text, not the result of fieldText, because the match has to be
    // exact.
    if (auto book = lookUp(
            query.connection(), QStringLiteral("SELECT KIADAS, KIADEV, ALLAPOT FROM Konyv WHERE "),
            QStringLiteral("CIM"), query.value(QStringLiteral("KONYV_CIM")).toString(), dialogs)) {
        d.edition = fieldText(book->value(0));
        d.year = fieldText(book->value(1));
        d.bookCondition = fieldText(book->value(2));
    }
    if (auto person = lookUp(
            query.connection(), QStringLiteral("SELECT CIM, TELEFON FROM KOSZ WHERE "),
            QStringLiteral("NEV"), query.value(QStringLiteral("KINEK_NEV")).toString(), dialogs)) {
        d.address = fieldText(person->value(0));
        d.phone = fieldText(person->value(1));
    }
    return d;
}

TQuickReport52::TQuickReport52() : ReportTemplate(QStringLiteral("Kölcsönzés adatok")) {
    addSheetHeader(*this, 14.6, QStringLiteral("Kölcsönzés adatok"));
    // The second number, the box height of one line, is 0 for the text-wide form; LendingSheet
    // passes 4.6 there.
    values = layOutSheet(detail(134.0), {2.1, 0, 9.0});
    addStandardPageFooter(*this);
}

}  // namespace polcaro::lending

#include "books/BookStore.h"

#include "books/BookFields.h"
#include "database/DataModule.h"

#include <QSqlQuery>

namespace polcaro::books {

namespace {
const QString kTitle = QStringLiteral("CIM");
const QString kLent = QStringLiteral("KVE");
}  // namespace

void BookStore::write(db::TableDataset& table, const BookValues& values) const {
    for (const auto& [column, value] : values.columns) table.field(column).setValue(value);
}

bool BookStore::insertBooks(const QStringList& titles, const BookValues& values,
                            const QByteArray& photo) {
    db::TableDataset& t = dm_.tbl_Konyv;
    bool stored = false;
    {
        db::Transaction transaction(dm_.UniConnection2);
        try {
            stored = true;
            for (const QString& title : titles) {
                if (!t.append()) {
                    stored = false;
                    break;
                }
                write(t, values);
                t.field(kTitle).setString(title);
                t.field(QStringLiteral("SVE")).setBoolean(false);
                t.field(kLent).setBoolean(false);
                if (!photo.isEmpty()) t.field(QStringLiteral("FOTO")).setBytes(photo);
                if (!t.post()) {
                    t.cancel();
                    stored = false;
                    break;
                }
            }
            if (stored) transaction.commit();
        } catch (...) {
            if (t.isEditing()) t.cancel();
            stored = false;
            // The copies stored before the failure were rolled back with the transaction.
            try {
                t.refresh();
            } catch (...) {
            }
            throw;
        }
    }
    // Rows stored before a copy was given up went with the rollback: read the table again.
    if (!stored) t.refresh();
    return stored;
}

NewBookOutcome BookStore::storeNewBook(const BookInput& input, const QByteArray& photo) {
    NewBookOutcome outcome;
    outcome.message = checkBookInput(input);
    if (!outcome.message.isEmpty()) return outcome;
    const std::optional<BookValues> values =
        convertBookInput(input, EmptyNumbers::StoreNull, &outcome.message);
    if (!values) return outcome;
    bool taken = false;
    try {
        taken = dm_.tbl_Konyv.keyRow(input.title()) >= 0;
    } catch (const db::DbError&) {
        dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
    }
    if (taken) {
        outcome.message = titleTakenText();
        return outcome;
    }
    const std::optional<QStringList> titles =
        bookTitles(input.title(), input.copies, &outcome.message);
    if (!titles) return outcome;
    if (!insertBooks(*titles, *values, photo)) return outcome;
    outcome.addedListValues = addListValues(input);
    outcome.done = true;
    return outcome;
}

bool BookStore::storeCurrent(const BookValues& values, const std::optional<QByteArray>& photo) {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (!t.isEditing() && !t.edit()) return false;
    write(t, values);
    if (photo) t.field(QStringLiteral("FOTO")).setBytes(*photo);
    return t.post();
}

db::TableDataset& BookStore::listTable(int list) const {
    switch (list) {
        case db::ListTip:
            return dm_.tbl_Tip;
        case db::ListKat:
            return dm_.tbl_Kat;
        case db::ListSzerzo:
            return dm_.tbl_Szerzo;
        case db::ListNyelv:
            return dm_.tbl_K_Nyelv;
        case db::ListFormatum:
            return dm_.tbl_K_Formatum;
        case db::ListKotes:
            return dm_.tbl_K_Kotes;
        case db::ListBorito:
            return dm_.tbl_K_Borito;
        case db::ListBeszmodja:
            return dm_.tbl_K_beszmodja;
        case db::ListSzallito:
            return dm_.tbl_Szallito;
        case db::ListPenznem:
            return dm_.tbl_Penznem;
        case db::ListKiado:
            return dm_.tbl_Kiado;
        default:
            return dm_.tbl_Nyomda;
    }
}

std::vector<std::pair<int, QString>> BookStore::addListValues(const BookInput& input) {
    std::vector<std::pair<int, QString>> added;
    const QStringList& columns = listColumns();
    for (int list = 1; list <= int(columns.size()); ++list) {
        const QString text = input.text(columns[list - 1]);
        if (text.trimmed().isEmpty()) continue;
        db::TableDataset& table = listTable(list);
        bool present = false;
        try {
            present = table.keyRow(text) >= 0;
        } catch (const db::DbError&) {
            dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
        }
        if (present) continue;
        if (!table.append()) continue;
        table.field(table.keyColumn()).setString(text);
        if (!table.post()) {
            table.cancel();
            continue;
        }
        added.emplace_back(list, text);
    }
    return added;
}

bool BookStore::currentIsLent() {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (t.field(kLent).asBoolean()) return true;
    // Another workstation may have lent it since the rows were read: ask the server too.
    QSqlQuery q = dm_.UniConnection2.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Kolcsonzes` WHERE `KONYV_CIM` = ? AND "
                       "COALESCE(`VISSZAH_DATIDOP`, '') = '' AND COALESCE(`STORNVA`, 0) = 0"),
        {t.field(kTitle).asString()}, QStringLiteral("open lending"));
    return q.next() && q.value(0).toLongLong() > 0;
}

BookOutcome BookStore::retitle(const QString& currentTitle, const QString& newTitle) {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (newTitle.trimmed().isEmpty()) return {false, QStringLiteral("A cím megadása kötelező !")};
    if (newTitle == currentTitle)
        return {false, QStringLiteral("Az új cím nem tér el az eredetitől !")};
    if (newTitle.size() > kTitleLength)
        return {false, QStringLiteral("A cím legfeljebb %1 karakter lehet !").arg(kTitleLength)};
    bool taken = false;
    try {
        taken = t.keyRow(newTitle) >= 0;
    } catch (const db::DbError&) {
        dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
    }
    if (taken) return {false, QStringLiteral("Már szerepel ilyen című könyv az adatállományban !")};
    bool found = false;
    try {
        found = t.findKey(currentTitle);
    } catch (const db::DbError&) {
        dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
    }
    if (!found) return {false, QStringLiteral("Nem található az eredeti rekord !")};
    if (currentIsLent())
        return {false,
                QStringLiteral("A könyv ki van kölcsönözve, ezért a címe nem módosítható (előbb "
                               "vegye vissza) !")};
    if (!t.isEditing() && !t.edit()) return {};
    t.field(kTitle).setString(newTitle);
    if (!t.post()) {
        t.cancel();
        return {};
    }
    return {true, QStringLiteral("Cím módosítás megtörtént !")};
}

BookOutcome BookStore::checkDeletable() {
    if (currentIsLent())
        return {false,
                QStringLiteral("A könyv ki van kölcsönözve, ezért nem törölhető (előbb vegye "
                               "vissza) !")};
    return {true, {}};
}

}  // namespace polcaro::books

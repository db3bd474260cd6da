/*
 * Supplies the five entity descriptions and the window classes built on them. Each description is
 * a function-local static, made at the first call and kept until the program ends, because the
 * windows hold only a reference to it. The constructors pass their description to the shared
 * member template, which creates the two report templates and reads the query through the same
 * description. Only the author window changes a step, the filling of its record template.
 */
#include "masterdata/EntityBrowseWindows.h"

#include "database/DataModule.h"
#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/PersonWindows.h"
#include "ui/PhotoBox.h"

#include <QPlainTextEdit>

namespace polcaro::masterdata {

namespace {

QStringList columns(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

// Copies the grid columns and the window size out of the maintenance entity, so both windows of an
// entity start from one definition.
EntityBrowse member(const char* objectName, const QString& caption,
                    db::QueryDataset db::TDataModule1::*query, const QString& table,
                    const QStringList& searched, const NamedEntity& entity,
                    const QString& subject) {
    EntityBrowse b;
    b.objectName = QString::fromLatin1(objectName);
    b.caption = caption;
    b.query = query;
    // Filled by position, so the order must match ui::BrowseQuery. Publishers get "*", the table
    // Kiado, their six searched columns and NEV.
    b.search = {QStringLiteral("*"), table, searched, QStringLiteral("NEV")};
    // The grid of the matching maintenance list.
    b.gridColumns = entity.gridColumns;
    // The subject replaces %1: "Kiadó" gives "Nyomtat|Kiadó adatainak nyomtatása !".
    b.printHint = QStringLiteral("Nyomtat|%1 adatainak nyomtatása !").arg(subject);
    b.listHint = QStringLiteral("Listáz|%1 adatok listázása !").arg(subject);
    b.size = entity.listSize;
    return b;
}

}  // namespace

const EntityBrowse& authorBrowse() {
    // The lambda lets the extra flag be set before the object becomes const.
    static const EntityBrowse b = [] {
        // The data module's `Query`, the one query named without its table, is the author
        // browse's.
        EntityBrowse e = member(
            "TForm34", QStringLiteral("Szerző adatok:"), &db::TDataModule1::Query,
            QStringLiteral("Szerzo"),
            columns({"NEV", "LEIRAS", "SZUL_HELY", "ELH_HELY", "NEMZETISEG", "SZUL_EV", "ELH_EV"}),
            authorEntity(), QStringLiteral("Szerző"));
        // Makes the window build its memo and picture box, which TForm34::fillRecordReport uses
        // without a null check.
        e.authorExtras = true;
        return e;
    }();
    return b;
}

const EntityBrowse& publisherBrowse() {
    static const EntityBrowse b =
        member("TForm37", QStringLiteral("Kiadó adatok:"), &db::TDataModule1::Query_Kiado,
               QStringLiteral("Kiado"), columns({"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB"}),
               publisherEntity(), QStringLiteral("Kiadó"));
    return b;
}

const EntityBrowse& printingHouseBrowse() {
    static const EntityBrowse b =
        member("TForm40", QStringLiteral("Nyomda adatok:"), &db::TDataModule1::Query_Nyomda,
               QStringLiteral("Nyomda"), columns({"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB"}),
               printingHouseEntity(), QStringLiteral("Nyomda"));
    return b;
}

const EntityBrowse& supplierBrowse() {
    static const EntityBrowse b =
        member("TForm43", QStringLiteral("Szállító adatok:"), &db::TDataModule1::Query_Szall,
               QStringLiteral("Szallito"),
               columns({"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB", "ADOSZ", "BANKSZLA"}),
               supplierEntity(), QStringLiteral("Szállító"));
    return b;
}

// This list has TELEFON and BANKSZLASZ where the supplier list has TEL and BANKSZLA, so the two
// cannot be swapped.
const EntityBrowse& personBrowse() {
    static const EntityBrowse b =
        member("TForm46", QStringLiteral("Személy adatok:"), &db::TDataModule1::Query_Kosz,
               QStringLiteral("KOSZ"),
               columns({"NEV", "CIM", "TELEFON", "EMAIL", "SZIG", "LAKCIMK", "ADOSZ", "BANKSZLASZ",
                        "TAGS_SZAM", "TAGS_ERV", "EGYEB"}),
               personEntity(), QStringLiteral("Személy"));
    return b;
}

TForm34::TForm34(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                 QWidget* parent)
    : EntityBrowseMember(authorBrowse(), dm, dialogs, previewer, parent) {}

// Runs from printRecord just before the preview, so the page gets the picture and text the widgets
// hold at that moment. The cast inside record() holds because the member template itself created
// the TQuickReport35.
void TForm34::fillRecordReport() {
    record().fillAuthor(query(), photoBox()->image(), memo()->toPlainText());
}

TForm37::TForm37(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                 QWidget* parent)
    : EntityBrowseMember(publisherBrowse(), dm, dialogs, previewer, parent) {}

TForm40::TForm40(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                 QWidget* parent)
    : EntityBrowseMember(printingHouseBrowse(), dm, dialogs, previewer, parent) {}

TForm43::TForm43(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                 QWidget* parent)
    : EntityBrowseMember(supplierBrowse(), dm, dialogs, previewer, parent) {}

TForm46::TForm46(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                 QWidget* parent)
    : EntityBrowseMember(personBrowse(), dm, dialogs, previewer, parent) {}

}  // namespace polcaro::masterdata

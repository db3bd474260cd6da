// The ordered list of schema steps. A new step goes at the end with a new, stable name; a step
// that has shipped is never changed or removed (databases record it by its name).
#include "database/BackupLogTable.h"
#include "database/PhotoMarker.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

namespace polcaro::db {

namespace {

SchemaStep rowIdentityStep() {
    SchemaStep step{QStringLiteral("row-identity"),
                    QStringLiteral("Minden táblának rejtett, automatikusan számozott elsődleges "
                                   "kulcsa lesz (SOR_AZ)."),
                    {}};
    for (const Table& t : schemaTables())
        step.changes.push_back(addRowIdentityChange(t.name, rowIdColumn()));
    return step;
}

SchemaStep lentBookStep() {
    return {
        QStringLiteral("lent-book-row"),
        QStringLiteral("A kölcsönzés rejtett oszlopban őrzi a kikölcsönzött könyvsor "
                       "azonosítóját (KONYV_SOR_AZ)."),
        {addInvisibleColumnChange(QStringLiteral("Kolcsonzes"), lentBookIdColumn(),
                                  QStringLiteral("BIGINT UNSIGNED NULL")),
         addIndexChange(QStringLiteral("Kolcsonzes"), lentBookIdColumn(), {lentBookIdColumn()})}};
}

// The circulation desk: the shared settings, the due date of each new lending, the reminders
// sent per lending (by the lending's row identity), and an index that lets the loan limit count
// a borrower's lendings without reading the whole table.
SchemaStep circulationStep() {
    const QString lendings = QStringLiteral("Kolcsonzes");
    return {
        QStringLiteral("circulation-desk"),
        QStringLiteral("Közös kölcsönzési beállítások, a kölcsönzések lejárati napja "
                       "(LEJARAT) és a kiküldött felszólítások."),
        {createTableChange(QStringLiteral("Kolcsonzes_Beallitas"),
                           QStringLiteral("`NEV` VARCHAR(50) NOT NULL PRIMARY KEY, "
                                          "`ERTEK` TEXT NULL")),
         addInvisibleColumnChange(lendings, QStringLiteral("LEJARAT"), QStringLiteral("DATE NULL")),
         addIndexChange(lendings, QStringLiteral("KINEK_NEV"), {QStringLiteral("KINEK_NEV")}),
         createTableChange(QStringLiteral("Felszolitas"),
                           QStringLiteral("`SOR_AZ` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT "
                                          "PRIMARY KEY, `KOLCSONZES_SOR_AZ` BIGINT UNSIGNED "
                                          "NOT NULL, `SZAM` INTEGER NOT NULL, `DATUM` DATE "
                                          "NOT NULL, KEY `KOLCSONZES_SOR_AZ` "
                                          "(`KOLCSONZES_SOR_AZ`)"))}};
}

// The record of backups (time by the server's clock, file, workstation, tables, rows, bytes).
SchemaStep backupLogStep() {
    return {QStringLiteral("backup-log"),
            QStringLiteral("Az adatmentések naplója (Polcaro_Mentes)."),
            {createTableChange(kBackupLogTable, backupLogColumns())}};
}

// Whether a book has a photo, computed by the server from the photo column and indexed, so the
// gallery counts and finds the books with a photo without reading the photos. Adding a stored
// column rebuilds the book table once.
SchemaStep photoMarkerStep() {
    const QString books = QStringLiteral("Konyv");
    return {QStringLiteral("photo-marker"),
            QStringLiteral("A könyv rejtett, a szerver által számolt oszlopban jelzi, hogy van-e "
                           "fotója (FOTO_VAN), indexszel."),
            {addInvisibleColumnChange(books, photoMarkerColumn(),
                                      QStringLiteral("TINYINT AS (`FOTO` IS NOT NULL) STORED")),
             addIndexChange(books, photoMarkerColumn(), {photoMarkerColumn()})}};
}

std::vector<SchemaStep> buildSteps() {
    return {
        rowIdentityStep(), lentBookStep(), circulationStep(), backupLogStep(), photoMarkerStep(),
        // Later steps are appended here.
    };
}

}  // namespace

const std::vector<SchemaStep>& schemaSteps() {
    static const std::vector<SchemaStep> steps = buildSteps();
    return steps;
}

}  // namespace polcaro::db

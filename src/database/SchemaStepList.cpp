// The ordered list of schema steps. A new step goes at the end with a new, stable name; a step
// that has shipped is never changed or removed (databases record it by its name).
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

std::vector<SchemaStep> buildSteps() {
    return {
        rowIdentityStep(), lentBookStep(),
        // Later steps are appended here.
    };
}

}  // namespace

const std::vector<SchemaStep>& schemaSteps() {
    static const std::vector<SchemaStep> steps = buildSteps();
    return steps;
}

}  // namespace polcaro::db

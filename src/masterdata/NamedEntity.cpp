/*
 * Words a member's captions, hints and messages around its subject, which is used as given where
 * it opens a text and in lower case where it stands inside a sentence.
 */
#include "masterdata/NamedEntity.h"

namespace polcaro::masterdata {

void setSubjectTexts(NamedEntity& e, const QString& subject, const QString& emptyTable) {
    const QString lower = subject.toLower();
    e.listCaption = subject + QStringLiteral(" adatok:");
    e.newCaption = subject + QStringLiteral(" adatok felvétele:");
    e.modifyCaption = subject + QStringLiteral(" adatok módosítása:");
    e.addHint = subject + QStringLiteral(" adatok felvétele !");
    e.modifyHint = subject + QStringLiteral(" adatok módosítása !");
    e.deleteHint = subject + QStringLiteral(" adatok törlése !");
    // The subject keeps its capital here, as it opens the part after the bar: "Kiadó" gives "Név
    // módosítása | Kiadó nevének módosítása !".
    e.renameHint = QStringLiteral("Név módosítása | %1 nevének módosítása !").arg(subject);
    e.emptyTable = emptyTable;
    e.nameRequired = subject + QStringLiteral(" nevének megadása kötelező !");
    e.nameTakenNew =
        QStringLiteral("A megadott néven már van felvéve %1 a rendszerbe !").arg(lower);
    e.storedNotFound = QStringLiteral("Nem található az eredeti %1 rekord !").arg(lower);
    e.nameTakenRename =
        QStringLiteral("Már szerepel ilyen nevű %1 az adatállományban !").arg(lower);
}

}  // namespace polcaro::masterdata

/*
 * Keeps one table row per entity, pairing its names and menu texts with the functions that create
 * its windows. The table stores function pointers, so reading it creates no window; that happens
 * when a caller invokes a row's creators with a context. Authors and persons have creators of
 * their own, and the other three entities share the plain one. In each maintenance creator the new
 * and modify windows come first, because the list window's constructor takes references to them.
 */
#include "masterdata/EntityRegistry.h"

#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/EntityBrowseWindows.h"
#include "masterdata/PersonWindows.h"

namespace polcaro::masterdata {
namespace {

// Gives each browse class a plain function with the signature createBrowse expects, returning the
// window as its common base.
template <class BrowseWindow>
EntityBrowseWindow* browseWindow(const EntityWindowContext& c) {
    return new BrowseWindow(c.dataModule, c.dialogs, c.previewer, c.parent);
}

// Differs from the plain set only in the list: TForm7 takes no entity argument and stands in for
// NamedListWindow, so it must derive from that class to fit the result.
MaintenanceWindows authorWindows(const NamedEntity& entity, const EntityWindowContext& c) {
    auto* add = new NamedNewWindow(entity, c.dataModule, c.dialogs, c.parent);
    auto* modify = new NamedModifyWindow(entity, c.dataModule, c.dialogs, c.parent);
    return {new TForm7(c.dataModule, c.dialogs, *add, *modify, c.parent), add, modify};
}

// The reverse of the authors: the list is the shared class and the two entry windows are special.
// Both receive the same card from the context, so they work on one card object. The entity goes
// only to the list.
MaintenanceWindows personWindows(const NamedEntity& entity, const EntityWindowContext& c) {
    auto* add = new TForm20(c.dataModule, c.dialogs, c.card, c.parent);
    auto* modify = new TForm22(c.dataModule, c.dialogs, c.card, c.parent);
    return {new NamedListWindow(entity, c.dataModule, c.dialogs, *add, *modify, c.parent), add,
            modify};
}

}  // namespace

// Has external linkage, unlike the other creators, because the header offers it to other code.
MaintenanceWindows plainMaintenanceWindows(const NamedEntity& entity,
                                           const EntityWindowContext& c) {
    auto* add = new NamedNewWindow(entity, c.dataModule, c.dialogs, c.parent);
    auto* modify = new NamedModifyWindow(entity, c.dataModule, c.dialogs, c.parent);
    return {new NamedListWindow(entity, c.dataModule, c.dialogs, *add, *modify, c.parent), add,
            modify};
}

// Built at the first call and kept until the program ends, so callers may hold references to the
// rows. The entity descriptions are stored as functions and are not called while the table is
// being built.
const std::vector<RegisteredEntity>& registeredEntities() {
    // Rows are filled by position, so their values must follow the member order of
    // RegisteredEntity and CommandFace. A face that stops after two texts leaves buttonCaption
    // empty and so gets no toolbar button, as with the browse commands of printing houses and
    // suppliers. The trailing true in the supplier's maintenance face sets separatorBeforeButton.
    static const std::vector<RegisteredEntity> entities = {
        {&authorEntity,
         QStringLiteral("TForm7"),
         QStringLiteral("TForm8"),
         QStringLiteral("TForm9"),
         {QStringLiteral("Szerzők"), QStringLiteral("Szerző adatok karbantartása !"),
          QStringLiteral("Sz"), QStringLiteral("Szerző adatok karbantartása"),
          QStringLiteral("Szerző adatok karbantartása !")},
         {QStringLiteral("Szerzők"), QStringLiteral("Szerző adatok áttekintése !"),
          QStringLiteral("Sz"), QStringLiteral("Szerző adatok áttekintése"),
          QStringLiteral("Szerző adatok áttekintése, keresése, listázása !")},
         &authorWindows,
         &browseWindow<TForm34>},
        {&publisherEntity,
         QStringLiteral("TForm10"),
         QStringLiteral("TForm11"),
         QStringLiteral("TForm12"),
         {QStringLiteral("Kiadók"), QStringLiteral("Kiadó adatok karbantartása !"),
          QStringLiteral("Ka"), QStringLiteral("Kiadó adatok karbantartása"),
          QStringLiteral("Kiadó adatok karbantartása !")},
         {QStringLiteral("Kiadók"), QStringLiteral("Kiadó adatok áttekintése !"),
          QStringLiteral("Ka"), QStringLiteral("Kiadó adatok áttekintése"),
          QStringLiteral("Kiadó adatok áttekintése, keresése, listázása !")},
         &plainMaintenanceWindows,
         &browseWindow<TForm37>},
        {&printingHouseEntity,
         QStringLiteral("TForm13"),
         QStringLiteral("TForm14"),
         QStringLiteral("TForm15"),
         {QStringLiteral("Nyomdák"), QStringLiteral("Nyomda adatok karbantartása !"),
          QStringLiteral("Ny"), QStringLiteral("Nyomda adatok karbantartása"),
          QStringLiteral("Nyomda adatok karbantartása !")},
         {QStringLiteral("Nyomdák"), QStringLiteral("Nyomda adatok áttekintése !")},
         &plainMaintenanceWindows,
         &browseWindow<TForm40>},
        {&supplierEntity,
         QStringLiteral("TForm16"),
         QStringLiteral("TForm17"),
         QStringLiteral("TForm18"),
         {QStringLiteral("Szállítók"), QStringLiteral("Szállító adatok karbantartása !"),
          QStringLiteral("Bf"), QStringLiteral("Beszerzési forrás adatok karbantartása"),
          QStringLiteral("Beszerzési forrás (szállítók) adatok karbantartása !"), true},
         {QStringLiteral("Szállítók"), QStringLiteral("Szállító adatok áttekintése !")},
         &plainMaintenanceWindows,
         &browseWindow<TForm43>},
        {&personEntity,
         QStringLiteral("TForm19"),
         QStringLiteral("TForm20"),
         QStringLiteral("TForm22"),
         {QStringLiteral("Személyek"),
          QStringLiteral("kölcsönző személyek adatainak karbantartása !"), QStringLiteral("Sze"),
          QStringLiteral("Személy adatok karbantartása"),
          QStringLiteral("Személy (kölcsönzők) adatok karbantartása !")},
         {QStringLiteral("Személyek"), QStringLiteral("Személy adatok áttekintése !"),
          QStringLiteral("Sze"), QStringLiteral("Személy adatok áttekintése"),
          QStringLiteral("Személy (kölcsönzők) adatok áttekintése, keresése, listázása !")},
         &personWindows,
         &browseWindow<TForm46>},
    };
    return entities;
}

}  // namespace polcaro::masterdata

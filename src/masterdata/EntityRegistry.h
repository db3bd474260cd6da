#pragma once
// Every name-keyed entity of the program (authors, publishers, printing houses, suppliers,
// persons), registered once. MasterDataWindows creates each entity's list, new, modify and
// browse windows from its registration; the main window builds the entity's menu items and
// toolbar buttons from it, and the program's window set wires them to the windows, all by
// looping over registeredEntities(). The order of the registrations is the order of the menu
// items and buttons.

#include <QString>
#include <vector>

class QWidget;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::masterdata {

struct NamedEntity;
class NamedListWindow;
class NamedNewWindow;
class NamedModifyWindow;
class EntityBrowseWindow;
class TForm21;

// How the main window offers one command: its menu item, and its toolbar button when the
// button has a caption.
struct CommandFace {
    QString menuText;
    QString menuHint;
    QString buttonCaption;  // empty: no toolbar button
    QString buttonTooltip;
    QString buttonStatus;
    bool separatorBeforeButton = false;
};

// What an entity's windows are made with; every reference outlives the windows.
struct EntityWindowContext {
    db::TDataModule1& dataModule;
    Dialogs& dialogs;
    TForm21& card;  // the membership card the person windows fill
    printing::ReportPreviewer& previewer;
    QWidget* parent;
};

// The maintenance windows of one entity; the list opens the other two on its records.
struct MaintenanceWindows {
    NamedListWindow* list = nullptr;
    NamedNewWindow* add = nullptr;
    NamedModifyWindow* modify = nullptr;
};

struct RegisteredEntity {
    // The description its maintenance windows are built from (table, fields, grid, texts).
    const NamedEntity& (*entity)();
    // The object names of the list, the new and the modify window.
    QString listName;
    QString newName;
    QString modifyName;
    // The main window's commands: the maintenance list (menu "Törzsadatok") and the browse
    // window (menu "Keresés - Áttekintés - Listázás").
    CommandFace maintenance;
    CommandFace browse;
    // Creates the maintenance windows under the context's parent (named afterwards by the
    // window set), and the browse window with its two report templates.
    MaintenanceWindows (*createMaintenance)(const NamedEntity& entity,
                                            const EntityWindowContext& context);
    EntityBrowseWindow* (*createBrowse)(const EntityWindowContext& context);
};

const std::vector<RegisteredEntity>& registeredEntities();

// The family's own windows, for an entity without steps of its own.
MaintenanceWindows plainMaintenanceWindows(const NamedEntity& entity,
                                           const EntityWindowContext& context);

}  // namespace polcaro::masterdata

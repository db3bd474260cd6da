#pragma once
// Publishers (`Kiado`), printing houses (`Nyomda`) and suppliers (`Szallito`): three
// name-keyed address lists, each with its list, new and modify window on its own table.
// Suppliers carry the tax number and bank account besides the address columns.

#include "masterdata/NamedEntryWindow.h"
#include "masterdata/NamedListWindow.h"

namespace polcaro::masterdata {

const NamedEntity& publisherEntity();
const NamedEntity& printingHouseEntity();
const NamedEntity& supplierEntity();

// Their windows are the family's own, named by the entity registration.
using TForm10 = NamedListWindow;  // publishers
using TForm11 = NamedNewWindow;
using TForm12 = NamedModifyWindow;
using TForm13 = NamedListWindow;  // printing houses
using TForm14 = NamedNewWindow;
using TForm15 = NamedModifyWindow;
using TForm16 = NamedListWindow;  // suppliers
using TForm17 = NamedNewWindow;
using TForm18 = NamedModifyWindow;

}  // namespace polcaro::masterdata

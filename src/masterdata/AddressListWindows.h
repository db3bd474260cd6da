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

// Publishers.
class TForm11 : public NamedNewWindow {
    Q_OBJECT
public:
    TForm11(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm12 : public NamedModifyWindow {
    Q_OBJECT
public:
    TForm12(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm10 : public NamedListWindow {
    Q_OBJECT
public:
    TForm10(db::TDataModule1& dataModule, Dialogs& dialogs, TForm11& newWindow,
            TForm12& modifyWindow, QWidget* parent = nullptr);
};

// Printing houses.
class TForm14 : public NamedNewWindow {
    Q_OBJECT
public:
    TForm14(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm15 : public NamedModifyWindow {
    Q_OBJECT
public:
    TForm15(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm13 : public NamedListWindow {
    Q_OBJECT
public:
    TForm13(db::TDataModule1& dataModule, Dialogs& dialogs, TForm14& newWindow,
            TForm15& modifyWindow, QWidget* parent = nullptr);
};

// Suppliers.
class TForm17 : public NamedNewWindow {
    Q_OBJECT
public:
    TForm17(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm18 : public NamedModifyWindow {
    Q_OBJECT
public:
    TForm18(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};
class TForm16 : public NamedListWindow {
    Q_OBJECT
public:
    TForm16(db::TDataModule1& dataModule, Dialogs& dialogs, TForm17& newWindow,
            TForm18& modifyWindow, QWidget* parent = nullptr);
};

}  // namespace polcaro::masterdata

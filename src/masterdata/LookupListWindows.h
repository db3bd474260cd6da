#pragma once
// The four reference lists: types (TForm3), categories (TForm4), currencies (TForm6) and
// settlements (TForm5).

#include "masterdata/LookupListWindow.h"

namespace polcaro::masterdata {

class TForm3 : public LookupListWindow {
    Q_OBJECT
public:
    TForm3(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};

class TForm4 : public LookupListWindow {
    Q_OBJECT
public:
    TForm4(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};

class TForm6 : public LookupListWindow {
    Q_OBJECT
public:
    TForm6(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};

// Settlements: a search orders the list by settlement name; "Befejezés" orders it by postal
// code before closing (the close box leaves the order as it is).
class TForm5 : public LookupListWindow {
    Q_OBJECT
public:
    TForm5(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
    void finish() override;

protected:
    void beforeLocate() override;
};

}  // namespace polcaro::masterdata

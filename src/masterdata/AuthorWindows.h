#pragma once
// Authors (`Szerzo`): the list TForm7 with the current author's description and portrait, the
// new-author window TForm8 and the modify window TForm9, all on tbl_Szerzo.

#include "masterdata/NamedEntryWindow.h"
#include "masterdata/NamedListWindow.h"

namespace polcaro::masterdata {

const NamedEntity& authorEntity();

class TForm8 : public NamedNewWindow {
    Q_OBJECT
public:
    TForm8(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};

class TForm9 : public NamedModifyWindow {
    Q_OBJECT
public:
    TForm9(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);
};

// While it shows, the portrait follows the current author through the data module (a null
// portrait empties the box); it listens only while shown, so no photo is read otherwise.
class TForm7 : public NamedListWindow {
    Q_OBJECT
public:
    TForm7(db::TDataModule1& dataModule, Dialogs& dialogs, TForm8& newWindow, TForm9& modifyWindow,
           QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCurrentPortrait();

    QMetaObject::Connection portrait_;
};

}  // namespace polcaro::masterdata

#pragma once
// Authors (`Szerzo`): the list TForm7 with the current author's description and portrait, the
// new-author window TForm8 and the modify window TForm9, all on tbl_Szerzo.

#include "masterdata/NamedEntryWindow.h"
#include "masterdata/NamedListWindow.h"

namespace polcaro::masterdata {

const NamedEntity& authorEntity();

// The entry windows are the family's own, named by the entity registration.
using TForm8 = NamedNewWindow;
using TForm9 = NamedModifyWindow;

// While it shows, the portrait follows the current author through the data module (a null
// portrait empties the box); it listens only while shown, so no photo is read otherwise.
class TForm7 : public NamedListWindow {
    Q_OBJECT
public:
    TForm7(db::TDataModule1& dataModule, Dialogs& dialogs, NamedNewWindow& newWindow,
           NamedModifyWindow& modifyWindow, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCurrentPortrait();

    QMetaObject::Connection portrait_;
};

}  // namespace polcaro::masterdata

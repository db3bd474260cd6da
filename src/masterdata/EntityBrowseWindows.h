#pragma once
// The five members of the entity browse family with their templates:
//
//   TForm34  "Szerző adatok:"    Query         TQuickReport35 / TQuickReport36
//   TForm37  "Kiadó adatok:"     Query_Kiado   TQuickReport38 / TQuickReport39
//   TForm40  "Nyomda adatok:"    Query_Nyomda  TQuickReport41 / TQuickReport42
//   TForm43  "Szállító adatok:"  Query_Szall   TQuickReport44 / TQuickReport45
//   TForm46  "Személy adatok:"   Query_Kosz    TQuickReport47 / TQuickReport48

#include "database/DataModule.h"
#include "masterdata/EntityBrowseTemplates.h"
#include "masterdata/EntityBrowseWindow.h"

namespace polcaro::masterdata {

const EntityBrowse& authorBrowse();
const EntityBrowse& publisherBrowse();
const EntityBrowse& printingHouseBrowse();
const EntityBrowse& supplierBrowse();
const EntityBrowse& personBrowse();

// A family member with its typed templates.
template <class RecordReport, class ListReport>
class EntityBrowseMember : public EntityBrowseWindow {
public:
    EntityBrowseMember(const EntityBrowse& description, db::TDataModule1& dataModule,
                       Dialogs& dialogs, printing::ReportPreviewer& previewer, QWidget* parent)
        : EntityBrowseWindow(description, dataModule, dialogs, std::make_unique<RecordReport>(),
                             std::make_unique<ListReport>(dataModule.*description.query), previewer,
                             parent) {}

    RecordReport& record() const { return static_cast<RecordReport&>(recordReport()); }
    ListReport& list() const { return static_cast<ListReport&>(listReport()); }
};

// Authors: the record template also receives the picture shown and the description.
class TForm34 : public EntityBrowseMember<TQuickReport35, TQuickReport36> {
public:
    TForm34(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);

protected:
    void fillRecordReport() override;
};

class TForm37 : public EntityBrowseMember<TQuickReport38, TQuickReport39> {
public:
    TForm37(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
};

class TForm40 : public EntityBrowseMember<TQuickReport41, TQuickReport42> {
public:
    TForm40(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
};

class TForm43 : public EntityBrowseMember<TQuickReport44, TQuickReport45> {
public:
    TForm43(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
};

class TForm46 : public EntityBrowseMember<TQuickReport47, TQuickReport48> {
public:
    TForm46(db::TDataModule1& dataModule, Dialogs& dialogs, printing::ReportPreviewer& previewer,
            QWidget* parent = nullptr);
};

}  // namespace polcaro::masterdata

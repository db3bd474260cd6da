/*
 * Creates all master data windows up front and shows them on request. Both public constructors
 * lead to a private one, which settles the previewer, builds the membership card on it and then
 * has each registered entity create its windows from a shared context. The windows belong to the
 * parent as Qt children but are also deleted here, so either side may go first.
 */
#include "masterdata/MasterDataWindows.h"

#include "printing/QtReportPreviewer.h"

#include <stdexcept>

namespace polcaro::masterdata {

MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : MasterDataWindows(dm, dialogs, std::make_unique<printing::QtReportPreviewer>(dialogs, parent),
                        nullptr, parent) {}

MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     printing::ReportPreviewer& previewer, QWidget* parent)
    : MasterDataWindows(dm, dialogs, nullptr, &previewer, parent) {}

// One of the two previewers must be given. The member ownPreviewer_ is tested, since the parameter
// has already been moved from. It is declared before card_, so it exists when the card is built
// and is destroyed after it.
MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                                     printing::ReportPreviewer* previewer, QWidget* parent)
    : ownPreviewer_(std::move(ownPreviewer)),
      card_(std::make_unique<TForm21>(ownPreviewer_ ? *ownPreviewer_ : *previewer)),
      types_(new TForm3(dm, dialogs, parent)),
      categories_(new TForm4(dm, dialogs, parent)),
      currencies_(new TForm6(dm, dialogs, parent)),
      settlements_(new TForm5(dm, dialogs, parent)) {
    const EntityWindowContext context{dm, dialogs, *card_,
                                      ownPreviewer_ ? *ownPreviewer_ : *previewer, parent};
    for (const RegisteredEntity& r : registeredEntities()) {
        const MaintenanceWindows made = r.createMaintenance(r.entity(), context);
        made.list->setObjectName(r.listName);
        made.add->setObjectName(r.newName);
        made.modify->setObjectName(r.modifyName);
        // Keeps the address of the registration, which must therefore stay in place as long as
        // this object. The browse window remains null until the last loop below.
        entities_.push_back({&r, made.list, made.add, made.modify, nullptr});
    }
    companyData_ = new TForm66(dm, dialogs, parent);
    lexicon_ = new TForm67(dm, dialogs, parent);
    for (EntityWindows& windows : entities_)
        windows.browse = windows.registration->createBrowse(context);
}

// The guarded pointers turn null when the parent has already deleted a window, and deleting null
// does nothing. Deleting here, before the members are destroyed, means no window outlives the card
// and previewer it was given.
MasterDataWindows::~MasterDataWindows() {
    // List windows before the entry windows they open.
    delete types_.data();
    delete categories_.data();
    delete currencies_.data();
    delete settlements_.data();
    for (EntityWindows& windows : entities_) {
        delete windows.list.data();
        delete windows.add.data();
        delete windows.modify.data();
    }
    delete companyData_.data();
    delete lexicon_.data();
    for (EntityWindows& windows : entities_) delete windows.browse.data();
}

// Entities are compared by address, so a copy with the same content is not found and ends in the
// exception.
const MasterDataWindows::EntityWindows& MasterDataWindows::entityWindows(
    const NamedEntity& entity) const {
    for (const EntityWindows& windows : entities_)
        if (&windows.registration->entity() == &entity) return windows;
    throw std::out_of_range("the entity is not registered");
}

// The index follows the order of registeredEntities(); one past the end throws std::out_of_range
// from at().
void MasterDataWindows::showEntityList(size_t entity) {
    entityWindows(entity).list->showModal();
}

void MasterDataWindows::showEntityBrowse(size_t entity) {
    entityWindows(entity).browse->showModal();
}

void MasterDataWindows::showTypes() {
    types_->showModal();
}
void MasterDataWindows::showCategories() {
    categories_->showModal();
}
void MasterDataWindows::showCurrencies() {
    currencies_->showModal();
}
void MasterDataWindows::showSettlements() {
    settlements_->showModal();
}
void MasterDataWindows::showLexicon() {
    lexicon_->showModal();
}
void MasterDataWindows::showCompanyData() {
    companyData_->showModal();
}

}  // namespace polcaro::masterdata

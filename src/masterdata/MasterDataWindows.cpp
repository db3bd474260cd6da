#include "masterdata/MasterDataWindows.h"

#include "printing/QtReportPreviewer.h"

namespace polcaro::masterdata {

MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : MasterDataWindows(dm, dialogs, std::make_unique<printing::QtReportPreviewer>(dialogs, parent),
                        nullptr, parent) {}

MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     printing::ReportPreviewer& previewer, QWidget* parent)
    : MasterDataWindows(dm, dialogs, nullptr, &previewer, parent) {}

MasterDataWindows::MasterDataWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                                     printing::ReportPreviewer* previewer, QWidget* parent)
    : ownPreviewer_(std::move(ownPreviewer)),
      card_(std::make_unique<TForm21>(ownPreviewer_ ? *ownPreviewer_ : *previewer)),
      types_(new TForm3(dm, dialogs, parent)),
      categories_(new TForm4(dm, dialogs, parent)),
      currencies_(new TForm6(dm, dialogs, parent)),
      settlements_(new TForm5(dm, dialogs, parent)),
      newAuthor_(new TForm8(dm, dialogs, parent)),
      modifyAuthor_(new TForm9(dm, dialogs, parent)),
      authors_(new TForm7(dm, dialogs, *newAuthor_, *modifyAuthor_, parent)),
      newPublisher_(new TForm11(dm, dialogs, parent)),
      modifyPublisher_(new TForm12(dm, dialogs, parent)),
      publishers_(new TForm10(dm, dialogs, *newPublisher_, *modifyPublisher_, parent)),
      newPrintingHouse_(new TForm14(dm, dialogs, parent)),
      modifyPrintingHouse_(new TForm15(dm, dialogs, parent)),
      printingHouses_(new TForm13(dm, dialogs, *newPrintingHouse_, *modifyPrintingHouse_, parent)),
      newSupplier_(new TForm17(dm, dialogs, parent)),
      modifySupplier_(new TForm18(dm, dialogs, parent)),
      suppliers_(new TForm16(dm, dialogs, *newSupplier_, *modifySupplier_, parent)),
      newPerson_(new TForm20(dm, dialogs, *card_, parent)),
      modifyPerson_(new TForm22(dm, dialogs, *card_, parent)),
      persons_(new TForm19(dm, dialogs, *newPerson_, *modifyPerson_, parent)),
      companyData_(new TForm66(dm, dialogs, parent)),
      lexicon_(new TForm67(dm, dialogs, parent)),
      authorBrowse_(new TForm34(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      publisherBrowse_(
          new TForm37(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      printingHouseBrowse_(
          new TForm40(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      supplierBrowse_(
          new TForm43(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      personBrowse_(new TForm46(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)) {
}

MasterDataWindows::~MasterDataWindows() {
    // List windows before the entry windows they open.
    delete types_.data();
    delete categories_.data();
    delete currencies_.data();
    delete settlements_.data();
    delete authors_.data();
    delete newAuthor_.data();
    delete modifyAuthor_.data();
    delete publishers_.data();
    delete newPublisher_.data();
    delete modifyPublisher_.data();
    delete printingHouses_.data();
    delete newPrintingHouse_.data();
    delete modifyPrintingHouse_.data();
    delete suppliers_.data();
    delete newSupplier_.data();
    delete modifySupplier_.data();
    delete persons_.data();
    delete newPerson_.data();
    delete modifyPerson_.data();
    delete companyData_.data();
    delete lexicon_.data();
    delete authorBrowse_.data();
    delete publisherBrowse_.data();
    delete printingHouseBrowse_.data();
    delete supplierBrowse_.data();
    delete personBrowse_.data();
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
void MasterDataWindows::showAuthors() {
    authors_->showModal();
}
void MasterDataWindows::showPublishers() {
    publishers_->showModal();
}
void MasterDataWindows::showPrintingHouses() {
    printingHouses_->showModal();
}
void MasterDataWindows::showSuppliers() {
    suppliers_->showModal();
}
void MasterDataWindows::showPersons() {
    persons_->showModal();
}
void MasterDataWindows::showLexicon() {
    lexicon_->showModal();
}

void MasterDataWindows::showAuthorBrowse() {
    authorBrowse_->showModal();
}
void MasterDataWindows::showPublisherBrowse() {
    publisherBrowse_->showModal();
}
void MasterDataWindows::showPrintingHouseBrowse() {
    printingHouseBrowse_->showModal();
}
void MasterDataWindows::showSupplierBrowse() {
    supplierBrowse_->showModal();
}
void MasterDataWindows::showPersonBrowse() {
    personBrowse_->showModal();
}

void MasterDataWindows::showCompanyData() {
    companyData_->showModal();
}

}  // namespace polcaro::masterdata

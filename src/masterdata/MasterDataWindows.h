#pragma once
// Every master data window, created once: the reference lists, the name-keyed families of
// authors, publishers, printing houses, suppliers and persons (with the membership card
// template TForm21), and the company data. The main window calls one show method per
// command; each shows its window modally and returns when it closes.
//
//   "Típusok", toolbar "T"            showTypes()          TForm3
//   "Kategóriák", toolbar "K"         showCategories()     TForm4
//   "Pénznemek", toolbar "P"          showCurrencies()     TForm6
//   "Település adatok"                showSettlements()    TForm5
//   "Szerzők", toolbar "Sz"           showAuthors()        TForm7
//   "Kiadók", toolbar "Ka"            showPublishers()     TForm10
//   "Nyomdák", toolbar "Ny"           showPrintingHouses() TForm13
//   "Szállítók", toolbar "Bf"         showSuppliers()      TForm16
//   "Személyek", toolbar "Sze"        showPersons()        TForm19
//   "Cég adatok"                      showCompanyData()    TForm66
//   "Könyv A - Z"                     showLexicon()        TForm67
//
// "Keresés - Áttekintés - Listázás":
//   "Szerzők", toolbar "Sz"           showAuthorBrowse()          TForm34
//   "Kiadók", toolbar "Ka"            showPublisherBrowse()       TForm37
//   "Nyomdák"                         showPrintingHouseBrowse()   TForm40
//   "Szállítók"                       showSupplierBrowse()        TForm43
//   "Személyek", toolbar "Sze"        showPersonBrowse()          TForm46

#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/CompanyDataWindow.h"
#include "masterdata/EntityBrowseWindows.h"
#include "masterdata/LexiconWindow.h"
#include "masterdata/LookupListWindows.h"
#include "masterdata/MembershipCard.h"
#include "masterdata/PersonWindows.h"

#include <QPointer>
#include <memory>

namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::masterdata {

class MasterDataWindows {
public:
    // The windows are children of `parent` (so they centre on it); the data module, the
    // dialogs and `previewer`, through which the membership card is previewed, must outlive
    // them.
    MasterDataWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                      printing::ReportPreviewer& previewer, QWidget* parent);
    // The same with the program's own previewer (a modal preview window over `parent`).
    MasterDataWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~MasterDataWindows();
    MasterDataWindows(const MasterDataWindows&) = delete;
    MasterDataWindows& operator=(const MasterDataWindows&) = delete;

    void showTypes();
    void showCategories();
    void showCurrencies();
    void showSettlements();
    void showAuthors();
    void showPublishers();
    void showPrintingHouses();
    void showSuppliers();
    void showPersons();
    void showCompanyData();
    void showLexicon();
    void showAuthorBrowse();
    void showPublisherBrowse();
    void showPrintingHouseBrowse();
    void showSupplierBrowse();
    void showPersonBrowse();

    TForm3& types() const { return *types_; }
    TForm4& categories() const { return *categories_; }
    TForm6& currencies() const { return *currencies_; }
    TForm5& settlements() const { return *settlements_; }
    TForm7& authors() const { return *authors_; }
    TForm8& newAuthor() const { return *newAuthor_; }
    TForm9& modifyAuthor() const { return *modifyAuthor_; }
    TForm10& publishers() const { return *publishers_; }
    TForm11& newPublisher() const { return *newPublisher_; }
    TForm12& modifyPublisher() const { return *modifyPublisher_; }
    TForm13& printingHouses() const { return *printingHouses_; }
    TForm14& newPrintingHouse() const { return *newPrintingHouse_; }
    TForm15& modifyPrintingHouse() const { return *modifyPrintingHouse_; }
    TForm16& suppliers() const { return *suppliers_; }
    TForm17& newSupplier() const { return *newSupplier_; }
    TForm18& modifySupplier() const { return *modifySupplier_; }
    TForm19& persons() const { return *persons_; }
    TForm20& newPerson() const { return *newPerson_; }
    TForm22& modifyPerson() const { return *modifyPerson_; }
    TForm21& membershipCard() const { return *card_; }
    TForm66& companyData() const { return *companyData_; }
    TForm67& lexicon() const { return *lexicon_; }
    TForm34& authorBrowse() const { return *authorBrowse_; }
    TForm37& publisherBrowse() const { return *publisherBrowse_; }
    TForm40& printingHouseBrowse() const { return *printingHouseBrowse_; }
    TForm43& supplierBrowse() const { return *supplierBrowse_; }
    TForm46& personBrowse() const { return *personBrowse_; }

private:
    // Previews through `previewer`, or through `ownPreviewer` when that is given.
    MasterDataWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                      std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                      printing::ReportPreviewer* previewer, QWidget* parent);

    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    std::unique_ptr<TForm21> card_;
    // Guarded: when the parent goes first it has deleted them already.
    QPointer<TForm3> types_;
    QPointer<TForm4> categories_;
    QPointer<TForm6> currencies_;
    QPointer<TForm5> settlements_;
    QPointer<TForm8> newAuthor_;
    QPointer<TForm9> modifyAuthor_;
    QPointer<TForm7> authors_;
    QPointer<TForm11> newPublisher_;
    QPointer<TForm12> modifyPublisher_;
    QPointer<TForm10> publishers_;
    QPointer<TForm14> newPrintingHouse_;
    QPointer<TForm15> modifyPrintingHouse_;
    QPointer<TForm13> printingHouses_;
    QPointer<TForm17> newSupplier_;
    QPointer<TForm18> modifySupplier_;
    QPointer<TForm16> suppliers_;
    QPointer<TForm20> newPerson_;
    QPointer<TForm22> modifyPerson_;
    QPointer<TForm19> persons_;
    QPointer<TForm66> companyData_;
    QPointer<TForm67> lexicon_;
    QPointer<TForm34> authorBrowse_;
    QPointer<TForm37> publisherBrowse_;
    QPointer<TForm40> printingHouseBrowse_;
    QPointer<TForm43> supplierBrowse_;
    QPointer<TForm46> personBrowse_;
};

}  // namespace polcaro::masterdata

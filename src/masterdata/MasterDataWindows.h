#pragma once
// Every master data window, created once: the reference lists, the windows of every registered
// name-keyed entity (EntityRegistry: its list, new, modify and browse window; the membership
// card template TForm21 for the person windows), the company data and the lexicon. The main
// window calls one show method per command; each shows its window modally and returns when
// it closes.
//
//   "Típusok", toolbar "T"            showTypes()          TForm3
//   "Kategóriák", toolbar "K"         showCategories()     TForm4
//   "Pénznemek", toolbar "P"          showCurrencies()     TForm6
//   "Település adatok"                showSettlements()    TForm5
//   "Cég adatok"                      showCompanyData()    TForm66
//   "Könyv A - Z"                     showLexicon()        TForm67
//   the registered entities           showEntityList(i), showEntityBrowse(i)
//
// The registered entities' windows, by their registration:
//   authors          TForm7  / TForm8  / TForm9   browse TForm34
//   publishers       TForm10 / TForm11 / TForm12  browse TForm37
//   printing houses  TForm13 / TForm14 / TForm15  browse TForm40
//   suppliers        TForm16 / TForm17 / TForm18  browse TForm43
//   persons          TForm19 / TForm20 / TForm22  browse TForm46

#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/CompanyDataWindow.h"
#include "masterdata/EntityBrowseWindows.h"
#include "masterdata/EntityRegistry.h"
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
    void showCompanyData();
    void showLexicon();

    // The windows of one registered entity.
    struct EntityWindows {
        const RegisteredEntity* registration = nullptr;
        // Guarded: when the parent goes first it has deleted them already.
        QPointer<NamedListWindow> list;
        QPointer<NamedNewWindow> add;
        QPointer<NamedModifyWindow> modify;
        QPointer<EntityBrowseWindow> browse;
    };
    // By the entity's place among registeredEntities(), or by its description.
    const EntityWindows& entityWindows(size_t entity) const { return entities_.at(entity); }
    const EntityWindows& entityWindows(const NamedEntity& entity) const;
    // The maintenance list and the browse window of a registered entity.
    void showEntityList(size_t entity);
    void showEntityBrowse(size_t entity);

    TForm3& types() const { return *types_; }
    TForm4& categories() const { return *categories_; }
    TForm6& currencies() const { return *currencies_; }
    TForm5& settlements() const { return *settlements_; }
    TForm21& membershipCard() const { return *card_; }
    TForm66& companyData() const { return *companyData_; }
    TForm67& lexicon() const { return *lexicon_; }

    // The registered entities' windows by their own types.
    TForm7& authors() const { return static_cast<TForm7&>(*of(authorEntity()).list); }
    TForm8& newAuthor() const { return *of(authorEntity()).add; }
    TForm9& modifyAuthor() const { return *of(authorEntity()).modify; }
    TForm10& publishers() const { return *of(publisherEntity()).list; }
    TForm11& newPublisher() const { return *of(publisherEntity()).add; }
    TForm12& modifyPublisher() const { return *of(publisherEntity()).modify; }
    TForm13& printingHouses() const { return *of(printingHouseEntity()).list; }
    TForm14& newPrintingHouse() const { return *of(printingHouseEntity()).add; }
    TForm15& modifyPrintingHouse() const { return *of(printingHouseEntity()).modify; }
    TForm16& suppliers() const { return *of(supplierEntity()).list; }
    TForm17& newSupplier() const { return *of(supplierEntity()).add; }
    TForm18& modifySupplier() const { return *of(supplierEntity()).modify; }
    TForm19& persons() const { return *of(personEntity()).list; }
    TForm20& newPerson() const { return static_cast<TForm20&>(*of(personEntity()).add); }
    TForm22& modifyPerson() const { return static_cast<TForm22&>(*of(personEntity()).modify); }
    TForm34& authorBrowse() const { return static_cast<TForm34&>(*of(authorEntity()).browse); }
    TForm37& publisherBrowse() const {
        return static_cast<TForm37&>(*of(publisherEntity()).browse);
    }
    TForm40& printingHouseBrowse() const {
        return static_cast<TForm40&>(*of(printingHouseEntity()).browse);
    }
    TForm43& supplierBrowse() const { return static_cast<TForm43&>(*of(supplierEntity()).browse); }
    TForm46& personBrowse() const { return static_cast<TForm46&>(*of(personEntity()).browse); }

private:
    // Previews through `previewer`, or through `ownPreviewer` when that is given.
    MasterDataWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                      std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                      printing::ReportPreviewer* previewer, QWidget* parent);

    const EntityWindows& of(const NamedEntity& entity) const { return entityWindows(entity); }

    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    std::unique_ptr<TForm21> card_;
    // Guarded: when the parent goes first it has deleted them already.
    QPointer<TForm3> types_;
    QPointer<TForm4> categories_;
    QPointer<TForm6> currencies_;
    QPointer<TForm5> settlements_;
    std::vector<EntityWindows> entities_;
    QPointer<TForm66> companyData_;
    QPointer<TForm67> lexicon_;
};

}  // namespace polcaro::masterdata

#pragma once
// TForm66: the company data printed on lending and return sheets and membership cards, five
// entries of the local store's `Config` table (key `A`, value `B`).

#include "ui/ModalWindow.h"

#include <QStringList>
#include <array>

class QLineEdit;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::masterdata {

class TForm66 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm66(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // The keys in window order: CEG_NEV, CEG_CIMA, CEG_CIMB, CEG_CIMC, CEG_KIALLH.
    static const QStringList& keys();

    // "Tárol": every field under its key (the key's row changed, or appended when missing).
    bool store();
    // "Elvet", also run when the window is shown: the stored values (a missing key leaves its
    // field empty).
    void clearInput();

    QLineEdit* field(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::TDataModule1& dataModule_;
    Dialogs& dialogs_;
    std::array<QLineEdit*, 5> fields_{};
};

}  // namespace polcaro::masterdata

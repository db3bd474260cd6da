#include "masterdata/CompanyDataWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/WindowStrip.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::masterdata {

const QStringList& TForm66::keys() {
    static const QStringList k{QStringLiteral("CEG_NEV"), QStringLiteral("CEG_CIMA"),
                               QStringLiteral("CEG_CIMB"), QStringLiteral("CEG_CIMC"),
                               QStringLiteral("CEG_KIALLH")};
    return k;
}

TForm66::TForm66(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent), dataModule_(dataModule), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm66"));
    setWindowTitle(QStringLiteral("Cég adatok (kölcsönzésnél nyomtatandó) karbantartása::"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(
        strip->addButton(QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !")),
        &QPushButton::clicked, this, [this] { store(); });
    ui::onCommand(
        strip->addButton(QStringLiteral("Elvet"), QStringLiteral("Megadott adatok elvetése !")),
        &QPushButton::clicked, this, [this] { discard(); });
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* form = new QFormLayout;
    form->setContentsMargins(10, 6, 10, 0);
    const QString labels[] = {QStringLiteral("Név"), QStringLiteral("Cím - A"),
                              QStringLiteral("Cím - B"), QStringLiteral("Cím - C"),
                              QStringLiteral("Kiállítás helye")};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setMaxLength(300);
        fields_[i]->setMinimumWidth(480);
        form->addRow(labels[i], fields_[i]);
    }
    layout->addLayout(form);
    ui::EnterMovesFocus::install(this);
}

QLineEdit* TForm66::field(const QString& key) const {
    const qsizetype i = keys().indexOf(key);
    return i >= 0 ? fields_[size_t(i)] : nullptr;
}

void TForm66::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    ui::runCommand([this] { discard(); });
    fields_[0]->setFocus(Qt::OtherFocusReason);
}

void TForm66::discard() {
    for (QLineEdit* f : fields_) f->clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        try {
            if (const auto value = dataModule_.tbl_Config.readValue(keys()[qsizetype(i)]))
                fields_[i]->setText(*value);
        } catch (const db::DbError&) {
            dialogs_.attention(QStringLiteral("Hiba történt !!!"));
        }
    }
}

bool TForm66::store() {
    for (size_t i = 0; i < fields_.size(); ++i) {
        // A write given up at the retry question ends the store without the success message.
        if (!dataModule_.tbl_Config.writeValue(keys()[qsizetype(i)], fields_[i]->text()))
            return false;
    }
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::masterdata

/*
 * Shows a caption above a bold number in a sunken frame, the number set by hand or kept current by
 * a data module's count signal.
 */
#include "ui/RecordCountDisplay.h"

#include "database/DataModule.h"

#include <QLabel>
#include <QVBoxLayout>

namespace polcaro::ui {

RecordCountDisplay::RecordCountDisplay(const QString& captionText, QWidget* parent)
    : QFrame(parent), count_(new QLabel(QStringLiteral("0"), this)) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(0);
    auto* caption = new QLabel(captionText, this);
    caption->setAlignment(Qt::AlignCenter);
    count_->setAlignment(Qt::AlignCenter);
    QFont f = count_->font();
    f.setBold(true);
    count_->setFont(f);
    layout->addWidget(caption);
    layout->addWidget(count_);
}

void RecordCountDisplay::setCount(int count) {
    count_->setText(QString::number(count));
}

void RecordCountDisplay::setText(const QString& text) {
    count_->setText(text);
}

QString RecordCountDisplay::countText() const {
    return count_->text();
}

// The signal serves all datasets of the module, so the address picks out the one followed. Nothing
// is read at once: the old text stays until the next signal. A further call adds a connection
// beside the earlier one, and the connections end with this widget.
void RecordCountDisplay::follow(db::TDataModule1& dataModule, const db::TableDataset& dataset) {
    connect(&dataModule, &db::TDataModule1::recordCountChanged, this,
            [this, &dataset](db::TableDataset* changed, int count) {
                if (changed == &dataset) setCount(count);
            });
}

}  // namespace polcaro::ui

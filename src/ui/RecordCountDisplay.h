#pragma once
// The two-line count display of list and entry windows: the caption "Rekordok száma" over the
// record count (initially "0").

#include <QFrame>

class QLabel;

namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::ui {

class RecordCountDisplay : public QFrame {
    Q_OBJECT
public:
    explicit RecordCountDisplay(QWidget* parent = nullptr)
        : RecordCountDisplay(QStringLiteral("Rekordok száma"), parent) {}
    // A display with another caption ("Címszavak száma").
    RecordCountDisplay(const QString& caption, QWidget* parent);

    void setCount(int count);
    // Any text under the caption (the flag displays "Kölcsönözve", "Selejtezve").
    void setText(const QString& text);
    // The count as shown.
    QString countText() const;

    // Keeps the display current from the data module's count signal of `dataset` (sent after
    // store, delete, scroll and refresh).
    void follow(db::TDataModule1& dataModule, const db::TableDataset& dataset);

private:
    QLabel* count_;
};

}  // namespace polcaro::ui

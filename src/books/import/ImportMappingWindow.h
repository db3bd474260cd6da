#pragma once
// The column mapping of a spreadsheet import: one line per column of the file with its title,
// the text of its first record, and the book field it fills (a drop-down of the new-book
// window's fields, the description and the copies count, or "(nem kell)"). "Tovább" checks
// the mapping (the title mapped, no field twice) and closes the window for the preview.

#include "books/import/ColumnMapping.h"
#include "ui/ModalWindow.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace polcaro {
class Dialogs;
}

namespace polcaro::books {

class ImportMappingWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    explicit ImportMappingWindow(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the columns of `table` (read from `fileName`) under `mapping`.
    void setTable(const SheetTable& table, const ColumnMapping& mapping, const QString& fileName);
    // The mapping as the drop-downs stand.
    ColumnMapping mapping() const;
    // Sets the field of a column (a target key, empty for none).
    void setTarget(int column, const QString& key);
    QComboBox* targetBox(int column) const;
    QTableWidget* table() const { return table_; }

    // "Tovább": true, and the window closes, when the mapping can be used; else its message.
    bool next();
    // Whether the window was left by "Tovább".
    bool accepted() const { return accepted_; }

    static QString noTargetText() { return QStringLiteral("(nem kell)"); }

private:
    Dialogs& dialogs_;
    QLabel* file_;
    QTableWidget* table_;
    bool accepted_ = false;
};

}  // namespace polcaro::books

#pragma once
// The preview of an import, whatever its source: one line per record with its place in the
// source, title, author, ISBN, verdict ("Új", "Már szerepel", "Elutasítva") and the reason.
// The new books are ticked; the user may tick a duplicate too (a title already stored is then
// refused by the store) or untick any. "Tárol" stores the ticked ones with a progress bar that
// can be cancelled, then shows the report and marks each line with what happened to it.

#include "books/import/BookImport.h"
#include "ui/ModalWindow.h"

#include <optional>
#include <vector>

class QLabel;
class QTableWidget;

namespace polcaro {
class Dialogs;
class Progress;
}  // namespace polcaro
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

class ImportPreviewWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    ImportPreviewWindow(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // Fills the window with the items of a preview (BookImport::preview).
    void setItems(std::vector<ImportItem> items);
    const std::vector<ImportItem>& items() const { return items_; }
    // Ticks or unticks a line (a refused one stays unticked).
    void setChosen(int line, bool chosen);

    // "Tárol": stores the ticked lines, then shows the report.
    void storeChosen();
    // The report of the last store; nothing before it.
    const std::optional<ImportReport>& report() const { return report_; }

    // The progress display of the store (the program's own bar unless set; tests set theirs).
    void setProgress(Progress* progress) { progress_ = progress; }

    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }

    // The verdict and outcome texts of the "Állapot" column.
    static QString verdictText(ImportVerdict verdict);
    static QString storedText() { return QStringLiteral("Tárolva"); }
    static QString skippedText() { return QStringLiteral("Kihagyva"); }

private:
    void fillTable();
    void showCounts();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    QTableWidget* table_;
    QLabel* summary_;
    std::vector<ImportItem> items_;
    std::optional<ImportReport> report_;
    Progress* progress_ = nullptr;
    bool filling_ = false;
};

}  // namespace polcaro::books

#pragma once
// The two MARC commands of the main window's "Adatok karbantartása" menu:
//
//   "Könyvek betöltése MARC fájlból"  importBooks(): a file of records (ISO 2709 or MARCXML),
//       its preview (ImportPreviewWindow: new, already in the catalogue, refused with the
//       reason), and the chosen books stored by the new-book rules with a progress bar that
//       can be stopped, then the report.
//   "Könyvek mentése MARC fájlba"     exportBooks(): every book or the books matching a search
//       text, to an ISO 2709 (.mrc) or MARCXML (.xml) file in UTF-8, with a progress bar that
//       can be stopped; the file appears only when the whole of it was written.

#include <QObject>
#include <QPointer>

class QWidget;

namespace polcaro {
class Dialogs;
class Progress;
}  // namespace polcaro
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

class ImportPreviewWindow;

class MarcCommands {
public:
    MarcCommands(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~MarcCommands();
    MarcCommands(const MarcCommands&) = delete;
    MarcCommands& operator=(const MarcCommands&) = delete;

    void importBooks();
    void exportBooks();

    ImportPreviewWindow& previewWindow() const;
    // The progress display of both commands (the program's own bar unless set; tests set
    // theirs).
    void setProgress(Progress* progress);

    // The largest file the import reads.
    static constexpr qint64 kMaxImportBytes = 256LL * 1024 * 1024;

private:
    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    QPointer<QWidget> parent_;
    QPointer<ImportPreviewWindow> preview_;
    Progress* progress_ = nullptr;
};

}  // namespace polcaro::books

/*
 * Runs the two MARC commands as chains of dialogs around the transfer functions. Import picks a
 * file, checks its size, parses it, previews the records and hands the items to the preview
 * window, which stays open as a modal window. Export asks for a search text and a target, settles
 * the file form, and lets exportMarc fill a QSaveFile that replaces the target only on commit.
 * Each failed check shows its message and ends the command. Both commands share the preview window
 * and the optional progress display set from outside.
 */
#include "books/MarcCommands.h"

#include "books/MarcTransfer.h"
#include "books/import/ImportPreviewWindow.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/QtProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace polcaro::books {

namespace {
const QString kImportCaption = QStringLiteral("Könyvek betöltése MARC fájlból:");
const QString kExportCaption = QStringLiteral("Könyvek mentése MARC fájlba:");
}  // namespace

MarcCommands::MarcCommands(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : dm_(dataModule),
      dialogs_(dialogs),
      parent_(parent),
      preview_(new ImportPreviewWindow(dataModule, dialogs, parent)) {}

// The parent widget may have destroyed the preview window already; the QPointer is then null and
// the delete does nothing.
MarcCommands::~MarcCommands() {
    delete preview_.data();
}

ImportPreviewWindow& MarcCommands::previewWindow() const {
    return *preview_;
}

// The pointer is kept, not owned, so the display must outlive its use here. Null makes the export
// fall back to its own bar.
void MarcCommands::setProgress(Progress* progress) {
    progress_ = progress;
    preview_->setProgress(progress);
}

void MarcCommands::importBooks() {
    const QString path = dialogs_.openFileName(
        kImportCaption, {QStringLiteral("MARC rekordok (*.mrc *.marc *.iso *.xml)"),
                         QStringLiteral("Minden fájl (*)")});
    if (path.isEmpty()) return;
    QFile file(path);
    // Checked before opening, because readAll() below takes the whole file into memory. The limit
    // is inclusive: exactly 268435456 bytes still pass.
    if (QFileInfo(path).size() > kMaxImportBytes) {
        dialogs_.attention(QStringLiteral("A fájl túl nagy (legfeljebb %1 MB) !")
                               .arg(kMaxImportBytes / (1024 * 1024)));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.attention(QStringLiteral("A fájl nem olvasható: %1 !").arg(file.errorString()));
        return;
    }
    std::vector<ImportItem> items;
    {
        // The inner block ends the wait cursor before the modal preview opens.
        WaitCursor wait(dialogs_);
        const MarcImportRecords records = readMarcImport(file.readAll());
        // count() includes unreadable records, so a file holding nothing but bad records still
        // reaches the preview, with their reasons.
        if (records.count() == 0) {
            dialogs_.attention(QStringLiteral("A fájlban nincs MARC rekord !"));
            return;
        }
        BookImport import(dm_);
        items = previewMarcImport(import, records);
    }
    preview_->setItems(std::move(items));
    preview_->showModal();
}

void MarcCommands::exportBooks() {
    const std::optional<QString> search = dialogs_.prompt(
        kExportCaption, QStringLiteral("Keresendő kifejezés (üresen a teljes állomány):"));
    // No value means the prompt was cancelled; an empty or blank text is a valid answer and
    // exports the whole catalogue.
    if (!search) return;
    const QStringList filters = {QStringLiteral("MARC21 ISO 2709 (*.mrc)"),
                                 QStringLiteral("MARCXML (*.xml)")};
    const SaveFileChoice choice = dialogs_.saveFileChoice(kExportCaption, filters);
    if (choice.path.isEmpty()) return;
    QString path = choice.path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A known suffix wins over the chosen filter: "books.xml" under the first filter is written as
    // MARCXML. Without a suffix the filter decides and its suffix is added, so "books" under the
    // second becomes "books.xml". Any other suffix, as in "books.txt", keeps both the name and the
    // filter's form.
    catalogue::MarcFileForm form = choice.filterIndex == 1 ? catalogue::MarcFileForm::MarcXml
                                                           : catalogue::MarcFileForm::Iso2709;
    if (suffix == QLatin1String("xml")) form = catalogue::MarcFileForm::MarcXml;
    else if (suffix == QLatin1String("mrc")) form = catalogue::MarcFileForm::Iso2709;
    else if (suffix.isEmpty())
        path += form == catalogue::MarcFileForm::MarcXml ? QStringLiteral(".xml")
                                                         : QStringLiteral(".mrc");

    // The bytes go to a temporary file until commit(), so every early return below leaves an
    // existing target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        dialogs_.attention(
            QStringLiteral("A fájl nem hozható létre: %1 !").arg(file.errorString()));
        return;
    }
    QtProgress ownProgress(parent_);
    ownProgress.setCaption(QStringLiteral("Mentés:"));
    ownProgress.setCancellable(true);
    MarcExportReport report;
    try {
        report = exportMarc(dm_.UniConnection2, search->trimmed(), file, form,
                            progress_ ? *progress_ : ownProgress);
    } catch (const std::runtime_error& e) {
        file.cancelWriting();
        dialogs_.attention(QStringLiteral("A fájl írása nem sikerült: %1 !")
                               .arg(QString::fromUtf8(e.what())));
        return;
    }
    if (report.cancelled) {
        file.cancelWriting();
        dialogs_.attention(QStringLiteral("A mentés megszakítva, a fájl nem készült el !"));
        return;
    }
    // Nothing matched at all. When books matched but were all refused, the command goes on to the
    // report, which lists the reasons.
    if (report.written == 0 && report.refused.isEmpty()) {
        file.cancelWriting();
        dialogs_.attention(QStringLiteral("Nincs a feltételnek megfelelő könyv !"));
        return;
    }
    if (!file.commit()) {
        dialogs_.attention(QStringLiteral("A fájl írása nem sikerült: %1 !").arg(file.errorString()));
        return;
    }
    QString text = QStringLiteral("%1 könyv adatai mentve: %2").arg(report.written).arg(path);
    if (!report.refused.isEmpty())
        text += QStringLiteral("\n\nNem menthető (%1):\n").arg(report.refused.size()) +
                report.refused.join(QLatin1Char('\n'));
    dialogs_.message(kExportCaption, text);
}

}  // namespace polcaro::books

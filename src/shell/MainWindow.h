#pragma once
// `TForm1`: the main window. Menu, toolbar, the background picture, the status bar with the
// long hint of the control under the mouse and the clock. Every command opens one modal window;
// the windows come from the feature libraries and are wired with setCommand(). Until a command
// is wired, its menu item and toolbar button are present and disabled. Four tables guard the
// commands that make no sense on them while empty. The exit command and the close box ask
// before the program ends.

#include "common/Dialogs.h"

#include <QList>
#include <QMainWindow>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <map>

class QLabel;
class QToolBar;

namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::shell {

class ErrorHandler;

// The commands of the main window. A menu item and a toolbar button of the same command share
// it (and its guard).
enum class MainCommand {
    BookList,             // book maintenance list `TForm23`
    LendingList,          // lending maintenance list `TForm26`
    Types,                // `TForm3`
    Categories,           // `TForm4`
    Currencies,           // `TForm6`
    Settlements,          // `TForm5`
    CompanyData,          // `TForm66`
    Discard,              // `TForm33`, guarded by `Konyv`
    BookBrowse,           // `TForm50`
    LendingBrowse,        // `TForm49`
    Lexicon,              // `TForm67`
    PhotoGallery,         // `TForm120`, guarded by `Konyv`
    AuthorStatistics,     // `TForm57`, guarded by `Szerzo`
    PersonStatistics,     // `TForm58`, guarded by `KOSZ`
    BookStatistics,       // `TForm61`, guarded by `Konyv`
    LendingStatistics,    // `TForm60`, guarded by `Kolcsonzes`
    CirculationSettings,  // the shared lending period, loan limit, reminder texts, labels
    OverdueLendings,      // the overdue lendings and the reminder letters
    BookLabels,           // barcode label sheets
    DiscardLog,           // `TForm62`
    Backup,               // "Mentés": the whole database into one backup file
    Restore,              // "Visszatöltés": a backup file into a database
    Charts,               // the statistics chart window
    MarcImport,           // books from a MARC file (preview, then store)
    MarcExport,           // books to a MARC file
    SheetImport,          // books from a spreadsheet (CSV, XLSX)
    Update,               // writes the hand-off file, starts Update, ends the program
    About,                // `TAboutBox`
    Exit,                 // the exit question, then the end of the program
    // The registered name-keyed entities' commands (masterdata/EntityRegistry.h) follow, two per
    // entity in the order of their registration: its maintenance list, then its browse window.
    // entityListCommand() and entityBrowseCommand() give them; the first five are named.
    Authors,              // `TForm7`
    AuthorBrowse,         // `TForm34`
    Publishers,           // `TForm10`
    PublisherBrowse,      // `TForm37`
    PrintingHouses,       // `TForm13`
    PrintingHouseBrowse,  // `TForm40`
    Suppliers,            // `TForm16`
    SupplierBrowse,       // `TForm43`
    Persons,              // `TForm19`
    PersonBrowse          // `TForm46`
};

// The commands of the registered entity at `entity` (its place among registeredEntities()).
constexpr MainCommand entityListCommand(std::size_t entity) {
    return MainCommand(int(MainCommand::Authors) + 2 * int(entity));
}
constexpr MainCommand entityBrowseCommand(std::size_t entity) {
    return MainCommand(int(MainCommand::Authors) + 2 * int(entity) + 1);
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Records the current folder as the program folder and installs `errors` as the global
    // error handler. The update and exit commands are wired here; the others by setCommand().
    TForm1(db::TDataModule1& dm, Dialogs& dialogs, ErrorHandler& errors, QWidget* parent = nullptr);
    ~TForm1() override;

    // Wires a command (typically: show a window modally) and enables its menu item and
    // toolbar button. The guard of the command runs before it.
    void setCommand(MainCommand command, std::function<void()> run);
    bool isCommandEnabled(MainCommand command) const;
    // The menu item and toolbar button of a command.
    QList<QAction*> commandActions(MainCommand command) const;
    // Runs a command as its menu item or button does: the table guard, then the command, with
    // every error reported by the error handler.
    void trigger(MainCommand command);

    // The exit command: asks, and on Yes ends the program.
    void exitCommand();
    // Ends the program without asking: closes the local store, every table dataset and the
    // connections, then calls the end-of-program action.
    void endProgram();
    // What ending the program means; by default the event loop is left.
    void setEndProgramAction(std::function<void()> action) {
        endProgramAction_ = std::move(action);
    }

    const QString& programFolder() const { return programFolder_; }
    QLabel* hintPanel() const { return hintPanel_; }
    QLabel* clockPanel() const { return clockPanel_; }
    QToolBar* toolBar() const { return toolBar_; }

    static QString exitQuestion();

Q_SIGNALS:
    // The window has been shown for the first time: the start-up goes on from here.
    void firstShown();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Guard {
        const db::TableDataset* table;
        QString message;
    };

    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    QAction* addMenuItem(QMenu* menu, const QString& text, const QString& hint, MainCommand command,
                         bool separatorAbove = false);
    QAction* addToolButton(MainCommand command, const QString& caption, const QIcon& icon,
                           const QString& tooltip, const QString& statusText);
    void addToolSeparators(int count);
    void runCommand(MainCommand command);
    void updateCommand();
    // Closes the data once; false when the program is already ending.
    bool finish();
    void shutdown();
    void updateClock();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ErrorHandler& errors_;
    QString programFolder_;
    std::map<MainCommand, QList<QAction*>> actions_;
    std::map<MainCommand, std::function<void()>> commands_;
    std::map<MainCommand, Guard> guards_;
    std::function<void()> endProgramAction_;
    QToolBar* toolBar_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    QLabel* clockPanel_ = nullptr;
    QTimer clock_;
    bool shownOnce_ = false;
    bool ending_ = false;
};

}  // namespace polcaro::shell

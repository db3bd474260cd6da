#pragma once
// Every message box, question, prompt, file choice and wait cursor of the program goes through
// this interface. The program installs the Qt implementation (ui/QtDialogs); tests install a
// scripted one that records what was said and answers from a queue.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace polcaro {

// Captions used by every message of the program.
inline const QString kCaptionAttention = QStringLiteral("Figyelem:");
inline const QString kCaptionError = QStringLiteral("Hiba történt:");

// A file chosen in a save dialog, with the index of the name filter selected when the dialog
// ended (an empty path when the user cancelled).
struct SaveFileChoice {
    QString path;
    int filterIndex = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An OK box with the given caption and text.
    virtual void message(const QString& caption, const QString& text) = 0;
    // A Yes/No box; true means Yes.
    virtual bool question(const QString& caption, const QString& text) = 0;
    // A one-line input prompt; nullopt when the user cancels.
    virtual std::optional<QString> prompt(const QString& caption, const QString& label,
                                          const QString& initial = {}) = 0;
    // File choice; an empty string when the user cancels. `filters` are Qt name filters
    // ("Képek (*.jpg *.jpeg)"); the first one is preselected.
    virtual QString openFileName(const QString& caption, const QStringList& filters,
                                 const QString& directory = {}) = 0;
    // For saving: `selectedFilter`, when given, receives the filter the user chose (one of
    // `filters`), so that a name typed without a suffix gets the chosen type.
    virtual QString saveFileName(const QString& caption, const QStringList& filters,
                                 const QString& directory = {},
                                 QString* selectedFilter = nullptr) = 0;
    // The same, also telling the index in `filters` of the filter the user selected (the
    // first when the implementation cannot tell).
    virtual SaveFileChoice saveFileChoice(const QString& caption, const QStringList& filters,
                                          const QString& directory = {}) {
        QString selected;
        const QString name = saveFileName(caption, filters, directory, &selected);
        return {name, std::max<int>(0, int(filters.indexOf(selected)))};
    }
    // Wait cursor on and off; calls nest.
    virtual void beginWait() = 0;
    virtual void endWait() = 0;

    // Shorthands for the two kinds of message box the program uses.
    void attention(const QString& text) { message(kCaptionAttention, text); }
    void error(const QString& text) { message(kCaptionError, text); }
    bool ask(const QString& text) { return question(kCaptionAttention, text); }
};

// Shows the wait cursor for the lifetime of the guard.
class WaitCursor {
public:
    explicit WaitCursor(Dialogs& dialogs) : dialogs_(dialogs) { dialogs_.beginWait(); }
    ~WaitCursor() { dialogs_.endWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Dialogs& dialogs_;
};

}  // namespace polcaro

#pragma once
// The entry windows of the name-keyed family: the fields of the member's description under a
// strip of "Tárol", "Elvet", the count display "Rekordok száma" and "Befejezés". Showing the
// window and "Elvet" reset it (clearInput()); "Tárol" is store(). When the member has a photo,
// its picture box offers "Felvétel" (loadPhoto) and "Törlés" (clearPhoto).
//
// NamedNewWindow stores a new record, NamedModifyWindow stores the list's current record and
// renames it. A member with further steps (persons: membership number check, card question,
// validity default) overrides the hooks below.

#include "masterdata/NamedEntity.h"
#include "ui/ModalWindow.h"
#include <functional>

class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class Transaction;
}
namespace polcaro::ui {
class RecordCountDisplay;
class WindowStrip;
}  // namespace polcaro::ui

namespace polcaro::masterdata {

class NamedEntryWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    const NamedEntity& entity() const { return entity_; }
    db::TableDataset& table() const { return table_; }
    EntryForm& form() const { return *form_; }
    ui::RecordCountDisplay& countDisplay() const { return *count_; }
    ui::WindowStrip& strip() const { return *strip_; }

    // "Tárol". Answers whether the record was stored.
    virtual bool store() = 0;
    // "Elvet", also run when the window is shown.
    virtual void clearInput();

    // The picture box's "Felvétel": a JPEG file chosen in the file dialog, scaled so that its
    // longer side is at most 257 pixels, held as a BMP picture. Cancelling changes nothing.
    void loadPhoto();
    // The picture box's "Törlés".
    void clearPhoto();

    // The longer side of a stored photo.
    static constexpr int kPhotoSide = 257;

protected:
    NamedEntryWindow(const NamedEntity& entity, const QString& caption,
                     db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);

    // Hooks for members with further steps:
    // after the name checks of "Tárol", before the row is written; false stops the store.
    virtual bool checkBeforeStore() { return true; }
    // columns beyond the fields, written after them.
    virtual void writeExtraColumns(db::TableDataset&) {}

    void showEvent(QShowEvent* event) override;
    // The first field that takes typing: the focus goes there on showing and after "Tárol"
    // and "Elvet".
    QWidget* firstField() const override;

    // The trimmed-empty check of the name with the member's message.
    bool checkNameGiven();
    // Writes the fields (and the extra columns) into the row just appended or put into edit
    // state, and stores it. A failed store (the user gave up at the retry question) drops the
    // pending row, so the data stays in the fields for a correction and a new "Tárol".
    bool writeAndPost(bool newRow);
    // Commits a store made inside `transaction`; a failed commit re-reads the rows and throws.
    void commitOrReread(db::Transaction& transaction);
    // Runs a store that takes the name's lock and its own transaction. A failure outside the
    // dataset's own store (the lock, the server's check, the commit, a lost connection) goes to
    // the handler of a failed store, so the user reads the same message; Retry runs it again.
    bool runStore(const std::function<bool()>& attempt);
    void showCount();
    QString nameText() const;

    db::TDataModule1& dataModule_;
    Dialogs& dialogs_;

private:
    const NamedEntity& entity_;
    db::TableDataset& table_;
    ui::WindowStrip* strip_;
    ui::RecordCountDisplay* count_;
    EntryForm* form_;
};

// The new-record window (TForm8, TForm11, TForm14, TForm17): "Tárol" refuses an empty name and
// a name stored already (exact, letter case included), appends the record, and stays open for
// the next one.
class NamedNewWindow : public NamedEntryWindow {
    Q_OBJECT
public:
    NamedNewWindow(const NamedEntity& entity, db::TDataModule1& dataModule, Dialogs& dialogs,
                   QWidget* parent);
    bool store() override;
};

// The modify window (TForm9, TForm12, TForm15, TForm18), opened by the list on its current
// record: the name is read-only and changes only by "N" (rename). "Tárol" and "N" act on the
// record the window was opened on, never on another record found by its name: two records
// may share a name (two workstations added it at once), and a store must not overwrite the
// other one. The window keeps that record's position and the values it was read with; when the
// record is no longer among the rows with those values (another workstation changed or removed
// it), the store and the rename are refused as "not found". Names are looked up only for the
// duplicate check of the rename.
class NamedModifyWindow : public NamedEntryWindow {
    Q_OBJECT
public:
    NamedModifyWindow(const NamedEntity& entity, db::TDataModule1& dataModule, Dialogs& dialogs,
                      QWidget* parent);

    bool store() override;
    void clearInput() override;
    // "N": asks the new name and stores it at once in the opened record. A name equal to the
    // remembered one (letter case exact, trailing blanks ignored as the database's collation
    // ignores them) is refused as unchanged.
    bool rename();
    const QString& rememberedName() const { return rememberedName_; }
    QPushButton* renameButton() const { return renameButton_; }

private:
    // Notes the table's current row as the opened record.
    void rememberOpenedRow();
    // The values of a row, one per field, as the dataset holds them.
    QVariantList rowValues(int row) const;
    // Makes the opened record the current row (an edit in progress there goes on). False,
    // with `notFound` shown, when the record is gone; a database error shows "Hiba történt !!!"
    // and counts as gone.
    bool goToOpenedRow(const QString& notFound);

    QString rememberedName_;
    int openedRow_ = -1;
    QVariantList openedValues_;
    QPushButton* renameButton_;
};

}  // namespace polcaro::masterdata

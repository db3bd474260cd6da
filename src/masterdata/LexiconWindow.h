#pragma once
// `TForm67`: the book and book-trade lexicon, read-only. Every showing lists every headword;
// a search lists the headwords whose headword or explanation contains the typed text.

#include "ui/ModalWindow.h"

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class QueryDataset;
}  // namespace polcaro::db
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

class QPlainTextEdit;

namespace polcaro::masterdata {

class TForm67 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm67(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent = nullptr);

    // Lists the whole lexicon in headword order (what every showing does).
    void listAll();
    // Asks for the text and lists the headwords whose headword or explanation contains it; a
    // cancelled or empty text lists everything again.
    void search();
    // Lists the matches of `text` without asking: "%" and "_" in it are wildcards, every other
    // character (a backslash too) matches itself. A text with a character the database cannot
    // hold is refused with a message and changes nothing.
    void searchFor(const QString& text);
    // The LIKE pattern of a search text, for "LIKE ? ESCAPE '!'".
    static QString likePattern(const QString& text);

    QString countText() const;
    QString explanation() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs the query; a database error is shown and leaves the grid empty.
    void load(const QString& sql, const QVariantList& params);
    void showExplanation();

    db::QueryDataset& query_;
    Dialogs& dialogs_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    QPlainTextEdit* memo_;
    bool gridBound_ = false;
};

}  // namespace polcaro::masterdata

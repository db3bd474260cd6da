#pragma once
// `TForm51`, the book detail view: every field of the current book of `Query_Konyv` on two
// pages ("Könyv adatok" with the captions of the book windows over read-only fields, "Leírás
// és fotó" with the description and the photo), with its own navigator, search, " N" (book
// sheet), " L " (book list), the flag displays "Kölcsönözve" and "Selejtezve", the count and
// "Befejezés". It follows whatever row the query is on; the photo is read from the table
// for the current row while the window shows.

#include "ui/ModalWindow.h"

#include <QHash>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class QueryDataset;
}  // namespace polcaro::db
namespace polcaro::printing {
class ReportPreviewer;
}
namespace polcaro::ui {
class PhotoBox;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::books {

class TQuickReport54;
class TQuickReport55;

// The search, " N" and " L " of both book browse windows.
class BookBrowseActions {
public:
    BookBrowseActions(db::QueryDataset& query, Dialogs& dialogs, TQuickReport54& sheet,
                      TQuickReport55& list, printing::ReportPreviewer& previewer)
        : query_(query), dialogs_(dialogs), sheet_(sheet), list_(list), previewer_(previewer) {}

    // Asks for the text and searches; a cancelled prompt searches for the empty text.
    void search();
    // The current book on the book sheet, previewed.
    void printSheet();
    // The query's rows on the book list, previewed.
    void printList();

private:
    db::QueryDataset& query_;
    Dialogs& dialogs_;
    TQuickReport54& sheet_;
    TQuickReport55& list_;
    printing::ReportPreviewer& previewer_;
};

class TForm51 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm51(db::TDataModule1& dataModule, Dialogs& dialogs, BookBrowseActions& actions,
            QWidget* parent = nullptr);

    // The text of the read-only field of a column ("" when none).
    QString fieldText(const QString& column) const;
    QString countText() const;
    QString lentText() const;
    QString discardedText() const;
    QTabWidget* pages() const { return pages_; }
    ui::PhotoBox* photoBox() const { return photo_; }
    QPlainTextEdit* description() const { return description_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }

    void search();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRow();
    void showCount();

    db::QueryDataset& query_;
    Dialogs& dialogs_;
    BookBrowseActions& actions_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* lent_;
    ui::RecordCountDisplay* discarded_;
    ui::RecordCountDisplay* count_;
    QTabWidget* pages_;
    QHash<QString, QLineEdit*> fields_;
    QPlainTextEdit* description_;
    ui::PhotoBox* photo_;
};

}  // namespace polcaro::books

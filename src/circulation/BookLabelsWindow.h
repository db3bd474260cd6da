#pragma once
// "Vonalkódos címkék nyomtatása:": label sheets of copy codes. The books are those of the
// current book search (the rows the book browse window shows) or those stored on a chosen day;
// the sheet layout comes from the short list of common label stock (the last one chosen is kept
// in the shared settings), and the first label position to use lets a part-used sheet be
// finished. "Nyomtat" previews the sheets; printing and PDF go from the preview.

#include "ui/ModalWindow.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
struct PageModel;
}  // namespace polcaro::printing

namespace polcaro::circulation {

class BookLabelsWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    BookLabelsWindow(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                     QWidget* parent = nullptr);

    // "Nyomtat": the chosen books' labels previewed; nothing previewed (with a message) when
    // there are none. Answers the pages previewed.
    printing::PageModel print();

    QRadioButton* fromSearch() const { return fromSearch_; }
    QRadioButton* fromDay() const { return fromDay_; }
    QDateEdit* day() const { return day_; }
    QComboBox* layoutChoice() const { return layout_; }
    QSpinBox* firstPosition() const { return first_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList searchTitles() const;
    void layoutChosen();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    printing::ReportPreviewer& previewer_;
    QRadioButton* fromSearch_;
    QRadioButton* fromDay_;
    QLabel* searchCount_;
    QDateEdit* day_;
    QComboBox* layout_;
    QSpinBox* first_;
};

}  // namespace polcaro::circulation

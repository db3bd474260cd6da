/*
 * Runs the form in which the data of a book is typed in, and fills it from other sources. The
 * buttons and photo commands lead to the methods below, which read and write the fields of `form_`
 * by column name. The drop-down lists follow two signals of the data module, one that refills a
 * list and one that offers a newly stored value. Leaving a price field recomputes the HUF price.
 * Two lookups can fill in book data: the remote database by title, which overwrites what it finds,
 * and the library catalogue, which asks before replacing a filled field.
 */
#include "books/BookEntryWindow.h"

#include "books/BookFields.h"
#include "books/CatalogueLookup.h"
#include "books/RecordLookupWindow.h"
#include "common/Dialogs.h"
#include "common/Images.h"
#include "database/DataModule.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {

// The caption of the plain information boxes.
const QString kPlainCaption = QStringLiteral("Polcaro");

// A drop-down list of a book window as the data module's list refresh sees it.
class ComboChoiceList : public db::ChoiceList {
public:
    // The combo box and the window are only borrowed and must outlive this object.
    ComboChoiceList(QComboBox* combo, QWidget* window) : combo_(combo), window_(window) {}
    bool windowShowing() const override { return window_->isVisible(); }
    int count() const override { return combo_->count(); }
    // Gives the first match, so "Regény" finds an entry "regény"; -1 means that the text is not in
    // the list.
    int indexOfIgnoringCase(const QString& text) const override {
        for (int i = 0; i < combo_->count(); ++i)
            if (combo_->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    void select(int index) override { combo_->setCurrentIndex(index); }
    void append(const QString& text) override { combo_->addItem(text); }

private:
    QComboBox* combo_;
    QWidget* window_;
};

// The two-line display "Kölcsönözve" over "Igen" or "Nem".
QFrame* lentDisplay(QWidget* parent, QLabel** value) {
    // `*value` hands the lower label back so that showLentFlag() can change its text later; the
    // frame owns the label.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("Kölcsönözve"), frame);
    *value = new QLabel(QStringLiteral("Nem"), frame);
    (*value)->setAlignment(Qt::AlignCenter);
    QFont f = (*value)->font();
    f.setBold(true);
    (*value)->setFont(f);
    layout->addWidget(caption);
    layout->addWidget(*value);
    return frame;
}

}  // namespace

BookEntryWindow::BookEntryWindow(const QString& caption, db::TDataModule1& dataModule,
                                 Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      store_(dataModule),
      strip_(new ui::WindowStrip(this)),
      count_(new ui::RecordCountDisplay(this)),
      form_(new BookForm(this)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    QPushButton* storeButton =
        strip_->addButton(QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !"));
    ui::onCommand(storeButton, &QPushButton::clicked, this, [this] { store(); });
    focusFirstFieldAfter(storeButton);
    QPushButton* clearButton =
        strip_->addButton(QStringLiteral("Elvet"), QStringLiteral("Megadott adatok elvetése !"));
    ui::onCommand(clearButton, &QPushButton::clicked, this, [this] { clearInput(); });
    focusFirstFieldAfter(clearButton);
    ui::onCommand(strip_->addButton(QStringLiteral("Keresés"),
                                    QStringLiteral("Keresés|Keresés távoli adatbázisban !")),
                  &QPushButton::clicked, this, [this] { lookUpCatalogue(); });
    recordButton_ = strip_->addButton(
        QStringLiteral("Katalógus"),
        QStringLiteral("Könyvtári katalógus|Könyv adatainak átvétele könyvtári katalógusból "
                       "(Z39.50/SRU) ISBN, vagy cím és szerző alapján !"));
    ui::onCommand(recordButton_, &QPushButton::clicked, this, [this] { lookUpRecord(); });
    strip_->addWidget(lentDisplay(strip_, &lent_));
    strip_->addWidget(count_);
    strip_->addStretch();
    ui::onCommand(strip_->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 0);
    body->addWidget(form_);
    layout->addLayout(body);
    resize(1060, 600);

    ui::PhotoBox* photo = form_->photoBox();
    ui::onCommand(
        photo->addCommand(QStringLiteral("Betöltés"), QStringLiteral("Fotó betöltése fájlból !")),
        &QAction::triggered, this, [this] { loadPhoto(); });
    ui::onCommand(photo->addCommand(QStringLiteral("Törlés"), QStringLiteral("Fotó törlése !")),
                  &QAction::triggered, this, [this] { clearPhoto(); });

    // The twelve lists: filled at start-up, and offered the names stored elsewhere.
    for (int list = 1; list <= int(listColumns().size()); ++list)
        choiceLists_.push_back(std::make_unique<ComboChoiceList>(form_->list(list), this));
    connect(&dm_, &db::TDataModule1::bookListFilled, this,
            [this](int list, const QStringList& values) { fillList(list, values); });
    // List numbers start at 1 and `choiceLists_` at 0, so list 3 is entry 2; a number outside the
    // lists is ignored.
    connect(&dm_, &db::TDataModule1::listValueStored, this, [this](int list, const QString& v) {
        if (list >= 1 && list <= int(choiceLists_.size()))
            db::offerStoredValue(*choiceLists_[size_t(list - 1)], v);
    });

    // These fields are watched so that eventFilter() can recompute the HUF price when the focus
    // leaves one of them. The form must have a control for each name, as the result is used at
    // once.
    for (const char* column : {"PENZNEM", "BAR", "ARFOLYAM", "BARYOURCURR"}) {
        QWidget* c = form_->control(QLatin1String(column));
        c->installEventFilter(this);
    }
    ui::EnterMovesFocus::install(this);
}

BookEntryWindow::~BookEntryWindow() = default;

void BookEntryWindow::fillList(int list, const QStringList& values) {
    QComboBox* combo = form_->list(list);
    if (!combo) return;
    combo->clear();
    combo->addItems(values);
    // Adding items to an empty combo box makes Qt select the first one. Without this reset a
    // refilled list would put a value into the form that nobody chose.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

QString BookEntryWindow::lentText() const {
    return lent_->text();
}

void BookEntryWindow::showCount() {
    count_->setCount(dm_.tbl_Konyv.recordCount());
}

void BookEntryWindow::showLentFlag() {
    // The flag is read only when the table is open and on a row; otherwise the display says "Nem".
    db::TableDataset& t = dm_.tbl_Konyv;
    const bool lent =
        t.isOpen() && t.currentRow() >= 0 && t.field(QStringLiteral("KVE")).asBoolean();
    lent_->setText(lent ? QStringLiteral("Igen") : QStringLiteral("Nem"));
}

bool BookEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving the field for another control of the window; a list opening or another
        // window (a message box) taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            ui::runCommand([this] { computeHufPrice(); });
    }
    // The event is passed on, so the control still handles its own loss of focus.
    return ui::ModalWindow::eventFilter(watched, event);
}

// hufPrice() has three outcomes: a price goes into BARYOURCURR, an error text is shown, and
// neither of them leaves the field as it was. BARYOURCURR is watched too, so an amount typed there
// is replaced on leaving it whenever the other three fields give a price.
void BookEntryWindow::computeHufPrice() {
    QString error;
    const std::optional<QString> huf =
        hufPrice(form_->text(QStringLiteral("PENZNEM")), form_->text(QStringLiteral("BAR")),
                 form_->text(QStringLiteral("ARFOLYAM")), &error);
    if (huf)
        form_->setText(QStringLiteral("BARYOURCURR"), *huf);
    else if (!error.isEmpty())
        dialogs_.error(error);
}

void BookEntryWindow::loadPhoto() {
    const QString path = dialogs_.openFileName(
        QStringLiteral("Fotó betöltése:"),
        {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
    if (path.isEmpty()) return;
    // The file is read as a JPEG picture, whatever its name says.
    QImageReader reader(path, "jpeg");
    // With detection on, Qt may go by the content and accept another format; with it off, a PNG
    // file renamed to .jpg ends in the error message below.
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    // Nothing on the form has been touched yet, so after a failed read the earlier photo stays.
    if (picture.isNull()) {
        dialogs_.error(QStringLiteral("A kiválasztott fájl nem olvasható be JPEG képként (%1) !")
                           .arg(reader.errorString()));
        return;
    }
    form_->clearPictureInfo();
    // The colour depth is taken from the picture as read, not from the scaled copy that goes into
    // the box.
    form_->setDepthText(colourDepthText(picture));
    const QImage scaled = scaledPhoto(picture, BookForm::kPhotoSide);
    ui::PhotoBox* photo = form_->photoBox();
    // Stretched only if scaling changed the size; a picture that scaledPhoto() returns at its own
    // size is shown as it is.
    photo->setStretched(scaled.size() != picture.size());
    photo->setPicture(scaled);
    if (!photo->isEmpty()) form_->showPictureSize();
}

void BookEntryWindow::clearPhoto() {
    form_->photoBox()->clear(true);
    form_->photoBox()->setStretched(false);
    form_->clearPictureInfo();
}

void BookEntryWindow::lookUpCatalogue() {
    const QString title = form_->text(QStringLiteral("CIM"));
    if (title.trimmed().isEmpty()) {
        dialogs_.message(kPlainCaption, QStringLiteral("Cím nincs megadva !"));
        return;
    }
    // Without a catalogue server the lookup cannot succeed: say so instead of asking.
    if (dm_.settings().catalogueHost.trimmed().isEmpty()) {
        dialogs_.message(kPlainCaption, catalogueNotSetText());
        return;
    }
    if (!dialogs_.ask(QStringLiteral(
            "Biztosan keressük a könyvet a távoli adatbázisban (hosszabb időt is igénybe "
            "vehet) ?")))
        return;
    // Stays empty when the title is not found, which is reported further down; a database error
    // leaves from the catch block instead.
    std::optional<CatalogueEntry> entry;
    {
        // The inner block ends the life of `wait` before the messages about the result appear.
        WaitCursor wait(dialogs_);
        try {
            // The qualification is needed: inside the class the plain name means this method,
            // which hides the namespace function.
            entry = books::lookUpCatalogue(dm_, title);
        } catch (const db::DbError& e) {
            dialogs_.error(e.text());
            return;
        }
    }
    if (!entry) {
        dialogs_.message(kPlainCaption,
                         QStringLiteral("Nem található cím alapján a könyv az adatbázisban  !"));
        return;
    }
    // The description is replaced without a question, even if it was filled. Keywords and author
    // are overwritten only when the entry has them, so an entry without an author keeps the typed
    // one.
    form_->description()->clear();
    if (!entry->keywords.isEmpty()) form_->setText(QStringLiteral("KSZO"), entry->keywords);
    if (!entry->author.isEmpty()) form_->setText(QStringLiteral("SZERZO"), entry->author);
    form_->description()->setPlainText(catalogueDescription(*entry));
    if (entry->photo) {
        const QImage picture = decodeImage(*entry->photo);
        // A picture that cannot be decoded costs only the photo: the texts taken over above stay,
        // and the closing message still follows.
        if (picture.isNull()) {
            dialogs_.error(
                QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"));
        } else {
            form_->photoBox()->setStretched(false);
            form_->photoBox()->setPicture(picture);
        }
    }
    dialogs_.message(kPlainCaption, QStringLiteral("Adatok átvéve a távoli adatbázisból !"));
}

// Created at the first lookup and then reused; as a child of this window it is destroyed with it.
RecordLookupWindow& BookEntryWindow::recordLookupWindow() {
    if (!recordLookup_) recordLookup_ = new RecordLookupWindow(dm_.settings(), dialogs_, this);
    return *recordLookup_;
}

void BookEntryWindow::lookUpRecord() {
    if (dm_.settings().lookupTargets.empty()) {
        dialogs_.message(kPlainCaption, noLookupTargetText());
        return;
    }
    const std::optional<catalogue::CatalogueBook> book = recordLookupWindow().choose(
        {form_->text(QStringLiteral("ISBN")), form_->text(QStringLiteral("CIM")),
         form_->text(QStringLiteral("SZERZO"))});
    // No book chosen leaves the form untouched and shows no message.
    if (!book) return;
    applyRecord(*book);
    dialogs_.message(kPlainCaption, QStringLiteral("Adatok átvéve a katalógusból !"));
}

void BookEntryWindow::applyRecord(const catalogue::CatalogueBook& book) {
    // Whether a filled field may take the record's differing value.
    auto mayReplace = [this](const QString& label, const QString& now, const QString& value) {
        // Decides without a question in two cases: an empty field takes the value, and a field
        // that already equals it needs no change. With "1999" in the field and "2001" in the
        // record the user is asked, and a refusal keeps "1999".
        if (now.trimmed().isEmpty() || now == value) return now != value;
        return dialogs_.ask(
            QStringLiteral("A(z) „%1” mező már ki van töltve („%2”). "
                           "Felülírjuk a katalógus adatával („%3”) ?")
                .arg(label, now, value));
    };
    for (const BookField& f : bookFields()) {
        // A field takes part only if the catalogue record can supply its column, the user may edit
        // it and the record has a value for it. An empty record value thus never clears a field.
        if (!catalogue::mappedColumns().contains(f.column)) continue;
        // The line edit is used without a test, so every column of bookFields() that is also in
        // mappedColumns() must have one on the form.
        if (form_->lineEdit(f.column)->isReadOnly()) continue;
        // Trimmed and fitted to the field's length before the comparison, so that the question
        // shows exactly the text that would be written.
        const QString value = catalogue::fitted(book.text(f.column).trimmed(), f.maxLength);
        if (value.isEmpty()) continue;
        // `now` is a copy: clearing it below makes a "0" count as empty, so a record value of
        // "320" goes in without a question, while the form keeps its "0" if the record has
        // nothing.
        QString now = form_->text(f.column);
        // The modify window shows a missing number as "0".
        if (f.value == BookValue::Whole && now.trimmed() == QLatin1String("0")) now.clear();
        if (mayReplace(f.label, now, value)) form_->setText(f.column, value);
    }
    // The description is no entry with a length limit here: it is taken as the record gives it,
    // under the same rule for filled fields.
    const QString description = book.description;
    if (!description.isEmpty() &&
        mayReplace(QStringLiteral("Leírás"), form_->description()->toPlainText(), description))
        form_->description()->setPlainText(description);
}

// Works in two stages, the check of the input and then its conversion, and stops at the first that
// fails. At most one message appears, and an empty result means that the user has already seen the
// reason, so a caller has only to stop.
std::optional<BookValues> BookEntryWindow::checkedValues(const BookInput& input,
                                                         EmptyNumbers emptyNumbers) {
    QString message = checkBookInput(input);
    if (!message.isEmpty()) {
        dialogs_.attention(message);
        return std::nullopt;
    }
    std::optional<BookValues> values = convertBookInput(input, emptyNumbers, &message);
    if (!values) dialogs_.attention(message);
    return values;
}

void BookEntryWindow::addListValues(const BookInput& input) {
    // The store answers with pairs of list number and text, and the other overload puts those into
    // the drop-down lists.
    addListValues(store_.addListValues(input));
}

void BookEntryWindow::addListValues(const std::vector<std::pair<int, QString>>& added) {
    // A list number without a combo box on the form is skipped. Each text is appended as it comes,
    // with no search for an equal entry, so `added` should hold only texts that are new to their
    // lists.
    for (const auto& [list, text] : added)
        if (QComboBox* combo = form_->list(list)) combo->addItem(text);
}

}  // namespace polcaro::books

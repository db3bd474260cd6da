#include "ui/TypedList.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace polcaro::ui {

namespace {

bool isEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

TypedList::TypedList(QWidget* parent) : QComboBox(parent), suggestions_(new QCompleter(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The combo box's own completer is dropped: it completes inline, and while the line edit
    // has a completer that ignores letter case, the combo box makes an entry equal to the text
    // ignoring case current when the field is left, putting the entry's text in its place.
    setCompleter(nullptr);
    suggestions_->setModel(model());
    suggestions_->setCompletionMode(QCompleter::PopupCompletion);
    suggestions_->setCaseSensitivity(Qt::CaseInsensitive);
    suggestions_->setFilterMode(Qt::MatchStartsWith);
    // The popup passes the keys it does not use to the list, as typed into it.
    suggestions_->setWidget(this);
    // Installed after the completer's own filter, so it sees the popup's keys first.
    suggestions_->popup()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        suggestions_->setCompletionPrefix(text);
        if (text.isEmpty())
            suggestions_->popup()->hide();
        else
            suggestions_->complete();
    });
    // Walking the suggestions shows the one reached; picking one takes it.
    connect(suggestions_, qOverload<const QString&>(&QCompleter::highlighted), this,
            [this](const QString& entry) { lineEdit()->setText(entry); });
    connect(suggestions_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& entry) {
                const int index = findText(entry, Qt::MatchFixedString | Qt::MatchCaseSensitive);
                if (index >= 0) setCurrentIndex(index);
                lineEdit()->setText(entry);
            });
}

void TypedList::keyPressEvent(QKeyEvent* event) {
    if (!isEnter(event) || !lineEdit()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Only an entry typed exactly is made current; the text stays as typed.
    const QString typed = lineEdit()->text();
    const int entry = findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry >= 0 && entry != currentIndex()) setCurrentIndex(entry);
    // Left to the window (moving the focus on), as Qt's editable combo box leaves it.
    event->ignore();
}

bool TypedList::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* popup = suggestions_->popup();
    if (watched == popup && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && !popup->currentIndex().isValid()) {
            // Nothing picked: the typed text is finished. The suggestions close and Enter
            // reaches the list as it would without them (the window's Enter handling included).
            popup->hide();
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(this, &again);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace polcaro::ui

/*
 * Opens the program's message, question, prompt and file dialogs and checks both what they show
 * and what they return. The dialog calls block until the dialog closes, so a test creates a
 * ModalAnswerer first; its timer runs inside the dialog's own event loop, finds the dialog and
 * answers it, and then the blocked call returns to the test's comparisons. Values seen while the
 * dialog was open are carried out through captured variables. The Hungarian translations are
 * installed once before the tests, as the button texts depend on them. The override cursor and the
 * style sheet belong to the whole application, so tests that touch them end with them cleared.
 */
#include "Screenshot.h"
#include "ui/QtDialogs.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace polcaro;

namespace {

// Answers the next modal dialog the code under test opens: polls for it, hands it to `answer`
// (which closes it), and records what it saw. Destroyed at the end of the test, so a dialog
// that never appears leaves no stray timer behind.
class ModalAnswerer : public QObject {
public:
    // Polling begins at construction, so the object must exist before the call that opens the
    // dialog; that call does not return until the dialog is closed.
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* dialog = QApplication::activeModalWidget()) {
                // The timer stops before the answer runs, because an answer may itself process
                // events, as chooseUntilItHolds does, and a further tick would then answer the
                // same dialog twice.
                timer_.stop();
                answered_ = true;
                answer_(dialog);
            }
        });
        // Ten milliseconds between looks. A tick without a modal dialog does nothing, and the
        // timer goes on.
        timer_.start(10);
    }
    // Tells that a dialog appeared and was handed over, not that the checks inside the answer
    // passed; those report to the test themselves.
    bool answered() const { return answered_; }

private:
    QTimer timer_;
    std::function<void(QWidget*)> answer_;
    bool answered_ = false;
};

// Chooses a filter and a file in a file dialog and closes it with them. The dialog leaves its
// name box alone while that box has the focus, and one still reading its folder may replace a
// choice made too early, so the choice is made again until the dialog shows it. done(), not
// accept(): accept() may be ignored while the folder loads. The dialog is closed whatever
// happened, so a failure never leaves the test waiting.
void chooseUntilItHolds(QFileDialog* dialog, const QString& filter, const QString& file) {
    // The condition is tried again for up to 20 seconds. Its outcome is kept instead of being
    // verified at once, because the dialog has to be closed first.
    const bool held = QTest::qWaitFor(
        [&] {
            if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
            dialog->selectNameFilter(filter);
            dialog->selectFile(file);
            // Lets the dialog process its events, such as the folder's loading, before the choice
            // is read back.
            QTest::qWait(20);
            return dialog->selectedNameFilter() == filter &&
                   dialog->selectedFiles() == QStringList{file};
        },
        20000);
    // The state is read before closing, so that a failure message shows the filter and files the
    // dialog really held.
    const QString seen = dialog->selectedNameFilter() + u' ' + dialog->selectedFiles().join(u',');
    // The cast is needed to compile: done() is protected in QFileDialog but public in QDialog. The
    // call is virtual, so QFileDialog's own version still runs and accepts the choice.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    QVERIFY2(held, qPrintable(seen));
}

// Strips the marker of the keyboard shortcut, which a translation may place anywhere: "&Igen"
// becomes "Igen". The parameter is a copy, so the button's text is untouched.
QString plain(QString buttonText) {
    return buttonText.remove(u'&');
}

}  // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them all if it fails, so a missing
    // translation file shows up as one clear message.
    void initTestCase() {
        QVERIFY2(installHungarianTranslations(*QCoreApplication::instance()),
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                            "/qtbase_hu.qm is missing (package qt6-translations-l10n)"));
    }

    void standardButtonsAreHungarian() {
        // The box is made without a parent, so the unique_ptr is what deletes it.
        std::unique_ptr<QMessageBox> box(QtDialogs::createQuestionBox(
            kCaptionAttention, QStringLiteral("Biztosan törölhető ?"), nullptr));
        QCOMPARE(plain(box->button(QMessageBox::Yes)->text()), QStringLiteral("Igen"));
        QCOMPARE(plain(box->button(QMessageBox::No)->text()), QStringLiteral("Nem"));
        QMessageBox withCancel(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
        QCOMPARE(plain(withCancel.button(QMessageBox::Cancel)->text()), QStringLiteral("Mégse"));
    }

    // The caption alone decides the icon: createMessageBox gets no icon argument, and each row
    // pairs a caption with the icon expected for it.
    void messageBoxes_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("attention") << kCaptionAttention << int(QMessageBox::Information);
        QTest::newRow("error") << kCaptionError << int(QMessageBox::Critical);
    }
    void messageBoxes() {
        QFETCH(QString, caption);
        QFETCH(int, icon);
        std::unique_ptr<QMessageBox> box(
            QtDialogs::createMessageBox(caption, QStringLiteral("Hiba történt !!!"), nullptr));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->text(), QStringLiteral("Hiba történt !!!"));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->buttons().size(), 1);
        QVERIFY(box->button(QMessageBox::Ok));
    }

    void messageIsShownModally() {
        QString title;
        ModalAnswerer answerer([&](QWidget* w) {
            title = w->windowTitle();
            // Return presses the box's button, which ends the modal call below.
            QTest::keyClick(w, Qt::Key_Return);
        });
        QtDialogs().message(kCaptionAttention, QStringLiteral("Adatok tárolása megtörtént !"));
        QVERIFY(answerer.answered());
        QCOMPARE(title, kCaptionAttention);
    }

    void questionAnswers_data() {
        // One column holds two kinds of answer. A positive value is a key to press; a negative one
        // is a standard button to click, with its sign turned. Yes is 0x4000, so -16384 means a
        // click on Yes.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Enter takes the default Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape means No") << int(Qt::Key_Escape) << false;
        QTest::newRow("click Yes") << -int(QMessageBox::Yes) << true;
        QTest::newRow("click No") << -int(QMessageBox::No) << false;
    }
    void questionAnswers() {
        QFETCH(int, key);
        QFETCH(bool, expected);
        ModalAnswerer answerer([key](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Question);
            // The default button is checked apart from the Enter row, so a wrong default is
            // reported in the other rows too.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            if (key > 0)
                QTest::keyClick(box, Qt::Key(key));
            else
                box->button(QMessageBox::StandardButton(-key))->click();
        });
        QCOMPARE(QtDialogs().question(kCaptionAttention, QStringLiteral("Megpróbáljuk újra ?")),
                 expected);
        QVERIFY(answerer.answered());
    }

    // An empty caption stays empty on the screen: the title is a blank, not empty (the
    // windowing system would put the program's name there).
    void emptyCaptionStaysEmpty_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("question") << "question";
        QTest::newRow("message") << "message";
        QTest::newRow("prompt") << "prompt";
    }
    void emptyCaptionStaysEmpty() {
        QFETCH(QString, kind);
        test::useProgramStyleForScreenshots();
        QString title;
        ModalAnswerer answerer([&](QWidget* w) {
            // Reads the title of the native window where there is one, since that is what the
            // windowing system is given; the widget's own title is the fallback.
            title = w->windowHandle() ? w->windowHandle()->title() : w->windowTitle();
            if (kind == QLatin1String("question")) test::screenshot(*w, "card-question");
            // Escape has to close all three kinds of dialog; the return values do not matter here.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        const QString text = QStringLiteral("Kíván nyomtatni tagsági igazolványt ?");
        QtDialogs dialogs;
        if (kind == QLatin1String("question"))
            dialogs.question(QString(), text);
        else if (kind == QLatin1String("message"))
            dialogs.message(QString(), text);
        else
            dialogs.prompt(QString(), text);
        QVERIFY(answerer.answered());
        // Two checks together ask for a blank title: " " passes both, "" fails here, and the
        // program's name fails the next one.
        QVERIFY(!title.isEmpty());
        QVERIFY2(title.trimmed().isEmpty(), qPrintable(title));
        // The style sheet applies to the whole application, so it is cleared for the rows and
        // tests that follow.
        qApp->setStyleSheet(QString());
    }

    void promptReturnsTextOrNothing() {
        QString label;
        ModalAnswerer typing([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            label = dialog->labelText();
            QCOMPARE(dialog->textValue(), QStringLiteral("régi"));
            // The blanks at both ends are deliberate: the text has to come back exactly as
            // entered, not trimmed.
            dialog->setTextValue(QStringLiteral("  Új Név "));
            dialog->accept();
        });
        QtDialogs dialogs;
        QCOMPARE(dialogs.prompt(QStringLiteral("Név módosítás:"),
                                QStringLiteral("Módosítás erre a névre:"), QStringLiteral("régi")),
                 std::optional<QString>(QStringLiteral("  Új Név ")));
        QCOMPARE(label, QStringLiteral("Módosítás erre a névre:"));

        // The first answerer is still alive here, but its timer stopped when it answered, so this
        // one alone handles the second dialog. Cancelling gives an empty optional, which differs
        // from an accepted empty text.
        ModalAnswerer cancelling([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QCOMPARE(dialogs.prompt(QStringLiteral("Név módosítás:"), QString()),
                 std::optional<QString>());
    }

    void openFileNamePreselectsFirstFilter() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("kep.jpeg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList filters{QStringLiteral("JPEG Image File (*.jpg)"),
                                  QStringLiteral("JPEG Image File (*.jpeg)")};
        QStringList seenFilters;
        QString seenSelected;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            // The filters are noted before the choice is made, because chooseUntilItHolds changes
            // the selected one.
            seenFilters = dialog->nameFilters();
            seenSelected = dialog->selectedNameFilter();
            // The second filter is needed for this file: "kep.jpeg" does not match the preselected
            // "*.jpg".
            chooseUntilItHolds(dialog, filters.at(1), file.fileName());
        });
        const QString chosen =
            QtDialogs().openFileName(QStringLiteral("Fotó betöltése:"), filters, dir.path());
        QVERIFY(answerer.answered());
        QCOMPARE(seenFilters, filters);
        QCOMPARE(seenSelected, filters.at(0));
        QCOMPARE(chosen, file.fileName());
    }

    // The save choice tells which filter the user chose, so a name without a suffix can get it.
    void saveFileNameTellsTheChosenFilter() {
        // No file named "lista" exists in the new folder, and the name has no suffix. It must come
        // back unchanged, with the PNG filter reported separately through `selected`.
        QTemporaryDir dir;
        const QStringList filters{QStringLiteral("PDF dokumentum (*.pdf)"),
                                  QStringLiteral("PNG kép (*.png)")};
        ModalAnswerer answerer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            chooseUntilItHolds(dialog, filters.at(1), dir.filePath(QStringLiteral("lista")));
        });
        QString selected;
        const QString chosen =
            QtDialogs().saveFileName(QStringLiteral("Mentés"), filters, dir.path(), &selected);
        QVERIFY(answerer.answered());
        QCOMPARE(chosen, dir.filePath(QStringLiteral("lista")));
        QCOMPARE(selected, filters.at(1));
    }

    void cancelledFileDialogGivesEmptyName() {
        ModalAnswerer answerer([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QCOMPARE(
            QtDialogs().saveFileName(QStringLiteral("Mentés:"), {QStringLiteral("Szöveg (*.txt)")}),
            QString());
        QVERIFY(answerer.answered());
    }

    // Qt keeps override cursors on a stack, and overrideCursor() is null when it is empty. Leaving
    // the inner scope must take off just one level, so the wait cursor lasts until the outer
    // object goes.
    void waitCursorNests() {
        QtDialogs dialogs;
        QVERIFY(!QApplication::overrideCursor());
        {
            WaitCursor outer(dialogs);
            {
                WaitCursor inner(dialogs);
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

            // A question asked while waiting shows the normal cursor, then waiting goes on.
            Qt::CursorShape whileAsking = Qt::WaitCursor;
            // `whileAsking` starts as the wait cursor, so the comparison below fails if the dialog
            // never appeared or left the cursor as it was.
            ModalAnswerer answerer([&](QWidget* w) {
                whileAsking = QApplication::overrideCursor()->shape();
                QTest::keyClick(w, Qt::Key_Escape);
            });
            dialogs.question(kCaptionAttention, QStringLiteral("?"));
            QCOMPARE(whileAsking, Qt::ArrowCursor);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_QtDialogs.moc"

// The discard window and the discard log window as the user meets them: defaults, what
// ticking enables, Enter on the conditions, the export file choice, the progress of a run, and
// the log's columns.
#include "DiscardFixture.h"
#include "Typing.h"
#include "test_config.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "GridLayout.h"
#include "Screenshot.h"
#include "ui/DatasetGrid.h"
#include "ui/MaskedEdit.h"

using namespace polcaro;
using namespace polcaro::discard;
using test::DiscardFixture;

// A long path for the log window test, where the export column must be wide enough to show it
// without cutting.
const QString kLongExport =
    QStringLiteral("/home/konyvtar/selejtezes/2023/januar/selejtezett-konyvek-2023-01-02.txt");

// The tests work the window's own controls and then read labels, enabled states and the database.
// File choices are queued in the dialogs object before the click that asks for them, and the
// window's run has finished when click() returns, so results are checked on the next line. The
// fixture starts and stops around each test and each data row.
class DiscardWindowsTest : public QObject {
    Q_OBJECT
    DiscardFixture f;

private Q_SLOTS:
    void initTestCase() {
        test::useProgramStyleForScreenshots();
        f.createDatabase(QStringLiteral("discard_windows"));
    }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // The five run controls act as one group: they are enabled while at least one condition is
    // ticked. The fields of a condition follow only their own tick box.
    void defaultsAndEnabling() {
        TForm33& w = f.windows->discard();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral(" Selejtezési eljárás:"));
        QVERIFY(!w.valueBox()->isChecked());
        QVERIFY(!w.lendingBox()->isChecked());
        QCOMPARE(w.valueRelation()->currentText(), QStringLiteral("="));
        QCOMPARE(w.lendingRelation()->currentText(), QStringLiteral(">="));
        QCOMPARE(w.valueNumber()->text(), QStringLiteral("0"));
        QCOMPARE(w.lendingNumber()->text(), QStringLiteral("365"));
        QCOMPARE(w.exportLabel()->text(), QStringLiteral("Nem készül."));
        QCOMPARE(w.countLabel()->text(), QStringLiteral("0"));
        QCOMPARE(w.percentLabel()->text(), QStringLiteral("0%"));
        const QList<QWidget*> runControls{w.startButton(), w.exportButton(), w.exportLabel(),
                                          w.percentLabel(), w.progressBar()};
        for (QWidget* c : runControls) QVERIFY(!c->isEnabled());
        QVERIFY(!w.valueRelation()->isEnabled());
        QVERIFY(!w.lendingNumber()->isEnabled());

        // Enter on a tick box toggles it; ticking enables its own fields and the run.
        w.valueBox()->setFocus();
        // A Qt tick box answers to the space bar by itself; toggling on Enter is something the
        // window adds, so the key is sent and the state is not set directly.
        QTest::keyClick(w.valueBox(), Qt::Key_Return);
        QVERIFY(w.valueBox()->isChecked());
        QVERIFY(w.valueRelation()->isEnabled());
        QVERIFY(w.valueNumber()->isEnabled());
        QVERIFY(!w.lendingRelation()->isEnabled());
        for (QWidget* c : runControls) QVERIFY(c->isEnabled());
        QCOMPARE(w.startButton()->toolTip(), QStringLiteral("Selejtezés végrehajtása !"));

        // The second box is ticked before the first is cleared, so one condition is in force
        // throughout and the start button stays enabled. Clearing the last one disables it.
        w.lendingBox()->setChecked(true);
        w.valueBox()->setChecked(false);
        QVERIFY(w.lendingNumber()->isEnabled());
        QVERIFY(w.startButton()->isEnabled());
        w.lendingBox()->setChecked(false);
        QVERIFY(!w.startButton()->isEnabled());
        w.hide();
    }

    void typedRelationIsTheRelation_data() {
        QTest::addColumn<bool>("valueList");  // else the lending time's list
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("discarded");  // by value 100 (value list only)
        // The books are worth 99, 100 and 101, and the number is 100. A "<" that stays "<"
        // discards only 99; if the suggestion turned it into "<=", 100 would go too, so the
        // discarded titles show which relation was used.
        QTest::newRow("< stays <, although <= begins so")
            << true << "<" << QStringList{"Kilencvenkilenc"};
        QTest::newRow("<= typed in full") << true << "<=" << QStringList{"Kilencvenkilenc", "Száz"};
        QTest::newRow("=") << true << "=" << QStringList{"Száz"};
        QTest::newRow("> stays >, although >= begins so") << false << ">" << QStringList{};
        QTest::newRow(">= typed in full") << false << ">=" << QStringList{};
    }
    // The relation typed into the drop-down and finished with Enter is the relation the run
    // uses: the entries that begin with it are only suggested. Enter then moves on to the
    // number.
    void typedRelationIsTheRelation() {
        QFETCH(bool, valueList);
        QFETCH(QString, typed);
        QFETCH(QStringList, discarded);
        for (const auto& [title, value] :
             {std::pair{"Kilencvenkilenc", 99}, {"Száz", 100}, {"Százegy", 101}})
            f.book(QString::fromUtf8(title), double(value));
        TForm33& w = f.windows->discard();
        w.show();
        w.activateWindow();
        // Focus is given only within an active window. Without this wait
        // QApplication::focusWidget() could be null and the typed keys would have no target.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCheckBox* box = valueList ? w.valueBox() : w.lendingBox();
        QComboBox* relation = valueList ? w.valueRelation() : w.lendingRelation();
        box->setChecked(true);
        relation->setFocus();
        // The typed text must replace the default relation; without the selection it would be
        // added to it.
        relation->lineEdit()->selectAll();
        test::typeText(QApplication::focusWidget(), typed);
        // Keys go where a user's keys go: to the suggestions when they are open.
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(relation->currentText(), typed);
        QVERIFY(!QApplication::activePopupWidget());
        // The cast gives both branches of the conditional one common pointer type.
        QCOMPARE(QApplication::focusWidget(),
                 valueList ? static_cast<QWidget*>(w.valueNumber()) : w.lendingNumber());
        // The lending rows end with the text and the focus. Only the value rows go on to a run,
        // because their three books have values to compare and no lendings.
        if (valueList) {
            w.valueNumber()->setText(QStringLiteral("100"));
            w.startButton()->click();
            QCOMPARE(f.discardedTitles(), discarded);
            // The log is checked as well as the titles, so the relation stored and the relation
            // applied must both be the typed one.
            QCOMPARE(f.rows("S_Naplo", "FELTA", "SDAT"),
                     QStringList{QStringLiteral("Érték %1 100").arg(typed)});
        }
        w.hide();
    }

    // The window is as large as its frames and their contents need when it shows, in the
    // program's visual style: no frame is cut at the right or the bottom.
    void windowHoldsItsFrames() {
        QFile sheet(QStringLiteral(POLCARO_STYLE_SHEET));
        QVERIFY(sheet.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString before = qApp->styleSheet();
        // Set for the whole application before the window is fetched and shown, because borders
        // and padding from the sheet change the size hints measured below.
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        // A failing QVERIFY returns from the function at once. The guard puts the old style sheet
        // back on that path too, so later tests do not inherit this one.
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(before); });
        TForm33& w = f.windows->discard();
        w.show();
        // Sizes are read only after the window is on the screen, when its layout has been carried
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The size the frames and their contents ask for, not merely the least they can take:
        // squeezed, a frame's contents are drawn over its edge.
        QVERIFY(w.width() >= w.sizeHint().width());
        QVERIFY2(w.height() >= w.sizeHint().height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(w.height()).arg(w.sizeHint().height())));
        const QList<QGroupBox*> frames = w.findChildren<QGroupBox*>();
        // Keeps the loop below from passing with no frames to look at. A frame added to the window
        // needs this number raised.
        QCOMPARE(frames.size(), 3);
        for (QGroupBox* frame : frames) {
            // geometry() is measured in the parent's coordinates, so this comparison with the
            // window's own rectangle holds for frames placed directly in the window.
            QVERIFY2(w.rect().contains(frame->geometry()), qPrintable(frame->title()));
            QVERIFY2(frame->width() >= frame->sizeHint().width(), qPrintable(frame->title()));
            QVERIFY2(frame->height() >= frame->sizeHint().height(), qPrintable(frame->title()));
        }
        w.hide();
    }

    // The filter number is the position in the dialog's list: 0 for text files, 1 for every file.
    // With 0 the name "/tmp/selejt" gains ".txt"; with 1 it stays as typed. An empty name means
    // that the dialog was cancelled.
    void exportFileChoice_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("label");
        QTest::newRow("text filter") << "/tmp/selejt" << 0 << "/tmp/selejt.txt";
        QTest::newRow("every file") << "/tmp/selejt" << 1 << "/tmp/selejt";
        QTest::newRow("cancelled") << "" << 0 << "Nem készül.";
    }
    void exportFileChoice() {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, label);
        TForm33& w = f.windows->discard();
        // Starts from the defaults, whatever state the window is in.
        w.reset();
        // The export button is disabled until a condition is ticked, and click() on a disabled
        // button does nothing.
        w.valueBox()->setChecked(true);
        // Must be queued before the click, since the dialog is answered while the click is
        // handled.
        f.dialogs->choices << SaveFileChoice{chosen, filter};
        w.exportButton()->click();
        // The order of the two filters in this text is what gives the numbers in the data rows
        // their meaning.
        QCOMPARE(f.dialogs->saveDialogs,
                 QStringList{"Export állomány: Text állomány (*.txt);;Minden állomány (*.*)"});
        QCOMPARE(w.exportLabel()->text(), label);
        // "Alaphelyzet" forgets the file.
        w.reset();
        QCOMPARE(w.exportLabel()->text(), QStringLiteral("Nem készül."));
        // The label shows a sentence when there is no file, so the stored path is checked
        // separately; it is what must be empty.
        QVERIFY(w.exportPath().isEmpty());
    }

    // Eight books worth 1 to 8 with the limit "<= 3" keep the two figures apart: the count label
    // shows the 3 discarded, while the progress bar ends at 8, the number of books in the table.
    void runShowsCountAndProgress() {
        for (int i = 1; i <= 8; ++i) f.book(QStringLiteral("Könyv %1").arg(i), double(i));
        TForm33& w = f.windows->discard();
        w.show();
        w.valueBox()->setChecked(true);
        w.valueRelation()->setCurrentText(QStringLiteral("<="));
        w.valueNumber()->setText(QStringLiteral("3"));
        w.startButton()->click();
        QCOMPARE(f.discardedTitles(), (QStringList{"Könyv 1", "Könyv 2", "Könyv 3"}));
        QCOMPARE(w.countLabel()->text(), QStringLiteral("3"));
        QCOMPARE(w.percentLabel()->text(), QStringLiteral("100%"));
        QCOMPARE(w.progressBar()->value(), 8);
        QCOMPARE(w.progressBar()->maximum(), 8);
        test::screenshot(w, QStringLiteral("discard-window"));

        // A second press discards nothing new and shows 0; the conditions stay.
        w.startButton()->click();
        // The count label starts again with each run and does not add up. The log keeps both runs,
        // sorted by count as 0 and 3.
        QCOMPARE(w.countLabel()->text(), QStringLiteral("0"));
        QCOMPARE(w.valueNumber()->text(), QStringLiteral("3"));
        QCOMPARE(f.rows("S_Naplo", "DARAB", "DARAB"), (QStringList{"0", "3"}));
        w.hide();
    }

    // The later date is inserted first, so the expected order can come only from sorting by date.
    // One row has its condition in FELTA and the other in FELTC, which covers both condition
    // columns of the grid.
    void logWindow() {
        f.insert(QStringLiteral("S_Naplo"),
                 {"SDAT", "FELTA", "FELTB", "FELTC", "EXPALL", "DARAB", "BAR", "AR", "ERT"},
                 {"2024.03.15", "", QVariant(), "Nyitott kölcsönzési idő >= 365", "Nem készült", 2,
                  0.0, 3925.0, 300.4});
        f.insert(QStringLiteral("S_Naplo"),
                 {"SDAT", "FELTA", "FELTC", "EXPALL", "DARAB", "BAR", "AR", "ERT"},
                 {"2023.01.02", "Érték < 5", "", kLongExport, 1, 0.0, 0.0, 4.5});
        // The rows were written straight into the database, so the dataset has to read them again
        // before the window counts and shows them.
        f.dm->tbl_S_Naplo.refresh();
        TForm62& w = f.windows->discardLog();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Selejtezési napló:"));
        QCOMPARE(w.countText(), QStringLiteral("2"));
        ui::DatasetGrid* grid = w.grid();
        QStringList titles, first, second;
        const QHeaderView* h = grid->horizontalHeader();
        // Goes through the columns by their position on the screen. logicalIndex turns that
        // position into the model's column number, which the model and the width calls need, so
        // the titles are collected in the order the user sees them.
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            // Hidden columns are left out of all three lists. FELTB and BAR are filled by the
            // inserts or exist in the table, but have no title in the expected list.
            if (grid->isColumnHidden(logical)) continue;
            titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
            // Every title shows whole.
            QVERIFY(grid->columnWidth(logical) >= h->sectionSizeHint(logical));
            first << grid->model()->index(0, logical).data().toString();
            second << grid->model()->index(1, logical).data().toString();
        }
        // "Feltétel - 2" shows FELTC, and "Ár" shows AR: in the second row it reads 3925, while
        // BAR holds 0.
        QCOMPARE(titles, (QStringList{"Dátum", "Feltétel - 1", "Feltétel - 2", "Selejtezve (db)",
                                      "Ár", "Érték", "Export állomány"}));
        // By date; numbers with the decimal comma.
        QCOMPARE(first, (QStringList{"2023.01.02", "Érték < 5", "", "1", "0", "4,5", kLongExport}));
        QCOMPARE(second, (QStringList{"2024.03.15", "", "Nyitott kölcsönzési idő >= 365", "2",
                                      "3925", "300,4", "Nem készült"}));
        // Every column shows on the screen (1600 wide), the export file's name whole.
        QCOMPARE(test::columnNotShownWhole(*grid), QString());
        test::screenshot(w, "discard-log");
        // Strictly wider than the text itself, because a cell also needs room for its margins; a
        // column of exactly the text's width would cut the end of the path.
        QVERIFY(grid->columnWidth(grid->columnOf("EXPALL")) >
                grid->fontMetrics().horizontalAdvance(kLongExport));
        w.hide();
    }
};

// The tests create widgets and change the application's style sheet, so they need the QApplication
// that this macro sets up when Qt Widgets is in use.
QTEST_MAIN(DiscardWindowsTest)
#include "tst_DiscardWindows.moc"

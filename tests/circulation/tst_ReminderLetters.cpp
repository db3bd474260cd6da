// The overdue window and the reminder letters: one letter per borrower listing only that
// borrower's overdue books, headed with the company data, titled and worded as the notice it is
// (first, second, third), and the reminder count advancing once per confirmed print.
#include "../lending/LendingFixture.h"
#include "Screenshot.h"
#include "circulation/OverdueWindow.h"
#include "circulation/ReminderLetters.h"
#include "lending/Circulation.h"
#include "printing/PageOutput.h"
#include "ui/RecordCountDisplay.h"

#include <QTreeWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::circulation;

namespace {

// Compared character for character with the last question asked in lettersAndCount, so a change of
// wording in the window has to be repeated here.
const QString kPrinted = QStringLiteral(
    "Kinyomtatta (elküldte) a felszólító leveleket ? Igen válasz esetén a program rögzíti a "
    "felszólításokat.");
const QString kRecorded = QStringLiteral("A felszólítások rögzítése megtörtént !");

// The overdue titles a page lists: the texts between the column heads and the closing.
QStringList listedTitles(const printing::Page& page, const QStringList& candidates) {
    // The result keeps the page's own text order and any repeats, so comparing it with an expected
    // list also checks the order of the titles and that none is printed twice.
    QStringList found;
    for (const QString& t : page.textList())
        if (candidates.contains(t)) found << t;
    return found;
}

}  // namespace

// Every test starts from the same six lendings of three borrowers, seen on 2024.05.17. Four of
// them are overdue; one is not due yet and one has been returned. The database is created once for
// the class, while the fixture is started and the window built anew for each test.
class ReminderLettersTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;
    // Built in init() from objects the fixture owns and passed by reference, so it has to be
    // destroyed before the fixture stops.
    std::unique_ptr<OverdueWindow> window;
    // Holds the titles that must not be printed as well as the overdue ones: a letter listing "Nem
    // késik" or "Visszahozta" would then differ from its expected titles.
    const QStringList allTitles{"Egri csillagok", "Bánk bán",    "Toldi",
                                "Nem késik",      "Visszahozta", "Régi kölcsönzés"};

    // Lendings on 2024.05.17 (the fixture's today) with a period of 30 days.
    void addLendings() {
        // Inserts the lending, then sets its due date in a second statement that finds the row by
        // title. Titles must therefore stay unique among the lendings, or a later call would
        // overwrite an earlier due date.
        const auto lend = [&](const QString& title, const QString& name, const QString& number,
                              const QString& takeAway, QVariant due, const QString& back = {}) {
            f.addLending({title, name, number, takeAway, back});
            f.sql(QStringLiteral("UPDATE Kolcsonzes SET LEJARAT = ? WHERE KONYV_CIM = ?"),
                  {due, title});
        };
        // A null that still has the date type, bound to store LEJARAT as NULL.
        const QVariant none(QMetaType(QMetaType::QDate));
        lend("Egri csillagok", "Kiss Anna", "A0000000001", "2024.04.01 10:00:00",
             QDate(2024, 5, 1));
        lend("Bánk bán", "Kiss Anna", "A0000000001", "2024.04.10 10:00:00", QDate(2024, 5, 10));
        lend("Toldi", "Nagy Béla", "A0000000002", "2024.03.01 10:00:00", QDate(2024, 3, 31));
        // Open but due after today, so its borrower's letter must leave it out.
        lend("Nem késik", "Nagy Béla", "A0000000002", "2024.05.10 10:00:00", QDate(2024, 6, 9));
        // Its due date has passed but it came back on 2024.02.01, so it must not count as overdue.
        lend("Visszahozta", "Tóth Ede", "A0000000003", "2024.01.01 10:00:00", QDate(2024, 1, 31),
             "2024.02.01 10:00:00");
        // Stored by an older copy: no due date, due on 2024.04.01 + 30 = 2024.05.01.
        lend("Régi kölcsönzés", "Tóth Ede", "A0000000003", "2024.04.01. 9:00:00", none);
        // Tóth Ede gets no person row on purpose: the overdue list then has to show that borrower
        // with an empty address and phone.
        f.addPerson("Kiss Anna", "A0000000001", "2030.01.01", "Pécs, Fő utca 1.", "72/111-111");
        f.addPerson("Nagy Béla", "A0000000002", "2030.01.01", "Győr, Kossuth tér 2.", "96/222-222");
    }
    // The default condition "1" is true for every row, so a call without an argument counts the
    // whole table.
    int reminderRows(const QString& condition = QStringLiteral("1")) const {
        return f.count(QStringLiteral("SELECT COUNT(*) FROM Felszolitas WHERE ") + condition);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("reminder_letters")); }
    void init() {
        f.start();
        addLendings();
        // The letters must repeat these values: the name and address as texts of their own,
        // CEG_KIALLH as the place in front of the date ("Pécs, 2024.05.17").
        f.dm->tbl_Config.writeValue(QStringLiteral("CEG_NEV"), QStringLiteral("Városi Könyvtár"));
        f.dm->tbl_Config.writeValue(QStringLiteral("CEG_CIMA"), QStringLiteral("7621 Pécs"));
        f.dm->tbl_Config.writeValue(QStringLiteral("CEG_KIALLH"), QStringLiteral("Pécs"));
        f.open();
        window = std::make_unique<OverdueWindow>(*f.dm, *f.dialogs, *f.previewer);
        // Days overdue and the letter date follow the fixture's time instead of the real clock,
        // which keeps the expected numbers fixed.
        window->setClock([this] { return f.now; });
    }
    void cleanup() {
        window.reset();
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // The window: the overdue lendings by borrower with days overdue, address and phone.
    void overdueList() {
        window->show();
        QTreeWidget* tree = window->tree();
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* top = tree->topLevelItem(i);
            rows << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                        .arg(top->text(0), top->text(1), top->text(4), top->text(6), top->text(7));
            for (int c = 0; c < top->childCount(); ++c)
                rows << QStringLiteral("  %1 | %2 | %3 | %4")
                            .arg(top->child(c)->text(0), top->child(c)->text(3),
                                 top->child(c)->text(4), top->child(c)->text(5));
        }
        // The borrower's row carries the largest delay among its books: Kiss Anna has 16 and 7
        // days, so 16. Toldi, due 2024.03.31, is 30 + 17 = 47 days late on 2024.05.17.
        QCOMPARE(rows, (QStringList{
                           "Kiss Anna | A0000000001 | 16 | Pécs, Fő utca 1. | 72/111-111",
                           "  Egri csillagok | 2024.05.01 | 16 | 0",
                           "  Bánk bán | 2024.05.10 | 7 | 0",
                           "Nagy Béla | A0000000002 | 47 | Győr, Kossuth tér 2. | 96/222-222",
                           "  Toldi | 2024.03.31 | 47 | 0",
                           "Tóth Ede | A0000000003 | 16 |  | ",
                           "  Régi kölcsönzés | 2024.05.01 | 16 | 0",
                       }));
        // Counts the overdue lendings, not the three borrowers.
        QCOMPARE(window->count().countText(), QStringLiteral("4"));
        test::screenshot(*window, QStringLiteral("overdue-lendings"));
        window->hide();
    }

    // Three prints: the first two confirmed, the third not. Each letter lists only its
    // borrower's overdue books under the notice's title and text; the count advances once per
    // confirmed print and stops at the third notice's text.
    void lettersAndCount() {
        {
            // Reads the settings, changes one and writes them all back, so the others keep their
            // values. The array counts from 0: index 1 is the second notice's text.
            lending::CirculationSettings s = lending::readCirculationSettings(f.database->admin());
            s.reminderTexts[1] = QStringLiteral("Második felszólításunk szövege.");
            lending::writeCirculationSettings(f.database->admin(), s);
        }
        // Nagy Béla had two reminders already.
        const qint64 toldi =
            f.value(QStringLiteral("SELECT SOR_AZ FROM Kolcsonzes WHERE KONYV_CIM = 'Toldi'"))
                .toLongLong();
        // Toldi's next reminder is thus the third, while the other borrowers start at their first.
        f.sql(QStringLiteral("INSERT INTO Felszolitas (KOLCSONZES_SOR_AZ, SZAM, DATUM) VALUES "
                             "(?, 1, '2024-04-05'), (?, 2, '2024-04-20')"),
              {toldi, toldi});
        window->show();

        struct Expected {
            QString name;
            QStringList titles;
            QString notice;
            QString text;
        };
        const QString first = lending::defaultReminderText(1);
        const QString second = QStringLiteral("Második felszólításunk szövege.");
        const QString third = lending::defaultReminderText(3);
        // Kiss Anna and Tóth Ede go through notices 1, 2 and 3. Nagy Béla's next numbers would be
        // 3, 4 and 5, but the letter stays at the third notice.
        const std::vector<std::vector<Expected>> runs = {
            {{"Kiss Anna", {"Egri csillagok", "Bánk bán"}, "1. felszólítás", first},
             {"Nagy Béla", {"Toldi"}, "3. felszólítás", third},
             {"Tóth Ede", {"Régi kölcsönzés"}, "1. felszólítás", first}},
            {{"Kiss Anna", {"Egri csillagok", "Bánk bán"}, "2. felszólítás", second},
             {"Nagy Béla", {"Toldi"}, "3. felszólítás", third},
             {"Tóth Ede", {"Régi kölcsönzés"}, "2. felszólítás", second}},
            {{"Kiss Anna", {"Egri csillagok", "Bánk bán"}, "3. felszólítás", third},
             {"Nagy Béla", {"Toldi"}, "3. felszólítás", third},
             {"Tóth Ede", {"Régi kölcsönzés"}, "3. felszólítás", third}},
        };
        for (size_t run = 0; run < runs.size(); ++run) {
            // The answer is queued before printLetters() because the question is asked during that
            // call.
            const bool confirm = run < 2;
            if (confirm)
                f.dialogs->answerYes();
            else
                f.dialogs->answerNo();
            const printing::PageModel letters = window->printLetters();
            // The preview opens in each run, also in the one where the print is not confirmed.
            QCOMPARE(f.previewer->count(), int(run) + 1);
            QCOMPARE(letters.pageCount(), int(runs[run].size()));
            if (run == 0 && !test::screenshotFolder().isEmpty())
                printing::renderPage(letters, 0, 100)
                    .save(test::screenshotFolder() + QStringLiteral("/reminder-letter.png"));
            for (size_t i = 0; i < runs[run].size(); ++i) {
                const printing::Page& page = letters.pages[i];
                const Expected& e = runs[run][i];
                const QStringList texts = page.textList();
                QVERIFY2(texts.contains(e.name), qPrintable(e.name));
                QCOMPARE(listedTitles(page, allTitles), e.titles);
                QVERIFY(texts.contains(e.notice));
                // Exactly one of the three notice titles may stand on the page.
                for (int n = 1; n <= 3; ++n)
                    QCOMPARE(texts.contains(noticeTitle(n)), noticeTitle(n) == e.notice);
                // The notice's text, wrapped into lines, starts with its first words.
                QVERIFY2(texts.join(QLatin1Char(' ')).contains(e.text.left(30)),
                         qPrintable(e.text.left(30)));
                QVERIFY(texts.contains(QStringLiteral("Városi Könyvtár")));
                QVERIFY(texts.contains(QStringLiteral("7621 Pécs")));
                QVERIFY(texts.contains(QStringLiteral("Pécs, 2024.05.17")));
            }
            QCOMPARE(f.dialogs->questions().last(), kPrinted);
            if (confirm) QCOMPARE(f.dialogs->messages().last(), kRecorded);
            // Two earlier rows, then one per overdue lending for each confirmed print.
            QCOMPARE(reminderRows(), 2 + 4 * int(std::min<size_t>(run + 1, 2)));
        }
        // Kiss Anna's two books and Tóth Ede's one, from the second print. Toldi's own second
        // reminder is dated 2024-04-20 and falls outside the condition.
        QCOMPARE(reminderRows(QStringLiteral("SZAM = 2 AND DATUM = '2024-05-17'")), 3);
        // The stored number goes on past 3 although the letter's wording does not.
        QCOMPARE(reminderRows(QStringLiteral("SZAM = 4")), 1);  // Toldi's fourth
        // The window shows the count sent so far with the last date.
        QTreeWidgetItem* anna = window->tree()->topLevelItem(0);
        // Two confirmed prints; the declined third one leaves the count alone.
        QCOMPARE(anna->child(0)->text(5), QStringLiteral("2 (2024.05.17)"));
        window->hide();
    }

    void nothingOverdue() {
        // Gives every lending a return time, so the list is empty. Printing must then end with a
        // message, without a page or a preview.
        f.sql(QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = '2024.05.16 10:00:00'"));
        window->show();
        QCOMPARE(window->tree()->topLevelItemCount(), 0);
        QCOMPARE(window->printLetters().pageCount(), 0);
        QCOMPARE(f.dialogs->messages().last(), QStringLiteral("Nincs lejárt kölcsönzés !"));
        QCOMPARE(f.previewer->count(), 0);
        window->hide();
    }
};

QTEST_MAIN(ReminderLettersTest)
#include "tst_ReminderLetters.moc"

// The name-keyed maintenance shared by authors, publishers, printing houses and suppliers:
// one table of each member's texts, and every rule run against every member.
#include "MasterDataFixture.h"
#include "Typing.h"
#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;

namespace {

// What a member shows and says, written out as the user reads it.
struct Member {
    // `members` fills these fields by position. Most of them are plain `const char*`, so two
    // swapped entries still compile and show up only as a failing comparison. This one goes
    // unquoted into the raw SQL below and also names the member's data row.
    const char* table;
    const char* bookColumn;   // the `Konyv` column that names a record of this member
    const char* otherColumn;  // a column the modify test changes
    const char* listCaption;
    const char* newCaption;
    const char* modifyCaption;
    const char* addHint;
    const char* modifyHint;
    const char* deleteHint;
    // Compared with the rename button's status tip character by character, so the blank at the
    // start of each text belongs to the expectation.
    const char* renameLong;
    const char* emptyTable;
    const char* nameRequired;
    const char* nameTakenNew;
    // What the modify window's `store()` says when its record is gone. The rename has its own
    // wording for that case, the same for all four members, written out in `rename()`.
    const char* storedNotFound;
    const char* nameTakenRename;
    // Titles of the visible grid columns only, in their order. They are kept apart from `labels`
    // because the two can differ: an author's "Szül. éve" in the grid is "Születési év" in the
    // form.
    QStringList gridTitles;
    QStringList labels;
    // The getters take the windows object as an argument because this table is built once, while
    // each test passes the `f.windows` of its own run. They return the base types, so one test
    // body serves all four members.
    NamedListWindow& (*list)(MasterDataWindows&);
    NamedNewWindow& (*add)(MasterDataWindows&);
    NamedModifyWindow& (*modify)(MasterDataWindows&);
};

// Shared by publishers and printing houses. It must stay above `members`: objects of one source
// file are initialized in the order they are defined, and the entries copy this list.
const QStringList addressLabels{"Név", "Cím", "Telefon", "Fax", "E-mail", "Internet cím"};

// The index in this array is what the data rows carry. Two loops below count to 4 by hand, in
// `addMembers()` and `focusBackInName_data()`, so a fifth member is tested everywhere only when
// both are raised.
const Member members[] = {
    {"Szerzo",
     "SZERZO",
     "NEMZETISEG",
     "Szerző adatok:",
     "Szerző adatok felvétele:",
     "Szerző adatok módosítása:",
     "Szerző adatok felvétele !",
     "Szerző adatok módosítása !",
     "Szerző adatok törlése !",
     " Szerző nevének módosítása !",
     "Nincs tárol szerző adatrekord !",
     "Szerző nevének megadása kötelező !",
     "A megadott néven már van felvéve szerző a rendszerbe !",
     "Nem található az eredeti szerző rekord !",
     "Már szerepel ilyen nevű szerző az adatállományban !",
     {"Név", "Nemzetiség", "Születési hely", "Szül. éve", "Elhalálozási hely", "Elh. éve"},
     {"Név", "Nemzetiség", "Születési hely", "Születési év", "Elhalálozási hely", "Elh.-i év",
      "Fotó", "Egyebek"},
     [](MasterDataWindows& w) -> NamedListWindow& { return w.authors(); },
     [](MasterDataWindows& w) -> NamedNewWindow& { return w.newAuthor(); },
     [](MasterDataWindows& w) -> NamedModifyWindow& { return w.modifyAuthor(); }},
    {"Kiado",
     "KIADO",
     "CIM",
     "Kiadó adatok:",
     "Kiadó adatok felvétele:",
     "Kiadó adatok módosítása:",
     "Kiadó adatok felvétele !",
     "Kiadó adatok módosítása !",
     "Kiadó adatok törlése !",
     " Kiadó nevének módosítása !",
     "Nincs tárol kiadó adatrekord !",
     "Kiadó nevének megadása kötelező !",
     "A megadott néven már van felvéve kiadó a rendszerbe !",
     "Nem található az eredeti kiadó rekord !",
     "Már szerepel ilyen nevű kiadó az adatállományban !",
     {"Név", "Cím", "Telefon", "Fax", "E-mail", "Internet cím"},
     addressLabels,
     [](MasterDataWindows& w) -> NamedListWindow& { return w.publishers(); },
     [](MasterDataWindows& w) -> NamedNewWindow& { return w.newPublisher(); },
     [](MasterDataWindows& w) -> NamedModifyWindow& { return w.modifyPublisher(); }},
    {"Nyomda",
     "NYOMDA",
     "CIM",
     "Nyomda adatok:",
     "Nyomda adatok felvétele:",
     "Nyomda adatok módosítása:",
     "Nyomda adatok felvétele !",
     "Nyomda adatok módosítása !",
     "Nyomda adatok törlése !",
     " Nyomda nevének módosítása !",
     "Nincs tárolt nyomda adatrekord !",
     "Nyomda nevének megadása kötelező !",
     "A megadott néven már van felvéve nyomda a rendszerbe !",
     "Nem található az eredeti nyomda rekord !",
     "Már szerepel ilyen nevű nyomda az adatállományban !",
     {"Név", "Cím", "Telefon", "Fax", "E-mail", "Internet cím"},
     addressLabels,
     [](MasterDataWindows& w) -> NamedListWindow& { return w.printingHouses(); },
     [](MasterDataWindows& w) -> NamedNewWindow& { return w.newPrintingHouse(); },
     [](MasterDataWindows& w) -> NamedModifyWindow& { return w.modifyPrintingHouse(); }},
    {"Szallito",
     "BESZFORR",
     "BANKSZLA",
     "Szállító adatok:",
     "Szállító adatok felvétele:",
     "Szállító adatok módosítása:",
     "Szállító adatok felvétele !",
     "Szállító adatok módosítása !",
     "Szállító adatok törlése !",
     " Szállító nevének módosítása !",
     "Nincs tárolt szállító adatrekord !",
     "Szállító nevének megadása kötelező !",
     "A megadott néven már van felvéve szállító a rendszerbe !",
     "Nem található az eredeti szállító rekord !",
     "Már szerepel ilyen nevű szállító az adatállományban !",
     {"Név", "Cím", "Adószám", "Bankszámla szám", "Telefon", "Fax", "E-mail", "Internet cím"},
     {"Név", "Cím", "Adószám", "Bankszámla szám [99999999-99999999-99999999]", "Telefon", "Fax",
      "E-mail", "Internet cím"},
     [](MasterDataWindows& w) -> NamedListWindow& { return w.suppliers(); },
     [](MasterDataWindows& w) -> NamedNewWindow& { return w.newSupplier(); },
     [](MasterDataWindows& w) -> NamedModifyWindow& { return w.modifySupplier(); }},
};

// Reads the table's narrow literals as UTF-8, which the accented letters need, and gives the
// comparisons a QString on both sides.
QString said(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// Each rule is written once against the base window types. Qt Test runs a slot once per row of the
// `_data` slot of the same name; the row holds an index, and `member()` turns it into the entry
// with the texts and window getters. The windows and the data module come from the fixture `f`,
// the expected texts from `members`.
class NamedFamilyTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;

    // The column must keep the name "member", since `member()` fetches it by that name. Naming the
    // row after the table makes a failure read like `newRecord(Kiado)`.
    void addMembers() {
        QTest::addColumn<int>("member");
        for (int i = 0; i < 4; ++i) QTest::newRow(members[i].table) << i;
    }
    const Member& member() {
        // QFETCH declares a local int that hides this method, so the next line indexes the array
        // with the row's value. It works only in a test whose data has an int column "member". The
        // entry returned is the array's own, which lets `newRecord()` compare addresses.
        QFETCH(int, member);
        return members[member];
    }
    // Stores a new record through the member's new window.
    void add(NamedNewWindow& w, const QString& name) {
        w.form().setText("NEV", name);
        // A failing QVERIFY returns from this helper alone: the test is marked as failed, but its
        // caller runs on.
        QVERIFY(w.store());
    }
    QStringList names(const Member& m) {
        // The binary collation sorts by character code, so "ALFA" comes before "Alfa" (L is 0x4C,
        // l is 0x6C). An order that ignores letter case would treat the two as equal and leave
        // their sequence open.
        return f.column(m.table, "NEV", "NEV COLLATE latin2_bin");
    }

private Q_SLOTS:
    // Runs once for the whole class, while `init()` and `cleanup()` run around every data row.
    void initTestCase() { f.createDatabase(QStringLiteral("named")); }
    // The tests count on empty tables here: `newRecord()`, for one, expects a count of exactly 1
    // after its first store.
    void init() { f.start(); }
    // An answer left in the queue means that a question the test expected was never asked, so it
    // fails the test even when all its comparisons held.
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    void texts_data() { addMembers(); }
    // Captions, hints, grid titles and field labels of each member.
    void texts() {
        const Member& m = member();
        NamedListWindow& list = m.list(*f.windows);
        NamedNewWindow& add = m.add(*f.windows);
        NamedModifyWindow& modify = m.modify(*f.windows);
        QCOMPARE(list.windowTitle(), said(m.listCaption));
        QCOMPARE(add.windowTitle(), said(m.newCaption));
        QCOMPARE(modify.windowTitle(), said(m.modifyCaption));

        QStringList hints;
        // The buttons come in the order in which they were added to the strip, so the comparison
        // checks their sequence as well as their texts.
        for (QPushButton* b : list.strip().findChildren<QPushButton*>())
            hints << b->text() + '=' + b->statusTip();
        QCOMPARE(hints,
                 (QStringList{"Felvétel=" + said(m.addHint), "Módosítás=" + said(m.modifyHint),
                              "Törlés=" + said(m.deleteHint), "Keresés=Adatok keresése !",
                              "Befejezés=Befejezés !"}));
        // Index 3 is "Keresés". The comparison above has just proved that there are five buttons
        // in this order, and would have left the test otherwise.
        QCOMPARE(list.strip().findChildren<QPushButton*>()[3]->toolTip(),
                 QStringLiteral("Keresés"));
        QCOMPARE(modify.renameButton()->text(), QStringLiteral("N"));
        QCOMPARE(modify.renameButton()->toolTip(), QStringLiteral("Név módosítása "));
        QCOMPARE(modify.renameButton()->statusTip(), said(m.renameLong));
        QVERIFY(modify.renameButton()->font().bold());
        // The list is used again for the new window's strip; without the clearing it would hold
        // eight entries instead of three.
        hints.clear();
        for (QPushButton* b : add.strip().findChildren<QPushButton*>())
            hints << b->text() + '=' + b->statusTip();
        QCOMPARE(hints, (QStringList{"Tárol=Megadott adatok tárolása !",
                                     "Elvet=Megadott adatok elvetése !", "Befejezés=Befejezés !"}));

        const QStringList titles = MasterDataFixture::visibleTitles(list.grid());
        QCOMPARE(titles, m.gridTitles);
        QStringList labels;
        // The search goes through the whole form, so any further QLabel in it, even one without a
        // field, would break the comparison.
        for (QLabel* l : add.form().findChildren<QLabel*>()) labels << l->text();
        QCOMPARE(labels, m.labels);
        QCOMPARE(add.form().lineEdit("NEV")->maxLength(), 150);
        QVERIFY(!add.form().lineEdit("NEV")->isReadOnly());
        // In the modify window the name changes only through the rename button, which checks the
        // new name first; in the new window it is typed directly.
        QVERIFY(modify.form().lineEdit("NEV")->isReadOnly());
    }

    void newRecord_data() { addMembers(); }
    // An empty or blank name is refused, a stored name is refused (only in the member's own
    // table), a name differing in letter case is a new record; the window stays open and the
    // counts follow.
    void newRecord() {
        const Member& m = member();
        NamedListWindow& list = m.list(*f.windows);
        NamedNewWindow& w = m.add(*f.windows);
        // Another member's record of the same name does not count.
        for (const Member& other : members)
            if (&other != &m)
                f.database->admin().exec(QStringLiteral("INSERT INTO %1 (NEV) VALUES ('Alfa')")
                                             .arg(QLatin1String(other.table)));
        // The list is shown beside the new window so that one store can be checked on both count
        // displays, with no refresh in between.
        list.show();
        w.show();
        // Two refusals, one for an empty text and one for three blanks; they are the first two
        // messages expected below.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            w.form().setText("NEV", blank);
            QVERIFY(!w.store());
        }
        w.form().setText("NEV", "Alfa");
        w.form().setText("CIM", "Budapest");  // authors have no address: ignored
        QVERIFY(w.store());
        QVERIFY(w.isVisible());
        // A successful store empties the form for the next record, while a refused one leaves the
        // text standing.
        QCOMPARE(w.form().text("NEV"), QString());
        QCOMPARE(w.countDisplay().countText(), QStringLiteral("1"));
        QCOMPARE(list.countDisplay().countText(), QStringLiteral("1"));
        w.form().setText("NEV", "Alfa");
        QVERIFY(!w.store());
        QCOMPARE(w.form().text("NEV"), QStringLiteral("Alfa"));  // kept for a correction
        add(w, "ALFA");
        // The log covers the whole test in order: two blank names, "Alfa" stored, "Alfa" refused,
        // "ALFA" stored. An additional message anywhere would fail here too.
        QCOMPARE(f.dialogs->said(),
                 (QList<test::Said>{{"Figyelem:", said(m.nameRequired)},
                                    {"Figyelem:", said(m.nameRequired)},
                                    {"Figyelem:", "Adatok tárolása megtörtént !"},
                                    {"Figyelem:", said(m.nameTakenNew)},
                                    {"Figyelem:", "Adatok tárolása megtörtént !"}}));
        QCOMPARE(names(m), (QStringList{"ALFA", "Alfa"}));
        QCOMPARE(list.countDisplay().countText(), QStringLiteral("2"));
        // Pictures are taken only when the variable names a directory. Whether they could be saved
        // is not checked, so a wrong path does not fail the test.
        if (const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR"); !dir.isEmpty()) {
            list.grab().save(dir + '/' + list.objectName() + ".png");
            w.grab().save(dir + '/' + w.objectName() + ".png");
        }
        w.finish();
        list.finish();
    }

    void modifyThroughList_data() { addMembers(); }
    // "Módosítás" opens the modify window on the current record; "Tárol" stores the changed
    // field and closes it; closing without a store leaves no pending edit.
    void modifyThroughList() {
        const Member& m = member();
        NamedListWindow& list = m.list(*f.windows);
        NamedModifyWindow& w = m.modify(*f.windows);
        // The list and the modify window work on one dataset: while the modify window is open
        // below, its edit shows in the state of `t`.
        db::TableDataset& t = list.table();
        MasterDataFixture::store(t, {"NEV", m.otherColumn}, {"Alfa", "régi"});
        MasterDataFixture::store(t, {"NEV", m.otherColumn}, {"Béta", "másik"});
        list.show();
        // `modifyRecord()` takes the current record, so the row has to be chosen first; the stores
        // above ended with "Béta".
        QVERIFY(t.findKey("Alfa"));
        QString shown;
        // This has to be set up before `modifyRecord()`, which does not return until the modal
        // window closes. A failed check inside the lambda leaves only the lambda, so the value
        // seen is carried out in `shown` and compared afterwards.
        test::whileModal([&] {
            shown = w.form().text(m.otherColumn);
            w.form().setText(m.otherColumn, "új");
            QVERIFY(w.store());
        });
        QVERIFY(list.modifyRecord());
        QCOMPARE(shown, QStringLiteral("régi"));
        QVERIFY(!w.isVisible());
        // Ordered by name, so the first value is that of "Alfa", changed from "régi", and the
        // second that of "Béta", untouched.
        QCOMPARE(f.column(m.table, m.otherColumn, "NEV"), (QStringList{"új", "másik"}));
        QCOMPARE(f.dialogs->messages(), QStringList{"Adatok tárolása megtörtént !"});

        // The second round types "elvetve" and closes without storing. `modifyRecord()` still
        // returns true, so its result does not tell whether anything was stored; the state and the
        // column do.
        test::whileModal([&] {
            QCOMPARE(t.state(), db::DatasetState::Edit);
            w.form().setText(m.otherColumn, "elvetve");
            w.finish();
        });
        QVERIFY(list.modifyRecord());
        QCOMPARE(t.state(), db::DatasetState::Browse);
        QCOMPARE(f.column(m.table, m.otherColumn, "NEV"), (QStringList{"új", "másik"}));

        // The record went meanwhile (another workstation renamed it).
        w.show();
        // The order matters: the window is shown while the record is still "Alfa", then the name
        // changes behind the dataset's back, and the refresh makes the dataset see it. The store
        // then looks for a record that is no longer there.
        f.database->admin().exec(QStringLiteral("UPDATE %1 SET NEV = 'Gamma' WHERE NEV = 'Alfa'")
                                     .arg(QLatin1String(m.table)));
        t.refresh();
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages().last(), said(m.storedNotFound));
        // A refused store keeps the window open, where a successful one closes it.
        QVERIFY(w.isVisible());
        w.finish();
        list.finish();
    }

    void rename_data() { addMembers(); }
    // Same name, empty or cancelled answer and a taken name are refused; a change of letter
    // case is a rename; the original gone is reported. The books keep the old text.
    void rename() {
        const Member& m = member();
        NamedModifyWindow& w = m.modify(*f.windows);
        db::TableDataset& t = w.table();
        MasterDataFixture::store(t, {"NEV"}, {"Alfa"});
        MasterDataFixture::store(t, {"NEV"}, {"Béta"});
        MasterDataFixture::store(f.dm->tbl_Konyv, {"CIM", m.bookColumn}, {"Könyv", "Alfa"});
        QVERIFY(t.findKey("Alfa"));
        QVERIFY(t.edit());  // as "Módosítás" leaves it
        w.show();
        QCOMPARE(w.rememberedName(), QStringLiteral("Alfa"));
        // The answers stand in the order of the messages below: the unchanged name, a cancelled
        // prompt, blanks, and a name already taken. Cancelling gives the same message as blanks.
        for (const std::optional<QString>& answer :
             {std::optional<QString>("Alfa"), std::optional<QString>(),
              std::optional<QString>("  "), std::optional<QString>("Béta")}) {
            f.dialogs->answerPrompt(answer);
            QVERIFY(!w.rename());
        }
        QCOMPARE(f.dialogs->messages(),
                 (QStringList{"Az új név nem tér el az eredetitől !", "A név megadása kötelező !",
                              "A név megadása kötelező !", said(m.nameTakenRename)}));
        // `said()` also records the prompts, with their titles, while `messages()` leaves them
        // out; so the first entry here is the question for the new name.
        QCOMPARE(f.dialogs->said().first(),
                 (test::Said{"Név módosítás:", "Módosítás erre a névre:"}));
        QCOMPARE(t.field("NEV").asString(), QStringLiteral("Alfa"));  // the refusal moved nothing

        f.dialogs->clear();
        // Differs from the old name in letter case only. It must count neither as unchanged nor as
        // taken by the record that is being renamed.
        f.dialogs->answerPrompt(QStringLiteral("ALFA"));
        QVERIFY(w.rename());
        QCOMPARE(f.dialogs->messages(), QStringList{"Név módosítás megtörtént !"});
        QCOMPARE(w.form().text("NEV"), QStringLiteral("ALFA"));
        QCOMPARE(w.rememberedName(), QStringLiteral("ALFA"));
        QCOMPARE(names(m), (QStringList{"ALFA", "Béta"}));
        QCOMPARE(f.column("Konyv", m.bookColumn), QStringList{"Alfa"});
        // A later "Tárol" finds the record under its new name.
        QVERIFY(w.store());

        // The successful store closed the window. Showing it again ties it to "ALFA" before that
        // record is deleted behind it.
        w.show();
        f.database->admin().exec(
            QStringLiteral("DELETE FROM %1 WHERE NEV = 'ALFA'").arg(QLatin1String(m.table)));
        t.refresh();
        f.dialogs->clear();
        // "Gamma" is not blank, differs from the old name and is not taken, so only the missing
        // original can be the reason for the refusal.
        f.dialogs->answerPrompt(QStringLiteral("Gamma"));
        QVERIFY(!w.rename());
        QCOMPARE(f.dialogs->messages(), QStringList{"Nem található az eredeti rekord !"});
        w.finish();
    }

    void nulInName_data() { addMembers(); }
    // A name with a NUL character is refused by the new window and by the rename, with the
    // field's message, and nothing is stored.
    void nulInName() {
        const Member& m = member();
        // Nine characters with the NUL in the middle. Code that took the text as a C string would
        // see only "Kiss" and could store that.
        const QString name = QStringLiteral("Kiss") + QChar(0) + QStringLiteral("Anna");
        const test::Said refused{QStringLiteral("Hiba történt:"),
                                 QStringLiteral("A(z) Név mező olyan karaktert tartalmaz "
                                                "(U+0000), amelyet az adatbázis nem tud "
                                                "tárolni !")};
        NamedNewWindow& add = m.add(*f.windows);
        add.show();
        add.form().setText("NEV", name);
        QVERIFY(!add.store());
        QCOMPARE(f.dialogs->said(), QList<test::Said>{refused});
        // The refusal must come before anything is written, so not even a shortened name may be in
        // the table.
        QVERIFY(names(m).isEmpty());
        add.finish();

        NamedModifyWindow& w = m.modify(*f.windows);
        db::TableDataset& t = w.table();
        MasterDataFixture::store(t, {"NEV"}, {"Alfa"});
        QVERIFY(t.findKey("Alfa"));
        QVERIFY(t.edit());
        w.show();
        f.dialogs->clear();
        f.dialogs->answerPrompt(name);
        QVERIFY(!w.rename());
        // The first entry is the rename prompt itself, so it is skipped. The new window asks
        // nothing, which is why its whole log could be compared above.
        QCOMPARE(f.dialogs->said().mid(1), QList<test::Said>{refused});
        QCOMPARE(names(m), QStringList{"Alfa"});
        w.finish();
    }

    void sameNameTwice_data() { addMembers(); }
    // Two records of one name (two workstations added it at once): "Tárol" and "N" act on the
    // record the modify window was opened on, and the other one keeps its values. A new name
    // that differs from the remembered one only in trailing blanks is no change.
    void sameNameTwice() {
        const Member& m = member();
        NamedListWindow& list = m.list(*f.windows);
        NamedModifyWindow& w = m.modify(*f.windows);
        db::TableDataset& t = list.table();
        // Written by SQL because the new window would refuse the second "Alfa".
        f.database->admin().exec(QStringLiteral("INSERT INTO %1 (NEV, %2) VALUES ('Alfa', 'első'), "
                                                "('Alfa', 'második'), ('Béta', 'harmadik')")
                                     .arg(QLatin1String(m.table), QLatin1String(m.otherColumn)));
        // An SQL expression passed in place of a column name. It joins name and value, as in
        // "Alfa=első", so the result shows which of the two records of one name was changed.
        const QString pairs =
            QStringLiteral("CONCAT(NEV, '=', %1)").arg(QLatin1String(m.otherColumn));
        list.show();
        t.refresh();
        // Finding by "Alfa" could not tell the two records apart; the other column can. The one
        // chosen is the second, so code that simply took the first match by name would change
        // "első" and fail.
        QVERIFY(t.locate(m.otherColumn, "második"));
        test::whileModal([&] {
            QCOMPARE(w.form().text(m.otherColumn), QStringLiteral("második"));
            w.form().setText(m.otherColumn, "új");
            QVERIFY(w.store());
        });
        QVERIFY(list.modifyRecord());
        QCOMPARE(f.column(m.table, pairs), (QStringList{"Alfa=első", "Alfa=új", "Béta=harmadik"}));

        // The rename is aimed at the same record, now known by its new value "új".
        QVERIFY(t.locate(m.otherColumn, "új"));
        QVERIFY(t.edit());  // as "Módosítás" leaves it
        w.show();
        f.dialogs->clear();
        f.dialogs->answerPrompt(QStringLiteral("Alfa "));
        QVERIFY(!w.rename());
        // Only one "Alfa" may become "Gamma"; "Alfa=első" has to survive, which a rename by name
        // alone would not ensure.
        f.dialogs->answerPrompt(QStringLiteral("Gamma"));
        QVERIFY(w.rename());
        QCOMPARE(f.dialogs->messages(), (QStringList{"Az új név nem tér el az eredetitől !",
                                                     "Név módosítás megtörtént !"}));
        QCOMPARE(f.column(m.table, pairs), (QStringList{"Alfa=első", "Béta=harmadik", "Gamma=új"}));
        // The fields typed meanwhile go to the renamed record too.
        w.form().setText(m.otherColumn, "utolsó");
        QVERIFY(w.store());
        QCOMPARE(f.column(m.table, pairs),
                 (QStringList{"Alfa=első", "Béta=harmadik", "Gamma=utolsó"}));
        list.finish();
    }

    void focusBackInName_data() {
        QTest::addColumn<int>("member");  // -1: persons
        QTest::addColumn<QString>("button");
        // Five windows with two buttons each make ten rows, named like "Kiado, Elvet".
        for (int i = -1; i < 4; ++i)
            for (const char* button : {"Tárol", "Elvet"})
                QTest::addRow("%s, %s", i < 0 ? "KOSZ" : members[i].table, button)
                    << i << QString::fromUtf8(button);
    }
    // After "Tárol" and "Elvet" in a new-record window the focus is in the name, where the next
    // record begins, not on the button (where typing goes nowhere and a blank presses it).
    void focusBackInName() {
        // Fetched here and not through `member()`, because -1 stands for the persons' window and
        // is no index into the array.
        QFETCH(int, member);
        QFETCH(QString, button);
        NamedNewWindow& w = member < 0 ? f.windows->newPerson() : members[member].add(*f.windows);
        w.show();
        w.activateWindow();
        // Activation arrives through the event loop, and without an active window the application
        // has no focus widget to compare.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* name = w.form().lineEdit("NEV");
        QCOMPARE(QApplication::focusWidget(), name);
        test::typeText(name, QStringLiteral("Első"));
        const bool storing = button == QStringLiteral("Tárol");
        // Storing a person asks a further question, which needs an answer. It is queued in that
        // case only, because an unused answer would fail the test in `cleanup()`.
        if (storing && member < 0) f.dialogs->answerNo();  // no membership card
        QPushButton* pressed = nullptr;
        for (QPushButton* b : w.strip().findChildren<QPushButton*>())
            if (b->text() == button) pressed = b;
        QVERIFY(pressed);
        // A real click, because it can move the focus onto the button; calling `store()` directly
        // would not, and the test would prove nothing.
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(f.dialogs->messages(),
                 storing ? QStringList{"Adatok tárolása megtörtént !"} : QStringList{});
        QCOMPARE(QApplication::focusWidget(), name);
        // Typed into whatever holds the focus, as a user would do, and not into `name`.
        test::typeText(QApplication::focusWidget(), QStringLiteral("Második"));
        // The exact text also proves that both buttons emptied the field; otherwise it would read
        // "ElsőMásodik".
        QCOMPARE(w.form().text("NEV"), QStringLiteral("Második"));
        w.finish();
    }

    void deleteAndSearch_data() { addMembers(); }
    // "Törlés" names the record and asks; "Módosítás" and "Törlés" on an empty table say so;
    // the search finds the first name beginning with the text, ignoring letter case.
    void deleteAndSearch() {
        const Member& m = member();
        NamedListWindow& list = m.list(*f.windows);
        db::TableDataset& t = list.table();
        list.show();
        // No answer is queued: on an empty table both commands must stop at the message, before
        // any window or question.
        QVERIFY(!list.modifyRecord());
        QVERIFY(!list.deleteRecord());
        QCOMPARE(f.dialogs->messages(), QStringList(2, said(m.emptyTable)));

        for (const char* n : {"Cecil", "Ábel", "abigél", "Dóra"})
            MasterDataFixture::store(t, {"NEV"}, {n});
        // Of the four names only "abigél" begins with these letters. "Ábel" does not, whether or
        // not the accent counts, since its third letter differs.
        f.dialogs->answerPrompt(QStringLiteral("ABI"));
        QVERIFY(list.search());
        QCOMPARE(t.field("NEV").asString(), QStringLiteral("abigél"));
        QCOMPARE(f.dialogs->said().last(), (test::Said{"Keresés:", "Keresendő név:"}));
        f.dialogs->answerPrompt(QStringLiteral("x"));
        QVERIFY(!list.search());
        QCOMPARE(t.field("NEV").asString(), QStringLiteral("abigél"));
        // A character the database cannot hold is named, not searched for.
        f.dialogs->clear();
        // The euro sign is not part of Latin-2. If it were dropped or cut off, the remaining "Ce"
        // would find "Cecil" and move the row, which the last comparison of this step would show.
        f.dialogs->answerPrompt(QStringLiteral("Ce€"));
        QVERIFY(!list.search());
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"A keresendő szöveg olyan karaktert tartalmaz (€), amelyet az "
                             "adatbázis nem tud tárolni, így nem kereshető !"});
        QCOMPARE(t.field("NEV").asString(), QStringLiteral("abigél"));

        f.dialogs->clear();
        f.dialogs->answerNo();
        QVERIFY(!list.deleteRecord());
        // The question names the current record, which is still the one the search found.
        QCOMPARE(f.dialogs->questions(), QStringList{"Biztosan törölhető - abigél ?"});
        QCOMPARE(names(m).size(), 4);
        QCOMPARE(list.countDisplay().countText(), QStringLiteral("4"));
        // One yes for each record, four in all. A delete that fails leaves the test at the
        // QVERIFY, so the loop cannot run forever.
        while (!t.isEmpty()) {
            f.dialogs->answerYes();
            QVERIFY(list.deleteRecord());
        }
        QCOMPARE(list.countDisplay().countText(), QStringLiteral("0"));
        QVERIFY(names(m).isEmpty());
        list.finish();
    }
    void nameStoredElsewhereMeanwhile_data() { addMembers(); }
    // Another workstation stored the name after this one read the records: the server's own
    // check, under the name's lock inside the store, refuses it with the window's message,
    // for a new record and for a rename alike; nothing is written.
    void nameStoredElsewhereMeanwhile() {
        const Member& m = member();
        NamedNewWindow& add = m.add(*f.windows);
        NamedModifyWindow& modify = m.modify(*f.windows);
        db::TableDataset& t = modify.table();
        MasterDataFixture::store(t, {"NEV"}, {"Alfa"});
        t.refresh();
        // Inserted after the refresh, and deliberately not followed by another: the records this
        // side has read hold only "Alfa", so a check against them alone would let "Béta" through.
        f.database->admin().exec(
            QStringLiteral("INSERT INTO %1 (NEV) VALUES ('Béta')").arg(QLatin1String(m.table)));

        add.show();
        add.form().setText("NEV", "Béta");
        QVERIFY(!add.store());
        add.finish();

        // The rename starts from the edit state, as it does when "Módosítás" opens the window.
        QVERIFY(t.findKey("Alfa"));
        QVERIFY(t.edit());
        modify.show();
        f.dialogs->answerPrompt(QStringLiteral("Béta"));
        QVERIFY(!modify.rename());
        modify.finish();

        QCOMPARE(f.dialogs->messages(),
                 (QStringList{said(m.nameTakenNew), said(m.nameTakenRename)}));
        // The single "Béta" is the other workstation's row. A second one would mean that the new
        // window had stored its record, a missing "Alfa" that the rename had gone through.
        QCOMPARE(names(m), (QStringList{"Alfa", "Béta"}));
    }
};

// Creates the application object the widgets need and runs the test slots. The include after it is
// required because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(NamedFamilyTest)
#include "tst_NamedFamily.moc"

// Persons: the family's windows with the membership number check, the generator "G", the
// validity field and its default, and the membership card question of every store.
#include "CapturingPreviewer.h"
#include "MasterDataFixture.h"
#include "common/DateText.h"
#include "masterdata/Membership.h"
#include "masterdata/MembershipCard.h"
#include "masterdata/PersonWindows.h"
#include "ui/DatasetGrid.h"
#include "ui/MaskedEdit.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;
using test::Said;

namespace {

const QString kCardQuestion = QStringLiteral("Kíván nyomtatni tagsági igazolványt ?");
const QString kStored = QStringLiteral("Adatok tárolása megtörtént !");
const QString kNameTaken =
    QStringLiteral("A megadott néven már van felvéve személy a rendszerbe !");
const QString kNumberTaken =
    QStringLiteral("A megadott tagsági számmal már van felvéve személy a rendszerbe !");

// Keeps the cards and runs `during` while a card is previewed (the store has not happened
// yet then).
class CardPreviewer : public test::CapturingPreviewer {
public:
    std::function<void()> during;
    void preview(const printing::PageModel& pages, const QString& title) override {
        if (during) during();
        CapturingPreviewer::preview(pages, title);
    }
};

// Draws from a list, noting the bounds asked for.
struct ScriptedDraw {
    QList<quint32> values;
    QList<quint32> bounds;
    RandomDraw draw() {
        return [this](quint32 bound) {
            bounds << bound;
            return values.isEmpty() ? 0u : values.takeFirst();
        };
    }
};

QDate may17() {
    return QDate(2024, 5, 17);
}

}  // namespace

class PersonsTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;
    CardPreviewer cards;
    QDate today = may17();

    TForm20& add() { return f.windows->newPerson(); }
    TForm22& modify() { return f.windows->modifyPerson(); }

    // A person as another window would store it.
    void storePerson(const QString& name, const QString& number, const QString& validity = {},
                     bool cardPrinted = false) {
        db::TableDataset& t = f.dm->tbl_Kosz;
        QVERIFY(t.append());
        t.field("NEV").setString(name);
        if (!number.isNull()) t.field("TAGS_SZAM").setString(number);
        if (!validity.isNull()) t.field("TAGS_ERV").setString(validity);
        t.field("TAGS_NY").setBoolean(cardPrinted);
        QVERIFY(t.post());
    }
    // Opens the modify window on `name` as the list's "Módosítás" leaves it.
    void openModify(const QString& name) {
        QVERIFY(f.dm->tbl_Kosz.findKey(name));
        QVERIFY(f.dm->tbl_Kosz.edit());
        modify().show();
        QCOMPARE(modify().rememberedName(), name);
    }
    // One column of the person called `name`.
    QString stored(const QString& name, const QString& column) {
        QSqlQuery q = f.database->admin().exec(
            QStringLiteral("SELECT %1 FROM KOSZ WHERE NEV = '%2'").arg(column, name));
        if (!q.next()) return QStringLiteral("<no row>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }
    // With POLCARO_SCREENSHOT_DIR set, a picture of the window is kept there to be looked at.
    static void screenshot(QWidget& window) {
        if (const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR"); !dir.isEmpty())
            window.grab().save(dir + '/' + window.objectName() + ".png");
    }
    // Types into the validity field as the user does, from an emptied field.
    static void typeValidity(PersonEntry& person, const QString& keys) {
        ui::MaskedEdit& edit = person.validityEdit();
        edit.clear();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, keys);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("persons")); }
    void init() {
        f.start();
        // As the program creates them, with the cards kept instead of shown.
        f.windows.reset();
        cards.clear();
        cards.during = {};
        f.windows = std::make_unique<MasterDataWindows>(*f.dm, *f.dialogs, cards, nullptr);
        today = may17();
        add().person().setToday([this] { return today; });
        modify().person().setToday([this] { return today; });
    }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Captions, hints, labels, limits, grid titles and the "G" button of the three windows.
    void texts() {
        TForm19& list = f.windows->persons();
        QCOMPARE(list.windowTitle(), QStringLiteral("Személy adatok:"));
        QCOMPARE(add().windowTitle(), QStringLiteral("Személy adatok felvétele:"));
        QCOMPARE(modify().windowTitle(), QStringLiteral("Személy adatok módosítása:"));
        QStringList hints;
        for (QPushButton* b : list.strip().findChildren<QPushButton*>())
            hints << b->text() + '=' + b->statusTip();
        QCOMPARE(hints, (QStringList{"Felvétel=Személy adatok felvétele !",
                                     "Módosítás=Személy adatok módosítása !",
                                     "Törlés=Személy adatok törlése !", "Keresés=Adatok keresése !",
                                     "Befejezés=Befejezés !"}));
        QCOMPARE(modify().renameButton()->statusTip(),
                 QStringLiteral(" Személy nevének módosítása !"));

        const QStringList titles = MasterDataFixture::visibleTitles(list.grid());
        QCOMPARE(titles, (QStringList{"Név", "Cím", "Telefon", "E-mail", "Szem.-i ig. sz.",
                                      "Lakcím k. sz.", "Adószám", "Bankszámla szám", "Tags. szám",
                                      "Tags. érv.", "Tags. ny."}));
        QVERIFY(!list.memo() && !list.photoBox());

        for (NamedEntryWindow* w :
             {static_cast<NamedEntryWindow*>(&add()), static_cast<NamedEntryWindow*>(&modify())}) {
            QStringList labels;
            for (QLabel* l : w->form().findChildren<QLabel*>()) labels << l->text();
            QCOMPARE(labels, (QStringList{"Név", "Cím", "Telefon", "E-mail", "Adószám",
                                          "Bankszámla szám [99999999-99999999-99999999]",
                                          "Személyi igazolvány szám", "Lakcím kártya szám",
                                          "Tagsági szám", "Tagság érvényessége", "Egyéb"}));
            QStringList limits;
            for (const char* c : {"NEV", "CIM", "TELEFON", "EMAIL", "ADOSZ", "BANKSZLASZ", "SZIG",
                                  "LAKCIMK", "TAGS_SZAM"})
                limits << QString::number(w->form().lineEdit(c)->maxLength());
            QCOMPARE(limits.join(' '), QStringLiteral("150 350 25 200 20 30 20 20 25"));
            QCOMPARE(w->form().maskedEdit("TAGS_ERV")->inputMask(), QStringLiteral("0000.00.00"));
            QVERIFY(w->form().memo("EGYEB"));
        }
        for (PersonEntry* p : {&add().person(), &modify().person()}) {
            QPushButton* g = p->generateButton();
            QCOMPARE(g->text(), QStringLiteral("G"));
            QVERIFY(g->font().bold());
            QCOMPARE(g->toolTip(), QStringLiteral("Generálás"));
            QCOMPARE(g->statusTip(), QStringLiteral("Tagsági szám generálása !"));
        }

        list.show();
        QVERIFY(!list.modifyRecord());
        QCOMPARE(f.dialogs->messages(), QStringList{"Nincs tárolt személy adatrekord !"});
        list.finish();
    }

    void newPersonChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal");  // empty: stored

        // Stored already: "Alfa" with A0000000001, "Cecil" with no number.
        QTest::newRow("name taken") << "Alfa"
                                    << "B0000000002" << kNameTaken;
        QTest::newRow("name and number taken") << "Alfa"
                                               << "A0000000001" << kNameTaken;
        QTest::newRow("number taken") << "Béla"
                                      << "A0000000001" << kNumberTaken;
        QTest::newRow("number taken, blank typed after it") << "Béla"
                                                            << "A0000000001 " << kNumberTaken;
        QTest::newRow("number in other letter case") << "Béla"
                                                     << "a0000000001" << QString();
        QTest::newRow("number that begins a stored one") << "Béla"
                                                         << "A000" << QString();
        QTest::newRow("no number, as Cecil") << "Béla"
                                             << "" << QString();
        QTest::newRow("blank name")
            << "   "
            << "B0000000002" << QStringLiteral("Személy nevének megadása kötelező !");
        QTest::newRow("NUL in the name")
            << QStringLiteral("Béla") + QChar(0) << "B0000000002"
            << QStringLiteral(
                   "A(z) Név mező olyan karaktert tartalmaz (U+0000), amelyet az "
                   "adatbázis nem tud tárolni !");
    }
    // A new person is refused for its name before its number; a number another person has is
    // refused; an empty number does not take part.
    void newPersonChecks() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        storePerson("Alfa", "A0000000001");
        storePerson("Cecil", QString());
        TForm20& w = add();
        w.show();
        w.form().setText("NEV", name);
        w.form().setText("TAGS_SZAM", number);
        w.form().setText("CIM", "Pécs");
        if (refusal.isEmpty()) f.dialogs->answerNo();
        QCOMPARE(w.store(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(f.dialogs->said(),
                     (QList<Said>{{QString(), kCardQuestion}, {"Figyelem:", kStored}}));
            QCOMPARE(stored(name, "CIM"), QStringLiteral("Pécs"));
            QCOMPARE(w.countDisplay().countText(), QStringLiteral("3"));
            QCOMPARE(w.form().text("NEV"), QString());
        } else {
            const QString caption = refusal.contains(QStringLiteral("U+0000"))
                                        ? QStringLiteral("Hiba történt:")
                                        : QStringLiteral("Figyelem:");
            QCOMPARE(f.dialogs->said(), (QList<Said>{{caption, refusal}}));
            QCOMPARE(f.column("KOSZ", "NEV"), (QStringList{"Alfa", "Cecil"}));
            QCOMPARE(w.form().text("NEV"), name);  // kept for a correction
            QCOMPARE(w.form().text("TAGS_SZAM"), number);
        }
        QVERIFY(w.isVisible());
        w.finish();
    }

    // The modify window makes no membership number check.
    void modifyAcceptsATakenNumber() {
        storePerson("Alfa", "A0000000001");
        storePerson("Béla", "B0000000002");
        openModify("Béla");
        modify().form().setText("TAGS_SZAM", "A0000000001");
        f.dialogs->answerNo();
        QVERIFY(modify().store());
        QVERIFY(!modify().isVisible());
        QCOMPARE(f.column("KOSZ", "TAGS_SZAM", "NEV"), (QStringList{"A0000000001", "A0000000001"}));
        QCOMPARE(f.dialogs->said(),
                 (QList<Said>{{QString(), kCardQuestion}, {"Figyelem:", kStored}}));
    }

    // Two persons of one name: the modify window stores the one it was opened on.
    void modifyTheOpenedOfTwoNamesakes() {
        storePerson("Alfa", "A0000000001");
        storePerson("Alfa", "A0000000002");
        db::TableDataset& t = f.dm->tbl_Kosz;
        QVERIFY(t.locate("TAGS_SZAM", "A0000000002"));
        QVERIFY(t.edit());
        modify().show();
        modify().form().setText("CIM", "Eger");
        f.dialogs->answerNo();
        QVERIFY(modify().store());
        QCOMPARE(f.column("KOSZ", "CONCAT(TAGS_SZAM, '=', COALESCE(CIM, '-'))"),
                 (QStringList{"A0000000001=-", "A0000000002=Eger"}));
    }

    void cardQuestion_data() {
        QTest::addColumn<bool>("modifying");
        QTest::addColumn<bool>("yes");
        QTest::newRow("new, No") << false << false;
        QTest::newRow("new, Yes") << false << true;
        QTest::newRow("modify a printed one, No") << true << false;
        QTest::newRow("modify an unprinted one, Yes") << true << true;
    }
    // `TAGS_NY` follows this store's answer, whatever it held; Yes previews the card, filled
    // from the fields, before the row is stored.
    void cardQuestion() {
        QFETCH(bool, modifying);
        QFETCH(bool, yes);
        storePerson("Kovács Éva", "K0000000007", "2024.12.31", /*cardPrinted=*/!yes);
        f.dm->tbl_Config.writeValue("CEG_NEV", "Városi Könyvtár");
        NamedEntryWindow* w = nullptr;
        if (modifying) {
            openModify("Kovács Éva");
            w = &modify();
        } else {
            add().show();
            add().form().setText("NEV", "Szabó Ödön");
            w = &add();
        }
        const QString name = w->form().text("NEV");
        w->form().setText("CIM", "Budapest, Fő utca 1.");
        w->form().setText("TAGS_SZAM", "S0000000042");
        QString atPreview;
        cards.during = [&] { atPreview = stored(name, "TAGS_SZAM"); };
        yes ? f.dialogs->answerYes() : f.dialogs->answerNo();
        QVERIFY(w->store());

        QCOMPARE(stored(name, "TAGS_NY"), yes ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(stored(name, "TAGS_SZAM"), QStringLiteral("S0000000042"));
        QCOMPARE(cards.count(), yes ? 1 : 0);
        if (!modifying) add().finish();
        if (!yes) return;
        // Previewed before the store: the row was not there, or held its old number.
        QCOMPARE(atPreview, modifying ? QStringLiteral("K0000000007") : QStringLiteral("<no row>"));
        const printing::Page& card = cards.lastPages().pages.at(0);
        QStringList expected{"Tagsági Igazolvány",
                             "Városi Könyvtár",
                             "S0000000042",
                             "Érvényes:",
                             modifying ? "2024.12.31" : "2025.05.17",
                             "Név:",
                             name,
                             "Cím:",
                             "Budapest, Fő utca 1.",
                             "Kiállítás helye, dátuma:",
                             "2024.05.17",
                             QString(74, '.')};
        QCOMPARE(card.textList(), expected);
    }

    void validityStored_data() {
        QTest::addColumn<bool>("modifying");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new, full date") << false << "20261231"
                                        << "2026.12.31";
        QTest::newRow("new, year alone") << false << "2026"
                                         << "2026.  .";
        QTest::newRow("new, empty pattern") << false << ""
                                            << "<null>";
        QTest::newRow("modify, full date") << true << "20261231"
                                           << "2026.12.31";
        QTest::newRow("modify, year alone") << true << "2026"
                                            << "2026.  .";
        QTest::newRow("modify, empty pattern keeps") << true << ""
                                                     << "2024.12.31";
    }
    // The validity is stored as the field shows it, trimmed; the empty pattern stores nothing.
    void validityStored() {
        QFETCH(bool, modifying);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        storePerson("Kovács Éva", QString(), "2024.12.31");
        NamedEntryWindow* w = nullptr;
        PersonEntry* person = nullptr;
        if (modifying) {
            openModify("Kovács Éva");
            QCOMPARE(modify().person().validityShown(), QStringLiteral("2024.12.31"));
            w = &modify();
            person = &modify().person();
        } else {
            add().show();
            add().form().setText("NEV", "Szabó Ödön");
            w = &add();
            person = &add().person();
        }
        const QString name = w->form().text("NEV");
        typeValidity(*person, keys);
        f.dialogs->answerNo();
        QVERIFY(w->store());
        QCOMPARE(stored(name, "TAGS_ERV"), expected);
        if (!modifying) add().finish();
    }

    // A stored partly typed validity comes back into the field as it was typed.
    void partlyTypedValidityReadBack() {
        storePerson("Kovács Éva", QString(), "2026.  .");
        openModify("Kovács Éva");
        QCOMPARE(modify().person().validityEdit().displayText(), QStringLiteral("2026.  .  "));
        modify().finish();
    }

    void validityDefault_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary day") << QDate(2024, 5, 17) << "2025.05.17";
        QTest::newRow("29 February") << QDate(2024, 2, 29) << "2025.02.29";
        QTest::newRow("last day of the year") << QDate(2023, 12, 31) << "2024.12.31";
    }
    // Today's date one year later, as text: shown on opening, after "Elvet" and after a store,
    // and stored as it reads (29 February too).
    void validityDefault() {
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        QCOMPARE(masterdata::validityDefault(day), expected);
        today = day;
        TForm20& w = add();
        w.show();
        QCOMPARE(w.person().validityShown(), expected);
        typeValidity(w.person(), "1999");
        w.form().setText("NEV", "Alfa");
        w.clearInput();
        QCOMPARE(w.person().validityShown(), expected);
        QCOMPARE(w.form().text("NEV"), QString());
        w.form().setText("NEV", "Alfa");
        f.dialogs->answerNo();
        QVERIFY(w.store());
        QCOMPARE(stored("Alfa", "TAGS_ERV"), expected);
        QCOMPARE(w.person().validityShown(), expected);
        w.finish();
    }

    void numberText_data() {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<quint32>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("42") << QChar('A') << 42u << "A0000000042";
        QTest::newRow("zero") << QChar('W') << 0u << "W0000000000";
        QTest::newRow("largest") << QChar('Q') << kMembershipNumberBound - 1 << "Q1410065406";
    }
    // A letter and ten digits, padded with zeros on the left.
    void numberText() {
        QFETCH(QChar, letter);
        QFETCH(quint32, n);
        QFETCH(QString, expected);
        QCOMPARE(membershipNumberText(letter, n), expected);
        QCOMPARE(expected.size(), 11);
    }

    // "G" draws a letter of the 26 and a number below the bound, again while a stored number
    // begins with the candidate (letter case included), and leaves the current person where it
    // was, so that "Elvet" in the modify window still shows the person it was opened on.
    void generator() {
        QCOMPARE(kMembershipLetters, QStringLiteral("ABCDEFGHIJKLMNOPRSTUVZXYWQ"));
        storePerson("Alfa", "A0000000042");
        storePerson("Béla", "B00000000071234");
        storePerson("Cecil", "c0000000005");
        ScriptedDraw draws;
        // A...42 is taken; B...7 begins a stored number; C...5 differs in letter case only.
        draws.values = {0, 42, 1, 7, 2, 5};
        openModify("Béla");
        modify().person().setRandomDraw(draws.draw());
        modify().form().setText("CIM", "átírt");
        QTest::mouseClick(modify().person().generateButton(), Qt::LeftButton);
        QCOMPARE(modify().form().text("TAGS_SZAM"), QStringLiteral("C0000000005"));
        QCOMPARE(modify().form().text("CIM"), QStringLiteral("átírt"));
        QCOMPARE(draws.bounds,
                 (QList<quint32>{26, kMembershipNumberBound, 26, kMembershipNumberBound, 26,
                                 kMembershipNumberBound}));
        QCOMPARE(f.dm->tbl_Kosz.field("NEV").asString(), QStringLiteral("Béla"));
        modify().clearInput();
        QCOMPARE(modify().form().text("NEV"), QStringLiteral("Béla"));
        QCOMPARE(modify().form().text("TAGS_SZAM"), QStringLiteral("B00000000071234"));
        QVERIFY(f.dialogs->said().isEmpty());
        modify().finish();

        // The system generator gives a letter of the 26 and ten digits.
        add().show();
        add().person().generateNumber();
        const QString number = add().form().text("TAGS_SZAM");
        QVERIFY2(QRegularExpression("^[A-Z][0-9]{10}$").match(number).hasMatch(),
                 qPrintable(number));
        QVERIFY(kMembershipLetters.contains(number[0]));
        QVERIFY(number.mid(1).toULongLong() < kMembershipNumberBound);
        add().finish();
    }

    void companyLines_data() {
        QTest::addColumn<QStringList>("config");  // key=value pairs
        QTest::addColumn<QStringList>("company");
        QTest::addColumn<QString>("issued");
        QTest::newRow("no company data") << QStringList() << QStringList(4) << "2024.05.17";
        QTest::newRow("every line")
            << QStringList{"CEG_NEV=Városi Könyvtár", "CEG_CIMA=Fő utca 1.", "CEG_CIMB=Pécs",
                           "CEG_CIMC=7621", "CEG_KIALLH=Pécs"}
            << QStringList{"Városi Könyvtár", "Fő utca 1.", "Pécs", "7621"} << "Pécs, 2024.05.17";
        QTest::newRow("empty lines stored")
            << QStringList{"CEG_NEV=Városi Könyvtár", "CEG_CIMA=", "CEG_CIMB=Pécs", "CEG_KIALLH="}
            << QStringList{"Városi Könyvtár", "", "Pécs", ""} << "2024.05.17";
    }
    // The card's company lines and issue line come from the local store as it is when the
    // card is printed; a missing key leaves its line empty, and the issue line then holds the
    // date alone.
    void companyLines() {
        QFETCH(QStringList, config);
        QFETCH(QStringList, company);
        QFETCH(QString, issued);
        for (const QString& pair : config)
            QVERIFY(f.dm->tbl_Config.writeValue(pair.section('=', 0, 0), pair.section('=', 1)));
        TForm20& w = add();
        w.show();
        w.form().setText("NEV", "Alfa");
        f.dialogs->answerYes();
        QVERIFY(w.store());
        QCOMPARE(cards.count(), 1);
        const MembershipCardReport& card = f.windows->membershipCard().report();
        QStringList printed;
        for (const printing::LabelElement* line : card.company) printed << line->caption();
        QCOMPARE(printed, company);
        QCOMPARE(card.issued->caption(), issued);
        // Empty lines print nothing: the card starts with its title and the printed lines.
        const QStringList texts = cards.lastPages().pages.at(0).textList();
        QStringList expectedStart{"Tagsági Igazolvány"};
        for (const QString& line : company)
            if (!line.isEmpty()) expectedStart << line;
        QCOMPARE(texts.mid(0, expectedStart.size()), expectedStart);
        QVERIFY(texts.contains(issued));
        QCOMPARE(f.dialogs->said(),
                 (QList<Said>{{QString(), kCardQuestion}, {"Figyelem:", kStored}}));
        w.finish();
    }

    // A stored person is offered to the lending window's borrower list; renaming a person
    // leaves the lendings that name the borrower as they were.
    void borrowerEntryAndRename() {
        QSignalSpy offered(f.dm.get(), &db::TDataModule1::borrowerStored);
        TForm20& w = add();
        w.show();
        w.form().setText("NEV", "Alfa");
        w.form().setText("TAGS_SZAM", "A0000000042");
        f.dialogs->answerNo();
        QVERIFY(w.store());
        QCOMPARE(offered.count(), 1);
        QCOMPARE(offered.at(0).at(0).toString(), QStringLiteral("Alfa - A0000000042"));
        screenshot(w);
        w.finish();
        f.windows->persons().show();
        screenshot(f.windows->persons());
        f.windows->persons().finish();

        f.database->admin().exec(
            "INSERT INTO Kolcsonzes (KONYV_CIM, KINEK_NEV, KINEK_TAGS_SZAM) "
            "VALUES ('Egri csillagok', 'Alfa', 'A0000000042')");
        openModify("Alfa");
        screenshot(modify());
        f.dialogs->answerPrompt(QStringLiteral("Alfa Béla"));
        QVERIFY(modify().rename());
        QCOMPARE(f.column("KOSZ", "NEV"), QStringList{"Alfa Béla"});
        QCOMPARE(f.column("Kolcsonzes", "KINEK_NEV"), QStringList{"Alfa"});
        modify().finish();
    }
};

QTEST_MAIN(PersonsTest)
#include "tst_Persons.moc"

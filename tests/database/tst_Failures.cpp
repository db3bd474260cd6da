// Failures of store, edit and delete and what the user is told: the retry questions only where
// a retry can help (a row held elsewhere, a lock wait, a deadlock), plain messages naming the
// field otherwise; a connection the server ended, re-opened where that is safe; and a store
// whose steps fail never leaves a row stored twice or a view that disagrees with the database.
#include "DataModuleTestCase.h"
#include "database/DataModule.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const QString kStoreQuestion = QStringLiteral(
    "Adatok kiírása nem sikerült (másik felhasználó zárolta a táblát) ! Megpróbáljuk újra ?");
const QString kEditQuestion = QStringLiteral(
    "Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");
const QString kDeleteQuestion =
    QStringLiteral("Adatrekord nem törölhető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");
const QString kChanged =
    QStringLiteral("Az adatrekordot egy másik munkaállomás időközben módosította vagy törölte");
const QString kLost = QStringLiteral("Megszakadt a kapcsolat az adatbázis-szerverrel");
const QString kLostStore =
    kLost + QStringLiteral(
                ", az adatok kiírása nem történt meg ! A beírt adatok megmaradtak: a "
                "szerver elérhetővé válása után tárolja újra őket !");
const QString kServerFull = QStringLiteral(
    "Az adatbázis-szerveren nincs több szabad hely, ezért semmi sem lett tárolva ! A szerveren "
    "helyet kell felszabadítani, utána próbálja újra !");
const QString kLostRead = kLost + QStringLiteral(
                                      ", az adatok nem olvashatók ! A szerver elérhetővé válása "
                                      "után próbálja újra !");

DbError serverError(int number, const QString& text) {
    return DbError(DbError::Kind::Sql, QStringLiteral("post"), text,
                   QSqlError(QString(), text, QSqlError::StatementError, QString::number(number)));
}

}  // namespace

Q_DECLARE_METATYPE(polcaro::db::FailedOperation)
Q_DECLARE_METATYPE(polcaro::db::ErrorAnswer)
Q_DECLARE_METATYPE(std::shared_ptr<polcaro::db::DbError>)

class FailuresTest : public test::DataModuleTestCase {
    Q_OBJECT

    int count(const QString& sql) {
        QSqlQuery q = db_->admin().exec(sql);
        q.next();
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() { db_ = std::make_unique<test::TestDatabase>(QStringLiteral("failures")); }
    void init() { startDataModule(); }
    void cleanup() { QVERIFY2(stopDataModule(), "an answer queued by the test was not asked for"); }
    void cleanupTestCase() { db_.reset(); }

    // Each failure and what the data module's handler says and answers.
    void failureMessages_data() {
        QTest::addColumn<FailedOperation>("operation");
        QTest::addColumn<std::shared_ptr<DbError>>("error");
        QTest::addColumn<int>("yes");  // -1: no question expected; 0/1: the answer given
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ErrorAnswer>("answer");
        auto sql = [](int n, const char* text) {
            return std::make_shared<DbError>(serverError(n, QString::fromUtf8(text)));
        };
        auto kind = [](DbError::Kind k, bool unknown = false) {
            auto e = std::make_shared<DbError>(k, QStringLiteral("x"), QStringLiteral("x"));
            e->outcomeUnknown = unknown;
            return e;
        };
        const QString attention = QStringLiteral("Figyelem:");
        const QString error = QStringLiteral("Hiba történt:");
        QTest::newRow("lock wait, store, yes")
            << FailedOperation::Post
            << sql(1205, "Lock wait timeout exceeded; try restarting transaction") << 1 << attention
            << kStoreQuestion << ErrorAnswer::Retry;
        QTest::newRow("deadlock, delete, no")
            << FailedOperation::Delete
            << sql(1213, "Deadlock found when trying to get lock; try restarting transaction") << 0
            << attention << kDeleteQuestion << ErrorAnswer::Abort;
        QTest::newRow("held elsewhere, edit, yes")
            << FailedOperation::Edit << kind(DbError::Kind::Locked) << 1 << attention
            << kEditQuestion << ErrorAnswer::Retry;
        QTest::newRow("too long")
            << FailedOperation::Post << sql(1406, "Data too long for column 'SZUL_EV' at row 1")
            << -1 << error
            << "A(z) Születési év mező értéke túl hosszú (legfeljebb 4 karakter fér el benne) !"
            << ErrorAnswer::Abort;
        QTest::newRow("text too long")
            << FailedOperation::Post << sql(1406, "Data too long for column 'LEIRAS' at row 1")
            << -1 << error << "A(z) LEIRAS mező értéke túl hosszú !" << ErrorAnswer::Abort;
        QTest::newRow("unrepresentable character")
            << FailedOperation::Post
            << sql(1366,
                   "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column `db`.`Szerzo`.`NEV` "
                   "at row 1")
            << -1 << error
            << "A(z) Név mező olyan karaktert tartalmaz, amelyet az adatbázis nem tud tárolni !"
            << ErrorAnswer::Abort;
        // A server without room says so in its own words, whichever way it ran out.
        QTest::newRow("table full")
            << FailedOperation::Post << sql(1114, "The table 'Konyv' is full") << -1 << error
            << kServerFull << ErrorAnswer::Abort;
        QTest::newRow("disk full")
            << FailedOperation::Post
            << sql(1021, "Disk full (/tmp/#sql_1.MAI); waiting for someone to free some space...")
            << -1 << error << kServerFull << ErrorAnswer::Abort;
        QTest::newRow("file write without room")
            << FailedOperation::Edit
            << sql(3,
                   "Error writing file './polcaro/Konyv.ibd' (Errcode: 28 \"No space left on "
                   "device\")")
            << -1 << error << kServerFull << ErrorAnswer::Abort;
        QTest::newRow("storage engine without room")
            << FailedOperation::Delete
            << sql(1030, "Got error 28 \"No space left on device\" from storage engine InnoDB")
            << -1 << error << kServerFull << ErrorAnswer::Abort;
        QTest::newRow("another storage engine error")
            << FailedOperation::Post
            << sql(1030, "Got error 128 \"Out of resources\" from storage engine InnoDB") << -1
            << error
            << "Az adatok kiírása nem sikerült ! (Got error 128 \"Out of resources\" from "
               "storage engine InnoDB)"
            << ErrorAnswer::Abort;
        QTest::newRow("collation")
            << FailedOperation::Edit
            << sql(1253, "COLLATION 'latin2_bin' is not valid for CHARACTER SET 'utf8mb4'") << -1
            << error
            << "Az adattábla karakterkészlete eltér a programétól, a művelet nem hajtható végre !"
            << ErrorAnswer::Abort;
        QTest::newRow("illegal mix of collations")
            << FailedOperation::Post
            << sql(1267,
                   "Illegal mix of collations (latin2_hungarian_ci,IMPLICIT) and "
                   "(utf8mb4_general_ci,COERCIBLE) for operation '='")
            << -1 << error
            << "A megadott szöveg olyan karaktert tartalmaz, amelyet az adatbázis nem tud "
               "kezelni !"
            << ErrorAnswer::Abort;
        QTest::newRow("lost connection, store")
            << FailedOperation::Post << kind(DbError::Kind::LostConnection) << -1 << error
            << kLostStore << ErrorAnswer::Abort;
        QTest::newRow("lost connection, outcome unknown")
            << FailedOperation::Post << kind(DbError::Kind::LostConnection, true) << -1 << error
            << kLost +
                   ", ezért nem tudható, hogy az adatok kiírása megtörtént-e ! A szerver "
                   "elérhetővé válása után olvassa újra és ellenőrizze az adatokat !"
            << ErrorAnswer::Abort;
        QTest::newRow("lost connection, edit")
            << FailedOperation::Edit << kind(DbError::Kind::LostConnection) << -1 << error
            << kLost +
                   ", az adatrekord nem szerkeszthető ! A szerver elérhetővé válása után "
                   "próbálja újra !"
            << ErrorAnswer::Abort;
        QTest::newRow("lost connection, delete")
            << FailedOperation::Delete << kind(DbError::Kind::LostConnection) << -1 << error
            << kLost +
                   ", az adatrekord nem törölhető ! A szerver elérhetővé válása után "
                   "próbálja újra !"
            << ErrorAnswer::Abort;
        QTest::newRow("changed elsewhere, store, re-read")
            << FailedOperation::Post << kind(DbError::Kind::RowChanged) << 1 << attention
            << kChanged + " ! Újraolvassuk az adatokat (a beírt adatok elvesznek) ?"
            << ErrorAnswer::Reread;
        QTest::newRow("changed elsewhere, store, keep editing")
            << FailedOperation::Post << kind(DbError::Kind::RowChanged) << 0 << attention
            << kChanged + " ! Újraolvassuk az adatokat (a beírt adatok elvesznek) ?"
            << ErrorAnswer::Abort;
        QTest::newRow("changed elsewhere, edit")
            << FailedOperation::Edit << kind(DbError::Kind::RowChanged) << -1 << attention
            << kChanged + " ! Az adatokat újraolvassuk." << ErrorAnswer::Reread;
        QTest::newRow("changed elsewhere, delete")
            << FailedOperation::Delete << kind(DbError::Kind::RowChanged) << -1 << attention
            << kChanged + ", ezért nem töröltük ! Az adatokat újraolvassuk." << ErrorAnswer::Reread;
    }
    void failureMessages() {
        QFETCH(FailedOperation, operation);
        QFETCH(std::shared_ptr<DbError>, error);
        QFETCH(int, yes);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(ErrorAnswer, answer);
        TableDataset& t = dm_->tbl_Szerzo;
        t.open();
        t.setColumnTitle("SZUL_EV", QStringLiteral("Születési év"));
        t.setColumnTitle("NEV", QStringLiteral("Név"));
        if (yes == 1) dialogs_->answerYes();
        if (yes == 0) dialogs_->answerNo();
        QCOMPARE(dm_->retryHandler().onError(t, operation, *error), answer);
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{caption, text}}));
        QCOMPARE(dialogs_->questions().size(), yes >= 0 ? 1 : 0);
    }

    // A table the server has no more room for (a small in-memory table stands in for a full
    // disk): the store is refused in Hungarian, nothing is written, and the row stays for the
    // user. The same text reaches a caller of a plain statement.
    void serverWithoutRoom() {
        Connection& admin = db_->admin();
        admin.execDirect(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
        admin.execDirect(QStringLiteral("ALTER TABLE `TIP` ENGINE=MEMORY"));
        struct BackToInnoDb {
            Connection& admin;
            ~BackToInnoDb() {
                try {
                    admin.execDirect(QStringLiteral("ALTER TABLE `TIP` ENGINE=InnoDB"));
                } catch (const DbError& e) {
                    qWarning("TIP stays in memory: %s", e.what());
                }
            }
        } backToInnoDb{admin};
        int rows = 0;
        try {
            for (; rows < 100000; ++rows)
                admin.exec(QStringLiteral("INSERT INTO `TIP` (`TIP`) VALUES (?)"),
                           {QStringLiteral("típus %1").arg(rows)});
        } catch (const DbError& e) {
            QCOMPARE(e.serverErrorNumber(), 1114);
            QCOMPARE(e.text(), kServerFull);
        }
        QVERIFY(rows < 100000);
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        QVERIFY(t.append());
        t.field("TIP").setString(QStringLiteral("regény"));
        const bool stored = t.post();
        const int after = count(QStringLiteral("SELECT COUNT(*) FROM TIP"));
        t.cancel();
        QVERIFY(!stored);
        QCOMPARE(after, rows);
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{QStringLiteral("Hiba történt:"), kServerFull}}));
    }

    // A search text with a character latin2 cannot hold: the server's "Illegal mix of
    // collations" reaches the caller as a plain Hungarian text.
    void searchTextOutsideLatin2() {
        QueryDataset& q = dm_->Query_Kiado;
        q.clearSql();
        q.addSql("SELECT NEV FROM Kiado WHERE NEV LIKE ?");
        q.addParam(QStringLiteral("%\U0001F600%"));
        try {
            q.open();
            QFAIL("the search went through");
        } catch (const DbError& e) {
            QCOMPARE(e.text(),
                     QStringLiteral("A megadott szöveg olyan karaktert tartalmaz, amelyet "
                                    "az adatbázis nem tud kezelni !"));
        }
    }

    // The server refuses a value too long for a TEXT column: the store says so, names the
    // field and leaves the row in edit state.
    void textTooLongOnTheServer() {
        db_->admin().exec("INSERT INTO Szerzo (NEV) VALUES ('Ady Endre')");
        TableDataset& t = dm_->tbl_Szerzo;
        t.open();
        QVERIFY(t.edit());
        t.field("LEIRAS").setString(QString(70000, QLatin1Char('a')));
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Hiba történt:", "A(z) LEIRAS mező értéke túl hosszú !"}}));
        QCOMPARE(t.state(), DatasetState::Edit);
        t.cancel();
        QCOMPARE(count("SELECT COUNT(*) FROM Szerzo WHERE LEIRAS IS NULL"), 1);
    }

    // A session ended while the workstation was idle (KILL, or the idle timeout): the next
    // edit, store, refresh and delete open it again without a word.
    void idleSessionEnded_data() {
        QTest::addColumn<bool>("timeout");
        QTest::newRow("killed") << false;
        QTest::newRow("idle timeout") << true;
    }
    void idleSessionEnded() {
        QFETCH(bool, timeout);
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('a'), ('b')");
        Connection& c = dm_->UniConnection2;
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        auto end = [&] {
            if (!timeout) {
                db_->kill(c);
                return;
            }
            c.execDirect("SET SESSION wait_timeout = 1");
            QTest::qWait(2500);
        };
        end();
        QVERIFY(t.edit());
        t.field("TIP").setString("c");
        end();
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM TIP WHERE TIP = 'c'"), 1);
        end();
        t.refresh();
        QCOMPARE(t.recordCount(), 2);
        end();
        QVERIFY(t.findKey("b"));
        dialogs_->answerYes();  // "Biztosan törölhető ?"
        QVERIFY(t.remove());
        QCOMPARE(count("SELECT COUNT(*) FROM TIP"), 1);
        QCOMPARE(dialogs_->said().size(), 1);
    }

    // A grid paints rows not fetched yet while the server cannot be reached: the cells are
    // empty, nothing throws, and the user is told once, not on every paint. When the server
    // is back, a refresh brings the rows.
    void gridPaintsWhileTheServerIsGone() {
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < 600; ++i) {
            marks << "(?, ?)";
            values << QStringLiteral("Cím %1").arg(i, 4, 10, QLatin1Char('0'))
                   << QString::number(i);
        }
        db_->admin().exec("INSERT INTO Konyv (CIM, ISBN) VALUES " + marks.join(','), values);
        TableDataset& t = dm_->tbl_Konyv;
        t.open();
        const int isbn = t.columnOf("ISBN");
        QCOMPARE(t.data(t.index(0, isbn)).toString(), QStringLiteral("0"));
        // While the server is there, a killed session is opened again for the paint.
        Connection& c = dm_->UniConnection2;
        db_->kill(c);
        QCOMPARE(t.data(t.index(250, isbn)).toString(), QStringLiteral("250"));
        QVERIFY(dialogs_->said().isEmpty());

        // The server is back for a session of its own, but this workstation's settings no
        // longer reach it (as if it were down): re-opening fails.
        const ConnectionSettings good = c.settings();
        ConnectionSettings bad = good;
        bad.password += QStringLiteral("-wrong");
        c.setSettings(bad);
        db_->kill(c);
        for (int paint = 0; paint < 5; ++paint)
            for (int row = 500; row < 520; ++row)
                QVERIFY(t.data(t.index(row, isbn)).toString().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Hiba történt:", kLostRead}}));
        QCOMPARE(t.recordCount(), 600);

        c.setSettings(good);
        t.refresh();
        QCOMPARE(t.data(t.index(510, isbn)).toString(), QStringLiteral("510"));
        QCOMPARE(dialogs_->said().size(), 1);
    }

    // A session opened again takes back the row it held in edit state: another workstation
    // still gets the edit question, and the store goes through.
    void reopenedSessionHoldsItsEdit() {
        db_->admin().exec("INSERT INTO K_Nyelv (NYELV) VALUES ('magyar')");
        TableDataset& t = dm_->tbl_K_Nyelv;
        t.open();
        QVERIFY(t.edit());
        t.field("NYELV").setString("angol");
        Connection& c = dm_->UniConnection2;
        db_->kill(c);
        c.exec("SELECT 1");  // any statement opens the session again
        auto other = db_->connect();
        QVERIFY(!other->tryLock(c.rowLockName("K_Nyelv", "magyar")));
        QVERIFY(t.post());
        QVERIFY(other->tryLock(c.rowLockName("K_Nyelv", "magyar")));
        QCOMPARE(count("SELECT COUNT(*) FROM K_Nyelv WHERE NYELV = 'angol'"), 1);
        QVERIFY(dialogs_->said().isEmpty());
    }

    // A refresh that cannot reach the server keeps the rows it had.
    void failedRefreshKeepsTheRows() {
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('a'), ('b')");
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        Connection& c = dm_->UniConnection2;
        const ConnectionSettings good = c.settings();
        ConnectionSettings bad = good;
        bad.password += QStringLiteral("-wrong");
        c.setSettings(bad);
        db_->kill(c);
        QVERIFY_THROWS_EXCEPTION(DbError, t.refresh());
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.valueAt(1, "TIP").toString(), QStringLiteral("b"));
        c.setSettings(good);
    }

    // The session ends between the steps of a store, right before the write: nothing is
    // written, the user is told, the typing stays; the next store writes exactly one row.
    void sessionEndsBeforeTheWrite_data() {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("new row") << true;
        QTest::newRow("changed row") << false;
    }
    void sessionEndsBeforeTheWrite() {
        QFETCH(bool, inserting);
        db_->admin().exec("INSERT INTO Kiado (NEV, TEL) VALUES ('Móra', '1')");
        TableDataset& t = dm_->tbl_Kiado;
        t.open();
        Connection& c = dm_->UniConnection2;
        if (inserting) {
            QVERIFY(t.append());
            t.field("NEV").setString(QStringLiteral("Európa"));
        } else {
            QVERIFY(t.edit());
            t.field("TEL").setString("2");
        }
        bool armed = true;
        c.setBeforeStatement([&](const QString& operation) {
            if (armed && operation == QLatin1String("post")) {
                armed = false;
                db_->kill(c);
            }
        });
        QVERIFY(!t.post());
        c.setBeforeStatement({});
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Hiba történt:", kLostStore}}));
        QCOMPARE(t.state(), inserting ? DatasetState::Insert : DatasetState::Edit);
        QCOMPARE(count("SELECT COUNT(*) FROM Kiado"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Kiado WHERE TEL = '2'"), 0);

        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM Kiado"), inserting ? 2 : 1);
        QCOMPARE(count(inserting ? "SELECT COUNT(*) FROM Kiado WHERE NEV = 'Európa'"
                                 : "SELECT COUNT(*) FROM Kiado WHERE TEL = '2'"),
                 1);
        QCOMPARE(t.recordCount(), count("SELECT COUNT(*) FROM Kiado"));
    }

    // A step of the store other than the write fails: it ran before the write, so nothing is
    // stored, the row stays in its edit state, and Cancel leaves the view as the database is.
    // Storing again writes exactly one row.
    void failingStepBeforeTheWrite() {
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('b')");
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        Connection& c = dm_->UniConnection2;
        c.setBeforeStatement([](const QString& operation) {
            if (operation == QLatin1String("order"))
                throw serverError(1105, QStringLiteral("weight refused"));
        });
        QVERIFY(t.append());
        t.field("TIP").setString("a");
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{
                     {"Hiba történt:", "Az adatok kiírása nem sikerült ! (weight refused)"}}));
        QCOMPARE(t.state(), DatasetState::Insert);
        QCOMPARE(count("SELECT COUNT(*) FROM TIP"), 1);
        t.cancel();
        QCOMPARE(t.recordCount(), 1);

        QVERIFY(t.append());
        t.field("TIP").setString("a");
        QVERIFY(!t.post());
        c.setBeforeStatement({});
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM TIP WHERE TIP = 'a'"), 1);
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.valueAt(0, "TIP").toString(), QStringLiteral("a"));
    }
};

QTEST_GUILESS_MAIN(FailuresTest)
#include "tst_Failures.moc"

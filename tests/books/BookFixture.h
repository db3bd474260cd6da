#pragma once
// What the book window tests share: one test database per executable, emptied between test
// functions; a fresh data module on it with the tables open and the lists filled; the scripted
// dialogs; the book windows as the program creates them; and small helpers that read what the
// server holds.

#include "DataModuleFixture.h"
#include "books/BookWindows.h"
#include "database/DataModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace polcaro::test {

// The scripted dialogs; with `giveUpRetries` a retry question of the data module is answered
// No without being queued (noted in `retries`), so a test of a refused store holds whatever
// the data layer asks or says about the failure.
class BookDialogs : public ScriptedDialogs {
public:
    bool giveUpRetries = false;
    QStringList retries;
    bool question(const QString& caption, const QString& text) override {
        if (giveUpRetries && text.endsWith(QStringLiteral("Megpróbáljuk újra ?"))) {
            retries << text;
            return false;
        }
        return ScriptedDialogs::question(caption, text);
    }
};

class BookFixture : public DataModuleFixture<BookDialogs> {
public:
    std::unique_ptr<books::BookWindows> windows;

    // `settings` lets a test point the catalogue connection somewhere.
    void start(Settings settings = {}) {
        settings.lockWaitSeconds = 1;
        startDataModule(settings);
        windows = std::make_unique<books::BookWindows>(*dm, *dialogs, nullptr);
        openTables();
    }

    // Starts on a database the test keeps for its whole run: the fixture borrows it, and
    // giveBack() returns it without dropping it.
    void startOn(TestDatabase& kept) {
        database.reset(&kept);
        start();
    }
    // Ends a test function begun with startOn(): an edit left open is cancelled and the
    // database given back. False when a queued answer was left unused.
    bool giveBack() {
        if (dm && dm->tbl_Konyv.isEditing()) dm->tbl_Konyv.cancel();
        database.release();
        return !dm || stop();
    }

    // Re-reads every table and sends the lists, as the start-up does after the login.
    void openTables() {
        dm->closeTables();
        dm->openTables();
        dm->fillLists();
    }

    // Returns false when a queued answer was left unused.
    bool stop() {
        windows.reset();
        return stopDataModule();
    }

    // A statement on the administrative connection; without parameters it is sent as it is
    // (DDL such as triggers).
    void exec(const QString& sql, const QVariantList& params = {}) const {
        if (params.isEmpty())
            database->admin().execDirect(sql);
        else
            database->admin().exec(sql, params);
    }

    // A book row written straight into the database (as another workstation would).
    void insertBook(const QVariantHash& values) const {
        QStringList columns;
        QStringList marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << QLatin1Char('`') + it.key() + QLatin1Char('`');
            marks << QStringLiteral("?");
            params << it.value();
        }
        exec(QStringLiteral("INSERT INTO Konyv (%1) VALUES (%2)")
                 .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             params);
    }

    // The values of `columns` of every book, one text per row ("a|b|<null>"), by title.
    QStringList books(const QString& columns = QStringLiteral("CIM")) const {
        QSqlQuery q = database->admin().exec(
            QStringLiteral("SELECT %1 FROM Konyv ORDER BY CIM, CAST(CIM AS BINARY)").arg(columns));
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    // One column of every row of a table, in the server's order.
    QStringList column(const QString& table, const QString& column) const {
        QSqlQuery q = database->admin().exec(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    QByteArray photoOf(const QString& title) const {
        QSqlQuery q =
            database->admin().exec(QStringLiteral("SELECT FOTO FROM Konyv WHERE CIM = ?"), {title});
        return q.next() ? q.value(0).toByteArray() : QByteArray("<no row>");
    }

    // The entries of a drop-down list.
    static QStringList entries(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
};

// The two databases of the row identity cases, kept for the whole run: one whose schema steps
// ran (every row has its identity) and one whose steps could not run, as an old server or a
// user without ALTER leaves it.
class IdentityDatabases {
public:
    void create(const QString& label) {
        withIdentity_ = std::make_unique<TestDatabase>(label + QStringLiteral("_id"));
        withoutIdentity_ = std::make_unique<TestDatabase>(label + QStringLiteral("_noid"), true,
                                                          SchemaStepsRun::NotRun);
    }
    void drop() {
        withIdentity_.reset();
        withoutIdentity_.reset();
    }
    TestDatabase& forIdentity(bool identity) {
        return identity ? *withIdentity_ : *withoutIdentity_;
    }

private:
    std::unique_ptr<TestDatabase> withIdentity_;
    std::unique_ptr<TestDatabase> withoutIdentity_;
};

// Runs `inside` once the modal window opened next is showing (the test goes on inside its
// event loop); `inside` must close it.
inline void whileModal(std::function<void()> inside) {
    QTimer::singleShot(0, [inside = std::move(inside)] { inside(); });
}

}  // namespace polcaro::test

#pragma once
// What the lending tests share: one test database per executable, emptied between test
// functions; a data module on it; the scripted dialogs; a capturing previewer; the lending
// windows as the program creates them, with a fixed clock; and rows written directly, as other
// windows or workstations would have written them.

#include "CapturingPreviewer.h"
#include "DataModuleFixture.h"
#include "database/DataModule.h"
#include "lending/LendingWindows.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace polcaro::test {

// A book row; the arguments left out take these values.
struct Book {
    Book(QString title, QString author = QStringLiteral("Szerző"),
         QString isbn = QStringLiteral("963-00-0000-1"), bool lent = false, bool discarded = false)
        : title(std::move(title)),
          author(std::move(author)),
          isbn(std::move(isbn)),
          lent(lent),
          discarded(discarded) {}
    QString title, author, isbn;
    bool lent, discarded;
};

// A lending row; an empty (null) return time leaves it open.
struct Lent {
    Lent(QString title, QString name = QStringLiteral("Kiss Anna"),
         QString number = QStringLiteral("A0000000001"),
         QString takeAway = QStringLiteral("2024.05.01 10:00:00"), QString returned = {},
         bool cancelled = false, bool discarded = false)
        : title(std::move(title)),
          name(std::move(name)),
          number(std::move(number)),
          takeAway(std::move(takeAway)),
          returned(std::move(returned)),
          cancelled(cancelled),
          discarded(discarded) {}
    QString title, name, number, takeAway, returned;
    bool cancelled, discarded;
};

class LendingFixture : public DataModuleFixture<> {
public:
    std::unique_ptr<CapturingPreviewer> previewer;
    std::unique_ptr<lending::LendingWindows> windows;
    // The moment the windows take as now.
    QDateTime now{QDate(2024, 5, 17), QTime(10, 30, 0)};

    // A data module with the local store and the lending windows; the tables are opened by
    // open(), after the test has written its rows.
    void start() {
        startDataModule();
        previewer = std::make_unique<CapturingPreviewer>();
        dm->openConfig();
        windows = std::make_unique<lending::LendingWindows>(*dm, *dialogs, *previewer, nullptr);
        const auto clock = [this] { return now; };
        windows->lendingWindow().setClock(clock);
        windows->returnWindow().setClock(clock);
    }
    void open() {
        dm->openTables();
        dm->fillLists();
    }

    // Returns false when a queued answer was left unused.
    bool stop() {
        windows.reset();
        return stopDataModule();
    }

    QSqlQuery sql(const QString& statement, const QVariantList& params = {}) const {
        return database->admin().exec(statement, params);
    }
    QVariant value(const QString& statement, const QVariantList& params = {}) const {
        QSqlQuery q = sql(statement, params);
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& statement, const QVariantList& params = {}) const {
        return value(statement, params).toInt();
    }

    void addBook(const Book& b) const {
        sql(QStringLiteral(
                "INSERT INTO Konyv (CIM, SZERZO, ISBN, KIADAS, KIADEV, ALLAPOT, SVE, KVE) "
                "VALUES (?, ?, ?, '2. kiadás', '1998', 'jó', ?, ?)"),
            {b.title, b.author, b.isbn, b.discarded ? 1 : 0, b.lent ? 1 : 0});
    }
    void addPerson(const QString& name, const QString& number, const QString& validity = {},
                   const QString& address = QStringLiteral("Pécs, Fő utca 1."),
                   const QString& phone = QStringLiteral("72/123-456")) const {
        sql(QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM, TAGS_ERV, CIM, TELEFON) VALUES "
                           "(?, ?, ?, ?, ?)"),
            {name, number, validity.isNull() ? QVariant(QMetaType(QMetaType::QString)) : validity,
             address, phone});
    }
    void addLending(const Lent& l) const {
        sql(QStringLiteral(
                "INSERT INTO Kolcsonzes (KINEK_NEV, KINEK_TAGS_SZAM, KONYV_CIM, KONYV_SZERZO, "
                "KONYV_ISBN, ELVITEL_DATIDOP, ELVITEL_ALLAPOT, VISSZAH_DATIDOP, VISSZAH_ALLAPOT, "
                "EGYEB, SELEJTEZVE, STORNVA) VALUES (?, ?, ?, 'Szerző', '963-00-0000-1', ?, 'jó', "
                "?, '', 'megjegyzés', ?, ?)"),
            {l.name, l.number, l.title, l.takeAway, l.returned, l.discarded ? 1 : 0,
             l.cancelled ? 1 : 0});
    }
    bool bookLent(const QString& title) const {
        return count(QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = ?"), {title}) != 0;
    }
    int lendingRows() const { return count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes")); }
    // Every lending as "take-away/return/cancelled", in take-away order: what a fault or a
    // conflict test compares before and after an operation.
    QStringList lendingStates() const {
        QStringList out;
        QSqlQuery q = sql(QStringLiteral(
            "SELECT ELVITEL_DATIDOP, IFNULL(VISSZAH_DATIDOP, ''), STORNVA FROM Kolcsonzes "
            "ORDER BY ELVITEL_DATIDOP"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() +
                       QLatin1Char('/') + q.value(2).toString();
        return out;
    }

    // What tells `shown` from a dataset that reads every row anew with the same filter and
    // order and goes to its first row: the first row whose values differ, a different row
    // count or current row; empty when they hold the same.
    QString differenceFromFullRead(const db::TableDataset& shown) const {
        db::TableDataset fresh(dm->UniConnection2, shown.tableName(), shown.keyColumn());
        fresh.setIndexFieldNames(shown.indexFieldNames());
        fresh.restoreFilterState(shown.filterState());
        fresh.open();
        if (shown.recordCount() != fresh.recordCount())
            return QStringLiteral("%1 rows instead of %2")
                .arg(shown.recordCount())
                .arg(fresh.recordCount());
        for (int r = 0; r < fresh.recordCount(); ++r)
            for (const db::FieldInfo& field : fresh.fields())
                if (shown.valueAt(r, field.name) != fresh.valueAt(r, field.name))
                    return QStringLiteral("row %1, %2: %3 instead of %4")
                        .arg(r)
                        .arg(field.name, shown.valueAt(r, field.name).toString(),
                             fresh.valueAt(r, field.name).toString());
        if (shown.currentRow() != fresh.currentRow())
            return QStringLiteral("current row %1 instead of %2")
                .arg(shown.currentRow())
                .arg(fresh.currentRow());
        return {};
    }
};

}  // namespace polcaro::test

#pragma once
// What the discard tests share: one test database per executable, emptied between test
// functions; a data module on it with the tables open; the scripted dialogs; the discard
// windows; and books and lendings inserted directly as rows.

#include "DataModuleFixture.h"
#include "database/DataModule.h"
#include "discard/DiscardWindows.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace polcaro::test {

// The scripted dialogs with a queue of save-dialog choices (path and selected filter).
class DiscardDialogs : public ScriptedDialogs {
public:
    QList<SaveFileChoice> choices;
    QStringList saveDialogs;
    SaveFileChoice saveFileChoice(const QString& caption, const QStringList& filters,
                                  const QString&) override {
        saveDialogs << caption + QLatin1Char(' ') + filters.join(QStringLiteral(";;"));
        if (choices.isEmpty()) {
            QTest::qFail("unexpected save dialog", __FILE__, __LINE__);
            return {};
        }
        return choices.takeFirst();
    }
};

class DiscardFixture : public DataModuleFixture<DiscardDialogs> {
public:
    std::unique_ptr<discard::DiscardWindows> windows;
    QDate today{2024, 3, 15};

    void start() {
        startDataModule();
        dm->openTables();
        windows = std::make_unique<discard::DiscardWindows>(*dm, *dialogs, nullptr);
        windows->discard().discardRun().setToday([this] { return today; });
    }

    bool stop() {
        windows.reset();
        return stopDataModule() && dialogs->choices.isEmpty();
    }

    // A book row with its title, value (null when invalid) and further columns.
    void book(const QString& title, const QVariant& value = {},
              const QVariantMap& more = {}) const {
        QStringList columns{QStringLiteral("CIM"), QStringLiteral("ERTEK"), QStringLiteral("SVE"),
                            QStringLiteral("KVE")};
        QVariantList values{title, value, false, more.value(QStringLiteral("KVE"), false)};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            if (it.key() == u"KVE") continue;
            columns << it.key();
            values << it.value();
        }
        insert(QStringLiteral("Konyv"), columns, values);
    }

    // An open lending of `title` taken away at `takenAway`.
    void lending(const QString& title, const QString& takenAway,
                 const QString& broughtBack = {}) const {
        insert(QStringLiteral("Kolcsonzes"),
               {QStringLiteral("KONYV_CIM"), QStringLiteral("KINEK_NEV"),
                QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("VISSZAH_DATIDOP"),
                QStringLiteral("SELEJTEZVE"), QStringLiteral("STORNVA")},
               {title, QStringLiteral("Kovács Anna"), takenAway,
                broughtBack.isEmpty() ? QVariant() : QVariant(broughtBack), false, false});
    }

    void insert(const QString& table, const QStringList& columns,
                const QVariantList& values) const {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        database->admin().exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                                   .arg(table, columns.join(u','), marks.join(u',')),
                               values);
    }

    // The values of `columns` of every row of `table` ordered by `order`, one text per row
    // ("a|b|c"), nulls as "<null>".
    QStringList rows(const QString& table, const QString& columns, const QString& order) const {
        QSqlQuery q = database->admin().exec(
            QStringLiteral("SELECT %1 FROM `%2` ORDER BY %3").arg(columns, table, order));
        QStringList out;
        const int n = q.record().count();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < n; ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }

    // The titles of the discarded books, in title order.
    QStringList discardedTitles() const {
        QStringList out;
        QSqlQuery q = database->admin().exec(
            QStringLiteral("SELECT CIM FROM Konyv WHERE SVE = 1 ORDER BY CIM"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
};

}  // namespace polcaro::test

// One workstation of the multi-process lending test: on its own connection it lends, returns
// and cancels at random on the given titles until its time is up, and writes one line per
// outcome to stdout, so that the test can compare what each workstation was told with what the
// database holds afterwards.
//
//   lending_worker <database> <seconds> <workstation number> <title>...
//
// Output lines (tab-separated):
//   lent <tag>                 a lending was stored; <tag> is its ELVITEL_ALLAPOT
//   returned <tag> <time>      the return of lending <tag> was stored with VISSZAH_DATIDOP <time>
//   cancelled <tag>            lending <tag> was cancelled
//   refused <what>             nothing written, and the workstation was told so (book lent,
//                              lending changed elsewhere)
//   failed <kind> <text>       the operation threw DbError (rolled back)
//   done <operations>          the end of the run
// The server address comes from the POLCARO_TEST_DB_* variables, as for every test.
#include "TestDatabase.h"
#include "database/TableDataset.h"
#include "lending/LendingOperations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

using namespace polcaro;

namespace {

QTextStream out(stdout);

void report(const QStringList& parts) {
    out << parts.join(QLatin1Char('\t')) << '\n';
    out.flush();
}

// The open lendings (not returned, not cancelled, not discarded) of `title` in the dataset.
QList<int> openRows(db::TableDataset& t, const QString& title) {
    QList<int> rows;
    for (int row = 0; row < t.recordCount(); ++row) {
        t.setCurrentRow(row);
        if (t.field(QStringLiteral("KONYV_CIM")).asString() == title &&
            t.field(QStringLiteral("VISSZAH_DATIDOP")).asString().trimmed().isEmpty() &&
            !t.field(QStringLiteral("STORNVA")).asBoolean() &&
            !t.field(QStringLiteral("SELEJTEZVE")).asBoolean())
            rows.append(row);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: lending_worker <database> <seconds> <number> <title>...\n", stderr);
        return 2;
    }
    const QString worker = QStringLiteral("w") + args.at(3);
    const QStringList titles = args.mid(4);
    const qint64 runMs = qint64(args.at(2).toDouble() * 1000);

    db::ConnectionSettings settings = test::TestDatabase::serverSettings();
    settings.database = args.at(1);
    db::Connection connection(QStringLiteral("worker"));
    connection.setSettings(settings);
    connection.setLockWaitSeconds(5);
    db::TableDataset lendings(connection, QStringLiteral("Kolcsonzes"),
                              QStringLiteral("KONYV_CIM"));
    try {
        connection.connect();
        lendings.open();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }

    QRandomGenerator random(quint32(args.at(3).toUInt() * 7919 + 17));
    QElapsedTimer timer;
    timer.start();
    int operations = 0;
    while (timer.elapsed() < runMs) {
        ++operations;
        const QString title = titles.at(int(random.bounded(titles.size())));
        const int choice = int(random.bounded(3));
        try {
            if (choice == 0) {
                const QString tag = worker + QLatin1Char('-') + QString::number(operations);
                lending::LendingRecord r;
                r.borrowerName = QStringLiteral("Munkaállomás ") + worker;
                r.membershipNumber = worker;
                r.title = title;
                r.takeAwayTime =
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
                r.condition = tag;
                switch (lending::Lending(connection).run(r)) {
                    case lending::LendOutcome::Lent:
                        report({QStringLiteral("lent"), tag});
                        break;
                    case lending::LendOutcome::AlreadyLent:
                        report({QStringLiteral("refused"), QStringLiteral("already lent")});
                        break;
                    case lending::LendOutcome::BookMissing:
                        report({QStringLiteral("refused"), QStringLiteral("book missing")});
                        break;
                }
                continue;
            }
            // A return or a cancellation of one of the open lendings of the title, as the
            // dataset read it: another workstation may have closed it meanwhile.
            lendings.refresh();
            const QList<int> rows = openRows(lendings, title);
            if (rows.isEmpty()) continue;
            lendings.setCurrentRow(rows.at(int(random.bounded(rows.size()))));
            const QString tag = lendings.field(QStringLiteral("ELVITEL_ALLAPOT")).asString();
            if (choice == 1) {
                const QString time = QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                     QLatin1Char('-') + worker;
                if (lending::Return(lendings).run({time, worker, tag}))
                    report({QStringLiteral("returned"), tag, time});
                else
                    report({QStringLiteral("refused"), QStringLiteral("return given up")});
            } else {
                if (lending::Cancellation(lendings).run())
                    report({QStringLiteral("cancelled"), tag});
                else
                    report({QStringLiteral("refused"), QStringLiteral("cancellation given up")});
            }
        } catch (const db::DbError& e) {
            report(
                {QStringLiteral("failed"), QString::number(int(e.kind())), e.text().simplified()});
        }
    }
    report({QStringLiteral("done"), QString::number(operations)});
    connection.disconnect();
    return 0;
}

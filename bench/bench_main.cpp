// polcaro-bench [--scale S] [--seed N] [--runs R] [figure...]
//   Makes sure the bench database (POLCARO_BENCH_DATABASE, default polcaro_bench) holds the
//   generated library of that scale and seed (generated once, reused while the marker table
//   says so), then measures every figure (or the ones named) in fresh processes: the program's
//   own code path through its windows (command to idle), the statements it sent through the
//   bare client, and the naive whole read, R runs each, medians. Two lines per figure (time and
//   memory): the three values and the program's ratio to each bare side.
// polcaro-bench measure FIGURE program|record|own|naive [STATEMENTS]
//   One measurement in this process; prints "RESULT <ms> <kB>". `record` is a program run that
//   writes the statements it sent to the file STATEMENTS; `own` sends them again through the
//   bare client.
// The server comes from the POLCARO_TEST_DB_* variables (scripts/mariadb-local env).
#include "BenchSupport.h"
#include "DataGenerator.h"
#include "Figures.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace polcaro;
using namespace polcaro::bench;

namespace {

struct Sample {
    double ms = 0;
    double kb = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the program's schema steps not yet recorded in the bench database on the generator's
// long-timeout connection, so no measured process pays for them. Throws when one cannot run.
void runPendingSchemaSteps(const db::Connection& c) {
    db::SchemaSteps steps(c);
    if (!steps.hasPending()) return;
    QElapsedTimer t;
    t.start();
    const db::SchemaStepsOutcome outcome = steps.run();
    if (!outcome.complete)
        throw std::runtime_error(QString(QStringLiteral("schema step ") + outcome.failedStep +
                                         QStringLiteral(": ") + outcome.serverError)
                                     .toStdString());
    std::printf("# schema steps %s run in %.1f s\n",
                qPrintable(outcome.ran.join(QStringLiteral(", "))), t.elapsed() / 1000.0);
    std::fflush(stdout);
}

// Fills the bench database unless its marker says it already holds this scale and seed; either
// way its schema steps are brought up to date before anything is measured.
void prepareDatabase(double scale, quint32 seed) {
    const db::ConnectionSettings server = serverSettings(false);
    const QString name = serverSettings(true).database;
    const auto adminConnection = housekeepingConnection(QStringLiteral("admin"), server);
    const db::Connection& admin = *adminConnection;
    const QString marker = QStringLiteral("%1/%2").arg(scale).arg(seed);
    {
        QSqlQuery q = admin.exec(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                           "AND TABLE_NAME = 'bench_marker'"),
            {name});
        if (q.next() && q.value(0).toInt() == 1) {
            QSqlQuery m = admin.exec(
                QStringLiteral("SELECT MARK FROM %1.bench_marker").arg(db::quoteIdentifier(name)));
            if (m.next() && m.value(0).toString() == marker) {
                std::printf("# database %s reused (scale %s, seed %u)\n", qPrintable(name),
                            qPrintable(QString::number(scale)), seed);
                runPendingSchemaSteps(
                    *housekeepingConnection(QStringLiteral("steps"), serverSettings(true)));
                return;
            }
        }
    }
    admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db::quoteIdentifier(name));
    admin.execDirect(db::createDatabaseStatement(name));
    for (const db::Table& t : db::schemaTables())
        admin.execDirect(db::createTableStatement(name, t));
    const auto generator =
        housekeepingConnection(QStringLiteral("generator"), serverSettings(true));
    db::Connection& c = *generator;
    // The steps go first, on the empty tables: the rows are then written with what the steps
    // added (row ids, markers), as the program's own writes would.
    runPendingSchemaSteps(c);
    const Volume v = Volume::scaled(scale);
    std::printf(
        "# generating: %d books (%d with a cover), %d persons, %d lendings (%d open), "
        "%d authors, %d publishers\n",
        v.books, v.photos, v.persons, v.lendings, v.openLendings, v.authors, v.publishers);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    generate(c, v, seed, QStringLiteral(POLCARO_SEED_DIR));
    c.execDirect(QStringLiteral("CREATE TABLE bench_marker (MARK VARCHAR(100))"));
    c.exec(QStringLiteral("INSERT INTO bench_marker VALUES (?)"), {marker});
    c.execDirect(QStringLiteral("ANALYZE TABLE Konyv, Kolcsonzes, KOSZ"));
    std::printf("# generated in %.1f s\n", t.elapsed() / 1000.0);
}

std::optional<Sample> runOnce(const QString& figure, const QString& side,
                              const QString& statements) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("measure"), figure, side, statements});
    if (!p.waitForFinished(60 * 60 * 1000) || p.exitCode() != 0) return std::nullopt;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT ")) {
            const QList<QByteArray> parts = line.split(' ');
            return Sample{parts.value(1).toDouble(), parts.value(2).toDouble()};
        }
    return std::nullopt;
}

std::optional<Sample> measureMedian(const QString& figure, const QString& side, int runs,
                                    const QString& statements) {
    std::vector<double> ms, kb;
    for (int i = 0; i < runs; ++i) {
        const auto s = runOnce(figure, side, statements);
        if (!s) return std::nullopt;
        ms.push_back(s->ms);
        kb.push_back(s->kb);
    }
    return Sample{median(ms), median(kb)};
}

QString cell(const std::optional<Sample>& s, bool memory) {
    if (!s) return QStringLiteral("-");
    return QString::number(memory ? s->kb / 1024.0 : s->ms, 'f', 1);
}

QString ratio(const std::optional<Sample>& program, const std::optional<Sample>& other,
              bool memory) {
    if (!program || !other) return QStringLiteral("-");
    const double a = memory ? program->kb : program->ms;
    const double b = memory ? other->kb : other->ms;
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

void printLine(const QString& name, const char* unit, const std::optional<Sample>& program,
               const std::optional<Sample>& own, const std::optional<Sample>& naive, bool memory) {
    std::printf("%-26s %-3s %11s %11s %11s %8s %8s\n", qPrintable(name), unit,
                qPrintable(cell(program, memory)), qPrintable(cell(own, memory)),
                qPrintable(cell(naive, memory)), qPrintable(ratio(program, own, memory)),
                qPrintable(ratio(program, naive, memory)));
    std::fflush(stdout);
}

int orchestrate(const QStringList& args) {
    double scale = 1.0;
    quint32 seed = 20261217;
    int runs = 3;
    QStringList chosen;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--scale" && i + 1 < args.size())
            scale = args[++i].toDouble();
        else if (args[i] == "--seed" && i + 1 < args.size())
            seed = args[++i].toUInt();
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            chosen << args[i];
    }
    prepareDatabase(scale, seed);
    QTemporaryDir folder;
    std::printf(
        "# program: the window's own code, command to idle; own: the statements the program "
        "sent,\n# through the bare client; naive: the whole read (or plain statements). "
        "Medians of %d fresh processes.\n",
        runs);
    std::printf("# %-24s %-3s %11s %11s %11s %8s %8s\n", "name", "", "program", "own", "naive",
                "p/own", "p/naive");
    for (const FigureInfo& f : figures()) {
        if (!chosen.isEmpty() && !chosen.contains(f.name)) continue;
        const QString statements = folder.filePath(f.name + QStringLiteral(".sql"));
        std::optional<Sample> own;
        // One program run records the statements (its time is not counted: the server's log
        // slows it), then the timed runs of each side.
        if (hasOwnSide(f.name) && runOnce(f.name, QStringLiteral("record"), statements))
            own = measureMedian(f.name, QStringLiteral("own"), runs, statements);
        const auto program = measureMedian(f.name, QStringLiteral("program"), runs, statements);
        const auto naive = measureMedian(f.name, QStringLiteral("naive"), runs, statements);
        if (!program) {
            std::printf("%-26s failed\n", qPrintable(f.name));
            continue;
        }
        printLine(f.name, "ms", program, own, naive, false);
        printLine(f.name + QStringLiteral(".mem"), "MB", program, own, naive, true);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == "measure" && args.size() >= 3) {
            const QString side = args[2];
            setStatementFile(args.value(3), side == QLatin1String("record"));
            const auto result = measure(args[1], side == QLatin1String("own")     ? Side::Own
                                                 : side == QLatin1String("naive") ? Side::Naive
                                                                                  : Side::Program);
            std::printf("RESULT %.3f %ld\n", result.ms, result.kb);
            return 0;
        }
        return orchestrate(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "polcaro-bench: %s\n", e.what());
        return 1;
    }
}

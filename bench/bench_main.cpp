// polcaro-bench [--scale S] [--seed N] [--runs R] [figure...]
//   Makes sure the bench database (POLCARO_BENCH_DATABASE, default polcaro_bench) holds the
//   generated library of that scale and seed (generated once, reused while the marker table
//   says so), then measures every figure (or the ones named) in fresh processes: the program's
//   own code path and the bare client's equivalent, R runs each, medians. One line per figure:
//   name, value, unit, the bare value and the ratio.
// polcaro-bench measure FIGURE program|bare
//   One measurement in this process; prints "RESULT <ms> <kB>".
// The server comes from the POLCARO_TEST_DB_* variables (scripts/mariadb-local env).
#include "BenchSupport.h"
#include "DataGenerator.h"
#include "Figures.h"
#include "database/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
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

// Fills the bench database unless its marker says it already holds this scale and seed.
void prepareDatabase(double scale, quint32 seed) {
    const db::ConnectionSettings server = serverSettings(false);
    const QString name = serverSettings(true).database;
    db::Connection admin(QStringLiteral("admin"));
    admin.setSettings(server);
    admin.connect();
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
                return;
            }
        }
    }
    admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db::quoteIdentifier(name));
    admin.execDirect(db::createDatabaseStatement(name));
    for (const db::Table& t : db::schemaTables())
        admin.execDirect(db::createTableStatement(name, t));
    db::Connection c(QStringLiteral("generator"));
    c.setSettings(serverSettings(true));
    c.connect();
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

std::optional<Sample> runOnce(const QString& figure, const QString& side) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("measure"), figure, side});
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0) return std::nullopt;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT ")) {
            const QList<QByteArray> parts = line.split(' ');
            return Sample{parts.value(1).toDouble(), parts.value(2).toDouble()};
        }
    return std::nullopt;
}

std::optional<Sample> measureMedian(const QString& figure, const QString& side, int runs) {
    std::vector<double> ms, kb;
    for (int i = 0; i < runs; ++i) {
        const auto s = runOnce(figure, side);
        if (!s) return std::nullopt;
        ms.push_back(s->ms);
        kb.push_back(s->kb);
    }
    return Sample{median(ms), median(kb)};
}

void printLine(const QString& name, double value, const char* unit, std::optional<double> bare) {
    if (bare)
        std::printf("%-26s %10.1f %-3s   bare %10.1f %-3s   ratio %6.2f\n", qPrintable(name), value,
                    unit, *bare, unit, *bare > 0 ? value / *bare : 0.0);
    else
        std::printf("%-26s %10.1f %-3s\n", qPrintable(name), value, unit);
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
    std::printf(
        "# name                        value unit   bare equivalent        ratio "
        "(medians of %d fresh processes)\n",
        runs);
    for (const FigureInfo& f : figures()) {
        if (!chosen.isEmpty() && !chosen.contains(f.name)) continue;
        const auto program = measureMedian(f.name, QStringLiteral("program"), runs);
        const auto bare = measureMedian(f.name, QStringLiteral("bare"), runs);
        if (!program) {
            std::printf("%-26s failed\n", qPrintable(f.name));
            continue;
        }
        printLine(f.name, program->ms, "ms", bare ? std::optional(bare->ms) : std::nullopt);
        printLine(f.name + QStringLiteral(".mem"), program->kb / 1024.0, "MB",
                  bare ? std::optional(bare->kb / 1024.0) : std::nullopt);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == "measure" && args.size() == 3) {
            const auto result = measure(args[1], args[2] == "bare");
            std::printf("RESULT %.3f %ld\n", result.ms, result.kb);
            return 0;
        }
        return orchestrate(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "polcaro-bench: %s\n", e.what());
        return 1;
    }
}

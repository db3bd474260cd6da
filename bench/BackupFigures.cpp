/*
 * Measures one full backup or one full restore, through the program's own backup code or, with
 * bare set, through shell pipelines of the MariaDB client tools and zstd. Both figures work in a
 * temporary folder that goes away with the function, and both pass the measured part to one timing
 * helper, which gives the milliseconds and the memory growth. The restore figure makes its file
 * outside the clock and loads it into a second database, dropped before and after, so the source
 * database is only read.
 */
#include "BackupFigures.h"

#include "BenchSupport.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "common/Progress.h"
#include "database/Schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace polcaro::bench {

namespace {

const QString kRestored = QStringLiteral("polcaro_bench_restored");

// Runs a shell pipeline with the server's password in the environment (never on the command
// line). Throws when it fails.
void pipeline(const QString& command) {
    const db::ConnectionSettings s = serverSettings(false);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    p.setProcessEnvironment(env);
    // With pipefail a failing mariadb-dump fails the whole command; otherwise bash would report
    // only the exit status of zstd, the last in the pipe.
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-o"), QStringLiteral("pipefail"), QStringLiteral("-c"), command});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("failed: " + command.toStdString() + "\n" +
                                 p.readAllStandardError().toStdString());
}

QString clientArgs() {
    const db::ConnectionSettings s = serverSettings(false);
    return QStringLiteral("-h %1 -P %2 -u %3").arg(s.server).arg(s.port).arg(s.user);
}

QString dumpCommand(const QString& file) {
    return QStringLiteral("mariadb-dump %1 --single-transaction %2 | zstd -q -f -o %3")
        .arg(clientArgs(), serverSettings(true).database, file);
}

void dropRestored() {
    pipeline(
        QStringLiteral("mariadb %1 -e 'DROP DATABASE IF EXISTS %2'").arg(clientArgs(), kRestored));
}

Result timedStep(const std::function<void()>& step) {
    QElapsedTimer t;
    // The peak is lowered before the starting size is read, so earlier steps don't count: 90000 kB
    // at the start and a peak of 130000 kB give 40000. Only this process is measured, not the
    // memory of the tools that a pipeline starts.
    resetPeak();
    const long before = residentKb();
    t.start();
    step();
    Result r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.kb = std::max(0L, peakKb() - before);
    return r;
}

void tellSize(const char* what, const QString& file) {
    std::fprintf(stderr, "%s file: %.1f MB\n", what, double(QFileInfo(file).size()) / 1048576.0);
}

}  // namespace

Result backupFigure(bool bare) {
    QTemporaryDir dir;
    const QString file =
        dir.filePath(bare ? QStringLiteral("dump.sql.zst") : QStringLiteral("b.pmentes"));
    NoProgress progress;
    const Result r = timedStep([&] {
        if (bare)
            pipeline(dumpCommand(file));
        else
            backup::writeBackup(serverSettings(true), file, progress);
    });
    tellSize(bare ? "mariadb-dump | zstd" : "backup", file);
    return r;
}

Result restoreFigure(bool bare) {
    QTemporaryDir dir;
    const QString file =
        dir.filePath(bare ? QStringLiteral("dump.sql.zst") : QStringLiteral("b.pmentes"));
    NoProgress progress;
    if (bare)
        pipeline(dumpCommand(file));
    else
        backup::writeBackup(serverSettings(true), file, progress);
    dropRestored();
    Result r;
    try {
        r = timedStep([&] {
            if (bare) {
                // A dump of one named database holds no CREATE DATABASE, so the target is made
                // here, inside the measured time.
                pipeline(QStringLiteral("mariadb %1 -e 'CREATE DATABASE %2 CHARACTER SET latin2 "
                                        "COLLATE latin2_hungarian_ci'")
                             .arg(clientArgs(), kRestored));
                pipeline(QStringLiteral("zstd -q -dc %1 | mariadb %2 %3")
                             .arg(file, clientArgs(), kRestored));
            } else {
                backup::restoreBackup(serverSettings(false), file, kRestored, false, progress);
            }
        });
    } catch (...) {
        // The half-loaded database is removed before the error goes on to the caller.
        dropRestored();
        throw;
    }
    dropRestored();
    return r;
}

}  // namespace polcaro::bench

// polcaro-seed-build: checks the CSV sources of the seed database and writes the database file.
//
//   polcaro-seed-build --sources DIR --output FILE [--settings DIR]
//   polcaro-seed-build --sources DIR --check
//
// The protected tables carry the table password of the program folder that will use the file:
// it is read as the program reads it, from polcaro.ini in the --settings folder (by default the
// folder of FILE) or from POLCARO_LOCALSTORE_TABLE_PASSWORD. Without a configured password the
// protected tables are left sealed for the installation: no password opens them until a copy
// of Polcaro seals its working copy of the file with its own table password (the file a build
// and an installation ship).

#include "common/Settings.h"
#include "database/DbError.h"
#include "database/LocalStore.h"
#include "database/SeedSources.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

using namespace polcaro;

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString p;
    for (int i = 0; i < 32; ++i)
        p += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the Polcaro seed database."));
    parser.addHelpOption();
    const QCommandLineOption sources(QStringLiteral("sources"),
                                     QStringLiteral("Folder of the CSV sources."),
                                     QStringLiteral("dir"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("The seed database file to write."),
                                    QStringLiteral("file"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Program folder whose settings give the table password (default: the "
                       "folder of the output file)."),
        QStringLiteral("dir"));
    const QCommandLineOption checkOnly(QStringLiteral("check"),
                                       QStringLiteral("Only check the sources."));
    parser.addOptions({sources, output, settings, checkOnly});
    parser.process(app);
    if (!parser.isSet(sources) || (!parser.isSet(output) && !parser.isSet(checkOnly)))
        parser.showHelp(2);

    try {
        const db::SeedSources seed = db::SeedSources::read(parser.value(sources));
        const QStringList problems = seed.check();
        for (const QString& p : problems) say(p);
        if (!problems.isEmpty()) {
            say(QStringLiteral("%1 problem(s) in the seed sources").arg(problems.size()));
            return 1;
        }
        if (parser.isSet(checkOnly)) return 0;

        const QString file = parser.value(output);
        const QString folder =
            parser.isSet(settings) ? parser.value(settings) : QFileInfo(file).absolutePath();
        const QString password = Settings::load(folder).localStoreTablePassword;
        if (!password.isEmpty()) {
            seed.write(file, password);
            return 0;
        }
        // The protected tables are written under a throwaway password and then marked: each
        // installation seals them with its own.
        seed.write(file, randomPassword());
        db::LocalStore store(QStringLiteral("seed-build"), file);
        store.connect();
        for (const db::SeedRows& rows : seed.tables)
            if (rows.table->passwordProtected) store.markTableUnsealed(rows.table->table);
        store.disconnect();
        say(QStringLiteral("No table password is configured for %1: the protected seed tables "
                           "are sealed for the installation, which seals its own copy with its "
                           "table password.")
                .arg(folder));
        return 0;
    } catch (const db::SeedSourceError& e) {
        say(e.text());
    } catch (const db::DbError& e) {
        say(e.text());
    } catch (const SettingsError& e) {
        say(e.text());
    }
    return 1;
}

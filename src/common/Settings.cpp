#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

namespace polcaro {
namespace {

// Group/key pairs as they stand in the file; the environment name is derived from them.
struct Entry {
    const char* key;  // "group/key"
    QString Settings::*text = nullptr;
    int Settings::*number = nullptr;
    bool secret = false;
};

const Entry kEntries[] = {
    {"catalogue/host", &Settings::catalogueHost},
    {"catalogue/port", nullptr, &Settings::cataloguePort},
    {"catalogue/database", &Settings::catalogueDatabase},
    {"catalogue/user", &Settings::catalogueUser},
    {"catalogue/password", &Settings::cataloguePassword, nullptr, true},
    {"localstore/table_password", &Settings::localStoreTablePassword, nullptr, true},
    {"updater/ftp_host", &Settings::ftpHost},
    {"updater/ftp_port", nullptr, &Settings::ftpPort},
    {"updater/ftp_user", &Settings::ftpUser},
    {"updater/ftp_password", &Settings::ftpPassword, nullptr, true},
    {"updater/ftp_directory", &Settings::ftpDirectory},
    {"updater/info_file", &Settings::updateInfoFile},
    {"updater/after_run", &Settings::updateAfterRun},
    {"updater/public_key", &Settings::updatePublicKey},
    {"database/lock_wait_seconds", nullptr, &Settings::lockWaitSeconds},
};

QString environmentName(const char* key) {
    return QStringLiteral("POLCARO_") +
           QString::fromLatin1(key).toUpper().replace(QLatin1Char('/'), QLatin1Char('_'));
}

void assign(Settings& s, const Entry& e, const QString& value) {
    if (e.text) {
        s.*(e.text) = value;
        return;
    }
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        throw SettingsError(QStringLiteral("Hibás beállítás: %1 értéke nem egész szám (%2) !")
                                .arg(QString::fromLatin1(e.key), value));
    s.*(e.number) = n;
}

bool readableByOthers(const QString& path) {
    const auto p = QFileInfo(path).permissions();
    return p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther);
}

}  // namespace

Settings Settings::load(const QString& folder) {
    Settings s;
    const QString path = QDir(folder).filePath(fileName());
    if (QFileInfo::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        bool holdsSecret = false;
        for (const Entry& e : kEntries) {
            const QVariant v = file.value(QString::fromLatin1(e.key));
            if (!v.isValid()) continue;
            const QString text = v.toString();
            if (e.secret && !text.isEmpty()) holdsSecret = true;
            assign(s, e, text);
        }
        if (holdsSecret && readableByOthers(path))
            throw SettingsError(
                QStringLiteral("A beállítási fájl (%1) jelszót tartalmaz, de nem csak a "
                               "tulajdonosa olvashatja ! Állítsa a jogait csak a tulajdonos "
                               "számára olvashatóra (chmod 600).")
                    .arg(QDir::toNativeSeparators(path)));
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const Entry& e : kEntries) {
        const QString name = environmentName(e.key);
        if (env.contains(name)) assign(s, e, env.value(name));
    }
    return s;
}

}  // namespace polcaro

#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>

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
    {"database/tls", &Settings::databaseTls},
    {"database/tls_ca", &Settings::databaseTlsCa},
    {"lookup/timeout_seconds", nullptr, &Settings::lookupTimeoutSeconds},
};

// The keys of one [lookup_targetN] group.
struct TargetEntry {
    const char* key;
    QString LookupTarget::*text = nullptr;
    int LookupTarget::*number = nullptr;
};

const TargetEntry kTargetEntries[] = {
    {"name", &LookupTarget::name},         {"host", &LookupTarget::host},
    {"port", nullptr, &LookupTarget::port}, {"database", &LookupTarget::database},
    {"protocol", &LookupTarget::protocol}, {"syntax", &LookupTarget::syntax},
    {"charset", &LookupTarget::charset},
};

QString environmentName(const char* key) {
    return QStringLiteral("POLCARO_") +
           QString::fromLatin1(key).toUpper().replace(QLatin1Char('/'), QLatin1Char('_'));
}

int wholeNumber(const QString& key, const QString& value) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        throw SettingsError(
            QStringLiteral("Hibás beállítás: %1 értéke nem egész szám (%2) !").arg(key, value));
    return n;
}

void assign(Settings& s, const Entry& e, const QString& value) {
    if (e.text)
        s.*(e.text) = value;
    else
        s.*(e.number) = wholeNumber(QString::fromLatin1(e.key), value);
}

// The lookup targets: the file's [lookup_targetN] groups with their environment overrides,
// N from 1 up; a group whose host is empty is left out. A syntax or protocol the lookup does
// not speak is refused here, so a mistyped file is noticed at start, not at the first lookup.
std::vector<LookupTarget> readLookupTargets(const QHash<QString, QString>& file,
                                        const QProcessEnvironment& env) {
    std::vector<LookupTarget> targets;
    for (int n = 1; n <= Settings::kMaxLookupTargets; ++n) {
        LookupTarget t;
        for (const TargetEntry& e : kTargetEntries) {
            const QString key =
                QStringLiteral("lookup_target%1/%2").arg(n).arg(QLatin1String(e.key));
            QString value = file.value(key);
            const bool inFile = file.contains(key);
            const QString envName = environmentName(key.toLatin1().constData());
            if (env.contains(envName)) value = env.value(envName);
            else if (!inFile) continue;
            if (e.text)
                t.*(e.text) = value;
            else
                t.*(e.number) = wholeNumber(key, value);
        }
        if (t.host.trimmed().isEmpty()) continue;
        t.syntax = t.syntax.trimmed().toUpper();
        t.protocol = t.protocol.trimmed().toLower();
        if (t.syntax != QLatin1String("MARC21") && t.syntax != QLatin1String("UNIMARC"))
            throw SettingsError(
                QStringLiteral("Hibás beállítás: lookup_target%1/syntax csak MARC21 vagy UNIMARC "
                               "lehet (%2) !")
                    .arg(n)
                    .arg(t.syntax));
        if (t.protocol != QLatin1String("z3950") && t.protocol != QLatin1String("sru"))
            throw SettingsError(
                QStringLiteral("Hibás beállítás: lookup_target%1/protocol csak z3950 vagy sru "
                               "lehet (%2) !")
                    .arg(n)
                    .arg(t.protocol));
        targets.push_back(t);
    }
    return targets;
}

// The file's values as written: "[group]" lines open a group, "key=value" lines give the value
// of "group/key" as the raw text after the first "=", blanks around it removed. Lines starting
// with ";" or "#" are comments. No quoting, escapes or lists: a password such as "abc,defg" or
// "a;b" is exactly what was typed. A later line of the same key wins.
QHash<QString, QString> readIniFile(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SettingsError(QStringLiteral("A beállítási fájl (%1) nem olvasható: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    QString group;
    bool first = true;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A byte order mark, as some editors write it, is not part of the first line.
        if (first && line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
        first = false;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        values.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key,
                      line.mid(eq + 1).trimmed());
    }
    return values;
}

// Only the two known modes (empty is the default): a mistyped "requried" must not quietly mean
// "preferred".
void checkDatabaseTls(const QString& value) {
    const QString mode = value.trimmed().toLower();
    if (!mode.isEmpty() && mode != QLatin1String("preferred") && mode != QLatin1String("required"))
        throw SettingsError(
            QStringLiteral("Hibás beállítás: database/tls értéke preferred vagy required "
                           "lehet (%1) !")
                .arg(value));
}

bool readableByOthers(const QString& path) {
    const auto p = QFileInfo(path).permissions();
    return p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther);
}

}  // namespace

Settings Settings::load(const QString& folder) {
    Settings s;
    const QString path = QDir(folder).filePath(fileName());
    QHash<QString, QString> file;
    if (QFileInfo::exists(path)) {
        file = readIniFile(path);
        bool holdsSecret = false;
        for (const Entry& e : kEntries) {
            const auto it = file.constFind(QString::fromLatin1(e.key));
            if (it == file.cend()) continue;
            if (e.secret && !it->isEmpty()) holdsSecret = true;
            assign(s, e, *it);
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
    checkDatabaseTls(s.databaseTls);
    s.lookupTargets = readLookupTargets(file, env);
    return s;
}

}  // namespace polcaro

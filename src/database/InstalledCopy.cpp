/*
 * Chooses the data folder of a copy and sets it up at start. prepareCopy() works in a fixed order:
 * the data folder must exist before the settings file is written into it, and the table password
 * must be known before the seed's tables can be sealed with it. The working seed carries the hash
 * of the shipped file it came from, and comparing that with the shipped file's present hash
 * decides whether it is made again. The helpers open each SQLite file through a short-lived
 * LocalStore of their own, and message() words the result for the user.
 */
#include "database/InstalledCopy.h"

#include "common/PackagedCopy.h"
#include "common/Settings.h"
#include "common/SettingsWriter.h"
#include "database/LocalStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>

namespace polcaro::db {
namespace {

const QString kOriginTable = QStringLiteral("polcaro_seed_origin");
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Qt keeps connections by name for the whole process, and adding a name again replaces the earlier
// connection. The counter is shared by all bases, so the names run like copy-config#1,
// seed-origin#2.
QString uniqueConnection(const QString& base) {
    static int instances = 0;
    return QStringLiteral("%1#%2").arg(base).arg(++instances);
}

// The alphabet leaves out characters that are easily misread, such as I, O, l, 0 and 1. sizeof
// also counts the closing zero byte, so the - 1 keeps that byte from being drawn.
QString randomTablePassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 8; ++i)
        password +=
            QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return password;
}

bool storeHasConfig(const QString& folder) {
    const QString path = QDir(folder).filePath(LocalStore::defaultFileName());
    // connect() would create a missing file, so the question is answered here before a store is
    // opened.
    if (!QFileInfo(path).isFile()) return false;
    LocalStore store(uniqueConnection(QStringLiteral("copy-config")), path);
    store.connect();
    const bool has = store.hasTable(QStringLiteral("Config"));
    store.disconnect();
    return has;
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Usage, QStringLiteral("seed"),
                      QStringLiteral("A kezdőadatbázis nem olvasható: %1 !")
                          .arg(QDir::toNativeSeparators(path)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through the device piece by piece, so a large seed is not held in memory
    // whole.
    hash.addData(&file);
    return hash.result().toHex();
}

// The hash of the shipped file the working seed was made from; empty when unknown.
QByteArray workingSeedOrigin(const QString& path) {
    // A missing working seed gives an empty origin. That differs from the 64 hex digits of
    // fileHash(), so prepareCopy() goes on to make the seed.
    if (!QFileInfo(path).isFile()) return {};
    LocalStore store(uniqueConnection(QStringLiteral("seed-origin")), path);
    store.connect();
    QByteArray origin;
    if (store.hasTable(kOriginTable)) {
        QSqlQuery q = store.exec(QStringLiteral("SELECT sha256 FROM %1").arg(kOriginTable));
        if (q.next()) origin = q.value(0).toByteArray();
    }
    store.disconnect();
    return origin;
}

void makeWorkingSeed(const QString& shipped, const QByteArray& origin, const QString& working,
                     const QString& password) {
    // Made beside the working seed and put in its place only when complete.
    const QString part = working + QStringLiteral(".part");
    // QFile::copy() refuses to overwrite, so a part file left by an interrupted run has to go
    // first.
    QFile::remove(part);
    if (!QFile::copy(shipped, part))
        throw DbError(DbError::Kind::Usage, QStringLiteral("seed"),
                      QStringLiteral("A kezdőadatbázis nem másolható ide: %1 !")
                          .arg(QDir::toNativeSeparators(part)));
    // The copy takes over the permissions of the shipped file, which may be read-only; the store
    // below has to write into it.
    QFile::setPermissions(part, kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);
    try {
        LocalStore store(uniqueConnection(QStringLiteral("seed-seal")), part);
        store.connect();
        for (const QString& table : store.unsealedTables()) store.protectTable(table, password);
        // The shipped file may itself contain this table; dropping it leaves exactly one row, the
        // one workingSeedOrigin() reads.
        store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kOriginTable));
        store.exec(QStringLiteral("CREATE TABLE %1 (sha256 TEXT NOT NULL)").arg(kOriginTable));
        store.exec(QStringLiteral("INSERT INTO %1 (sha256) VALUES (?)").arg(kOriginTable),
                   {QString::fromLatin1(origin)});
        store.disconnect();
    } catch (...) {
        // The store went out of scope when the exception left the try block, so its connection is
        // closed before the file is removed.
        QFile::remove(part);
        throw;
    }
    // QFile::rename() does not replace an existing file, so the old working seed must be out of
    // the way first.
    QFile::remove(working);
    if (!QFile::rename(part, working))
        throw DbError(DbError::Kind::Usage, QStringLiteral("seed"),
                      QStringLiteral("A kezdőadatbázis nem írható: %1 !")
                          .arg(QDir::toNativeSeparators(working)));
}

}  // namespace

CopyFolders copyFolders(const QString& programFolder, const QString& userFolder) {
    const QFileInfo program(programFolder);
    // A packaged copy's folder is the package manager's, even for root who may write there.
    const bool ownFolder =
        program.isDir() && program.isWritable() && !isPackagedCopy(program.absoluteFilePath());
    // userFolder is passed on as given: whether it exists is settled later, in prepareCopy().
    return {program.absoluteFilePath(), ownFolder ? program.absoluteFilePath() : userFolder};
}

QString userConfigFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("polcaro"));
}

QString shippedSeedPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("seed/polcaro-seed.sqlite"));
}

QString CopyPreparation::message() const {
    if (createdSettingsFile.isEmpty()) return {};
    QString text = QStringLiteral(
                       "A program első indítása ebben a mappában: %1\n\n"
                       "Létrejött a helyi adattár táblajelszava (véletlen jelszó) a(z) %2 "
                       "beállítási fájlban, amelyet csak a tulajdonosa olvashat.")
                       .arg(QDir::toNativeSeparators(dataFolder),
                            QDir::toNativeSeparators(createdSettingsFile));
    // Added only on a run that also created the password, since "this password" refers to the
    // sentence before.
    if (seedPrepared)
        text += QStringLiteral(
                    "\nA kezdőadatbázis (%1) védett táblái ezzel a jelszóval "
                    "olvashatók.")
                    .arg(QDir::toNativeSeparators(seedPath));
    text += QStringLiteral(
        "\nA belépési adatok, a cégadatok és a beállítások ebben a mappában "
        "maradnak.");
    return text;
}

CopyPreparation prepareCopy(const CopyFolders& folders) {
    CopyPreparation done;
    done.dataFolder = folders.data;
    const QDir data(folders.data);
    if (!data.exists()) {
        if (!QDir().mkpath(folders.data))
            throw SettingsError(QStringLiteral("A beállítások mappája (%1) nem hozható létre !")
                                    .arg(QDir::toNativeSeparators(folders.data)));
        // A folder needs the execute bit to be entered. Only a folder created here gets these
        // permissions; an existing one keeps its own.
        QFile::setPermissions(folders.data, kOwnerOnly | QFile::ExeOwner);
    }

    QString password = Settings::load(folders.data).localStoreTablePassword;
    // A store whose Config is sealed already keeps its password: a new one would lock it out.
    if (password.isEmpty() && !storeHasConfig(folders.data)) {
        password = randomTablePassword();
        const QString ini = data.filePath(Settings::fileName());
        // The new password also stays in the local variable, so the seed below is sealed with the
        // same one without loading the settings again.
        writeSetting(ini, QStringLiteral("localstore"), QStringLiteral("table_password"), password);
        done.createdSettingsFile = ini;
    }

    const QString shipped = shippedSeedPath(folders.program);
    done.seedPath = data.filePath(QStringLiteral("polcaro-seed.sqlite"));
    // The password is still empty when Config exists but no password is set; the seed is then left
    // alone rather than sealed with an empty password. seedPath is filled in even so, whether or
    // not that file exists.
    if (password.isEmpty() || !QFileInfo(shipped).isFile()) return done;
    const QByteArray origin = fileHash(shipped);
    if (workingSeedOrigin(done.seedPath) == origin) return done;
    makeWorkingSeed(shipped, origin, done.seedPath, password);
    done.seedPrepared = true;
    return done;
}

}  // namespace polcaro::db

// The whole update loop as a library meets it: the publisher's scripts/release makes a release
// of a newer version, an FTP server on 127.0.0.1 serves its upload folder, an installed copy's
// update command writes the hand-off file and starts that copy's own Update (unattended, so no
// window waits for a click), and Update installs the release into the copy and starts the
// after-run program again (a stand-in that records the version it finds). A copy set up from
// the example settings file, written by hand, goes through its first start (which writes its
// table password into that file) and still takes the update.

#include "FtpTestServer.h"
#include "TestPackages.h"
#include "common/Settings.h"
#include "test_config.h"
#include "updater/handoff/StartUpdate.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro;
using namespace polcaro::test;

namespace {

const QString kNewVersion = QStringLiteral("3.0.2.0");
const QString kServerDirectory = QStringLiteral("anon_ftp/updatesb");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// Every file and folder below `folder` (but `skip`, a folder relative to it) with a hash of its
// content and its permissions.
QMap<QString, QByteArray> snapshot(const QString& folder, const QString& skip = QString()) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!skip.isEmpty() && (relative == skip || relative.startsWith(skip + QLatin1Char('/'))))
            continue;
        const QFileInfo info(path);
        files[relative] =
            info.isDir()
                ? QByteArray("<folder>")
                : QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex() +
                      '|' + QByteArray::number(int(info.permissions()));
    }
    return files;
}

// Runs a program to its end; its exit code, or -1 when it did not end normally.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(600000)) return -1;
    if (output) *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The example settings file filled in as a person would: only values after "=", nothing else
// touched. `values` maps a key to its value; every key must stand in the example once.
QByteArray filledExample(const QMap<QString, QString>& values) {
    QByteArray text = readFile(QStringLiteral(POLCARO_SOURCE_DIR "/polcaro.ini.example"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QRegularExpression line(QStringLiteral("^%1=.*$").arg(it.key()),
                                      QRegularExpression::MultilineOption);
        QString replaced = QString::fromUtf8(text);
        if (replaced.count(line) != 1) return {};
        replaced.replace(line, it.key() + QLatin1Char('=') + it.value());
        text = replaced.toUtf8();
    }
    return text;
}

// Every setting, so two readings can be compared whole.
QStringList everySetting(const Settings& s) {
    return {s.catalogueHost,
            QString::number(s.cataloguePort),
            s.catalogueDatabase,
            s.catalogueUser,
            s.cataloguePassword,
            s.localStoreTablePassword,
            s.ftpHost,
            QString::number(s.ftpPort),
            s.ftpUser,
            s.ftpPassword,
            s.ftpDirectory,
            s.updateInfoFile,
            s.updateAfterRun,
            s.updatePublicKey,
            QString::number(s.lockWaitSeconds)};
}

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(path, target)) return false;
    }
    return true;
}

}  // namespace

class TestUpdateLoop : public QObject {
    Q_OBJECT

    FtpTestServer server_;
    QTemporaryDir keys_;
    KeyPair key_;
    KeyPair otherKey_;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(server_.start(&error), qPrintable(error));
        key_ = makeKeyPair(keys_.path(), QStringLiteral("publisher.key"));
        otherKey_ = makeKeyPair(keys_.path(), QStringLiteral("other.key"));
        QVERIFY(!key_.publicKey.isEmpty() && !otherKey_.publicKey.isEmpty());
        // Update runs without a user; the restarted stand-in needs no display either.
        qputenv("POLCARO_UPDATE_UNATTENDED", "1");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void updateLoop_data() {
        QTest::addColumn<bool>("rawSignature");
        QTest::addColumn<bool>("otherKey");
        // The copy's Update is a link to another copy's: the update still goes into the copy
        // that wrote the hand-off file, and the other copy stays as it was.
        QTest::addColumn<bool>("updateThroughLink");
        // The settings file is the example filled in by hand (comments, a base64 key ending
        // in "=", a password with a comma, no table password), and the copy's own first start
        // writes its table password into it before the update.
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("base64 signature") << false << false << false << false;
        QTest::newRow("raw signature") << true << false << false << false;
        QTest::newRow("Update reached through a link") << false << false << true << false;
        QTest::newRow("signed with another key") << false << true << false << false;
        QTest::newRow("hand-written settings after the first start")
            << false << false << false << true;
    }
    void updateLoop() {
        QFETCH(bool, rawSignature);
        QFETCH(bool, otherKey);
        QFETCH(bool, updateThroughLink);
        QFETCH(bool, firstStart);
        const bool installs = !otherKey;
        QTemporaryDir top;
        const QDir base(top.path());

        // The publisher's side.
        QStringList arguments = {QStringLiteral(POLCARO_SOURCE_DIR "/scripts/release"),
                                 QStringLiteral("--key"),
                                 otherKey ? otherKey_.secretKeyFile : key_.secretKeyFile,
                                 QStringLiteral("--output"), base.filePath("release")};
        if (rawSignature) arguments << QStringLiteral("--raw-signature");
        arguments << kNewVersion;
        qputenv("POLCARO_BUILD_DIR", POLCARO_BUILD_DIR);
        QString output;
        QVERIFY2(run(QStringLiteral("/bin/bash"), arguments, &output) == 0, qPrintable(output));

        const QDir upload(base.filePath("release/upload/" + kServerDirectory));
        const QString package = QStringLiteral("polcaro-%1.zip").arg(kNewVersion);
        QCOMPARE(upload.entryList(QDir::Files, QDir::Name),
                 (QStringList{"659swv-tzoaokwjxx.jkh", package, package + ".sig"}));
        QCOMPARE(readFile(upload.filePath("659swv-tzoaokwjxx.jkh")),
                 QByteArray("PROGRAM NAME    : Polcaro - SQL\r\n"
                            "PROGRAM VERSION : 3.0.2.0\r\n"
                            "PROGRAM TYPE    : FULL\r\n"
                            "UPDATE FILE     : polcaro-3.0.2.0.zip\r\n"));
        QCOMPARE(QFileInfo(upload.filePath(package + ".sig")).size(), rawSignature ? 64 : 89);
        const QString released = base.filePath("release/program");
        QCOMPARE(installedVersion(released), kNewVersion);

        // The server shows the upload folder as it is.
        QDir(server_.root()).removeRecursively();
        QVERIFY(QDir().mkpath(server_.root()));
        QVERIFY(copyTree(base.filePath("release/upload"), server_.root()));

        // An installed copy of the current version, with its user's files and settings.
        const QString copy = base.filePath("copy");
        QVERIFY2(
            run(QStringLiteral("cmake"),
                {"--install", QStringLiteral(POLCARO_BUILD_DIR), "--prefix", copy}, &output) == 0,
            qPrintable(output));
        QCOMPARE(installedVersion(copy), QStringLiteral("3.0.1.0"));
        if (updateThroughLink) {
            const QString other = base.filePath("other");
            QVERIFY(run(QStringLiteral("cmake"),
                        {"--install", QStringLiteral(POLCARO_BUILD_DIR), "--prefix", other}) == 0);
            QVERIFY(QFile::remove(QDir(copy).filePath("Update")));
            QVERIFY(QFile::link(QDir(other).filePath("Update"), QDir(copy).filePath("Update")));
        }
        constexpr auto owner = QFile::ReadOwner | QFile::WriteOwner;
        const QString ini = QDir(copy).filePath(Settings::fileName());
        if (firstStart) {
            QVERIFY(key_.publicKey.endsWith(QLatin1Char('=')));
            QVERIFY(server_.password().contains(QLatin1Char(',')));
            const QByteArray handWritten =
                filledExample({{"ftp_host", "127.0.0.1"},
                               {"ftp_port", QString::number(server_.port())},
                               {"ftp_user", server_.user()},
                               {"ftp_password", server_.password()},
                               {"public_key", key_.publicKey},
                               {"after_run", "restarted.sh"}});
            QVERIFY(!handWritten.isEmpty());
            QVERIFY(handWritten.contains("\n; ") && handWritten.contains("\ntable_password=\n"));
            writeFile(ini, handWritten, owner);
            const Settings before = Settings::load(copy);
            QCOMPARE(before.ftpPassword, server_.password());
            QCOMPARE(before.updatePublicKey, key_.publicKey);

            // The copy's first start as its set-up script runs it (the same preparation as the
            // window's start, without a display): it makes the table password.
            QVERIFY2(
                run(QDir(copy).filePath("Polcaro"),
                    {"--remember-login", "127.0.0.1", "3306", "polcaro", "polcaro"}, &output) == 0,
                qPrintable(output));
            QVERIFY2(output.contains(QStringLiteral("A program első indítása")),
                     qPrintable(output));
            Settings after = Settings::load(copy);
            const QString password = after.localStoreTablePassword;
            QCOMPARE(password.size(), 8);
            // Only the table password's line changed: every comment, value and line is as written.
            QCOMPARE(readFile(ini),
                     QByteArray(handWritten)
                         .replace("\ntable_password=\n",
                                  QByteArray("\ntable_password=" + password.toUtf8() + '\n')));
            QCOMPARE(QFile::permissions(ini) & ~(QFile::ReadUser | QFile::WriteUser), owner);
            after.localStoreTablePassword.clear();
            QCOMPARE(everySetting(after), everySetting(before));
        } else {
            writeFile(ini,
                      QStringLiteral("[localstore]\ntable_password=Ab3dE6gH\n"
                                     "[updater]\nftp_host=127.0.0.1\nftp_port=%1\nftp_user=%2\n"
                                     "ftp_password=%3\npublic_key=%4\nafter_run=restarted.sh\n")
                          .arg(server_.port())
                          .arg(server_.user(), server_.password(), key_.publicKey)
                          .toUtf8(),
                      owner);
            writeFile(QDir(copy).filePath("polcaro-local.sqlite"), "the user's local store", owner);
            writeFile(QDir(copy).filePath("polcaro-seed.sqlite"), "the working seed", owner);
        }
        writeFile(QDir(copy).filePath("restarted.sh"),
                  "#!/bin/sh\ncat polcaro.version > restarted.txt\n", owner | QFile::ExeOwner);
        writeFile(base.filePath("outside/sentinel.txt"), "beside the copy", owner);
        const auto copyBefore = snapshot(copy);
        const auto outsideBefore = snapshot(top.path(), QStringLiteral("copy"));

        // The copy's update command.
        QString error;
        QVERIFY2(startUpdate(copy, &error), qPrintable(error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString restarted = QDir(copy).filePath("restarted.txt");
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(restarted).size() > 0; }, 120000));
        QCOMPARE(readFile(restarted).trimmed(),
                 (installs ? kNewVersion : QStringLiteral("3.0.1.0")).toLatin1());
        QFile::remove(restarted);
        QVERIFY(!QFile::exists(QDir(copy).filePath(kHandoffFileName)));

        auto copyAfter = snapshot(copy);
        if (installs) {
            // Every file of the release, as released; the user's files as they were.
            const auto release = snapshot(released);
            for (auto it = release.cbegin(); it != release.cend(); ++it)
                QCOMPARE(copyAfter.value(it.key()), it.value());
            for (const char* userFile :
                 {"polcaro.ini", "polcaro-local.sqlite", "polcaro-seed.sqlite", "restarted.sh"})
                QCOMPARE(copyAfter.value(userFile), copyBefore.value(userFile));
            for (auto it = copyAfter.cbegin(); it != copyAfter.cend(); ++it)
                QVERIFY2(release.contains(it.key()) || copyBefore.contains(it.key()),
                         qPrintable(it.key()));
            QVERIFY(QFileInfo(QDir(copy).filePath("Polcaro")).isExecutable());
            QVERIFY(QFileInfo(QDir(copy).filePath("Update")).isExecutable());
        } else {
            QCOMPARE(copyAfter, copyBefore);
        }
        QCOMPARE(snapshot(top.path(), QStringLiteral("copy")), outsideBefore);
    }
};

QTEST_GUILESS_MAIN(TestUpdateLoop)
#include "tst_UpdateLoop.moc"

// The publisher's tools: polcaro-sign giving the public key again, and scripts/release
// uploading a release to a real FTP server in the order that keeps every copy safe: the
// package and its signature first, the information file last.

#include "FtpTestServer.h"
#include "TestPackages.h"
#include "test_config.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro::test;

namespace {

const QString kVersion = QStringLiteral("3.0.2.0");
const QString kServerDir = QStringLiteral("anon_ftp/updatesb");
const QString kInfo = QStringLiteral("659swv-tzoaokwjxx.jkh");
const QString kPackage = QStringLiteral("polcaro-3.0.2.0.zip");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every file below `folder` with its content.
QMap<QString, QByteArray> files(const QString& folder) {
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found[QDir(folder).relativeFilePath(path)] = readFile(path);
    }
    return found;
}

struct Run {
    int exitCode = -1;
    QString output;
};

Run runTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Run run;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    return run;
}

}  // namespace

class TestReleaseTools : public QObject {
    Q_OBJECT

    QTemporaryDir keys_;

private Q_SLOTS:
    // The public key printed by keygen can be printed again from the secret key alone; a key
    // file others may read is refused, as for signing.
    void publicKeyPrintedAgain() {
        const KeyPair key = makeKeyPair(keys_.path(), QStringLiteral("release.key"));
        QVERIFY(!key.publicKey.isEmpty());
        const QString tool = QString::fromUtf8(POLCARO_SIGN_TOOL);
        const Run again = runTool(tool, {QStringLiteral("pubkey"), key.secretKeyFile});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.output.trimmed(), key.publicKey);

        QVERIFY(QFile::setPermissions(key.secretKeyFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        const Run refused = runTool(tool, {QStringLiteral("pubkey"), key.secretKeyFile});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("others may read it")),
                 qPrintable(refused.output));
    }

    // The upload of a release made before: in order on success; nothing at all when the login
    // is refused or a file of the release is missing.
    void upload_data() {
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<bool>("withSignature");
        QTest::addColumn<QStringList>("order");

        const QString dir = kServerDir + QLatin1Char('/');
        QTest::newRow("package, signature, then the information file")
            << true << true
            << QStringList{"STOR " + dir + kPackage, "STOR " + dir + kPackage + ".sig",
                           "STOR " + dir + kInfo + ".part",
                           "RNTO " + dir + kInfo + ".part " + dir + kInfo};
        QTest::newRow("login refused: nothing uploaded") << false << true << QStringList();
        QTest::newRow("no signature: nothing uploaded") << true << false << QStringList();
    }
    void upload() {
        QFETCH(bool, rightPassword);
        QFETCH(bool, withSignature);
        QFETCH(QStringList, order);

        QTemporaryDir work;
        const QString log = work.filePath(QStringLiteral("uploads.log"));
        FtpTestServer server;
        QString error;
        QVERIFY2(server.start(&error, log), qPrintable(error));

        // A release as scripts/release lays it out.
        const QString release = work.filePath(QStringLiteral("release"));
        const QString upload = QDir(release).filePath(QStringLiteral("upload/") + kServerDir);
        const QByteArray package = buildZip({{QStringLiteral("polcaro.version"), "3.0.2.0\n"}});
        QVERIFY(writeFile(QDir(upload).filePath(kPackage), package));
        static int keys = 0;
        const KeyPair key = makeKeyPair(keys_.path(), QStringLiteral("upload-%1.key").arg(++keys));
        if (withSignature) QVERIFY(signPackage(key, QDir(upload).filePath(kPackage)));
        QVERIFY(writeFile(QDir(upload).filePath(kInfo),
                          "PROGRAM NAME    : Polcaro - SQL\r\nPROGRAM VERSION : 3.0.2.0\r\n"
                          "PROGRAM TYPE    : FULL\r\nUPDATE FILE     : polcaro-3.0.2.0.zip\r\n"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POLCARO_UPLOAD_PASSWORD"),
                           rightPassword ? server.password() : QStringLiteral("wrong"));
        const Run run =
            runTool(QStringLiteral(POLCARO_SOURCE_DIR "/scripts/release"),
                    {QStringLiteral("--upload"),
                     QStringLiteral("ftp://%1@127.0.0.1:%2/").arg(server.user()).arg(server.port()),
                     QStringLiteral("--output"), release, kVersion},
                    environment);

        const QStringList logged =
            QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (order.isEmpty()) {
            QVERIFY2(run.exitCode == 1, qPrintable(run.output));
            QVERIFY(!QFile::exists(log));
            QVERIFY(files(server.root()).isEmpty());
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(logged, order);
        // On the server exactly the release, under its own names.
        QCOMPARE(files(server.root()), files(QDir(release).filePath(QStringLiteral("upload"))));
    }
};

QTEST_GUILESS_MAIN(TestReleaseTools)
#include "tst_ReleaseTools.moc"

// Settings without a window: defaults, the file, environment overrides, and the refusal of a
// password file that others can read.
#include "common/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace polcaro;

class SettingsTest : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& text, QFile::Permissions perms) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QVERIFY(f.setPermissions(perms));
    }

private Q_SLOTS:
    void defaultsWithoutFile() {
        QTemporaryDir dir;
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.cataloguePort, 3306);
        QCOMPARE(s.catalogueDatabase, QStringLiteral("konyv"));
        QCOMPARE(s.lockWaitSeconds, 3);
        QVERIFY(s.localStoreTablePassword.isEmpty());
    }

    void fileAndEnvironment() {
        QTemporaryDir dir;
        write(dir.filePath("polcaro.ini"),
              "[catalogue]\nhost=kat.example\nport=3307\npassword=titok\n[localstore]\n"
              "table_password=abcdefgh\n",
              QFile::ReadOwner | QFile::WriteOwner);
        qputenv("POLCARO_CATALOGUE_HOST", "masik.example");
        const Settings s = Settings::load(dir.path());
        qunsetenv("POLCARO_CATALOGUE_HOST");
        QCOMPARE(s.catalogueHost, QStringLiteral("masik.example"));
        QCOMPARE(s.cataloguePort, 3307);
        QCOMPARE(s.cataloguePassword, QStringLiteral("titok"));
        QCOMPARE(s.localStoreTablePassword, QStringLiteral("abcdefgh"));
    }

    void passwordFileReadableByOthersIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        write(path, "[updater]\nftp_password=x\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        try {
            Settings::load(dir.path());
            QFAIL("a password file readable by others was accepted");
        } catch (const SettingsError& e) {
            QVERIFY(e.text().contains(QStringLiteral("polcaro.ini")));
        }
        // Without a password the same permissions are fine.
        write(path, "[updater]\nftp_host=ftp.example\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(Settings::load(dir.path()).ftpHost, QStringLiteral("ftp.example"));
    }

    // A secret is the text as written, whatever characters it holds, and a file holding one
    // must be its owner's alone whatever the value's shape.
    void secretsAreRawText_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << QByteArray("table_password=abc,defg") << "abc,defg";
        QTest::newRow("comma and blank") << QByteArray("table_password=abc, defg") << "abc, defg";
        QTest::newRow("semicolon") << QByteArray("table_password=ab;cd") << "ab;cd";
        QTest::newRow("quotes") << QByteArray("table_password=\"x y\"") << "\"x y\"";
        QTest::newRow("backslash") << QByteArray("table_password=a\\nb") << "a\\nb";
        QTest::newRow("equals sign") << QByteArray("table_password = a=b ") << "a=b";
    }
    void secretsAreRawText() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        write(path, "; comment\n[localstore]\n" + line + "\n[updater]\nftp_host=h\n",
              QFile::ReadOwner | QFile::WriteOwner);
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.localStoreTablePassword, expected);
        QCOMPARE(s.ftpHost, QStringLiteral("h"));
        write(path, "[localstore]\n" + line + "\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QVERIFY_THROWS_EXCEPTION(SettingsError, Settings::load(dir.path()));
    }

    // A file saved with a byte order mark keeps its first group.
    void byteOrderMarkIsSkipped() {
        QTemporaryDir dir;
        write(dir.filePath("polcaro.ini"), "\xEF\xBB\xBF[localstore]\ntable_password=abc\n",
              QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Settings::load(dir.path()).localStoreTablePassword, QStringLiteral("abc"));
    }

    void wrongNumberIsReported() {
        QTemporaryDir dir;
        write(dir.filePath("polcaro.ini"), "[database]\nlock_wait_seconds=sok\n",
              QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY_THROWS_EXCEPTION(SettingsError, Settings::load(dir.path()));
    }
};

int runSettingsTests(int argc, char** argv) {
    SettingsTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_Settings.moc"

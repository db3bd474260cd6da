// Settings without a window: defaults, the file, environment overrides, the refusal of a
// password file that others can read, and the writing of one setting into a file the user wrote.
#include "common/Settings.h"
#include "common/SettingsWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace polcaro;

// Each test works on a polcaro.ini in a temporary directory of its own, so no test sees another's
// file. Environment variables are shared by the whole process and have to be taken back by the
// test that sets them.
class SettingsTest : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& text, QFile::Permissions perms) {
        // Opening for writing empties an existing file, so a test may call this again on the same
        // path with other contents. A failed check returns from this helper only: the calling test
        // is marked as failed but goes on.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // The permissions are set explicitly, because those of a newly created file depend on the
        // umask of whoever runs the tests.
        QVERIFY(f.setPermissions(perms));
    }

private Q_SLOTS:
    void defaultsWithoutFile() {
        QTemporaryDir dir;
        // load is given the directory, not the file. A directory without polcaro.ini is no error
        // and gives the defaults.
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
        // Must be set before load. It replaces only the host: port and password still come from
        // the file.
        qputenv("POLCARO_CATALOGUE_HOST", "masik.example");
        const Settings s = Settings::load(dir.path());
        // Removed before the comparisons, since a failed one returns at once and would leave the
        // variable set for the tests that follow.
        qunsetenv("POLCARO_CATALOGUE_HOST");
        QCOMPARE(s.catalogueHost, QStringLiteral("masik.example"));
        QCOMPARE(s.cataloguePort, 3307);
        QCOMPARE(s.cataloguePassword, QStringLiteral("titok"));
        QCOMPARE(s.localStoreTablePassword, QStringLiteral("abcdefgh"));
    }

    // The lookup targets: numbered groups with a host, in order, an environment override
    // filling a group the file leaves without host; a wrong syntax or protocol is refused.
    void lookupTargets_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("targets");  // name|host|port|database|protocol|syntax|charset
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QByteArray("[catalogue]\nhost=x\n") << QStringList() << "";
        // A group with an empty host counts as not set up and is left out without an error.
        QTest::newRow("the example's empty host")
            << QByteArray("[lookup_target1]\nname=Példa\nhost=\n") << QStringList() << "";
        // The first target gets the default port 210, the second takes host and name from the
        // environment, and the third keeps an empty name. Case does not matter in the file:
        // unimarc is stored as UNIMARC and SRU as sru.
        QTest::newRow("two, one without host between")
            << QByteArray("[lookup]\ntimeout_seconds=4\n[lookup_target1]\nname=OSZK\nhost=z.example\n"
                          "database=mokka\nsyntax=unimarc\ncharset=iso5426\n[lookup_target2]\n"
                          "host=\n[lookup_target3]\nhost=sru.example\nport=80\nprotocol=SRU\n")
            << QStringList{"OSZK|z.example|210|mokka|z3950|UNIMARC|iso5426",
                           "Környezet|env.example|210||z3950|MARC21|",
                           "|sru.example|80||sru|MARC21|"}
            << "";
        // A refused file gives no settings at all, so the expected list is empty.
        QTest::newRow("wrong syntax")
            << QByteArray("[lookup_target1]\nhost=a\nsyntax=USMARC\n") << QStringList()
            << "Hibás beállítás: lookup_target1/syntax csak MARC21 vagy UNIMARC lehet (USMARC) !";
        QTest::newRow("wrong port")
            << QByteArray("[lookup_target1]\nhost=a\nport=x\n") << QStringList()
            << "Hibás beállítás: lookup_target1/port értéke nem egész szám (x) !";
    }
    void lookupTargets() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, targets);
        QFETCH(QString, error);
        QTemporaryDir dir;
        write(dir.filePath("polcaro.ini"), file, QFile::ReadOwner | QFile::WriteOwner);
        // The row is recognised by its name, so renaming it in the table means changing the text
        // here too.
        const bool withEnvironment = QTest::currentDataTag() == QLatin1String("two, one without host between");
        if (withEnvironment) {
            qputenv("POLCARO_LOOKUP_TARGET2_HOST", "env.example");
            qputenv("POLCARO_LOOKUP_TARGET2_NAME", "Környezet");
        }
        QStringList got;
        QString refused;
        // The exception is caught here so that one comparison serves both kinds of row: refused
        // stays empty when the file is accepted.
        try {
            const Settings s = Settings::load(dir.path());
            for (const LookupTarget& t : s.lookupTargets)
                got << QStringList{t.name, t.host, QString::number(t.port), t.database,
                                   t.protocol, t.syntax, t.charset}
                           .join(QLatin1Char('|'));
            if (withEnvironment) QCOMPARE(s.lookupTimeoutSeconds, 4);
        } catch (const SettingsError& e) {
            refused = e.text();
        }
        qunsetenv("POLCARO_LOOKUP_TARGET2_HOST");
        qunsetenv("POLCARO_LOOKUP_TARGET2_NAME");
        // Compared before the targets, so that an unexpected refusal shows its message instead of
        // just an empty list.
        QCOMPARE(refused, error);
        QCOMPARE(got, targets);
    }

    void passwordFileReadableByOthersIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        write(path, "[updater]\nftp_password=x\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Caught by hand because the message is examined too: it has to name the file, so that the
        // user knows which permissions to change.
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
        // An INI reader such as QSettings would split this value at the comma into a list. The
        // rows below do the same for other characters with a special meaning there: semicolon,
        // quotes and backslash.
        QTest::newRow("comma") << QByteArray("table_password=abc,defg") << "abc,defg";
        QTest::newRow("comma and blank") << QByteArray("table_password=abc, defg") << "abc, defg";
        QTest::newRow("semicolon") << QByteArray("table_password=ab;cd") << "ab;cd";
        QTest::newRow("quotes") << QByteArray("table_password=\"x y\"") << "\"x y\"";
        QTest::newRow("backslash") << QByteArray("table_password=a\\nb") << "a\\nb";
        // Only the first equals sign separates key and value, and blanks around the value are
        // dropped.
        QTest::newRow("equals sign") << QByteArray("table_password = a=b ") << "a=b";
    }
    void secretsAreRawText() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        // The group after the secret shows that an odd value, such as one with an unusual quote,
        // does not swallow the lines behind it.
        write(path, "; comment\n[localstore]\n" + line + "\n[updater]\nftp_host=h\n",
              QFile::ReadOwner | QFile::WriteOwner);
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.localStoreTablePassword, expected);
        QCOMPARE(s.ftpHost, QStringLiteral("h"));
        // Reading by the group alone is enough for a refusal. Each row repeats this, so that no
        // form of value escapes the check for secrets.
        write(path, "[localstore]\n" + line + "\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QVERIFY_THROWS_EXCEPTION(SettingsError, Settings::load(dir.path()));
    }

    // A file saved with a byte order mark keeps its first group.
    void byteOrderMarkIsSkipped() {
        QTemporaryDir dir;
        // The three bytes are the UTF-8 byte order mark. Left in place, the first line would not
        // begin with a bracket and the password would belong to no group.
        write(dir.filePath("polcaro.ini"), "\xEF\xBB\xBF[localstore]\ntable_password=abc\n",
              QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Settings::load(dir.path()).localStoreTablePassword, QStringLiteral("abc"));
    }

    // One setting written into a file changes that one line (or adds one) and nothing else.
    void writeOneSetting_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Text that has to come through byte for byte. The equals sign at the end of a value and
        // the comma are what a parse and rewrite of the whole file might quote or change.
        const QByteArray rest =
            "; a comment\n[updater]\npublic_key=q83vEjRWeJCrze8SNFZ4kKvN7xI0Vni"
            "Qq83vEjRWeJA=\nftp_password=a,b\n";
        QTest::newRow("empty value set")
            << "[localstore]\n; made at the first start\ntable_password=\n" + rest
            << "[localstore]\n; made at the first start\ntable_password=Xy3kPq7m\n" + rest;
        // Only the value is replaced: the indentation and the blanks around the equals sign stay,
        // while those after the old value go.
        QTest::newRow("blanks around = kept")
            << QByteArray("[localstore]\n  table_password = old  \n")
            << QByteArray("[localstore]\n  table_password = Xy3kPq7m\n");
        // The new line follows other=1 directly, so the blank line and the comment stay with the
        // group they introduce.
        QTest::newRow("key added after the group's last setting")
            << "[localstore]\nother=1\n\n; next\n" + rest
            << "[localstore]\nother=1\ntable_password=Xy3kPq7m\n\n; next\n" + rest;
        // With no setting to follow, the line goes right under the header, above the comment.
        QTest::newRow("key added after a header with only comments")
            << "[localstore]\n; nothing yet\n" + rest
            << "[localstore]\ntable_password=Xy3kPq7m\n; nothing yet\n" + rest;
        // The missing line end is supplied first, as the new header would otherwise be joined to
        // the password. A blank line then separates the groups.
        QTest::newRow("group added at the end, no final line end")
            << QByteArray("[updater]\nftp_password=a,b")
            << QByteArray("[updater]\nftp_password=a,b\n\n[localstore]\ntable_password=Xy3kPq7m\n");
        // Nothing stands before the group, so no blank line is put in front of it.
        QTest::newRow("empty file")
            << QByteArray() << QByteArray("[localstore]\ntable_password=Xy3kPq7m\n");
        // The added line takes over the CR LF ends of the file, and the byte order mark stays at
        // the front.
        QTest::newRow("CR LF kept and used")
            << QByteArray("\xEF\xBB\xBF[localstore]\r\nx=1\r\n[updater]\r\nftp_user=u\r\n")
            << QByteArray(
                   "\xEF\xBB\xBF[localstore]\r\nx=1\r\ntable_password=Xy3kPq7m\r\n"
                   "[updater]\r\nftp_user=u\r\n");
        // When a group and key occur twice, the later line is the one changed, and reading the
        // file back below must give this new value.
        QTest::newRow("the last line of the key counts, same key elsewhere untouched")
            << QByteArray(
                   "[catalogue]\ntable_password=c\n[localstore]\ntable_password=a\n"
                   "[localstore]\ntable_password=b\n")
            << QByteArray(
                   "[catalogue]\ntable_password=c\n[localstore]\ntable_password=a\n"
                   "[localstore]\ntable_password=Xy3kPq7m\n");
        QTest::newRow("commented-out key is a comment")
            << QByteArray("[localstore]\n;table_password=old\n")
            << QByteArray("[localstore]\ntable_password=Xy3kPq7m\n;table_password=old\n");
    }
    void writeOneSetting() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // withSetting works on the bytes alone, which tests the editing apart from the file
        // handling that follows.
        const QByteArray written =
            withSetting(before, QStringLiteral("localstore"), QStringLiteral("table_password"),
                        QStringLiteral("Xy3kPq7m"));
        QCOMPARE(written, after);

        // Through the file: replaced whole, owner-only, and read back as written.
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        // Starts out readable by everyone, so the check further down proves that writing narrows
        // the permissions.
        write(path, before,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        writeSetting(path, QStringLiteral("localstore"), QStringLiteral("table_password"),
                     QStringLiteral("Xy3kPq7m"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        // Besides the owner's rights Qt may report those of the current user, which are masked out
        // so that only owner, group and others are compared.
        QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Nothing but the settings file may be left, such as a temporary file from the
        // replacement.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"polcaro.ini"});
        // This load also depends on the narrowed permissions, since a password file readable by
        // others would be refused.
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.localStoreTablePassword, QStringLiteral("Xy3kPq7m"));
        // Only some rows contain this second password. Its comma shows that a neighbouring secret
        // was not disturbed.
        if (before.contains("ftp_password")) QCOMPARE(s.ftpPassword, QStringLiteral("a,b"));
    }

    // A value the reader could not give back as written is refused and the file is untouched;
    // a file that does not exist yet is created owner-only.
    void writeRefusalsAndNewFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("polcaro.ini");
        // A line feed would cut the value in two, a leading blank would be trimmed on reading, and
        // a carriage return at the end would pass for part of the line end.
        for (const QString& bad :
             {QStringLiteral("a\nb"), QStringLiteral(" a"), QStringLiteral("a\r")})
            QVERIFY_THROWS_EXCEPTION(SettingsError,
                                     writeSetting(path, QStringLiteral("localstore"),
                                                  QStringLiteral("table_password"), bad));
        // The refusal comes before anything is written, so not even an empty file appears.
        QVERIFY(!QFile::exists(path));
        // Here neither the file nor the group exists, and both have to be created. The value holds
        // a comma, an equals sign and a semicolon, and must be read back unchanged.
        writeSetting(path, QStringLiteral("updater"), QStringLiteral("ftp_password"),
                     QStringLiteral("a,b=c;d"));
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Settings::load(dir.path()).ftpPassword, QStringLiteral("a,b=c;d"));
    }

    void wrongNumberIsReported() {
        QTemporaryDir dir;
        // A value that is no number raises an error instead of quietly falling back to the default
        // of 3.
        write(dir.filePath("polcaro.ini"), "[database]\nlock_wait_seconds=sok\n",
              QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY_THROWS_EXCEPTION(SettingsError, Settings::load(dir.path()));
    }
};

// Hands back the result of qExec, which is 0 only if nothing failed.
int runSettingsTests(int argc, char** argv) {
    SettingsTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_Settings.moc"

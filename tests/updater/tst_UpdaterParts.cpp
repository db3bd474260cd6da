// The updater's parts that need no server: version order, the names that may become local
// paths, the command line checks, the program folder, the server information file and the
// forms of the package signature.

#include "ScriptedDialogs.h"
#include "updater/CommandLine.h"
#include "updater/PackageSignature.h"
#include "updater/SafePaths.h"
#include "updater/ServerInfo.h"
#include "updater/VersionCompare.h"

#include <sodium.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro;

// Checks the updater's small helper functions through Qt Test, mostly as pairs: a slot ending in
// _data fills a table, and the slot of the same name runs once for each row, fetching the columns
// by name. Column names and types must therefore match between the two. The file system tests work
// in their own temporary folders, so no test depends on files left by another. The signature pair
// also shares state through members: its data slot makes the key and the signatures that its test
// slot then verifies.
class TestUpdaterParts : public QObject {
    Q_OBJECT
    const QByteArray package_ = QByteArray("PK\x03\x04 the package bytes", 24);
    // Base64 text of the public key, set by signatureForms_data. Qt Test calls the data slot on
    // the same object before the rows run, so signatureForms can read it here; the key pair is new
    // in each run.
    QByteArray publicKey_;

private Q_SLOTS:
    void versions_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("available");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "3.0.1.0"
                               << "3.0.1.0" << 0;
        QTest::newRow("newer available") << "3.0.1.0"
                                         << "3.0.2.0" << -1;
        QTest::newRow("9 before 10") << "3.0.9.0"
                                     << "3.0.10.0" << -1;
        QTest::newRow("10 after 9") << "3.0.10.0"
                                    << "3.0.9.0" << 1;
        QTest::newRow("major before minor") << "2.99.99.99"
                                            << "3.0.0.0" << -1;
        QTest::newRow("leading zeros") << "3.0.010.0"
                                       << "3.0.10.0" << 0;
        QTest::newRow("missing part is 0") << "3.0"
                                           << "3.0.0.0" << 0;
        QTest::newRow("extra part") << "3.0.1"
                                    << "3.0.1.1" << -1;
        // The available number is one higher but has one digit more and does not fit in 64 bits.
        // Compared as text, its leading 1 would sort before the 9 and turn the result round.
        QTest::newRow("beyond 64 bits") << "3.99999999999999999999"
                                        << "3.100000000000000000000" << -1;
        QTest::newRow("text part by character code") << "3.0.1b"
                                                     << "3.0.1a" << 1;
        // A part that is not a number is compared as text: "beta" comes after "1" because b (98)
        // has a higher code than 1 (49).
        QTest::newRow("text against number") << "3.0.beta"
                                             << "3.0.1" << 1;
        // A is 65 and a is 97, so the capital letter sorts first; ignoring case would give 0.
        QTest::newRow("letter case counts") << "3.0.A"
                                            << "3.0.a" << -1;
    }
    void versions() {
        QFETCH(QString, installed);
        QFETCH(QString, available);
        QFETCH(int, order);
        QCOMPARE(compareVersions(installed, available), order);
        // Swapping the arguments must flip the sign. As QCOMPARE tests for equality,
        // compareVersions has to return exactly -1, 0 or 1, not just any negative or positive
        // number.
        QCOMPARE(compareVersions(available, installed), -order);
    }

    void plainFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("package") << "polcaro-3.0.2.0.zip" << true;
        QTest::newRow("information file") << "659swv-tzoaokwjxx.jkh" << true;
        QTest::newRow("blank inside") << "Polcaro program" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("folder") << "sub/file.zip" << false;
        QTest::newRow("parent") << "../file.zip" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // Backslashes and drive letters are refused on every platform the test runs on, not just
        // where they are path separators.
        QTest::newRow("backslash") << "..\\file.zip" << false;
        QTest::newRow("drive") << "C:file.zip" << false;
        // Joined from pieces because a plain C string turned into a QString would end at the NUL,
        // leaving just "a" to be tested.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
    }
    void plainFileNames() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainFileName(name), plain);
    }

    void entryPaths_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("parts");  // empty: refused
        QTest::newRow("file") << "Polcaro" << QStringList{"Polcaro"};
        QTest::newRow("nested") << "docs/help/index.html"
                                << QStringList{"docs", "help", "index.html"};
        QTest::newRow("folder entry") << "docs/" << QStringList{"docs"};
        QTest::newRow("dot parts dropped") << "./docs/./a.txt" << QStringList{"docs", "a.txt"};
        QTest::newRow("double slash") << "docs//a.txt" << QStringList{"docs", "a.txt"};
        QTest::newRow("backslash separator") << "docs\\a.txt" << QStringList{"docs", "a.txt"};
        QTest::newRow("parent") << "../a.txt" << QStringList();
        QTest::newRow("parent inside") << "docs/../../a.txt" << QStringList();
        // This path would resolve to a.txt, inside the target folder, yet it is refused: a ".."
        // part is enough, wherever the path would end.
        QTest::newRow("parent that would stay inside") << "docs/../a.txt" << QStringList();
        QTest::newRow("backslash parent") << "docs\\..\\..\\a.txt" << QStringList();
        QTest::newRow("absolute") << "/etc/passwd" << QStringList();
        QTest::newRow("absolute backslash") << "\\Windows\\a.dll" << QStringList();
        QTest::newRow("drive") << "C:/Windows/a.dll" << QStringList();
        // On Windows, C:a.dll means a.dll in the current folder of drive C, so it leaves the
        // target folder even without a slash.
        QTest::newRow("drive relative") << "C:a.dll" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
        // Once the dot and the empty part are dropped nothing is left to name a file, so the entry
        // is refused like an empty one.
        QTest::newRow("only dots") << "./" << QStringList();
    }
    void entryPaths() {
        QFETCH(QString, stored);
        QFETCH(QStringList, parts);
        const std::optional<QStringList> got = safeEntryParts(stored);
        // A refusal comes back as an empty optional, which value_or turns into the empty list used
        // for it in the table.
        QCOMPARE(got.value_or(QStringList()), parts);
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::newRow("hand-off file") << QStringList{"update.nfo"} << QString();
        QTest::newRow("no argument")
            << QStringList() << "Ez az alkalmazás önmagában nem futtatható !!!";
        // The first argument names a file that exists, so the refusal can come just from the
        // number of arguments.
        QTest::newRow("two arguments")
            << QStringList{"update.nfo", "x"} << "Ez az alkalmazás önmagában nem futtatható !!!";
        QTest::newRow("missing file")
            << QStringList{"other.nfo"} << "Nem található a konfigurációs állomány !!!";
        // The name exists but is a folder, and it gets the same message as a missing file.
        QTest::newRow("folder") << QStringList{"folder"}
                                << "Nem található a konfigurációs állomány !!!";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(dir.filePath("update.nfo")).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir("folder");
        test::ScriptedDialogs dialogs;
        // The arguments are bare names, looked up in the folder passed as the second parameter;
        // the accepted result is the full path there.
        const std::optional<QString> path =
            handoffFileFromArguments(arguments, dir.path(), dialogs);
        if (message.isEmpty()) {
            QCOMPARE(path.value_or(QString()), dir.filePath("update.nfo"));
            QVERIFY(dialogs.said().isEmpty());
        } else {
            QVERIFY(!path);
            // Comparing the whole list also proves that exactly one message was shown, with the
            // error caption.
            QCOMPARE(dialogs.said(), (QList<test::Said>{{kCaptionError, message}}));
        }
    }

    // Update's program folder is the hand-off file's folder (the folder Polcaro wrote it into),
    // however Update itself was reached.
    void programFolderIsTheHandoffFilesFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("copy"));
        const QString handoff = dir.filePath("copy/update.nfo");
        QCOMPARE(programFolderOf(handoff), dir.filePath("copy"));
        // The detour through ".." must be cleaned away, so both spellings of the path give the
        // same folder text.
        QCOMPARE(programFolderOf(dir.filePath("copy/../copy/update.nfo")), dir.filePath("copy"));
    }

    // The signature file: the 64 raw bytes or their base64 text (blanks and line ends around
    // it allowed); anything else, or a signature of other bytes or by another key, is refused.
    void signatureForms_data() {
        QTest::addColumn<QByteArray>("signatureFile");
        QTest::addColumn<bool>("accepted");
        // sodium_init returns 0 the first time, 1 if the library was already set up and -1 on
        // failure, so 1 must pass too. It has to come before the keys are made.
        QVERIFY(sodium_init() >= 0);
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(publicKey, secretKey);
        publicKey_ =
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64();
        // Holds the local secretKey by reference, so it may be used only within this function. The
        // length output can be nullptr because a detached signature has a fixed size.
        const auto sign = [&secretKey](const QByteArray& data) {
            QByteArray signature(crypto_sign_BYTES, '\0');
            crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                 reinterpret_cast<const unsigned char*>(data.constData()),
                                 static_cast<unsigned long long>(data.size()), secretKey);
            return signature;
        };
        const QByteArray raw = sign(package_);
        QCOMPARE(raw.size(), 64);
        QTest::newRow("raw bytes") << raw << true;
        QTest::newRow("base64 with a line end") << raw.toBase64() + '\n' << true;
        QTest::newRow("base64 with CR LF and blanks") << " " + raw.toBase64() + " \r\n" << true;
        // With the extra byte the file is 65 bytes long. Blanks and line ends are tolerated around
        // base64 text only, since in the raw form such a byte could belong to the signature.
        QTest::newRow("raw bytes with a line end") << raw + '\n' << false;
        QTest::newRow("raw bytes cut short") << raw.left(63) << false;
        // 64 bytes give 88 base64 characters. The first 80 are still well-formed base64 but decode
        // to just 60 bytes, so the decoded length must be checked as well.
        QTest::newRow("base64 cut short") << raw.toBase64().left(80) << false;
        QTest::newRow("signature of other bytes") << sign("other bytes") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
        unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(otherPublic, otherSecret);
        // Signed without the helper above, which is tied to the first secret key. This signature
        // is valid for the same package, so only the key can cause the refusal.
        QByteArray other(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(other.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(package_.constData()),
                             static_cast<unsigned long long>(package_.size()), otherSecret);
        QTest::newRow("raw bytes by another key") << other << false;
    }
    void signatureForms() {
        QFETCH(QByteArray, signatureFile);
        QFETCH(bool, accepted);
        QCOMPARE(verifyPackageSignature(package_, signatureFile, QString::fromLatin1(publicKey_)),
                 accepted);
    }

    void serverInfo() {
        QTemporaryDir dir;
        QFile file(dir.filePath("info.jkh"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // In the first four lines the value starts after 18 characters. The version line has an
        // arrow instead of a colon, so splitting at the colon would miss it. The CR of each line
        // end must not reach the values.
        file.write(
            "PROGRAM NAME    : Polcaro - SQL\r\nVERSION==========>3.0.2.0\r\n"
            "PROGRAM TYPE    : FULL\r\nPACKAGE FILE    : polcaro-3.0.2.0.zip\r\n"
            "FIFTH LINE      : not read\r\n");
        // Closing writes out the buffered text before readServerInfo opens the file by name.
        file.close();
        const ServerInfo info = readServerInfo(file.fileName());
        QCOMPARE(info.programName, QStringLiteral("Polcaro - SQL"));
        QCOMPARE(info.availableVersion, QStringLiteral("3.0.2.0"));
        QCOMPARE(info.programType, QStringLiteral("FULL"));
        QCOMPARE(info.packageFileName, QStringLiteral("polcaro-3.0.2.0.zip"));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second line is shorter than the 18 characters before a value and the last two are
        // absent. Those fields must stay empty while the name is still read, here with plain LF
        // line ends.
        file.write("PROGRAM NAME    : Polcaro - SQL\nshort\n");
        file.close();
        const ServerInfo partial = readServerInfo(file.fileName());
        QCOMPARE(partial.programName, QStringLiteral("Polcaro - SQL"));
        QVERIFY(partial.availableVersion.isEmpty());
        QVERIFY(partial.programType.isEmpty());
        QVERIFY(partial.packageFileName.isEmpty());
    }
};

// Supplies a main with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestUpdaterParts)
#include "tst_UpdaterParts.moc"

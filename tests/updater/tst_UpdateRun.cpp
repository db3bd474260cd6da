// The Update window through whole runs against a real FTP server on 127.0.0.1: every way a
// run can end, a signed package installed and the program restarted, and the packages that must
// leave the installation untouched.

#include "FtpTestServer.h"
#include "Screenshot.h"
#include "ScriptedDialogs.h"
#include "TestPackages.h"
#include "common/PackagedCopy.h"
#include "common/Settings.h"
#include "updater/UpdateWindow.h"
#include "updater/handoff/HandoffFile.h"
#include "updater/handoff/UuLine.h"

#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace polcaro;
using namespace polcaro::test;

namespace {

// What a test changes in the ordinary case: version 3.0.9.0 installed, 3.0.10.0 published.
struct Setup {
    QString installed = QStringLiteral("3.0.9.0");
    QString handoffDirectory;  // empty: the test's own server directory
    // Changes only the name the hand-off file asks for; makeSite still publishes the information
    // file as info.jkh.
    QString handoffInfoFile = QStringLiteral("info.jkh");
    bool wrongPassword = false;
    bool emptyHost = false;
    // When false, the site's server directory is still created but holds no info.jkh, so setting
    // the directory succeeds and only the transfer fails.
    bool publishInfo = true;
    QString infoName = QStringLiteral("Polcaro - SQL");
    QString infoVersion = QStringLiteral("3.0.10.0");
    QString infoType = QStringLiteral("FULL");
    // The name written after UPDATE FILE. runEndsEarly publishes its package as polcaro.zip
    // whatever stands here, so a tweak of this field alters the information file and not the
    // server's content.
    QString infoPackage = QStringLiteral("polcaro.zip");
    // makeSite does not look at this one; runEndsEarly does, when it decides whether to call
    // publishPackage.
    bool publishPackage = true;
};
using Tweak = std::function<void(Setup&)>;

// Decides what publishPackage puts beside the package: no .sig at all, a real signature by key_ or
// by otherKey_, or a .sig file holding plain text.
enum Signing { Unsigned, GoodKey, OtherKey, GarbageSignature };
// What refusedPackage writes as public_key into the settings: the key matching GoodKey, nothing,
// or text that is too short for a key.
enum class PublicKey { Set, Empty, Malformed };

QByteArray polcaroScript(const char* version) {
    return QByteArray("#!/bin/sh\necho ") + version + " > started.txt\n";
}

// A failed QVERIFY here marks the test as failed but returns from this helper alone, so the caller
// goes on. That holds for publishPackage too.
void writeFile(const QString& path, const QByteArray& content,
               QFile::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
    file.close();
    // Empty permissions leave the file with what the system gave it; anything else replaces the
    // whole set, which is how the settings file becomes readable by its owner alone.
    if (permissions) QVERIFY(file.setPermissions(permissions));
}

// The marker keeps a file that can't be opened apart from an empty one, and shows up as such in a
// failed comparison.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder below `folder` with content and permissions, the downloads aside.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden brings in names with a leading dot, and System brings in entries such as broken
    // links, so a stray one left by a run also makes the comparison fail.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // Tests take their second snapshot before finish(), which is what removes the download
        // folders. Testing the start of the relative path leaves out the folder and everything in
        // it.
        if (relative.startsWith(QLatin1String(".polcaro-update-"))) continue;
        const QFileInfo info(path);
        // A folder counts by its presence alone. A file's entry is its content, a bar and its
        // permissions as a number, so a changed mode is noticed even when the content is the same.
        files[relative] = info.isDir()
                              ? QByteArray("<folder>")
                              : readFile(path) + '|' + QByteArray::number(int(info.permissions()));
    }
    return files;
}

// The names begin with a dot, so without Hidden the list would be empty even when downloads were
// left behind.
QStringList downloadFolders(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".polcaro-update-*")},
                                  QDir::AllEntries | QDir::Hidden);
}

// Turns each message box into "caption | text", so that one list comparison checks how many boxes
// came, their order and their wording.
QStringList shown(const ScriptedDialogs& dialogs) {
    QStringList out;
    for (const Said& s : dialogs.said()) out << s.caption + QStringLiteral(" | ") + s.text;
    return out;
}

const QString kNoNewer = QStringLiteral("Figyelem: | Nincs elérhető újabb verzió !!!");
const QString kClick = QStringLiteral("Kattintson a BEFEJEZÉS gombra !");
const QString kClickUpper = QStringLiteral("KATTINTSON A BEFEJEZÉS GOMBRA !");
// %SETTINGS% stands for the path of the settings file, which isn't known while the test rows are
// built because each run makes its own temporary folder. The test function puts the path in
// afterwards.
const QString kNoHost = QStringLiteral(
    "Nincs megadva a frissítő kiszolgáló: a(z) %SETTINGS% fájl [updater] részének ftp_host "
    "beállítása üres.");

}  // namespace

// Test data columns travel through Qt's meta-type system, so the types used as columns are
// declared to it. The macro has to stand outside every namespace, and before the first use in
// addColumn or QFETCH.
Q_DECLARE_METATYPE(Tweak)
Q_DECLARE_METATYPE(Signing)
Q_DECLARE_METATYPE(PublicKey)

class TestUpdateRun : public QObject {
    Q_OBJECT

    // One test's installation (the program folder "install" inside a temporary folder, so that
    // an entry escaping it would land beside it) and its own directory on the server.
    struct Site {
        // Must stay the first member: program is initialised from it, and members are initialised
        // in the order they are declared. The folder is deleted together with the Site, so a test
        // keeps its Site until the window is gone.
        QTemporaryDir top;
        QString program = top.filePath(QStringLiteral("install"));
        // The directory as the hand-off file names it, for example "site1"; serverPath is the same
        // directory as a local path, through which the tests put files on the server.
        QString serverDirectory;
        QString serverPath;
        QString handoffFile() const { return QDir(program).filePath(QStringLiteral("update.nfo")); }
        QString file(const QString& name) const { return QDir(program).filePath(name); }
    };

    // One server and one pair of keys serve all tests; initTestCase sets them up. The tests are
    // kept apart by their directories on the server.
    FtpTestServer server_;
    QTemporaryDir keys_;
    KeyPair key_;
    KeyPair otherKey_;
    // Counts the sites made so far, so each gets a directory of its own. With a shared one, a row
    // such as "missing package" would find the package that an earlier row had published.
    int sites_ = 0;

    // The installation as it stands before a run: an old Polcaro that records its start, a data
    // file, a plugin folder, the settings and a seven-line hand-off file.
    std::unique_ptr<Site> makeSite(const Setup& setup, const QString& publicKey) {
        // Held by pointer because a Site contains a QTemporaryDir, which can't be copied.
        auto site = std::make_unique<Site>();
        site->serverDirectory = QStringLiteral("site%1").arg(++sites_);
        site->serverPath = QDir(server_.root()).filePath(site->serverDirectory);
        QDir().mkpath(site->serverPath);

        writeFile(site->file(QStringLiteral("Polcaro")), polcaroScript("old"),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(site->file(QStringLiteral("data.txt")), "old data");
        writeFile(site->file(QStringLiteral("plugins/p.txt")), "plugin");
        // The first arg() fills %1 with the port; the second fills %2 to %5 in one call, so a
        // percent sign followed by a digit in the password or key isn't taken for another place to
        // fill. The host is the last argument because its marker has the highest number, although
        // it stands first in the text.
        writeFile(site->file(Settings::fileName()),
                  QStringLiteral("[updater]\nftp_host=%5\nftp_port=%1\nftp_user=%2\n"
                                 "ftp_password=%3\npublic_key=%4\n")
                      .arg(server_.port())
                      .arg(server_.user(),
                           setup.wrongPassword ? QStringLiteral("wrong") : server_.password(),
                           publicKey, setup.emptyHost ? QString() : QStringLiteral("127.0.0.1"))
                      .toUtf8(),
                  QFile::ReadOwner | QFile::WriteOwner);
        const QString directory =
            setup.handoffDirectory.isEmpty() ? site->serverDirectory : setup.handoffDirectory;
        writeHandoff(*site, {QStringLiteral("Polcaro - SQL"), setup.installed,
                             QStringLiteral("FULL"), directory, setup.handoffInfoFile,
                             QStringLiteral("Polcaro"), QStringLiteral("0")});

        if (setup.publishInfo)
            writeFile(QDir(site->serverPath).filePath(QStringLiteral("info.jkh")),
                      (QStringLiteral("PROGRAM NAME    : ") + setup.infoName +
                       QStringLiteral("\r\nPROGRAM VERSION : ") + setup.infoVersion +
                       QStringLiteral("\r\nPROGRAM TYPE    : ") + setup.infoType +
                       QStringLiteral("\r\nUPDATE FILE     : ") + setup.infoPackage +
                       QStringLiteral("\r\n"))
                          .toLatin1());
        return site;
    }

    static void writeHandoff(const Site& site, const QStringList& values) {
        QByteArray content;
        for (int i = 0; i < values.size(); ++i)
            content += uuEncodeLine((handoffLabel(i + 1) + values[i]).toLatin1()).value() + '\n';
        writeFile(site.handoffFile(), content);
    }

    // The package has to be on the disk before it is signed, since signPackage is given its path.
    // Whatever the signing, the package itself is published unchanged.
    void publishPackage(const Site& site, const QString& name, const QByteArray& package,
                        Signing signing) {
        const QString path = QDir(site.serverPath).filePath(name);
        writeFile(path, package);
        if (signing == GarbageSignature) writeFile(path + ".sig", "not a signature\n");
        if (signing == GoodKey || signing == OtherKey)
            QVERIFY(signPackage(signing == GoodKey ? key_ : otherKey_, path));
    }

    // Covers the cases of an installation: Polcaro and data.txt replace existing files, docs/ and
    // its file are new, and plugins/ isn't mentioned and so has to survive. The modes are Unix
    // ones: 0100755 is an executable regular file, 040755 a folder.
    static QByteArray goodPackage() {
        return buildZip({{QStringLiteral("Polcaro"), polcaroScript("new"), 0100755},
                         {QStringLiteral("data.txt"), "new data"},
                         {QStringLiteral("docs/"), {}, 040755},
                         {QStringLiteral("docs/readme.txt"), "read me"}});
    }

    // Waits for the after-run program to record its start; returns what it wrote.
    static QByteArray afterRunOutput(const Site& site) {
        // Waits for content and not just for the file, because the shell creates started.txt empty
        // before echo writes to it. The result of the wait is dropped on purpose: after a timeout
        // the text returned is "<missing>" or empty, and the caller's comparison fails.
        const QString path = site.file(QStringLiteral("started.txt"));
        (void)QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 10000);
        return readFile(path).trimmed();
    }

private Q_SLOTS:
    // Runs once before the other tests; if a check fails here, Qt Test doesn't run them. Both keys
    // have to exist, or the rows about a wrong key would prove nothing.
    void initTestCase() {
        QString error;
        QVERIFY2(server_.start(&error), qPrintable(error));
        key_ = makeKeyPair(keys_.path(), QStringLiteral("release.key"));
        otherKey_ = makeKeyPair(keys_.path(), QStringLiteral("other.key"));
        QVERIFY(!key_.publicKey.isEmpty() && !otherKey_.publicKey.isEmpty());
    }

    // The full way to a successful end: publish, start(), compare boxes, log and files, then
    // finish() and see the new program run. The log is compared as a whole, so an added, missing
    // or moved line fails the test.
    void installsSignedPackageAndRestarts() {
        const Setup setup;
        const auto site = makeSite(setup, key_.publicKey);
        const QByteArray package = goodPackage();
        QVERIFY(!package.isEmpty());
        publishPackage(*site, setup.infoPackage, package, GoodKey);

        // Declared before the window, which is given a reference to use, so that it is destroyed
        // after it.
        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Ferdo - Alkalmazás frissítő:"));
        // Fixed size: no resize grip strip under the progress bar.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // The checks follow at once, without waiting, so they rely on start() coming back only
        // when the run has ended.
        window.start();
        test::screenshot(window, "update-window");

        QVERIFY(!window.startButton()->isEnabled());
        QCOMPARE(
            shown(dialogs),
            QStringList{"Frissítési művelet kész: | A telepítési folyamat rendben lezajlott !!!"});
        QCOMPARE(
            window.logLines(),
            (QStringList{"Az alkalmazásfrissítő futtatásra kész (kattintson a Start gombra).",
                         "Konfigurációs állomány beolvasása...",
                         "Konfigurációs állomány beolvasása kész.",
                         "Frissítendő program: Polcaro - SQL V3.0.9.0",
                         "Csatlakozás a frissítő kiszolgálóhoz...",
                         "Csatlakozás a frissítő kiszolgálóhoz: RENDBEN.",
                         "Információs állomány letöltése...",
                         "Távoli könyvtár beállítása...",
                         "Távoli könyvtár beállítása: RENDBEN.",
                         "Információs állomány letöltése: RENDBEN.",
                         "Információs állomány beolvasása...",
                         "Információs állomány beolvasása: RENDBEN.",
                         "Elérhető verzió: Polcaro - SQL V3.0.10.0",
                         "Frissítő állomány letöltése...",
                         QStringLiteral("Frissítő állomány mérete: %1 byte.").arg(package.size()),
                         "Frissítő állomány letöltése: RENDBEN.",
                         "Frissítő állomány telepítése...",
                         "",
                         "FRISSÍTÉSI MŰVELET RENDBEN LEZAJLOTT !!!",
                         kClickUpper}));
        // The bar counts bytes, so both its end and its final value are the size of the package.
        QCOMPARE(window.progressBar()->maximum(), int(package.size()));
        QCOMPARE(window.progressBar()->value(), int(package.size()));
        QCOMPARE(dialogs.waitDepth(), 0);

        // One check for each kind of entry: a replaced file, a new file in a new folder, the
        // replaced program with its executable bit, and a file the package doesn't name.
        QCOMPARE(readFile(site->file("data.txt")), QByteArray("new data"));
        QCOMPARE(readFile(site->file("docs/readme.txt")), QByteArray("read me"));
        QCOMPARE(readFile(site->file("Polcaro")), polcaroScript("new"));
        QVERIFY(QFileInfo(site->file("Polcaro")).isExecutable());
        QCOMPARE(readFile(site->file("plugins/p.txt")), QByteArray("plugin"));

        // A second Start does nothing.
        const QStringList log = window.logLines();
        window.start();
        QCOMPARE(window.logLines(), log);

        // The text "new" below shows that the program started is the one just installed. The
        // hand-off file and the downloads have to be gone as well.
        window.finish();
        QVERIFY(window.afterRunStarted());
        QVERIFY(!window.isVisible());
        QCOMPARE(afterRunOutput(*site), QByteArray("new"));
        QVERIFY(!QFile::exists(site->handoffFile()));
        QCOMPARE(downloadFolders(site->program), QStringList());
    }

    // Runs that end before anything is installed: their messages, their last log lines, and
    // an installation left as it was.
    void runEndsEarly_data() {
        // Each row changes the default Setup through its tweak and then gives the boxes expected
        // in full, but only the last lines of the log.
        QTest::addColumn<Tweak>("tweak");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("logTail");

        // Equal versions and a greater installed version show the same box, and only the log tells
        // them apart: here it says that there is no newer version, in the next row that the
        // information is wrong.
        QTest::newRow("equal versions: nothing downloaded")
            << Tweak([](Setup& s) { s.installed = s.infoVersion = "3.0.1.0"; })
            << QStringList{kNoNewer}
            << QStringList{"Elérhető verzió: Polcaro - SQL V3.0.1.0", "",
                           "FIGYELEM: NINCS ELÉRHETŐ ÚJABB VERZIÓ !!!", kClickUpper};
        QTest::newRow("installed version greater")
            << Tweak([](Setup& s) {
                   s.installed = "3.0.10.0";
                   s.infoVersion = "3.0.9.0";
               })
            << QStringList{kNoNewer}
            << QStringList{"Elérhető verzió: Polcaro - SQL V3.0.9.0",
                           "HIBA TÖRTÉNT: Hibás információs adatok !!!", kClick};
        QTest::newRow("other program name: no message box")
            << Tweak([](Setup& s) { s.infoName = "Polcaro - Lite"; }) << QStringList()
            << QStringList{"Elérhető verzió: Polcaro - Lite V3.0.10.0",
                           "HIBA TÖRTÉNT: Hibás információs adatok !!!", kClick};
        QTest::newRow("other program type: no message box")
            << Tweak([](Setup& s) { s.infoType = "DEMO"; }) << QStringList()
            << QStringList{"Elérhető verzió: Polcaro - SQL V3.0.10.0",
                           "HIBA TÖRTÉNT: Hibás információs adatok !!!", kClick};
        // The name is refused as soon as the information file has been read: the log ends before
        // the line that announces the download.
        QTest::newRow("package name leading out of the folder")
            << Tweak([](Setup& s) { s.infoPackage = "../polcaro.zip"; }) << QStringList()
            << QStringList{"Elérhető verzió: Polcaro - SQL V3.0.10.0",
                           "HIBA TÖRTÉNT: Hibás információs adatok !!!", kClick};
        QTest::newRow("login refused")
            << Tweak([](Setup& s) { s.wrongPassword = true; })
            << QStringList{"Hiba történt: | Nem hozható létre kapcsolat a frissítő kiszolgálóval !!!"}
            << QStringList{"Csatlakozás a frissítő kiszolgálóhoz...",
                           "HIBA TÖRTÉNT: Nem hozható létre kapcsolat a frissítő kiszolgálóval !!!",
                           kClick};
        QTest::newRow("no update server set")
            << Tweak([](Setup& s) { s.emptyHost = true; })
            << QStringList{"Hiba történt: | Nem hozható létre kapcsolat a frissítő kiszolgálóval "
                           "!!!\n\n" +
                           kNoHost}
            << QStringList{"Csatlakozás a frissítő kiszolgálóhoz...",
                           "HIBA TÖRTÉNT: Nem hozható létre kapcsolat a frissítő kiszolgálóval !!!",
                           "Oka: " + kNoHost, kClick};
        // Only the hand-off file names the missing directory; the site's own one exists with its
        // info.jkh, so the login succeeds and setting the directory is the step that fails.
        QTest::newRow("missing server directory")
            << Tweak([](Setup& s) { s.handoffDirectory = "missing/dir"; })
            << QStringList{"Hiba történt: | Távoli könyvtár beállítása nem lehetsége !!!"}
            << QStringList{"Távoli könyvtár beállítása...",
                           "HIBA TÖRTÉNT: Távoli könyvtár beállítása nem lehetséges!!!", kClick};
        QTest::newRow("missing information file") << Tweak([](Setup& s) {
            s.publishInfo = false;
        }) << QStringList{"Hiba történt: | Információs állomány nem tölthető le (átviteli hiba)!!!"}
                                                  << QStringList{
                                                         "Távoli könyvtár beállítása: RENDBEN.",
                                                         "HIBA TÖRTÉNT: Információs állomány nem "
                                                         "tölthető le (átviteli hiba)!!!",
                                                         kClick};
        // Refused while the hand-off file is read, so the log ends before any line about
        // connecting.
        QTest::newRow("information file name leading out of the folder")
            << Tweak([](Setup& s) { s.handoffInfoFile = "../info.jkh"; })
            << QStringList{"Hiba történt: | Hibás konfigurációs állomány !!!"}
            << QStringList{"Konfigurációs állomány beolvasása...",
                           "HIBA TÖRTÉNT: Hibás konfigurációs állomány !!!", kClick};
        // The information file is in order, so the run gets as far as asking for the size of the
        // package. The .sig is absent too, because publishPackage isn't called at all.
        QTest::newRow("missing package")
            << Tweak([](Setup& s) { s.publishPackage = false; })
            << QStringList{"Hiba történt: | Frissítő állomány mérete nem határozható meg !!!"}
            << QStringList{"Frissítő állomány letöltése...",
                           "HIBA TÖRTÉNT: Frissítő állomány mérete nem határozható meg !!!",
                           kClick};
    }
    void runEndsEarly() {
        QFETCH(Tweak, tweak);
        QFETCH(QStringList, said);
        QFETCH(QStringList, logTail);
        Setup setup;
        tweak(setup);
        const auto site = makeSite(setup, key_.publicKey);
        // QFETCH gives local copies, so filling in the path here leaves the row's own data as it
        // was.
        for (QString& line : said) line.replace("%SETTINGS%", site->file(Settings::fileName()));
        for (QString& line : logTail) line.replace("%SETTINGS%", site->file(Settings::fileName()));
        if (setup.publishPackage) publishPackage(*site, "polcaro.zip", goodPackage(), GoodKey);
        // Taken before the window exists, so anything the window writes into the program folder
        // counts as a change, except for its download folder.
        const auto before = snapshot(site->program);

        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        window.start();

        QCOMPARE(shown(dialogs), said);
        const QStringList log = window.logLines();
        // With 10 log lines and a tail of 3 this compares the lines from index 7 on. If the log is
        // shorter than the tail, the start is negative, mid() returns the whole log and the
        // comparison fails.
        QCOMPARE(log.mid(log.size() - logTail.size()), logTail);
        QCOMPARE(snapshot(site->program), before);
    }

    // Packages that must be refused: each leaves the installation exactly as it was, and says
    // why under the message and in the log.
    void refusedPackage_data() {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<Signing>("signing");
        QTest::addColumn<PublicKey>("publicKey");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("cause");     // %SETTINGS%: the site's settings file
        QTest::addColumn<QString>("escapeTo");  // a path outside that must not appear

        // There are two groups of messages: this one for packages turned down for their signature,
        // key, archive or entry names, and the "unpack" one for failures while the entries are
        // being extracted or put in place.
        const QString invalid = QStringLiteral("Nem elérhető, vagy hibás a megadott fájl !!!");
        const QString invalidLog =
            QStringLiteral("HIBA TÖRTÉNT: Nem elérhető vagy hibás a kicsomagolandó állomány !!!");
        const QString unpack = QStringLiteral("Hiba az állományok kicsomagolásakor !!!");
        const QString unpackLog =
            QStringLiteral("HIBA TÖRTÉNT: Hiba az állományok kicsomagolásakor !!!");
        const QByteArray good = goodPackage();
        // The process number keeps the name apart from files of other test runs, since this path
        // lies in the shared temporary folder and not in the site's own.
        const QString absolute =
            QDir::temp().filePath(QStringLiteral("polcaro-absolute-entry-%1.txt")
                                      .arg(QCoreApplication::applicationPid()));

        const PublicKey set = PublicKey::Set;
        const QString notByKey = QStringLiteral(
            "A csomag aláírása nem a beállított kulccsal (public_key) készült, vagy a csomag "
            "megsérült.");
        const QString damaged = QStringLiteral("A csomag sérült: nem érvényes ZIP archívum.");
        const QString escapes = QStringLiteral(
            "A csomag nem kicsomagolható bejegyzést tartalmaz: %1 (a program mappáján kívülre "
            "vezető út vagy nem közönséges fájl).");

        QTest::newRow("unsigned: no .sig on the server")
            << good << Unsigned << set << invalid << invalidLog
            << QStringLiteral(
                   "A csomag aláírása (polcaro.zip.sig) nem tölthető le a "
                   "kiszolgálóról.")
            << QString();
        QTest::newRow("signed with another key")
            << good << OtherKey << set << invalid << invalidLog << notByKey << QString();
        // The text publishPackage writes is 16 bytes long with its line end, so it is turned down
        // for its form before any key matters.
        QTest::newRow("a .sig that is no signature")
            << good << GarbageSignature << set << invalid << invalidLog
            << QStringLiteral(
                   "A csomag aláírásfájlja (polcaro.zip.sig) hibás: nem 64 bájtos "
                   "aláírás.")
            << QString();
        // The package is correctly signed here and in the next row, so the unusable key is the
        // only reason left to refuse it.
        QTest::newRow("no public key set")
            << good << GoodKey << PublicKey::Empty << invalid << invalidLog
            << QStringLiteral(
                   "Nincs megadva a csomagok ellenőrző kulcsa: a(z) %SETTINGS% fájl "
                   "[updater] részének public_key beállítása üres.")
            << QString();
        QTest::newRow("public key that is no key")
            << good << GoodKey << PublicKey::Malformed << invalid << invalidLog
            << QStringLiteral(
                   "A(z) %SETTINGS% fájl public_key beállítása nem érvényes kulcs (32 "
                   "bájt, base64 kódolással).")
            << QString();
        // Begins with the bytes of a real ZIP entry header, so looking at the start of the file
        // isn't enough to notice. It is signed with the right key, which lets it reach the archive
        // check.
        QTest::newRow("not a ZIP archive")
            << QByteArray("PK\x03\x04 this is not an archive") << GoodKey << set << invalid
            << invalidLog << damaged << QString();
        QTest::newRow("../ entry")
            << buildZip({{"Polcaro", polcaroScript("new"), 0100755}, {"../escaped.txt", "escaped"}})
            << GoodKey << set << invalid << invalidLog << escapes.arg("../escaped.txt")
            << QStringLiteral("../escaped.txt");
        // Doesn't begin with "..": docs/ goes one level down and the two steps back end one level
        // above the program folder, so the path has to be resolved to be refused.
        QTest::newRow("nested ../ entry")
            << buildZip({{"data.txt", "new data"}, {"docs/../../escaped.txt", "escaped"}})
            << GoodKey << set << invalid << invalidLog << escapes.arg("docs/../../escaped.txt")
            << QStringLiteral("../escaped.txt");
        QTest::newRow("absolute entry")
            << buildZip({{"data.txt", "new data"}, {absolute, "escaped"}}) << GoodKey << set
            << invalid << invalidLog << escapes.arg(absolute) << absolute;
        // Mode 0120777 marks a Unix symbolic link, and the entry's content is the link's target.
        // Nothing would appear outside the folder, so there is no path to look for and the
        // snapshot does the checking.
        QTest::newRow("symbolic link entry")
            << buildZip({{"data.txt", "new data"}, {"passwd", "/etc/passwd", 0120777}}) << GoodKey
            << set << invalid << invalidLog << escapes.arg("passwd") << QString();

        // A stored entry whose bytes no longer match its CRC, signed as it is.
        QByteArray corrupt = buildZip(
            {{"added.txt", "a new file"}, {"data.txt", "CORRUPT-ME new data", 0100644, true}});
        // The text can be found because the entry is stored and not compressed. Changing one byte
        // keeps the length, so every offset in the archive stays right and only the CRC is wrong.
        // The intact added.txt comes first, so installing entry by entry would leave it behind and
        // the snapshot would show it.
        const qsizetype at = corrupt.indexOf("CORRUPT-ME");
        QVERIFY(at > 0);
        corrupt[at] = 'X';
        QTest::newRow("entry failing its CRC")
            << corrupt << GoodKey << set << unpack << unpackLog
            << QStringLiteral("A(z) data.txt bejegyzés nem bontható ki (sérült adat).")
            << QString();
        // makeSite creates plugins/p.txt, so "plugins" is already a folder there. data.txt comes
        // before it in the package and still has to keep its old content.
        QTest::newRow("file where the installation has a folder")
            << buildZip({{"data.txt", "new data"}, {"plugins", "a file"}}) << GoodKey << set
            << unpack << unpackLog
            << QStringLiteral(
                   "A(z) plugins bejegyzés nem illik a telepített állományok közé "
                   "(fájl és mappa ütközik).")
            << QString();
    }
    // Apart from the package, its signature and the public key the setup is the ordinary one, so
    // each run gets as far as the installing step before it is refused.
    void refusedPackage() {
        QFETCH(QByteArray, package);
        QFETCH(Signing, signing);
        QFETCH(PublicKey, publicKey);
        QFETCH(QString, message);
        QFETCH(QString, logLine);
        QFETCH(QString, cause);
        QFETCH(QString, escapeTo);
        QVERIFY(!package.isEmpty());
        const Setup setup;
        // The malformed value is 12 base64 characters, which can hold 9 bytes at most, where a key
        // needs 32.
        const QString key = publicKey == PublicKey::Set     ? key_.publicKey
                            : publicKey == PublicKey::Empty ? QString()
                                                            : QStringLiteral("bm90IGEga2V5");
        const auto site = makeSite(setup, key);
        cause.replace("%SETTINGS%", site->file(Settings::fileName()));
        publishPackage(*site, setup.infoPackage, package, signing);
        const auto before = snapshot(site->program);

        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        window.start();

        // Two boxes in this order: first the message with its cause after an empty line, then the
        // one saying that the installation didn't take place.
        QCOMPARE(shown(dialogs),
                 (QStringList{QStringLiteral("Figyelem: | ") + message + "\n\n" + cause,
                              "Hiba történt: | A telepítési folyamat nem zajlott le !!!"}));
        const QStringList log = window.logLines();
        QCOMPARE(log.mid(log.size() - 6),
                 (QStringList{"Frissítő állomány telepítése...", logLine, "Oka: " + cause, "",
                              "FRISSÍTÉSI MŰVELET NEM ZAJLOTT LE !!!", kClickUpper}));
        QCOMPARE(dialogs.waitDepth(), 0);
        // Has to come before finish(), which removes the hand-off file and starts a program that
        // writes started.txt into this folder.
        QCOMPARE(snapshot(site->program), before);
        // filePath() joins "../escaped.txt" to the program folder, giving a file beside it in the
        // temporary folder, and returns an absolute path unchanged, so one line serves both kinds
        // of row.
        if (!escapeTo.isEmpty()) QVERIFY(!QFile::exists(QDir(site->program).filePath(escapeTo)));

        // Whatever the outcome, Befejezés removes the downloads and starts the program again.
        window.finish();
        QVERIFY(window.afterRunStarted());
        QCOMPARE(afterRunOutput(*site), QByteArray("old"));
        QCOMPARE(downloadFolders(site->program), QStringList());
    }

    // Line 7 "1" asks for the proxy lines; an empty one refuses the file, but line 6 was read,
    // so Befejezés still starts the program.
    void refusedHandoffStillRestarts() {
        const auto site = makeSite(Setup(), key_.publicKey);
        writeHandoff(*site, {"Polcaro - SQL", "3.0.9.0", "FULL", site->serverDirectory, "info.jkh",
                             "Polcaro", "1", "proxy.example", "user", "", "8080", "HTTP"});
        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        window.start();

        QCOMPARE(shown(dialogs), QStringList{"Hiba történt: | Hibás konfigurációs állomány !!!"});
        QCOMPARE(window.logLines(),
                 (QStringList{"Az alkalmazásfrissítő futtatásra kész (kattintson a Start gombra).",
                              "Konfigurációs állomány beolvasása...",
                              "HIBA TÖRTÉNT: Hibás konfigurációs állomány !!!", kClick}));
        window.finish();
        QVERIFY(window.afterRunStarted());
        QCOMPARE(afterRunOutput(*site), QByteArray("old"));
        QVERIFY(!QFile::exists(site->handoffFile()));
    }

    // Update run by hand in a copy the package installed fetches and unpacks nothing there.
    void packagedCopyIsLeftAlone() {
        const Setup setup;
        const auto site = makeSite(setup, key_.publicKey);
        publishPackage(*site, setup.infoPackage, goodPackage(), GoodKey);
        // Written before the snapshot, so it belongs to the state to be kept. Everything else
        // would allow an update, with a newer version published and correctly signed, so the
        // marker alone has to stop the run.
        writeFile(site->file(kPackagedMarkerFile), "");
        const auto before = snapshot(site->program);

        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        window.start();

        const QString text = packagedCopyUpdateText();
        QCOMPARE(shown(dialogs), QStringList{"Hiba történt: | " + text});
        // There is no line about reading the configuration, so the run stops before it gets to the
        // hand-off file.
        QCOMPARE(window.logLines(),
                 (QStringList{"Az alkalmazásfrissítő futtatásra kész (kattintson a Start gombra).",
                              "HIBA TÖRTÉNT: " + text, kClick}));
        QCOMPARE(snapshot(site->program), before);
    }

    void finishRightAfterStartUp() {
        const auto site = makeSite(Setup(), key_.publicKey);
        ScriptedDialogs dialogs;
        UpdateWindow window(dialogs, {site->handoffFile(), site->program});
        window.show();
        QCOMPARE(window.logLines(),
                 QStringList{"Az alkalmazásfrissítő futtatásra kész (kattintson a Start gombra)."});
        QCOMPARE(window.progressBar()->value(), 0);

        // Escape and close requests do not end the window.
        window.close();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());

        window.finish();
        QVERIFY(!window.afterRunStarted());
        QVERIFY(!window.isVisible());
        QVERIFY(!QFile::exists(site->handoffFile()));
        QVERIFY(dialogs.said().isEmpty());
    }
};

// The tests open real widgets, so this main creates a QApplication. The .moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestUpdateRun)
#include "tst_UpdateRun.moc"

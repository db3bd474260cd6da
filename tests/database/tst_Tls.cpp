// Encrypted connections against a server of the test's own: certificates from a CA the test
// makes with openssl, the server started with them and then again without TLS. Each row is one
// setting against one server: encrypted or plain, or refused with its message.

#include "PrivateMariaDb.h"
#include "common/Settings.h"
#include "database/Connection.h"

#include <QProcess>
#include <QTest>

using namespace polcaro;
using namespace polcaro::db;
using namespace polcaro::test;

namespace {

bool openssl(const QString& folder, const QStringList& arguments, QString* error) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *error = QStringLiteral("openssl %1: %2%3")
                 .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()),
                      p.errorString());
    return false;
}

// The server's CA (ca.pem), a certificate for 127.0.0.1 signed by it (server.pem, server.key)
// and an unrelated CA (other-ca.pem).
bool makeCertificates(const QString& folder, QString* error) {
    const QString days = QStringLiteral("2");
    QFile ext(QDir(folder).filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
         "-days", days, "-subj", "/CN=Polcaro test CA"},
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other-ca.key", "-out",
         "other-ca.pem", "-days", days, "-subj", "/CN=Another CA"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
         "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-CAcreateserial", "-out", "server.pem", "-days", days, "-extfile", "server.ext"}};
    for (const QStringList& step : steps)
        if (!openssl(folder, step, error)) return false;
    return true;
}

enum class Server { Tls, Plain };

const QString kNoTls = QStringLiteral(
    "A szerver nem ad titkosított (TLS) kapcsolatot, a beállítások pedig titkosított kapcsolatot "
    "írnak elő ! A kapcsolat nem jött létre.");

}  // namespace

Q_DECLARE_METATYPE(Server)

class TestTls : public QObject {
    Q_OBJECT

    PrivateMariaDb server_;
    Server running_ = Server::Plain;
    bool started_ = false;

    QString file(const QString& name) const { return QDir(server_.folder()).filePath(name); }

    void run(Server kind) {
        if (started_ && running_ == kind) return;
        QStringList options;
        if (kind == Server::Tls)
            options << QStringLiteral("--ssl-ca=") + file(QStringLiteral("ca.pem"))
                    << QStringLiteral("--ssl-cert=") + file(QStringLiteral("server.pem"))
                    << QStringLiteral("--ssl-key=") + file(QStringLiteral("server.key"));
        QString error;
        QVERIFY2(server_.start(options, &error), qPrintable(error));
        running_ = kind;
        started_ = true;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(makeCertificates(server_.folder(), &error), qPrintable(error));
    }

    // The rows are grouped by server, so it is restarted once.
    void connection_data() {
        QTest::addColumn<Server>("server");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ca");       // a file in the test's folder; empty: none
        QTest::addColumn<bool>("encrypted");   // connected, over TLS or not
        QTest::addColumn<QString>("refusal");  // empty: connected

        const QString badCertificate = QStringLiteral(
            "A szerver tanúsítványa nem igazolható a megadott CA fájllal (%1) ! A kapcsolat nem "
            "jött létre.");
        const auto row = [](const char* tag, Server server, const QString& mode, const QString& ca,
                            bool encrypted, const QString& refusal) {
            QTest::newRow(tag) << server << mode << ca << encrypted << refusal;
        };
        row("TLS server, preferred: encrypted", Server::Tls, "preferred", "", true, "");
        row("TLS server, required: encrypted", Server::Tls, "required", "", true, "");
        row("TLS server, its CA: encrypted", Server::Tls, "preferred", "ca.pem", true, "");
        row("TLS server, required with its CA: encrypted", Server::Tls, "required", "ca.pem", true,
            "");
        row("TLS server, another CA: refused", Server::Tls, "required", "other-ca.pem", false,
            badCertificate);
        row("TLS server, missing CA file: refused", Server::Tls, "preferred", "missing-ca.pem",
            false, QStringLiteral("A titkosított kapcsolat CA fájlja (%1) nem olvasható !"));
        row("plain server, preferred: plain", Server::Plain, "preferred", "", false, "");
        row("plain server, required: refused", Server::Plain, "required", "", false, kNoTls);
        row("plain server, a CA: refused", Server::Plain, "preferred", "ca.pem", false, kNoTls);
    }
    void connection() {
        QFETCH(Server, server);
        QFETCH(QString, mode);
        QFETCH(QString, ca);
        QFETCH(bool, encrypted);
        QFETCH(QString, refusal);
        run(server);

        // The settings as the program reads them: from the environment here.
        const QString caPath = ca.isEmpty() ? QString() : file(ca);
        qputenv("POLCARO_DATABASE_TLS", mode.toUtf8());
        qputenv("POLCARO_DATABASE_TLS_CA", caPath.toUtf8());
        ConnectionSettings settings = server_.settings();
        settings.tls = tlsSettings(Settings::load(server_.folder()));

        Connection c(QStringLiteral("tls-%1").arg(QTest::currentDataTag()));
        c.setSettings(settings);
        if (!refusal.isEmpty()) {
            try {
                c.connect();
                QFAIL("the server was not refused");
            } catch (const DbError& e) {
                QVERIFY(e.encryptionRefused);
                QCOMPARE(e.text(), refusal.contains("%1") ? refusal.arg(caPath) : refusal);
            }
            QVERIFY(!c.isConnected());
            return;
        }
        c.connect();
        // What the server says about the session, not what the client meant to do.
        QSqlQuery q =
            c.exec(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                  "WHERE VARIABLE_NAME = 'SSL_CIPHER'"));
        QVERIFY(q.next());
        QCOMPARE(!q.value(0).toString().isEmpty(), encrypted);
        QCOMPARE(c.tlsCipher(), q.value(0).toString());
        q.finish();
        // The session works as any other: a bound text reaches the server whole.
        QSqlQuery echo =
            c.exec(QStringLiteral("SELECT CHAR_LENGTH(?)"), {QStringLiteral("árvíztűrő")});
        QVERIFY(echo.next());
        QCOMPARE(echo.value(0).toInt(), 9);
    }

    // A mistyped mode is refused rather than read as the default.
    void unknownModeRefused() {
        qputenv("POLCARO_DATABASE_TLS", "requried");
        try {
            Settings::load(server_.folder());
            QFAIL("the setting was accepted");
        } catch (const SettingsError& e) {
            QCOMPARE(e.text(),
                     QStringLiteral("Hibás beállítás: database/tls értéke preferred vagy required "
                                    "lehet (requried) !"));
        }
        qunsetenv("POLCARO_DATABASE_TLS");
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_Tls.moc"

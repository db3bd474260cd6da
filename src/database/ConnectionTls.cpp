#include "database/ConnectionTls.h"

#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcTls, "polcaro.tls", QtWarningMsg)

namespace polcaro::db {
namespace {

// The client library's "SSL connection error" (a failed handshake or certificate check).
constexpr int kTlsHandshakeError = 2026;

DbError refusal(const QString& text, const QSqlError& error = {}) {
    DbError e(DbError::Kind::Connection, QStringLiteral("connect"), text, error);
    e.encryptionRefused = true;
    return e;
}

}  // namespace

TlsSettings tlsSettings(const Settings& settings) {
    TlsSettings tls;
    if (settings.databaseTls.trimmed().compare(QLatin1String("required"), Qt::CaseInsensitive) == 0)
        tls.mode = TlsSettings::Mode::Required;
    tls.caFile = settings.databaseTlsCa.trimmed();
    return tls;
}

QString tlsConnectOptions(const TlsSettings& tls) {
    // Any SSL option turns TLS on in the client library; an empty cipher list keeps its
    // default ciphers. With a CA file the library also verifies the certificate chain.
    if (!tls.caFile.isEmpty())
        return QStringLiteral(";SSL_CA=") + QFileInfo(tls.caFile).absoluteFilePath();
    return QStringLiteral(";SSL_CIPHER=");
}

void checkTlsFile(const TlsSettings& tls) {
    if (tls.caFile.isEmpty()) return;
    const QFileInfo file(tls.caFile);
    // The driver's options are ";"-separated: such a name could not be handed over.
    if (!file.isFile() || !file.isReadable() || tls.caFile.contains(QLatin1Char(';')))
        throw refusal(QStringLiteral("A titkosított kapcsolat CA fájlja (%1) nem olvasható !")
                          .arg(QDir::toNativeSeparators(tls.caFile)));
}

DbError connectionFailure(const TlsSettings& tls, const QSqlError& error) {
    if (error.nativeErrorCode().toInt() != kTlsHandshakeError)
        return DbError(DbError::Kind::Connection, QStringLiteral("connect"), error.text(), error);
    qCWarning(lcTls).noquote() << "TLS handshake failed:" << error.text();
    if (!tls.caFile.isEmpty())
        return refusal(QStringLiteral("A szerver tanúsítványa nem igazolható a megadott CA "
                                      "fájllal (%1) ! A kapcsolat nem jött létre.")
                           .arg(QDir::toNativeSeparators(tls.caFile)),
                       error);
    return refusal(QStringLiteral("A titkosított (TLS) kapcsolat nem építhető fel a szerverrel !"),
                   error);
}

QString checkTlsSession(const TlsSettings& tls, const QSqlDatabase& db) {
    QSqlQuery q(db);
    QString cipher;
    if (q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next())
        cipher = q.value(1).toString();
    if (cipher.isEmpty() && tls.required())
        throw refusal(QStringLiteral(
            "A szerver nem ad titkosított (TLS) kapcsolatot, a beállítások pedig titkosított "
            "kapcsolatot írnak elő ! A kapcsolat nem jött létre."));
    return cipher;
}

}  // namespace polcaro::db

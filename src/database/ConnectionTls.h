#pragma once
// Encryption of the connection to the MySQL/MariaDB server.
//
// By default the connection is encrypted (TLS) whenever the server offers it, and stays plain
// when it does not. The settings may require encryption: a server that offers no TLS is then
// refused, and when a CA file is given the server's certificate must verify against it, or the
// server is refused. Each refusal has its own message (DbError with `encryptionRefused` set).
//
// The MySQL client library falls back to a plain connection when the server offers no TLS,
// even when asked for TLS, so a required encryption is checked on the opened session
// (Ssl_cipher), before any statement of the program is sent. The certificate chain is checked
// against the CA file by the client library during the handshake; the server's host name is
// not compared with the certificate (the Qt driver cannot ask for it), so the CA should be one
// that signs only the database server's certificate (see docs/SERVER.md).

#include "database/DbError.h"

#include <QSqlDatabase>
#include <QString>

namespace polcaro {
struct Settings;
}

namespace polcaro::db {

struct TlsSettings {
    enum class Mode { Preferred, Required };
    Mode mode = Mode::Preferred;
    QString caFile;  // empty: the certificate is not verified

    // A CA file makes the encryption required: a certificate can only be verified over TLS.
    bool required() const { return mode == Mode::Required || !caFile.isEmpty(); }
};

// The encryption settings of `[database]` tls and tls_ca.
TlsSettings tlsSettings(const Settings& settings);

// The QMYSQL connect options (";"-separated, with a leading ";") that ask for TLS.
QString tlsConnectOptions(const TlsSettings& tls);

// Before connecting: throws the refusal for a CA file that cannot be read.
void checkTlsFile(const TlsSettings& tls);

// A failed open that the TLS handshake caused, as its refusal; any other failure is returned
// as a plain connection error.
DbError connectionFailure(const TlsSettings& tls, const QSqlError& error);

// After the open: the cipher of the session (empty for a plain connection). Throws the refusal
// when encryption is required and the session is plain.
QString checkTlsSession(const TlsSettings& tls, const QSqlDatabase& db);

}  // namespace polcaro::db

#pragma once
// Update packages for the tests: ZIP archives built with libzip, and Ed25519 key pairs and
// signatures made with the release tool polcaro-sign.

#include <QByteArray>
#include <QList>
#include <QString>

namespace polcaro::test {

struct ZipEntry {
    QString name;                // stored path, as it stands in the archive
    QByteArray data;             // content; the target path for a symbolic link
    quint32 unixMode = 0100644;  // file type and permission bits; 0: none stored
    bool stored = false;         // kept uncompressed (so its bytes can be found in the archive)
};

// A ZIP archive of the entries, in order. Empty on a libzip failure.
QByteArray buildZip(const QList<ZipEntry>& entries);

struct KeyPair {
    QString secretKeyFile;
    QString publicKey;  // base64
};

// A new key pair from `polcaro-sign keygen`, its secret key in `folder`. Empty publicKey on
// failure.
KeyPair makeKeyPair(const QString& folder, const QString& name);

// `polcaro-sign sign`: writes `package` + ".sig". False on failure.
bool signPackage(const KeyPair& key, const QString& package);

}  // namespace polcaro::test

#pragma once
// The update package's signature: an Ed25519 detached signature (libsodium) over the package's
// bytes, published beside the package under the package's name plus ".sig". The public key it
// is checked against is the updater's `public_key` setting.

#include <QByteArray>
#include <QString>

namespace polcaro {

// The name under which the signature of `packageFileName` is published.
QString signatureFileName(const QString& packageFileName);

// The outcome of checking a package's signature, each refusal with its own cause.
enum class SignatureCheck {
    Valid,
    NoKey,         // the public key setting is empty
    BadKey,        // the public key setting is not 32 bytes of base64
    BadSignature,  // the ".sig" file holds no 64-byte signature
    NotByKey,      // a signature, but not by that key over these bytes
};

SignatureCheck checkPackageSignature(const QByteArray& package, const QByteArray& signatureText,
                                     const QString& publicKey);

// True when `signatureText` (the ".sig" file: the 64-byte signature either as its 64 raw bytes
// or in base64, blanks and line ends around the base64 text ignored) is a valid signature of
// `package` by the key `publicKey` (32 bytes in base64). False for any malformed key or signature,
// so a missing key refuses every package.
bool verifyPackageSignature(const QByteArray& package, const QByteArray& signatureText,
                            const QString& publicKey);

}  // namespace polcaro

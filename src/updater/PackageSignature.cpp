#include "updater/PackageSignature.h"

#include <sodium.h>
#include <optional>

namespace polcaro {
namespace {

// Strict base64: anything that is not exactly `size` bytes of clean base64 is refused.
std::optional<QByteArray> decodeBase64(const QByteArray& text, qsizetype size) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

}  // namespace

QString signatureFileName(const QString& packageFileName) {
    return packageFileName + QStringLiteral(".sig");
}

SignatureCheck checkPackageSignature(const QByteArray& package, const QByteArray& signatureText,
                                     const QString& publicKey) {
    if (publicKey.trimmed().isEmpty()) return SignatureCheck::NoKey;
    if (sodium_init() < 0) return SignatureCheck::NotByKey;
    const auto key = decodeBase64(publicKey.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    if (!key) return SignatureCheck::BadKey;
    // The signature file holds the 64 signature bytes either as they are or as base64 text
    // (88 characters and a line end): the lengths never meet, so the size alone tells them
    // apart.
    const auto signature = signatureText.size() == crypto_sign_BYTES
                               ? std::optional<QByteArray>(signatureText)
                               : decodeBase64(signatureText, crypto_sign_BYTES);
    if (!signature) return SignatureCheck::BadSignature;
    const bool valid =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()),
                                    reinterpret_cast<const unsigned char*>(package.constData()),
                                    static_cast<unsigned long long>(package.size()),
                                    reinterpret_cast<const unsigned char*>(key->constData())) == 0;
    return valid ? SignatureCheck::Valid : SignatureCheck::NotByKey;
}

bool verifyPackageSignature(const QByteArray& package, const QByteArray& signatureText,
                            const QString& publicKey) {
    return checkPackageSignature(package, signatureText, publicKey) == SignatureCheck::Valid;
}

}  // namespace polcaro

// polcaro-sign: the release side of update package signatures.
//
//   polcaro-sign keygen SECRET_KEY_FILE
//       Makes an Ed25519 key pair. The secret key goes, in base64, into SECRET_KEY_FILE, which
//       is created readable by its owner only and never replaced; the public key is printed,
//       in base64, for the updater's `public_key` setting.
//   polcaro-sign sign [--raw] SECRET_KEY_FILE PACKAGE
//       Writes PACKAGE.sig: the detached signature of PACKAGE's bytes, in base64 text (one
//       line), or with --raw as its 64 bytes. Update accepts both. Publish it in the server
//       directory beside the package.
//   polcaro-sign pubkey SECRET_KEY_FILE
//       Prints the public key of the secret key again, in base64, for the `public_key` setting
//       of new copies.
//   polcaro-sign verify PUBLIC_KEY PACKAGE
//       Checks PACKAGE.sig (either form) against the base64 public key, as Update will.
//
// Exit status 0 on success, 1 on a failure (explained on standard error), 2 on wrong usage.

#include <sodium.h>
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <cstdio>
#include <optional>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "polcaro-sign: %s\n", qPrintable(text));
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: polcaro-sign keygen SECRET_KEY_FILE\n"
                 "       polcaro-sign sign [--raw] SECRET_KEY_FILE PACKAGE\n"
                 "       polcaro-sign pubkey SECRET_KEY_FILE\n"
                 "       polcaro-sign verify PUBLIC_KEY PACKAGE\n");
    return 2;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

std::optional<QByteArray> fromBase64(const QByteArray& text, qsizetype size) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> readFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

int keygen(const QString& secretPath) {
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));

    QFile file(secretPath);
    const QByteArray content = secretKey.toBase64() + '\n';
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(content) == content.size() && file.flush();
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    if (!written) return fail(secretPath + QStringLiteral(": ") + file.errorString());
    std::printf("%s\n", publicKey.toBase64().constData());
    return 0;
}

// The secret key of a file made by keygen; nullopt (with the reason in *error) for a file
// others may read or that holds no such key.
std::optional<QByteArray> readSecretKey(const QString& secretPath, QString* error) {
    // The secret key must stay the owner's: a file others may read is refused.
    const auto permissions = QFile(secretPath).permissions();
    if (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                       QFileDevice::WriteOther)) {
        *error = secretPath + QStringLiteral(": others may read it; chmod 600 it first");
        return std::nullopt;
    }
    std::optional<QByteArray> keyText = readFile(secretPath, error);
    if (!keyText) return std::nullopt;
    std::optional<QByteArray> secretKey = fromBase64(*keyText, crypto_sign_SECRETKEYBYTES);
    sodium_memzero(keyText->data(), size_t(keyText->size()));
    if (!secretKey) *error = secretPath + QStringLiteral(": not a secret key made by keygen");
    return secretKey;
}

int pubkey(const QString& secretPath) {
    QString error;
    std::optional<QByteArray> secretKey = readSecretKey(secretPath, &error);
    if (!secretKey) return fail(error);
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 bytes(*secretKey));
    sodium_memzero(secretKey->data(), size_t(secretKey->size()));
    std::printf("%s\n", publicKey.toBase64().constData());
    return 0;
}

int sign(const QString& secretPath, const QString& packagePath, bool raw) {
    QString error;
    std::optional<QByteArray> secretKey = readSecretKey(secretPath, &error);
    if (!secretKey) return fail(error);
    const std::optional<QByteArray> package = readFile(packagePath, &error);
    if (!package) return fail(error);

    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         bytes(*package), static_cast<unsigned long long>(package->size()),
                         bytes(*secretKey));
    sodium_memzero(secretKey->data(), size_t(secretKey->size()));

    QFile out(packagePath + QStringLiteral(".sig"));
    const QByteArray content = raw ? signature : signature.toBase64() + '\n';
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(content) != content.size() || !out.flush())
        return fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    return 0;
}

int verify(const QString& publicKeyText, const QString& packagePath) {
    const std::optional<QByteArray> publicKey =
        fromBase64(publicKeyText.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    if (!publicKey) return fail(QStringLiteral("not a base64 public key"));
    QString error;
    const std::optional<QByteArray> package = readFile(packagePath, &error);
    if (!package) return fail(error);
    const std::optional<QByteArray> signatureText =
        readFile(packagePath + QStringLiteral(".sig"), &error);
    if (!signatureText) return fail(error);
    // 64 bytes are the raw signature; anything else must be its base64 text.
    const std::optional<QByteArray> signature = signatureText->size() == crypto_sign_BYTES
                                                    ? std::optional<QByteArray>(*signatureText)
                                                    : fromBase64(*signatureText, crypto_sign_BYTES);
    if (!signature || crypto_sign_verify_detached(bytes(*signature), bytes(*package),
                                                  static_cast<unsigned long long>(package->size()),
                                                  bytes(*publicKey)) != 0)
        return fail(packagePath + QStringLiteral(": signature does not match"));
    std::printf("%s: signature valid\n", qPrintable(packagePath));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (sodium_init() < 0) return fail(QStringLiteral("libsodium cannot start"));
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (command == QLatin1String("keygen") && argc == 3) return keygen(arg(2));
    if (command == QLatin1String("sign") && argc == 4) return sign(arg(2), arg(3), false);
    if (command == QLatin1String("sign") && argc == 5 && arg(2) == QLatin1String("--raw"))
        return sign(arg(3), arg(4), true);
    if (command == QLatin1String("pubkey") && argc == 3) return pubkey(arg(2));
    if (command == QLatin1String("verify") && argc == 4) return verify(arg(2), arg(3));
    return usage();
}

#include "updater/FtpClient.h"

#include <curl/curl.h>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <mutex>

namespace polcaro {
namespace {

CURL* curl(void* handle) {
    return static_cast<CURL*>(handle);
}

// Where a fetch writes and whom it tells about progress.
struct Transfer {
    QFile* file = nullptr;
    const FtpClient::Progress* progress = nullptr;
    qint64 reported = -1;
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 bytes = qint64(size * count);
    return transfer->file->write(data, bytes) == bytes ? size_t(bytes) : 0;
}

int reportProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->progress && *transfer->progress && now != transfer->reported) {
        transfer->reported = now;
        (*transfer->progress)(qint64(now));
    }
    return 0;
}

// A directory text as URL path: every part percent-encoded, a leading "/" (an absolute path)
// kept as "%2F" so that libcurl starts from the root instead of the login folder.
QByteArray directoryPath(const QString& directory) {
    QByteArray path;
    if (directory.startsWith(QLatin1Char('/'))) path = "%2F/";
    for (const QString& part : directory.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + '/';
    return path;
}

}  // namespace

FtpClient::FtpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FtpClient::~FtpClient() {
    disconnect();
}

bool FtpClient::connect(const Login& login) {
    disconnect();
    if (login.host.isEmpty()) {
        lastError_ = QStringLiteral("no host");
        return false;
    }
    handle_ = curl_easy_init();
    if (!handle_) {
        lastError_ = QStringLiteral("libcurl cannot start");
        return false;
    }
    CURL* c = curl(handle_);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, login.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, login.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // Passive mode with the plain PASV command (IPv4), never an active data connection.
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Every transfer is made in the image type: files arrive byte for byte, and the size the
    // server reports is the byte count the progress follows (servers may refuse SIZE in ASCII).
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);

    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(login.host);
    url.setPort(login.port);
    url.setPath(QStringLiteral("/"));
    if (!url.isValid()) {
        lastError_ = QStringLiteral("invalid host");
        disconnect();
        return false;
    }
    base_ = url.toEncoded();
    directory_.clear();
    // Logging in is the whole of a transfer without body on the login folder.
    if (!perform(base_, true)) {
        disconnect();
        return false;
    }
    return true;
}

bool FtpClient::changeDirectory(const QString& directory) {
    if (!handle_) return false;
    if (!perform(base_ + directoryPath(directory), true)) return false;
    directory_ = directory;
    return true;
}

std::optional<qint64> FtpClient::fileSize(const QString& fileName) {
    if (!handle_ || !perform(urlFor(fileName), true)) return std::nullopt;
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl(handle_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length < 0)
        return std::nullopt;
    return qint64(length);
}

void FtpClient::setImageType() {
    if (handle_) curl_easy_setopt(curl(handle_), CURLOPT_TRANSFERTEXT, 0L);
}

bool FtpClient::fetch(const QString& fileName, const QString& localPath,
                      const std::function<void()>& onBegin, const Progress& onProgress) {
    if (!handle_) return false;
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError_ = file.errorString();
        return false;
    }
    Transfer transfer{&file, &onProgress};
    CURL* c = curl(handle_);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (onBegin) onBegin();
    bool ok = perform(urlFor(fileName), false);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    if (ok && !file.flush()) {
        lastError_ = file.errorString();
        ok = false;
    }
    file.close();
    if (!ok) file.remove();
    return ok;
}

void FtpClient::disconnect() {
    if (handle_) curl_easy_cleanup(curl(handle_));  // sends QUIT on a live connection
    handle_ = nullptr;
}

QByteArray FtpClient::urlFor(const QString& fileName) const {
    return base_ + directoryPath(directory_) + QUrl::toPercentEncoding(fileName);
}

bool FtpClient::perform(const QByteArray& url, bool noBody) {
    CURL* c = curl(handle_);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        lastError_ = QString::fromUtf8(curl_easy_strerror(code));
        return false;
    }
    return true;
}

}  // namespace polcaro

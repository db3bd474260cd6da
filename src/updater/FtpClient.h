#pragma once
// The FTP client of Update, over libcurl: one control connection, logged in once and reused by
// every later operation until disconnect(). Passive mode over IPv4, image transfer type, no
// proxy (also none from the environment), no read time-out. The password is handed to libcurl apart
// from the URL, so it never appears in a URL or an error text.

#include <QString>
#include <functional>
#include <optional>

namespace polcaro {

class FtpClient {
public:
    struct Login {
        QString host;
        int port = 21;
        QString user;
        QString password;
    };
    // Called with the number of bytes transferred so far.
    using Progress = std::function<void(qint64 bytes)>;

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects and logs in. False when the server cannot be reached or refuses the login.
    bool connect(const Login& login);
    // Changes to `directory` (relative to the login folder, or absolute with a leading "/").
    // False when not connected or the server refuses it.
    bool changeDirectory(const QString& directory);
    // The size of `fileName` in the current directory, by the SIZE command. nullopt when not
    // connected or the server cannot tell.
    std::optional<qint64> fileSize(const QString& fileName);
    // Makes later transfers use the image (binary) type. Transfers are made in that type from
    // the start (see connect), so this only states it before the package is fetched.
    void setImageType();
    // Fetches `fileName` from the current directory into `localPath` (created or replaced).
    // `onBegin` is called once when the transfer starts, `onProgress` as bytes arrive. False on
    // any failure; the partial local file is removed then.
    bool fetch(const QString& fileName, const QString& localPath,
               const std::function<void()>& onBegin = {}, const Progress& onProgress = {});
    // Quits and closes the connection; harmless when not connected.
    void disconnect();

    bool isConnected() const { return handle_ != nullptr; }
    // libcurl's description of the last failure (never holds the password).
    QString lastError() const { return lastError_; }

private:
    QByteArray urlFor(const QString& fileName) const;
    bool perform(const QByteArray& url, bool noBody);

    void* handle_ = nullptr;  // CURL*
    QByteArray base_;         // "ftp://host:port/"
    QString directory_;
    QString lastError_;
};

}  // namespace polcaro

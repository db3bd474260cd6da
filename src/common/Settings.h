#pragma once
// Settings that have no window: the remote catalogue server, the local store's table password,
// the updater's FTP server and public key, and the database lock wait. They come from the file
// `polcaro.ini` in the program folder; an environment variable named POLCARO_<GROUP>_<KEY>
// (for example POLCARO_CATALOGUE_PASSWORD) overrides each of them. A file that holds a password
// must be readable by its owner only, or it is refused.
//
// The file is read as plain "key=value" lines under "[group]" headers; a value is the text
// after the first "=" with the blanks around it removed, taken as it is (no quotes, escapes or
// lists), so a password may hold any character. Lines starting with ";" or "#" are comments.

#include <QString>
#include <stdexcept>
#include <vector>

namespace polcaro {

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A library catalogue asked by the book windows' record lookup over Z39.50 or SRU: the groups
// [lookup_target1] … [lookup_target9] of polcaro.ini. A group without a host is no target.
struct LookupTarget {
    QString name;       // shown beside each hit; the host when empty
    QString host;
    int port = 210;
    QString database;
    QString protocol = QStringLiteral("z3950");  // "z3950", or "sru" (SRU over HTTP GET)
    QString syntax = QStringLiteral("MARC21");   // "MARC21" or "UNIMARC"
    // The character set of the target's records ("utf-8", "marc-8", "iso-8859-2", "iso5426",
    // …); empty: UTF-8 when the record says so or is valid UTF-8, else MARC-8 (MARC21) or
    // ISO 5426 (UNIMARC).
    QString charset;

    QString shownName() const { return name.trimmed().isEmpty() ? host : name; }
};

struct Settings {
    // Remote book catalogue.
    QString catalogueHost;
    int cataloguePort = 3306;
    QString catalogueDatabase = QStringLiteral("konyv");
    QString catalogueUser;
    QString cataloguePassword;

    // Password of the protected tables of the local store and of the seed database.
    QString localStoreTablePassword;

    // Updater.
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPassword;
    // The update server's directory and the name of its information file (hand-off lines 4
    // and 5), and the program Update starts when it ends (line 6; empty: this platform's
    // Polcaro executable).
    QString ftpDirectory = QStringLiteral("anon_ftp/updatesb");
    QString updateInfoFile = QStringLiteral("659swv-tzoaokwjxx.jkh");
    QString updateAfterRun;
    QString updatePublicKey;  // base64 Ed25519 public key

    // Library catalogues of the record lookup, in the order of their groups, and the seconds
    // each may take to answer.
    std::vector<LookupTarget> lookupTargets;
    int lookupTimeoutSeconds = 10;
    static constexpr int kMaxLookupTargets = 9;

    // Seconds a database statement waits for a row lock held elsewhere before it fails.
    int lockWaitSeconds = 3;
    // Encryption of the database connection: "preferred" (TLS when the server offers it) or
    // "required" (a server without TLS is refused), and a CA file the server's certificate
    // must verify against (which makes TLS required).
    QString databaseTls = QStringLiteral("preferred");
    QString databaseTlsCa;

    static QString fileName() { return QStringLiteral("polcaro.ini"); }

    // Reads `polcaro.ini` from `folder` (a missing file gives the defaults), then the
    // environment overrides. Throws SettingsError for a password file others can read or a
    // value of the wrong kind.
    static Settings load(const QString& folder);
};

}  // namespace polcaro

#pragma once
// The hand-off file `update.nfo` that Polcaro writes for Update: twelve lines, each one clear
// line "<18-character label><value>" encoded by the uuencode line coder. Readers never look at
// the labels; each value is taken by the line's position, from the 19th character on.
//
//   1 program name      5 information file name   9 proxy user
//   2 installed version 6 after-run program      10 proxy password
//   3 program type      7 proxy switch ("0")     11 proxy port
//   4 server directory  8 proxy host             12 proxy type

#include <QString>

namespace polcaro {

// The values of the twelve lines, in order. The proxy lines say "Nil" when unused.
struct HandoffInfo {
    QString programName;
    QString programVersion;
    QString programType;
    QString serverDirectory;
    QString infoFileName;
    QString afterRun;
    QString proxyUsing = QStringLiteral("0");
    QString proxyHost = QStringLiteral("Nil");
    QString proxyUser = QStringLiteral("Nil");
    QString proxyPassword = QStringLiteral("Nil");
    QString proxyPort = QStringLiteral("Nil");
    QString proxyType = QStringLiteral("Nil");

    bool operator==(const HandoffInfo&) const = default;
};

// Writes the twelve encoded lines, each ended by CR LF, to `path`, replacing an older file; the old
// file stays whole when the new one cannot be written. Returns false, with a Hungarian text in
// *error, when a value is not ISO 8859-1 text, a line would be longer than 63 bytes, or the file
// cannot be written.
bool writeHandoffFile(const QString& path, const HandoffInfo& info, QString* error);

struct HandoffReadResult {
    enum class Status {
        Ok,       // every line needed was read and none was empty
        Invalid,  // a value read was empty (a missing or undecodable line reads as empty)
        IoError,  // the file could not be opened or read; ioError says why
    };
    Status status = Status::Invalid;
    // The values read, in order, up to (not including) the first empty one; the rest keep
    // their defaults emptied. afterRun is therefore non-empty exactly when line 6 was read.
    HandoffInfo values;
    QString ioError;
};

// Reads lines 1 to 7 in order and, when line 7 is not "0", lines 8 to 12; stops at the first
// empty value. Lines may end in "\n" or "\r\n".
HandoffReadResult readHandoffFile(const QString& path);

// The 18-character labels that the writer puts before the values, in line order.
const QString& handoffLabel(int line);

}  // namespace polcaro

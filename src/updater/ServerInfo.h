#pragma once
// The server information file: plain text, one byte per character, in the server directory.
// Each line has an 18-character label that is not looked at and its value from the 19th
// character on; only the first four lines are read.

#include <QString>

namespace polcaro {

struct ServerInfo {
    QString programName;  // must equal the hand-off file's program name
    QString availableVersion;
    QString programType;      // must equal the hand-off file's program type
    QString packageFileName;  // the update package in the same server directory
};

// Reads the four values from the file at `path`. A line that is missing or shorter than the
// label gives an empty value, and so does a file that cannot be read.
ServerInfo readServerInfo(const QString& path);

}  // namespace polcaro

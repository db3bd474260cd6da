#pragma once
// Polcaro's "Frissítés" command: writes the hand-off file for this release into the program
// folder and starts Update from there. The caller ends the program afterwards, without the
// exit question.

#include "updater/handoff/HandoffFile.h"

#include <QString>

namespace polcaro {

struct Settings;

// What the hand-off file says about this release.
inline const QString kHandoffFileName = QStringLiteral("update.nfo");
inline const QString kReleaseProgramName = QStringLiteral("Polcaro - SQL");
inline const QString kReleaseVersion = QStringLiteral("3.0.1.0");
inline const QString kReleaseType = QStringLiteral("FULL");
inline const QString kReleaseInfoFileName = QStringLiteral("659swv-tzoaokwjxx.jkh");

// The file in the program folder that names the installed version: its first line, blanks
// around it ignored. An update package carries its own, so the version installed is always
// the one the last update brought.
inline const QString kVersionFileName = QStringLiteral("polcaro.version");

// The installed version: the first line of `polcaro.version` in `programFolder`, or
// kReleaseVersion when the file is missing or its first line is empty.
QString installedVersion(const QString& programFolder);

// The executables' file names on this platform ("Polcaro" / "Polcaro.exe", "Update" /
// "Update.exe").
QString polcaroExecutableName();
QString updateExecutableName();

// The hand-off values of this release: the program named, versioned and typed as above, the
// given server directory, the information file above, this platform's Polcaro executable as
// the after-run program, no proxy.
HandoffInfo releaseHandoff(const QString& serverDirectory);

// The hand-off values of the copy in `programFolder`: as releaseHandoff, with the installed
// version of that folder and the updater settings' server directory, information file name
// and after-run program (when set).
HandoffInfo installedHandoff(const QString& programFolder, const Settings& settings);

// Writes `update.nfo` into `programFolder` (the values of installedHandoff, with the settings
// of that folder) and starts Update from that folder, detached, with the one argument
// "update.nfo" and the program folder as its working folder.
//
// Returns false, with the reason in *error, when the copy is a packaged one (it never updates
// itself), the settings cannot be read, the folder is not writable or the file cannot be written:
// Update is then not started and the program goes on. Returns true once the file is written: the
// caller ends the program even when Update could not be started (then *error says so, for whoever
// wants to know).
bool startUpdate(const QString& programFolder, QString* error);

}  // namespace polcaro

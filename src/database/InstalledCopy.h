#pragma once
// The folders of a copy of Polcaro and what its start sets up in them.
//
// The program folder holds the program's own files: Polcaro, Update, the shipped seed database
// (`seed/polcaro-seed.sqlite`), the style sheet, the translations and `polcaro.version`. The
// data folder holds the user's files: `polcaro.ini`, the local store and the working copy of
// the seed database (`polcaro-seed.sqlite`). It is the program folder when the user may write
// there, and the user's configuration folder otherwise (a copy installed for every user), so
// nothing of a user's is ever written beside system files.
//
// The shipped seed has its protected tables sealed for the installation (no password opens
// them). The working copy is made from it with those tables sealed by the copy's own table
// password, and made again whenever the shipped file changes (an update or a new package
// brought a rebuilt seed); it is never replaced otherwise.

#include <QString>

namespace polcaro::db {

struct CopyFolders {
    QString program;
    QString data;
};

// The folders of the copy whose program folder is `programFolder`: the data folder is that
// folder when it is writable and not a packaged copy's (see common/PackagedCopy.h), else
// `userFolder`.
CopyFolders copyFolders(const QString& programFolder, const QString& userFolder);

// The user's configuration folder for Polcaro (on Linux ~/.config/polcaro).
QString userConfigFolder();

// The seed database as the program folder ships it.
QString shippedSeedPath(const QString& programFolder);

struct CopyPreparation {
    // The settings file into which a new random table password was written; empty when the
    // password was there already (or could not be made, see prepareCopy).
    QString createdSettingsFile;
    // The working seed was made (again) from the shipped one.
    bool seedPrepared = false;
    QString seedPath;  // the working seed
    QString dataFolder;

    // The one message that tells the user what the first run did; empty when no password was
    // created (a later start that only refreshed the working seed says nothing).
    QString message() const;
};

// Gets the copy ready before its settings are read:
// 1. Creates the data folder (owner-only) when missing.
// 2. When no table password is set (neither in `polcaro.ini` of the data folder nor in the
//    environment) and the local store there has no `Config` yet, writes a random 8-character
//    password into `polcaro.ini`: only its `table_password` line changes (or is added), the
//    rest of the file stays as the user wrote it, and the file is owner-only (`writeSetting`).
// 3. When the program folder ships a seed and the working seed was not made from exactly that
//    file, copies it and seals its protected tables with the table password.
// Throws SettingsError for settings that cannot be read or written, DbError when the seed
// cannot be prepared (the copy's earlier working seed then stays as it was).
CopyPreparation prepareCopy(const CopyFolders& folders);

}  // namespace polcaro::db

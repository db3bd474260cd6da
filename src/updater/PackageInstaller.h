#pragma once
// Unpacks an update package (a ZIP archive) over the installation, all or nothing.
//
// Before anything is written, every entry is checked: its stored path must stay inside the
// program folder (see safeEntryParts) and it must be a plain file or a folder (no symbolic
// link or other special file). Then every entry is extracted into a work folder, with its CRC
// checked. Where a part of an entry's path already exists in the program folder it must suit
// the entry (a real folder for a folder, not a folder for a file; a link counts as neither), or
// nothing is moved. Only when all of them extracted are they moved into the program folder,
// replacing existing files. A replaced file is first moved aside, so a failure while moving puts
// the old files back and leaves the installation as it was.

#include <QByteArray>
#include <QString>

namespace polcaro {

enum class InstallOutcome {
    Installed,
    InvalidArchive,  // not a ZIP archive, or an entry that may not be unpacked; nothing written
    UnpackError,     // an entry could not be extracted or put in place; installation unchanged
};

// Installs the archive held in `package` into `programFolder`. `workFolder` is an empty folder
// on the same file system as the program folder (so moving is renaming), used for the
// extracted files and the replaced ones; the caller removes it afterwards. File modes stored
// by Unix archivers are kept, without set-id bits and group or other write; a file without
// one keeps the mode of the file it replaces.
// When it is not installed, *reason (when given) says why, in Hungarian, for the log.
InstallOutcome installPackage(const QByteArray& package, const QString& programFolder,
                              const QString& workFolder, QString* reason = nullptr);

}  // namespace polcaro

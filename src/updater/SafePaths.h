#pragma once
// Checks for names that come from outside Update (the update server, the package, the
// hand-off file) before they become local paths.

#include <QString>
#include <QStringList>
#include <optional>

namespace polcaro {

// True when `name` is one plain file name: not empty, not "." or "..", and without "/", "\",
// ":" or NUL, so it can only name a file directly inside the folder it is joined to.
bool isPlainFileName(const QString& name);

// The parts of an archive entry's stored path when that path stays inside the folder it is
// unpacked into: relative (no leading "/" or "\", no drive), no ".." part, no ":" or NUL. "\"
// counts as a separator, empty and "." parts are dropped. nullopt for any other path and for a
// path with no part left.
std::optional<QStringList> safeEntryParts(const QString& storedPath);

}  // namespace polcaro

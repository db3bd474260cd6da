#pragma once
// Why a file could not be written, in words the user can act on. Every save of the program (a
// report's PDF or pictures, an export) reports its failure through this one text.

#include <QString>

namespace polcaro {

// The user's reason why `path` could not be written: a missing folder, a folder's name, missing
// permission, or the system's own text (`systemText`, from the file or writer that failed).
QString writeFailureReason(const QString& path, const QString& systemText);

}  // namespace polcaro

#pragma once
// Writes one setting into `polcaro.ini` the way a person would edit it: only the line of that
// key changes (or one line is added to its group, or the group is added at the end), and every
// other byte stays as the user wrote it: comments, order, blanks, line ends, and values that
// another INI writer would quote or split (a base64 key ending in "=", a password with a comma).
// The settings reader takes values as written, so what was readable stays readable.

#include <QByteArray>
#include <QString>

namespace polcaro {

// `content` with "key=value" set in "[group]": the last line of that key in the group gets the
// new value (its key, the blanks around "=" and its line end kept); without one, a line is
// added after the group's last setting (or after its header), with the file's own line end; a
// missing group is added at the end. Throws SettingsError for a value the reader could not give
// back as it is (a line break, blanks at either end).
QByteArray withSetting(const QByteArray& content, const QString& group, const QString& key,
                       const QString& value);

// Sets the value in the file at `path` (created when missing). The file is replaced at once
// with its new content (never left half-written) and is readable and writable by its owner
// only. Throws SettingsError, naming the file, when it cannot be read or written.
void writeSetting(const QString& path, const QString& group, const QString& key,
                  const QString& value);

}  // namespace polcaro

/*
 * Takes a ZIP archive from memory to the program folder in passes over one list of entries.
 * listEntries() judges the names and types first, extractFile() then unpacks into the work folder,
 * fitsInstallation() compares the list with what is installed, and moveIntoPlace() renames the
 * results into place. The order matters: installed files are not touched before the last pass, so
 * a failure in an earlier one needs no undoing. The passes share Entry::relative, which names the
 * same file under staging and under the root.
 */
#include "updater/PackageInstaller.h"

#include "updater/SafePaths.h"

#include <zip.h>
#include <QFile>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace polcaro {
namespace {

// Unix file types as ZIP archivers store them in the high half of the external attributes.
constexpr zip_uint32_t kTypeMask = 0170000;
constexpr zip_uint32_t kTypeRegular = 0100000;
constexpr zip_uint32_t kTypeDirectory = 0040000;

// One archive entry after its checks. relative is rebuilt from parts, so it uses "/" even where
// the archive stored "\" and holds no empty or "." part.
struct Entry {
    zip_uint64_t index = 0;
    QString relative;  // parts joined by "/"
    QStringList parts;
    bool directory = false;
    zip_uint64_t size = 0;
    // Empty when the archive gives no usable Unix permissions; the mode of the installed file is
    // then used instead, if there is one.
    std::optional<fs::perms> mode;
};

fs::path toPath(const QString& path) {
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromPath(const fs::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(path.string().c_str());
#endif
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The archive reads straight from the bytes of package, which are not copied (the 0 leaves their
// ownership with the caller), so package must outlive the returned handle.
Archive openArchive(const QByteArray& package) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A successful open takes over the source; after a failed one it is still ours to free.
    if (!archive) zip_source_free(source);
    zip_error_fini(&error);
    return Archive(archive);
}

// Every entry with its checked path; nullopt when one of them may not be unpacked (its stored
// name then in *refused).
std::optional<std::vector<Entry>> listEntries(zip_t* archive, QString* refused) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return std::nullopt;
    std::vector<Entry> entries;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* name = zip_get_name(archive, i, ZIP_FL_ENC_GUESS);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (!name || zip_stat_index(archive, i, 0, &stat) != 0) return std::nullopt;
        const QString stored = QString::fromUtf8(name);
        *refused = stored;
        const std::optional<QStringList> parts = safeEntryParts(stored);
        if (!parts) return std::nullopt;

        Entry entry;
        entry.index = i;
        entry.parts = *parts;
        entry.relative = parts->join(QLatin1Char('/'));
        // Judged on the stored name, since the split into parts drops a trailing separator: "lib/"
        // leaves the single part "lib".
        entry.directory = stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\'));
        entry.size = stat.size;

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) != 0)
            return std::nullopt;
        if (system == ZIP_OPSYS_UNIX) {
            const zip_uint32_t mode = attributes >> 16;
            const zip_uint32_t type = mode & kTypeMask;
            if (type == kTypeDirectory)
                entry.directory = true;
            else if (type != 0 && type != kTypeRegular)
                return std::nullopt;  // a symbolic link, device or pipe
            // Clears group and other write and guarantees the owner read and write: 0775 becomes
            // 0755, 0444 becomes 0644. Permissions of zero count as none stored.
            if ((mode & 0777) != 0) entry.mode = fs::perms((mode & 0755) | 0600);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool extractFile(zip_t* archive, const Entry& entry, const QString& target) {
    zip_file_t* in = zip_fopen_index(archive, entry.index, 0);
    if (!in) return false;
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    zip_uint64_t total = 0;
    char buffer[64 * 1024];
    while (ok) {
        // The CRC is checked when the last bytes are read: a mismatch is a read error.
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        total += zip_uint64_t(n);
        // A short write, as on a full disk, ends the loop as a failure.
        ok = out.write(buffer, n) == n;
    }
    if (zip_fclose(in) != 0) ok = false;
    out.close();
    // close() flushes what is still buffered, so the error state is read after it. The byte count
    // must also match the size listed in the archive.
    return ok && out.error() == QFileDevice::NoError && total == entry.size;
}

// The parts leading to an entry must be folders (not files, not links) wherever they exist in
// the program folder, and the entry's own place must suit its kind.
bool fitsInstallation(const fs::path& root, const Entry& entry) {
    fs::path at = root;
    for (qsizetype k = 0; k < entry.parts.size(); ++k) {
        at /= toPath(entry.parts[k]);
        std::error_code ec;
        // symlink_status() looks at the link itself, so a link to a folder is no folder here and
        // is refused as a parent.
        const fs::file_status status = fs::symlink_status(at, ec);
        if (ec || !fs::exists(status)) return true;
        // For the file "lib/a.so", "lib" must be a folder, while "a.so" may be missing, a file or
        // a link, but not a folder.
        const bool last = k == entry.parts.size() - 1;
        if (!last || entry.directory) {
            if (!fs::is_directory(status)) return false;
        } else if (fs::is_directory(status)) {
            return false;
        }
    }
    return true;
}

// Moves the extracted files into place; on a failure puts back what was there.
bool moveIntoPlace(const std::vector<Entry>& entries, const fs::path& staging, const fs::path& root,
                   const fs::path& backup) {
    struct Done {
        fs::path target;
        std::optional<fs::path> saved;
    };
    std::vector<Done> done;
    std::set<QString> moved;
    std::error_code ec;
    // create_directories() returns false for a folder that already exists, so only the error code
    // tells a failure.
    bool ok = fs::create_directories(backup, ec) || !ec;
    for (const Entry& entry : entries) {
        if (!ok) break;
        const fs::path target = root / toPath(entry.relative);
        if (entry.directory) {
            fs::create_directories(target, ec);
            ok = !ec;
            continue;
        }
        if (!moved.insert(entry.relative).second)
            continue;  // a repeated entry: its last copy was extracted and is moved once
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            ok = false;
            break;
        }
        Done step{target, std::nullopt};
        // Tests the link itself, so that a dangling link is also moved aside rather than
        // overwritten.
        if (fs::exists(fs::symlink_status(target, ec))) {
            // Numbered names keep the backup flat and free of clashes: done grows with each moved
            // file, so "a/x" and "b/x" are saved as, say, 0 and 1.
            const fs::path saved = backup / std::to_string(done.size());
            fs::rename(target, saved, ec);
            if (ec) {
                ok = false;
                break;
            }
            step.saved = saved;
        }
        // Recorded before the rename, so that if it fails, the file already moved aside is put
        // back too.
        done.push_back(step);
        fs::rename(staging / toPath(entry.relative), target, ec);
        ok = !ec;
    }
    if (ok) return true;

    // Undoes the newest step first: removes the new file, if it got there, then renames the saved
    // one back.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        fs::remove(it->target, ec);
        if (it->saved) fs::rename(*it->saved, it->target, ec);
    }
    return false;
}

}  // namespace

InstallOutcome installPackage(const QByteArray& package, const QString& programFolder,
                              const QString& workFolder, QString* reason) {
    const auto fail = [reason](InstallOutcome outcome, const QString& why) {
        if (reason) *reason = why;
        return outcome;
    };
    const Archive archive = openArchive(package);
    if (!archive)
        return fail(InstallOutcome::InvalidArchive,
                    QStringLiteral("A csomag sérült: nem érvényes ZIP archívum."));
    QString refused;
    const std::optional<std::vector<Entry>> entries = listEntries(archive.get(), &refused);
    if (!entries)
        return fail(
            InstallOutcome::InvalidArchive,
            QStringLiteral("A csomag nem kicsomagolható bejegyzést tartalmaz: %1 (a program "
                           "mappáján kívülre vezető út vagy nem közönséges fájl).")
                .arg(refused));

    const fs::path root = toPath(programFolder);
    const fs::path staging = toPath(workFolder) / "staging";
    const QString noWork = QStringLiteral("A munkamappa nem hozható létre a program mappájában.");
    std::error_code ec;
    fs::create_directories(staging, ec);
    if (ec) return fail(InstallOutcome::UnpackError, noWork);

    for (const Entry& entry : *entries) {
        // A name that occurs twice is extracted twice to the same staging path, where truncating
        // the file makes the later copy win.
        const fs::path target = staging / toPath(entry.relative);
        if (entry.directory) {
            fs::create_directories(target, ec);
            if (ec) return fail(InstallOutcome::UnpackError, noWork);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (ec || !extractFile(archive.get(), entry, fromPath(target)))
            return fail(InstallOutcome::UnpackError,
                        QStringLiteral("A(z) %1 bejegyzés nem bontható ki (sérült adat).")
                            .arg(entry.relative));
        std::optional<fs::perms> mode = entry.mode;
        // Falls back to the mode of the file being replaced, read while it is still installed, so
        // that an executable stays one.
        if (!mode) {
            const fs::path installed = root / toPath(entry.relative);
            const fs::file_status status = fs::status(installed, ec);
            if (!ec && fs::is_regular_file(status)) mode = status.permissions();
        }
        if (mode) fs::permissions(target, *mode, ec);
    }

    // All entries are compared before the first one moves, so a clash in the last entry leaves the
    // installed files untouched.
    for (const Entry& entry : *entries)
        if (!fitsInstallation(root, entry))
            return fail(InstallOutcome::UnpackError,
                        QStringLiteral("A(z) %1 bejegyzés nem illik a telepített állományok "
                                       "közé (fájl és mappa ütközik).")
                            .arg(entry.relative));
    if (!moveIntoPlace(*entries, staging, root, toPath(workFolder) / "backup"))
        return fail(InstallOutcome::UnpackError,
                    QStringLiteral("Az állományok nem tehetők a helyükre a program mappájában."));
    return InstallOutcome::Installed;
}

}  // namespace polcaro

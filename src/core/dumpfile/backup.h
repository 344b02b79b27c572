#pragma once

#include "core/dumpfile/uniquefd.h"

#include <string>
#include <string_view>

namespace byzel {

// Where the backup of a dump file goes: beside it, "_Back" put before the last "." of its name
// (data.bin -> data_Back.bin, archive.tar.gz -> archive.tar_Back.gz) or appended to a name
// without one (README -> README_Back). Empty for a path without a folder part. Both "/" and
// "\" separate folders.
[[nodiscard]] std::string backupPathFor(std::string_view path);

// The backup of the dump file before a rewrite. It is made under a passing name beside the
// backup and takes the backup's name only when the rewrite is about to change the dump file,
// so that a rewrite that does not happen leaves an older backup as it was. A backup that never
// took its name is removed when the object goes.
class PendingBackup {
public:
    enum class Kind {
        // A copy of the data, on disk before it counts as made: for a file written in place.
        Copy,
        // For a rewrite that puts a new file in the dump file's place and so never writes the
        // old data again: a second name of that data where the file system allows, at no
        // cost; a copy elsewhere.
        SecondNameWherePossible,
    };

    PendingBackup() = default;
    ~PendingBackup() { discard(); }
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // Makes the backup of the file at path under its passing name. False when it cannot be made
    // (no folder part, a file we cannot read, a folder we cannot write, a full disk).
    [[nodiscard]] bool prepare(const std::string& path, Kind kind);
    // Gives it the backup's name, replacing an older backup. False (and the passing name
    // removed) when the name cannot be taken, for instance by a folder of that name.
    [[nodiscard]] bool commit();
    // For a rewrite whose new file did not take the dump file's place after the commit: a
    // backup that is a second name of the dump file's data would change with the file, so it
    // is removed. A copy stays: it still holds the content.
    void withdraw();
    // Where the backup goes.
    [[nodiscard]] const std::string& backupPath() const { return m_backupPath; }
    // The backup made, opened for reading under whichever name it has now; invalid when none
    // was made.
    [[nodiscard]] UniqueFd openMade() const;

private:
    void discard();

    std::string m_path;
    std::string m_backupPath;
    std::string m_passingPath;
    bool m_secondName = false;
    bool m_committed = false;
};

} // namespace byzel

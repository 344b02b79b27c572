#pragma once

#include "core/dumpfile/uniquefd.h"

#include <string>
#include <string_view>
#include <vector>

namespace byzel {

// The working copy of the open dump file, read by every reader of dump bytes.
inline constexpr std::string_view kWorkingCopyName = "Byzel.tmp";
// The replace console's scratch copy of the dump file.
inline constexpr std::string_view kScratchFileName = "Temp.tmp";
// Kept while the dump file is rewritten in place and so incomplete, naming it and its backup:
// found in a folder a killed program left, it tells that the rewrite never ended.
inline constexpr std::string_view kRewriteNoteName = "Rewriting";
// Held locked by the running program that owns the folder; a folder whose lock anyone can take
// was left by a program that ended without removing it.
inline constexpr std::string_view kLockFileName = "Byzel.lock";

// The user's temporary folder: $TMPDIR, or /tmp when that is not set.
[[nodiscard]] std::string temporaryRoot();
// Where a program without a work folder of its own (byzel-cli) keeps the note of a rewrite in
// place, in a work folder made for it alone: it must outlive a run killed outright, and a
// killed run leaves nothing in the temporary folder. The user's state folder,
// $XDG_STATE_HOME/byzel or ~/.local/state/byzel; the temporary folder when neither is known.
[[nodiscard]] std::string rewriteNoteRoot();

// A folder of this running program alone, made on first use under the temporary folder (or
// another root, made when missing) with "Byzel" in its name and mode 0700, and removed with
// everything in it when the object goes. Being private, two running programs never share a
// working copy and nobody else can put a link where we write.
class WorkFolder {
public:
    WorkFolder();
    explicit WorkFolder(std::string temporaryRoot);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Full path of the named file in the folder, making the folder when needed; empty when no
    // folder can be made.
    [[nodiscard]] std::string filePath(std::string_view name);
    // Deletes the working copy and the scratch copy; missing files are no failure.
    void removeWorkFiles();
    // Keeps the note that the dump file at dumpPath is being rewritten in place, its previous
    // content in backupPath; false when it cannot be written.
    [[nodiscard]] bool noteRewrite(const std::string& dumpPath, const std::string& backupPath);
    // Removes the note once the dump file is whole again.
    void clearRewriteNote();
    // Deletes the folder with everything in it; a later filePath makes a new one.
    void remove();

    // The folder, or empty while it has not been made.
    [[nodiscard]] const std::string& folder() const { return m_folder; }

private:
    bool ensureFolder();

    std::string m_root;
    std::string m_folder;
    UniqueFd m_lock;
};

// A rewrite in place that a program killed outright never ended: the dump file may be
// incomplete, and its backup holds what it was before.
struct InterruptedRewrite {
    std::string dumpPath;
    std::string backupPath;

    friend bool operator==(const InterruptedRewrite&, const InterruptedRewrite&) = default;
};

struct ReclaimedWorkFolders {
    int removed = 0;
    // Told by the notes of rewrites found in the removed folders.
    std::vector<InterruptedRewrite> interrupted;
};

// Removes the work folders under root that programs killed outright left behind: only folders
// named as WorkFolder names them, owned by this user, holding a lock file nobody holds. A
// running program's folder, and anything else, stays.
ReclaimedWorkFolders reclaimStaleWorkFolders(const std::string& root);
// The same under the temporary folder and under the root of rewrite notes.
ReclaimedWorkFolders reclaimStaleWorkFolders();

} // namespace byzel

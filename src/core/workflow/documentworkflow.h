#pragma once

#include "core/base/types.h"
#include "core/dumpfile/uniquefd.h"
#include "core/refind/fingerprint.h"
#include "core/ui/progress.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace byzel {

class RecentFileList;
class SettingsStore;
class UiPort;
class Work;
class WorkView;
struct ViewState;

// How a save that the user asked for ended.
enum class SaveOutcome {
    Saved,
    // The user cancelled the chooser or declined to overwrite an existing file.
    Cancelled,
    // Writing failed; the reason was already shown.
    Failed,
};

// The life of the one piece of work: starting it on a dump file, opening and saving marker
// files, asking before unsaved changes are discarded, finding a dump file that moved, dropped
// files and the recent-file list. Every question and chooser goes through the UiPort.
class DocumentWorkflow {
public:
    // Runs a long pass of the workflow (taking or checking a fingerprint, re-finding markers),
    // perhaps behind a progress display captioned label; as PassRunner otherwise.
    using LabelledPassRunner = std::function<bool(std::string_view label, const Pass& pass)>;

    // programFolder is where the running program lies; its "SampleData" folder is searched
    // for dump files that moved.
    DocumentWorkflow(Work& work, ViewState& viewState, WorkView& view, UiPort& ui,
                     SettingsStore& settings, RecentFileList& recentFiles,
                     std::string programFolder);

    // Offers to save a changed work. False when the user cancelled or a save that the user
    // asked for failed, so the caller keeps the work.
    [[nodiscard]] bool confirmSave();
    // Asks as confirmSave does, then closes the dump file and forgets markers and names. The
    // two display switches stay for the next work.
    [[nodiscard]] bool closeWork();
    // A dump file chosen by the user, remembered as the next chooser's start; empty on cancel.
    [[nodiscard]] std::string chooseDumpFile();

    void newWork();
    void openWork();
    // Replaces the work with the marker file at path. A file that cannot be read leaves the
    // current work as it was.
    bool loadMarkerFile(const std::string& path);
    // Starts an unnamed work on the dump file at path, which must not be too long to store.
    bool openAsNewWork(const std::string& path);

    [[nodiscard]] bool canSave() const;
    bool saveWork();
    SaveOutcome saveWorkAs();

    void dropFiles(const std::vector<std::string>& paths);
    // Whether the program may close now.
    [[nodiscard]] bool confirmExit() { return confirmSave(); }
    bool openRecentFile(int n);
    // Lays the current markers over the dump file at path, which may be another one or the same
    // one rewritten. keepView keeps the top row (as far as the file still reaches), as after a
    // rewrite; otherwise the view starts at the top. content is the file a rewrite is about to
    // put in path's place (see DumpFile::open).
    bool reopenDumpFile(const std::string& path, bool keepView = false, UniqueFd content = {});
    // Takes over the dump file's working copy once its background copy has ended. When the file
    // changed meanwhile the user is told and the file is opened again, the view kept.
    void settleDumpCopy();
    // Waits through runner (which may show progress and let the user stop) until the dump
    // file is read from its complete working copy, or from itself when no copy can be made.
    // False when the user stopped the wait or the dump file could not be opened again.
    [[nodiscard]] bool finishDumpCopy(const PassRunner& runner);
    // While the dump file itself is read: when it changed since it was opened (see
    // DumpFile::changedOnDisk), tells the user so and opens it again, markers and view kept.
    // True when it had changed.
    bool reloadChangedDumpFile();

    // Takes the markers of another marker file into the open work, which keeps its dump file,
    // its dump file path and its switches and becomes unnamed and changed. True when quoted.
    bool quoteMarkers();
    // Lays the markers over another dump file chosen by the user. True when it was opened.
    bool replaceDumpFile();

    // Long passes run in place until the program hands over a runner that shows progress.
    void setPassRunner(LabelledPassRunner runner) { m_runPass = std::move(runner); }
    // Looks for the markers again in the open dump file by the fingerprint the work holds, shows
    // what was found and moves the markers the user takes, as one undoable step. True when the
    // user took the list.
    bool refindFromFingerprint();

private:
    // Opens the dump file for the current work: the remark column goes back to the start, the
    // top row to topRow, and the view lays itself out.
    bool openDumpFile(const std::string& path, Offset topRow = 0, UniqueFd content = {});
    struct FoundDumpFile {
        std::string path;
        // Found somewhere else than the marker file says.
        bool relocated = false;
        // Found at the very path the marker file holds, which therefore stays as read. A file
        // found by a relative path beside the marker file is where it says, yet the work
        // holds its full path from now on.
        bool asStored = false;
    };
    // Opens the stored dump file of a marker file just read, or finds where it went.
    std::optional<FoundDumpFile> locateDumpFile(const std::string& markerFilePath);
    // Closes the dump file and forgets the markers and names; the display switches stay.
    void forgetWork();
    // A marker file chosen by the user; empty on cancel or for a name without ".mkg".
    std::string chooseMarkerFile();
    bool refuseLongPath(const std::string& path);
    // Tells of files a killed program left beside the dump file just opened, and removes them
    // when the user agrees.
    void offerToRemoveLeftovers(const std::string& dumpPath);
    // The fingerprint a save writes: none when the setting is off, the one held when it still
    // holds, otherwise one taken afresh; none when taking it was stopped or failed, as the save
    // must go on without it.
    [[nodiscard]] std::optional<DumpFingerprint> fingerprintToSave();
    // Writes the work to path with the fingerprint the settings ask for; the work holds what
    // was written.
    bool writeWork(const std::string& path);
    // Checks the dump file just opened against the fingerprint the work holds and offers to
    // re-find the markers when it no longer matches.
    void offerRefind();
    // Whether a save may replace the file at path: not the marker file whose extension block
    // the work could not read in full, unless the user agrees (msg::AskOverwriteUnreadExtension) to
    // drop what is unread.
    [[nodiscard]] bool mayDropUnreadExtension(const std::string& path);
    // Tells in passing how many markers of the save just made a reader of the plain format
    // does not see, when there are any.
    void tellWhatOlderReadersMiss();
    // What follows a save to path that succeeded, beyond the modified flag.
    void savedTo(const std::string& path);

    Work& m_work;
    ViewState& m_viewState;
    WorkView& m_view;
    UiPort& m_ui;
    SettingsStore& m_settings;
    RecentFileList& m_recentFiles;
    std::string m_programFolder;
    // The marker file the work was read from when part of its extension block could not be
    // read; empty otherwise.
    std::string m_fileWithUnreadExtension;
    LabelledPassRunner m_runPass = [](std::string_view, const Pass& pass) {
        return runPassHere(pass);
    };
};

} // namespace byzel

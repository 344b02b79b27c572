// The sample work as the build makes it, copied by a user into a folder of their own and opened
// by the program that lies beside the original.

#include "core/dumpfile/workfolder.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "quietview.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace byzel {
namespace {

using testing::QuietView;
using testing::ScriptedUi;
using testing::TempFolder;

// Copies the built sample's marker file and dump into a temporary folder. The workflow is then
// built with its program folder set to the parent of the built sample folder, so the built files
// lie beside the program.
class CopiedSampleWork : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef BYZEL_SAMPLE_DIR
        // Without BYZEL_SAMPLE_DIR there is no built sample to copy, so the test is skipped.
        GTEST_SKIP() << "the sample work is made only with the desktop program";
#else
        const std::filesystem::path built(BYZEL_SAMPLE_DIR);
        std::filesystem::create_directory(copy.path("work"));
        for (const char* name : {"sample.mkg", "sample.wav"})
            std::filesystem::copy_file(built / name, copy.path(name));
        // flow is optional only so that it can be built once SetUp knows the program folder.
        flow.emplace(work, viewState, view, ui, settings, recent, built.parent_path().string());
#endif
    }

    std::vector<std::uint8_t> readWholeDump() const {
        // Sized from the dump and read from offset 0; the expectation catches a short read.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(work.dump().size()));
        EXPECT_EQ(work.dump().readAt(0, bytes), work.dump().size());
        return bytes;
    }

    TempFolder copy;
    WorkFolder workFolder{copy.path("work")};
    Work work{workFolder};
    ViewState viewState;
    QuietView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    std::optional<DocumentWorkflow> flow;
};

TEST_F(CopiedSampleWork, ReadsTheDumpFileBesideItAndNoOtherFile) {
    auto bytes = TempFolder::read(copy.path("sample.wav"));
    ASSERT_GT(bytes.size(), 44u);
    // One byte of the copy is changed so its bytes differ from the built sample's; a matching read
    // proves the copy was the file read.
    bytes[40] ^= 0xFF;
    TempFolder::writeFile(copy.path("sample.wav"), bytes);

    ASSERT_TRUE(flow->loadMarkerFile(copy.path("sample.mkg")));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(work.dump().path(), copy.path("sample.wav"));
    EXPECT_EQ(readWholeDump(), bytes);
    EXPECT_EQ(work.header().dumpPathCandidates().front(), copy.path("sample.wav"));
    // Where the sample work says its dump file is: nothing to save.
    EXPECT_FALSE(work.modified());

    // With the copy's dump gone, declining to locate it fails the load instead of falling back to
    // the built sample, and no work stays open.
    std::filesystem::remove(copy.path("sample.wav"));
    ui.answer(No);
    EXPECT_FALSE(flow->loadMarkerFile(copy.path("sample.mkg")));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskLocateDumpFile});
    EXPECT_FALSE(work.isOpen());
}

} // namespace
} // namespace byzel

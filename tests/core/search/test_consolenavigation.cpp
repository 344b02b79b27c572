#include "core/dumpfile/workfolder.h"
#include "core/search/consolenavigation.h"
#include "core/text/messages.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

TEST(ConsoleNavigation, HitsPastTwoGibibytesScrollWithinTheLastPage) {
    const int visible = 30;
    for (const Offset last :
         {Offset{0x7FFFFFFF}, Offset{0x80000000}, Offset{0x100000000}, Offset{0x10000000F}}) {
        const Row total = last / 16 + 1;
        // A hit on the last byte brings the last page; one at the start the first.
        EXPECT_EQ(topRowShowing(last, 0, visible, total), total - visible) << last;
        EXPECT_EQ(topRowShowing(0, total - visible, visible, total), 0) << last;
        // One on the page shown leaves the page where it is.
        EXPECT_EQ(topRowShowing(last - 16, total - visible, visible, total), total - visible)
            << last;
        // One in the middle comes to the top.
        EXPECT_EQ(topRowShowing(last / 2, 0, visible, total), last / 2 / 16) << last;
    }
}

TEST(ConsoleNavigation, DistancesTooLargeForAnyFileAreRefused) {
    TempFolder tmp;
    WorkFolder folder{tmp.path()};
    Work work{folder};
    ViewState view;
    ScriptedUi ui;
    ASSERT_TRUE(work.dump().open(tmp.write("dump.bin", std::vector<std::uint8_t>(40, 0)), ui));
    view.referencePoint = 7;
    // The largest distance the decimal box takes would wrap round when added to the point.
    EXPECT_FALSE(gotoOffset(work, view, std::numeric_limits<std::int64_t>::max(), ui));
    EXPECT_FALSE(gotoOffset(work, view, std::numeric_limits<std::int64_t>::max() - 6, ui));
    EXPECT_FALSE(work.searchHit().exists());
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::OffsetPastEnd, msg::OffsetPastEnd}));
    EXPECT_TRUE(gotoOffset(work, view, 32, ui));
    EXPECT_EQ(work.searchHit().start, 39);
}

} // namespace
} // namespace byzel

/*
 * Tests commandState, which works out each command's enabled and checked flags from a
 * CommandContext. The context holds an open-file flag, a named-work flag, a marker count, an
 * interaction mode, a pen colour, two switches and a search-hit flag. The file also tests
 * penColorOf and the helpers for the marker-number box. Each test builds a context, changes one
 * field at a time and checks the flags of a set of commands.
 */
#include "core/markers/markerrecord.h"
#include "core/viewmodel/command.h"
#include "core/viewmodel/commandstate.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

// These are the eight pen commands with a fixed colour. PenOtherColor is left out because
// penColorOf gives it no colour.
constexpr Command kPens[] = {Command::PenYellow,  Command::PenBlue,  Command::PenRed,
                             Command::PenGreen,   Command::PenGray,  Command::PenCyan,
                             Command::PenMagenta, Command::PenSilver};

// Builds the context of an open, named work with the given marker count. Mode, pen colour and
// switches keep their defaults.
CommandContext openWithMarkers(int count) {
    CommandContext c;
    c.fileOpen = true;
    c.named = true;
    c.markerCount = count;
    return c;
}

TEST(CommandState, PenCommandsLayTheStandardColoursInTheirOwnOrder) {
    EXPECT_EQ(penColorOf(Command::PenYellow), 0xACFFFFu);
    EXPECT_EQ(penColorOf(Command::PenRed), 0xB0B0FFu);
    EXPECT_EQ(penColorOf(Command::PenMagenta), 0xFFB5FFu);
    EXPECT_EQ(penColorOf(Command::PenSilver), 0xD8D8D8u);
    // PenOtherColor has no standard colour and yields nullopt.
    EXPECT_EQ(penColorOf(Command::PenOtherColor), std::nullopt);
}

TEST(CommandState, WithoutAFileOnlyTheFileCommandsAndTheNonPenModesAreEnabled) {
    // The default context has no file open, and its mode checks NormalMode, as the last check of
    // this test shows.
    const CommandContext none;
    for (Command id : kPens)
        EXPECT_FALSE(commandState(id, none).enabled) << static_cast<int>(id);
    for (Command id : {Command::PenOtherColor, Command::ModifyMode, Command::SaveWork,
                       Command::SaveWorkAs, Command::Print, Command::ListTop, Command::ListEnd,
                       Command::ReferencePointToTop, Command::DocumentInfo, Command::SearchReplace,
                       Command::BinaryEditor, Command::LinkedScrolling, Command::LinkLines,
                       Command::MarkerToTop, Command::ClearAllMarkers, Command::HitToTop})
        EXPECT_FALSE(commandState(id, none).enabled) << static_cast<int>(id);
    // The mode buttons other than the pens stay enabled without a file, as do the file, program
    // and marker-number commands.
    for (Command id : {Command::NormalMode, Command::ValueCheckMode, Command::NewWork,
                       Command::OpenWork, Command::Settings, Command::About, Command::Exit,
                       Command::ToggleRibbon, Command::Manual, Command::MarkerNumber})
        EXPECT_TRUE(commandState(id, none).enabled) << static_cast<int>(id);
    EXPECT_TRUE(commandState(Command::NormalMode, none).checked);
}

TEST(CommandState, SaveNeedsANamedWork) {
    CommandContext c = openWithMarkers(0);
    EXPECT_TRUE(commandState(Command::SaveWork, c).enabled);
    // Only SaveWork needs a name; SaveWorkAs stays enabled for an unnamed work.
    c.named = false;
    EXPECT_FALSE(commandState(Command::SaveWork, c).enabled);
    EXPECT_TRUE(commandState(Command::SaveWorkAs, c).enabled);
}

TEST(CommandState, MarkerListCommandsWaitForMarkersAndTheEndOfMarkerMode) {
    CommandContext c = openWithMarkers(0);
    for (Command id : {Command::ClearAllMarkers, Command::MarkerList, Command::BulkRemarks,
                       Command::MarkerToTop, Command::LinkedScrolling, Command::LinkLines})
        EXPECT_FALSE(commandState(id, c).enabled) << static_cast<int>(id);
    // Once there are markers, all six commands become enabled.
    c.markerCount = 3;
    for (Command id : {Command::ClearAllMarkers, Command::MarkerList, Command::BulkRemarks,
                       Command::MarkerToTop, Command::LinkedScrolling, Command::LinkLines})
        EXPECT_TRUE(commandState(id, c).enabled) << static_cast<int>(id);
    // Marker mode disables the list commands even with markers present, while MarkerToTop stays
    // enabled. Modify mode enables them again.
    c.mode = InteractionMode::Marker;
    for (Command id : {Command::ClearAllMarkers, Command::MarkerList, Command::BulkRemarks})
        EXPECT_FALSE(commandState(id, c).enabled) << static_cast<int>(id);
    EXPECT_TRUE(commandState(Command::MarkerToTop, c).enabled);
    c.mode = InteractionMode::Modify;
    EXPECT_TRUE(commandState(Command::ClearAllMarkers, c).enabled);
}

TEST(CommandState, ExactlyOneModeButtonIsChecked) {
    struct Case {
        InteractionMode mode;
        ColorRef pen;
        Command checked;
    };
    // The pen colour decides the checked button only in Marker mode. A colour equal to a standard
    // pen checks that pen, and any other colour checks PenOtherColor. In every other mode the
    // mode's own button is checked whatever the pen.
    const Case cases[] = {
        {InteractionMode::Normal, 0xB0B0FF, Command::NormalMode},
        {InteractionMode::Marker, 0xB0B0FF, Command::PenRed},
        {InteractionMode::Marker, 0xD8D8D8, Command::PenSilver},
        // A free colour, such as the colour button's red at start, checks the colour button.
        {InteractionMode::Marker, 0x0000FF, Command::PenOtherColor},
        {InteractionMode::Modify, 0xB0B0FF, Command::ModifyMode},
        {InteractionMode::ValueCheck, 0xB0B0FF, Command::ValueCheckMode},
    };
    const Command modeCommands[] = {
        Command::PenYellow,     Command::PenBlue,    Command::PenRed,     Command::PenGreen,
        Command::PenGray,       Command::PenCyan,    Command::PenMagenta, Command::PenSilver,
        Command::PenOtherColor, Command::NormalMode, Command::ModifyMode, Command::ValueCheckMode};
    for (const Case& k : cases) {
        CommandContext c = openWithMarkers(1);
        c.mode = k.mode;
        c.penColor = k.pen;
        // Each case checks all twelve mode commands, so a second checked button would fail too.
        for (Command id : modeCommands)
            EXPECT_EQ(commandState(id, c).checked, id == k.checked)
                << "mode " << int(k.mode) << " pen " << std::hex << k.pen << " id " << std::dec
                << static_cast<int>(id);
    }
}

TEST(CommandState, SwitchesAndSearchHit) {
    CommandContext c = openWithMarkers(2);
    c.linkLines = true;
    EXPECT_TRUE(commandState(Command::LinkLines, c).checked);
    EXPECT_FALSE(commandState(Command::LinkedScrolling, c).checked);
    c.linkedScrolling = true;
    EXPECT_TRUE(commandState(Command::LinkedScrolling, c).checked);
    // ClearHit and HitToTop are enabled only while searchHit is set.
    EXPECT_FALSE(commandState(Command::ClearHit, c).enabled);
    c.searchHit = true;
    EXPECT_TRUE(commandState(Command::ClearHit, c).enabled);
    EXPECT_TRUE(commandState(Command::HitToTop, c).enabled);
}

TEST(MarkerNumberBox, ReadsLeadingDecimalDigits) {
    // markerNumberOf reads an optional minus sign and leading digits, stopping at the first
    // non-digit. It gives 0 when there are no digits and caps overflow at 2147483647.
    EXPECT_EQ(markerNumberOf("12"), 12);
    EXPECT_EQ(markerNumberOf("-3"), -3);
    EXPECT_EQ(markerNumberOf("7x9"), 7);
    EXPECT_EQ(markerNumberOf("x9"), 0);
    EXPECT_EQ(markerNumberOf(""), 0);
    EXPECT_EQ(markerNumberOf("99999999999999"), 2147483647);
}

TEST(MarkerNumberBox, NumberIsLimitedToTheMarkers) {
    // The number is clamped to the range from 1 to the marker count and returned as text. With no
    // markers the result is "0".
    EXPECT_EQ(limitedMarkerNumber("0", 12), "1");
    EXPECT_EQ(limitedMarkerNumber("-3", 12), "1");
    EXPECT_EQ(limitedMarkerNumber("", 12), "1");
    EXPECT_EQ(limitedMarkerNumber("9999", 12), "12");
    EXPECT_EQ(limitedMarkerNumber("12", 12), "12");
    EXPECT_EQ(limitedMarkerNumber("5", 12), "5");
    EXPECT_EQ(limitedMarkerNumber("5", 0), "0");
}

} // namespace
} // namespace byzel

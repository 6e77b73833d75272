// The clock a video follows, as the editor picks it on each tick: the roll, its marker, the playlist, a silent
// pattern, and the host's cursor once it has been seen moving.

#include "engine/media/VideoClockChoice.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
// The three positions differ (12.5 for the roll, 3.0 for the marker, 6.25 for the pattern), so the
// beat alone shows which source was chosen. The host fields keep their defaults, so no host
// position is set here.
VideoClockInputs vccInputs (bool playing, bool timeline = false, bool found = false)
{
    VideoClockInputs in;
    in.rollPosition = 12.5;
    in.playing = playing;
    in.rollMarker = 3.0;
    in.timelineMode = timeline;
    in.patternFound = found;
    in.patternPosition = 6.25;
    return in;
}
} // namespace

TEST (VideoClockChoice, TheRollAndThePlaylistGiveTheirLabelsAndPositions)
{
    struct Case
    {
        const char* name;
        VideoClockInputs in;
        const char* label;
        double beat;
        bool moving, hold;
    };
    // The helper has no argument for standalone, so it is set on two copies. It empties the roll's
    // label but leaves the playlist's as it is.
    auto standalone = vccInputs (true);
    standalone.standalone = true;
    auto standaloneTimeline = vccInputs (true, true, true);
    standaloneTimeline.standalone = true;

    const Case cases[] = {
        { "roll playing", vccInputs (true), "roll", 12.5, true, false },
        { "roll stopped", vccInputs (false), "roll marker", 3.0, false, false },
        { "playlist playing", vccInputs (true, true, true), "playlist", 6.25, true, false },
        { "playlist stopped over a clip", vccInputs (false, true, true), "playlist", 6.25, false, false },
        { "playlist playing, no clip", vccInputs (true, true, false), "playlist (pattern silent)", 12.5, false, true },
        { "playlist stopped, no clip", vccInputs (false, true, false), "roll marker", 3.0, false, false },
        { "standalone roll", standalone, "", 12.5, true, false },
        { "standalone playlist", standaloneTimeline, "playlist", 6.25, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new memory for each case, so nothing remembered from one row can sway the next.
        VideoClockMemory memory;
        const auto choice = chooseVideoClock (c.in, memory);
        EXPECT_EQ (choice.label, juce::String (c.label));
        EXPECT_EQ (choice.beat, c.beat);
        EXPECT_EQ (choice.moving, c.moving);
        EXPECT_EQ (choice.hold, c.hold);
    }
}

TEST (VideoClockChoice, TheHostCursorIsFollowedOnceItHasMoved)
{
    // One memory serves the whole test, so the calls below depend on their order: the first gives
    // a cursor position to compare with, and a later one must differ from it.
    VideoClockMemory memory;
    auto in = vccInputs (false);
    in.hostReportedPosition = true;
    in.hostPosition = 20.0;
    in.loopStartBar = 2.0; // bar 2 of the host is beat 0: 4 beats earlier
    in.beatsPerBar = 4.0;

    auto choice = chooseVideoClock (in, memory);
    EXPECT_EQ (choice.label, "roll marker (DAW cursor idle)");
    EXPECT_EQ (choice.beat, 3.0);

    in.hostPosition = 20.0 + 1e-7; // jitter is no move
    EXPECT_EQ (chooseVideoClock (in, memory).label, "roll marker (DAW cursor idle)");

    in.hostPosition = 24.0;
    choice = chooseVideoClock (in, memory);
    EXPECT_EQ (choice.label, "DAW cursor");
    // Bars count from 1, so the offset is (2 - 1) * 4 = 4 beats and host beat 24 becomes 20.
    EXPECT_EQ (choice.beat, 20.0);
    EXPECT_FALSE (choice.moving);

    // 2 - 4 gives -2, which is no beat of the roll, so the beat falls back to the marker's 3.0
    // while the label still names the cursor.
    in.hostPosition = 2.0; // before the host's first bar: the marker
    choice = chooseVideoClock (in, memory);
    EXPECT_EQ (choice.label, "DAW cursor");
    EXPECT_EQ (choice.beat, 3.0);

    // A copy, so that the stopped inputs stay as they are for the standalone check at the end.
    auto playing = in;
    playing.playing = true;
    EXPECT_EQ (chooseVideoClock (playing, memory).label, "roll") << "outside the timeline a running roll wins";

    auto timelineStopped = vccInputs (false, true, false);
    timelineStopped.hostReportedPosition = true;
    timelineStopped.hostPosition = 8.0;
    // Bar 1 gives an offset of zero, so the host's 8.0 comes through unchanged.
    timelineStopped.loopStartBar = 1.0;
    choice = chooseVideoClock (timelineStopped, memory);
    EXPECT_EQ (choice.label, "DAW cursor") << "stopped without a clip, the cursor rule applies";
    EXPECT_EQ (choice.beat, 8.0);

    // The cursor still counts as seen moving here, so the empty label below comes from the
    // standalone flag and not from an idle cursor.
    EXPECT_TRUE (memory.hostSeenMoving);
    auto standalone = in;
    standalone.standalone = true;
    EXPECT_EQ (chooseVideoClock (standalone, memory).label, "") << "no host cursor in the standalone";
}

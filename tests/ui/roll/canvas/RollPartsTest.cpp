/*
 * Checks four helpers of the roll on their own, with no roll component built: the playback timer
 * and loop, pitch snapping, time snapping and the view kept while following. A test sets state
 * through setters and reads the answer back, and several repeat a question after one setter to
 * show which flag decides it. The objects are local, so the tests share no state.
 */
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST (RollPlayback, AnimationTimerFollowsTheTransport)
{
    struct Case
    {
        bool wasRunning;
        int timerMs;
        bool running;
        int expectedMs;
    };

    const Case cases[] = {
        { false, 0, true, 16 },  { false, 33, true, 16 }, { true, 0, true, 16 },  { true, 16, true, 16 },
        { true, 16, false, 33 }, { true, 0, false, 0 },   { false, 0, false, 0 }, { false, 16, false, 16 },
    };

    for (const auto& c : cases)
    {
        RollPlayback playback;
        // The interval is set after the first state, so the last call starts from a known pair.
        // Stopping turns 16 into 33, but a timer at 0 stays at 0, and {false, 16, false} keeps 16
        // because nothing stopped.
        playback.setPlaybackRunning (c.wasRunning);
        playback.setTimerInterval (c.timerMs);
        playback.setPlaybackRunning (c.running);
        EXPECT_EQ (playback.getTimerInterval(), c.expectedMs) << c.wasRunning << " " << c.timerMs << " " << c.running;
    }
}

TEST (RollPlayback, BeatsPastARunningLoopWrapIntoIt)
{
    RollPlayback playback;
    EXPECT_DOUBLE_EQ (playback.wrapIntoLoop (9.0), 9.0);

    playback.setLoop (true, 4.0, 8.0);
    EXPECT_DOUBLE_EQ (playback.wrapIntoLoop (7.5), 7.5);
    // 9.0 lies 5 beats past the loop start; the loop is 4 long, so 1 beat is left over and the
    // result is 4 + 1 = 5. Beats before the start, such as 2.0, are left alone.
    EXPECT_DOUBLE_EQ (playback.wrapIntoLoop (9.0), 5.0);
    EXPECT_DOUBLE_EQ (playback.wrapIntoLoop (2.0), 2.0);

    // An end before the start counts as no loop.
    playback.setLoop (true, 8.0, 4.0);
    EXPECT_DOUBLE_EQ (playback.wrapIntoLoop (9.0), 9.0);
}

TEST (RollKeyScale, SnapsOnlyWhileHighlightedAndLockedAndBreaksTiesTowardTheRoot)
{
    RollKeyScale keys;
    keys.setKeyAndScale (true, 0, 0, false); // C major
    EXPECT_EQ (keys.snapPitchToScale (61), 61); // not locked

    keys.setLocked (true);
    EXPECT_TRUE (keys.isPitchInScale (64));
    EXPECT_FALSE (keys.isPitchInScale (61));
    EXPECT_EQ (keys.snapPitchToScale (61), 60); // C# between C and D: the root wins
    EXPECT_EQ (keys.snapPitchToScale (66), 67); // F# between F and G: the fifth wins

    keys.setKeyAndScale (false, 0, 0, false);
    EXPECT_EQ (keys.snapPitchToScale (61), 61);
}

TEST (RollKeyScale, EqualDivisionGridKeepsItsReferenceInRange)
{
    RollKeyScale keys;
    EXPECT_FALSE (keys.usesEdoGrid());
    EXPECT_DOUBLE_EQ (keys.snapPitchToEdo (60.4), 60.0);

    keys.setEdoGrid (24, 100.0);
    EXPECT_TRUE (keys.usesEdoGrid());
    // A reference of 100 reads back as 84. Steps are 12 / 24 = 0.5 semitones, and 60.3 is nearer
    // to 60.5 than to 60.0.
    EXPECT_DOUBLE_EQ (keys.getEdoReferencePitch(), 84.0);
    EXPECT_DOUBLE_EQ (keys.getEdoStepSemitones(), 0.5);
    EXPECT_DOUBLE_EQ (keys.snapPitchToEdo (60.3), 60.5);
}

TEST (RollSnapping, FixedDivisionsIgnoreTheZoom)
{
    struct Case
    {
        int choice;
        bool triplet, dotted;
        int divisions;
        double stepBeats;
    };

    // The dotted row shows why step and divisions are asked for separately: 0.5 * 1.5 gives a step
    // of 0.75 beats, yet the count is 4, not 1 / 0.75.
    const Case cases[] = {
        { 0, false, false, 0, 4.0 },    { 1, false, false, 1, 1.0 }, { 3, false, false, 4, 0.25 },
        { 3, true, false, 6, 1.0 / 6 }, { 2, false, true, 4, 0.75 }, { 9, false, false, 16, 1.0 / 16 },
    };

    for (const auto& c : cases)
    {
        RollSnapping snapping;
        snapping.setGridDivision (c.choice, c.triplet, c.dotted);

        for (const float pixelsPerBeat : { 1.0f, 400.0f })
        {
            EXPECT_EQ (snapping.getDivisionsPerBeat (pixelsPerBeat), c.divisions) << c.choice;
            EXPECT_DOUBLE_EQ (snapping.getStepBeats (pixelsPerBeat, 4.0), c.stepBeats) << c.choice;
        }
    }
}

TEST (RollSnapping, SnapsOnlyWhileTimeSnappingIsOn)
{
    RollSnapping snapping;
    snapping.setGridDivision (2, false, false); // halves
    EXPECT_DOUBLE_EQ (snapping.snap (1.3, false, 100.0f, 4.0), 1.5);
    EXPECT_DOUBLE_EQ (snapping.snap (1.3, true, 100.0f, 4.0), 1.3);

    snapping.setTimeSnapEnabled (false);
    EXPECT_DOUBLE_EQ (snapping.snap (1.3, false, 100.0f, 4.0), 1.3);
}

TEST (RollFollow, PutsTheKeptViewBackOnceAndNeverWhileOff)
{
    RollFollow follow;
    EXPECT_FALSE (follow.takeViewToRestore().has_value());

    follow.setMode (1);
    follow.rememberView (12.0f, 40.0f);
    const auto restored = follow.takeViewToRestore();
    ASSERT_TRUE (restored.has_value());
    EXPECT_FLOAT_EQ (restored->first, 12.0f);
    EXPECT_FLOAT_EQ (restored->second, 40.0f);
    EXPECT_FALSE (follow.takeViewToRestore().has_value());

    // Switching off drops the kept view for good: turning the mode on again does not bring it
    // back.
    follow.rememberView (3.0f, 4.0f);
    follow.setMode (0);
    EXPECT_FALSE (follow.takeViewToRestore().has_value());
    follow.setMode (1);
    EXPECT_FALSE (follow.takeViewToRestore().has_value());
}
} // namespace

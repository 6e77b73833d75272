/*
 * Checks how a groove moves notes in time, scales their velocity and shortens their ends, and how
 * the same call takes it back out. applyGrooveToNotes works on a list in place, while
 * applyGrooveWarp maps a single beat position. Steps are sixteenths unless divisionsPerBeat says
 * otherwise, and swing delays the odd ones. isActive decides whether there is anything to do, and
 * the later tests pin its limits along with the wrapping of step offsets.
 */
#include "model/notes/types/GrooveSettings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

namespace
{
NoteData noteAt (double start, double length, int velocity)
{
    NoteData n;
    n.start = start;
    n.length = length;
    n.velocity = velocity;
    return n;
}

// An enabled groove with the three main amounts set. A tail of 1 keeps the length of a moved note,
// so tests that don't care about ends pass that.
GrooveSettings swingOf (float swing, float accent, float tail)
{
    GrooveSettings g;
    g.enabled = true;
    g.swing = swing;
    g.accent = accent;
    g.tail = tail;
    return g;
}

TEST (GrooveNotes, OddStepsMoveTakeTheAccentAndTheTailShortensTheirEnds)
{
    // One note before and after the groove, with the three amounts applied to it.
    struct Case
    {
        float swing, accent, tail;
        double start, length;
        int velocity;
        double expectedStart, expectedLength;
        int expectedVelocity;
    };

    const double push = 0.25 / 3.0; // swing 1 moves an odd sixteenth by a third of a step
    // The tail sets how the end follows the start. At 1 the length stays, at 0 it shrinks by the
    // push, and at -1 by twice the push, about 0.5 - 0.167 = 0.333 here. A length of 0.05 is less
    // than the push of about 0.083, so it stays as it is. For the accent, 0.5 * 28 adds 14: 100
    // becomes 114, while 120 would reach 134 and stops at 127.
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f, 0.25, 0.5, 100, 0.25 + push, 0.5, 100 }, // the whole note slides
        { 1.0f, 0.0f, 1.0f, 0.50, 0.5, 100, 0.50, 0.5, 100 }, // even steps stay
        { 1.0f, 0.0f, 0.0f, 0.25, 0.5, 100, 0.25 + push, 0.5 - push, 100 }, // the end holds
        { 1.0f, 0.0f, -1.0f, 0.25, 0.5, 100, 0.25 + push, 0.5 - 2.0 * push, 100 }, // the end moves back
        { 1.0f, 0.0f, 0.0f, 0.25, 0.05, 100, 0.25 + push, 0.05, 100 }, // too short to shorten: kept
        { 0.0f, 0.5f, 1.0f, 0.25, 0.5, 100, 0.25, 0.5, 114 }, // accent x 28 on the offbeat
        { 0.0f, 0.5f, 1.0f, 0.75, 0.5, 120, 0.75, 0.5, 127 }, // clamped to 127
        { 0.0f, -1.0f, 1.0f, 0.25, 0.5, 10, 0.25, 0.5, 1 }, // and to 1
    };

    for (const auto& c : cases)
    {
        std::vector<NoteData> notes { noteAt (c.start, c.length, c.velocity) };
        applyGrooveToNotes (notes, swingOf (c.swing, c.accent, c.tail), false);
        EXPECT_NEAR (notes[0].start, c.expectedStart, 1e-9) << c.start << " tail " << c.tail;
        EXPECT_NEAR (notes[0].length, c.expectedLength, 1e-9) << c.start << " tail " << c.tail;
        EXPECT_EQ (notes[0].velocity, c.expectedVelocity) << c.start << " accent " << c.accent;
    }
}

TEST (GrooveNotes, RemovingTakesTheGrooveBackOutAndAnInactiveGrooveChangesNothing)
{
    // The first two notes start on odd steps, 1 and 7, and the third on the even step 12. Their
    // velocities stay clear of 1 and 127 even with the accent, since a limited value couldn't be
    // restored exactly.
    const std::vector<NoteData> straight { noteAt (0.25, 0.5, 90), noteAt (1.75, 1.0, 64), noteAt (3.0, 0.25, 100) };
    auto notes = straight;
    const auto groove = swingOf (0.8f, 0.4f, 0.25f);
    applyGrooveToNotes (notes, groove, false);
    EXPECT_NE (notes[0].start, straight[0].start);
    // The last argument asks for removal, which needs the same settings that were applied. Times
    // come back within rounding, velocities exactly.
    applyGrooveToNotes (notes, groove, true);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_NEAR (notes[i].start, straight[i].start, 1e-6);
        EXPECT_NEAR (notes[i].length, straight[i].length, 1e-6);
        EXPECT_EQ (notes[i].velocity, straight[i].velocity);
    }

    auto off = straight;
    auto disabled = groove;
    disabled.enabled = false;
    applyGrooveToNotes (off, disabled, false);
    EXPECT_DOUBLE_EQ (off[0].start, 0.25);
    EXPECT_EQ (off[0].velocity, 90);
}
} // namespace

TEST (GrooveNotes, ActiveOnlyWhenOnWithSomethingToDo)
{
    GrooveSettings g;
    EXPECT_FALSE (g.isActive()) << "default";
    g.enabled = true;
    EXPECT_FALSE (g.isActive()) << "enabled alone";
    g.swing = 0.5f;
    EXPECT_TRUE (g.isActive()) << "enabled with swing";

    auto offsets = swingOf (0.0f, 0.0f, 1.0f);
    offsets.stepOffsets = { 0.5f, 0.0f, 0.0f };
    EXPECT_TRUE (offsets.isActive());

    // A tiny amount counts as none, and the position then comes back unchanged to the last bit.
    for (const float amount : { 0.0f, 0.0001f })
    {
        offsets.amount = amount;
        EXPECT_FALSE (offsets.isActive()) << amount;
        EXPECT_EQ (applyGrooveWarp (4.0, offsets), 4.0) << amount;
    }

    // Being active doesn't imply movement: an accent gives the groove work to do on velocities
    // while the warp leaves beat 0.25 alone.
    auto accentOnly = swingOf (0.0f, 0.5f, 1.0f);
    EXPECT_TRUE (accentOnly.isActive());
    EXPECT_DOUBLE_EQ (applyGrooveWarp (0.25, accentOnly), 0.25) << "an accent alone moves nothing";
}

TEST (GrooveNotes, StepsWrapOnlyOverAWholeCycleAndFewDivisionsMeanOneStepABeat)
{
    // Three offsets over 4 steps a beat: step 16 is step 0 again in a 4-beat cycle, step 16 of its own otherwise.
    auto g = swingOf (0.0f, 0.0f, 1.0f);
    g.stepOffsets = { 0.5f, 0.0f, 0.0f };
    g.cycleBeats = 4.0;
    // Beat 4 is step 16, and a cycle of 4 beats has 16 steps, so it takes the first offset of half
    // a step: 16.5 / 4 = 4.125.
    EXPECT_DOUBLE_EQ (applyGrooveWarp (4.0, g), (16.0 + 0.5) / 4.0);
    g.cycleBeats = 4.3;
    // A cycle of 4.3 beats has 17.2 steps, not a whole number, so step 16 doesn't wrap to step 0
    // and stays in place.
    EXPECT_DOUBLE_EQ (applyGrooveWarp (4.0, g), 4.0);

    for (const int divisions : { 0, 1 })
    {
        auto beat = swingOf (1.5f, 0.0f, 1.0f);
        beat.divisionsPerBeat = divisions;
        // With one step a beat, beat 1 is an odd step and moves by 1.5 / 3 = 0.5 of a step, here
        // half a beat. Beat 2 is even and stays. Zero divisions behave like one.
        EXPECT_DOUBLE_EQ (applyGrooveWarp (1.0, beat), 1.5) << divisions;
        EXPECT_DOUBLE_EQ (applyGrooveWarp (2.0, beat), 2.0) << divisions;
    }

    // A copy owns its offsets
    auto copy = g;
    copy.stepOffsets[0] = 0.0f;
    EXPECT_EQ (g.stepOffsets[0], 0.5f);
}

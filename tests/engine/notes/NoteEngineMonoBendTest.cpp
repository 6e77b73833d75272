/*
 * Checks, message by message, the single-channel output in which all notes share channel 1 and one
 * pitch bend. Each test builds an expected stream of sample positions and bytes and compares it
 * with what one or more renders produce. The engine carries voices, bend and lane values from one
 * render to the next, so an early render whose result is dropped still matters: it sends the
 * opening messages and starts the notes that the next render works on.
 */
#include "support/NoteEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace enginetest;

namespace
{
/** RPN 0 on channel 1 with the range, then the centred bend: the MonoBend start. */
Stream monoStart (int range) { return Stream().bendRange (1, range).at (0, { 0xE0, 0x00, 0x40 }); }

// The 14-bit value travels as two 7-bit bytes, the low one first: 10923 is 85 x 128 + 43, so 43
// goes out before 85.
Stream monoBendAt (int sample, int value)
{
    const auto [lsb, msb] = bendBytes (value);
    return Stream().at (sample, { 0xE0, lsb, msb });
}

// Gives each test a new engine. The switch of mode leaves an All Notes Off and the bend range
// waiting to be sent, so they head the first render of a test.
struct MonoBendEngine : ::testing::Test
{
    MonoBendEngine()
    {
        engine.prepare (48000.0);
        engine.setOutputMode (NoteEngine::OutputMode::monoBend);
    }

    NoteEngine engine;
};
} // namespace

TEST_F (MonoBendEngine, StartSendsRangeCentredBendAndChasesOnChannelOne)
{
    // The bend goes out at sample 0 and the note-on one sample later, so the pitch is in place
    // before the key strikes. No pressure, slide or pan appears, as the note edits none of these
    // lanes.
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0) };

    // The switch into MonoBend first silences both paths (All Notes Off on channel 1).
    const auto expected = Stream()
                              .at (0, { 0xB0, 123, 0 })
                              .append (monoStart (12))
                              .append (monoBendAt (0, 8192))
                              .at (1, { 0x90, 60, 100 })
                              .lines;
    EXPECT_EQ (render (engine, notes, 0.0, 0.5, 512), expected);
    EXPECT_EQ (engine.getActiveVoices(), 1);
}

TEST_F (MonoBendEngine, NewCurvedLeadGlidesEightStepsBeforeItsNoteOn)
{
    // Beat 1.1 is sample 100 of the second render. The bend has to reach its target one sample
    // before that, at 99, which leaves 91 to 98 for the glide.
    auto lead = makeNote (2, 64, 1.1, 2.0);
    lead.pitchPoints = { CurvePoint (0.0, 4.0), CurvePoint (1.0, 4.0) };
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), lead };

    render (engine, notes, 0.0, 1.0, 1000);
    const auto lines = render (engine, notes, 1.0, 2.0, 1000);

    // 4 semitones of 12 = 2730.67 -> 10923; steps 8192 + trunc (j / 9 x 2731) at samples 91..98.
    Stream expected;
    // The j of the formula runs from 1 to 8: the first entry is 8192 + trunc (303.4) = 8495, the
    // last 8192 + trunc (2427.6) = 10619. A ninth step would be the target itself.
    const int steps[8] = { 8495, 8798, 9102, 9405, 9709, 10012, 10316, 10619 };

    for (int j = 0; j < 8; ++j)
        expected.append (monoBendAt (91 + j, steps[j]));

    expected.append (monoBendAt (99, 10923)).at (100, { 0x90, 64, 100 });
    EXPECT_EQ (lines, expected.lines);
    EXPECT_EQ (engine.getMonoBend(), 10923);
}

TEST_F (MonoBendEngine, RestruckKeyEndsItsOldVoiceOneSampleEarly)
{
    // Both notes use key 60 on the one channel, where a note-off cannot tell them apart. The old
    // voice therefore has to end before the note-on at 100; an off after it would silence the new
    // note.
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), makeNote (3, 60, 1.1, 1.0) };

    render (engine, notes, 0.0, 1.0, 1000);
    // The new note takes the lead, and its bend is sent although 8192 is already in force.
    const auto expected = Stream().at (99, { 0x80, 60, 0 }).append (monoBendAt (99, 8192)).at (100, { 0x90, 60, 100 });
    EXPECT_EQ (render (engine, notes, 1.0, 2.0, 1000), expected.lines);
}

TEST_F (MonoBendEngine, StopReturnsSlideToRestAfterOneAndAHalfSeconds)
{
    auto note = makeNote (1, 60, 0.0, 4.0);
    note.slideEdited = true;
    note.slidePoints = { CurvePoint (0.0, 0.71), CurvePoint (1.0, 0.71) }; // 90.17 -> 90
    std::vector<NoteData> notes { note };

    const auto start = Stream()
                           .at (0, { 0xB0, 123, 0 })
                           .append (monoStart (12))
                           .append (monoBendAt (0, 8192))
                           .at (0, { 0xB0, 74, 90 })
                           .at (1, { 0x90, 60, 100 })
                           .lines;
    EXPECT_EQ (render (engine, notes, 0.0, 0.5, 512), start);

    // The stop ends the voice with velocity 0 but leaves the slide at 90 for now.
    const auto stop = Stream().at (0, { 0x80, 60, 0 }).at (0, { 0xB0, 123, 0 }).lines;
    EXPECT_EQ (render (engine, notes, 0.5, 1.0, 512, false), stop);

    // 1.5 s at 48 kHz = 72000 samples: the 141st stopped render of 512 samples reaches it.
    for (int i = 2; i < 141; ++i)
        EXPECT_TRUE (render (engine, notes, 0.5, 1.0, 512, false).empty()) << i;

    // The count includes the render that sent the note-off: 140 stopped renders make 71680
    // samples, still short of 72000, and this one brings them to 72192. The resting value goes out
    // once, and the next render is empty again.
    EXPECT_EQ (render (engine, notes, 0.5, 1.0, 512, false), Stream().at (0, { 0xB0, 74, 64 }).lines);
    EXPECT_TRUE (render (engine, notes, 0.5, 1.0, 512, false).empty());
    EXPECT_TRUE (engine.isMonoBendResetPending() == false);
}

TEST_F (MonoBendEngine, LaterCurvedNoteLeadsAndAPlainNoteNeverTakesOver)
{
    // The curve is flat, so the curved note has no new bend to send in the second render, and a
    // bend seen there would have to come from the plain note.
    auto curvedEarly = makeNote (1, 60, 0.0, 4.0);
    curvedEarly.pitchPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
    auto plainLate = makeNote (2, 67, 0.5, 2.0);
    std::vector<NoteData> notes { curvedEarly, plainLate };

    render (engine, notes, 0.0, 0.5, 512);
    const int before = engine.getMonoBend();

    // The plain later note is not the lead: no bend is sent with its note-on.
    const auto lines = render (engine, notes, 0.5, 1.0, 512);
    EXPECT_EQ (lines, Stream().at (1, { 0x90, 67, 100 }).lines);
    EXPECT_EQ (engine.getMonoBend(), before);
    EXPECT_EQ (before, 8192 + 683); // 1 semitone of 12 = 682.67 -> 683
}

TEST_F (MonoBendEngine, AllOffLeavesAPendingBendResetWhenBent)
{
    auto note = makeNote (1, 60, 0.0, 4.0);
    // A flat curve at 2 semitones makes sure that the bend is off centre when the reset comes.
    note.pitchPoints = { CurvePoint (0.0, 2.0), CurvePoint (1.0, 2.0) };
    render (engine, { note }, 0.0, 0.5, 512);

    juce::MidiBuffer out;
    out.ensureSize (256);
    engine.reset (out);

    // The reset sends no bend itself. It releases the note and raises the flag, which the caller
    // clears.
    EXPECT_EQ (eventsOf (out), Stream().at (0, { 0x80, 60, 0 }).at (0, { 0xB0, 123, 0 }).lines);
    EXPECT_TRUE (engine.isMonoBendResetPending());
    engine.clearMonoBendResetPending();
    EXPECT_FALSE (engine.isMonoBendResetPending());
}

TEST_F (MonoBendEngine, RenderWithoutNoteOnSendsItsFirstBendAtTheFirstStep)
{
    // The curve rises through the whole note, so the bend changes from one update point to the
    // next. The first render takes the note-on, and nothing is sent at sample 0 of the second.
    auto note = makeNote (1, 60, 0.0, 1.0);
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
    std::vector<NoteData> notes { note };

    render (engine, notes, 0.0, 0.5, 512);
    const auto lines = render (engine, notes, 0.5, 1.0, 512);

    // Beat 0.53125: 1.0625 semitones of 12 = 725.33 -> 8917, at sample 32 (step = 512 / 16).
    ASSERT_FALSE (lines.empty());
    EXPECT_EQ (lines.front(), monoBendAt (32, 8917).lines.front());
}

TEST_F (MonoBendEngine, PolyAftertouchGivesEachShapedNoteItsOwnStream)
{
    NoteEngine::BlockSettings settings;
    // Pressure now goes out as poly aftertouch (0xA0), which names its key, in place of channel
    // pressure (0xD0), which would apply to both notes at once. Each value follows its own note-on
    // at the same sample.
    settings.monoPolyAftertouch = true;
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), makeNote (2, 64, 0.0, 4.0) };

    for (auto& note : notes)
    {
        note.pressureEdited = true;
        note.pressurePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) }; // 63.5 -> 63
    }

    const auto expected = Stream()
                              .at (0, { 0xB0, 123, 0 })
                              .append (monoStart (12))
                              .append (monoBendAt (0, 8192))
                              .at (1, { 0x90, 60, 100 })
                              .at (1, { 0xA0, 60, 63 })
                              .at (1, { 0x90, 64, 100 })
                              .at (1, { 0xA0, 64, 63 })
                              .lines;
    EXPECT_EQ (render (engine, settings, notes, 0.0, 0.5, 512), expected);
}

TEST_F (MonoBendEngine, LanesReturnToRestInTheRenderWhereTheLastNoteEnds)
{
    auto note = makeNote (1, 60, 0.0, 0.75);
    note.pressureEdited = true;
    note.pressurePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) }; // 63.5 -> 63
    note.slideEdited = true;
    note.slidePoints = { CurvePoint (0.0, 0.71), CurvePoint (1.0, 0.71) }; // 90.17 -> 90
    note.panEdited = true;
    note.panPoints = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.25) }; // 31.75 -> 31
    // Goes into the note-off at sample 256, whereas a stop or a reset sends velocity 0.
    note.releaseVelocity = 64;
    std::vector<NoteData> notes { note };

    const auto start = Stream()
                           .at (0, { 0xB0, 123, 0 })
                           .append (monoStart (12))
                           .append (monoBendAt (0, 8192))
                           .at (0, { 0xD0, 63 })
                           .at (0, { 0xB0, 74, 90 })
                           .at (0, { 0xB0, 10, 31 })
                           .at (1, { 0x90, 60, 100 })
                           .lines;
    EXPECT_EQ (render (engine, notes, 0.0, 0.5, 512), start);

    // The note ends at sample 256; with no lead left, the lanes go back to rest at the first update point (32)
    // of this render, once. The bend keeps its value.
    const auto end = Stream()
                         .at (32, { 0xD0, 0 })
                         .at (32, { 0xB0, 74, 64 })
                         .at (32, { 0xB0, 10, 64 })
                         .at (256, { 0x80, 60, 64 })
                         .lines;
    EXPECT_EQ (render (engine, notes, 0.5, 1.0, 512), end);
    // The lanes went to rest during playback, without the wait of 1.5 seconds that follows a stop,
    // and are not sent again.
    EXPECT_TRUE (render (engine, notes, 1.0, 1.5, 512).empty());
    EXPECT_EQ (engine.getMonoBend(), 8192);
}

TEST_F (MonoBendEngine, ChaseInARenderOfOneSampleKeepsItsNoteOnInside)
{
    // The render begins in the middle of the note, so the note is chased. In a longer render its
    // note-on would go to sample 1, after the controls at 0. Here sample 1 lies outside, so the
    // note-on moves to 0 and still comes last.
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0) };
    const auto lines = render (engine, notes, 1.0, 1.0 + 1.0 / 24000.0, 1);

    ASSERT_FALSE (lines.empty());
    EXPECT_EQ (lines.back(), Stream().at (0, { 0x90, 60, 100 }).lines.front());

    // A line begins with its sample number, which is what stoi reads.
    for (const auto& line : lines)
        EXPECT_EQ (std::stoi (line), 0) << line;
}

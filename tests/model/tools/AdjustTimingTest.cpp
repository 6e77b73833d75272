/*
 * Checks the timing tool from typed text to changed notes. parseAdjustPosition and
 * adjustDeltaBeats turn the settings into beats with the help of a metre, and
 * computeAdjustedTiming applies them to the snapshot in a target, writing the changed notes to out
 * and a text to message. It returns false with an empty out when a rule is broken, and returns
 * true with the message "~" when a point was stopped by its neighbour. The snapshot is not changed
 * by a call, so repeated calls on one target start from the same notes.
 */
#include "model/tools/timing/AdjustTiming.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
// Start and length are in beats. The curves are left for the tests that need them to fill in.
NoteData note (int id, double start, double length)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.length = length;
    return n;
}

// t runs from 0 to 1 over the note's length, so the same t is a different beat in a longer note.
CurvePoint point (double t, double value = 0.0)
{
    CurvePoint p;
    p.t = t;
    p.value = value;
    return p;
}

// Mode keeps its default of 0, a move by an amount. Units 0 to 5 are milliseconds, ticks, grid
// steps, and 1/16, 1/32 and 1/64 notes. whatMoves is 0 for the whole note, 1 for the start only
// and 2 for the end only.
AdjustTimingSettings moveBy (double amount, int unit, int whatMoves = 0)
{
    AdjustTimingSettings s;
    s.amount = amount;
    s.unit = unit;
    s.whatMoves = whatMoves;
    return s;
}

// Mode 1 moves to a typed position. Format 0 reads it as bar.beat.tick, format 1 as seconds.
AdjustTimingSettings moveTo (const juce::String& text, int whatMoves = 0, int format = 0)
{
    AdjustTimingSettings s;
    s.mode = 1;
    s.positionText = text;
    s.whatMoves = whatMoves;
    s.positionFormat = format;
    return s;
}

// Kind keeps its default, which means whole notes; the tests set 1 for pitch points and 2 for the
// points of a lane.
AdjustTimingTarget notesTarget (std::vector<NoteData> notes)
{
    AdjustTimingTarget t;
    t.snapshot = std::move (notes);
    return t;
}

bool parse (const juce::String& text, double& beats, int format = 0, AdjustTimingMetre metre = {})
{
    AdjustTimingSettings s;
    s.positionText = text;
    s.positionFormat = format;
    return parseAdjustPosition (s, metre, beats);
}
} // namespace

TEST (AdjustTimingTest, BarBeatTickShowsAndReadsPositionsAsTheRulerNumbersThem)
{
    const AdjustTimingMetre fourFour;
    EXPECT_EQ (formatBarBeatTick (0.0, fourFour), "1.1.0");
    // Two full bars take 8 beats; the remaining 1.25 is beat 2 plus 0.25 * 960 = 240 ticks.
    EXPECT_EQ (formatBarBeatTick (9.25, fourFour), "3.2.240");
    EXPECT_EQ (formatBarBeatTick (-3.0, fourFour), "1.1.0");
    // Within half a tick of the next beat: that beat, tick 0; at the bar's last beat that is beat 5
    EXPECT_EQ (formatBarBeatTick (3.9999, fourFour), "1.5.0");

    // Starts at a value that no position gives. Neighbouring checks below expect different values,
    // so a parse that returned true without writing would show.
    double beats = -1.0;
    ASSERT_TRUE (parse ("3.2.240", beats));
    EXPECT_DOUBLE_EQ (beats, 9.25);
    // Parts left out count as the first beat and tick 0, so "3" is two bars of 4 beats.
    ASSERT_TRUE (parse ("3", beats));
    EXPECT_DOUBLE_EQ (beats, 8.0);
    ASSERT_TRUE (parse ("3.2", beats));
    EXPECT_DOUBLE_EQ (beats, 9.0);
    ASSERT_TRUE (parse ("3:2:240", beats));
    EXPECT_DOUBLE_EQ (beats, 9.25);
    // Beat 5 of a 4/4 bar has to be readable because formatBarBeatTick can produce it, as above.
    ASSERT_TRUE (parse ("1.5.0", beats));
    EXPECT_DOUBLE_EQ (beats, 4.0);
    ASSERT_TRUE (parse ("  3.2.240 ", beats));
    EXPECT_DOUBLE_EQ (beats, 9.25);

    // In 6/8 a counted beat is an eighth, 0.5 here, and a bar is 6 * 0.5 = 3.0. Ticks still run at
    // 960 to the quarter, so 0.75 is beat 2 plus 240 ticks.
    AdjustTimingMetre sixEight;
    sixEight.numerator = 6;
    sixEight.denominator = 8;
    ASSERT_TRUE (parse ("1.2.0", beats, 0, sixEight));
    EXPECT_DOUBLE_EQ (beats, 0.5);
    EXPECT_EQ (formatBarBeatTick (0.5, sixEight), "1.2.0");
    EXPECT_EQ (formatBarBeatTick (0.75, sixEight), "1.2.240");
    EXPECT_EQ (formatBarBeatTick (3.0, sixEight), "2.1.0");

    // Only the bar numbers shift: bar 5 is position 0, and bar 4 would lie 4 beats before it, so
    // it is refused.
    AdjustTimingMetre fromBarFive;
    fromBarFive.rulerFirstBar = 5;
    EXPECT_EQ (formatBarBeatTick (0.0, fromBarFive), "5.1.0");
    ASSERT_TRUE (parse ("5.1.0", beats, 0, fromBarFive));
    EXPECT_DOUBLE_EQ (beats, 0.0);
    // A refused text must leave the caller's value as it was.
    beats = 7.0;
    EXPECT_FALSE (parse ("4.1.0", beats, 0, fromBarFive));
    EXPECT_DOUBLE_EQ (beats, 7.0);
}

TEST (AdjustTimingTest, SecondsReadAtTheTempoAndFallBackTo120)
{
    double beats = 0.0;
    ASSERT_TRUE (parse ("1.25", beats, 1));
    // 1.25 seconds at 120 beats a minute: 1.25 * 120 / 60 = 2.5.
    EXPECT_DOUBLE_EQ (beats, 2.5);

    // A tempo of 1 is unusable too, not just zero, negative or NaN. Taken literally, it would give
    // 1.25 / 60 of a beat instead of 2.5.
    for (const double tempo : { 0.0, 1.0, -5.0, std::nan ("") })
    {
        AdjustTimingMetre metre;
        metre.tempoBpm = tempo;
        ASSERT_TRUE (parse ("1.25", beats, 1, metre));
        EXPECT_DOUBLE_EQ (beats, 2.5);
    }

    AdjustTimingMetre slow;
    slow.tempoBpm = 60.0;
    ASSERT_TRUE (parse ("3.", beats, 1, slow));
    EXPECT_DOUBLE_EQ (beats, 3.0);
    // A lone dot is zero in seconds, whereas in the bar.beat.tick format the same text is refused.
    ASSERT_TRUE (parse (".", beats, 1, slow));
    EXPECT_DOUBLE_EQ (beats, 0.0);
    EXPECT_EQ (formatAdjustPosition (2.5, 1, {}), "1.25");
}

TEST (AdjustTimingTest, HostileTextsGiveTheFormatsMessageAndNeverAPositionBelowZero)
{
    struct Case
    {
        const char* text;
        int format;
        bool reads;
    };

    // Unicode counts these as digits too, but only the ASCII digits may be read.
    const juce::String fullWidthThree = juce::String::charToString ((juce::juce_wchar) 0xff13);
    const juce::String arabicThree = juce::String::charToString ((juce::juce_wchar) 0x0663);

    // Bars and beats count from 1, so "0.1.0" and "1.0.0" are refused. Signs, exponents, "nan" and
    // "inf" are refused even though usual number parsers take them, and the 40-digit rows are
    // refused in both formats instead of overflowing.
    const Case cases[] = {
        { "", 0, false },
        { "", 1, false },
        { "   ", 0, false },
        { ".", 0, false },
        { ".", 1, true },
        { "::", 0, false },
        { "3..2", 0, false },
        { "3.", 0, false },
        { "3.2.", 0, false },
        { "3.2.1.0", 0, false },
        { "0.1.0", 0, false },
        { "1.0.0", 0, false },
        { "1234567890123456789012345678901234567890", 0, false },
        { "1234567890123456789012345678901234567890", 1, false },
        { "1e308", 0, false },
        { "1e308", 1, false },
        { "-1", 0, false },
        { "-1", 1, false },
        { "-", 1, false },
        { "1.-2.0", 0, false },
        { "+3", 0, false },
        { "3.2.240x", 0, false },
        { "nan", 1, false },
        { "inf", 1, false },
    };

    for (const auto& c : cases)
    {
        double beats = 0.0;
        EXPECT_EQ (parse (c.text, beats, c.format), c.reads) << c.text << " format " << c.format;
        EXPECT_GE (beats, 0.0) << c.text;

        // The leftover note 9 must be gone afterwards: a refusal empties the list, and a success
        // replaces it, which leaves a size of 1.
        std::vector<NoteData> out { note (9, 1.0, 1.0) };
        juce::String message;
        const bool done = computeAdjustedTiming (moveTo (c.text, 0, c.format), notesTarget ({ note (1, 4.0, 1.0) }), {},
                                                 out, message);
        EXPECT_EQ (done, c.reads) << c.text;

        if (! c.reads)
        {
            EXPECT_TRUE (out.empty());
            EXPECT_EQ (message, c.format == 1 ? "Type a time in seconds, like 1.25."
                                              : "Type a position like 3.2.240 (bar.beat.tick).");
        }
        else
        {
            ASSERT_EQ (out.size(), 1u);
            EXPECT_GE (out[0].start, 0.0);
        }
    }

    for (const auto& digit : { fullWidthThree, arabicThree })
        for (const int format : { 0, 1 })
        {
            double beats = 0.0;
            EXPECT_FALSE (parse (digit, beats, format));
            // A reader that stopped at the first strange character would accept this text as 1.
            EXPECT_FALSE (parse ("1." + digit, beats, format));
        }
}

TEST (AdjustTimingTest, NumbersAreTrimmed)
{
    EXPECT_EQ (formatNumberTrimmed (-10.0, 4), "-10");
    EXPECT_EQ (formatNumberTrimmed (12.5, 4), "12.5");
    EXPECT_EQ (formatNumberTrimmed (0.00001, 4), "0");
    // A value that rounds to zero must lose its minus sign as well.
    EXPECT_EQ (formatNumberTrimmed (-0.00001, 4), "0");
    // Trimming may only remove zeros after the decimal point, otherwise 100 would become 1.
    EXPECT_EQ (formatNumberTrimmed (100.0, 0), "100");
    EXPECT_EQ (formatNumberTrimmed (2.5, 3), "2.5");
    EXPECT_EQ (formatNumberTrimmed (1.23456, 3), "1.235");
    EXPECT_EQ (formatNumberTrimmed (std::nan (""), 2), "0");
}

TEST (AdjustTimingTest, AmountsCountInTheirUnits)
{
    AdjustTimingMetre metre;
    metre.gridStepBeats = 0.5;
    // At the default tempo of 120 a beat lasts 500 ms, so -10 ms is -10 / 500 = -0.02 beats.
    EXPECT_NEAR (adjustDeltaBeats (moveBy (-10.0, 0), metre), -0.02, 1e-12);
    EXPECT_NEAR (adjustDeltaBeats (moveBy (10.0, 1), metre), 10.0 / 960.0, 1e-12);
    // Two grid steps of 0.5 beats. This is the only unit here that depends on gridStepBeats.
    EXPECT_NEAR (adjustDeltaBeats (moveBy (2.0, 2), metre), 1.0, 1e-12);
    // A sixteenth is 0.25 beats, so 1.5 of them are 0.375.
    EXPECT_NEAR (adjustDeltaBeats (moveBy (1.5, 3), metre), 0.375, 1e-12);
    EXPECT_NEAR (adjustDeltaBeats (moveBy (1.0, 4), metre), 0.125, 1e-12);
    EXPECT_NEAR (adjustDeltaBeats (moveBy (1.0, 5), metre), 0.0625, 1e-12);
    // A unit past the last one counts as the last one, a 1/64 note of 0.0625 beats.
    EXPECT_NEAR (adjustDeltaBeats (moveBy (1.0, 99), metre), 0.0625, 1e-12);
}

TEST (AdjustTimingTest, StoredSettingsRoundTripAndClamp)
{
    // The fields are mode, amount, unit, whatMoves and positionFormat, in that order. The typed
    // position text is not stored.
    EXPECT_EQ (AdjustTimingSettings().toStoredText(), "0,-10.000000,0,0,0");

    AdjustTimingSettings s;
    // Out-of-range fields are pulled to the nearest valid value and don't fail the load: unit 9
    // becomes 5, whatMoves -3 becomes 0 and positionFormat 7 becomes 1.
    ASSERT_TRUE (s.loadStoredText ("1,2.5,9,-3,7"));
    EXPECT_EQ (s.mode, 1);
    EXPECT_DOUBLE_EQ (s.amount, 2.5);
    EXPECT_EQ (s.unit, 5);
    EXPECT_EQ (s.whatMoves, 0);
    EXPECT_EQ (s.positionFormat, 1);

    AdjustTimingSettings kept;
    kept.amount = 3.0;
    // With too few fields nothing is taken over: the amount stays 3.0 although the text holds a
    // readable 2.
    EXPECT_FALSE (kept.loadStoredText ("1,2,3"));
    EXPECT_DOUBLE_EQ (kept.amount, 3.0);
    EXPECT_FALSE (kept.loadStoredText (""));
}

// Every message of the failure table and the stop case, one row each
TEST (AdjustTimingTest, EveryOutcomeOfTheRulesGivesItsMessage)
{
    // Points 0 and 2 are the note's ends, so selecting them moves its start or end. In the rows
    // below the note spans beats 1 to 3 and the move is 8 sixteenths, or 2 beats, back: the start
    // would land at -1, and the end on the start, leaving no length.
    auto pitchNote = [] (int id, double start, double length)
    {
        auto n = note (id, start, length);
        n.pitchPoints = { point (0.0), point (0.5, 1.0), point (1.0) };
        return n;
    };

    // Point 2 sits at 0.5 between neighbours at 0.3 and 0.7. Moving it by 1.6 sixteenths adds 0.4
    // and would pass 0.7, so it is stopped; 0.1 sixteenths adds only 0.025, so it moves freely.
    auto laneNote = [] (int id)
    {
        auto n = note (id, 0.0, 1.0);
        n.pressurePoints = { point (0.0, 0.2), point (0.3, 0.4), point (0.5, 0.8), point (0.7, 0.5), point (1.0, 0.1) };
        return n;
    };

    struct Case
    {
        const char* name;
        AdjustTimingSettings settings;
        AdjustTimingTarget target;
        bool done;
        const char* message;
    };

    // A selected point is a pair of note id and point index. In the "no points" row, note 1 has no
    // point 9 and there is no note 2, so the selection counts as empty.
    auto points = [] (int kind, std::vector<NoteData> notes, std::set<std::pair<int, int>> selected)
    {
        AdjustTimingTarget t;
        t.kind = kind;
        t.snapshot = std::move (notes);
        t.selectedPoints = std::move (selected);
        return t;
    };

    // "before zero" moves a start of 1.0 back by 1.25 beats. "start past end" puts the start at
    // 3.0 while the end stays at 2.0. "too short by" takes a whole beat from a length of 1.0.
    // "short note whole move" is refused although the length doesn't change, because 0.01 is
    // already below the minimum of 1/64 beat, 0.015625.
    const Case cases[] = {
        { "nothing", moveBy (1.0, 3), {}, false, "Nothing selected." },
        { "bad bar.beat.tick", moveTo ("3..2"), notesTarget ({ note (1, 1.0, 1.0) }), false,
          "Type a position like 3.2.240 (bar.beat.tick)." },
        { "bad seconds", moveTo ("1:2", 0, 1), notesTarget ({ note (1, 1.0, 1.0) }), false,
          "Type a time in seconds, like 1.25." },
        { "before zero", moveBy (-5.0, 3), notesTarget ({ note (1, 1.0, 1.0) }), false,
          "That would move notes before the start of the scrivet." },
        { "start past end", moveTo ("1.4.0", 1), notesTarget ({ note (1, 1.0, 1.0) }), false,
          "Some notes would end before they start - pick a position inside them." },
        { "too short by", moveBy (-4.0, 3, 2), notesTarget ({ note (1, 1.0, 1.0) }), false,
          "That would make a note shorter than 1/64." },
        { "short note whole move", moveBy (1.0, 3), notesTarget ({ note (1, 1.0, 0.01) }), false,
          "That would make a note shorter than 1/64." },
        { "pitch start before zero", moveBy (-8.0, 3), points (1, { pitchNote (1, 1.0, 2.0) }, { { 1, 0 } }), false,
          "That would move the note's start before the start of the scrivet." },
        { "pitch both ends before zero", moveBy (-8.0, 3),
          points (1, { pitchNote (1, 1.0, 2.0) }, { { 1, 0 }, { 1, 2 } }), false,
          "That would move notes before the start of the scrivet." },
        { "pitch end too short", moveBy (-8.0, 3), points (1, { pitchNote (1, 1.0, 2.0) }, { { 1, 2 } }), false,
          "That would make the note shorter than 1/64." },
        { "no points", moveBy (1.0, 3), points (2, { laneNote (1) }, { { 1, 9 }, { 2, 0 } }), false,
          "Select points to move." },
        { "stopped", moveBy (1.6, 3), points (2, { laneNote (1) }, { { 1, 2 } }), true, "~" },
        { "free", moveBy (0.1, 3), points (2, { laneNote (1) }, { { 1, 2 } }), true, "" },
        { "whole note", moveBy (1.0, 3), notesTarget ({ note (1, 1.0, 1.0) }), true, "" },
    };

    for (const auto& c : cases)
    {
        // The leftover note and the old message make sure that both outputs are written on success
        // and on failure.
        std::vector<NoteData> out { note (42, 0.0, 1.0) };
        juce::String message = "old";
        EXPECT_EQ (computeAdjustedTiming (c.settings, c.target, {}, out, message), c.done) << c.name;
        EXPECT_EQ (message, c.message) << c.name;
        EXPECT_EQ (out.empty(), ! c.done) << c.name;
    }
}

TEST (AdjustTimingTest, NotesMoveOrResizeByWhatMoves)
{
    // The notes span beats 2 to 3 and 3 to 5.
    const auto target = notesTarget ({ note (1, 2.0, 1.0), note (2, 3.0, 2.0) });
    std::vector<NoteData> out;
    juce::String message;

    // Move to 3.2.240 (9.25): the earliest note lands there, the other keeps its spacing
    ASSERT_TRUE (computeAdjustedTiming (moveTo ("3.2.240"), target, {}, out, message));
    ASSERT_EQ (out.size(), 2u);
    EXPECT_DOUBLE_EQ (out[0].start, 9.25);
    // The shift is 9.25 - 2.0 = 7.25, taken from the earliest start and added to both notes.
    EXPECT_DOUBLE_EQ (out[1].start, 10.25);
    EXPECT_DOUBLE_EQ (out[1].length, 2.0);
    EXPECT_EQ (out[0].id, 1);

    // Start only to 1.3.240: every start there, ends stay
    ASSERT_TRUE (computeAdjustedTiming (moveTo ("1.3.240", 1), target, {}, out, message));
    EXPECT_DOUBLE_EQ (out[0].start, 2.25);
    // The position is beat 2.25 and the ends stay at 3 and 5, which leaves 0.75 and 2.75.
    EXPECT_DOUBLE_EQ (out[0].length, 0.75);
    EXPECT_DOUBLE_EQ (out[1].start, 2.25);
    EXPECT_DOUBLE_EQ (out[1].length, 2.75);

    // End only to 1.3.240: the second note would end before it starts
    EXPECT_FALSE (computeAdjustedTiming (moveTo ("1.3.240", 2), target, {}, out, message));
    // The first note could end at 2.25, but the second starts at 3.0. One note that doesn't fit
    // refuses the whole change.
    EXPECT_EQ (message, "Some notes would end before they start - pick a position inside them.");

    // Move by 2 sixteenths, End only: lengths grow by half a beat
    ASSERT_TRUE (computeAdjustedTiming (moveBy (2.0, 3, 2), target, {}, out, message));
    EXPECT_DOUBLE_EQ (out[0].start, 2.0);
    EXPECT_DOUBLE_EQ (out[0].length, 1.5);
    EXPECT_DOUBLE_EQ (out[1].length, 2.5);

    // Exactly 1/64 beat passes; a short note passes Start only when the new length reaches 1/64
    ASSERT_TRUE (
        computeAdjustedTiming (moveBy (-1.0, 5, 2), notesTarget ({ note (1, 1.0, 0.078125) }), {}, out, message));
    // 0.078125 - 0.0625 is exactly 0.015625, so the limit itself is allowed.
    EXPECT_DOUBLE_EQ (out[0].length, 0.015625);
    ASSERT_TRUE (computeAdjustedTiming (moveBy (-1.0, 5, 1), notesTarget ({ note (1, 1.0, 0.01) }), {}, out, message));
    // Moving the start back by 0.0625 lengthens the note from 0.01 to 0.0725. Only the new length
    // is tested against the minimum, unlike in a whole move.
    EXPECT_NEAR (out[0].length, 0.0725, 1e-12);
}

TEST (AdjustTimingTest, LanePointsStopAtTheirNeighboursAndMayReachTheEnd)
{
    NoteData n = note (1, 0.0, 1.0);
    n.pressurePoints = { point (0.0), point (0.3), point (0.5), point (0.7), point (1.0) };
    AdjustTimingTarget target;
    target.kind = 2;
    target.snapshot = { n };
    target.selectedPoints = { { 1, 2 } };

    std::vector<NoteData> out;
    juce::String message;
    ASSERT_TRUE (computeAdjustedTiming (moveBy (1.6, 3), target, {}, out, message)); // +0.4 of the note
    EXPECT_EQ (message, "~");
    // 0.5 + 0.4 would be 0.9, so the point stops 0.0001 before its neighbour at 0.7. That gap
    // keeps the points in order.
    EXPECT_NEAR (out[0].pressurePoints[2].t, 0.6999, 1e-12);
    // Only the lane that was changed is marked as edited.
    EXPECT_TRUE (out[0].pressureEdited);
    EXPECT_FALSE (out[0].slideEdited);

    // The last point has no unselected neighbour after it: it reaches exactly 1
    target.snapshot[0].slidePoints = { point (0.0), point (0.5) };
    // Lane 2 is the slide lane; the default lane used above is pressure.
    target.lane = 2;
    target.selectedPoints = { { 1, 1 } };
    ASSERT_TRUE (computeAdjustedTiming (moveBy (2.0, 3), target, {}, out, message));
    EXPECT_EQ (message, "");
    // Two sixteenths are 0.5 of this one-beat note, so the point goes from 0.5 to 1.0.
    EXPECT_DOUBLE_EQ (out[0].slidePoints[1].t, 1.0);
    EXPECT_TRUE (out[0].slideEdited);
    EXPECT_DOUBLE_EQ (out[0].start, 0.0);
}

TEST (AdjustTimingTest, PitchEndPointsMoveTheNoteAndInnerPointsKeepTheirTimes)
{
    NoteData n = note (1, 2.0, 2.0);
    // The note spans beats 2 to 4, so its points lie at beats 2, 2.5, 3.5 and 4.
    n.pitchPoints = { point (0.0), point (0.25, 1.0), point (0.75, 2.0), point (1.0) };
    AdjustTimingTarget target;
    target.kind = 1;
    target.snapshot = { n };

    // The last point alone, by -L/2: the note halves; the point at 2.5 stays, the one at 3.5 sits at t 1
    target.selectedPoints = { { 1, 3 } };
    std::vector<NoteData> out;
    juce::String message;
    ASSERT_TRUE (computeAdjustedTiming (moveBy (-4.0, 3), target, {}, out, message));
    EXPECT_DOUBLE_EQ (out[0].start, 2.0);
    EXPECT_DOUBLE_EQ (out[0].length, 1.0);
    // Inner points keep their beat, so t is worked out again for the new length: (2.5 - 2.0) / 1.0
    // = 0.5. Beat 3.5 is now past the end at 3.0 and is held at 1.
    EXPECT_DOUBLE_EQ (out[0].pitchPoints[1].t, 0.5);
    EXPECT_DOUBLE_EQ (out[0].pitchPoints[2].t, 1.0);
    EXPECT_DOUBLE_EQ (out[0].pitchPoints[3].t, 1.0);

    // Both ends: the whole note moves with every point
    target.selectedPoints = { { 1, 0 }, { 1, 3 } };
    ASSERT_TRUE (computeAdjustedTiming (moveTo ("2.1.0"), target, {}, out, message));
    // 2.1.0 is beat 4.0, where the note's start goes. With the length unchanged, the values of t
    // stay as they were.
    EXPECT_DOUBLE_EQ (out[0].start, 4.0);
    EXPECT_DOUBLE_EQ (out[0].length, 2.0);
    EXPECT_DOUBLE_EQ (out[0].pitchPoints[1].t, 0.25);

    // An inner point only moves inside the note and stops before its neighbour
    target.selectedPoints = { { 1, 1 } };
    ASSERT_TRUE (computeAdjustedTiming (moveBy (1.0, 3), target, {}, out, message));
    EXPECT_EQ (message, "");
    // A sixteenth is 0.25 beats, or 0.125 of this two-beat note: 0.25 + 0.125 = 0.375.
    EXPECT_NEAR (out[0].pitchPoints[1].t, 0.375, 1e-12);
    ASSERT_TRUE (computeAdjustedTiming (moveBy (8.0, 3), target, {}, out, message));
    EXPECT_EQ (message, "~");
    // Two beats are a full 1.0 in t, which would give 1.25, so the point stops just before the one
    // at 0.75.
    EXPECT_NEAR (out[0].pitchPoints[1].t, 0.7499, 1e-12);
}

/*
 * Checks the calculations behind an LFO settings window without opening it: what typed entries
 * turn into, the texts shown, grid and nudge sizes, the LFO built from the settings, and undo.
 * Most tests fill a Settings value or pass plain numbers and compare what free functions return.
 * SettingsHistory keeps state between calls, so there the order of commit and step decides the
 * result.
 */
#include "ui/tools/LfoDialogModel.h"
#include "model/notes/curves/ShapePresets.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace lfowindow;

TEST (LfoWindowModel, CyclesEntryReadsRatesAndRefusesOutOfRange)
{
    Settings s; // tempo 120, 4 beats, span 0..1

    struct Case
    {
        const char* text;
        double tempo;
        std::optional<double> cycles;
    };

    // A rate becomes cycles over the window's length: 4 beats at 120 BPM last 2 s, so 5hz gives
    // 10. At 0 and 0.5 BPM the beats last 240 s, so 1hz gives 240. A bare 12 stays 12.
    const Case cases[] = {
        { "5hz", 120.0, 10.0 },          { " 5 HZ ", 120.0, 10.0 },       { "12", 120.0, 12.0 },
        { "2000", 120.0, std::nullopt }, { "0.05", 120.0, std::nullopt }, { "abc", 120.0, std::nullopt },
        { "1hz", 0.0, 240.0 },           { "1hz", 0.5, 240.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        s.tempoBpm = c.tempo;
        const auto got = parseCyclesEntry (c.text, s);
        // Fatal on a mismatch, since the comparison below dereferences c.cycles, which is empty
        // for refused entries.
        ASSERT_EQ (got.has_value(), c.cycles.has_value());

        if (got)
            EXPECT_NEAR (*got, *c.cycles, 1e-9);
    }

    EXPECT_FALSE (parseDepthEntry ("49"));
    EXPECT_EQ (parseDepthEntry ("48"), 48.0);
    EXPECT_FALSE (parseDepthEntry ("-1"));
    EXPECT_FALSE (parseDepthEntry ("48.5"));
    EXPECT_EQ (parseDepthEntry ("abc"), 0.0) << "text without a leading number counts as 0";
}

TEST (LfoWindowModel, DepthRule)
{
    // Two lines per semitone up to 4, one per semitone at 5 and 16, then one per 2 (20 gives 10)
    // and one per 4 (40 gives 10). 2.4 counts as 2, and 0 as 1.
    const std::pair<double, int> lines[] = { { 1, 2 },   { 3, 6 },   { 4, 8 },   { 5, 5 },   { 16, 16 },
                                             { 20, 10 }, { 40, 10 }, { 48, 12 }, { 2.4, 4 }, { 0, 2 } };

    for (const auto& [depth, n] : lines)
        EXPECT_EQ (gridLinesForDepth (depth), n) << depth;

    EXPECT_EQ (topLabelForDepth (2.4), "+2 st");
    EXPECT_EQ (bottomLabelForDepth (2.4), "-2 st");
    EXPECT_EQ (topLabelForDepth (0), "+1 st");
}

TEST (LfoWindowModel, RateTextAndTooltips)
{
    Settings s;
    s.cycles = 8.0;
    s.speedEnv = makeFlatShapePoints();
    EXPECT_EQ (rateText (s, 1.0), "4.00 Hz  (2.00 cy/beat)");
    EXPECT_EQ (rateText (s, 0.0), "0 Hz");

    s.t1 = s.t0;
    EXPECT_EQ (rateText (s, 1.0), "4.00 Hz  (2.00 cy/beat)");

    // A tempo under 1 BPM counts as 1.
    s.tempoBpm = 0.0;
    EXPECT_EQ (rateText (s, 1.0), juce::String (8.0 / (4.0 * 60.0), 2) + " Hz  (2.00 cy/beat)");

    s.tempoBpm = 120.0;
    s.cycles = 91.0;
    s.engineCapHz = 30.7;
    // 91 cycles in 2 s is 45.5 Hz, above the cap. The cap of 30.7 is shown cut to 30, not rounded
    // to 31.
    EXPECT_TRUE (rateText (s, 1.0).endsWith ("  |  over ~30 Hz engine cap"));

    Settings half;
    half.cycles = 4.0;
    half.speedEnv = { CurvePoint (0, 0.5), CurvePoint (1, 0.5) };
    // A speed of 0.5 throughout halves the 4 cycles to 2.
    EXPECT_EQ (cyclesTooltip (half), "About 2.0 cycles after the SPEED curve. Type a number or e.g. 5hz.");
    half.speedAnchor = 2;
    EXPECT_EQ (cyclesTooltip (half), "Type a number of cycles, or a rate like 5hz.");

    EXPECT_EQ (endModeTexts (false).land, "LAND - the wave eases onto the end anchor (click: Step)");
    EXPECT_DOUBLE_EQ (engineCapHz (48000.0, 512), 48000.0 * 16.0 / 512.0 / 6.0);
    EXPECT_EQ (engineCapHz (0.0, 512), 0.0);
}

TEST (LfoWindowModel, GridStepsSizesAndNudges)
{
    const std::tuple<int, bool, int> steps[] = { { 5, true, 6 },    { 5, false, 3 },    { 7, true, 8 },
                                                 { 100, true, 32 }, { 100, false, 24 }, { 2, false, 2 },
                                                 { 32, true, 32 } };

    for (const auto& [value, up, want] : steps)
        EXPECT_EQ (stepGridDivision (value, up), want) << value << up;

    EXPECT_EQ (scaledWidth (150), 540);
    EXPECT_EQ (scaledHeight (150, false), 539);
    EXPECT_EQ (scaledHeight (100, true), 385);
    EXPECT_EQ (nudgeStep (true, true), 1.0 / 64.0);
    EXPECT_EQ (nudgeStep (false, true), 0.25);
    EXPECT_EQ (nudgeStep (false, false), 0.125);
}

TEST (LfoWindowModel, BuildsTheLfo)
{
    Settings s;
    s.follow = true;
    s.followAllowed = false;
    s.shape = makeSawShapePoints();
    const auto lfo = buildLfo (s);
    EXPECT_FALSE (lfo.followEnd);
    EXPECT_EQ (lfo.ai0, -1);
    EXPECT_EQ (lfo.shape, s.shape);
    s.followAllowed = true;
    EXPECT_TRUE (buildLfo (s).followEnd);
}

TEST (LfoWindowModel, SettingsHistory)
{
    SettingsHistory history;
    HistSnap a;
    a.cycles = 1.0;
    EXPECT_FALSE (history.step (a, true));

    history.commit (a);
    auto b = a;
    b.cycles = 2.0;

    // A change not yet committed is committed first, then undone; redo brings it back.
    auto undone = history.step (b, true);
    ASSERT_TRUE (undone);
    EXPECT_EQ (undone->cycles, 1.0);
    // The state passed in equals the one just restored, so the step commits nothing new and the
    // redo entry survives.
    auto redone = history.step (a, false);
    ASSERT_TRUE (redone);
    EXPECT_EQ (redone->cycles, 2.0);

    // The broken flag alone is no change.
    auto flagged = b;
    flagged.shape = { CurvePoint (0, 0) };
    history.commit (flagged);
    const auto before = history.undoCount();
    auto broken = flagged;
    broken.shape[0].setBroken (true);
    history.commit (broken);
    EXPECT_EQ (history.undoCount(), before);

    SettingsHistory capped;
    // Commits 206 different states, more than the history keeps.
    for (int i = 0; i <= 205; ++i)
    {
        HistSnap s;
        s.cycles = i;
        capped.commit (s);
    }

    EXPECT_EQ (capped.undoCount(), 200u);
}

/*
 * Drags, double-clicks and hovers over the panel's knobs and checks the value that reaches the
 * engine, the text the knob shows and the place where it is painted. Positions are written in
 * canvas units and turned into component positions just before an event is built, so the helpers
 * follow the panel's scale. A drag is judged by its total distance from the press: several cases
 * use different numbers of events and expect the same law. The theme is shared beyond one panel,
 * so the layout case puts the dark one back when it is done with both.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/settings/ThemeManager.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthpanelknobstest
{
namespace
{
// Indices into the panel's own knob order, which is not strictly left to right: cutoff, 15, sits
// at x 686.5 while knob 16 sits to its left at 624.5. They must change together with that order.
enum
{
    wave = 0,
    octave = 1,
    level = 3,
    detune = 7,
    attack = 10,
    cutoff = 15
};

struct SynthKnobs : ::testing::Test
{
    BuiltInSynthEngine engine;
    BuiltInSynthPanel panel;

    void SetUp() override
    {
        engine.prepareToPlay (48000.0, 512);
        panel.setSize (960, 756);
        panel.setEngine (&engine);
        testsupport::paintComponent (panel);
    }

    // Inverts toCanvas by probing it at two points, which works because the mapping is one offset
    // and one scale shared by both axes. At 150 % with no offset the unit is 1 / 1.5, so canvas
    // (77.5, 256) becomes component (116.25, 384).
    juce::Point<float> at (juce::Point<float> canvas) const
    {
        const auto origin = panel.toCanvas ({ 0.0f, 0.0f });
        const auto unit = panel.toCanvas ({ 1.0f, 0.0f }).x - origin.x;
        return (canvas - origin) / unit;
    }

    juce::MouseEvent eventAt (juce::Point<float> canvas, juce::Point<float> down)
    {
        return testsupport::mouseEventAt (panel, at (canvas), at (down));
    }

    /** Presses on a knob's centre and drags it by `dy` canvas units (up is negative) in `steps` events. */
    void dragKnob (int knob, float dy, int steps = 10)
    {
        // The centre is read once and serves as the press point of all events, so each drag
        // position is a distance from the same start.
        const auto start = panel.getKnobCentre (knob);
        panel.mouseDown (eventAt (start, start));

        // With `dy` -20 and 4 steps the pointer passes 5, 10, 15 and 20 units up; the last event
        // lands on the full distance.
        for (int i = 1; i <= steps; ++i)
            panel.mouseDrag (eventAt (start + juce::Point<float> (0.0f, dy * (float) i / (float) steps), start));

        panel.mouseUp (eventAt (start + juce::Point<float> (0.0f, dy), start));
        testsupport::paintComponent (panel);
    }

    void doubleClick (juce::Point<float> canvas)
    {
        panel.mouseDoubleClick (eventAt (canvas, canvas));
        testsupport::paintComponent (panel);
    }
};

TEST_F (SynthKnobs, TheTwentyFourKnobsSitWhereTheLayoutPutsThemAtEveryScaleAndTheme)
{
    const juce::Point<float> expected[] = {
        { 77.5f, 256 },  { 143.5f, 256 }, { 209.5f, 256 }, { 275.5f, 256 }, { 341.5f, 256 }, { 407.5f, 256 },
        { 612.5f, 256 }, { 682.5f, 256 }, { 752.5f, 256 }, { 822.5f, 256 }, { 118.5f, 527 }, { 180.5f, 527 },
        { 242.5f, 527 }, { 304.5f, 527 }, { 366.5f, 527 }, { 686.5f, 527 }, { 624.5f, 527 }, { 748.5f, 527 },
        { 810.5f, 527 }, { 52.0f, 672 },  { 114.0f, 672 }, { 176.0f, 672 }, { 238.0f, 672 }, { 856.0f, 672 },
    };

    // Both themes and both scales run against one table, since canvas coordinates depend on
    // neither.
    for (const bool light : { false, true })
    {
        getThemeManager().setCurrentThemeIndex (light ? ThemeManager::defaultLightThemeIndex
                                                      : ThemeManager::defaultDarkThemeIndex);

        for (const float scale : { 1.0f, 1.5f })
        {
            panel.setSize ((int) (960 * scale), (int) (756 * scale));
            const auto image = testsupport::paintComponent (panel);
            ASSERT_EQ (panel.getKnobCount(), 24) << scale;

            for (int k = 0; k < 24; ++k)
            {
                // Exact equality is intended: the centres are reported in canvas units, so 150 %
                // must not add a rounding error.
                EXPECT_EQ (panel.getKnobCentre (k), expected[k]) << "knob " << k << " at " << scale;

                // The knob's body is painted where it was recorded: lighter than the card around it
                const auto body =
                    image.getPixelAt ((int) (expected[k].x * scale), (int) ((expected[k].y + 12) * scale));
                EXPECT_GT (body.getBrightness(), 0.05f) << "knob " << k;
            }

            EXPECT_EQ (panel.getFilterTypeBounds(), juce::Rectangle<float> (655.5f, 471.0f, 124.0f, 20.0f));
        }
    }

    // The theme manager is global, so a light theme left here would reach the cases that run
    // afterwards.
    getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);

    // At a width of 99 the panel lays out no knobs and paints nothing. The second panel gets its
    // engine before its size, the reverse of SetUp, and must end up the same.
    panel.setSize (99, 756);
    BuiltInSynthPanel narrow;
    narrow.setEngine (&engine);
    narrow.setSize (99, 756);
    const auto image = testsupport::paintComponent (narrow);
    EXPECT_EQ (narrow.getKnobCount(), 0);

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (SynthKnobs, KnobsAreFoundWithinThirtyUnitsAndTheNearerWins)
{
    const auto c = panel.getKnobCentre (level);
    // The reach is exclusive: 29 units hit and 30 miss. Neighbours in this row are 66 apart, so a
    // point 33 to the right is out of reach of both, and one at 37 is 29 from the next knob.
    EXPECT_EQ (panel.knobIndexAt (c + juce::Point<float> (0.0f, 29.0f)), level);
    EXPECT_EQ (panel.knobIndexAt (c + juce::Point<float> (0.0f, 30.0f)), -1);
    EXPECT_EQ (panel.knobIndexAt (c + juce::Point<float> (20.0f, 0.0f)), level);
    EXPECT_EQ (panel.knobIndexAt (c + juce::Point<float> (33.0f, 0.0f)), -1) << "the gap between two knobs";
    EXPECT_EQ (panel.knobIndexAt (c + juce::Point<float> (37.0f, 0.0f)), level + 1);
}

TEST_F (SynthKnobs, SteppedKnobsCountFromTheirStartValue)
{
    // WAVE up by 30 units a step: Sine, Saw, Triangle, Square, Pulse, Sine; 30 down from Sine gives Pulse
    const char* const names[] = { "Sine", "Saw", "Triangle", "Square", "Pulse", "Sine" };
    const auto start = panel.getKnobCentre (wave);
    panel.mouseDown (eventAt (start, start));

    for (int step = 0; step <= 5; ++step)
    {
        // The extra half unit puts the pointer clearly past the step, so float rounding cannot
        // leave it one short. Step 5 is 150.5 units up and wraps round to Sine.
        panel.mouseDrag (eventAt (start - juce::Point<float> (0.0f, 30.0f * (float) step + 0.5f), start));
        EXPECT_EQ (panel.knobValueText (wave), names[step]) << step;
    }

    panel.mouseUp (eventAt (start, start));
    EXPECT_EQ (engine.wavetables().getWaveType (0), 0);

    dragKnob (wave, 30.0f);
    EXPECT_EQ (panel.knobValueText (wave), "Pulse");
    EXPECT_EQ (engine.wavetables().getWaveType (0), 4);
    doubleClick (panel.getKnobCentre (wave));
    EXPECT_EQ (panel.knobValueText (wave), "Sine");

    // OCT 200 up from 0 stops at +3; a drag back to the start row restores the start value
    dragKnob (octave, -200.0f);
    EXPECT_EQ (engine.getSettings().octave, 3);
    EXPECT_EQ (panel.knobValueText (octave), "+3");
    dragKnob (octave, 0.0f);
    EXPECT_EQ (engine.getSettings().octave, 3);
    // Two octaves down from +3, counted from the value at the press. The ten events in between
    // must not add up on top of each other.
    dragKnob (octave, 50.0f);
    EXPECT_EQ (panel.knobValueText (octave), "+1");
}

TEST_F (SynthKnobs, LevelReadsMinusInfinityFromMinusFiftyNineAndResetsToTheInitialLevel)
{
    struct Case
    {
        float db;
        const char* text;
        float pos;
    };

    for (const Case& c : { Case { -60.0f, "-inf", 0.0f }, Case { -59.0f, "-inf", 1.0f / 66.0f },
                           Case { -58.9f, "-58.9 dB", 1.1f / 66.0f }, Case { 6.0f, "6.0 dB", 1.0f } })
    {
        // The text follows the engine directly; no paint is needed before it is read.
        engine.setLevelDb (c.db);
        EXPECT_EQ (panel.knobValueText (level), c.text) << c.db;
    }

    engine.setLevelDb (-8.0f);
    dragKnob (level, 200.0f); // 0.3 dB a unit: far past -60
    EXPECT_DOUBLE_EQ (engine.getSettings().levelDb, -60.0);
    EXPECT_EQ (panel.knobValueText (level), "-inf");
    // The reset goes to the initial -22 dB, not to the -8 dB set before the drag.
    doubleClick (panel.getKnobCentre (level));
    EXPECT_DOUBLE_EQ (engine.getSettings().levelDb, -22.0);

    engine.oscillators().setUnisonDetune (80.0, 0);
    doubleClick (panel.getKnobCentre (detune));
    EXPECT_EQ (panel.knobValueText (detune), "25 ct");
}

TEST_F (SynthKnobs, CutoffMovesByAFactorPerUnitAndReadsHertzBelowOneKilohertz)
{
    engine.setFilterCutoff (1000.0);
    dragKnob (cutoff, 10.0f, 1);
    // Each unit multiplies by exp(0.03): 10 down gives 1000 * exp(-0.3), about 741 Hz. The next
    // drag, 20 up, starts there and ends at 1000 * exp(0.3), about 1350 Hz, although it arrives in
    // four events.
    EXPECT_NEAR (engine.getSettings().cutoff, 1000.0 * std::exp (-0.3), 1.0e-6);
    dragKnob (cutoff, -20.0f, 4);
    EXPECT_NEAR (engine.getSettings().cutoff, 1000.0 * std::exp (0.3), 1.0e-6);

    dragKnob (cutoff, -1000.0f);
    EXPECT_DOUBLE_EQ (engine.getSettings().cutoff, 20000.0);
    dragKnob (cutoff, 1000.0f);
    EXPECT_DOUBLE_EQ (engine.getSettings().cutoff, 20.0);

    engine.setFilterCutoff (999.9);
    // The fraction is cut off, not rounded; rounding would show 1000 Hz just below the switch to
    // kHz.
    EXPECT_EQ (panel.knobValueText (cutoff), "999 Hz");
    engine.setFilterCutoff (1000.0);
    EXPECT_EQ (panel.knobValueText (cutoff), "1.0 kHz");
}

TEST_F (SynthKnobs, EnvelopeTimesGrowFasterTheLongerTheyAre)
{
    engine.setAttack (0.0);
    // One unit adds 2 % of the time plus 0.0001 s. The constant lets a time of 0 start moving at
    // all, while at 1 s the same unit gives 1.0201 s.
    dragKnob (attack, -1.0f, 1);
    EXPECT_NEAR (engine.getSettings().attack, 0.0001, 1.0e-12);

    engine.setAttack (1.0);
    dragKnob (attack, -1.0f, 1);
    EXPECT_NEAR (engine.getSettings().attack, 1.0 + 0.02 + 0.0001, 1.0e-9);

    struct Case
    {
        double seconds;
        const char* text;
    };

    // 0.9 ms reads as 0 because milliseconds are cut to whole numbers.
    for (const Case& c : { Case { 0.0009, "0 ms" }, Case { 0.005, "5 ms" }, Case { 1.25, "1.25 s" } })
        EXPECT_EQ (BuiltInSynthPanel::formatEnvelopeTime (c.seconds), c.text);
}

TEST_F (SynthKnobs, AHoveredKnobShowsItsValueInsteadOfItsLabel)
{
    const auto plain = testsupport::paintComponent (panel);
    const auto centre = panel.getKnobCentre (cutoff);
    panel.mouseMove (eventAt (centre, centre));
    const auto hovered = testsupport::paintComponent (panel);
    const auto changed = testsupport::changedArea (plain, hovered);

    EXPECT_EQ (panel.getHoverControl(), cutoff);
    // The first box is the label's strip under the knob, here x 650 to 722 and y 554 to 568, where
    // the value must appear. The second surrounds the whole knob, and no change may fall outside
    // it, so hovering leaves its neighbours alone.
    EXPECT_TRUE (changed.intersects (juce::Rectangle<int> ((int) centre.x - 36, (int) centre.y + 27, 72, 14)));
    EXPECT_TRUE (juce::Rectangle<int> ((int) centre.x - 40, (int) centre.y - 40, 80, 84).contains (changed))
        << changed.toString();
}
} // namespace
} // namespace synthpanelknobstest

/*
 * Feeds synthetic mouse events and offscreen paints to a BuiltInSynthPanel, then checks the
 * engine's settings, the panel's recorded geometry or the pixels of the returned images. A gesture
 * changes the engine through the panel and the change shows in the next paint, so a case repaints
 * between altering a setting and reading a handle or an image. Cases about sounding notes first
 * push audio blocks through the engine, because a voice has no state to draw before that. The
 * picture checks need no stored reference: they compare two paints or count pixels within one.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthpaneldisplaystest
{
namespace
{
// The engine is declared before the panel and is therefore destroyed after it, so the panel is
// gone before the object whose address SetUp gave it.
struct SynthDisplays : ::testing::Test
{
    BuiltInSynthEngine engine;
    BuiltInSynthPanel panel;

    void SetUp() override
    {
        engine.prepareToPlay (48000.0, 512);
        // At 960 by 756 one component pixel equals one canvas unit. The pixel boxes written into
        // the cases and the unconverted mouse positions depend on this size.
        panel.setSize (960, 756);
        panel.setEngine (&engine);
        // The paint comes last, once size and engine are in place, because cases read painted
        // geometry such as the filter type's bounds right away.
        testsupport::paintComponent (panel);
    }

    juce::MouseEvent eventAt (juce::Point<float> canvas, juce::Point<float> down)
    {
        return testsupport::mouseEventAt (panel, canvas, down); // drawn at 100 %: canvas = component
    }

    void click (juce::Point<float> canvas)
    {
        // Press and release share one point, so the gesture carries no drag distance.
        panel.mouseDown (eventAt (canvas, canvas));
        panel.mouseUp (eventAt (canvas, canvas));
        testsupport::paintComponent (panel);
    }

    void render (const juce::MidiBuffer& midi, int blocks = 1)
    {
        juce::AudioBuffer<float> buffer (2, 512);

        // Just the first block carries the events; passing them again would start the same notes
        // in every block. The audio itself is discarded, as the cases need the voices' state.
        for (int i = 0; i < blocks; ++i)
            engine.renderBlock (buffer, i == 0 ? midi : juce::MidiBuffer());
    }
};

TEST_F (SynthDisplays, TheTypeSelectorStepsAndWrapsBothWays)
{
    const auto bounds = panel.getFilterTypeBounds();
    ASSERT_FALSE (bounds.isEmpty());

    engine.setFilterType (0);
    // Five units inside the left edge steps back. From type 0 that wraps to 9, the last of the ten
    // types.
    click ({ bounds.getX() + 5.0f, bounds.getCentreY() });
    EXPECT_EQ (engine.getSettings().filterType, 9) << "LP 12 back to Comb -";
    click ({ bounds.getRight() - 5.0f, bounds.getCentreY() });
    EXPECT_EQ (engine.getSettings().filterType, 0) << "Comb - on to LP 12";
    // One unit right of the centre already steps forward, so the forward zone is wider than the
    // arrow at the right edge.
    click ({ bounds.getCentreX() + 1.0f, bounds.getCentreY() });
    EXPECT_EQ (engine.getSettings().filterType, 1);
}

TEST_F (SynthDisplays, TheReleaseStarShowsOnlyWithSustainAndItsDragSetsTheCurve)
{
    engine.setSustain (0.0);
    testsupport::paintComponent (panel);
    // (-100, -100) stands for a handle that is not shown: it lies off the canvas, out of the
    // pointer's reach.
    EXPECT_EQ (panel.getReleaseHandlePos(), juce::Point<float> (-100.0f, -100.0f));

    engine.setSustain (0.03);
    testsupport::paintComponent (panel);
    EXPECT_GT (panel.getReleaseHandlePos().x, 0.0f);

    engine.setSustain (0.8);
    engine.setReleaseCurve (5.0);
    // Without this paint the position read next would still belong to sustain 0.03 and the earlier
    // curve.
    testsupport::paintComponent (panel);
    const auto handle = panel.getReleaseHandlePos();

    // Dragging the star up makes the release pass higher through the segment's middle: a smaller exponent
    panel.mouseDown (eventAt (handle, handle));
    panel.mouseDrag (eventAt (handle - juce::Point<float> (0.0f, 40.0f), handle));
    panel.mouseUp (eventAt (handle - juce::Point<float> (0.0f, 40.0f), handle));
    const double curve = engine.getSettings().releaseCurve;
    EXPECT_LT (curve, 5.0);
    // A drag of 40 units must stay within the exponent's range, which is taken to end at 0.5.
    EXPECT_GE (curve, 0.5);
    EXPECT_EQ (engine.getSettings().levelDb, -22.0) << "the press took the star, not a knob";

    testsupport::paintComponent (panel);
    const auto moved = panel.getReleaseHandlePos();
    EXPECT_NEAR (moved.y, handle.y - 40.0f, 2.0f) << "the curve passes where the pointer was";

    // The double-click goes to the star's new place, since after the repaint it is no longer at
    // `handle`. It brings back exponent 5.
    panel.mouseDoubleClick (eventAt (moved, moved));
    EXPECT_DOUBLE_EQ (engine.getSettings().releaseCurve, 5.0);
}

TEST_F (SynthDisplays, ASoundingNoteDrawsThePlayheadAndVoiceCurves)
{
    // Full velocity with this amount moves the voice's cutoff away from the knob's 800 Hz.
    // Otherwise the voice's curve could lie on the static one and no pixel of the filter graph
    // would change.
    engine.setFilterEnabled (true);
    engine.setFilterCutoff (800.0);
    engine.setVelocityToCutoff (2.0);
    const auto quiet = testsupport::paintComponent (panel);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    // 20 blocks of 512 samples are 10240 samples, about 213 ms at 48 kHz, so the playhead has left
    // its starting point.
    render (midi, 20);
    // Stage 0 would mean that no voice sounds; stopping here keeps that apart from a drawing
    // failure.
    ASSERT_NE (engine.getNewestVoiceStage(), 0);
    const auto sounding = testsupport::paintComponent (panel);

    // The envelope graph shows the playhead, and the filter graph the voice's own curve
    const juce::Rectangle<int> envelopeBox (22, 343, 441, 146), filterBox (497, 343, 441, 116);
    const auto changed = testsupport::changedArea (quiet, sounding);
    EXPECT_TRUE (changed.intersects (envelopeBox));
    EXPECT_TRUE (changed.intersects (filterBox));
}

TEST_F (SynthDisplays, ReusedCurvesAndWavesPaintAsAFreshPanelDoes)
{
    engine.setFilterEnabled (true);
    engine.setFilterCutoff (800.0);
    engine.setVelocityToCutoff (2.0);
    // A table that finished between the two compared paints would change the wave and make them
    // differ for a reason unrelated to reuse.
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (10000));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    // The second note has another channel and a softer velocity, so the two voices get different
    // cutoffs and two separate curves.
    midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 40), 0);
    render (midi, 20);

    // A new panel has nothing to reuse, so its paint is the reference. It takes the kept panel's
    // size at the time of the call, which carries the resize of the last step over to it.
    const auto freshPaint = [this]
    {
        BuiltInSynthPanel fresh;
        fresh.setSize (panel.getWidth(), panel.getHeight());
        fresh.setEngine (&engine);
        return testsupport::paintComponent (fresh);
    };

    // Each step changes something a kept curve or wave depends on; the kept panel then paints what a new one does.
    const std::function<void()> steps[] = { [] {},
                                            [this] { engine.setFilterType (1); },
                                            [this] { engine.setFilterResonance (0.9); },
                                            [this] { engine.oscillators().setWavetablePosition (0.7, 0); },
                                            [this] { render (juce::MidiBuffer(), 40); },
                                            [this] { engine.wavetables().setWaveform (2, 0); },
                                            [this] { panel.setSize (1200, 945); } };

    // The steps build on each other and are not undone. The empty first one checks the unchanged
    // state.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        steps[i]();
        // This discarded paint rebuilds whatever the step made stale, so the compared one runs on
        // kept data. No audio is rendered between the paints, so the voices stand still.
        testsupport::paintComponent (panel);
        EXPECT_EQ (testsupport::differingPixels (testsupport::paintComponent (panel), freshPaint()), 0) << "step " << i;
    }
}

/** The pixels of the oscillator wave's line colour (0xff44dd66, within a few steps) in a painted panel. */
int countWavePixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The three tests give 0 or 1 and the limit is exclusive: green 0xdd is 221, so 212 to
            // 230 pass while 211 and 231 do not.
            count += std::abs (c.getRed() - 0x44) < 10 && std::abs (c.getGreen() - 0xdd) < 10
                     && std::abs (c.getBlue() - 0x66) < 10;
        }

    return count;
}

TEST_F (SynthDisplays, TheOscillatorDrawsTheWaveOfTheTableItPlays)
{
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (10000));
    // The pixel counts below rest on the initial patch playing a factory table, hence assertions
    // that stop the case.
    ASSERT_EQ (engine.wavetables().getOscillatorMode (0), 1);
    ASSERT_EQ (engine.wavetables().getFactoryIndex (0), 9);
    const auto factory = engine.wavetables().getOscillatorTable (0);
    ASSERT_NE (factory, nullptr);
    EXPECT_EQ (factory->name, engine.wavetables().getOscillatorName (0));

    const int factoryPixels = countWavePixels (testsupport::paintComponent (panel));
    EXPECT_GT (factoryPixels, 200) << "the default factory table draws its wave";

    // Another position across the table's frames draws another frame.
    engine.oscillators().setWavetablePosition (1.0, 0);
    const auto atEnd = testsupport::paintComponent (panel);
    engine.oscillators().setWavetablePosition (0.0, 0);
    EXPECT_GT (testsupport::differingPixels (atEnd, testsupport::paintComponent (panel)), 0);

    engine.wavetables().setWaveform (0, 0);
    // Comparing addresses shows that the oscillator refers to the shared basic table itself, not
    // to an equal copy.
    EXPECT_EQ (engine.wavetables().getOscillatorTable (0).get(), &engine.getBasicTables().get (0))
        << "a basic shape's own table";
    EXPECT_GT (countWavePixels (testsupport::paintComponent (panel)), 200) << "the sine draws as before";
}

TEST_F (SynthDisplays, TheFilterGraphIsFaintWhenTheFilterIsOff)
{
    engine.setFilterEnabled (true);
    const auto on = testsupport::paintComponent (panel);
    engine.setFilterEnabled (false);
    const auto off = testsupport::paintComponent (panel);

    int brighterOn = 0;

    // The grid stays inside the filter graph and takes 55 rows of 145 columns, 7975 samples. The
    // margin of 0.02 keeps rounding differences from counting as brighter.
    for (int y = 346; y < 456; y += 2)
        for (int x = 500; x < 935; x += 3)
            if (on.getPixelAt (x, y).getBrightness() > off.getPixelAt (x, y).getBrightness() + 0.02f)
                ++brighterOn;

    EXPECT_GT (brighterOn, 100);
}
} // namespace
TEST_F (SynthDisplays, TheFilterTypeArrowsPaintAsArrowsNotAsMissingGlyphBoxes)
{
    engine.setFilterEnabled (true);
    const auto image = testsupport::paintComponent (panel);
    const auto box = panel.getFilterTypeBounds().toNearestInt();
    ASSERT_FALSE (box.isEmpty());

    // The lit pixels of an arrow's cell in the left and right halves of what is lit: a box glyph is as heavy on
    // both sides, a triangle is heavy on its base's side
    const auto halves = [&image] (juce::Rectangle<int> cell)
    {
        const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.45f; };
        // The range starts inside out so that the first lit pixel sets both ends. With nothing
        // lit, `from` stays above `to`, the counting loop does not run and both halves are 0,
        // which the check on the sum reports.
        int from = cell.getRight(), to = cell.getX();

        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                if (lit (x, y))
                {
                    from = std::min (from, x);
                    to = std::max (to, x + 1);
                }

        std::pair<int, int> count;
        // The split follows the lit columns, not the cell, so an off-centre glyph is judged
        // fairly. For lit columns 4 to 8 the middle is 6.5; column 6 has its centre exactly there
        // and counts to the right half.
        const float middle = 0.5f * (float) (from + to);

        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = from; x < to; ++x)
                if (lit (x, y))
                    ((float) x + 0.5f < middle ? count.first : count.second) += 1;

        return count;
    };

    const auto left = halves ({ box.getX(), box.getY(), 20, 20 });

    const auto right = halves ({ box.getRight() - 20, box.getY(), 20, 20 });
    EXPECT_GT (left.first + left.second, 8) << "the left arrow is drawn";
    // In whole numbers this asks for a ratio above 1.4: 5 against 8 passes (80 > 70), 5 against 7
    // does not (70 > 70). An evenly weighted box fails.
    EXPECT_GT (10 * left.second, 14 * left.first) << "the left arrow points left";
    EXPECT_GT (10 * right.first, 14 * right.second) << "the right arrow points right";
}

} // namespace synthpaneldisplaystest

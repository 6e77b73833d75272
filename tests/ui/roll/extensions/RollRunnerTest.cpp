#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The runner over a context of its own: rows of 30 px with pitch 72 at y 300, 31.25 px a beat from x 40. */
class RollRunnerTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        viewport.setZoomY (6.4f);
        viewport.setScroll (0.0f, 45.0f);
        ASSERT_FLOAT_EQ (viewport.noteNumberToY (72), 300.0f);
    }

    /** A note in the store, with pitch points (t, semitones) when given; the working copy follows. */
    int runnerTestNote (int pitch, double start, double length, std::vector<std::pair<double, double>> points = {})
    {
        NoteData note;
        note.pitch = pitch;
        note.start = start;
        note.length = length;

        for (const auto& [t, v] : points)
        {
            CurvePoint p;
            p.t = t;
            p.value = v;
            note.pitchPoints.push_back (p);
        }

        const int id = store.addNote (note);
        document.syncNotesFromStore();
        return id;
    }

    juce::Image paintRunnerAt (float scale, bool keysPass = false, bool trace = false,
                               juce::Rectangle<float> toolPanel = {})
    {
        juce::Image image (juce::Image::ARGB, (int) (1040 * scale), (int) (600 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (trace)
            runner.drawScrubTrace (g, keysPass, toolPanel, toolPanel);
        else
            runner.drawRunner (g);

        return image;
    }

    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintCanvas;
    RollPreviews previews { context };
    RollNotePainter painter { context, RollGestureQueries (gesture), hover, pictures, paintCanvas };
    RollRunner runner { context, previews, painter };
};

/** The centre of the pixels of a picture that are opaque (alpha above 40), and how many there are. */
struct RunnerInk
{
    int count = 0;
    juce::Point<float> centre;
};

RunnerInk runnerInkOf (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> wanted)
{
    RunnerInk ink;
    double sx = 0.0, sy = 0.0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 40 && wanted (c))
            {
                ++ink.count;
                sx += x;
                sy += y;
            }

    if (ink.count > 0)
        ink.centre = { (float) (sx / ink.count), (float) (sy / ink.count) };

    return ink;
}

bool anyRunnerInk (juce::Colour) { return true; }
} // namespace

TEST_F (RollRunnerTest, TheRunnersPaceFollowsTheTempoWithinItsLimits)
{
    const struct
    {
        double tempo, speed;
    } paces[] = { { 90.0, 0.5 }, { 74.0, 0.4 }, { 40.0, 0.4 }, { 120.0, 0.6875 }, { 202.0, 1.2 }, { 300.0, 1.2 } };

    for (const auto& p : paces)
        EXPECT_NEAR (RollRunner::runnerSpeed (p.tempo), p.speed, 1.0e-12) << p.tempo;

    // At 90 BPM one cycle takes two beats
    EXPECT_EQ (RollRunner::runnerFrameAt (0.0, 90.0), 0);
    EXPECT_EQ (RollRunner::runnerFrameAt (1.0, 90.0), 18);
    EXPECT_EQ (RollRunner::runnerFrameAt (2.0, 90.0), 0);
    EXPECT_EQ (RollRunner::runnerFrameAt (1.99, 90.0), 35);
}

TEST_F (RollRunnerTest, TheFramesAreOneRunCycleOfAWhiteFigureStandingOnTheBottomCentre)
{
    const auto& frames = runner.getRunnerFrames();
    ASSERT_EQ ((int) frames.size(), RollRunner::frameCount);

    std::vector<std::string> looks;

    for (const auto& frame : frames)
    {
        ASSERT_EQ (frame.getWidth(), 64);
        ASSERT_EQ (frame.getHeight(), 64);
        const auto ink = runnerInkOf (frame, frame.getBounds(), anyRunnerInk);
        EXPECT_GT (ink.count, 150);
        EXPECT_NEAR (ink.centre.x, 32.0f, 8.0f);

        // The lowest opaque row is the ground line, near the frame's bottom; the figure is white, its far limbs grey
        int lowest = 0, white = 0, coloured = 0;

        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (const auto c = frame.getPixelAt (x, y); c.getAlpha() > 128)
                {
                    lowest = y;
                    white += c.getBrightness() >= 0.99f ? 1 : 0;
                    coloured += c.getSaturation() > 0.02f ? 1 : 0;
                }

        EXPECT_GT (white, 100);
        EXPECT_EQ (coloured, 0);

        EXPECT_GE (lowest, 60);
        EXPECT_LE (lowest, 63);

        std::string bytes;
        const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < 64; ++y)
            bytes.append ((const char*) pixels.getLinePointer (y), (size_t) (64 * pixels.pixelStride));

        looks.push_back (bytes);
    }

    // One cycle: every frame differs from its neighbour and from the one half a cycle on (the far limbs are grey)
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_TRUE (looks[i] != looks[(i + 1) % frames.size()]) << i;
        EXPECT_TRUE (looks[i] != looks[(i + 18) % frames.size()]) << i;
    }

    // The tint keeps each pixel's alpha and takes the colour at the pixel's brightness; the same tint is kept
    const juce::Colour tint (0xffe05020);
    const auto& tinted = runner.getTintedFrames (tint);
    ASSERT_EQ (tinted.size(), frames.size());

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const auto white = frames[3].getPixelAt (x, y);
            const auto coloured = tinted[3].getPixelAt (x, y);
            EXPECT_EQ (coloured.getAlpha(), white.getAlpha());

            if (white.getAlpha() > 200)
            {
                const float v = white.getBrightness();
                EXPECT_NEAR (coloured.getRed(), v * 0xe0, 3);
                EXPECT_NEAR (coloured.getGreen(), v * 0x50, 3);
                EXPECT_NEAR (coloured.getBlue(), v * 0x20, 3);
            }
        }

    const juce::Image::BitmapData first (tinted[0], juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData again (runner.getTintedFrames (tint)[0], juce::Image::BitmapData::readOnly);
    EXPECT_EQ (first.data, again.data) << "the same tint is not made again";
}

TEST_F (RollRunnerTest, TheRunnerStandsOnTheFocusedNotesCurveAtThePlayheadOnlyWhilePlaying)
{
    // A note rising a semitone over its length
    const int rising = runnerTestNote (72, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    const int flat = runnerTestNote (60, 2.0, 4.0);
    playback.setPlayheadBeat (4.0);

    const struct
    {
        const char* what;
        bool enabled, playing;
        int focused;
        double beat;
        bool shown;
    } cases[] = {
        { "switched off", false, true, rising, 4.0, false },
        { "stopped", true, false, rising, 4.0, false },
        { "no focused note", true, true, -1, 4.0, false },
        { "a note without pitch points", true, true, flat, 4.0, false },
        { "before the note", true, true, rising, 1.9, false },
        { "after the note", true, true, rising, 6.1, false },
        { "at the note's start", true, true, rising, 2.0, true },
        { "inside the note", true, true, rising, 4.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        runner.setRunnerEnabled (c.enabled);
        playback.setPlaybackRunning (c.playing);
        selection.clearPrimary();

        if (c.focused >= 0)
            selection.setPrimaryId (c.focused);

        playback.setPlayheadBeat (c.beat);
        const auto placement = runner.placeRunner();
        EXPECT_EQ (placement.shown, c.shown);
        EXPECT_EQ (RollRunner::runnerArea (placement).isEmpty(), ! c.shown);
    }

    // Half-way the curve stands half a semitone above the row's centre and rises: the figure leans back
    const auto placement = runner.placeRunner();
    EXPECT_FLOAT_EQ (placement.x, xOf (4.0));
    EXPECT_NEAR (placement.y, 300.0f + 15.0f - 15.0f, 1.0e-3f);
    EXPECT_NEAR (placement.angle, std::atan2 (-30.0f, 4.0f * 31.25f), 1.0e-3f);
    EXPECT_FLOAT_EQ (placement.size, 75.0f);
    EXPECT_EQ (placement.tint, juce::Colour (getThemeManager().getAccentColour()));
}

TEST_F (RollRunnerTest, TheRunnerIsDrawnInTheNotesColourAndMovesWithThePlayheadAtScaleOneAndTwo)
{
    NoteData note;
    note.pitch = 72;
    note.start = 2.0;
    note.length = 8.0;
    note.customColours = true;
    note.colourTop = 0xffe05020;
    CurvePoint a, b;
    b.t = 1.0;
    note.pitchPoints = { a, b };
    const int id = store.addNote (note);
    document.syncNotesFromStore();
    selection.setPrimaryId (id);
    runner.setRunnerEnabled (true);
    playback.setPlaybackRunning (true);

    const auto tinted = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 90; };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        playback.setPlayheadBeat (4.0);
        const auto early =
            runnerInkOf (paintRunnerAt (scale), { 0, 0, (int) (1040 * scale), (int) (600 * scale) }, tinted);
        playback.setPlayheadBeat (6.0);
        const auto later =
            runnerInkOf (paintRunnerAt (scale), { 0, 0, (int) (1040 * scale), (int) (600 * scale) }, tinted);

        ASSERT_GT (early.count, (int) (100 * scale * scale)) << "the figure is drawn in the note's colour";
        EXPECT_NEAR (early.centre.x, xOf (4.0) * scale, 16.0f * scale);
        EXPECT_LT (early.centre.y, 315.0f * scale) << "it stands on the row's centre line";
        EXPECT_GT (early.centre.y, 315.0f * scale - 75.0f * scale);
        EXPECT_NEAR (later.centre.x - early.centre.x, 2.0f * 31.25f * scale, 12.0f * scale)
            << "two beats later it stands two beats further right";
    }

    // The timer's step repaints where it stood and where it stands
    playback.setPlayheadBeat (4.0);
    services.areas.clear();
    runner.repaintRunner();
    playback.setPlayheadBeat (4.5);
    runner.repaintRunner();
    ASSERT_EQ (services.areas.size(), 2u);
    const auto before = RollRunner::runnerArea (runner.placeRunner());
    EXPECT_TRUE (services.areas[1].contains (before));
    EXPECT_LT (services.areas[1].getWidth(), 200);

    // Stopped, its last area is repainted once, then nothing
    playback.setPlaybackRunning (false);
    runner.repaintRunner();
    runner.repaintRunner();
    EXPECT_EQ (services.areas.size(), 3u);
    EXPECT_EQ (services.areas[2], before);
}

TEST_F (RollRunnerTest, TheScrubTraceOutlinesFlatNotesAndMarksBentOnesOnTheirCurveAndKeys)
{
    const int flat = runnerTestNote (72, 1.0, 2.0);
    const int bent = runnerTestNote (66, 1.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto accentInk = [accent] (juce::Colour c)
    { return std::abs (c.getHue() - accent.getHue()) < 0.08f && c.getSaturation() > 0.3f; };
    const auto whiteInk = [] (juce::Colour c) { return c.getSaturation() < 0.1f && c.getBrightness() > 0.95f; };

    // Not scrubbing: nothing
    EXPECT_EQ (runnerInkOf (paintRunnerAt (1.0f, false, true), { 0, 0, 1040, 600 }, anyRunnerInk).count, 0);

    previews.lastScrubBeat = 3.0;
    previews.scrubNotes = { { flat, 16, 72 }, { bent, 16, 66 }, { 9999, 16, 50 } };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto k = [scale] (float v) { return (int) std::lround (v * scale); };
        const auto roll = paintRunnerAt (scale, false, true);

        // The flat note's box is outlined: ink on its top edge, none inside, no marker
        const float flatTop = viewport.noteNumberToY (72);
        EXPECT_GT (runnerInkOf (roll, { k (xOf (1.5f)), k (flatTop - 2.0f), k (20.0f), k (3.0f) }, accentInk).count, 0);
        EXPECT_EQ (runnerInkOf (roll, { k (xOf (1.5f)), k (flatTop + 6.0f), k (40.0f), k (18.0f) }, anyRunnerInk).count,
                   0);

        // The bent note: a marker on its curve at the scrub beat (a semitone up), a white dot in a ring, and a faint
        // guide to the keyboard
        const float markerY = viewport.noteNumberToY (66) + 15.0f - 30.0f;
        const float markerX = xOf (3.0);
        const auto dot = runnerInkOf (roll, { k (markerX - 3.0f), k (markerY - 3.0f), k (6.0f), k (6.0f) }, whiteInk);
        EXPECT_GT (dot.count, 0);
        EXPECT_GT (runnerInkOf (roll, { k (60.0f), k (markerY - 1.0f), k (20.0f), k (2.0f) }, accentInk).count, 0);

        // The halo is hollow: nothing on the curve itself away from the marker, ink a few pixels above it
        const float curveY = viewport.noteNumberToY (66) + 15.0f - 15.0f; // a quarter of the way, half a semitone up
        EXPECT_EQ (runnerInkOf (roll, { k (xOf (2.0f)), k (curveY - 1.0f), k (2.0f), k (2.0f) }, anyRunnerInk).count,
                   0);
        EXPECT_GT (runnerInkOf (roll, { k (xOf (2.0f)), k (curveY - 20.0f), k (2.0f), k (40.0f) }, accentInk).count, 0);

        // Nothing reaches the key column in the roll's pass; the keys' pass draws only the bent note's tick there
        EXPECT_EQ (runnerInkOf (roll, { 0, 0, k (40.0f), k (600.0f) }, anyRunnerInk).count, 0);
        const auto keys = paintRunnerAt (scale, true, true);
        const auto tick = runnerInkOf (keys, { 0, 0, k (40.0f), k (600.0f) }, accentInk);
        EXPECT_GE (tick.count, k (10.0f) * k (3.0f));
        EXPECT_LE (tick.count, k (10.0f) * k (4.0f));
        EXPECT_NEAR (tick.centre.y, (markerY - 0.5f) * scale, 1.0f);
        EXPECT_EQ (runnerInkOf (keys, { k (40.0f), 0, k (1000.0f), k (600.0f) }, anyRunnerInk).count, 0);

        // A Stamp or Brush panel floating over the marker hides it; the keys' tick stays
        const juce::Rectangle<float> panel { markerX - 30.0f, markerY - 30.0f, 60.0f, 60.0f };
        const auto covered = paintRunnerAt (scale, false, true, panel);
        EXPECT_EQ (
            runnerInkOf (covered, { k (panel.getX()), k (panel.getY()), k (60.0f), k (60.0f) }, anyRunnerInk).count, 0);
        EXPECT_GT (runnerInkOf (covered, { k (xOf (1.5f)), k (flatTop - 2.0f), k (20.0f), k (3.0f) }, accentInk).count,
                   0);
        EXPECT_EQ (
            runnerInkOf (paintRunnerAt (scale, true, true, panel), { 0, 0, k (40.0f), k (600.0f) }, accentInk).count,
            tick.count);
    }
}

//==============================================================================
using RollRunnerKeysTest = PianoRollFixture;

TEST_F (RollRunnerKeysTest, CtrlShiftRSwitchesTheRunnerOnAndOff)
{
    auto& component = static_cast<juce::Component&> (roll);
    const auto ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
    EXPECT_FALSE (roll.getPainters().getRunner().isRunnerEnabled());
    EXPECT_TRUE (component.keyPressed (juce::KeyPress ('R', ctrlShift, 0)));
    EXPECT_TRUE (roll.getPainters().getRunner().isRunnerEnabled());
    EXPECT_TRUE (component.keyPressed (juce::KeyPress ('r', ctrlShift, 0)));
    EXPECT_FALSE (roll.getPainters().getRunner().isRunnerEnabled());

    // Ctrl+R alone is not the runner's key
    component.keyPressed (juce::KeyPress ('R', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (roll.getPainters().getRunner().isRunnerEnabled());
}

/*
 * Checks the header's buttons, tempo display and view switch tip by painting them into images,
 * handing them single mouse events and calling their geometry and state helpers directly. Two
 * tables carry the broad checks, one for painting and one for clicks, and each row builds a fresh
 * button so that no state passes from one case to the next. The remaining tests mostly change the
 * fields of one component and paint or ask it again. Expected colours come from the theme manager
 * at the moment of comparison, so a test that compares theme colours has to choose its theme with
 * useTheme before it paints.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "support/GlyphAudit.h"

#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/header/HeaderDisplays.h"
#include "ui/editor/header/HeaderPaint.h"
#include "ui/hosting/SvgArc.h"

#include <cmath>

using namespace velmora::ui;

using namespace headertest;

namespace
{
// Dark value first, bright second. The theme is asked on each call, so the result is right only
// for the theme active at that moment; a colour kept across useTheme would be stale.
juce::Colour themed (std::uint32_t dark, std::uint32_t bright)
{
    return juce::Colour (getThemeManager().getCurrentTheme().hasBrightButton() ? bright : dark);
}

juce::Colour play() { return juce::Colour (getThemeManager().getPlayColour()); }

// Builds a button of 96 by 64 and runs the setup last, so a setup may rely on the size or replace
// it. The button type must be named at the call, since it cannot be deduced from a lambda.
template <typename Button>
std::unique_ptr<juce::Component> make (std::function<void (Button&)> setup = {})
{
    auto b = std::make_unique<Button>();
    b->setSize (96, 64);

    if (setup)
        setup (*b);

    return b;
}

// One row of the painting table. Button, colour and area are stored as functions because the table
// is built once while the theme changes between passes; a stored colour would keep the theme of
// the first pass.
struct PaintCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> create;
    std::function<juce::Colour()> glyphColour;
    bool face; ///< paints a face of its own (transport buttons draw only a glyph)
    // Where to look for the glyph's colour. Left empty, the test searches the whole button less 3
    // px on each side.
    std::function<juce::Rectangle<int> (juce::Component&)> glyphArea = {};
    bool lit = false; ///< the face is in the play colour
};

// The cast is unchecked, so the type given here must be the one the row's create function makes.
// The area is rounded to whole pixels and then widened by 2, which keeps edge pixels that rounding
// could cut off.
template <typename Button>
std::function<juce::Rectangle<int> (juce::Component&)> areaOf()
{
    return [] (juce::Component& c) { return static_cast<Button&> (c).getGlyphArea().toNearestInt().expanded (2); };
}

// Built on the first call and shared by the tests that loop over it. It holds functions only, no
// live components, so each pass gets buttons of its own.
const std::vector<PaintCase>& paintCases()
{
    static const std::vector<PaintCase> cases {
        { "file", [] { return make<FileButton>(); }, [] { return themed (0xffd0d8e0, 0xff243130); }, true },
        { "undo", [] { return make<UndoRedoButton>(); }, [] { return themed (0xffd0d8e0, 0xff3d4a47); }, true,
          areaOf<UndoRedoButton>() },
        { "redo disabled",
          []
          {
              return make<UndoRedoButton> (
                  [] (auto& b)
                  {
                      b.isRedo = true;
                      b.enabled = false;
                      b.segment = 2;
                  });
          },
          [] { return juce::Colour (getThemeManager().getDisabledIconColour (0xff5b6577)); }, true,
          areaOf<UndoRedoButton>() },
        { "page tab", [] { return make<SynthTabButton>(); },
          [] { return juce::Colour (getThemeManager().getAccentColour()); }, true },
        { "settings", [] { return make<SettingsButton>(); }, [] { return themed (0xffd0d8e0, 0xff3d4a47); }, true,
          areaOf<SettingsButton>() },
        { "fullscreen", [] { return make<FullscreenButton> ([] (auto& b) { b.isFullscreen = [] { return true; }; }); },
          [] { return themed (0xffd0d8e0, 0xff3d4a47); }, true, areaOf<FullscreenButton>() },
        { "mixer", [] { return make<MixerNavButton> ([] (auto& b) { b.segment = 2; }); },
          [] { return themed (0xffb4b4b4, 0xff3d4a47); }, true, areaOf<MixerNavButton>() },
        { "playlist", [] { return make<PlaylistNavButton> ([] (auto& b) { b.segment = 1; }); },
          [] { return themed (0xffb4b4b4, 0xff3d4a47); }, true, areaOf<PlaylistNavButton>() },
        { "follow on", [] { return make<FollowButton> ([] (auto& b) { b.followMode = 2; }); },
          [] { return juce::Colour (getThemeManager().getCurrentTheme().hasLightToolbar() ? 0xff0b1220 : 0xffffffff); },
          true, areaOf<FollowButton>(), true },
        { "reveal off", [] { return make<RevealButton>(); }, [] { return themed (0xffb4b4b4, 0xff3d4a47); }, true,
          areaOf<RevealButton>() },
        { "play", [] { return make<PlayButton>(); }, [] { return themed (0xffb4b4b4, 0xff3d4a47); }, false },
        { "pause", [] { return make<PlayButton> ([] (auto& b) { b.playing = true; }); }, play, false },
        { "record armed", [] { return make<RecordButton> ([] (auto& b) { b.armed = true; }); },
          [] { return juce::Colour (0xffef4444); }, false },
        { "mic on", [] { return make<MicButton> ([] (auto& b) { b.voiceOn = true; }); }, play, false },
        { "mic takes", [] { return make<MicButton> ([] (auto& b) { b.recordTakesOnPlay = true; }); },
          [] { return juce::Colour (0xffef4444); }, false },
        { "sound muted", [] { return make<SoundButton> ([] (auto& b) { b.soundOn = false; }); },
          [] { return juce::Colour (0xffdc2626); }, false },
        { "sounding", [] { return make<SoundButton> ([] (auto& b) { b.sounding = true; }); }, play, false },
        { "loop on", [] { return make<LoopButton> ([] (auto& b) { b.loopOn = true; }); }, play, false },
        { "loop range", [] { return make<LoopButton> ([] (auto& b) { b.rangeMark = true; }); },
          [] { return juce::Colour (0xfff59e0b); }, false,
          [] (juce::Component& c) { return static_cast<LoopButton&> (c).getRangeMarkArea().toNearestInt(); } },
        { "metronome on", [] { return make<MetronomeButton> ([] (auto& b) { b.isOn = true; }); }, play, false },
        { "metronome off", [] { return make<MetronomeButton>(); }, [] { return themed (0xffb4b4b4, 0xff3d4a47); },
          false },
    };
    return cases;
}

class HeaderButtonPaint : public HeaderFixture
{
};
} // namespace

TEST_F (HeaderButtonPaint, EachButtonPaintsItsGlyphInTheThemesColoursInADarkAndABrightTheme)
{
    for (const bool bright : { false, true })
    {
        // Has to come before the rows run: both the painting and the expected colours read the
        // current theme.
        useTheme (bright);

        for (const auto& c : paintCases())
        {
            auto button = c.create();
            const auto image = paintInto (*button);
            // For a row without an area of its own, a 96 by 64 button is searched over its inner
            // 90 by 58 pixels.
            const auto area = c.glyphArea ? c.glyphArea (*button) : button->getLocalBounds().reduced (3);
            const auto where = juce::String (c.name) + (bright ? " bright" : " dark");

            EXPECT_LE (closestDistance (image, area, c.glyphColour()), 24) << where;

            if (c.face)
            {
                // The face fills the notched outline: dark on a theme without a button colour, bright on the other
                const auto face = image.getPixelAt (3, button->getHeight() / 2);
                // The sample lies 3 px in from the left edge at half height, (3, 32) here. An
                // alpha above 200 of 255 shows that a nearly solid face is there.
                EXPECT_GT (face.getAlpha(), 200) << where;

                // A lit face is in the play colour in both themes, so its brightness says nothing
                // about the theme. It is compared with the play colour instead, with a wide
                // tolerance of 90.
                if (c.lit)
                    EXPECT_LE (closestDistance (image, { 2, 30, 3, 4 }, play()), 90) << where;
                else
                    EXPECT_EQ (face.getBrightness() > 0.5f, bright) << where;
            }
            else
            {
                EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << where; // no face of its own
            }
        }
    }
}

// There is nothing to compare here: the test passes when each paint call returns. It covers sizes
// that leave no room for a glyph and numbers that are not finite.
TEST_F (HeaderButtonPaint, EveryButtonPaintsAtZeroSizeAndWithHostileFields)
{
    for (const auto& c : paintCases())
    {
        auto button = c.create();
        button->setSize (0, 0);
        paintInto (*button);
        button->setSize (3, 2);
        paintInto (*button);
    }

    RecordButton record;
    record.setSize (28, 28);
    // The halo is drawn only while recording, so without this flag the NaN phase below would not
    // reach the halo's drawing.
    record.recording = true;
    record.pulsePhase = std::numeric_limits<float>::quiet_NaN();
    paintInto (record);

    BpmDisplay tempo;
    tempo.setSize (50, 28);
    tempo.hostBpm = std::numeric_limits<double>::infinity();
    tempo.currentBeat = 3;
    // A thousand beats in a display 50 px wide leaves far less than a pixel for each beat.
    tempo.beatsPerBar = 1000;
    paintInto (tempo);
    // NaN needs its own pass: it fails every ordered comparison, while infinity passes some, so a
    // range check can handle one and miss the other.
    tempo.hostBpm = std::numeric_limits<double>::quiet_NaN();
    paintInto (tempo);
}

TEST_F (HeaderButtonPaint, FollowAndRevealGlyphsStayAtMostSixteenPixelsAndOtherGlyphsGrow)
{
    // At 200 px the cap decides and the glyph stays at 16. In a button of 34 by 20 it is 12, below
    // the cap, so the size still follows the button there.
    FollowButton follow;
    follow.setSize (200, 200);
    EXPECT_FLOAT_EQ (follow.getGlyphArea().getWidth(), 16.0f);
    follow.setSize (34, 20);
    EXPECT_FLOAT_EQ (follow.getGlyphArea().getWidth(), 12.0f);

    SettingsButton gear;
    // The expected width counts one pixel less than the button: 201 gives 200, times 0.58 is 116,
    // far beyond the 16 px cap of the follow glyph.
    gear.setSize (201, 201);
    EXPECT_NEAR (gear.getGlyphArea().getWidth(), 200.0f * 0.58f, 0.001f);
}

TEST_F (HeaderButtonPaint, RecordHaloRunsBetweenItsRadiusAndAlphaLimits)
{
    RecordButton record;
    record.setSize (30, 30); // w2 28: dot 14
    const float pi = juce::MathConstants<float>::pi;
    // The phases are the low point, the zero crossing and the high point of a sine. From the dot's
    // radius of 7 the halo reaches 3, 4 and 5 px further, while its alpha goes through 0.2, 0.35
    // and 0.5.
    const struct
    {
        float phase, radius, alpha;
    } rows[] = { { -pi / 2.0f, 7.0f + 3.0f, 0.2f }, { 0.0f, 7.0f + 4.0f, 0.35f }, { pi / 2.0f, 7.0f + 5.0f, 0.5f } };

    for (const auto& r : rows)
    {
        // The phase is set by hand and the button is neither armed nor recording: both getters
        // depend on size and phase, not on the recorder's state.
        record.pulsePhase = r.phase;
        EXPECT_NEAR (record.getHaloRadius(), r.radius, 1.0e-4f);
        EXPECT_NEAR (record.getHaloAlpha(), r.alpha, 1.0e-4f);
    }
}

TEST (HeaderButtonRules, SoundingTurnsOnAboveOneThresholdAndOffOnlyAtTheOther)
{
    // The level 0.002 appears twice with opposite results: a button already sounding stays on, a
    // silent one stays off. That gap between the two thresholds keeps the light from flickering
    // when the level hovers near one of them.
    const struct
    {
        bool was;
        float level;
        bool expected;
    } rows[] = { { false, 0.005f, true },  { false, 0.004f, false }, { true, 0.002f, true },
                 { true, 0.0008f, false }, { false, 0.002f, false }, { true, 0.0f, false } };

    for (const auto& r : rows)
        EXPECT_EQ (SoundButton::nextSounding (r.was, r.level), r.expected) << r.level;
}

TEST (HeaderButtonRules, TheGearIsOneClosedOutlineOfTwelveArcsAroundTheCentre)
{
    const auto gear = SettingsButton::makeGearOutline();
    const auto bounds = gear.getBounds();
    EXPECT_NEAR (bounds.getCentreX(), 12.0f, 0.2f);
    EXPECT_NEAR (bounds.getCentreY(), 12.0f, 0.2f);
    EXPECT_LT (bounds.getWidth(), 21.0f);
    EXPECT_TRUE (gear.contains (12.0f, 5.0f)); // the inside of a tooth
    // The centre counts as inside, so this outline has no hole of its own.
    EXPECT_TRUE (gear.contains (12.0f, 12.0f));

    // An arc of half a circle bulges by its radius on the side its sweep flag picks
    juce::Path arc;
    arc.startNewSubPath (0.0f, 0.0f);
    // The chord is 10 long and the radius 5, so both sweeps give exact half circles and only the
    // flag tells them apart. With y growing downwards, true puts the middle of the arc at y -5,
    // above the chord, and false puts it at +5.
    appendSvgArc (arc, { 0.0f, 0.0f }, { 10.0f, 0.0f }, 5.0f, true);
    EXPECT_NEAR (arc.getPointAlongPath (arc.getLength() / 2.0f).y, -5.0f, 0.05f);
    juce::Path other;
    other.startNewSubPath (0.0f, 0.0f);
    appendSvgArc (other, { 0.0f, 0.0f }, { 10.0f, 0.0f }, 5.0f, false);
    EXPECT_NEAR (other.getPointAlongPath (other.getLength() / 2.0f).y, 5.0f, 0.05f);
}

//==============================================================================
namespace
{
// The single event a click case sends: a press or a release, with which mouse button, and for
// releases whether the pointer is still on the button.
enum class Ev
{
    downLeft,
    downRight,
    upLeftInside,
    upRightInside,
    upLeftOutside
};

// Both counts are compared in each case, so a row also shows that the other callback stayed
// silent.
struct ClickCase
{
    const char* name;
    std::function<std::unique_ptr<HeaderButtonFrame>()> create;
    Ev event;
    int clicks, rightClicks;
};

// Returns a factory, not a button. The setup is captured by copy because the factory runs later,
// when this function's parameter is gone.
template <typename Button>
std::function<std::unique_ptr<HeaderButtonFrame>()> frame (std::function<void (Button&)> setup = {})
{
    return [setup]
    {
        auto b = std::make_unique<Button>();

        if (setup)
            setup (*b);

        return std::unique_ptr<HeaderButtonFrame> (std::move (b));
    };
}
} // namespace

TEST (HeaderButtonClicks, EachButtonActsOnItsOwnEventAndButton)
{
    const auto undoDisabled = [] (UndoRedoButton& b) { b.enabled = false; };
    // The table pins down which event each button acts on. File, settings and loop take a right
    // press as an ordinary click, follow sends it to onRightClick, and the page tab acts on a
    // right press but a left release. Buttons that act on release ignore one outside their bounds.
    // A row sends one event only, so a release is handled here without a press before it.
    const ClickCase cases[] = {
        { "file press", frame<FileButton>(), Ev::downLeft, 1, 0 },
        { "file right press", frame<FileButton>(), Ev::downRight, 1, 0 },
        { "file release", frame<FileButton>(), Ev::upLeftInside, 0, 0 },
        { "settings right press", frame<SettingsButton>(), Ev::downRight, 1, 0 },
        { "reveal press", frame<RevealButton>(), Ev::downLeft, 1, 0 },
        { "follow press", frame<FollowButton>(), Ev::downLeft, 1, 0 },
        { "follow right press", frame<FollowButton>(), Ev::downRight, 0, 1 },
        { "tab right press", frame<SynthTabButton>(), Ev::downRight, 0, 1 },
        { "tab left press", frame<SynthTabButton>(), Ev::downLeft, 0, 0 },
        { "tab release", frame<SynthTabButton>(), Ev::upLeftInside, 1, 0 },
        { "tab right release", frame<SynthTabButton>(), Ev::upRightInside, 0, 0 },
        { "tab release outside", frame<SynthTabButton>(), Ev::upLeftOutside, 0, 0 },
        { "undo press", frame<UndoRedoButton>(), Ev::downLeft, 0, 0 },
        { "undo release", frame<UndoRedoButton>(), Ev::upLeftInside, 1, 0 },
        { "undo release outside", frame<UndoRedoButton>(), Ev::upLeftOutside, 0, 0 },
        { "undo disabled", frame<UndoRedoButton> (undoDisabled), Ev::upLeftInside, 0, 0 },
        { "mixer press", frame<MixerNavButton>(), Ev::downLeft, 0, 0 },
        { "mixer release", frame<MixerNavButton>(), Ev::upLeftInside, 1, 0 },
        { "playlist release outside", frame<PlaylistNavButton>(), Ev::upLeftOutside, 0, 0 },
        { "fullscreen press", frame<FullscreenButton>(), Ev::downLeft, 1, 0 },
        { "fullscreen release", frame<FullscreenButton>(), Ev::upLeftInside, 0, 0 },
        { "play release", frame<PlayButton>(), Ev::upLeftInside, 1, 0 },
        { "play press", frame<PlayButton>(), Ev::downLeft, 0, 0 },
        { "sound release outside", frame<SoundButton>(), Ev::upLeftOutside, 0, 0 },
        { "record release", frame<RecordButton>(), Ev::upLeftInside, 1, 0 },
        { "record right release", frame<RecordButton>(), Ev::upRightInside, 0, 1 },
        { "record release outside", frame<RecordButton>(), Ev::upLeftOutside, 0, 0 },
        { "mic right release", frame<MicButton>(), Ev::upRightInside, 0, 1 },
        { "loop press", frame<LoopButton>(), Ev::downRight, 1, 0 },
        { "loop release", frame<LoopButton>(), Ev::upLeftInside, 0, 0 },
        { "metronome release", frame<MetronomeButton>(), Ev::upLeftInside, 1, 0 },
        { "metronome right release", frame<MetronomeButton>(), Ev::upRightInside, 0, 1 },
        { "metronome release outside", frame<MetronomeButton>(), Ev::upLeftOutside, 0, 0 },
    };

    for (const auto& c : cases)
    {
        auto b = c.create();
        b->setSize (34, 28);
        // Declared inside the loop, so the counts start at zero for each case.
        int clicks = 0, rightClicks = 0;
        b->onClick = [&] { ++clicks; };
        b->onRightClick = [&] { ++rightClicks; };

        // The button is 34 px wide and covers x 0 up to but not including 34, so the outside point
        // is the first position past its right edge.
        const juce::Point<float> inside (10.0f, 10.0f), outside (34.0f, 10.0f);

        switch (c.event)
        {
            case Ev::downLeft:
                b->mouseDown (mouseAt (*b, inside));
                break;
            case Ev::downRight:
                b->mouseDown (mouseAt (*b, inside, true));
                break;
            case Ev::upLeftInside:
                b->mouseUp (mouseAt (*b, inside));
                break;
            case Ev::upRightInside:
                b->mouseUp (mouseAt (*b, inside, true));
                break;
            case Ev::upLeftOutside:
                b->mouseUp (mouseAt (*b, outside));
                break;
        }

        EXPECT_EQ (clicks, c.clicks) << c.name;
        EXPECT_EQ (rightClicks, c.rightClicks) << c.name;
    }
}

TEST (HeaderButtonClicks, EmptyCallbacksAreSkippedAndTheFullscreenTipIsChosenOnEntry)
{
    FileButton file;
    file.setSize (48, 28);
    // No onClick was set, so this press meets an empty callback. The test passes as long as the
    // handler returns normally.
    file.mouseDown (mouseAt (file, { 5.0f, 5.0f }));

    bool full = true;
    FullscreenButton fullscreen;
    fullscreen.setSize (28, 28);
    // The answer is read from a local variable, so the state can change without the button being
    // told. That is how the test tells a tip chosen on entry from one worked out on each request.
    fullscreen.isFullscreen = [&] { return full; };
    fullscreen.mouseEnter (mouseAt (fullscreen, { 5.0f, 5.0f }));
    EXPECT_EQ (fullscreen.getTooltip(), "Exit fullscreen (F11)");
    full = false;
    EXPECT_EQ (fullscreen.getTooltip(), "Exit fullscreen (F11)"); // unchanged while the pointer stays
    fullscreen.mouseEnter (mouseAt (fullscreen, { 5.0f, 5.0f }));
    EXPECT_EQ (fullscreen.getTooltip(), "Fullscreen (F11)");
}

//==============================================================================
TEST_F (HeaderButtonPaint, TheViewSwitchTipClicksItsBoxOrItsBodyAndLetsTheStripAboveThrough)
{
    ViewSwitchTip tip;
    tip.setSize (300, 60);
    tip.stemLength = 20.0f;
    tip.arrowX = 150.0f;
    int dismissed = 0, clicked = 0;
    tip.onDismiss = [&] { ++dismissed; };
    tip.onClick = [&] { ++clicked; };
    paintInto (tip); // computes the close box

    // Stops the test here if painting left no box, since the click below is aimed at the box's
    // centre.
    ASSERT_FALSE (tip.closeBox.isEmpty());
    // With a stem of 20 px the bubble's outline starts at y 28, as checked further down, and hits
    // count from y 27. Row 26 is refused, so a click there goes to whatever lies behind the tip.
    EXPECT_FALSE (tip.hitTest (10, 26));
    EXPECT_TRUE (tip.hitTest (10, 27));

    // The close box wins over the body: the click dismisses the tip and must not also count as a
    // click on it.
    tip.mouseUp (mouseAt (tip, tip.closeBox.getCentre()));
    EXPECT_EQ (dismissed, 1);
    EXPECT_EQ (clicked, 0);
    tip.mouseUp (mouseAt (tip, { 40.0f, 40.0f }));
    EXPECT_EQ (clicked, 1);
    // The tip is 300 px wide, so x 300 is just past its right edge. Neither callback runs and the
    // sum stays at the two earlier clicks.
    tip.mouseUp (mouseAt (tip, { 300.0f, 40.0f }));
    EXPECT_EQ (dismissed + clicked, 2);

    // However far the arrow lies outside, the notch and the stem stay inside the bubble
    for (float x : { -500.0f, 0.0f, 150.0f, 5000.0f })
    {
        tip.arrowX = x;
        // For a width of 300 the notch may lie between 13 and 287 and the stem between 10 and 290.
        // The arrow positions -500 and 5000 would break these limits if the getters did not clamp
        // them.
        EXPECT_GE (tip.getNotchX(), 13.0f);
        EXPECT_LE (tip.getNotchX(), 299.0f - 12.0f);
        EXPECT_GE (tip.getStemX(), 10.0f);
        EXPECT_LE (tip.getStemX(), 290.0f);
    }

    // A stem draws no notch: the outline's top stays on the bubble's top edge
    tip.arrowX = 150.0f;
    EXPECT_NEAR (tip.makeOutline().getBounds().getY(), 28.0f, 0.01f);
    tip.stemLength = 0.0f;
    // Without a stem the notch is part of the outline, and its point raises the top of the bounds
    // to y 1.5.
    EXPECT_NEAR (tip.makeOutline().getBounds().getY(), 1.5f, 0.01f);
}

TEST (HeaderButtonRules, TheRecordPulseGrowsAQuarterRadianATickAndWrapsPastTwoPi)
{
    RecordButton record;
    // From 6.0 the step gives 6.25, still below two pi, so it stays. From 6.2 it gives 6.45, which
    // wraps to about 0.167. NaN and infinity count as zero and give 0.25; otherwise a phase that
    // was once not finite would stay so, whatever is added to it.
    const struct
    {
        float before, after;
    } rows[] = { { 0.0f, 0.25f },
                 { 6.0f, 6.25f },
                 { 6.2f, 6.45f - 6.2831855f },
                 { std::numeric_limits<float>::quiet_NaN(), 0.25f },
                 { std::numeric_limits<float>::infinity(), 0.25f } };

    for (const auto& r : rows)
    {
        record.pulsePhase = r.before;
        // The second argument says whether recording runs; it alone differs in the way that
        // matters from the call below, where the phase stands still.
        record.followRecorder (true, true, false);
        EXPECT_NEAR (record.pulsePhase, r.after, 1.0e-5f) << r.before;
    }

    record.pulsePhase = 1.0f;
    record.followRecorder (true, false, true);
    // The phase is kept, not reset to zero, while no recording runs.
    EXPECT_FLOAT_EQ (record.pulsePhase, 1.0f) << "no pulse while armed but not recording";
    EXPECT_TRUE (record.armed);
    EXPECT_TRUE (record.hoverSeen);
}

//==============================================================================
namespace
{
// The strongest alpha in an area, clipped to the image first. An area wholly outside gives 0, so a
// caller that expects 0 must pass one that lies inside the image, or the check proves nothing.
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());

    return best;
}

/** The pixel at a distance from a centre along a direction of the given angle (radians, clockwise from 3 o'clock). */
juce::Colour pixelAround (const juce::Image& image, juce::Point<float> centre, float radius, float angle)
{
    const auto p = centre + juce::Point<float> (radius * std::cos (angle), radius * std::sin (angle));
    // Pixel 29 has its centre at 29.5, so half a pixel is taken off before rounding to turn a
    // position into an index.
    return image.getPixelAt (juce::roundToInt (p.x - 0.5f), juce::roundToInt (p.y - 0.5f));
}
} // namespace

TEST_F (HeaderButtonPaint, TheSpeakersWavesSpreadRightOfTheConeAndAreLitOnlyWhileItSounds)
{
    useTheme (false);
    SoundButton sound;
    sound.setSize (96, 64); // w2 94, h2 62: unit 2.79, the speaker's origin at (44.09, 32)
    // The smaller factor wins: 0.036 times 94 is 3.38 and 0.045 times 62 is 2.79, so the height
    // sets the unit here. The origin follows as 48 - 1.4 * 2.79 = 44.09.
    const float unit = std::min (0.036f * 94.0f, 0.045f * 62.0f), ox = 48.0f - 1.4f * unit;
    // The outer wave's crest lies at 44.09 + 7.8 * 2.79, about x 65.9, at the button's middle
    // height. The box is 4 px wide around it; the inner wave's box is centred near x 60.8.
    const auto outerWave = juce::Rectangle<float> (ox + 7.8f * unit - 2.0f, 32.0f - 3.0f, 4.0f, 6.0f).toNearestInt();
    const auto innerWave = juce::Rectangle<float> (ox + 6.0f * unit - 2.0f, 32.0f - 2.0f, 4.0f, 4.0f).toNearestInt();
    const juce::Rectangle<int> cornerAboveTheSpeaker (0, 0, 30, 12);

    sound.sounding = true;
    auto image = paintInto (sound);
    const auto lit = headerpaint::towardWhite (play(), 5.0f / 7.0f);
    EXPECT_LE (closestDistance (image, outerWave, lit), 40);
    EXPECT_LE (closestDistance (image, innerWave, lit), 40);
    EXPECT_GE (maxAlpha (image, outerWave), 200);
    EXPECT_EQ (maxAlpha (image, cornerAboveTheSpeaker), 0) << "nothing is drawn outside the glyph";

    // Quiet: the waves stay, in the grey at alpha 115
    sound.sounding = false;
    image = paintInto (sound);
    const int quiet = maxAlpha (image, outerWave);
    // The band lies around the expected 115. Its upper end of 125 also rules out the lit waves,
    // which reached at least 200 in the same box.
    EXPECT_GE (quiet, 90);
    EXPECT_LE (quiet, 125);

    // Muted: a cross instead of the waves, in red
    sound.soundOn = false;
    image = paintInto (sound);
    const auto cross = juce::Rectangle<float> (ox + 3.5f * unit, 32.0f - 2.5f * unit, 3.5f * unit, 5.0f * unit);
    EXPECT_LE (closestDistance (image, cross.toNearestInt(), juce::Colour (0xffdc2626)), 24);
    // A column one pixel wide at x 66, on the outer wave's crest. The cross ends near x 63.6, so a
    // mark here could only come from a wave.
    EXPECT_EQ (maxAlpha (image, { juce::roundToInt (ox + 7.8f * unit + 0.5f), 31, 1, 2 }), 0) << "no waves";
}

TEST_F (HeaderButtonPaint, ARecordingButtonShowsItsHaloBehindTheDiscAndOnlyThen)
{
    useTheme (false);
    RecordButton record;
    record.setSize (40, 40); // w2 38: dot 14, centre (20, 20)
    record.armed = true;
    record.pulsePhase = juce::MathConstants<float>::halfPi; // halo radius 12, alpha 0.5
    const juce::Point<float> centre (20.0f, 20.0f);

    auto image = paintInto (record);
    // The box starts 9 px right of the centre, between the disc's radius of 7 and the halo's 12,
    // so it would catch a halo but not the disc.
    EXPECT_EQ (maxAlpha (image, { 20 + 9, 19, 2, 2 }), 0) << "armed alone draws no halo";
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xffef4444u);

    record.recording = true;
    image = paintInto (record);
    const auto halo = pixelAround (image, centre, 10.0f, 0.0f);
    // An alpha of 0.5 is 127.5 of 255. The sample at radius 10 lies in the ring between disc and
    // halo edge, where the halo shows alone.
    EXPECT_NEAR (halo.getAlpha(), 128, 6);
    const juce::Colour red (0xffef4444);
    // The differences of the three channels are added up. A few steps are allowed because a half
    // transparent pixel is stored multiplied by its alpha and loses precision when read back.
    EXPECT_LE (std::abs (halo.getRed() - red.getRed()) + std::abs (halo.getGreen() - red.getGreen())
                   + std::abs (halo.getBlue() - red.getBlue()),
               8)
        << "the halo is the record red";
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xffef4444u) << "the disc lies over the halo";
    EXPECT_EQ (maxAlpha (image, { 20 + 13, 19, 2, 2 }), 0) << "nothing beyond the halo's radius";

    // Unarmed: only a ring, its middle empty
    record.armed = record.recording = false;
    image = paintInto (record);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
    // The box reaches 8 px from the centre on each side and so holds the whole of a ring of the
    // dot's size; together with the empty middle above, this tells a ring from a disc.
    EXPECT_GT (maxAlpha (image, { 12, 12, 16, 16 }), 150);
}

TEST_F (HeaderButtonPaint, WhenTheHostsLoopGovernsTheLoopGlyphIsDimmedAndHidesItsRangeDot)
{
    for (const bool bright : { false, true })
    {
        useTheme (bright);
        LoopButton loop;
        loop.setSize (40, 28);
        loop.loopOn = true;
        loop.rangeMark = true;
        const auto dot = loop.getRangeMarkArea().toNearestInt();

        auto image = paintInto (loop);
        EXPECT_LE (closestDistance (image, dot, juce::Colour (0xfff59e0b)), 24);
        EXPECT_LE (closestDistance (image, { 8, 6, 24, 16 }, play()), 24);

        // loopOn and rangeMark stay set, so the changes that follow show this flag overriding
        // both.
        loop.hostLoopInCharge = true;
        image = paintInto (loop);
        EXPECT_EQ (maxAlpha (image, dot), 0) << "no amber dot while the host's loop governs";
        // 0.55 of 255 is about 140. The maximum is taken over the whole button, so this also shows
        // that nothing else is painted more strongly.
        EXPECT_LE (maxAlpha (image, loop.getLocalBounds()), 142) << "the grey at alpha 0.55";
        EXPECT_GE (maxAlpha (image, loop.getLocalBounds()), 130);
    }
}

TEST_F (HeaderButtonPaint, AnOpenPanelLightsItsNavigationButtonsOutlineAndGlyph)
{
    useTheme (false);
    bool open = false;
    MixerNavButton mixer;
    mixer.setSize (40, 28);
    mixer.segment = 2;
    // The panel's state is asked through this function and not stored in the button, so changing
    // the local variable is enough for the next paint to differ.
    mixer.isActive = [&] { return open; };

    const auto closed = paintInto (mixer);
    open = true;
    const auto lit = paintInto (mixer);

    const auto& tm = getThemeManager();
    // The glyph lies on the face, so the expected colour is the play colour as the theme manager
    // adapts it to that face, which may differ from play().
    const juce::Colour contrasting (tm.getContrastingPlayColour (tm.getButtonColour (0xe0080c14, false)));
    EXPECT_LE (closestDistance (lit, mixer.getGlyphArea(), contrasting), 24);

    // The outline's right edge: the play colour over the face when open, the plain outline when closed
    const auto distanceToPlay = [&] (const juce::Image& image)
    {
        // The last column of a 40 px button at half height, where the outline runs.
        const auto p = image.getPixelAt (39, 14), c = play();
        return std::abs (p.getRed() - c.getRed()) + std::abs (p.getGreen() - c.getGreen())
               + std::abs (p.getBlue() - c.getBlue());
    };
    // Only the order of the two distances is checked, since the edge pixel mixes outline and face
    // and need not match the play colour in either state.
    EXPECT_LT (distanceToPlay (lit), distanceToPlay (closed));
}

TEST_F (HeaderButtonPaint, TheFaceLabelsAreWrittenInTheirFonts)
{
    useTheme (false);
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> create;
        juce::String text;
    } cases[] = {
        { "file", [] { return make<FileButton>(); }, "FILE" },
        { "page tab", [] { return make<SynthTabButton> ([] (auto& b) { b.setLabel ("Piano Roll"); }); }, "Piano Roll" },
    };

    for (const auto& c : cases)
    {
        auto button = c.create();
        button->setSize (160, 28);
        juce::Image image (juce::Image::ARGB, button->getWidth(), button->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            // The graphics context draws through the recorder and not straight into the image;
            // that is what lets the test ask which text was written.
            juce::Graphics g (recorder);
            button->paint (g);
        }
        EXPECT_TRUE (recorder.wrote (c.text)) << c.name;
    }
}

TEST_F (HeaderButtonPaint, TheViewSwitchTipWritesItsTextAndDrawsItsSeparatorOnlyInATallBody)
{
    useTheme (false);
    ViewSwitchTip tip;
    tip.setSize (600, 37); // no stem: body 28
    tip.arrowX = 300.0f;

    juce::Image image (juce::Image::ARGB, tip.getWidth(), tip.getHeight(), true);
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        // This paint also places the close box that is read below, so it has to come first.
        tip.paint (g);
    }
    EXPECT_TRUE (recorder.wrote ("Click here to switch between the sound page and the piano roll"));

    // The close box at the right end, with its cross and a separator to its left
    const auto box = tip.closeBox;
    EXPECT_FLOAT_EQ (box.getWidth(), 28.0f);
    EXPECT_FLOAT_EQ (box.getRight(), 600.0f - 2.0f + 1.0f);
    const auto centre = box.getCentre();
    EXPECT_LE (closestDistance (image,
                                juce::Rectangle<float> (centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f).toNearestInt(),
                                juce::Colour (0xffc3cfdd)),
               60);
    // The separator stands on the box's left edge. It is compared with the pixel 3 px to its left
    // in the same row, so the check does not depend on the body's exact colour.
    const int sx = (int) box.getX();
    const auto separator = image.getPixelAt (sx, (int) centre.y);
    const auto body = image.getPixelAt (sx - 3, (int) centre.y);
    EXPECT_GT (separator.getBrightness(), body.getBrightness() + 0.05f);

    // A body of 10 px draws no separator
    tip.setSize (600, 19); // body 10
    const auto low = paintInto (tip);
    // Read again after the second paint, because the box follows the height of the tip and the
    // earlier copy belongs to the taller one.
    const int lx = (int) tip.closeBox.getX();
    const int ly = (int) tip.closeBox.getCentreY();
    EXPECT_NEAR (low.getPixelAt (lx, ly).getBrightness(), low.getPixelAt (lx - 3, ly).getBrightness(), 0.02f);
}

TEST_F (HeaderButtonPaint, ADisabledUndoSegmentDrawsItsOutlineAtHalfStrength)
{
    for (const bool bright : { false, true })
    {
        useTheme (bright);
        UndoRedoButton undo;
        undo.setSize (40, 28);
        undo.segment = 1;
        // The same button is painted twice with only its enabled flag changed, so any difference
        // between the images comes from that flag.
        const auto on = paintInto (undo);
        undo.enabled = false;
        const auto off = paintInto (undo);

        // The top edge's row: the outline over the face's first half pixel
        const auto edgeOn = on.getPixelAt (20, 0), edgeOff = off.getPixelAt (20, 0);
        EXPECT_GT ((int) edgeOn.getAlpha() - (int) edgeOff.getAlpha(), 30) << (bright ? "bright" : "dark");

        // Inside, the face is the same
        EXPECT_EQ (on.getPixelAt (6, 14).getARGB(), off.getPixelAt (6, 14).getARGB());
    }
}

/*
 * Checks the ghost pointer that demonstrates tutorial steps, by asking for its frame at chosen
 * clock times and comparing numbers, and by painting the stage into images. The fixture builds one
 * TutorialOverlay whose converters are plain linear functions, so expected pixels can be worked
 * out by hand. A test sets the focused note, control rectangle or hooks, picks a step, then calls
 * LessonDemos with a clock value and a mouse position. The overlay is the state these calls share;
 * tickDemo also stores the last drawn area in it, so consecutive ticks depend on their order.
 */
#include <engine/settings/AppSettings.h>
#include <engine/settings/ThemeManager.h>
#include <ui/lessons/LessonDemos.h>
#include <ui/lessons/LessonDrawing.h>
#include <ui/lessons/TutorialOverlay.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
// Derives the ways flag from the id, so a step with the id "ways" needs no extra argument.
LessonStep demosStep (const juce::String& id, int lesson, double seconds, bool onControl = false,
                      const juce::String& keyHint = {})
{
    LessonStep step;
    step.id = id;
    step.lesson = lesson;
    step.demoSeconds = seconds;
    step.anchoredToControl = onControl;
    step.keyHint = keyHint;
    step.isWaysStep = id == "ways";
    return step;
}

/** An overlay over a roll whose beat b is at x = 100 + 50 b and pitch p at y = 600 - 10 (p - 48). */
struct LessonDemosFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The setting lives outside the overlay and outlasts a test, so it is cleared here as well
        // as in TearDown; labels such as DOUBLE-CLICK are compared as English text.
        getAppSettings().setString ("tutorialLanguage", {}, false);
        overlay.setBounds (0, 0, 1000, 800);
        // The two converter pairs are exact inverses, which the dome anchor needs when it turns a
        // pixel position back into the roll. Beat 2 gives x = 200 and (200 - 100) / 50 is 2 again;
        // pitch 60 gives y = 480 and 48 + 120 / 10 is 60 again.
        overlay.beatToX = [] (double beat) { return (float) (100.0 + 50.0 * beat); };
        overlay.pitchToY = [] (double pitch) { return (float) (600.0 - 10.0 * (pitch - 48.0)); };
        overlay.xToBeat = [] (float x) { return ((double) x - 100.0) / 50.0; };
        overlay.yToPitch = [] (float y) { return 48.0 + (600.0 - (double) y) / 10.0; };
        // Must match the 10 px per semitone of pitchToY, so that rows touch without overlap: the
        // row of pitch 60 spans y 475 to 485.
        overlay.getRowHeight = [] { return 10.0f; };
        overlay.getNoteArea = [] { return juce::Rectangle<float> (40.0f, 30.0f, 940.0f, 740.0f); };
        // Reads the member when called, so a test may set or reset focus after SetUp and the next
        // frame follows it.
        overlay.getFocusNote = [this] { return focus; };
        overlay.getControlBounds = [this] (const juce::String& id)
        {
            if (id == "placeclip.to")
                return clipTarget;

            return control;
        };

        // showStep looks steps up here by id, so a test that calls frameAt with other ids has to
        // append them first.
        overlay.steps = { demosStep ("place", 0, 3.6),
                          demosStep ("convert", 0, 3.0),
                          demosStep ("handle", 2, 3.0),
                          demosStep ("sound", 1, 2.6, true),
                          demosStep ("dragout", 4, 3.2, true, "DRAG"),
                          demosStep ("trigplay", 4, 3.0),
                          demosStep ("ways", 4, 3.0),
                          demosStep ("play", 0, 3.0),
                          demosStep ("lift", 0, 3.4),
                          demosStep ("trigzone", 4, 3.0, true) };
        overlay.demoBasePitch = 60.0;
        // With the step starting at 0, the clock values passed to LessonDemos are simply
        // milliseconds since the step began.
        overlay.stepStartMs = 0.0;
    }

    void TearDown() override { getAppSettings().setString ("tutorialLanguage", {}, false); }

    // An id that is not in the list leaves currentStep as it was. Of two steps with the same id
    // the later one wins, because the loop does not stop at a match.
    void showStep (const juce::String& id)
    {
        for (size_t i = 0; i < overlay.steps.size(); ++i)
            if (overlay.steps[i].id == id)
                overlay.currentStep = (int) i;
    }

    /** The frame at a loop time of the step (its clock starts 0.35 s after the step). */
    DemoFrame frameAt (const juce::String& id, double loopSeconds, juce::Point<float> mouse = { -500.0f, -500.0f })
    {
        showStep (id);
        // Loop time 1.0 becomes (1.0 + 0.35) * 1000 = 1350 ms on the overlay's clock. The default
        // mouse lies far outside the 1000 x 800 overlay, so hiding near the mouse does not disturb
        // tests about timing.
        return LessonDemos::computeDemoFrame (overlay, (loopSeconds + 0.35) * 1000.0, mouse);
    }

    TutorialOverlay overlay;
    // Empty until a test sets it, so tests that leave it alone see a roll without a focused note.
    std::optional<NoteData> focus;
    juce::Rectangle<float> control { 800.0f, 20.0f, 60.0f, 24.0f };
    juce::Rectangle<float> clipTarget;
};

NoteData demosNote (double start, double length, int pitch)
{
    NoteData note;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    return note;
}
} // namespace

// Inside 0..1 the curve is t * t * (3 - 2 t), and outside it is held at the ends: 0.25 gives
// 0.0625 * 2.5 = 0.15625, while -1 gives 0 and 3 gives 1.
TEST (LessonDemosMath, SmoothStepAndTheEmptyFrame)
{
    EXPECT_DOUBLE_EQ (smoothStep (-1.0), 0.0);
    EXPECT_DOUBLE_EQ (smoothStep (0.5), 0.5);
    EXPECT_DOUBLE_EQ (smoothStep (0.25), 0.25 * 0.25 * 2.5);
    EXPECT_DOUBLE_EQ (smoothStep (3.0), 1.0);

    const DemoFrame empty;
    EXPECT_FALSE (empty.isVisible());
    EXPECT_FALSE (empty.pressed);
    EXPECT_EQ (empty.pointerKind, 0);
    EXPECT_FALSE (empty.showGhostNote);
    EXPECT_FALSE (empty.showSelectionBox);
}

TEST_F (LessonDemosFixture, FramesAtChosenClockValues)
{
    // The note runs from beat 1 to 3, so convert aims at its middle, x = 100 + 50 * 2 = 200. In
    // this table alpha peaks at 0.75 and fades out over half a second: place starts fading at 2.6,
    // so at 2.85 it is halfway, at 0.375.
    focus = demosNote (1.0, 2.0, 60);

    struct Case
    {
        const char* step;
        double loop; // seconds into the loop
        float x, y, alpha;
        bool pressed;
        // 0 while no ripple shows, a fraction during one.
        float ripple;
        int kind;
        const char* label;
    };

    // place: anchor (0.15, 60) = (107.5, 480); convert: anchor (2, 60) = (200, 480); lift: (2.6, 60) = (230, 480)
    const Case cases[] = {
        { "place", 0.0, 107.5f + 125.0f, 480.0f - 35.0f, 0.0f, false, 0.0f, 1, "" }, // glides in, still invisible
        { "place", 1.1, 107.5f, 480.0f, 0.75f, false, 0.0f, 1, "" },
        { "place", 1.3, 107.5f, 480.0f, 0.75f, false, 0.5f, 1, "" },
        { "place", 2.85, 107.5f, 480.0f, 0.375f, false, 0.0f, 1, "" }, // fading since 2.6
        { "convert", 0.9, 200.0f, 480.0f, 0.75f, false, 0.0f, 0, "DOUBLE-CLICK" },
        { "convert", 1.05, 200.0f, 480.0f, 0.75f, false, 0.5f, 0, "DOUBLE-CLICK" },
        { "convert", 2.4, 200.0f, 480.0f, 0.75f, false, 0.0f, 0, "DOUBLE-CLICK" }, // fully visible
        { "convert", 2.9, 200.0f, 480.0f, 0.0f, false, 0.0f, 0, "DOUBLE-CLICK" }, // gone
        { "lift", 1.0, 230.0f, 480.0f, 0.75f, true, 0.5f, 0, "" },
        { "lift", 2.5, 230.0f, 480.0f - 16.0f, 0.75f, false, 0.0f, 0, "" }, // dragged up 1.6 semitones
        { "play", 0.6, 100.0f + 50.0f * 2.0f, 600.0f - 150.0f, 0.6f, true, 0.0f, 3, "" }, // still fading in
        { "play", 1.0, 100.0f + 50.0f * 2.0f, 600.0f - 150.0f, 0.75f, false, 0.0f, 3, "" },
    };

    for (const auto& c : cases)
    {
        const auto frame = frameAt (c.step, c.loop);
        // Names the step and time in a failure message, because the same checks run for every row.
        const auto where = juce::String (c.step) + " at " + juce::String (c.loop);
        EXPECT_NEAR (frame.x, c.x, 0.01f) << where;
        EXPECT_NEAR (frame.y, c.y, 0.01f) << where;
        EXPECT_NEAR (frame.alpha, c.alpha, 0.001f) << where;
        EXPECT_EQ (frame.pressed, c.pressed) << where;
        EXPECT_NEAR (frame.clickRipple, c.ripple, 0.001f) << where;
        EXPECT_EQ (frame.pointerKind, c.kind) << where;
        EXPECT_EQ (frame.label, c.label) << where;
    }
}

TEST_F (LessonDemosFixture, PlayStepWithoutViewHooksUsesItsDefaults)
{
    // Without the view hooks the step plays at beat 2 and pitch 63, which is (200, 450).
    const auto frame = frameAt ("play", 0.6);
    EXPECT_FLOAT_EQ (frame.x, overlay.beatToX (2.0));
    EXPECT_FLOAT_EQ (frame.y, overlay.pitchToY (63.0));

    // The hooks are read on the next frame: a view centred on beat 8 and pitch 72 moves the
    // pointer to beat 8 and three semitones above the centre, 75, which is (500, 330).
    overlay.getViewCentreBeat = [] { return 8.0; };
    overlay.getViewCentrePitch = [] { return 72.0; };
    const auto followed = frameAt ("play", 0.6);
    EXPECT_FLOAT_EQ (followed.x, overlay.beatToX (8.0));
    EXPECT_FLOAT_EQ (followed.y, overlay.pitchToY (75.0));
}

// demoAnchor gets the step directly, so ids such as bend and nav can be tested though the
// fixture's list lacks them. The position comes back through beat and pitch, and the return value
// tells whether the step has a place to start.
TEST_F (LessonDemosFixture, AnchorsFollowTheFocusedNote)
{
    focus = demosNote (1.0, 2.0, 60);

    struct Case
    {
        const char* step;
        double beat, pitch;
    };

    // For the note from beat 1 to 3 at pitch 60, some anchors lie inside the note and others
    // outside: convert at its middle 2.0, lift at 1 + 0.8 * 2 = 2.6, select 0.4 beats past the end
    // and 1.4 semitones above.
    const Case cases[] = { { "convert", 2.0, 60.0 }, { "lift", 2.6, 60.0 },  { "bend", 1.6, 60.0 },
                           { "dup", 1.4, 60.0 },     { "move", 2.0, 60.0 },  { "select", 3.4, 61.4 },
                           { "nav", 5.3, 60.6 },     { "zoomx", 2.0, 62.2 }, { "pull", 1.0, 60.0 },
                           { "extend", 3.36, 60.0 }, { "lfo", 2.0, 61.3 },   { "depth", 2.0, 60.1 },
                           { "depthpt", 1.6, 60.1 }, { "place", 0.15, 60.0 } };

    for (const auto& c : cases)
    {
        // Reset for each row, so a value left by the previous row cannot pass for a result.
        double beat = 0.0, pitch = 0.0;
        ASSERT_TRUE (LessonDemos::demoAnchor (overlay, demosStep (c.step, 0, 3.0), beat, pitch)) << c.step;
        EXPECT_NEAR (beat, c.beat, 1e-9) << c.step;
        EXPECT_NEAR (pitch, c.pitch, 1e-9) << c.step;
    }

    // A note with pitch points: the flattest segment's middle for "move", point 1 of three for "pull"
    auto curved = demosNote (0.0, 4.0, 60);
    // Point positions are fractions of the note's length and values are semitones above its pitch.
    // The flat stretch runs from 0.4 to 0.8, so its middle 0.6 is beat 2.4; the point at 0.4 with
    // value 2 is beat 1.6 and pitch 62.
    curved.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.4, 2.0), CurvePoint (0.8, 2.0), CurvePoint (1.0, 0.0) };
    focus = curved;
    double beat = 0.0, pitch = 0.0;
    ASSERT_TRUE (LessonDemos::demoAnchor (overlay, demosStep ("move", 0, 3.0), beat, pitch));
    EXPECT_NEAR (beat, 4.0 * 0.6, 1e-9);
    ASSERT_TRUE (LessonDemos::demoAnchor (overlay, demosStep ("pull", 2, 3.0), beat, pitch));
    EXPECT_NEAR (beat, 4.0 * 0.4, 1e-9);
    EXPECT_NEAR (pitch, 62.0, 1e-9);

    // Without a note only place, play and dome can start; dome needs its button
    focus.reset();
    EXPECT_FALSE (LessonDemos::demoAnchor (overlay, demosStep ("convert", 0, 3.0), beat, pitch));
    EXPECT_TRUE (LessonDemos::demoAnchor (overlay, demosStep ("play", 0, 3.0), beat, pitch));
    EXPECT_FALSE (LessonDemos::demoAnchor (overlay, demosStep ("dome", 3, 2.6), beat, pitch));
    // The button's centre (300, 500) goes back through xToBeat and yToPitch: (300 - 100) / 50 = 4
    // and 48 + (600 - 500) / 10 = 58.
    overlay.getDomeButtonBounds = [] { return juce::Rectangle<float> (290.0f, 490.0f, 20.0f, 20.0f); };
    ASSERT_TRUE (LessonDemos::demoAnchor (overlay, demosStep ("dome", 3, 2.6), beat, pitch));
    EXPECT_NEAR (beat, 4.0, 1e-6);
    EXPECT_NEAR (pitch, 58.0, 1e-6);
}

TEST_F (LessonDemosFixture, UsersOwnPointerHidesTheGhost)
{
    focus = demosNote (1.0, 2.0, 60);
    const double now = (1.0 + 0.35) * 1000.0;
    showStep ("convert");
    // Proves that the ghost shows at this clock value, so the hidden results below come from what
    // is changed before them.
    ASSERT_TRUE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());

    overlay.mouseButtonDown = true;
    EXPECT_FALSE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());

    // Back 1 s after the release, at the loop position the clock has reached
    overlay.mouseButtonDown = false;
    // The pause is counted from lastMouseDownMs: 500 ms later the ghost is still hidden, and at
    // 1000.5 ms it is back.
    overlay.lastMouseDownMs = now - 500.0;
    EXPECT_FALSE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());
    overlay.lastMouseDownMs = now - 1000.5;
    EXPECT_TRUE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());

    // Nothing in the first 0.35 s of a step, in the done card or without the converters
    overlay.lastMouseDownMs = -1.0e9;
    // The last press now lies far in the past, so the clock alone hides the ghost: 300 ms is
    // before the 350 ms at which the demo starts.
    EXPECT_FALSE (LessonDemos::computeDemoFrame (overlay, 300.0, {}).isVisible());
    overlay.lessonDone = true;
    EXPECT_FALSE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());
    // Undone before the next check, so that the missing converter is tested by itself.
    overlay.lessonDone = false;
    overlay.pitchToY = nullptr;
    EXPECT_FALSE (LessonDemos::computeDemoFrame (overlay, now, {}).isVisible());
}

TEST_F (LessonDemosFixture, QuietStepsShowNoGhost)
{
    focus = demosNote (1.0, 2.0, 60);
    // These ids are not in the fixture's list; without them showStep would keep the step chosen
    // before and the loop would test the wrong one.
    overlay.steps.push_back (demosStep ("stretch", 2, 3.0, false, "CTRL+T"));
    overlay.steps.push_back (demosStep ("repeatspan", 2, 3.0, true));
    overlay.steps.push_back (demosStep ("repeat", 2, 3.0, true));
    overlay.steps.push_back (demosStep ("bendrange", 1, 2.6, true));
    overlay.steps.push_back (demosStep ("quicklfo", 3, 3.0, false, "L"));

    for (const char* id : { "trigplay", "ways", "stretch", "repeatspan", "repeat", "bendrange", "quicklfo" })
        for (double loop : { 0.5, 1.0, 2.0 })
            EXPECT_FALSE (frameAt (id, loop).isVisible()) << id << " " << loop;

    // The ones that point at a control still get its pulsing outline
    showStep ("repeat");
    // Cleared to transparent, so the alpha of a pixel tells whether the stage painted there.
    juce::Image image (juce::Image::ARGB, 1000, 800, true);
    {
        juce::Graphics g (image);
        LessonDemos::paintStepStage (overlay, g, 1500.0, { -100.0f, -100.0f });
    }
    // The outline runs 3 px outside the control: its top centre (830, 17) is painted while the
    // middle (830, 32) stays transparent, so the control is framed and not filled.
    const auto ring = control.expanded (3.0f);
    EXPECT_GT (image.getPixelAt ((int) ring.getCentreX(), (int) ring.getY()).getAlpha(), 60);
    EXPECT_EQ (image.getPixelAt ((int) ring.getCentreX(), (int) ring.getCentreY()).getAlpha(), 0);
}

TEST_F (LessonDemosFixture, PlaceGhostHidesNearItsCell)
{
    // The comma expression selects the step before the overlay is handed over, because the target
    // depends on the current step.
    const auto target = LessonDemos::demoTargetBounds ((showStep ("place"), overlay));
    // Beats 0..4 on the row of pitch 60, grown by 3
    EXPECT_EQ (target, juce::Rectangle<float> (97.0f, 475.0f - 3.0f, 206.0f, 16.0f));

    // The target ends at x = 303. A mouse 30 px beyond it, at 333, still hides the pencil and one
    // 40 px beyond, at 343, does not, so the limit lies between the two.
    EXPECT_TRUE (frameAt ("place", 1.1, { 600.0f, 600.0f }).isVisible());
    EXPECT_FALSE (frameAt ("place", 1.1, { target.getRight() + 30.0f, target.getY() }).isVisible());
    EXPECT_TRUE (frameAt ("place", 1.1, { target.getRight() + 40.0f, target.getY() }).isVisible());
}

TEST_F (LessonDemosFixture, HandleWithoutASelectedPointOnlyClicks)
{
    focus = demosNote (1.0, 2.0, 60);
    // With no point selected the demo shortens to one click, which fades after 0.9 and stays away
    // up to the end of the 3 s loop.
    overlay.isPointSelected = [] { return false; };

    const auto click = frameAt ("handle", 0.45);
    EXPECT_TRUE (click.pressed);
    EXPECT_GT (click.clickRipple, 0.0f);
    EXPECT_TRUE (click.label.isEmpty());
    EXPECT_FALSE (frameAt ("handle", 1.45).isVisible()); // gone 0.5 s after 0.9
    EXPECT_FALSE (frameAt ("handle", 2.9).isVisible()); // until the loop restarts

    // With a point selected the same loop time is visible, because the demo then goes on past the
    // click.
    overlay.isPointSelected = [] { return true; };
    EXPECT_TRUE (frameAt ("handle", 1.45).isVisible());
}

TEST_F (LessonDemosFixture, ControlStepsClickOrDragTheirControl)
{
    // A click glides in from 70 to the right and 46 below the centre (830, 32)
    const auto start = frameAt ("sound", 0.0);
    EXPECT_FLOAT_EQ (start.x, 900.0f);
    EXPECT_FLOAT_EQ (start.y, 78.0f);
    const auto click = frameAt ("sound", 0.9);
    EXPECT_FLOAT_EQ (click.x, 830.0f);
    EXPECT_FLOAT_EQ (click.y, 32.0f);
    EXPECT_TRUE (click.pressed);
    // Steps on a control reach alpha 0.8 here, against 0.75 for the roll steps in the table above.
    EXPECT_NEAR (click.alpha, 0.8f, 1e-6f);
    EXPECT_NEAR (click.clickRipple, 1.0f / 3.0f, 1e-4f);

    // Near the right edge it comes from the left
    control = { 940.0f, 20.0f, 40.0f, 24.0f };
    // The centre is now x = 960, and 70 to the right would be 1030, outside the 1000 px overlay,
    // so the start is mirrored to 890.
    EXPECT_FLOAT_EQ (frameAt ("sound", 0.0).x, 960.0f - 70.0f);

    // The drag-out arrow is dragged up and to the left, with the step's key label
    control = { 800.0f, 700.0f, 40.0f, 40.0f };
    // By 2.3 the drag has ended at (670, 660) and the button is up; at 1.0 it is still held. The
    // label comes from the step's keyHint.
    const auto dragged = frameAt ("dragout", 2.3);
    EXPECT_FLOAT_EQ (dragged.x, 820.0f - 150.0f);
    EXPECT_FLOAT_EQ (dragged.y, 720.0f - 60.0f);
    EXPECT_FALSE (dragged.pressed);
    EXPECT_EQ (dragged.label, "DRAG");
    EXPECT_TRUE (frameAt ("dragout", 1.0).pressed);

    // The trigger zone: a sweep from left + 4 to right - 4, then a click in the middle
    control = { 100.0f, 100.0f, 200.0f, 20.0f };
    // The control spans 100 to 300, so the sweep goes from 104 to 296 and the click lands at 200.
    EXPECT_FLOAT_EQ (frameAt ("trigzone", 0.2).x, 104.0f);
    EXPECT_FLOAT_EQ (frameAt ("trigzone", 2.0).x, 296.0f);
    EXPECT_FLOAT_EQ (frameAt ("trigzone", 2.3).x, 200.0f);
    EXPECT_TRUE (frameAt ("trigzone", 2.3).pressed);

    // A control that is not on screen shows nothing
    control = {};
    EXPECT_FALSE (frameAt ("sound", 0.9).isVisible());
}

TEST_F (LessonDemosFixture, TickRepaintsPreviousAndCurrentAreasAndTheTarget)
{
    focus = demosNote (1.0, 2.0, 60);
    showStep ("convert");
    // tickDemo returns the area to repaint and remembers the frame's area in demoDirtyBounds. The
    // frame computed next uses the same clock value, so both describe the same pointer.
    const auto first = LessonDemos::tickDemo (overlay, (1.0 + 0.35) * 1000.0, {});
    const auto frame = LessonDemos::computeDemoFrame (overlay, (1.0 + 0.35) * 1000.0, {});
    const auto area = LessonDemos::getFrameArea (overlay, frame);
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (area.contains (frame.x, frame.y));
    // The box reaches from 16 to 36 px right of the tip and from 14 to 31 px below it, so the area
    // must cover more than the pointer position itself.
    EXPECT_TRUE (area.contains (juce::Rectangle<float> (frame.x + 16.0f, frame.y + 14.0f, 20.0f, 17.0f)));
    // The 4 px margin and the outward rounding to whole pixels make sure that partly covered
    // pixels at the border are repainted too.
    EXPECT_EQ (first, area.expanded (4.0f).getSmallestIntegerContainer());
    EXPECT_EQ (overlay.demoDirtyBounds, area);

    // Once the ghost has gone, the tick still repaints where it was, then nothing
    const auto gone = LessonDemos::tickDemo (overlay, (2.95 + 0.35) * 1000.0, {});
    // At 2.95 the ghost is invisible, yet its old place has to be repainted once or its last image
    // would stay on screen. The stored area is then empty, so the tick at 2.96 asks for nothing.
    EXPECT_EQ (gone, area.expanded (4.0f).getSmallestIntegerContainer());
    EXPECT_TRUE (overlay.demoDirtyBounds.isEmpty());
    EXPECT_TRUE (LessonDemos::tickDemo (overlay, (2.96 + 0.35) * 1000.0, {}).isEmpty());

    // A control step always repaints its glowing target
    control = { 800.0f, 20.0f, 60.0f, 24.0f };
    showStep ("sound");
    // Forgets any earlier ghost area, so it cannot widen the result checked below.
    overlay.demoDirtyBounds = {};
    const auto target = LessonDemos::demoTargetBounds (overlay);
    EXPECT_EQ (target, control.expanded (6.0f));
    // Tests for containment and not equality, because the pointer's own area may be part of the
    // result as well.
    EXPECT_TRUE (
        LessonDemos::tickDemo (overlay, 2500.0, {}).contains (target.expanded (4.0f).getSmallestIntegerContainer()));
}

TEST_F (LessonDemosFixture, StagePaintsThePlaceCellAndTheGhost)
{
    showStep ("place");
    const double now = (1.1 + 0.35) * 1000.0;
    const juce::Colour accent (getThemeManager().getAccentColour());
    auto paint = [&] (juce::Point<float> mouse)
    {
        // A fresh transparent image per call lets two mouse positions be compared pixel by pixel.
        juce::Image image (juce::Image::ARGB, 1000, 800, true);
        juce::Graphics g (image);
        LessonDemos::paintStepStage (overlay, g, now, mouse);
        return image;
    };

    const auto away = paint ({ 900.0f, 100.0f });
    const auto cell = LessonDemos::demoTargetBounds (overlay);

    // The cell glows in the accent colour
    const auto glow = away.getPixelAt ((int) cell.getCentreX(), (int) cell.getCentreY());
    EXPECT_GT (glow.getAlpha(), 20);
    // JUCE keeps ARGB pixels premultiplied by alpha, so reading a faint colour back loses
    // precision; hence the tolerance of 3.
    EXPECT_NEAR (glow.getGreen(), accent.getGreen(), 3);

    // The pencil is drawn at the anchor (107.5, 480): its body lies above and right of the tip
    EXPECT_GT (away.getPixelAt (116, 470).getAlpha(), 100);

    // Inside the cell the pencil hides and a dashed outline appears on the glow's edge
    const auto inside = paint (cell.getCentre());
    EXPECT_LT (inside.getPixelAt (116, 470).getAlpha(), away.getPixelAt (116, 470).getAlpha());
    const int edgeY = (int) (cell.getY() + 5.0f);
    int outline = 0;

    // Scans x from 105 to 294 in row 477, leaving out 8 px at both ends. More than 40 of these 190
    // columns must be stronger by over 30 than without the mouse, which leaves room for the gaps
    // between dashes.
    for (int x = (int) cell.getX() + 8; x < (int) cell.getRight() - 8; ++x)
        outline += inside.getPixelAt (x, edgeY).getAlpha() > away.getPixelAt (x, edgeY).getAlpha() + 30 ? 1 : 0;

    EXPECT_GT (outline, 40);

    // With a note the cell no longer glows
    focus = demosNote (0.0, 1.0, 60);
    const auto withNote = paint ({ 900.0f, 100.0f });
    // x = 283 is about beat 3.66, well past the note's end at beat 1, so the empty pixel tells
    // about the glow and not about the note.
    EXPECT_EQ (withNote.getPixelAt ((int) cell.getRight() - 20, (int) cell.getCentreY()).getAlpha(), 0);
}

/*
 * Checks the small tip that tells what a held modifier key will do in the piano roll, and, at the
 * end, when the view follows transposed notes. A Situation describes keys, pointer and tool; the
 * tip turns it into lines, a place and a due time, a tick asks for a repaint once it is due, and a
 * paint that shows it whole marks it as painted. Times are passed in as milliseconds, so no test
 * waits. The canvas tests drive the same tip through its poll, with the clock and the keys
 * replaced by callbacks.
 */
#include "ui/roll/panels/RollModifierTip.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"

#include <limits>

using namespace velmora::ui;

namespace
{
using Tip = RollModifierTip;

// The alpha of f2 lets a little of the background through, so painted pixels are compared with
// this colour laid over white, about (26, 30, 43), and not with the colour itself.
const juce::Colour tipFill { 0xf20e1220 };

/** Ctrl over empty note area with the Pencil, the Highlight Select gesture on Ctrl: a tip shows. */
Tip::Situation ctrlOverEmptyCanvas (juce::Point<float> pointer = { 300.0f, 200.0f })
{
    Tip::Situation s;
    // The starting point for most tests: change one field and the tip should go, stay or show
    // other lines.
    s.heldModifiers = Tip::ctrlBit;
    s.pointerOverRoll = true;
    s.tool = RollTool::pencil;
    s.highlightModifier = 0;
    s.inNoteArea = true;
    s.pointer = pointer;
    return s;
}

// A tip without an editor around it. The services record the repaints it asks for. The callback
// reads geometry through this, so a copied bench would still read the geometry of the first one;
// the tip is declared last because it is built from the members above it.
struct TipBench
{
    // The default size matches the 800 by 500 images that the tests paint into.
    explicit TipBench (float uiScale = 1.0f, float w = 800.0f, float h = 500.0f)
        : geometry { w, h, uiScale }
    {
    }

    velmora::test::RecordingServices services;
    Tip::Geometry geometry;
    Tip tip { services, [this] { return geometry; } };
};

/** Paints the tip into an image of the roll's size at a pixel scale (1: one pixel per unit). */
juce::Image paintTip (Tip& tip, double nowMs, int w, int h, float pixelScale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * pixelScale),
                       juce::roundToInt ((float) h * pixelScale), true);
    juce::Graphics g (image);
    // Filled before the scale is added, so the whole image is white and a pixel the tip leaves
    // alone compares equal to white.
    g.fillAll (juce::Colours::white);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    tip.drawModifierTip (g, nowMs);
    return image;
}

// Compares red, green and blue one by one and leaves alpha out. The tolerance absorbs rounding
// from blending and smoothed edges.
bool tipColourNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The fill over white, as the tip's translucent fill leaves it. */
juce::Colour fillOverWhite() { return juce::Colours::white.overlaidWith (tipFill); }
} // namespace

//==============================================================================
TEST (RollModifierTip, LinesFollowTheToolTheKeysAndThePlace)
{
    struct Case
    {
        const char* name;
        // Applied to a fresh Ctrl situation with the Pencil over empty canvas, so an empty lambda
        // tests that situation itself.
        std::function<void (Tip::Situation&)> change;
        const char* line1; // "" no tip
        // Whether the tip skips the 450 ms wait.
        bool immediate;
    };

    const char* ctrlDrag = "Ctrl + drag: select notes";
    const char* cutCtrl = "Ctrl at release: delete after";

    // A Cut press is judged before the other conditions: its tip shows with a button down and with
    // the pointer off the roll, both of which remove the Ctrl tip. It goes when Ctrl or Shift is
    // held, while Alt leaves it.
    const Case cases[] = {
        { "Ctrl with the Pencil over empty note area", [] (Tip::Situation&) {}, ctrlDrag, false },
        { "the Point tool too", [] (Tip::Situation& s) { s.tool = RollTool::point; }, ctrlDrag, false },
        { "raw Ctrl names Ctrl", [] (Tip::Situation& s) { s.highlightModifier = 3; }, ctrlDrag, false },
        { "adding Shift removes it", [] (Tip::Situation& s) { s.heldModifiers |= Tip::shiftBit; }, "", false },
        { "adding Alt removes it", [] (Tip::Situation& s) { s.heldModifiers |= Tip::altBit; }, "", false },
        { "without the modifier", [] (Tip::Situation& s) { s.heldModifiers = 0; }, "", false },
        { "the Highlight tool", [] (Tip::Situation& s) { s.tool = RollTool::highlight; }, "", false },
        { "the Cut tool", [] (Tip::Situation& s) { s.tool = RollTool::cut; }, "", false },
        { "a note under the pointer", [] (Tip::Situation& s) { s.noteUnder = true; }, "", false },
        { "outside the note area", [] (Tip::Situation& s) { s.inNoteArea = false; }, "", false },
        { "an overlay open", [] (Tip::Situation& s) { s.overlayOpen = true; }, "", false },
        { "the help overlay shown", [] (Tip::Situation& s) { s.helpOverlayVisible = true; }, "", false },
        { "the pointer off the roll", [] (Tip::Situation& s) { s.pointerOverRoll = false; }, "", false },
        { "a button down", [] (Tip::Situation& s) { s.buttonDown = true; }, "", false },
        { "a modifier kind without a name", [] (Tip::Situation& s) { s.highlightModifier = 7; }, "", false },
        { "the gesture on Alt, Alt held",
          [] (Tip::Situation& s)
          {
              s.highlightModifier = 1;
              s.heldModifiers = Tip::altBit;
          },
          "", false },
        { "the gesture on Alt, Ctrl held", [] (Tip::Situation& s) { s.highlightModifier = 1; }, "", false },
        { "a Cut press, no key",
          [] (Tip::Situation& s)
          {
              s.cutDragActive = true;
              s.heldModifiers = 0;
              s.tool = RollTool::cut;
              s.buttonDown = true;
          },
          cutCtrl, true },
        { "a Cut press off the roll",
          [] (Tip::Situation& s)
          {
              s.cutDragActive = true;
              s.heldModifiers = Tip::altBit;
              s.pointerOverRoll = false;
          },
          cutCtrl, true },
        { "a Cut press with Ctrl", [] (Tip::Situation& s) { s.cutDragActive = true; }, "", true },
        { "a Cut press with Shift",
          [] (Tip::Situation& s)
          {
              s.cutDragActive = true;
              s.heldModifiers = Tip::shiftBit;
          },
          "", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each row, so no change carries over to the next.
        auto s = ctrlOverEmptyCanvas();
        c.change (s);
        const auto lines = Tip::linesFor (s);
        EXPECT_EQ (lines.line1, juce::String (c.line1));

        if (lines.line1 == ctrlDrag)
            EXPECT_EQ (lines.line2, juce::String ("Ctrl + right-drag: select points"));
        if (lines.line1 == cutCtrl)
            EXPECT_EQ (lines.line2, juce::String ("Shift at release: delete before"));
        // Without lines there is nothing to time, so the flag is compared only for rows that show
        // a tip.
        if (lines.line1.isNotEmpty())
            EXPECT_EQ (lines.immediate, c.immediate);
    }
}

TEST (RollModifierTip, ShowsAfter450MsAndNotBefore)
{
    TipBench bench;
    auto& tip = bench.tip;
    tip.updateModifierTip (ctrlOverEmptyCanvas(), 1000.0);

    ASSERT_TRUE (tip.hasTip());
    // Due 450 ms after the update at 1000. The time is stored once, and ticks and paints are
    // compared with it.
    EXPECT_DOUBLE_EQ (tip.getRecord().modifierTipShowTime, 1450.0);
    EXPECT_TRUE (bench.services.areas.empty()) << "nothing to repaint before the tip is due";

    // 449 ms: the tick waits, and a paint draws nothing
    EXPECT_TRUE (tip.tickModifierTip (1449.0));
    EXPECT_TRUE (bench.services.areas.empty());
    const auto early = paintTip (tip, 1449.0, 800, 500, 1.0f);
    const auto bounds = tip.getModifierTipBounds();
    const auto centre = bounds.getCentre().toInt();
    // Sampled inside the tip's bounds, where a tip drawn too early would leave its fill or border.
    EXPECT_EQ (early.getPixelAt (centre.x, bounds.getY() + 3), juce::Colours::white);
    EXPECT_FALSE (tip.getRecord().modifierTipPainted);

    // 450 ms: the tick repaints the tip's own area grown by 4 px, never the whole roll
    EXPECT_TRUE (tip.tickModifierTip (1450.0));
    ASSERT_EQ (bench.services.areas.size(), 1u);
    // The margin of 4 is added after rounding outwards to whole pixels, so smoothed edges fall
    // inside the repainted area.
    EXPECT_EQ (bench.services.areas[0], bounds.getSmallestIntegerContainer().expanded (4));
    EXPECT_EQ (bench.services.repaints, 0);

    const auto due = paintTip (tip, 1450.0, 800, 500, 1.0f);
    // The lower left corner, 3 pixels in, shows plain fill clear of the border and the text.
    EXPECT_TRUE (
        tipColourNear (due.getPixelAt ((int) bounds.getX() + 3, (int) bounds.getBottom() - 3), fillOverWhite(), 3));
    EXPECT_TRUE (tip.getRecord().modifierTipPainted);
    // The painted area is kept because hiding or moving the tip later has to repaint the place
    // where it was drawn.
    EXPECT_EQ (tip.getRecord().modifierTipPaintedArea, bounds.getSmallestIntegerContainer());

    // Drawn: the timer no longer waits for it
    EXPECT_FALSE (tip.tickModifierTip (1500.0));

    // The same lines again keep their time; moving the pointer repaints the old place
    bench.services.areas.clear();
    tip.updateModifierTip (ctrlOverEmptyCanvas ({ 320.0f, 210.0f }), 1600.0);
    // A wait started again at 1600 would give 2050. Keeping 1450 lets a tip that is already shown
    // follow the pointer without vanishing.
    EXPECT_DOUBLE_EQ (tip.getRecord().modifierTipShowTime, 1450.0);
    ASSERT_GE (bench.services.areas.size(), 2u);
    // The old place comes first and the new one second; without the old one a stale copy of the
    // tip would stay on the canvas.
    EXPECT_EQ (bench.services.areas[0], bounds.getSmallestIntegerContainer().expanded (4));
    EXPECT_EQ (bench.services.areas[1], tip.getModifierTipBounds().getSmallestIntegerContainer().expanded (4));
}

TEST (RollModifierTip, CutPressShowsAtOnceAndKeysHideIt)
{
    TipBench bench;
    auto& tip = bench.tip;
    auto s = ctrlOverEmptyCanvas();
    s.cutDragActive = true;
    s.heldModifiers = 0;
    // A button that is down blocks the Ctrl tip, but a Cut press happens with the button held, so
    // its tip must show all the same.
    s.buttonDown = true;

    tip.updateModifierTip (s, 2000.0);
    ASSERT_TRUE (tip.hasTip());
    // No wait is added: the due time is the time of the update, as the keys are read at the
    // release and the hint has to come before it.
    EXPECT_DOUBLE_EQ (tip.getRecord().modifierTipShowTime, 2000.0);
    EXPECT_TRUE (tip.getRecord().cutDragTip);
    EXPECT_EQ (bench.services.areas.size(), 1u) << "due at once: its area is repainted";

    (void) paintTip (tip, 2000.0, 800, 500, 1.0f);
    EXPECT_TRUE (tip.getRecord().modifierTipPainted);

    // Pressing Ctrl hides it and repaints where it was
    bench.services.areas.clear();
    // Copied before the update, because hiding the tip empties the area in the record.
    const auto area = tip.getRecord().modifierTipPaintedArea;
    s.heldModifiers = Tip::ctrlBit;
    tip.updateModifierTip (s, 2010.0);
    EXPECT_FALSE (tip.hasTip());
    EXPECT_TRUE (tip.getRecord().modifierTipPaintedArea.isEmpty());
    // One area is enough here, since no new place follows the old one.
    ASSERT_EQ (bench.services.areas.size(), 1u);
    EXPECT_EQ (bench.services.areas[0], area.expanded (4));
}

TEST (RollModifierTip, HideKeepsTheLastModifiersAndTakeModifiersReportsChanges)
{
    TipBench bench;
    auto& tip = bench.tip;

    // The extra bit 8 lies outside the three keys and is masked off. The call answers true because
    // the kept value changed, and the same Ctrl again answers false.
    EXPECT_TRUE (tip.takeModifiers (Tip::ctrlBit | 8));
    EXPECT_EQ (tip.getRecord().lastTipModifiers, Tip::ctrlBit) << "only Shift, Ctrl and Alt are kept";
    EXPECT_FALSE (tip.takeModifiers (Tip::ctrlBit));

    // Due at 450 and never painted, so the hide that follows has no area on the canvas to clear.
    tip.updateModifierTip (ctrlOverEmptyCanvas(), 0.0);
    tip.hideModifierTip();
    EXPECT_FALSE (tip.hasTip());
    EXPECT_DOUBLE_EQ (tip.getRecord().modifierTipShowTime, 0.0);
    // Hiding clears the lines and the due time but not the keys last seen, which belong to the
    // keyboard and not to the tip.
    EXPECT_EQ (tip.getRecord().lastTipModifiers, Tip::ctrlBit);
    EXPECT_TRUE (bench.services.areas.empty()) << "a tip never drawn has no area to repaint";

    // Hiding without a tip does nothing
    tip.hideModifierTip();
    EXPECT_TRUE (bench.services.areas.empty());
}

TEST (RollModifierTip, BoundsBesideThePointerInsideTheRoll)
{
    struct Case
    {
        const char* name;
        juce::Point<float> pointer;
        // The side of the pointer on which the tip is expected; false means it has flipped to the
        // left or above for lack of room.
        bool right, below;
    };

    const Case cases[] = {
        { "right of and below the pointer", { 300, 200 }, true, true },
        { "near the right edge it opens to the left", { 780, 200 }, false, true },
        { "near the bottom it opens above", { 300, 490 }, true, false },
        { "a two-line tip at the bottom-right corner opens left and above", { 790, 495 }, false, false },
    };

    // The distances from the pointer are the same at both UI scales; the tip grows, its offsets do
    // not.
    for (const float scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at scale " + juce::String (scale));
            TipBench bench (scale);
            bench.tip.updateModifierTip (ctrlOverEmptyCanvas (c.pointer), 0.0);
            const auto b = bench.tip.getModifierTipBounds();
            ASSERT_FALSE (b.isEmpty());

            if (c.right)
                EXPECT_FLOAT_EQ (b.getX(), c.pointer.x + 24.0f);
            else
                EXPECT_FLOAT_EQ (b.getRight(), c.pointer.x - 6.0f);

            if (c.below)
                EXPECT_FLOAT_EQ (b.getY(), c.pointer.y - 2.0f);
            else
                EXPECT_FLOAT_EQ (b.getBottom(), c.pointer.y - 6.0f);
        }

    // The top edge keeps 2 px
    TipBench top;
    top.tip.updateModifierTip (ctrlOverEmptyCanvas ({ 300, 1 }), 0.0);
    // The usual offset would put the top at 1 - 2 = -1, outside the roll, so it is held at 2.
    EXPECT_FLOAT_EQ (top.tip.getModifierTipBounds().getY(), 2.0f);

    // Twice the UI scale: twice the margins and the font
    TipBench one (1.0f), two (2.0f);
    one.tip.updateModifierTip (ctrlOverEmptyCanvas(), 0.0);
    two.tip.updateModifierTip (ctrlOverEmptyCanvas(), 0.0);
    const auto b1 = one.tip.getModifierTipBounds(), b2 = two.tip.getModifierTipBounds();
    EXPECT_NEAR (b2.getHeight(), 2.0f * b1.getHeight(), 0.01f);
    // Two units of the width do not scale. A tip 152 wide at scale 1 is expected to be about 302
    // wide at scale 2, not 304; the tolerance of 2 leaves room for text widths that do not double
    // exactly.
    EXPECT_NEAR (b2.getWidth() - 2.0f, 2.0f * (b1.getWidth() - 2.0f), 2.0f);
}

TEST (RollModifierTip, PaintsAtUiScaleAndPixelScaleOneAndTwo)
{
    for (const float uiScale : { 1.0f, 2.0f })
        for (const float pixelScale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE ("ui scale " + juce::String (uiScale) + ", pixel scale " + juce::String (pixelScale));
            TipBench bench (uiScale);
            bench.tip.updateModifierTip (ctrlOverEmptyCanvas ({ 200, 150 }), 0.0);
            const auto b = bench.tip.getModifierTipBounds();
            // Painted at 1000, well past the due time of 450, so a blank image cannot be put down
            // to the wait.
            const auto image = paintTip (bench.tip, 1000.0, 800, 500, pixelScale);

            // Takes a place in roll units and reads the matching image pixel, so the checks below
            // hold at either pixel scale.
            const auto at = [&] (float x, float y)
            { return image.getPixelAt ((int) (x * pixelScale), (int) (y * pixelScale)); };

            // The slate border, the dark fill and light text, white around it
            EXPECT_TRUE (
                tipColourNear (at (b.getX() + 3.0f * uiScale, b.getBottom() - 3.0f * uiScale), fillOverWhite(), 3));
            // Half a unit below the top edge lies in the thin border. The tolerance is wide
            // because smoothing mixes the border with the colours beside it.
            EXPECT_TRUE (tipColourNear (at (b.getCentreX(), b.getY() + 0.5f), juce::Colour (0xff334155), 40));
            EXPECT_EQ (at (b.getX() - 3.0f, b.getCentreY()), juce::Colours::white);
            EXPECT_EQ (at (b.getRight() + 3.0f, b.getCentreY()), juce::Colours::white);

            // The fill and the border are dark, so bright pixels within the bounds stand for text.
            // The text gets larger with both scales, so the limit rises too: 40 at 1 and 1, 160 at
            // 2 and 2.
            int light = 0;
            for (int y = (int) (b.getY() * pixelScale); y < (int) (b.getBottom() * pixelScale); ++y)
                for (int x = (int) (b.getX() * pixelScale); x < (int) (b.getRight() * pixelScale); ++x)
                    if (image.getPixelAt (x, y).getBrightness() > 0.7f)
                        ++light;

            EXPECT_GT (light, (int) (40 * uiScale * pixelScale)) << "the two lines are drawn";
            EXPECT_TRUE (bench.tip.getRecord().modifierTipPainted);
        }
}

TEST (RollModifierTip, APaintWhoseClipCutsTheTipDoesNotMarkItShown)
{
    // paintTip() is not used here, because its drawing covers the whole tip and this test needs a
    // narrower clip.
    TipBench bench;
    bench.tip.updateModifierTip (ctrlOverEmptyCanvas(), 0.0);
    const auto b = bench.tip.getModifierTipBounds().getSmallestIntegerContainer();

    juce::Image image (juce::Image::ARGB, 800, 500, true);
    juce::Graphics g (image);
    // Keeps the left half of the tip, as a partial repaint of the canvas might.
    g.reduceClipRegion (b.withWidth (b.getWidth() / 2));
    bench.tip.drawModifierTip (g, 1000.0);
    EXPECT_FALSE (bench.tip.getRecord().modifierTipPainted);
    // The image starts out transparent, so a pixel that differs from the default colour was drawn.
    EXPECT_NE (image.getPixelAt (b.getX() + 3, b.getBottom() - 3), juce::Colour()) << "the clipped part is drawn";
    // If a partial paint counted as shown, the timer would stop and the other half might never be
    // asked for.
    EXPECT_TRUE (bench.tip.tickModifierTip (1010.0)) << "still waiting to be drawn whole";
}

//==============================================================================
// The canvas: its paint draws the tip; its poll stops and hides it once the pointer has left
TEST_F (PianoRollFixture, ModifierTipPaintsInTheCanvasAndThePollHidesItOffTheCanvas)
{
    auto& poll = roll.getPainters().getModTipPoll();
    double nowMs = 5000.0;
    // The canvas and the poll get their time and keys from these callbacks, so the real clock and
    // keyboard have no part in the test.
    poll.clock = [&nowMs] { return nowMs; };
    poll.modifierSource = [] { return (int) RollModifierTip::ctrlBit; };

    auto& tip = roll.getPainters().getModifierTip();
    tip.updateModifierTip (ctrlOverEmptyCanvas ({ 400, 300 }), nowMs);
    const auto b = tip.getModifierTipBounds();
    ASSERT_FALSE (b.isEmpty());

    // The tip was updated at 5000, so the first snapshot is taken at 5449, 1 ms before it is due,
    // and the second at 5450.
    nowMs += 449.0;
    const auto before = roll.createComponentSnapshot (roll.getLocalBounds());
    nowMs += 1.0;
    const auto after = roll.createComponentSnapshot (roll.getLocalBounds());

    // The snapshots are taken at scale 1, so roll units can be used as image pixels.
    const auto area = b.getSmallestIntegerContainer();
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! tipColourNear (before.getPixelAt (x, y), after.getPixelAt (x, y), 2))
                ++changed;
    // Comparing two snapshots leaves out what the canvas draws anyway. More than a quarter of the
    // tip's pixels must change, so a stray line or a blinking detail does not pass for the tip.
    EXPECT_GT (changed, area.getWidth() * area.getHeight() / 4) << "the tip appears at 450 ms and not before";
    EXPECT_TRUE (tip.getRecord().modifierTipPainted);

    // The headless canvas has no pointer over it: the poll stops itself and the tip goes
    poll.startPolling();
    // Confirms that the timer runs, so that finding it stopped below is the work of the callback.
    ASSERT_TRUE (poll.isTimerRunning());
    // Called directly, so the test needs no message loop and no waiting.
    poll.timerCallback();
    EXPECT_FALSE (poll.isTimerRunning());
    EXPECT_FALSE (tip.hasTip());
}

TEST_F (PianoRollFixture, ModTipPollKeepsRunningThroughACutPressAndShiftHidesItsTip)
{
    auto& poll = roll.getPainters().getModTipPoll();
    double nowMs = 100.0;
    int held = 0;
    poll.clock = [&nowMs] { return nowMs; };
    // Read by reference, so setting held later acts like pressing a key between two polls.
    poll.modifierSource = [&held] { return held; };

    // Marks a Cut press as under way for the poll. Setting cutDragActive in the situation below
    // affects only that one update, as the poll builds its own view of the state.
    roll.getPointerRouter().getStripPress().cutLine = true;
    auto& tip = roll.getPainters().getModifierTip();
    auto s = ctrlOverEmptyCanvas();
    s.cutDragActive = true;
    s.heldModifiers = 0;
    tip.updateModifierTip (s, nowMs);
    ASSERT_TRUE (tip.hasTip());

    poll.startPolling();
    poll.timerCallback();
    EXPECT_TRUE (poll.isTimerRunning()) << "a Cut press keeps the poll on with the pointer off the canvas";
    // The poll has updated the tip from the live state, and with no key held the Cut tip stays.
    EXPECT_TRUE (tip.hasTip());

    held = RollModifierTip::shiftBit;
    nowMs += 33.0;
    poll.timerCallback();
    EXPECT_FALSE (tip.hasTip()) << "Shift during the Cut press leaves nothing to tell";
    // The keys are recorded although the tip has gone, so the poll can tell the next change from
    // them.
    EXPECT_EQ (tip.getRecord().lastTipModifiers, RollModifierTip::shiftBit);

    // With the Cut press over and no pointer on the canvas nothing keeps the poll going, and the
    // next callback stops it.
    roll.getPointerRouter().getStripPress().cutLine = false;
    poll.timerCallback();
    EXPECT_FALSE (poll.isTimerRunning());
}

//==============================================================================
TEST (RollViewportFollow, ShouldFollowTranspositionTable)
{
    // One transposition: the lowest and highest pitch before and after it, and whether the view
    // should scroll along. With setting 1 and pitches 48 to 72 in view, moving 60 to 72 up by one
    // puts 73 outside, so the view follows; 60 to 62 moved up to 61 to 63 stays inside and it does
    // not.
    struct Case
    {
        const char* name;
        // The setting is 0 for never, 1 for following when notes go out of view, and 2 for always.
        int setting, oldLow, oldHigh, newLow, newHigh;
        bool follow;
    };

    // The default view: 25 rows from pitch 72 down to 48
    const Case cases[] = {
        { "0 never follows", 0, 60, 72, 70, 82, false },
        { "2 always follows", 2, 60, 62, 61, 63, true },
        { "still fully visible", 1, 60, 62, 61, 63, false },
        { "fully visible notes that leave the top", 1, 60, 72, 61, 73, true },
        { "fully visible notes that leave the bottom", 1, 48, 60, 47, 59, true },
        { "partly hidden below, moved further down", 1, 45, 50, 44, 49, true },
        { "partly hidden below, moved down but still above the bottom", 1, 48, 80, 49, 79, false },
        { "partly hidden below, moved up", 1, 45, 50, 46, 51, false },
        { "partly hidden above, moved up", 1, 70, 75, 71, 76, true },
        { "partly hidden above, moved down", 1, 70, 75, 69, 74, false },
    };

    auto& settings = getAppSettings();
    // This is a plain TEST without a fixture, so the value is kept here and put back on the last
    // line.
    const int saved = settings.getInt ("transposeFollow");
    RollViewport view;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings.setInt ("transposeFollow", c.setting, false);
        // The same view serves all rows, so the question must not scroll it; the rows assume the
        // default view.
        EXPECT_EQ (view.shouldFollowTransposition (c.oldLow, c.oldHigh, c.newLow, c.newHigh), c.follow);
    }

    // Folded to C major from 84 down: the visible pitches are the fold's rows from the scroll row on
    std::vector<int> rows;
    // Rows run from high to low pitch, so the list begins 127, 125, 124, 122, 120. Leaving out the
    // black keys makes 25 rows cover far more than 25 semitones.
    for (int p = 127; p >= 0; --p)
        if (const int pc = p % 12; pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11)
            rows.push_back (p);
    view.setFoldedRows (rows);
    view.setScroll (0.0f, 10.0f);
    settings.setInt ("transposeFollow", 1, false);
    const int top = view.rowIndexToNoteNumber (10);
    // The last of the 25 visible rows is 10 + 25 - 1 = 34. Asking the view for both pitches keeps
    // the check tied to its own fold.
    const int bottom = view.rowIndexToNoteNumber (10 + 25 - 1);
    // Notes that fill the view exactly count as fully visible, so both edge rows belong to it. One
    // semitone beyond either edge is then enough to make the view follow.
    EXPECT_FALSE (view.shouldFollowTransposition (bottom, top, bottom, top));
    EXPECT_TRUE (view.shouldFollowTransposition (bottom, top, bottom + 1, top + 1));
    EXPECT_TRUE (view.shouldFollowTransposition (bottom, top, bottom - 1, top - 1));

    // Reached even when a check above fails, because EXPECT lets the test go on.
    settings.setInt ("transposeFollow", saved, false);
}

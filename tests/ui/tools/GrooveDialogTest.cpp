/*
 * Drives the groove dialog with synthetic mouse and key events and checks its values, callbacks
 * and pixels. A harness struct owns a dialog, records what its callbacks report and finds controls
 * by asking the dialog's own hit test, so most tests hold no coordinates. Hit areas are built
 * while painting: the harness paints once when it is made, and a test has to paint again after a
 * change of scope before it asks what lies at a point.
 */
#include "ui/tools/GrooveDialog.h"
#include "ui/widgets/DrawingHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace groovedialogtest
{
namespace
{
// The event's press position equals its current position and its drag flag is off, so JUCE's drag
// distance reads zero even for a drag. The dialog has to work out movement from the separate
// events it is sent.
juce::MouseEvent mouseAt (GrooveDialog& dialog, juce::Point<float> base, int clicks = 1)
{
    const auto p = base;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), clicks,
                             false);
}

// Its callbacks capture this, so an instance has to stay where it was built; the tests make it as
// a local variable and use it in place.
struct OpenGroove
{
    GrooveDialog dialog;
    std::vector<GrooveDialog::Values> previews;
    std::vector<bool> scopes;
    int applied = 0, baked = 0, cancelled = 0;

    explicit OpenGroove (bool selection = false, bool notes = true)
    {
        // The search in spotOf covers the same 520 by 286 units; a different size here would leave
        // part of the window unsearched.
        dialog.setSize (520, 286);
        dialog.selectionAvailable = selection;
        dialog.selectionLabel = "Selection - 3 notes";
        dialog.hasNotes = notes;
        dialog.bindHistory();
        dialog.onPreview = [this] (const GrooveDialog::Values& g) { previews.push_back (g); };
        dialog.onApply = [this] { ++applied; };
        dialog.onBake = [this] { ++baked; };
        dialog.onCancel = [this] { ++cancelled; };
        dialog.onScopeChanged = [this] (bool b) { scopes.push_back (b); };
        paintInto();
    }

    juce::Image paintInto()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false); // lays out the hit areas
        return image;
    }

    // Scans row by row from the top left for the first point that hits the wanted area, then moves
    // 4 units right and down to get off its edge. The index of -1 suits areas that come only once.
    // If nothing matches, the test is marked as failed and the origin is returned, so the caller
    // still runs on.
    juce::Point<float> spotOf (GrooveDialog::Hit what, int index = -1)
    {
        for (float y = 0; y < 286; y += 1)
            for (float x = 0; x < 520; x += 1)
            {
                const auto hit = dialog.hitAt ({ x, y });
                if (hit.what == what && hit.index == index)
                    return { x + 4, y + 4 };
            }
        ADD_FAILURE() << "no hit area " << (int) what << " " << index;
        return {};
    }

    void press (juce::Point<float> p)
    {
        dialog.mouseDown (mouseAt (dialog, p));
        dialog.mouseUp (mouseAt (dialog, p));
    }

    // Up is positive for the caller, but y grows downwards, hence the minus sign. One drag event
    // is sent between press and release.
    void dragKnob (int knob, float up)
    {
        const auto from = spotOf (GrooveDialog::Hit::knob, knob);
        dialog.mouseDown (mouseAt (dialog, from));
        dialog.mouseDrag (mouseAt (dialog, from.translated (0.0f, -up)));
        dialog.mouseUp (mouseAt (dialog, from.translated (0.0f, -up)));
    }
};
} // namespace

// The rows build on each other: each drag starts from the value the last one left on that knob.
// Knob 0 moves 0.02 per unit, so 50 units give 1.0; 500 more would pass the top and stop at 1.5;
// -500 stops at -1.0.
TEST (GrooveDialog, KnobDragsClampSnapAndPreview)
{
    const struct
    {
        int knob;
        float up;
        float expected;
        const char* text;
    } cases[] = {
        { 0, 50.0f, 1.0f, "+100%" }, { 0, 500.0f, 1.5f, "+150%" },   { 0, -500.0f, -1.0f, "-100%" },
        { 0, 51.0f, 0.0f, "0%" }, // -1.0 + 1.02 snaps to straight
        { 1, 62.5f, 0.5f, "50%" },   { 1, 500.0f, 1.0f, "100%" },    { 1, -500.0f, 0.0f, "0%" },
        { 2, 25.0f, 0.4f, "+40%" },  { 2, -500.0f, -1.0f, "-100%" }, { 2, 61.0f, 0.0f, "0%" }, // -0.024 snaps
        { 3, -62.5f, 0.0f, "0%" },   { 3, -500.0f, -1.0f, "-100%" }, { 3, 500.0f, 1.0f, "+100%" },
    };

    OpenGroove open;
    // The rows of knob 3 rely on this start: 62.5 units down at 0.016 each take it from 1.0 to 0.
    EXPECT_FLOAT_EQ (open.dialog.settings.tail, 1.0f);
    for (const auto& c : cases)
    {
        const auto before = open.previews.size();
        open.dragKnob (c.knob, c.up);
        EXPECT_NEAR (open.dialog.getKnobValue (c.knob), c.expected, 1e-5f) << c.knob << " " << c.up;
        EXPECT_EQ (open.dialog.knobValueText (c.knob), c.text) << c.knob << " " << c.up;
        // Press and release report nothing themselves; only the one drag event brings a preview.
        EXPECT_EQ (open.previews.size(), before + 1);
    }
}

TEST (GrooveDialog, SwingCaptionShowsTheMpcValue)
{
    const struct
    {
        float swing;
        const char* caption;
    } cases[] = { { 0.0f, "straight" }, { 1.0f, "66.7" }, { 1.5f, "75.0" }, { -1.0f, "33.3" } };
    // The caption runs in a straight line through 50: percent = 50 + swing * 50 / 3. So 1.0 gives
    // 66.7, 1.5 gives 75.0 and -1.0 gives 33.3, while 0 shows a word instead of a number.
    OpenGroove open;
    for (const auto& c : cases)
    {
        open.dialog.settings.swing = c.swing;
        EXPECT_TRUE (open.dialog.swingCaption().endsWith (c.caption)) << open.dialog.swingCaption();
    }
}

TEST (GrooveDialog, DivisionSegmentsAndDoubleClickReset)
{
    OpenGroove open;
    // Segment 0 goes first because the dialog opens on segment 1; in this order both presses are
    // real changes.
    open.press (open.spotOf (GrooveDialog::Hit::division, 0));
    EXPECT_EQ (open.previews.back().divisionsPerBeat, 2);
    open.press (open.spotOf (GrooveDialog::Hit::division, 1));
    EXPECT_EQ (open.previews.back().divisionsPerBeat, 4);

    const auto tailKnob = open.spotOf (GrooveDialog::Hit::knob, 3);
    open.dialog.mouseDoubleClick (mouseAt (open.dialog, tailKnob, 2));
    EXPECT_FLOAT_EQ (open.dialog.settings.tail, 0.0f); // zero, not the default of +100%
}

TEST (GrooveDialog, ScopeAndButtons)
{
    {
        OpenGroove open (false, false);
        EXPECT_EQ (open.dialog.hitAt ({ 200.0f, 46.0f }).what, GrooveDialog::Hit::none); // the hint row
        // The Bake area can still be found when there are no notes; it is the press that does
        // nothing, and the tooltip says why.
        open.press (open.spotOf (GrooveDialog::Hit::bake));
        EXPECT_EQ (open.baked, 0); // nothing to bake
        EXPECT_TRUE (open.dialog.tooltipAt (open.spotOf (GrooveDialog::Hit::bake)).startsWith ("Nothing to bake"));
        open.press (open.spotOf (GrooveDialog::Hit::apply));
        open.press (open.spotOf (GrooveDialog::Hit::close));
        EXPECT_EQ (open.applied, 1);
        EXPECT_EQ (open.cancelled, 1);
    }
    {
        OpenGroove open (true);
        open.press (open.spotOf (GrooveDialog::Hit::bake));
        EXPECT_EQ (open.baked, 1);
        // Noted while Bake is still there, since spotOf would fail the test once the area is gone.
        const auto bakeSpot = open.spotOf (GrooveDialog::Hit::bake);

        open.press (open.spotOf (GrooveDialog::Hit::scope, 1));
        open.press (open.spotOf (GrooveDialog::Hit::scope, 1)); // no change: no call
        EXPECT_EQ (open.scopes, (std::vector<bool> { true }));
        // The hit areas are those of the last paint, so the new scope shows in hitAt only after
        // this.
        open.paintInto();
        EXPECT_EQ (open.dialog.hitAt (bakeSpot).what, GrooveDialog::Hit::none); // no Bake in selection scope
        open.press (open.spotOf (GrooveDialog::Hit::scope, 0));
        EXPECT_EQ (open.scopes, (std::vector<bool> { true, false }));
    }
}

TEST (GrooveDialog, KeysAndHistory)
{
    OpenGroove open;
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (
        open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);

    // Stands in for the real mouse state, so that a commit does not depend on a button held down
    // on the machine running the test.
    open.dialog.history.isMouseButtonDown = [] { return false; };
    // Records the opening state, swing 0, as the step that the undo below goes back to.
    open.dialog.history.commitPending();
    open.dragKnob (0, 50.0f);
    open.dialog.history.commitPending();
    ASSERT_TRUE (open.dialog.history.undo());
    // The undo has to report through onPreview as well, or the last recorded preview would still
    // hold the dragged swing of 1.0.
    EXPECT_FLOAT_EQ (open.previews.back().swing, 0.0f);
}

TEST (GrooveDialog, PaintsItsParts)
{
    OpenGroove open;
    open.dialog.settings.swing = 1.0f;
    const auto image = open.paintInto();
    const auto at = [&] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };

    // The selected "1/16 pairs" segment is brighter than "1/8 pairs".
    EXPECT_GT (at ({ 400.0f, 92.0f }).getBrightness(), at ({ 200.0f, 84.0f }).getBrightness() + 0.1f);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (at ({ 260.0f, 240.0f }).getAlpha(), 0xe0);
}

TEST (GrooveDialog, KnobTooltipsListTheirEnds)
{
    EXPECT_EQ (makeRangeTooltip ("How much.", "-100% - less", "+100% - more", "0 is the centre."),
               "How much.\n\nLowest:  -100% - less\nHighest:  +100% - more\n\n0 is the centre.");

    // Each knob's tooltip, up to 8 units outside the knob, is built that way
    OpenGroove open;

    for (int knob = 0; knob < 4; ++knob)
    {
        const auto tip = open.dialog.tooltipAt (open.spotOf (GrooveDialog::Hit::knob, knob));
        // indexOf gives -1 for a missing text, so the checks prove that the parts exist and that
        // they come in order: description, lowest, highest, note.
        const int low = tip.indexOf ("\n\nLowest:  ");
        const int high = tip.indexOf ("\nHighest:  ");
        EXPECT_GT (low, 0) << knob;
        EXPECT_GT (high, low) << knob;
        EXPECT_GT (tip.indexOf (high + 1, "\n\n"), high) << knob; // then the note
    }
}

TEST (GrooveDialog, AnEmptySpotDragsTheWindowButNotOutOfTheRoll)
{
    // In selection scope a press where Bake would be hits nothing: it drags the window, which keeps at least 60
    // pixels of its width and 40 of its height inside the roll however far it is pulled
    OpenGroove open (true);
    juce::Component roll;
    roll.setSize (1000, 700);
    open.dialog.setTopLeftPosition (200, 150);
    roll.addAndMakeVisible (open.dialog);
    const auto bakeSpot = open.spotOf (GrooveDialog::Hit::bake);
    open.press (open.spotOf (GrooveDialog::Hit::scope, 1));
    open.paintInto();
    ASSERT_EQ (open.dialog.hitAt (bakeSpot).what, GrooveDialog::Hit::none);

    // Each drag starts where the last one ended. The first goes from (200, 150) to (250, 180); the
    // second stops at (-460, -246), with 60 by 40 pixels still showing at the roll's top left; the
    // third stops at (940, 660).
    const struct
    {
        juce::Point<float> by;
        juce::Point<int> expected;
    } drags[] = {
        { { 50.0f, 30.0f }, { 250, 180 } },
        { { -5000.0f, -5000.0f }, { 60 - 520, 40 - 286 } },
        { { 9000.0f, 9000.0f }, { 1000 - 60, 700 - 40 } },
    };

    for (const auto& d : drags)
    {
        const auto from = bakeSpot;
        open.dialog.mouseDown (mouseAt (open.dialog, from));
        open.dialog.mouseDrag (mouseAt (open.dialog, from + d.by));
        // The event position is relative to the dialog, which has moved by now, so the same local
        // point is another place in the roll. The release must not move the window again.
        open.dialog.mouseUp (mouseAt (open.dialog, from + d.by));
        EXPECT_EQ (open.dialog.getPosition(), d.expected) << d.by.toString();
    }

    EXPECT_EQ (open.applied + open.baked + open.cancelled, 0) << "a drag presses nothing";
    // The dialog belongs to the harness and the roll only shows it, so it is taken out before the
    // roll goes.
    roll.removeChildComponent (&open.dialog);
}
} // namespace groovedialogtest

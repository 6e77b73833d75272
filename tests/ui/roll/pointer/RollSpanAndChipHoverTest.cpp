// The pointer over the selection's repeat span and over the Ctrl+T chip and stretch bar, where the roll paints them:
// the pointing hand, the hint line of the part under it, and the part drawn lit.

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/PianoRollEditorReadouts.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransform.h"

using namespace velmora::ui;

namespace rollspanandchiphovertest
{
namespace
{
// A pointer move with no button held. The modifiers are empty, and the mouse-down position and
// time are the event's own, so it carries no drag distance.
juce::MouseEvent moveEvent (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// The image has the roll's own size, so a rectangle in roll coordinates names the same pixels in
// it. The tests paint before they read the rectangles of the span, the chip or the bar.
juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    return image;
}

// Rounds r outwards to whole pixels, so that partly covered edge pixels count too. getClippedImage
// shares its pixels with the source, and createCopy makes the cut independent. Cuts of the same r
// from two paintings of the roll can be compared pixel by pixel.
juce::Image areaOf (const juce::Image& image, juce::Rectangle<float> r)
{
    return image.getClippedImage (r.getSmallestIntegerContainer()).createCopy();
}

class SpanAndChipHover : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // Puts the hint setting back to not dismissed, so that a stored dismissal cannot keep the
        // chip from showing.
        getAppSettings().setBool ("transformHintDismissed", false, false);
        // The notes cover beats 4..6 and 8..10, so the selection runs over beats 4..10, gap
        // included. The pixel and beat figures in the drag test below rest on these numbers.
        a = NoteEdits::addNoteAt (store, 60, 4.0, 2.0);
        b = NoteEdits::addNoteAt (store, 62, 8.0, 2.0);
        // The store was edited directly, so the roll's working copy is brought up to date before
        // the new ids are selected in it.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ a, b });
        roll.getSelection().setPrimaryId (a);
    }

    /** Moves the pointer to p (away first, so that the move is a change) and paints the roll again. */
    juce::Image hover (juce::Point<float> p)
    {
        testsupport::treeMouseMove (roll, moveEvent (roll, { 2.0f, 2.0f }));
        testsupport::treeMouseMove (roll, moveEvent (roll, p));
        return paintRoll (roll);
    }

    bool showsHand() { return roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor); }

    RollRepeatSpan& span() { return roll.getPointerRouter().getRepeatSpan(); }
    RollFreeTransform& transform() { return roll.getTools().getFreeTransform(); }

    int a = -1, b = -1;
};
} // namespace

TEST_F (SpanAndChipHover, TheRepeatSpansHandlesAndDuplicateButtonShowTheHandTheirHintAndLight)
{
    // The baseline with no part hovered. The later pixel comparisons are made against this image.
    const auto before = paintRoll (roll);
    ASSERT_FALSE (span().repeatSpanDuplicateRect.isEmpty()) << "two selected notes show the repeat span";

    struct Case
    {
        const char* part;
        juce::Rectangle<float> area;
        // The value expected in repeatSpanHoverPart: 1 for the start handle, 2 for the end handle,
        // 3 for the duplicate button. 0 stands for no part.
        int hoverPart;
        juce::String hint;
    };

    // The rectangles are copied here, before the first hover, so the same areas are cut from the
    // unlit and the lit image.
    const Case cases[] = {
        { "duplicate button", span().repeatSpanDuplicateRect, 3,
          "Duplicate  |  Click: one copy after the span  |  Drag right: more copies  |  Drag left: copies before" },
        { "start handle", span().repeatSpanStartHandleRect, 1,
          "Repeat span start  |  Drag: a gap or an overlap between copies (snaps; Alt = free)" },
        { "end handle", span().repeatSpanEndHandleRect, 2,
          "Repeat span end  |  Drag: a gap or an overlap between copies (snaps; Alt = free)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.part);
        const auto lit = hover (c.area.getCentre());
        EXPECT_EQ (span().repeatSpanHoverPart, c.hoverPart);
        EXPECT_TRUE (showsHand());
        EXPECT_EQ (roll.getHover().getDragHintText(), c.hint);
        EXPECT_GT (testsupport::differingPixels (areaOf (before, c.area), areaOf (lit, c.area)), 0)
            << "the part is drawn lit under the pointer";
    }

    // The pointer leaving the roll over the button leaves nothing lit
    hover (span().repeatSpanDuplicateRect.getCentre());
    ASSERT_EQ (span().repeatSpanHoverPart, 3);
    // Called through juce::Component, where mouseExit is public. The position lies outside the
    // roll, as it would when the pointer has left.
    static_cast<juce::Component&> (roll).mouseExit (moveEvent (roll, { -5.0f, -5.0f }));
    EXPECT_EQ (span().repeatSpanHoverPart, 0);
    // Clearing the hover part is not enough: a fresh painting must match the baseline exactly,
    // which shows that the lit look went with it.
    EXPECT_EQ (testsupport::differingPixels (areaOf (before, span().repeatSpanDuplicateRect),
                                             areaOf (paintRoll (roll), span().repeatSpanDuplicateRect)),
               0);

    // Away from the span nothing is lit and its hint goes
    const auto away = hover ({ roll.getViewport().beatToX (20.0), roll.getViewport().pitchToY (50.0) });
    // Beat 20 at pitch 50 is well past the span's end at beat 10 and below both notes. The hint
    // check looks at the start of the text alone, as another hint may show there.
    EXPECT_EQ (span().repeatSpanHoverPart, 0);
    EXPECT_FALSE (roll.getHover().getDragHintText().startsWith ("Duplicate"));
    EXPECT_EQ (testsupport::differingPixels (areaOf (before, span().repeatSpanDuplicateRect),
                                             areaOf (away, span().repeatSpanDuplicateRect)),
               0);
}

TEST_F (SpanAndChipHover, TheCtrlTChipAndTheStretchBarShowTheHandAndWhatTheirEntriesDo)
{
    paintRoll (roll);
    // Both rectangles are copies, so they stay usable after the click below has replaced the chip
    // with the bar.
    const auto chip = transform().getStretchBarRects().transformChipBounds;
    const auto close = transform().getStretchBarRects().transformChipCloseButton;
    ASSERT_FALSE (chip.isEmpty()) << "two selected notes show the Ctrl+T chip";

    // Trimming the close button's width moves the centre into the chip's body. With a chip 100 px
    // wide and a button of 20 px, the point would lie 40 px in rather than 50.
    hover (chip.withTrimmedRight (close.getWidth()).getCentre());
    EXPECT_TRUE (showsHand());
    EXPECT_EQ (roll.getHover().getDragHintText(), "Open the Transform on this selection");

    hover (close.getCentre());
    EXPECT_TRUE (showsHand());
    EXPECT_EQ (roll.getHover().getDragHintText(), "Hide this tip");

    // The chip's click starts the stretch mode, whose bar takes its place
    const auto at = chip.withTrimmedRight (close.getWidth()).getCentre();
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, at));
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, at));
    ASSERT_TRUE (transform().isStretchMode());
    // A new baseline, taken in the stretch mode with the pointer away from the bar. The rectangles
    // are read after this painting, since the earlier ones belonged to the chip.
    const auto plain = hover ({ roll.getViewport().beatToX (20.0), roll.getViewport().pitchToY (50.0) });
    const auto rects = transform().getStretchBarRects();
    ASSERT_FALSE (rects.stretchBarBounds.isEmpty()) << "the stretch mode shows its bar";

    struct Case
    {
        const char* entry;
        juce::Rectangle<float> area;
        juce::String hint;
        // False for STRETCH, the pill already selected in this mode: hovering it gives the hand
        // and the hint but must not change a pixel.
        bool lights;
    };

    const Case cases[] = {
        { "WARP", rects.stretchBarWarpButton,
          "Warp: drag mesh nodes, rotate outside a corner, Alt+click a border: slice", true },
        { "DONE", rects.stretchBarDoneButton, "Done (Ctrl+T / Enter / Esc)", true },
        { "STRETCH", rects.stretchBarStretchButton, "Stretch: drag the box's handles", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        const auto shown = hover (c.area.getCentre());
        EXPECT_TRUE (showsHand());
        EXPECT_EQ (roll.getHover().getDragHintText(), c.hint);
        // Compares two booleans, so one line checks both directions: some pixels differ where
        // lights is true, none where it is false.
        EXPECT_EQ (testsupport::differingPixels (areaOf (plain, c.area), areaOf (shown, c.area)) > 0, c.lights)
            << "a pill that is not selected is drawn lit under the pointer";
    }

    // The pointer leaving the roll over WARP leaves it unlit
    hover (rects.stretchBarWarpButton.getCentre());
    static_cast<juce::Component&> (roll).mouseExit (moveEvent (roll, { -5.0f, -5.0f }));
    EXPECT_EQ (testsupport::differingPixels (areaOf (plain, rects.stretchBarWarpButton),
                                             areaOf (paintRoll (roll), rects.stretchBarWarpButton)),
               0);
}

// A press and a drag on the span's parts say what letting go will do; letting go clears the tip
TEST_F (SpanAndChipHover, PressingAndDraggingTheSpansPartsSayWhatLettingGoDoes)
{
    paintRoll (roll);
    // Unlike moveEvent, this holds the left button and takes the press position separately, so a
    // drag carries its distance from down. Extra modifiers such as Alt are or-ed in.
    const auto event = [this] (juce::Point<float> p, juce::Point<float> down, int mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | mods), 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &roll, &roll, now, down, now, 1, false);
    };
    const auto tip = [this] { return roll.getCommands().getReadouts().getStatusText(); };

    // The span holds beats 4..10: 6 beats of 31.25 px, and no whole span fits before the first note
    const auto button = span().repeatSpanDuplicateRect.getCentre();
    const float w = 6.0f * 31.25f;
    testsupport::treeMouseDown (roll, event (button, button, 0));
    EXPECT_EQ (tip(), "Duplicate  |  Click: one copy after the span  |  Drag right: more copies  |  Drag left: copies "
                      "before");

    const struct
    {
        // The drag distance in span widths of 187.5 px: 1.0 gives one copy and 2.0, at 375 px,
        // two. At -0.4, 75 px to the left, there is still no copy. At -1.0 a copy would start at
        // beat 4 - 6 = -2, before the song start.
        float dx;
        const char* tip;
    } duplicateDrags[] = {
        { 1.0f, "Release: 1 copy" },
        { 2.0f, "Release: 2 copies" },
        { 0.0f, "Drag right: copies after  |  Drag left: copies before  |  Back here: none" },
        { -0.4f, "Drag right: copies after  |  Drag left: copies before  |  Back here: none" },
        { -1.0f, "No room before the song start  |  Drag right for copies after" },
    };

    for (const auto& d : duplicateDrags)
    {
        SCOPED_TRACE (d.tip);
        // Each distance is measured from the button, not from the previous drag, so a row's text
        // also shows that the tip follows the pointer back from a larger drag.
        testsupport::treeMouseDrag (roll, event (button.translated (d.dx * w, 0.0f), button, 0));
        EXPECT_EQ (tip(), d.tip);
    }

    // Let go at the last row's position, where there is no room, so the store must stay without an
    // undo state.
    testsupport::treeMouseUp (roll, event (button.translated (-w, 0.0f), button, 0));
    EXPECT_EQ (roll.getHover().getDragHintText(), juce::String()) << "letting go clears the tip";
    EXPECT_EQ (store.getNumUndoStates(), 0) << "no room before: no copy";

    // The end handle, dragged freely with Alt
    paintRoll (roll);
    // The handle is located again after a new painting, so the press does not rely on where it lay
    // before the duplicate drag.
    const auto handle = span().repeatSpanEndHandleRect.getCentre();
    testsupport::treeMouseDown (roll, event (handle, handle, 0));
    EXPECT_EQ (tip(), "Repeat span  |  Drag to add a gap or an overlap  |  Alt: no snap");

    const struct
    {
        // Where the end handle is dragged to. The start stays at beat 4, so 12.25 gives 8.25 beats
        // and 5.0 gives 1, which also checks the singular "beat". Alt keeps 12.25 from being
        // snapped.
        double beat;
        const char* tip;
    } handleDrags[] = { { 12.25, "Repeat span: 8.25 beats" }, { 5.0, "Repeat span: 1 beat" } };

    for (const auto& d : handleDrags)
    {
        SCOPED_TRACE (d.tip);
        const juce::Point<float> p ((float) roll.getViewport().beatToX (d.beat), handle.y);
        testsupport::treeMouseDrag (roll, event (p, handle, juce::ModifierKeys::altModifier));
        EXPECT_EQ (tip(), d.tip);
    }

    testsupport::treeMouseUp (roll, event ({ (float) roll.getViewport().beatToX (5.0), handle.y }, handle, 0));
    EXPECT_EQ (roll.getHover().getDragHintText(), juce::String());
}

} // namespace rollspanandchiphovertest

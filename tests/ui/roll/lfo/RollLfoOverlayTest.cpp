/*
 * Paints the roll with an LFO open for editing and checks the overlay by its picture, by the boxes
 * it records for its controls and by the hints and cursors given over them. The fixture only sets
 * the note and the edit state; a paint must follow before the boxes mean anything, and another
 * after each change of state. Pixel checks count colours inside a recorded box or compare two
 * pictures of the same note, so they need no stored reference image.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollHitTest.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/pointer/RollHoverHints.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
// A move with no button held and a click count of 0, so the roll sees plain hovering and not a
// drag.
juce::MouseEvent moveAt (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 0, false);
}

// Adds up the differences of the three channels and ignores alpha. With the default tolerance,
// differences of 10, 15 and 14 make 39 and count as near, while a sum of 40 does not.
bool near (juce::Colour a, juce::Colour b, int tolerance = 40)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue())
           < tolerance;
}

/** Pixels in box whose colour is near one of the colours. */
int countNear (const juce::Image& image, juce::Rectangle<float> box, std::initializer_list<juce::Colour> colours)
{
    int count = 0;
    // The box is rounded outwards to whole pixels, so 10.5 to 26.5 covers 10 to 27, and then cut
    // to the image so that no pixel outside it is looked at.
    const auto area = box.getSmallestIntegerContainer().getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Colour comparison leaves alpha out, so faint pixels are dropped here.
            if (pixel.getAlpha() > 200)
                for (const auto c : colours)
                    if (near (pixel, c))
                    {
                        // Leaving the loop at the first match counts a pixel once even when it is
                        // near several of the colours.
                        ++count;
                        break;
                    }
        }

    return count;
}
} // namespace

/** A four-beat note at pitch 60 from beat start (31.25 px a beat, row centre y 338, 20 px a semitone) with a
    sine LFO over its whole length, open for editing with its speed card shown.
*/
class LfoEditOverlayFixture : public KnownViewFixture
{
protected:
    // Sets up the state without painting; the recorded boxes are out of date until paint() runs.
    void open (double start, int speedLock = 0)
    {
        NoteEdits::clearNotes (store);
        id = NoteEdits::addNoteAt (store, 60, start, 4.0);
        NoteLfo lfo;
        lfo.t0 = 0.0;
        lfo.t1 = 1.0;
        lfo.cycles = 2.0;
        lfo.depth = 2.0;
        lfo.speedAnchor = speedLock;
        lfo.shape = makeDefaultSineShape();
        // Anchored against an empty list of points, so no pitch curve bends the wave.
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve ({}, lfo));
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        // Needs the sync above, as the target is looked up by note id and LFO index in the working
        // copy's store.
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        roll.getLfoEdit().speedCardNoteId = id;
        roll.getLfoEdit().speedCardIndex = 0;
    }

    // Returns the picture for the pixel checks and, as a side effect, refreshes the boxes that
    // drawn() gives out.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        return image;
    }

    const RollLfoEdit::Widgets& drawn() { return roll.getLfoEdit().widgets; }

    int id = -1;
};

TEST_F (LfoEditOverlayFixture, SpeedLocksShowTheLockModeEitherSideOfTheCard)
{
    // Taken from the current theme, so the closed colours follow the accent; the open ones are
    // fixed greys.
    const auto k = juce::Colour (getThemeManager().getAccent2Colour());
    const std::initializer_list<juce::Colour> closedColours { k.brighter (0.15f), k.brighter (0.5f) };
    const std::initializer_list<juce::Colour> openColours { juce::Colour (0xff64748b), juce::Colour (0xffcbd5e1) };

    // Mode -1 has to look just like mode 0, with the start locked.
    const struct
    {
        int mode;
        bool startClosed, endClosed;
    } cases[] = { { -1, true, false }, { 0, true, false }, { 1, false, true }, { 2, true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        open (4.0, c.mode);
        const auto image = paint();
        const auto card = drawn().speedCard;
        ASSERT_FALSE (card.isEmpty());
        // The card begins where the note does, at beat 4, which is 4 x 31.25 = 125 px right of
        // beat 0.
        EXPECT_FLOAT_EQ (card.getX(), roll.getViewport().beatToX (4.0));
        EXPECT_FLOAT_EQ (card.getHeight(), 44.0f);

        for (int end = 0; end < 2; ++end)
        {
            const auto lock = drawn().speedLocks[(size_t) end];
            ASSERT_FALSE (lock.isEmpty());
            EXPECT_FLOAT_EQ (lock.getWidth(), 16.0f);
            EXPECT_FLOAT_EQ (lock.getCentreY(), card.getY() + 22.0f);
            // Half of the 16 px lock plus a gap of 6 px makes the 14 px between the card's edge
            // and the lock's centre.
            EXPECT_FLOAT_EQ (lock.getCentreX(), end == 0 ? card.getX() - 14.0f : card.getRight() + 14.0f);

            const bool closed = end == 0 ? c.startClosed : c.endClosed;
            const int closedPixels = countNear (image, lock, closedColours);
            const int openPixels = countNear (image, lock, openColours);
            // At least 5 pixels must show the expected state and at most 1 stray pixel the other,
            // which leaves room for smoothed edges.
            EXPECT_GT (closed ? closedPixels : openPixels, 4);
            EXPECT_LT (closed ? openPixels : closedPixels, 2);
        }
    }
}

// The start lock reaches 14 + 8 = 22 px left of the card, so a card at the canvas edge has no
// space for it, while the end lock is unaffected.
TEST_F (LfoEditOverlayFixture, ALockTheCanvasEdgeWouldPushAsideIsLeftOut)
{
    // The card starts at the canvas's left edge: the start lock would have to move, so it is not drawn
    open (0.0);
    const auto image = paint();
    ASSERT_FALSE (drawn().speedCard.isEmpty());
    EXPECT_TRUE (drawn().speedLocks[0].isEmpty());
    EXPECT_FALSE (drawn().speedLocks[1].isEmpty());

    // With the card closed there are no locks at all
    roll.getLfoEdit().speedCardNoteId = -1;
    // The boxes belong to the last paint, so closing the card shows in them only after another
    // one.
    paint();
    EXPECT_TRUE (drawn().speedCard.isEmpty());
    EXPECT_TRUE (drawn().speedLocks[0].isEmpty() && drawn().speedLocks[1].isEmpty());
}

TEST_F (LfoEditOverlayFixture, PhaseButtonSitsRightOfTheShapeChipWhenThereIsRoom)
{
    open (4.0);
    auto image = paint();
    const auto chip = drawn().shapeChip, button = drawn().phaseButton;
    ASSERT_FALSE (chip.isEmpty());
    ASSERT_FALSE (button.isEmpty());
    // The button keeps a gap of 4 px to the chip and shares its top edge.
    EXPECT_FLOAT_EQ (button.getX(), chip.getRight() + 4.0f);
    EXPECT_FLOAT_EQ (button.getY(), chip.getY());
    EXPECT_FLOAT_EQ (button.getWidth(), 20.0f);

    // The double arrow runs down the middle of the button in the chip's colour, the rest is the dark panel
    const auto centre = button.getCentre().toInt();
    const auto arrow = image.getPixelAt (centre.x, centre.y);
    // Sampled 4 px in from the left edge, clear of the arrow in the middle. Only the brightness is
    // compared, so the test holds for other chip colours.
    const auto panel = image.getPixelAt ((int) button.getX() + 4, (int) button.getY() + 10);
    EXPECT_GT (arrow.getBrightness(), panel.getBrightness() + 0.3f);

    // Near the right edge the chip keeps its place but the button has no room
    open (29.0);
    paint();
    ASSERT_FALSE (drawn().shapeChip.isEmpty());
    // The button would need 4 px of gap and 20 px of width, 24 in all, and would end at or beyond
    // 2 px from the right edge. On a roll 1000 px wide that is a chip ending at 974 or later.
    EXPECT_LE ((float) roll.getWidth() - 2.0f, drawn().shapeChip.getRight() + 24.0f);
    EXPECT_TRUE (drawn().phaseButton.isEmpty());
}

TEST_F (LfoEditOverlayFixture, HoverOverTheDrawnControlsGivesTheirHintsAndCursors)
{
    using Lfo = RollHoverHints::Lfo;
    open (4.0);
    paint();

    // The boxes are copied here, before any move, so every case aims at what this one paint drew.
    const struct
    {
        juce::Rectangle<float> box;
        Lfo hint;
    } cases[] = { { drawn().speedLocks[0], Lfo::speedLockStart },
                  { drawn().speedLocks[1], Lfo::speedLockEnd },
                  { drawn().phaseButton, Lfo::phase },
                  { drawn().shapeChip, Lfo::shape } };

    for (const auto& c : cases)
    {
        ASSERT_FALSE (c.box.isEmpty());

        // Anywhere within 3 px of the drawn box
        for (const auto at : { c.box.getCentre(), c.box.getTopLeft().translated (-2.5f, -2.5f) })
        {
            // The second position lies 2.5 px outside the corner on both axes, which is still
            // inside the 3 px margin.
            testsupport::treeMouseMove (roll, moveAt (roll, at));
            EXPECT_EQ (roll.getHover().getHoverHintText(), RollHoverHints::lfo (c.hint));
            EXPECT_EQ (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        }
    }

    // Closed for editing, the same places say nothing of the controls
    const auto lock = drawn().speedLocks[0].getCentre();
    // No paint comes between closing the edit and the move, so the hint must depend on the edit
    // target and not on a repaint having removed the boxes.
    roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
    testsupport::treeMouseMove (roll, moveAt (roll, lock));
    EXPECT_NE (roll.getHover().getHoverHintText(), RollHoverHints::lfo (Lfo::speedLockStart));
}

TEST_F (LfoEditOverlayFixture, TheBandWidensTheRecordedDepthLineTopAndDrawsNothingBelowEightPixelsABeat)
{
    open (4.0);
    paint();
    // Keyed by note id and LFO index. Smaller y is higher up: a depth of 2 semitones at 20 px each
    // puts the top at 338 - 40 = 298, with half a pixel of tolerance.
    const auto& tops = roll.getPaintPass().getNotePainter().lfoDepthLineTop;
    const auto found = tops.find ({ id, 0 });
    ASSERT_NE (found, tops.end());

    // The upright band reaches two semitones (40 px) above the row centre
    EXPECT_LE (found->second, 338.0f - 40.0f + 0.5f);

    // (the overlay alone: a full paint would fit the zoom to the content again)
    changeView (roll, [] (RollViewport& view) { view.setZoomX (0.2f); });
    // Makes sure the zoom really fell below the limit; without it the empty boxes below would
    // prove nothing.
    ASSERT_LT (roll.getViewport().getPixelsPerBeat(), 8.0f);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // The earlier paint filled these boxes, so finding them empty shows that the overlay clears
    // them even when it draws nothing, and no old box is left to be pressed.
    roll.getPaintPass().getLfoOverlay().drawLFOEditOverlay (g);
    EXPECT_TRUE (drawn().speedCard.isEmpty() && drawn().shapeChip.isEmpty() && drawn().phaseButton.isEmpty());
    EXPECT_TRUE (roll.getLfoEdit().pullUpRails.empty());
}

TEST_F (LfoEditOverlayFixture, HoveringTheBandOrThePostThickensTheDepthLineOrThePost)
{
    open (4.0);
    // With the card closed, its drawing plays no part in the pictures compared below.
    roll.getLfoEdit().speedCardNoteId = -1;
    const auto* note = roll.getWorkingCopy().findWorkingNote (id);
    ASSERT_NE (note, nullptr);
    float x0 = 0.0f, x1 = 0.0f, lineY = 0.0f, postX = 0.0f, postTop = 0.0f, postBottom = 0.0f;

    const auto plain = paint();
    // The positions of line and post come from the hit test, so the painted parts are checked
    // where the pointer would find them.
    ASSERT_TRUE (roll.getHitTest().lfoRail (roll.getViewport(), *note, 0, x0, x1, lineY));
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), *note, 0, postX, postTop, postBottom));

    // Counts pixels that differ at all, without a tolerance; this works because the pictures show
    // the same note at the same zoom.
    const auto differing = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };

    // Keeps 4 px away from both ends of the line, so changes at the ends do not count. A line from
    // x 125 to 250 is compared from 129 over 117 px, in a strip 8 px high around it.
    const auto lineArea = juce::Rectangle<int> ((int) x0 + 4, (int) lineY - 4, (int) (x1 - x0) - 8, 8);
    // Works whichever end of the post is higher and trims 2 px off each. Ends at 300 and 340 give
    // a top of 302 and a height of 36.
    const auto postArea = juce::Rectangle<int> ((int) postX - 4, (int) std::min (postTop, postBottom) + 2, 8,
                                                (int) std::abs (postBottom - postTop) - 4);

    // The marks hold a note id, or -1 for none. They are set directly, so this tests the painting
    // alone and not the finding of the hover.
    roll.getHover().marks().lfoBand = id;
    const auto bandHovered = paint();
    EXPECT_GT (differing (plain, bandHovered, lineArea), 10);

    // The band mark has to go first, or its thicker line would be part of the picture for the
    // post.
    roll.getHover().marks().lfoBand = -1;
    roll.getHover().marks().lfoDepthHandle = id;
    const auto postHovered = paint();
    EXPECT_GT (differing (plain, postHovered, postArea), 4);
    roll.getHover().marks().lfoDepthHandle = -1;
}

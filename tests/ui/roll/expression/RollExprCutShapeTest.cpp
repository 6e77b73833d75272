/*
 * Checks the chip that appears after a note with an expression shape is cut, where the user picks
 * between the whole shape on each piece and the shape split across them. The ExprCutChip tests
 * drive layout, painting and presses on a bare component. The fixture tests put cut pieces into
 * the store, call showExprCutChip with their ids and a position, and then read the notes, the chip
 * and the list of cut notes. The last choice is kept between cuts and decides what a new chip
 * applies at once.
 */
#include "ui/roll/expression/RollExprCutShape.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/ExprShapeChips.h"
#include "ui/roll/expression/RollExpressionTool.h"

#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/ShapeRender.h"
#include "model/notes/sequence/NoteEdits.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The layout multiplies by factors such as 1.3 and 2.2 in float, so the edges are compared with a
// tolerance and not exactly.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h)
{
    EXPECT_NEAR (r.getX(), x, 1e-3);
    EXPECT_NEAR (r.getY(), y, 1e-3);
    EXPECT_NEAR (r.getWidth(), w, 1e-3);
    EXPECT_NEAR (r.getHeight(), h, 1e-3);
}

juce::MouseEvent pressOnCutChip (juce::Component& c, juce::Point<float> at)
{
    return testsupport::mouseEventAt (c, at);
}

/** A shape spread over each note, as the Expression tool writes it for the left or right part of a cut note. */
ExprLayer perNoteShape (double partFrom, double partTo, double length)
{
    auto spec = makeDefaultExprSettings();
    spec.spread = 0;
    spec.target = 0;
    return makeExprLayer (spec, { 0.0, 1.0 }, 7, length, { partFrom, partTo });
}

// The remembered choice is static and outlives the fixture. It is set back to whole each on both
// sides of a test, or a split chosen in one test would decide the first chip of the next.
class RollExprCutShapeTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        RollExprCutShape::setLastChoice (false);
    }

    void TearDown() override
    {
        RollExprCutShape::setLastChoice (false);
        KnownViewFixture::TearDown();
    }

    /** The two pieces of a note cut in half, each with its part of a per-note shape. */
    std::pair<int, int> addCutPieces (double start = 0.0)
    {
        NoteData left;
        left.start = start;
        left.length = 1.0;
        left.exprLayers = { perNoteShape (0.0, 0.5, 1.0) };
        NoteData right = left;
        right.start = start + 1.0;
        // The parts meet at 0.5, so the two pieces together cover the shape once, as one uncut
        // note would.
        right.exprLayers = { perNoteShape (0.5, 1.0, 1.0) };
        const auto pieces = std::make_pair (store.addNote (left), store.addNote (right));
        // The notes went straight into the store, so the roll's working copy has to be brought up
        // to date before the cut tool is used.
        roll.getWorkingCopy().syncNotesFromStore();
        return pieces;
    }

    RollExprCutShape& cut() { return roll.getTools().getExpressionTool().getCutShape(); }
};
} // namespace

TEST (ExprCutChip, LayoutFollowsTheScale)
{
    for (const float s : { 1.0f, 1.5f })
    {
        ExprCutChip chip (false, s);
        EXPECT_EQ (chip.getWidth(), (int) (270.0f * s));
        EXPECT_EQ (chip.getHeight(), (int) (28.0f * s));
        const float w = (float) chip.getWidth(), h = (float) chip.getHeight();
        const float d = h - 6.0f * s;
        // The two segments share what the label, the close box and two margins leave over. At
        // scale 1.5 the chip is 405 by 42 and d is 33, so p = (405 - 6 - 42.9 - 6 - 92.4) / 2 =
        // 128.85.
        const float p = (w - 4.0f * s - 1.3f * d - 4.0f * s - 2.2f * h) / 2.0f;

        expectRect (chip.getLabelArea(), 0.0f, 0.0f, 2.2f * h, h);
        expectRect (chip.getCloseBox(), w - 4.0f * s - 1.3f * d, 3.0f * s, 1.3f * d, d);
        // Segments start p apart but are 2s narrower, which leaves a gap between them: at scale 1
        // the first ends at 145.5 and the second starts at 147.5.
        expectRect (chip.getSegment (0), 2.2f * h, 3.0f * s, p - 2.0f * s, d);
        expectRect (chip.getSegment (1), p + 2.2f * h, 3.0f * s, p - 2.0f * s, d);
    }

    // At scale 1: the label 61.6 wide, the segments 83.9 wide from 61.6 and 147.5, the close box from 237.4
    ExprCutChip chip (false, 1.0f);
    EXPECT_NEAR (chip.getSegment (1).getX(), 147.5f, 1e-3);
    EXPECT_NEAR (chip.getCloseBox().getX(), 237.4f, 1e-3);
}

TEST (ExprCutChip, PaintsTheSelectedSegmentFilled)
{
    for (const bool split : { false, true })
    {
        ExprCutChip chip (split, 1.0f);
        juce::Image image (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
        {
            // The graphics context ends with this block, so the drawing is finished before any
            // pixel is read.
            juce::Graphics g (image);
            chip.paint (g);
        }

        // Just inside the top left of each segment, clear of its label: the fill shows only on the chosen one
        const auto background = image.getPixelAt (2, chip.getHeight() / 2);
        for (int i = 0; i < 2; ++i)
        {
            const auto seg = chip.getSegment (i);
            const auto pixel = image.getPixelAt ((int) seg.getX() + 4, (int) seg.getY() + 3);
            // Segment 0 stands for whole and segment 1 for split. With split false, i = 0 gives
            // false != false, so its pixel must differ from the background, while i = 1 gives true
            // and must match it. With split true the two swap.
            EXPECT_EQ (pixel == background, (i == 1) != split) << "segment " << i << " split " << split;
        }
    }
}

TEST (ExprCutChip, SegmentsChooseAndTheCheckMarkDismisses)
{
    ExprCutChip chip (false, 1.0f);
    int choices = 0, dismissals = 0;
    bool last = false;
    chip.onChoice = [&] (bool split)
    {
        ++choices;
        last = split;
    };
    chip.onDismiss = [&] { ++dismissals; };

    chip.mouseDown (pressOnCutChip (chip, chip.getSegment (1).getCentre()));
    EXPECT_EQ (choices, 1);
    EXPECT_TRUE (last);
    // The callback here only counts and records, so the chip must update its own selection on the
    // press.
    EXPECT_TRUE (chip.isSplitChosen());

    chip.mouseDown (pressOnCutChip (chip, chip.getSegment (0).getCentre()));
    EXPECT_FALSE (last);
    EXPECT_FALSE (chip.isSplitChosen());

    chip.mouseDown (pressOnCutChip (chip, chip.getLabelArea().getCentre()));
    EXPECT_EQ (choices, 2) << "a press on the label does nothing";
    EXPECT_EQ (dismissals, 0);

    chip.mouseMove (pressOnCutChip (chip, chip.getCloseBox().getCentre()));
    EXPECT_TRUE (chip.isCloseHovered());
    chip.mouseDown (pressOnCutChip (chip, chip.getCloseBox().getCentre()));
    EXPECT_EQ (dismissals, 1);
}

TEST (ExprAddChip, FitsItsLabelAndCallsBack)
{
    ExprAddChip chip ("Add 2 notes", 0xff22c55e, 1.0f);
    EXPECT_EQ (chip.getHeight(), 22);
    EXPECT_GT (chip.getWidth(), 30);
    int clicks = 0;
    chip.onClick = [&] { ++clicks; };
    chip.mouseDown (pressOnCutChip (chip, { 5.0f, 5.0f }));
    EXPECT_EQ (clicks, 1);

    juce::Image image (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
    {
        juce::Graphics g (image);
        chip.paint (g);
    }
    // The "+" is drawn in the chip's colour at (11, middle)
    const auto plus = image.getPixelAt (11, chip.getHeight() / 2);
    // The colour 0xff22c55e has far more green (c5) than red (22), so a surplus of green shows
    // that the plus was drawn in it.
    EXPECT_GT (plus.getGreen(), plus.getRed());
}

TEST_F (RollExprCutShapeTest, WholeEachIsTheFirstChoiceAndSplitGivesThePartsBackWithoutAnUndoStep)
{
    const auto [left, right] = addCutPieces();
    // This is a copy, taken before the chip is shown, because showing it rewrites the layers of
    // the stored note.
    const auto cutLayers = NoteEdits::findNote (store, left)->exprLayers;
    // Counted after the pieces were added, so only a step pushed by the chip itself could change
    // it.
    const int undo = store.getNumUndoStates();

    cut().showExprCutChip ({ { left, right } }, { 400.0f, 300.0f });
    ASSERT_NE (cut().getChip(), nullptr);
    EXPECT_FALSE (cut().getChip()->isSplitChosen());
    EXPECT_EQ (cut().getCutNotes().size(), 2u);

    // Whole each: every piece shows the whole shape over its own length
    for (const int id : { left, right })
    {
        const auto n = *NoteEdits::findNote (store, id);
        ASSERT_EQ (n.exprLayers.size(), 1u);
        const auto& layer = n.exprLayers[0];
        EXPECT_EQ (layer.partFrom, 0.0);
        EXPECT_EQ (layer.partTo, 1.0);
        // A changed part range is not enough: the stored curve must also have been rendered again
        // for the piece's own length, or the note would go on playing the half it had after the
        // cut.
        EXPECT_EQ (layer.renderedCurve, renderShapeSegment (ShapeSpec (layer), layer.from, layer.to, n.length));
    }

    // Calls the chip's callback directly, which stands in for a press on the split segment.
    cut().getChip()->onChoice (true);
    EXPECT_TRUE (RollExprCutShape::getLastChoice());
    EXPECT_EQ (NoteEdits::findNote (store, left)->exprLayers, cutLayers);
    EXPECT_EQ (store.getNumUndoStates(), undo);

    // The next cut starts from the remembered choice
    const auto [left2, right2] = addCutPieces (8.0);
    const auto cutLayers2 = NoteEdits::findNote (store, right2)->exprLayers;
    cut().showExprCutChip ({ { left2, right2 } }, { 400.0f, 300.0f });
    ASSERT_NE (cut().getChip(), nullptr);
    EXPECT_TRUE (cut().getChip()->isSplitChosen());
    // With split remembered, showing the chip must leave the parts as the cut wrote them.
    EXPECT_EQ (NoteEdits::findNote (store, right2)->exprLayers, cutLayers2);

    // The first cut's pieces are no longer affected
    cut().applyCutShapeChoice (false);
    EXPECT_EQ (NoteEdits::findNote (store, left)->exprLayers, cutLayers);
}

TEST_F (RollExprCutShapeTest, APlainCutShowsNoChipAndRemovesTheLastOne)
{
    const auto [left, right] = addCutPieces();
    cut().showExprCutChip ({ { left, right } }, { 400.0f, 300.0f });
    ASSERT_NE (cut().getChip(), nullptr);

    const int a = NoteEdits::addNoteAt (store, 60, 4.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 60, 5.0, 1.0);
    // These notes carry no shape, so there is nothing to choose. The old chip has to go as well,
    // since its pieces are no longer the current cut.
    cut().showExprCutChip ({ { a, b } }, { 400.0f, 300.0f });
    EXPECT_EQ (cut().getChip(), nullptr);
    EXPECT_TRUE (cut().getCutNotes().empty());
}

TEST_F (RollExprCutShapeTest, TheChipSitsAboveTheCutOrBelowItNearTheTop)
{
    const auto [left, right] = addCutPieces();
    cut().showExprCutChip ({ { left, right } }, { 400.0f, 300.0f });
    auto* chip = cut().getChip();
    ASSERT_NE (chip, nullptr);
    EXPECT_EQ (chip->getParentComponent(), &roll);
    // The chip is centred on the cut with 8 pixels between its bottom and the point. If it
    // measures 270 by 28, it lands at (265, 264).
    EXPECT_EQ (chip->getX(), (int) (400.0f - chip->getWidth() / 2.0f));
    EXPECT_EQ (chip->getY(), (int) (300.0f - chip->getHeight() - 8.0f));

    // (the first chip gave its pieces the whole shape: the second cut is of other notes)
    const auto [left2, right2] = addCutPieces (8.0);
    const float top = (float) roll.getViewport().getHeaderHeight();
    // Only 10 pixels under the header there is no room above: a chip 28 high would start at top -
    // 26. It goes below the point instead, h + 16 under it, and x = 0 is pushed right to just past
    // the keys.
    cut().showExprCutChip ({ { left2, right2 } }, { 0.0f, top + 10.0f });
    // Fetched again because the second cut shows a new chip, so the earlier pointer must not be
    // used.
    chip = cut().getChip();
    ASSERT_NE (chip, nullptr);
    EXPECT_EQ (chip->getX(), roll.getViewport().getKeyWidth() + 4);
    EXPECT_EQ (chip->getY(), (int) (top + 10.0f + chip->getHeight() + 16.0f));
}

TEST_F (RollExprCutShapeTest, TheCheckMarkRemovesTheChipOnTheMessageLoop)
{
    const auto [left, right] = addCutPieces();
    cut().showExprCutChip ({ { left, right } }, { 400.0f, 300.0f });
    ASSERT_NE (cut().getChip(), nullptr);

    cut().getChip()->onDismiss();
    EXPECT_NE (cut().getChip(), nullptr) << "still there inside its own click";
    // Removal waits for the message loop, because the chip would otherwise be destroyed while its
    // own callback is still running. The loop gets 20 ms to deliver it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (cut().getChip(), nullptr);
    EXPECT_TRUE (cut().getCutNotes().empty());
}

/*
 * Tests editing a note's pitch LFO with the mouse, and the overlay that draws it, on a real editor
 * whose view is fixed so that pixel positions can be worked out by hand. The fixture stores one
 * note with one LFO, syncs the editor's working copy and makes that LFO the edit target. A drag
 * test then arms a gesture directly, sends drag and release events through the component tree and
 * reads the result back from the store. A drag that moved something must end as one undo step,
 * which is undone so that it does not leak into the next table case. The overlay tests paint into
 * a transparent image and probe its pixels.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHitTest.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/lfo/RollLfoEdit.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

// The left button is added to every event, releases included. The press time is taken once, on the
// first call, so a press, its drags and its release all carry the same one.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int mods = 0)
{
    static const auto pressTime = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (left | mods),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, pressTime, down, pressTime, 1, false);
}

CurvePointList envelope (std::initializer_list<std::pair<double, double>> points)
{
    CurvePointList list;
    for (const auto& [t, v] : points)
        list.push_back (CurvePoint (t, v));
    return list;
}
} // namespace

/** A four-beat note at pitch 60 (x 46 .. 171, row centre y 338, 20 px a semitone) with an LFO open for editing
    over its whole length: depth 4, depth points at t 0, 0.5 and 1, speed points likewise; the speed box at
    (46, 200, 125, 44).
*/
class LfoPointDragFixture : public KnownViewFixture
{
protected:
    // Order matters here: the LFO goes into the store first, the sync then brings it into the
    // working copy, and only then can it become the target. None of these edits may leave an undo
    // step, because releaseAndUndo() expects an empty history after a single undo.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // This is static state that outlives the fixture, so it is reset to keep an LFO remembered
        // during an earlier test out of this one.
        RollLfoEdit::rememberedLfo() = {};
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        NoteLfo lfo;
        lfo.t0 = 0.0;
        lfo.t1 = 1.0;
        lfo.cycles = 2.0;
        lfo.depth = 4.0;
        lfo.shape = makeDefaultSineShape();
        // Values are shares of the depth: the middle point's 0.5 of 4 is 2 semitones, 40 px above
        // the row centre, at y 298.
        lfo.depthEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        lfo.speedEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve ({}, lfo));
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        // Set by hand because the speed point tests never paint, and it is painting that lays the
        // box out.
        roll.getLfoEdit().setSpeedBox ({ 46.0f, 200.0f, 125.0f, 44.0f });
    }

    // Reads the store, not the working copy. The note must exist, so the test that deletes it asks
    // findNote() itself.
    NoteData note() const { return *NoteEdits::findNote (store, id); }
    // The reference points into kept, which the next call overwrites; copy whatever has to survive
    // another edit or call.
    const NoteLfo& lfo() const
    {
        kept = note();
        return kept.lfos[0];
    }

    // Finds the point from the working copy, so a change made in the store shows up here only
    // after a sync.
    juce::Point<float> depthPoint (int j)
    {
        juce::Point<float> p;
        EXPECT_TRUE (roll.getPointerRouter().getCurveGestures().lfoPointPosition (
            roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0, j, p));
        return p;
    }

    // Sends no press: the gesture has to be armed beforehand, which lets a test choose the point
    // or handle without relying on hit-testing.
    void dragTo (juce::Point<float> p, int mods = 0)
    {
        testsupport::treeMouseDrag (roll, mouseAt (roll, down, p, mods));
    }
    void release (juce::Point<float> p, int mods = 0)
    {
        testsupport::treeMouseUp (roll, mouseAt (roll, down, p, mods));
    }

    /** Releases, then checks one undo step brings the note back exactly. */
    void releaseAndUndo (juce::Point<float> p, const NoteData& before, int mods = 0)
    {
        release (p, mods);
        ASSERT_TRUE (store.canUndo());
        store.undo();
        EXPECT_TRUE (note() == before);
        // The history must be empty after one undo, so however many times the drag published, it
        // counts as a single step.
        EXPECT_FALSE (store.canUndo());
        // Undo changed only the store; without this sync the next case would take its point
        // position from the dragged note.
        roll.getWorkingCopy().syncNotesFromStore();
    }

    int id = -1;
    // The press position carried by the events of dragTo() and release(). Tests that drag set it
    // before arming, so that both agree.
    juce::Point<float> down;
    mutable NoteData kept;
};

// The value comes from the pointer's height as a share of the depth, and a height close to a whole
// semitone is pulled onto it unless Ctrl is held. Above the top the value stays at 1 and the depth
// itself grows.
TEST_F (LfoPointDragFixture, DepthPointTakesTimeAndValueCatchingWholeSemitones)
{
    const struct
    {
        double semitones;
        int mods;
        double t, value, depth;
    } cases[] = {
        { 2.9, alt, 0.3, 0.75, 4.0 }, // 2.9 st catches 3
        { 2.8, alt, 0.3, 0.7, 4.0 }, // 2.8 stays
        { 2.9, alt | ctrl, 0.3, 0.725, 4.0 }, // Ctrl: no catch
        { 4.4, alt, 0.3, 1.0, 4.4 }, // 10 % above the top raises the depth by 10 %
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.semitones);
        const auto before = note();
        down = depthPoint (1);
        ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 0, down));

        // x is 83.5, which is t 0.3. At 2.9 semitones y is 280 and the plain share is 2.9 / 4 =
        // 0.725, but the catch at 3 makes it 0.75. At 4.4 the share would be 1.1, so the value is
        // held at 1 and the depth becomes 4.4.
        const juce::Point<float> to { 46.0f + 0.3f * 125.0f, 338.0f - 20.0f * (float) c.semitones };
        const auto version = store.getVersion();
        dragTo (to, c.mods);
        EXPECT_EQ (store.getVersion(), version + 1); // one publish for the event
        EXPECT_NEAR (lfo().depthEnv[1].t, c.t, 1.0e-6);
        EXPECT_NEAR (lfo().depthEnv[1].value, c.value, 1.0e-6);
        EXPECT_NEAR (lfo().depth, c.depth, 1.0e-6);
        releaseAndUndo (to, before, c.mods);
    }
}

TEST_F (LfoPointDragFixture, EndDepthPointsKeepTheirTimeAndMiddleOnesStayBetweenNeighbours)
{
    const struct
    {
        int point;
        float x;
        double t;
    } cases[] = { { 0, 120.0f, 0.0 }, { 2, 60.0f, 1.0 }, { 1, 20.0f, 0.01 }, { 1, 200.0f, 0.99 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.point);
        const auto before = note();
        down = depthPoint (c.point);
        ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (c.point, 0, down));
        dragTo ({ c.x, 318.0f }, alt);
        EXPECT_NEAR (lfo().depthEnv[(size_t) c.point].t, c.t, 1.0e-6);
        releaseAndUndo ({ c.x, 318.0f }, before, alt);
    }
}

// Handle offsets are measured from the point: 125 px is 1 in t and 80 px (4 semitones of 20 px) is
// 1 in value, so 12.5 and -20 px give 0.1 and 0.25. In the second case -100 px would be -0.8, but
// only 0.5 is left before the start; the height shrinks by the same 0.5 / 0.8, from 0.25 to
// 0.15625, which keeps the handle's direction.
TEST_F (LfoPointDragFixture, DepthHandlesFollowTheSideMirrorSmoothPointsAndStayWithinTheSpan)
{
    const struct
    {
        int side;
        bool broken;
        float dx, dy;
        double inX, inY, outX, outY;
    } cases[] = {
        { 1, false, 12.5f, -20.0f, -0.1, -0.25, 0.1, 0.25 }, // out, mirrored
        { -1, false, -100.0f, -20.0f, -0.5, 0.15625, 0.5, -0.15625 }, // in, limited to t
        { -1, true, 12.5f, -20.0f, 0.0, 0.25, 0.0, 0.0 }, // broken: only the in-handle, never forwards
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        if (c.broken)
        {
            // Breaking the point is setup, not part of the drag, so it comes before the copy that
            // undo is compared with. The flag stays set afterwards, which is why this case is the
            // last one.
            auto points = lfo().depthEnv;
            points[1].setBroken (true);
            NoteEdits::setPitchLfoPoints (store, id, 0, points);
            roll.getWorkingCopy().syncNotesFromStore();
        }

        const auto before = note();
        down = depthPoint (1);
        ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, c.side, down));
        const auto version = store.getVersion();
        dragTo (down.translated (c.dx, c.dy));
        EXPECT_EQ (store.getVersion(), version + 1);
        const auto p = lfo().depthEnv[1];
        EXPECT_NEAR (p.inX(), c.inX, 1.0e-6);
        EXPECT_NEAR (p.inY(), c.inY, 1.0e-6);
        EXPECT_NEAR (p.outX(), c.outX, 1.0e-6);
        EXPECT_NEAR (p.outY(), c.outY, 1.0e-6);
        releaseAndUndo (down.translated (c.dx, c.dy), before);
    }
}

// In the 125 x 44 box, x 77.25 is 31.25 / 125 = 0.25 and y 222 is 22 px above the bottom edge,
// 0.5. Positions outside are limited to the box, and end points keep their time as in the depth
// curve.
TEST_F (LfoPointDragFixture, SpeedPointsMoveInTheSpeedBox)
{
    const struct
    {
        int point;
        juce::Point<float> to;
        double t, value;
    } cases[] = { { 1, { 77.25f, 222.0f }, 0.25, 0.5 },
                  { 1, { 20.0f, 300.0f }, 0.01, 0.0 },
                  { 0, { 100.0f, 211.0f }, 0.0, 0.75 },
                  { 2, { 60.0f, 233.0f }, 1.0, 0.25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.point);
        const auto before = note();
        // The press is not on the point, as the middle one sits at x 108.5, yet the results match
        // the pointer's own place: a speed drag is absolute, not an offset from the press.
        down = { 100.0f, 222.0f };
        ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoSpeedPointDrag (c.point, down));
        dragTo (c.to, alt);
        EXPECT_NEAR (lfo().speedEnv[(size_t) c.point].t, c.t, 1.0e-6);
        EXPECT_NEAR (lfo().speedEnv[(size_t) c.point].value, c.value, 1.0e-6);
        releaseAndUndo (c.to, before, alt);
    }
}

TEST_F (LfoPointDragFixture, NoOpBadPositionsAndADeletedNoteLeaveNothingBehind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto before = note();

    // Armed and released without a move: no undo step
    down = depthPoint (1);
    ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 1, down));
    release (down);
    EXPECT_FALSE (store.canUndo());

    // Positions that are not numbers change nothing
    for (const int side : { 0, 1 })
    {
        // Side 0 drags the point and side 1 its out-handle. Both must reject NaN and infinity,
        // since a single such coordinate would spread into the stored curve.
        ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, side, down));
        dragTo ({ nan, 300.0f });
        dragTo ({ 100.0f, std::numeric_limits<float>::infinity() });
        release ({ nan, nan });
        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
    }

    ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoSpeedPointDrag (1, down));
    dragTo ({ nan, 220.0f });
    release ({ nan, 220.0f });
    EXPECT_TRUE (note() == before);

    // The note goes away mid-drag
    ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 0, down));
    // The gesture is still armed when its note disappears. The later events must cope with the
    // missing note and not bring it back, and arming again must be refused.
    store.removeNoteById (id);
    roll.getWorkingCopy().syncNotesFromStore();
    dragTo (down.translated (10.0f, -10.0f));
    release (down.translated (10.0f, -10.0f));
    EXPECT_FALSE (NoteEdits::findNote (store, id).has_value());
    EXPECT_FALSE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 0, down));
}

//==============================================================================
namespace
{
// The image starts fully transparent, so alpha alone tells whether the overlay drew at this spot.
bool opaque (const juce::Image& image, juce::Point<float> p, int atLeast = 150)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getAlpha() >= atLeast;
}

/** Pixels of the handle orange (strong red, little blue) in the 15 x 15 px square around c. */
int orangePixels (const juce::Image& image, juce::Point<float> c)
{
    int count = 0;

    for (int y = juce::roundToInt (c.y) - 7; y <= juce::roundToInt (c.y) + 7; ++y)
        for (int x = juce::roundToInt (c.x) - 7; x <= juce::roundToInt (c.x) + 7; ++x)
            if (const auto px = image.getPixelAt (x, y);
                px.getAlpha() > 128 && px.getRed() > 180 && px.getBlue() < 110 && px.getGreen() < 160)
                ++count;

    return count;
}
} // namespace

class LfoOverlayFixture : public LfoPointDragFixture
{
protected:
    // Painting also lays out the overlay's widgets and speed box, so tests paint first and read
    // those rectangles afterwards.
    juce::Image paintOverlay()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getLfoOverlay().drawLFOEditOverlay (g);
        return image;
    }
};

TEST_F (LfoOverlayFixture, PressedDepthPointShowsItsValueLabelAndTheDepthLabel)
{
    const auto at = depthPoint (1);
    float x0 = 0.0f, x1 = 0.0f, lineY = 0.0f;
    ASSERT_TRUE (
        roll.getHitTest().lfoRail (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0, x0, x1, lineY));
    // Spots inside the two labels: one up and to the right of the point, the other just past the
    // right end of the LFO's rail.
    const juce::Point<float> valueLabel { at.x + 8.0f, at.y - 16.0f }, depthLabel { x1 + 9.0f, lineY };

    const auto idle = paintOverlay();
    EXPECT_FALSE (opaque (idle, valueLabel));
    EXPECT_FALSE (opaque (idle, depthLabel));

    ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 0, at));
    const auto pressed = paintOverlay();
    EXPECT_TRUE (opaque (pressed, valueLabel));
    EXPECT_TRUE (opaque (pressed, depthLabel));
    release (at);

    // A handle drag shows the depth label but no value label
    ASSERT_TRUE (roll.getPointerRouter().getCurveGestures().armLfoPointDrag (1, 1, at));
    const auto handle = paintOverlay();
    EXPECT_FALSE (opaque (handle, valueLabel));
    EXPECT_TRUE (opaque (handle, depthLabel));
    release (at);
}

TEST_F (LfoOverlayFixture, HandleEndsOfTheHoveredLfoGetStars)
{
    const auto at = depthPoint (1);
    // Where the handles set below will end: 0.2 x 125 = 25 px sideways and 0.25 x 80 = 20 px up or
    // down. Nothing orange may be there before they exist.
    const juce::Point<float> outEnd { at.x + 25.0f, at.y - 20.0f }, inEnd { at.x - 25.0f, at.y + 20.0f };
    EXPECT_LT (orangePixels (paintOverlay(), outEnd), 4);

    auto points = lfo().depthEnv;
    points[1].setOutX (0.2);
    points[1].setOutY (0.25);
    points[1].setInX (-0.2);
    points[1].setInY (-0.25);
    NoteEdits::setPitchLfoPoints (store, id, 0, points);
    roll.getWorkingCopy().syncNotesFromStore();

    const auto image = paintOverlay();
    EXPECT_GT (orangePixels (image, outEnd), 8);
    EXPECT_GT (orangePixels (image, inEnd), 8);

    // Not hovered: no stars (the depth line's edge may still touch the square)
    roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
    // The note is selected in place of the hover, which shows that selection alone does not bring
    // the stars out.
    roll.getSelection().setNoteIds ({ id });
    EXPECT_LT (orangePixels (paintOverlay(), outEnd), 4);
}

// The card's size follows the LFO: t 0 to 1 of the note is x 46 to 171, so it is 125 px wide.
// While it is open the chip has to move above it.
TEST_F (LfoOverlayFixture, ShapeChipSitsAboveTheDepthLineAndTheSpeedCardSpansTheLfo)
{
    auto image = paintOverlay();
    const auto chip = roll.getLfoEdit().widgets.shapeChip;
    ASSERT_FALSE (chip.isEmpty());
    EXPECT_FLOAT_EQ (chip.getWidth(), 56.0f);
    EXPECT_FLOAT_EQ (chip.getHeight(), 20.0f);
    EXPECT_TRUE (opaque (image, chip.getTopLeft().translated (2.0f, 2.0f)));
    EXPECT_FALSE (opaque (image, chip.getTopLeft().translated (2.0f, -4.0f)));
    float x0 = 0.0f, x1 = 0.0f, lineY = 0.0f;
    ASSERT_TRUE (
        roll.getHitTest().lfoRail (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0, x0, x1, lineY));
    EXPECT_LE (chip.getBottom(), lineY);
    EXPECT_TRUE (roll.getLfoEdit().widgets.speedCard.isEmpty());

    // The speed card, opened on the hovered LFO, spans the LFO and becomes the speed box
    roll.getLfoEdit().speedCardNoteId = id;
    roll.getLfoEdit().speedCardIndex = 0;
    image = paintOverlay();
    const auto card = roll.getLfoEdit().widgets.speedCard;
    ASSERT_FALSE (card.isEmpty());
    EXPECT_FLOAT_EQ (card.getX(), 46.0f);
    EXPECT_FLOAT_EQ (card.getWidth(), 125.0f);
    EXPECT_FLOAT_EQ (card.getHeight(), 44.0f);
    EXPECT_EQ (roll.getLfoEdit().getSpeedBox(), card);
    EXPECT_TRUE (opaque (image, card.getCentre()));
    EXPECT_LE (roll.getLfoEdit().widgets.shapeChip.getBottom(), card.getY());

    // Leaving the LFO closes the card
    roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
    paintOverlay();
    EXPECT_EQ (roll.getLfoEdit().speedCardNoteId, -1);
    EXPECT_TRUE (roll.getLfoEdit().widgets.speedCard.isEmpty());
}

TEST_F (LfoOverlayFixture, DraggedSpeedPostShowsTheCycleCount)
{
    const auto idle = paintOverlay(); // closes the speed box the fixture set: no card is open
    float x = 0.0f, top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0,
                                                   x, top, bottom));
    const juce::Point<float> label { x + 14.0f, top + 6.0f };
    EXPECT_FALSE (opaque (idle, label));

    // A real press goes through the router here, so this test also covers hit-testing; part 2
    // confirms that it grabbed the post and not the rest of the span.
    down = { std::round (x), std::round ((top + bottom) * 0.5f) };
    testsupport::treeMouseDown (roll, mouseAt (roll, down, down));
    ASSERT_EQ (roll.getPointerRouter().inspectRecords().curveDrags().lfoSpanDrag.part, 2);
    EXPECT_TRUE (opaque (paintOverlay(), label));
    release (down);
    EXPECT_FALSE (opaque (paintOverlay(), label));
}

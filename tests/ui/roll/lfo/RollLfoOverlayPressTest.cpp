/*
 * Presses the controls that the LFO overlay draws and checks what each press does to the stored
 * LFO. The fixture builds one note with one LFO and paints the roll; painting leaves the boxes of
 * the controls in the roll's widgets, and the tests aim their presses at those boxes. Results are
 * read back from the store, together with the number of undo states, so the fixture has to be
 * opened before a box is read or pressed.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::ui;

namespace
{
/** A four-beat note from beat 4 with a flat curve and a two-cycle LFO over all of it, open for editing on the
    canvas with its speed card shown; presses go through the roll's mouseDown.
*/
class LfoOverlayPressTest : public KnownViewFixture
{
protected:
    void open (int speedLock, CurvePointList shape)
    {
        NoteEdits::clearNotes (store);
        // The history starts empty in every case, so a later count of 1 is the press alone; the
        // NoteEdits calls below add no undo state of their own.
        store.clearUndoHistory();
        id = NoteEdits::addNoteAt (store, 60, 4.0, 4.0);
        NoteEdits::setPitchPoints (store, id, { point (0.0, 0.0), point (1.0, 0.0) });
        NoteLfo lfo;
        lfo.t0 = 0.0;
        lfo.t1 = 1.0;
        lfo.ai0 = 0;
        // The anchor indices name the curve's two points, the same span as t 0 to 1.
        lfo.ai1 = 1;
        lfo.cycles = 2.0;
        lfo.depth = 2.0;
        lfo.speedAnchor = speedLock;
        lfo.shape = std::move (shape);
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve (NoteEdits::findNote (store, id)->pitchPoints, lfo));
        // The working copy has to take the note over first, since the edit target below is set
        // against the working copy's store.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        roll.getLfoEdit().speedCardNoteId = id;
        roll.getLfoEdit().speedCardIndex = 0;
        // Comes last, because the boxes depend on the edit target and the open speed card.
        paint();
    }

    void paint()
    {
        // The picture is thrown away; the paint is wanted for the boxes it records.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }

    void pressAt (juce::Rectangle<float> box)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE (box.isEmpty());
        const auto pos = box.getCentre();
        const auto now = juce::Time::getCurrentTime();
        testsupport::treeMouseDown (roll,
                                    juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f,
                                                      0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, pos, now, 1, false));
    }

    /** A press on the phase button of an LFO with this shape negates the shape's values and handle heights (an
        empty shape is the default sine), renders the wave again and is one undo step.
    */
    void expectFlip (const CurvePointList& shape)
    {
        open (0, shape);
        // A copy, so it still holds the old wave after the press.
        const auto wave = lfo().renderedPoints;

        // An LFO without a wave of its own draws no widgets: the button is where it would be
        if (shape.empty())
            roll.getLfoEdit().widgets.phaseButton = { 300.0f, 100.0f, 20.0f, 20.0f };

        pressAt (drawn().phaseButton);
        const auto flipped = lfo().shape;
        const auto original = shape.empty() ? makeDefaultSineShape() : shape;
        ASSERT_EQ (flipped.size(), original.size());

        for (std::size_t i = 0; i < original.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (flipped[i].t, original[i].t);
            // Only values are clamped to -1 to 1, so 0.5 becomes -0.5; times stay and the handle
            // heights are just negated.
            EXPECT_DOUBLE_EQ (flipped[i].value, std::clamp (-original[i].value, -1.0, 1.0));
            EXPECT_DOUBLE_EQ (flipped[i].inY(), -original[i].inY());
            EXPECT_DOUBLE_EQ (flipped[i].outY(), -original[i].outY());
        }

        EXPECT_NE (lfo().renderedPoints, wave) << "the wave is rendered again";
        EXPECT_EQ (store.getNumUndoStates(), 1);
        // Undo has to give back the exact shape, which for an LFO without a shape is the empty
        // list and not the sine.
        store.undo();
        EXPECT_EQ (lfo().shape, shape);
    }

    const RollLfoEdit::Widgets& drawn() { return roll.getLfoEdit().widgets; }
    // Reads the store, not the working copy, and returns a copy that later edits leave alone.
    NoteLfo lfo() const { return NoteEdits::findNote (store, id)->lfos.at (0); }

    int id = -1;
};

TEST_F (LfoOverlayPressTest, TheSpeedLocksToggleTheirEndInOneUndoStep)
{
    // Mode 0 locks the start, 1 the end and 2 both. Pressing an open lock closes it too, so 0 with
    // end 1 gives 2. Pressing a closed one opens it and leaves the other end locked, so 0 with end
    // 0 gives 1 and 2 with end 0 also gives 1.
    const struct
    {
        int mode, end, expected;
    } cases[] = { { 0, 0, 1 }, { 0, 1, 2 }, { 1, 0, 2 }, { 1, 1, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " " + juce::String (c.end));
        open (c.mode, makeDefaultSineShape());
        pressAt (drawn().speedLocks[(size_t) c.end]);
        EXPECT_EQ (lfo().speedAnchor, c.expected);
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        EXPECT_EQ (lfo().speedAnchor, c.mode);
    }
}

TEST_F (LfoOverlayPressTest, ThePhaseButtonFlipsTheWaveInOneUndoStep)
{
    auto shape = makeDefaultSineShape();
    // Unequal heights on the two sides show a missed sign as well as a swap of in and out: 0.25
    // and -0.5 must come back as -0.25 and 0.5.
    shape[1].setInY (0.25);
    shape[1].setOutY (-0.5);
    expectFlip (shape);
}

TEST_F (LfoOverlayPressTest, ThePhaseButtonTurnsAnEmptyShapeIntoTheInvertedSine) { expectFlip ({}); }

TEST_F (LfoOverlayPressTest, TheShapeChipOpensTheWindowOnTheEditedLfo)
{
    open (0, makeDefaultSineShape());
    const auto before = lfo();
    pressAt (drawn().shapeChip);

    const auto* window = roll.getToolWindows().lfoDialog.get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (roll.getToolWindows().lfoDialogNoteId, id);
    EXPECT_EQ (roll.getTools().getPitchLfoBinding().getEditIndex(), 0);
    EXPECT_DOUBLE_EQ (window->getSettings().cycles, 2.0) << "the window shows the LFO";
    // Opening the window is no edit in the history, and Cancel below must leave the LFO equal in
    // all compared fields.
    EXPECT_EQ (store.getNumUndoStates(), 0);

    roll.getToolWindows().lfoDialog->onCancel();
    EXPECT_EQ (lfo(), before);
}
} // namespace

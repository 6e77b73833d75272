/*
 * Drives the pitch LFO window against a real note store and roll, and checks what the store, the
 * roll's previews and the undo history hold while it is open and after it closes. The fixture puts
 * two notes into the store and builds a roll on it. A test selects notes, may hand the binding a
 * table of spans, opens the window and then works it through its setters and callbacks. The table
 * has to be set before the window opens. The first note's previews are read back from the store,
 * those of a further note from the binding until APPLY writes them.
 */
#include "engine/settings/AppSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/ToolRunEndings.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
CurvePoint flat (double t) { return CurvePoint (t, 0.0, 0, 0, 0, 0, false, true); }

/** A 10-beat note with pitch points at t 0, 0.1, 0.2, 0.45 and 1 (beats 0, 1, 2, 4.5, 10), and a second selected
    note without a curve, on a roll of their own.
*/
class RollPitchLfoTargetsTest : public ::testing::Test
{
protected:
    // Also called by hand from inside a test to start a fresh round. It adds to the store without
    // emptying it, so such a caller has to drop the roll and clear the notes and the undo history
    // first.
    void SetUp() override
    {
        // The settings object is shared by the whole process, so the flag is put into a known
        // state here and again in TearDown.
        getAppSettings().setBool ("lfoMatchSpeed", false, false);
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        // With 10 beats, t times 10 is the beat: points 2 and 3 at t 0.2 and 0.45 enclose 2.5
        // beats.
        n.length = 10.0;
        n.pitchPoints = { flat (0.0), flat (0.1), flat (0.2), flat (0.45), flat (1.0) };
        noteId = store.addNote (n);
        otherId = NoteEdits::addNoteAt (store, 64, 0.0, 4.0);
        // The notes went straight into the store after the roll was built, so the roll's working
        // copy is brought up to date by hand.
        roll->getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override { getAppSettings().setBool ("lfoMatchSpeed", false, false); }

    // Null once the window has closed, which the tests use as the sign of it. The roll has to
    // exist for the call.
    LFODialog* window() const { return roll->getToolWindows().lfoDialog.get(); }
    RollPitchLfoBinding& binding() { return roll->getTools().getPitchLfoBinding(); }
    std::vector<NoteLfo> lfos (int id) const { return NoteEdits::findNote (store, id)->lfos; }

    /** An LFO on the note anchored on two of its pitch points. */
    void addLfoBetween (int first, int last)
    {
        // A copy, taken before the LFO is added, so the times and the anchors come from the same
        // state of the curve. For points 3 and 4 the LFO runs from t 0.45 to 1.
        const auto points = NoteEdits::findNote (store, noteId)->pitchPoints;
        NoteLfo lfo;
        lfo.t0 = points[(size_t) first].t;
        lfo.t1 = points[(size_t) last].t;
        lfo.ai0 = first;
        lfo.ai1 = last;
        NoteEdits::addPitchLfo (store, noteId, anchorLfoToCurve (points, lfo));
        roll->getWorkingCopy().syncNotesFromStore();
    }

    /** The window on spans (0, 1) and (2, 3) of the note. */
    void openOnTwoSpans()
    {
        // The first pair is the main span and equals the one passed to the opener below; the
        // second is the extra span, t 0.2 to 0.45.
        binding().setLfoSpanTable ({ { 0, 1 }, { 2, 3 } });
        roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    }

    // Declared before the roll and so destroyed after it, since the roll works on the store by
    // reference.
    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    int noteId = -1, otherId = -1;
};

TEST_F (RollPitchLfoTargetsTest, SeveralSpansAndFurtherNotesEndAsTheyWereOrOneUndoStepBackToThem)
{
    // Each ending gets a full round of launch, two preview steps and close, and all of them meet
    // in the same checks at the bottom of the loop.
    for (const auto e : { ToolRunEnding::apply, ToolRunEnding::cancel, ToolRunEnding::relaunch,
                          ToolRunEnding::storeSwitch, ToolRunEnding::editorClosed, ToolRunEnding::rollEditMeanwhile })
    {
        SCOPED_TRACE ((int) e);
        // The editor goes before its notes do, so that no window or preview of the last round is
        // left when the store is emptied.
        roll.reset();
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        SetUp();

        // Copied by value, because the note in the store changes during the round.
        const auto otherAtLaunch = *NoteEdits::findNote (store, otherId);
        roll->getSelection().setNoteIds ({ noteId, otherId });
        openOnTwoSpans();
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (binding().getLfoOtherNotes(), std::vector<int> ({ otherId }));
        EXPECT_EQ (window()->getHeight(), window()->scaledHeight()) << "the multi-target height";

        // The preview: both spans of the note; the further note only in the roll's previews
        for (int step = 0; step < 2; ++step)
        {
            // Both spans are rewritten by one change of the cycles, yet the version may rise by
            // one only.
            const auto before = store.getVersion();
            window()->setCyclesValue (3.0 + step);
            EXPECT_EQ (store.getVersion(), before + 1) << "one publish per preview step";
            ASSERT_EQ (lfos (noteId).size(), 2u);
            EXPECT_DOUBLE_EQ (lfos (noteId)[0].t1, 0.1);
            EXPECT_DOUBLE_EQ (lfos (noteId)[1].t0, 0.2);
            EXPECT_DOUBLE_EQ (lfos (noteId)[1].cycles, 3.0 + step) << "no matching: the window's cycles";
            EXPECT_TRUE (lfos (otherId).empty());
            // The further note has no curve to take a span from, so its preview covers the whole
            // note, t 0 to 1, and stays out of the store.
            ASSERT_EQ (binding().getLfoOtherPreviews().count (otherId), 1u);
            const auto& shown = binding().getLfoOtherPreviews().at (otherId);
            ASSERT_EQ (shown.size(), 1u);
            EXPECT_DOUBLE_EQ (shown[0].t0, 0.0);
            EXPECT_DOUBLE_EQ (shown[0].t1, 1.0);
        }

        EXPECT_EQ (store.getNumUndoStates(), 0);
        // The number of undo steps that have to be left at the end: 0, except where the round
        // makes an edit of its own.
        int edits = 0;
        auto otherExpected = otherAtLaunch;

        switch (e)
        {
            case ToolRunEnding::apply:
            {
                const auto before = store.getVersion();
                window()->onApply();
                EXPECT_EQ (store.getVersion(), before + 1) << "APPLY publishes once";
                EXPECT_EQ (store.getNumUndoStates(), 1) << "one undo step for every span and note";
                EXPECT_EQ (window(), nullptr);
                ASSERT_EQ (lfos (noteId).size(), 2u);
                ASSERT_EQ (lfos (otherId).size(), 1u);
                EXPECT_GE (NoteEdits::findNote (store, otherId)->pitchPoints.size(), 2u)
                    << "the curve's end points first";
                // The last preview step set 3 + 1 = 4 cycles, and that is the value APPLY writes
                // to the further note as well.
                EXPECT_DOUBLE_EQ (lfos (otherId)[0].cycles, 4.0);
                EXPECT_TRUE (binding().getLfoOtherPreviews().empty());
                // Takes the one step back, so the shared checks below see the launch state and an
                // empty history here too.
                store.undo();
                break;
            }
            case ToolRunEnding::cancel:
                window()->onCancel();
                break;
            case ToolRunEnding::relaunch:
                // No table is set this time, so the two spans of the first launch must not carry
                // over.
                roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 3, 4);
                ASSERT_NE (window(), nullptr);
                EXPECT_EQ (binding().getLfoSpanTable().size(), 1u) << "a relaunch starts on its own span";
                ASSERT_EQ (lfos (noteId).size(), 1u) << "the first preview is gone";
                EXPECT_DOUBLE_EQ (lfos (noteId)[0].t0, 0.45);
                window()->onCancel();
                break;
            case ToolRunEnding::storeSwitch:
                roll->getPatternSwitch().setSequence (other, 0.0);
                EXPECT_EQ (window(), nullptr);
                break;
            case ToolRunEnding::editorClosed:
                // From here on the roll is null, and window(), binding() and the roll itself must
                // not be used.
                roll.reset();
                break;
            case ToolRunEnding::rollEditMeanwhile:
                // An edit of the further note with its own undo step, made while the preview
                // stands. The cancel that follows has to take back the preview alone and leave
                // velocity 64 and the step in place.
                store.pushUndoState();
                NoteEdits::setNoteVelocity (store, otherId, 64);
                otherExpected.velocity = 64;
                edits = 1;
                window()->onCancel();
                break;
        }

        // These checks read the store only, which also works after the round that destroyed the
        // roll.
        EXPECT_TRUE (lfos (noteId).empty());
        EXPECT_EQ (NoteEdits::findNote (store, noteId)->pitchPoints.size(), 5u);
        EXPECT_TRUE (lfos (otherId).empty());
        EXPECT_EQ (NoteEdits::findNote (store, otherId)->pitchPoints.size(), otherExpected.pitchPoints.size());
        EXPECT_EQ (NoteEdits::findNote (store, otherId)->velocity, otherExpected.velocity);
        EXPECT_EQ (store.getNumUndoStates(), edits);
    }
}

// The rate is the window's cycles divided by the beats of the main span; every other target gets
// that rate times its own beats. The 4 cycles over 1 beat become 4 x 4 = 16 on the further note.
TEST_F (RollPitchLfoTargetsTest, SameSpeedGivesEveryFurtherSpanAndNoteTheMainSpansRate)
{
    getAppSettings().setBool ("lfoMatchSpeed", true, false);
    roll->getSelection().setNoteIds ({ noteId, otherId });

    // Main span 1 beat, extra span 2.5 beats: 4 cycles a beat gives the extra span 10
    binding().setLfoSpanTable ({ { 0, 1 }, { 2, 3 } });
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    window()->setCyclesValue (4.0);
    EXPECT_DOUBLE_EQ (binding().matchedLfoRate(), 4.0);
    ASSERT_EQ (lfos (noteId).size(), 2u);
    EXPECT_DOUBLE_EQ (lfos (noteId)[0].cycles, 4.0) << "the main span keeps the window's own";
    EXPECT_DOUBLE_EQ (lfos (noteId)[1].cycles, 10.0);
    ASSERT_EQ (binding().getLfoOtherPreviews().count (otherId), 1u);
    EXPECT_DOUBLE_EQ (binding().getLfoOtherPreviews().at (otherId)[0].cycles, 16.0) << "the 4-beat note";

    window()->onApply();
    EXPECT_DOUBLE_EQ (binding().getLastLfoRate(), 4.0);
    ASSERT_EQ (lfos (otherId).size(), 1u);
    EXPECT_DOUBLE_EQ (lfos (otherId)[0].cycles, 16.0);

    // Without SAME SPEED no rate is matched
    getAppSettings().setBool ("lfoMatchSpeed", false, false);
    binding().setLfoSpanTable ({ { 0, 1 }, { 2, 3 } });
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    // A rate of 0 stands for no matching, which leaves the targets on the window's own cycles.
    EXPECT_DOUBLE_EQ (binding().matchedLfoRate(), 0.0);
    window()->onCancel();
}

// With anchor 2 the result is a whole number of at least 1, so 10.4 gives 10 and 0.01 gives 1.
// With the other anchors a fraction is kept and only the range 0.1 to 1000 is enforced.
TEST (RollPitchLfoMatchedCycles, WholeWithBothLocksElseClamped)
{
    const struct
    {
        double cycles;
        int anchor;
        double expected;
    } cases[] = { { 10.4, 2, 10.0 }, { 0.01, 2, 1.0 }, { 0.01, 0, 0.1 }, { 10.4, 1, 10.4 }, { 5000.0, 0, 1000.0 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (RollPitchLfoBinding::matchedCycles (c.cycles, c.anchor), c.expected)
            << c.cycles << " " << c.anchor;
}

TEST_F (RollPitchLfoTargetsTest, ExtraSpansOverAnLfoAreLeftOutAndTheSpansFollowInsertedPoints)
{
    addLfoBetween (3, 4);

    // The third pair lies on the LFO added above, so it gets no LFO of its own and the note ends
    // up with three, not four.
    binding().setLfoSpanTable ({ { 0, 1 }, { 2, 3 }, { 3, 4 } });
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    ASSERT_EQ (lfos (noteId).size(), 3u) << "the kept LFO, the main span and the free extra span";
    EXPECT_DOUBLE_EQ (lfos (noteId)[0].t0, 0.45);

    // A point inserted in front of the spans moves them on by one
    NoteEdits::insertPitchPoint (store, noteId, 0.05, 0.0);
    roll->getWorkingCopy().syncNotesFromStore();
    window()->setCyclesValue (5.0);
    // The points are now at t 0, 0.05, 0.1, 0.2, 0.45 and 1. The main span still starts at point 0
    // but its end at t 0.1 has become point 2, and the extra span has gone from (2, 3) to (3, 4).
    EXPECT_EQ (binding().getLfoSpanTable()[0], std::make_pair (0, 2));
    EXPECT_EQ (binding().getLfoSpanTable()[1], std::make_pair (3, 4));
    ASSERT_EQ (lfos (noteId).size(), 3u);
    // Index 0 is the LFO that was there before, so the main span's is at index 1.
    EXPECT_DOUBLE_EQ (lfos (noteId)[1].t1, 0.1);

    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    ASSERT_EQ (lfos (noteId).size(), 1u);
    EXPECT_DOUBLE_EQ (lfos (noteId)[0].t0, 0.45);
}

TEST_F (RollPitchLfoTargetsTest, EditingAnExistingLfoTargetsNoFurtherNotes)
{
    addLfoBetween (0, 1);
    roll->getSelection().setNoteIds ({ noteId, otherId });

    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    // The opener was given only the span; it finds the LFO lying on it and edits that one. The
    // second note is selected but is not made a target.
    EXPECT_EQ (binding().getEditIndex(), 0);
    EXPECT_TRUE (binding().getLfoOtherNotes().empty());
    EXPECT_TRUE (binding().getLfoOtherPreviews().empty());
    window()->onApply();
    EXPECT_TRUE (lfos (otherId).empty());
}
} // namespace

namespace
{
TEST_F (RollPitchLfoTargetsTest, TheRollPaintsTheFurtherNotesPreviewsUntilTheWindowCloses)
{
    setKnownView (*roll);
    // Pitch 70 takes the further note away from the first one at 60, so the area compared below
    // holds none of the first note's row.
    NoteEdits::moveNote (store, otherId, 70, 0.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ noteId, otherId });
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    window()->setDepthValue (1.0);
    ASSERT_EQ (binding().getLfoOtherPreviews().count (otherId), 1u);

    // Paints the roll with its children into a cleared image of its own, so two calls can be
    // compared pixel by pixel.
    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        juce::Graphics g (image);
        roll->paintEntireComponent (g, false);
        return image;
    };

    // Around the further note, rows 70 +- 2 over its four beats
    const auto& view = roll->getViewport();
    // Pitch rises up the screen, so the higher pitch 72 gives the top edge.
    const auto box = juce::Rectangle<float>::leftTopRightBottom (view.beatToX (0.0), view.pitchToY (72.0),
                                                                 view.beatToX (4.0), view.pitchToY (68.0))
                         .getSmallestIntegerContainer();
    // Hidden for the first picture because it is gone in the second; otherwise the window itself
    // could count as a difference.
    window()->setVisible (false);
    const auto shown = paint();
    window()->onCancel();
    const auto closed = paint();

    int changed = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (shown.getPixelAt (x, y) != closed.getPixelAt (x, y))
                ++changed;

    EXPECT_GT (changed, 40) << "the wave over the note";
}
} // namespace

namespace
{
TEST_F (RollPitchLfoTargetsTest, EditingAnotherLfoWhileThePreviewMovedItEditsThatLfo)
{
    addLfoBetween (0, 1);
    addLfoBetween (3, 4);

    // Editing the first LFO moves it to the end of the list while the preview stands: the second is at index 0
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    ASSERT_EQ (lfos (noteId).size(), 2u);
    ASSERT_DOUBLE_EQ (lfos (noteId)[0].t0, 0.45);

    // Index 0 is the second LFO's place only while the preview stands. Opening the editor takes
    // the preview back, so the index has to be carried over to the restored list, where that LFO
    // is at 1.
    roll->getTools().getPitchLfoBinding().editPitchLfo (noteId, 0, 3, 4);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (binding().getEditIndex(), 1) << "the second LFO, back in its own place";
    window()->onDelete();
    ASSERT_EQ (lfos (noteId).size(), 1u);
    // Deleting by the index as passed would have removed this LFO instead.
    EXPECT_DOUBLE_EQ (lfos (noteId)[0].t0, 0.0) << "the first LFO stays";
    EXPECT_EQ (store.getNumUndoStates(), 1);
}
} // namespace

/*
 * Checks the two ways from a scan to notes that skip the preview: the heat-map conversion, which
 * works in the background and delivers to the store, and the trace, which follows a line drawn
 * with the mouse. Both must leave one undo step and select what they inserted. The fixture scans
 * three known tones, so the tests can state pitches and beats beforehand. Later cases send presses
 * through the whole roll to see who gets them: a note, the scan panel, the trace or the ordinary
 * tool.
 */
#include "engine/analysis/spectral/HeatmapConversion.h"
#include "engine/analysis/spectral/ScanLayerList.h"
#include "support/AnalysisTestSignals.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmora::ui;

// The scan panel's HEATMAP (OLD) method and the drawn trace on the roll: notes straight into the store, one undo
// step, selected, with their toast.

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollscanheatmaptest
{
/** Three steady tones, C4, E4 and G4, with short gaps. */
std::vector<float> threeTones()
{
    // The tones begin at 0, 0.7 and 1.4 s, at beats 0, 1.4 and 2.8 for 120 BPM. Each lasts 0.6 s
    // or 1.2 beats, and the scan ends at 2.2 s or beat 4.4. The beats used for presses further
    // down are chosen from these numbers.
    return analysistest::synthesise ({ { 0.6, 60.0, 60.0 },
                                       { 0.1, 60.0, 60.0, 0.0 },
                                       { 0.6, 64.0, 64.0 },
                                       { 0.1, 64.0, 64.0, 0.0 },
                                       { 0.6, 67.0, 67.0 },
                                       { 0.2, 67.0, 67.0, 0.0 } },
                                     44100.0);
}

class RollScanHeatmapTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        // Takes the list away from the roll while it still exists; it is destroyed with this
        // class, before the members of the base.
        roll.getTools().getScan().setScanLayerList (nullptr);
        PianoRollFixture::TearDown();
    }

    RollScan& scan() { return roll.getTools().getScan(); }

    template <typename Condition>
    bool waitFor (Condition&& condition)
    {
        // Waits in steps of 10 ms, for 30 s at the longest, and runs the message loop meanwhile so
        // that finished work can be delivered on this thread.
        for (int i = 0; i < 3000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    void scanTones()
    {
        const auto file = testsupport::writeMonoWav (temp.folder.getChildFile ("tones.wav"), threeTones());
        // Adds a new layer at 120 BPM without replacing one and without giving it the file.
        // Callers get a finished analysis, as a conversion or trace needs one.
        ASSERT_TRUE (
            scan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0, 0, 1, -1.0, -1.0));
        auto analyser = scan().getActiveAnalyser();
        ASSERT_NE (analyser, nullptr);
        ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing(); }));
    }

    std::vector<int> storedPitches()
    {
        std::vector<int> pitches;

        for (const auto& n : store.copyNotes())
            pitches.push_back (n.pitch);

        // Sorted, so comparisons do not depend on the order in which the store hands out its
        // notes; repeated pitches are kept.
        std::sort (pitches.begin(), pitches.end());
        return pitches;
    }

    testsupport::TemporaryFolder temp;
    velmora::engine::spectral::ScanLayerList layers;
};

TEST_F (RollScanHeatmapTest, HeatmapConvertInsertsTheTonesAsOneUndoStepAndSelectsThem)
{
    scanTones();
    // Selects the heat-map method; it has to be set before the start, which picks the way from it.
    scan().extractMethod = 1;
    const int undoBefore = store.getNumUndoStates();
    scan().startOrCancelExtraction (false);
    EXPECT_TRUE (scan().isExtractRunning()) << "the panel shows converting";
    // The run must have ended and the notes must have arrived; one without the other is not enough
    // to go on.
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning() && ! store.copyNotes().empty(); }))
        << scan().getExtractStatusText();

    // Each tone is one long note (a tone's fading end may leave a short one of its pitch behind)
    const auto notes = store.copyNotes();
    std::vector<int> longNotes;
    std::set<int> pitches;

    for (const auto& n : notes)
    {
        pitches.insert (n.pitch);

        // Lengths are in beats. A tone is 1.2 beats long, so 0.8 leaves room for a trimmed edge
        // and still shuts out a short remainder of a fading end.
        if (n.length > 0.8)
            longNotes.push_back (n.pitch);
    }

    std::sort (longNotes.begin(), longNotes.end());
    EXPECT_EQ (longNotes, (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (pitches, (std::set<int> { 60, 64, 67 }));
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (roll.getSelection().getNoteIds().size(), notes.size());
    // The toast counts the notes as inserted, short remainders included, so the expected title is
    // built from the store and not fixed at 3.
    EXPECT_EQ (roll.getToast().getTitle(), juce::String ((int) notes.size()) + " notes extracted");
    EXPECT_EQ (roll.getToast().getText(), "Cleaned like a voice take - undo to revert");
    EXPECT_TRUE (scan().getPreviewNotes().empty()) << "no preview: straight into the scrivet";

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanHeatmapTest, ConvertWhileRunningCancelsAndNothingArrives)
{
    scanTones();
    scan().extractMethod = 1;
    const int undoBefore = store.getNumUndoStates();
    scan().startOrCancelExtraction (false);
    scan().startOrCancelExtraction (false);
    EXPECT_EQ (scan().getExtractStatusText(), "Cancelling...");
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); }));
    // Runs the loop a little longer after the end, so that a delivery still under way would show
    // in the checks below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The worker may have finished before the cancel came; either it delivered the tones or nothing, in at most one
    // undo step
    const auto pitches = storedPitches();
    // Compared as a set, because a pitch may occur twice. What must not happen is a part of the
    // tones, or a pitch that was never there.
    EXPECT_TRUE (pitches.empty() || std::set<int> (pitches.begin(), pitches.end()) == (std::set<int> { 60, 64, 67 }));
    EXPECT_LE (store.getNumUndoStates(), undoBefore + 1);
}

TEST_F (RollScanHeatmapTest, DeliveriesOfTwelveAndOfNone)
{
    const int undoBefore = store.getNumUndoStates();
    // The delivery is called directly, without layer or conversion. An empty one must not leave an
    // undo step that undoes nothing.
    scan().onExtractedNotesReady ({});
    EXPECT_EQ (store.getNumUndoStates(), undoBefore) << "nothing delivered: no undo step";
    EXPECT_TRUE (roll.getToast().getTitle().isEmpty());

    std::vector<NoteData> twelve;

    for (int i = 0; i < 12; ++i)
    {
        NoteData n;
        n.pitch = 60 + i;
        // Twelve notes of half a beat, end to end from beat 0 to 6, each on its own pitch from 60
        // to 71, so none overlaps or doubles another.
        n.start = i * 0.5;
        n.length = 0.5;
        n.pitchPoints = { { 0.0, 0.0 }, { 0.5, 0.02 }, { 1.0, 0.0 } };
        twelve.push_back (n);
    }

    scan().onExtractedNotesReady (twelve);
    EXPECT_EQ (store.copyNotes().size(), 12u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (roll.getSelection().getNoteIds().size(), 12u);
    EXPECT_EQ (roll.getToast().getTitle(), "12 notes extracted");
    EXPECT_EQ (roll.getToast().getText(), "Cleaned like a voice take - undo to revert");

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty()) << "one undo removes all twelve";
}

TEST_F (RollScanHeatmapTest, ADragAlongALineTracesANoteThatFollowsIt)
{
    auto& trace = roll.getTools().getScanTrace();
    const auto& view = roll.getViewport();
    const auto xAt = [&] (double beat) { return view.beatToX (beat); };
    // The fraction of the pitch moves the point within the row, upward for higher pitches: 64.0
    // gives the middle of row 64, while 64.4 lies 0.1 of a row below its upper edge.
    const auto yAt = [&] (double pitch)
    { return view.noteNumberToY ((int) pitch) + view.getRowHeight() * (0.5f - (float) (pitch - (int) pitch)); };
    trace.traceOn = true;
    EXPECT_FALSE (trace.wantsPress (xAt (1.6), yAt (64.0), {})) << "no layer: nothing to trace";

    scanTones();
    ASSERT_TRUE (trace.wantsPress (xAt (1.6), yAt (64.0), {}));
    // Beat 40 is far past the scan's end at beat 4.4.
    EXPECT_FALSE (trace.wantsPress (xAt (40.0), yAt (64.0), {})) << "beyond the scan's end";

    // E4 sounds from 0.7 s to 1.3 s: beats 1.4 to 2.6 at 120 BPM; the path is drawn a little off the line
    trace.startTrace (xAt (1.6), yAt (64.4));

    // Goes from beat 1.6 to 2.4, inside the tone, while the pitch sinks from 64.4 to 63.76. The
    // path starts above and ends below the middle of E4, so the note has to follow the scan and
    // not the hand.
    for (int i = 1; i <= 16; ++i)
        trace.extendTrace (xAt (1.6 + i * 0.05), yAt (64.4 - i * 0.04));

    ASSERT_FALSE (trace.getSegments().empty());
    EXPECT_EQ (trace.getSegments().front().pitch, 64);
    EXPECT_TRUE (store.copyNotes().empty()) << "the trace writes nothing before the release";

    const int undoBefore = store.getNumUndoStates();
    // The release is what writes: the segments found so far become one note and one undo step.
    trace.finishTraceGesture();
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_FALSE (notes[0].ghosted);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_TRUE (roll.getSelection().containsNote (notes[0].id));
    trace.traceOn = false;
}

// TRACE claims only presses on empty space over the scan: a press on a note there takes the note, a press on the
// scan panel presses its controls (TRACE itself turns off), and a press beside the scan places a note
TEST_F (RollScanHeatmapTest, WithTraceOnOnlyAPressOnEmptySpaceOverTheScanTraces)
{
    auto& trace = roll.getTools().getScanTrace();
    const auto& view = roll.getViewport();
    const auto at = [&] (double beat, double pitch)
    { return juce::Point<float> (view.beatToX (beat), view.noteNumberToY ((int) pitch) + view.getRowHeight() * 0.5f); };
    const auto press = [&] (juce::Point<float> p)
    {
        // The press goes through the component tree and not to the trace, so the roll itself
        // decides who takes it.
        const auto e = testsupport::mouseEventAt (roll, p);
        testsupport::treeMouseDown (roll, e);
        testsupport::treeMouseUp (roll, e);
    };

    scanTones();
    trace.traceOn = true;

    NoteData n;
    n.pitch = 72;
    n.start = 1.0;
    n.length = 1.0;
    const int id = store.addNote (n);
    // The note was added to the store directly, so the roll's working copy has to be brought up to
    // date before a press can find it.
    roll.getWorkingCopy().syncNotesFromStore();
    // Starts with nothing selected, so the selection after the press must come from the press.
    roll.getSelection().clearNotes();
    // The trace would accept this point, as it looks at the scan and not at notes. That the note
    // wins is decided before the trace is asked.
    ASSERT_TRUE (trace.wantsPress (at (1.5, 72.0).x, at (1.5, 72.0).y, {})) << "the note lies over the scan";

    {
        const auto e = testsupport::mouseEventAt (roll, at (1.5, 72.0));
        testsupport::treeMouseDown (roll, e);
        EXPECT_FALSE (trace.isActive()) << "a press on a note takes the note";
        EXPECT_TRUE (roll.getSelection().containsNote (id));
        testsupport::treeMouseUp (roll, e);
    }

    {
        const auto e = testsupport::mouseEventAt (roll, at (1.6, 64.0));
        testsupport::treeMouseDown (roll, e);
        EXPECT_TRUE (trace.isActive()) << "empty space over the scan traces";
        EXPECT_FALSE (roll.getSelection().hasPrimary()) << "the press clears the focus first";
        // Cancelled before the button is released, so this gesture writes no note and the count of
        // 2 below holds.
        trace.cancelTrace();
        testsupport::treeMouseUp (roll, e);
    }

    // Beside the scan a Pencil press places a note as it always does
    press (at (30.0, 64.0));
    EXPECT_FALSE (trace.isActive());
    // The note added above and the one placed now; beat 30 lies past the scan, so the trace leaves
    // the press to the tool.
    EXPECT_EQ (store.copyNotes().size(), 2u);

    // The scan panel's TRACE button, laid out by a paint, turns TRACE off however the scan lies under it
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }
    // The panel fills its hit areas while painting, so they are read after the paint.
    const auto traceButton = roll.getPanels().getScanPanel().getHitAreas().trace;
    ASSERT_FALSE (traceButton.isEmpty());
    // Sixteen times the zoom stretches the scan far enough to reach under the panel. The roll is
    // then painted and the button read again, so that its place fits the new view.
    changeView (roll, [&] (RollViewport& v) { v.setZoomX (view.getZoomX() * 16.0f); });
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }
    const auto button = roll.getPanels().getScanPanel().getHitAreas().trace;
    // Confirms the setting first: the trace would take a press here, so the next checks show that
    // the panel comes before it.
    ASSERT_TRUE (trace.wantsPress (button.getCentreX(), button.getCentreY(), {})) << "the scan lies under the button";
    press (button.getCentre());
    EXPECT_FALSE (trace.isActive());
    EXPECT_FALSE (trace.traceOn);
}

TEST (RollScanHeatmapRules, ATracedSegmentBecomesANoteAsTheConversionMakesThem)
{
    TraceSegment weak;
    weak.pitch = 62;
    weak.start = 1.0;
    weak.length = 0.5;
    weak.velocity = 60;
    weak.confidence = 0.05;
    // The four numbers after position and value are the handles, incoming x and y and then
    // outgoing x and y. The checks below read one of each pair to see that they reach the note in
    // their places.
    weak.points = { CurvePoint (0.0, 0.1), CurvePoint (0.5, 0.2, -0.1, -0.01, 0.1, 0.01), CurvePoint (1.0, 0.0) };
    const auto note = RollScanTrace::heatmapSegmentToNote (weak);
    EXPECT_EQ (note.pitch, 62);
    EXPECT_EQ (note.velocity, 60);
    EXPECT_TRUE (note.customColours) << "weakly heard: half transparent amber";
    ASSERT_EQ (note.pitchPoints.size(), 3u);
    EXPECT_EQ (note.pitchPoints[1].outX(), 0.1);
    EXPECT_EQ (note.pitchPoints[1].inY(), -0.01);

    // Without a scan there is no ridge to follow, and the answer is an empty list even for a
    // proper path of two points.
    EXPECT_TRUE (RollScanTrace::followHeatmapRidge (nullptr, { { 0, 60 }, { 5, 60 } }, 1.5, {}).empty());
}

} // namespace rollscanheatmaptest

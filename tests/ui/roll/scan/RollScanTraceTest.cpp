/*
 * Exercises the trace gesture that turns a path drawn over a scan into one note with a pitch
 * curve. The rule tests call the static merge, thinning and quantize steps on hand-made segments,
 * with no roll at all. The fixture tests drive a real roll: startTrace opens the gesture,
 * extendTrace adds path points, and finishTraceGesture writes the note to the store or cancelTrace
 * drops it. The trace reaches its scan, the ridge follower and the note conversion through
 * replaceable functions, so no audio is analysed here.
 */
#include "ui/roll/scan/RollScanTrace.h"

#include "engine/analysis/spectral/SpectralRecords.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollscantracetest
{
namespace
{
using Snapshot = std::shared_ptr<const velmora::engine::spectral::SpectralAnalysisSnapshot>;

/** A roll whose scan is a snapshot of 100 frames over beats 0..8, swapped by the test when it likes. */
class RollScanTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The roll comes first because trace() reaches through it. The view is then sized and
        // scrolled before a test asks xAt or yAt for pixels.
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        roll->getViewport().setScroll (0.0f, 50.0f);
        scan = makeSnapshot();
        // Returns the scan member as it is at the time of each call, so a test that assigns a new
        // snapshot to it changes what the trace sees at its next look.
        trace().currentSnapshot = [this] { return scan; };
    }

    // 100 frames over 8 beats make 12.5 frames per beat, the factor behind the path columns the
    // gesture test expects. Each call builds a new object, so two snapshots with equal contents
    // still differ as pointers.
    static Snapshot makeSnapshot()
    {
        auto s = std::make_shared<velmora::engine::spectral::SpectralAnalysisSnapshot>();
        s->frameCount = 100;
        s->firstFrameStartBeat = 0.0;
        s->lastFrameEndBeat = 8.0;
        return s;
    }

    RollScanTrace& trace() { return roll->getTools().getScanTrace(); }

    float xAt (double beat) const { return roll->getViewport().beatToX (beat); }
    // Gives the centre of a pitch's row. The cast drops any fraction, so yAt (64.25) equals yAt
    // (64.0); a test that needs a position between two semitones must add its own share of the row
    // height.
    float yAt (double pitch) const
    {
        return roll->getViewport().noteNumberToY ((int) pitch) + roll->getViewport().getRowHeight() * 0.5f;
    }

    // Declared before roll, so that it is destroyed after the editor built on it.
    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    Snapshot scan;
};

// Point times are fractions of the segment's length, 0 at its start and 1 at its end; point values
// are semitones above the segment's pitch.
TraceSegment segmentOf (int pitch, double start, double length, std::initializer_list<std::pair<double, double>> pts)
{
    TraceSegment segment;
    segment.pitch = pitch;
    segment.start = start;
    segment.length = length;
    segment.velocity = 90;
    segment.confidence = 0.5;

    for (const auto& [t, v] : pts)
    {
        CurvePoint p;
        p.t = t;
        p.value = v;
        segment.points.push_back (p);
    }

    return segment;
}

TEST (RollScanTraceRules, TwoPiecesAFifthApartJoinIntoOneSegmentWhoseCurveJumpsBySeven)
{
    // The later piece is passed first, so the merge has to order them by start. Together they span
    // beats 0 to 3 and meet at beat 2, which is 2/3 of the new length. The piece at 67 is written
    // relative to pitch 60, hence 67 - 60 = 7, and two points at the same t form the jump.
    const auto merged =
        RollScanTrace::mergeTraceSegments ({ segmentOf (67, 2.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }),
                                             segmentOf (60, 0.0, 2.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }) });
    EXPECT_EQ (merged.pitch, 60);
    EXPECT_EQ (merged.start, 0.0);
    EXPECT_EQ (merged.length, 3.0);
    EXPECT_EQ (merged.velocity, 90);
    ASSERT_EQ (merged.points.size(), 4u);
    EXPECT_NEAR (merged.points[1].t, 2.0 / 3.0, 1.0e-12);
    EXPECT_EQ (merged.points[1].value, 0.0);
    EXPECT_NEAR (merged.points[2].t, 2.0 / 3.0, 1.0e-12);
    EXPECT_EQ (merged.points[2].value, 7.0);
    // A segment of no length comes out with the minimum of 0.01 beats.
    EXPECT_EQ (RollScanTrace::mergeTraceSegments ({ segmentOf (60, 1.0, 0.0, {}) }).length, 0.01);
}

TEST (RollScanTraceRules, SmoothingDropsPointsNearTheLineBetweenTheirNeighbours)
{
    // 0.3 at 0.25 lies 0.05 from the line from the first point to the next; 0.5 and 1.5 lie far from theirs
    const auto curve =
        segmentOf (60, 0.0, 1.0, { { 0.0, 0.0 }, { 0.25, 0.3 }, { 0.5, 0.5 }, { 0.75, 1.5 }, { 1.0, 0.0 } });
    const auto thinned = RollScanTrace::thinTracePoints (curve.points, 0.09f);
    // Once the second point is gone, 0.5 is measured against the line from 0 to 1.5, which passes
    // 1.0 there: 0.5 off, so it stays. A tolerance of 0 keeps all five points.
    ASSERT_EQ (thinned.size(), 4u);
    EXPECT_EQ (thinned[1].t, 0.5);
    EXPECT_EQ (thinned[2].t, 0.75);
    EXPECT_EQ (RollScanTrace::thinTracePoints (curve.points, 0.0f).size(), 5u);
}

TEST (RollScanTraceRules, QuantizePullsTheSpanTowardTheGridByItsShare)
{
    const auto grid = [] (double beat) { return std::round (beat); };
    // Start and end are pulled separately, each by 22% of its distance to the grid: 0.9 moves
    // toward 1 by 0.022 to 0.922, and the end 2.2 moves toward 2 by 0.044 to 2.156. The length
    // therefore changes too, from 1.3 to 1.234.
    const auto [start, length] = RollScanTrace::quantizeTraceSpan (0.9, 1.3, 0.22f, grid);
    EXPECT_NEAR (start, 0.922, 1.0e-9);
    EXPECT_NEAR (start + length, 2.156, 1.0e-9);

    // Two ways to leave the span alone: a share of 0 on a real grid, and a real share on a grid
    // that returns the beat it is given.
    for (const auto& [q, snap] : { std::pair<float, std::function<double (double)>> { 0.0f, grid },
                                   { 0.22f, [] (double beat) { return beat; } } })
    {
        const auto unchanged = RollScanTrace::quantizeTraceSpan (0.9, 1.3, q, snap);
        EXPECT_NEAR (unchanged.first, 0.9, 1.0e-12);
        EXPECT_NEAR (unchanged.second, 1.3, 1.0e-12);
    }
}

TEST_F (RollScanTraceTest, AReleaseJoinsTheFollowedSegmentsIntoOneSelectedNoteAsOneUndoStep)
{
    // Replaces the ridge follower with two fixed segments a fifth apart. It has to run while the
    // path is being extended, since the segments are read before the release.
    trace().followRidge = [] (const Snapshot&, const std::vector<std::pair<double, double>>& path, double width)
    {
        EXPECT_GT (path.size(), 1u);
        EXPECT_EQ (width, 1.5);
        return std::vector<TraceSegment> { segmentOf (60, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }),
                                           segmentOf (67, 2.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }) };
    };
    trace().segmentToNote = [] (const TraceSegment& s)
    {
        NoteData note;
        note.pitch = s.pitch;
        note.start = s.start;
        note.length = s.length;
        note.velocity = s.velocity;
        note.pitchPoints = s.points;
        return note;
    };

    // Counted before the gesture, so the check for one more state covers everything from press to
    // release.
    const int undoBefore = store.getNumUndoStates();
    trace().startTrace (xAt (1.0), yAt (60.0));
    trace().extendTrace (xAt (3.0), yAt (67.0));
    ASSERT_EQ (trace().getSegments().size(), 2u);
    trace().finishTraceGesture();

    EXPECT_FALSE (trace().isActive());
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    // The pieces at beats 1 to 2 and 2 to 3 become one note of 2 beats at the earlier piece's
    // pitch; its third point is where the second piece begins, 7 semitones up.
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[0].start, 1.0);
    EXPECT_EQ (notes[0].length, 2.0) << "whole beats stay where the grid has them";
    EXPECT_EQ (notes[0].pitchPoints.size(), 4u);
    EXPECT_EQ (notes[0].pitchPoints[2].value, 7.0);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_TRUE (roll->getSelection().containsNote (notes[0].id));
}

TEST_F (RollScanTraceTest, TheToggleStaysOffSoNoPressStartsATrace)
{
    EXPECT_FALSE (trace().traceOn);
    EXPECT_FALSE (trace().wantsPress (xAt (1.0), yAt (60.0), {}));
    trace().traceOn = true;
    // With the toggle on, Ctrl alone is enough to refuse the press.
    EXPECT_FALSE (trace().wantsPress (xAt (1.0), yAt (60.0), juce::ModifierKeys::ctrlModifier))
        << "Ctrl draws a normal note";
    trace().traceOn = false;
}

TEST_F (RollScanTraceTest, TheGestureRecordsItsPathInColumnsAndPitchAndEscEndsItWithoutANote)
{
    trace().startTrace (xAt (1.0), yAt (60.0));
    ASSERT_TRUE (trace().isActive());
    ASSERT_EQ (trace().getPath().size(), 1u);
    // The path holds scan columns, not beats: beat 1 of 8 over 100 frames is column 12.5, and beat
    // 2 below is column 25.
    EXPECT_NEAR (trace().getPath()[0].first, 12.5, 0.2);
    EXPECT_NEAR (trace().getPath()[0].second, 60.0, 1.0e-6);

    trace().extendTrace (xAt (1.0), yAt (60.0));
    EXPECT_EQ (trace().getPath().size(), 1u) << "a point that does not move is not added";

    trace().extendTrace (xAt (2.0), yAt (62.0));
    // A row is one semitone high and y grows downward, so a quarter row up from the centre of 64
    // reads as 64.25.
    trace().extendTrace (xAt (3.0), yAt (64.0) - roll->getViewport().getRowHeight() * 0.25f);
    ASSERT_EQ (trace().getPath().size(), 3u);
    EXPECT_NEAR (trace().getPath()[1].first, 25.0, 0.2);
    EXPECT_NEAR (trace().getPath()[2].second, 64.25, 1.0e-3);
    EXPECT_GT (trace().getGlowPhase(), 0.0f);

    // The return value tells whether there was a gesture to end, so the second call returns false.
    EXPECT_TRUE (trace().cancelTrace());
    EXPECT_FALSE (trace().isActive());
    EXPECT_TRUE (trace().getPath().empty());
    EXPECT_FALSE (trace().cancelTrace());
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanTraceTest, AScanAnalysedAgainDuringTheGestureEndsItWithAToast)
{
    trace().startTrace (xAt (1.0), yAt (60.0));
    // The same frame count and beats as before but another object: the trace must end even though
    // these values match.
    scan = makeSnapshot();
    trace().extendTrace (xAt (2.0), yAt (61.0));
    EXPECT_FALSE (trace().isActive());
    EXPECT_TRUE (trace().getPath().empty());
    EXPECT_EQ (roll->getToast().getTitle(), "Scan changed");
    EXPECT_EQ (roll->getToast().getText(), "Trace again over the new scan");
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanTraceTest, ThePathAndTheSegmentsArePaintedInTheAccentWhileTracing)
{
    const auto paint = [this]
    {
        // The canvas starts transparent, so any pixel with alpha was painted by the preview
        // itself.
        juce::Image image (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        juce::Graphics g (image);
        trace().drawTracePreview (g);
        return image;
    };

    const auto countPainted = [] (const juce::Image& image, juce::Rectangle<int> r)
    {
        int painted = 0;

        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return painted;
    };

    EXPECT_EQ (countPainted (paint(), roll->getLocalBounds()), 0) << "nothing while idle";

    trace().startTrace (xAt (1.0), yAt (60.0));
    trace().extendTrace (xAt (3.0), yAt (60.0));
    const auto path = paint();
    // A strip 8 px high around the line, from beat 1.5 to 2.5 so that the ends of the path stay
    // out of it. More than three painted pixels per column on average shows a stroke with some
    // thickness.
    const auto along = juce::Rectangle<int> ((int) xAt (1.5), (int) yAt (60.0) - 4, (int) (xAt (2.5) - xAt (1.5)), 8);
    EXPECT_GT (countPainted (path, along), along.getWidth() * 3) << "the drawn path glows along its line";
    EXPECT_EQ (countPainted (path, along.translated (0, 40)), 0);

    // The ridge follower's segments replace the raw path: one at pitch 64 from beat 4 to 6
    TraceSegment segment;
    segment.pitch = 64;
    segment.start = 4.0;
    segment.length = 2.0;
    segment.points.resize (2);
    segment.points[1].t = 1.0;
    trace().setSegments ({ segment });
    const auto segments = paint();
    const auto onSegment =
        juce::Rectangle<int> ((int) xAt (4.5), (int) yAt (64.0) - 4, (int) (xAt (5.5) - xAt (4.5)), 8);
    EXPECT_GT (countPainted (segments, onSegment), onSegment.getWidth() * 3);
    // The path from beat 1 to 3 is still recorded, yet its strip must be empty once there are
    // segments to show.
    EXPECT_EQ (countPainted (segments, along), 0);
    trace().cancelTrace();
}

} // namespace
} // namespace rollscantracetest

/*
 * Turns a pencil or brush stroke over a scan into a single note. startTrace fixes the snapshot to
 * work on, extendTrace collects path points and has followRidge turn them into segments, and
 * finishTraceGesture merges these, thins and quantizes the result and adds it to the store. Path
 * points are a fractional frame column and a fractional pitch, so they stay in place on the scan
 * when the view scrolls. If the current snapshot is no longer the fixed one at a move or at the
 * end, the trace is dropped without a note.
 */
#include "ui/roll/scan/RollScanTrace.h"

#include "engine/analysis/spectral/HeatmapConversion.h"
#include "engine/analysis/spectral/SpectralRecords.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScanTrace::RollScanTrace (const RollContext& context)
    : ctx (context)
{
}

RollScanTrace::~RollScanTrace() = default;

// Only answers whether a press here would begin a trace; it changes nothing. Presses with Ctrl or
// Command are declined.
bool RollScanTrace::wantsPress (float x, float y, const juce::ModifierKeys& mods) const
{
    if (! traceOn || mods.isCtrlDown() || mods.isCommandDown() || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    const auto tool = ctx.tools.currentTool;

    if (tool != RollTool::pencil && tool != RollTool::brush)
        return false;

    // Only over a scan whose spectrogram can be read, inside its beats and the note area
    const auto snapshot = currentSnapshot ? currentSnapshot() : nullptr;

    if (snapshot == nullptr || ! velmora::engine::spectral::snapshotGridComplete (*snapshot)
        || ! ctx.viewport.getNoteArea().contains (x, y))
        return false;

    const double beat = ctx.viewport.xToBeat (x);
    return beat >= snapshot->firstFrameStartBeat && beat <= snapshot->lastFrameEndBeat;
}

// Converts the path to the heatmap tracer's types and its notes back to segments. An incomplete
// snapshot, or one whose row count is not rowCount, gives no segments.
std::vector<TraceSegment> RollScanTrace::followHeatmapRidge (const Snapshot& snapshot,
                                                             const std::vector<std::pair<double, double>>& path,
                                                             double width,
                                                             const velmora::engine::heatmap::HeatmapSettings& settings)
{
    namespace heatmap = velmora::engine::heatmap;

    if (snapshot == nullptr || ! velmora::engine::spectral::snapshotGridComplete (*snapshot)
        || snapshot->rows != velmora::engine::spectral::SpectralAnalysisSnapshot::rowCount)
        return {};

    std::vector<heatmap::TracePoint> points;
    points.reserve (path.size());

    for (const auto& [column, pitch] : path)
        points.push_back ({ column, pitch });

    std::vector<TraceSegment> segments;

    for (const auto& note :
         heatmap::traceAlongPath (heatmap::makeSpectrogramFrames (*snapshot), settings, std::move (points), width))
    {
        TraceSegment segment;
        segment.pitch = note.pitch;
        segment.start = note.start;
        segment.length = note.length;
        segment.velocity = note.velocity;
        segment.confidence = note.meanSalience;

        // This constructor takes the incoming handle before the outgoing one, while the list in
        // heatmapSegmentToNote has the outgoing one first; swapping them would bend the curve
        // wrongly.
        for (const auto& p : note.curve)
            segment.points.push_back (p.hasHandles ? CurvePoint (p.t, p.value, p.inDt, p.inDv, p.outDt, p.outDv)
                                                   : CurvePoint (p.t, p.value));

        segments.push_back (std::move (segment));
    }

    return segments;
}

// The reverse of the conversion above: confidence goes back into meanSalience, and the handles are
// read through the point's accessors.
NoteData RollScanTrace::heatmapSegmentToNote (const TraceSegment& segment)
{
    velmora::engine::heatmap::ExtractedNote note;
    note.pitch = segment.pitch;
    note.start = segment.start;
    note.length = segment.length;
    note.velocity = segment.velocity;
    note.meanSalience = segment.confidence;

    for (const auto& p : segment.points)
        note.curve.push_back ({ p.t, p.value, p.hasHandles(), p.outX(), p.outY(), p.inX(), p.inY() });

    return velmora::engine::heatmap::extractedNoteToNoteData (note, false);
}

std::pair<double, double> RollScanTrace::traceScanPosition (float x, float y) const
{
    // A running trace measures against its fixed snapshot, so all its points share one column
    // scale.
    const auto snapshot = traceSnapshot != nullptr ? traceSnapshot : (currentSnapshot ? currentSnapshot() : nullptr);
    const auto& v = ctx.viewport;
    double column = 0.0;

    if (snapshot != nullptr)
    {
        const double span = snapshot->lastFrameEndBeat - snapshot->firstFrameStartBeat;

        // A scan from beat 4 to 8 with 400 frames puts beat 5 at column 100. Without a usable span
        // the column stays 0.
        if (span > 0.0 && snapshot->frameCount > 0)
            column = (v.xToBeat (x) - snapshot->firstFrameStartBeat) / span * (double) snapshot->frameCount;
    }

    const int row = v.yToNoteNumber (y);
    const float rowHeight = v.getRowHeight();
    const float centre = v.noteNumberToY (row) + rowHeight * 0.5f;
    // The distance above the row's centre as a part of a pitch: with rows 20 high and the centre
    // at 110, a y of 105 adds 0.25, so row 60 gives 60.25.
    const double fraction = rowHeight > 0.0f ? (double) ((centre - y) / rowHeight) : 0.0;
    return { std::isfinite (column) ? column : 0.0, (double) row + fraction };
}

void RollScanTrace::startTrace (float x, float y)
{
    traceActive = true;
    tracePath.clear();
    // Must come before the first traceScanPosition call, which reads it.
    traceSnapshot = currentSnapshot ? currentSnapshot() : nullptr;
    traceSegments.clear();
    traceGlowPhase = 0.0f;
    tracePath.push_back (traceScanPosition (x, y));
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
}

// Compares identity, not content: a new snapshot object ends the trace even if it holds the same
// values.
bool RollScanTrace::snapshotChanged() const { return (currentSnapshot ? currentSnapshot() : nullptr) != traceSnapshot; }

void RollScanTrace::clear()
{
    traceActive = false;
    traceSegments.clear();
    tracePath.clear();
    traceSnapshot.reset();
}

// Clearing also resets traceActive, so further moves of the same gesture do nothing.
void RollScanTrace::endWithScanChanged()
{
    clear();
    ctx.services.showToast ("Scan changed", "Trace again over the new scan");
    ctx.services.repaintCanvas();
}

void RollScanTrace::extendTrace (float x, float y)
{
    if (! traceActive)
        return;

    if (snapshotChanged())
        return endWithScanChanged();

    const auto p = traceScanPosition (x, y);

    // Moves within a tenth of a column and a twentieth of a pitch of the last point add nothing,
    // which keeps the path short.
    if (tracePath.empty() || std::abs (p.first - tracePath.back().first) > 0.1
        || std::abs (p.second - tracePath.back().second) > 0.05)
        tracePath.push_back (p);

    // The whole path is followed again on each move and the segments are replaced, so earlier
    // parts can still change as the stroke goes on.
    if (tracePath.size() > 1 && traceSnapshot != nullptr && traceSnapshot->frameCount > 0 && followRidge)
        traceSegments = followRidge (traceSnapshot, tracePath, traceSearchWidth);

    // The glow advances with pointer moves, not with time, and rests while the pointer does.
    traceGlowPhase += 0.15f;
    ctx.services.repaintCanvas();
}

void RollScanTrace::finishTraceGesture()
{
    if (! traceActive)
        return;

    if (snapshotChanged())
        endWithScanChanged();
    else
        finishTrace();

    clear();
    ctx.services.setCanvasCursor (juce::MouseCursor::NormalCursor);
    ctx.services.repaintCanvas();
}

bool RollScanTrace::cancelTrace()
{
    if (! traceActive)
        return false;

    clear();
    ctx.services.setCanvasCursor (juce::MouseCursor::NormalCursor);
    ctx.services.repaintCanvas();
    return true;
}

// Ignored unless a trace is running; the next move replaces these segments if followRidge is set.
void RollScanTrace::setSegments (std::vector<TraceSegment> segments)
{
    if (traceActive)
        traceSegments = std::move (segments);
}

// A press without a move leaves a path of one point, for which extendTrace makes no segments, so
// unless setSegments supplied some, no note is added.
void RollScanTrace::finishTrace()
{
    if (traceSegments.empty())
        return;

    auto* store = ctx.document.getStore();

    if (store != nullptr && segmentToNote)
    {
        auto note = segmentToNote (mergeTraceSegments (traceSegments));
        note.pitchPoints = thinTracePoints (note.pitchPoints, traceSmoothing);
        const auto [start, length] = quantizeTraceSpan (note.start, note.length, traceQuantize,
                                                        [this] (double beat) { return ctx.snapBeat (beat, false); });
        note.start = start;
        note.length = length;
        note.id = 0;

        // Lives to the end of this block, so the batch is closed before the notes are synced from
        // the store below.
        NoteSequence::ScopedBatch batch (*store);
        // Taken before the note is added, so that undo leads back to the state without it.
        store->pushUndoState();

        // An id of zero or less leaves the selection as it was.
        if (const int id = store->addNote (note); id > 0)
        {
            ctx.selection.clearNotes();
            ctx.selection.selectNote (id);
            ctx.selection.setPrimaryId (id);
        }
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    traceSegments.clear();
    tracePath.clear();
    traceActive = false;
}

// Joins the segments into one that runs from the earliest start to the latest end. Pitch, velocity
// and confidence come from the earliest segment, or the first given among equal starts. The list
// is taken by value, so sorting leaves the caller's order alone.
TraceSegment RollScanTrace::mergeTraceSegments (std::vector<TraceSegment> segments)
{
    TraceSegment merged;

    if (segments.empty())
        return merged;

    std::stable_sort (segments.begin(), segments.end(),
                      [] (const TraceSegment& a, const TraceSegment& b) { return a.start < b.start; });
    const auto& first = segments.front();
    double end = first.start + first.length;

    // Checked over all segments, as an early long one can outlast those that start later.
    for (const auto& segment : segments)
        end = std::max (end, segment.start + segment.length);

    merged.pitch = first.pitch;
    merged.start = first.start;
    // The minimum also keeps the division below from meeting a zero length.
    merged.length = std::max (0.01, end - first.start);
    merged.velocity = first.velocity;
    merged.confidence = first.confidence;

    for (const auto& segment : segments)
        for (const auto& p : segment.points)
        {
            CurvePoint point;
            // From the segment's own 0 to 1 to that of the whole: in a merged span from 4 to 8,
            // the middle of a segment at 6 with length 2 is (1 + 6 - 4) / 4 = 0.75.
            point.t = (segment.length * p.t + segment.start - merged.start) / merged.length;
            // Values are relative to the note's pitch, so a value of 0.25 on pitch 62 becomes 2.25
            // when the merged pitch is 60.
            point.value = (segment.pitch - merged.pitch) + p.value;
            merged.points.push_back (point);
        }

    // Overlapping segments leave their points out of time order.
    sortByT (merged.points);
    return merged;
}

// Drops inner points that lie close to the straight line from the last kept point to the following
// original one. The first and last points stay, and two points or fewer are returned unchanged.
CurvePointList RollScanTrace::thinTracePoints (const CurvePointList& points, float smoothing)
{
    if (smoothing <= 0.001f || points.size() <= 2)
        return points;

    // A smoothing of 0.1 allows a deviation of 0.2 of a pitch.
    const double tolerance = 2.0 * (double) smoothing;
    CurvePointList kept { points.front() };

    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto& last = kept.back();
        const auto& next = points[i + 1];
        const double span = next.t - last.t;
        // Between (0, 0) and (0.5, 1), a point at 0.25 is measured against 0.5. Points that share
        // one time get weight 0, which avoids dividing by zero.
        const double weight = span > 0.0 ? (points[i].t - last.t) / span : 0.0;
        const double line = last.value + (next.value - last.value) * weight;

        if (std::abs (points[i].value - line) > tolerance)
            kept.push_back (points[i]);
    }

    kept.push_back (points.back());
    return kept;
}

// Moves both ends towards their snapped places by the part given in quantize. If 1.1 and 1.9 snap
// to 1.0 and 2.0, a quantize of 0.5 gives a start of 1.05 and a length of 0.9.
std::pair<double, double> RollScanTrace::quantizeTraceSpan (double start, double length, float quantize,
                                                            const std::function<double (double)>& snap)
{
    if (quantize <= 0.001f || ! snap)
        return { start, length };

    const double a = start, b = start + length, q = (double) quantize;
    const double sa = snap (a);
    double sb = snap (b);

    // Both ends fell on the same grid line, so the end moves on by a snapped quarter beat. On a
    // coarse grid that can be 0, and the minimum below then supplies the length.
    if (sa >= sb)
        sb = sa + snap (0.25);

    const double newStart = a + (sa - a) * q;
    double newLength = (b + (sb - b) * q) - newStart;

    if (newLength < 0.01)
        newLength = 0.25;

    return { newStart, newLength };
}

//==============================================================================
void RollScanTrace::drawTracePreview (juce::Graphics& g)
{
    if (! traceActive)
        return;

    const auto& v = ctx.viewport;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const float pulse = std::sin (traceGlowPhase) * 0.5f + 0.5f;
    const float rowHeight = v.getRowHeight();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (v.getNoteArea().getSmallestIntegerContainer());

    // The wide faint strokes go first, so that the narrow bright one lies on top.
    const auto strokeGlow = [&] (const juce::Path& path)
    {
        g.setColour (accent.withAlpha (0.15f + 0.15f * pulse));
        g.strokePath (path, juce::PathStrokeType (6.0f));
        g.setColour (accent.withAlpha (0.35f + 0.1f * pulse));
        g.strokePath (path, juce::PathStrokeType (3.0f));
        g.setColour (accent.withAlpha ((juce::uint8) 0xe6));
        g.strokePath (path, juce::PathStrokeType (1.5f));
    };

    for (const auto& segment : traceSegments)
    {
        const float x0 = v.beatToX (segment.start);
        const float w = v.beatToX (segment.start + segment.length) - x0;

        if (w < 1.0f || segment.points.empty())
            continue;

        const float centre = v.noteNumberToY (segment.pitch) + rowHeight * 0.5f;
        juce::Path path;

        for (std::size_t i = 0; i < segment.points.size(); ++i)
        {
            const auto& p = segment.points[i];
            // t runs from 0 to 1 over the segment's width, and the value counts rows upwards from
            // the centre of its pitch.
            const float px = x0 + w * (float) p.t, py = centre - (float) p.value * rowHeight;

            if (i == 0)
                path.startNewSubPath (px, py);
            else if (p.hasHandles())
            {
                // Handles are offsets from their own point, so the outgoing one is added to the
                // previous point and the incoming one to this point.
                const auto& q = segment.points[i - 1];
                const float qx = x0 + w * (float) q.t, qy = centre - (float) q.value * rowHeight;
                path.cubicTo (qx + (float) q.outX() * w, qy - (float) q.outY() * rowHeight, px + (float) p.inX() * w,
                              py - (float) p.inY() * rowHeight, px, py);
            }
            else
                path.lineTo (px, py);
        }

        strokeGlow (path);
    }

    // The path drawn so far, before the ridge follower has segments for it
    const auto snapshot = traceSnapshot;

    if (traceSegments.empty() && tracePath.size() > 1 && snapshot != nullptr && snapshot->frameCount > 0)
    {
        const double span = snapshot->lastFrameEndBeat - snapshot->firstFrameStartBeat;
        juce::Path path;

        for (std::size_t i = 0; i < tracePath.size(); ++i)
        {
            // Undoes the column sum of traceScanPosition: column 100 of 400 over beats 4 to 8 is
            // beat 5 again.
            const double beat = snapshot->firstFrameStartBeat + tracePath[i].first / snapshot->frameCount * span;
            const int row = (int) std::round (tracePath[i].second);
            const float px = v.beatToX (beat);
            // A pitch of 60.75 rounds to row 61 with a remainder of -0.25, which puts it a quarter
            // row below that centre.
            const float py = v.noteNumberToY (row) + rowHeight * 0.5f - (float) (tracePath[i].second - row) * rowHeight;

            if (i == 0)
                path.startNewSubPath (px, py);
            else
                path.lineTo (px, py);
        }

        strokeGlow (path);
    }
}

} // namespace velmora::ui

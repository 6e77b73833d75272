#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine::spectral
{
struct SpectralAnalysisSnapshot;
} // namespace velmora::engine::spectral

namespace velmora::engine::heatmap
{
struct HeatmapSettings;
} // namespace velmora::engine::heatmap

namespace velmora::ui
{

/** One traced note before it becomes a note: its pitch, span in beats, velocity, the strength of the traced
    partial and its pitch points (t 0..1 across it, semitones from pitch, handles where a point has them).
*/
struct TraceSegment
{
    int pitch = 60;
    double start = 0.0, length = 0.0;
    int velocity = 100;
    double confidence = 1.0;
    CurvePointList points;
};

/**
    The line the user draws over a loaded scan (the spectrogram under the roll) that becomes one note following the
    partial under it: the press starts the trace, each drag adds to its path (in snapshot columns and fractional
    pitch) and asks the ridge follower for the preview's segments, the release joins them into one note.

    The gesture keeps the snapshot it started on; a scan analysed again meanwhile ends it with a toast. Esc ends it
    without a note. Message thread only.
*/
class RollScanTrace
{
public:
    using Snapshot = std::shared_ptr<const velmora::engine::spectral::SpectralAnalysisSnapshot>;

    explicit RollScanTrace (const RollContext& context);
    ~RollScanTrace();

    /** The analyser's current snapshot (null while the roll has no scan). */
    std::function<Snapshot()> currentSnapshot;

    /** The ridge follower: the preview's segments for the snapshot, the path and the search width. */
    std::function<std::vector<TraceSegment> (const Snapshot&, const std::vector<std::pair<double, double>>&, double)>
        followRidge;

    /** A segment as a note (its pitch, span, velocity, points and the colours of a weak trace). */
    std::function<NoteData (const TraceSegment&)> segmentToNote;

    // The TRACE toggle of the scan panel and its two sliders, and how far around the drawn pitch partials are sought
    bool traceOn = false;
    float traceSmoothing = 0.09f;
    float traceQuantize = 0.22f;
    double traceSearchWidth = 1.5;

    bool isActive() const noexcept { return traceActive; }
    const std::vector<std::pair<double, double>>& getPath() const noexcept { return tracePath; }
    const std::vector<TraceSegment>& getSegments() const noexcept { return traceSegments; }
    float getGlowPhase() const noexcept { return traceGlowPhase; }

    /** Whether a press at (x, y) over the scan starts a trace instead of the tool's own press. */
    bool wantsPress (float x, float y, const juce::ModifierKeys& mods) const;

    /** (column, pitch) of a point: the column into the snapshot's frames at the beat of x (0 without a snapshot,
        an empty span or no frames) and the pitch of the row under y with the fraction of a row from its centre.
    */
    std::pair<double, double> traceScanPosition (float x, float y) const;

    void startTrace (float x, float y);
    void extendTrace (float x, float y);
    void finishTraceGesture();
    /** Ends a running trace without a note (Esc); false when none runs. */
    bool cancelTrace();
    /** The preview's segments, set by the ridge follower on each drag. */
    void setSegments (std::vector<TraceSegment> segments);

    /** Joins the preview's segments into one note (one undo step, selected); nothing without segments. */
    void finishTrace();

    /** The segments sorted by start joined into one: pitch, velocity and confidence of the first, its span from the
        first start to the last end (at least 0.01 beat), the points of all of them on that span in semitones from
        the first pitch, without handles. Empty input gives a segment of length 0 without points.
    */
    static TraceSegment mergeTraceSegments (std::vector<TraceSegment> segments);

    /** Keeps the first and last point and each interior point further than 2 x smoothing semitones from the line
        between the last kept point and the next point; all of them with smoothing at most 0.001.
    */
    static CurvePointList thinTracePoints (const CurvePointList& points, float smoothing);

    /** Start and length pulled by the share quantize toward the snapped start and end (snap gives a snapped beat);
        a length below 0.01 becomes 0.25.
    */
    static std::pair<double, double> quantizeTraceSpan (double start, double length, float quantize,
                                                        const std::function<double (double)>& snap);

    /** The ridge follower the roll uses: the heatmap trace of the path (columns, pitches) over the snapshot's
        spectrogram within width semitones, each traced note a segment; none for a snapshot whose grid is not whole.
    */
    static std::vector<TraceSegment> followHeatmapRidge (const Snapshot& snapshot,
                                                         const std::vector<std::pair<double, double>>& path,
                                                         double width,
                                                         const velmora::engine::heatmap::HeatmapSettings& settings);
    /** A traced segment as a note: as the heatmap conversion makes its notes (not ghosted; weakly heard ones half
        transparent amber).
    */
    static NoteData heatmapSegmentToNote (const TraceSegment& segment);

    /** The paint step: the path drawn so far and the preview's glowing segments, while a trace runs. */
    void drawTracePreview (juce::Graphics& g);

private:
    bool snapshotChanged() const;
    void endWithScanChanged();
    void clear();

    const RollContext& ctx;
    bool traceActive = false;
    Snapshot traceSnapshot;
    std::vector<std::pair<double, double>> tracePath;
    std::vector<TraceSegment> traceSegments;
    float traceGlowPhase = 0.0f;
};

} // namespace velmora::ui

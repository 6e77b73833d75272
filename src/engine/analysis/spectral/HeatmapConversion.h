#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"
#include "model/notes/types/NoteData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/EngineNamespace.h"

/** The older way of reading notes out of a scan layer (the "heatmap"): pitches are picked straight from the
    quarter-semitone spectrogram frame by frame, linked into tracks, cut where the pitch moves to a new level and
    shaped into notes with simplified pitch curves. The drawn trace follows a path the user drags along a line of
    the spectrogram with the same functions. Everything here is a pure computation over a read-only spectrogram: no
    locks, no state between calls, callable from any thread.
*/
namespace velmora::engine::heatmap
{

/** A read-only view of a spectrogram: frames x bins magnitudes, frame-major; bin b is MIDI pitch 21 + b / 4. */
struct SpectrogramFrames
{
    const float* magnitudes = nullptr;
    int frames = 0;
    int bins = 348;
    double binsPerSemitone = 4.0;
    double basePitch = 21.0;
    double startBeat = 0.0, endBeat = 0.0;
    double tempo = 120.0;
    const float* loudness = nullptr; ///< one value a frame, or none

    /** The magnitude at a fractional bin, blended between its two bins; outside bins read 0, outside frames give 0. */
    float magnitudeAt (int frame, double bin) const noexcept;
    float magnitude (int frame, int bin) const noexcept
    {
        return bin < 0 || bin >= bins ? 0.0f : magnitudes[(size_t) frame * (size_t) bins + (size_t) bin];
    }
};

/** The view over an analysis snapshot (its magnitudes and column levels as the loudness, none when that list does
    not hold a value a frame); the caller checks the snapshot's grid first (snapshotGridComplete).
*/
SpectrogramFrames makeSpectrogramFrames (const spectral::SpectralAnalysisSnapshot& snapshot) noexcept;

/** The settings of one conversion or trace, passed by copy. */
struct HeatmapSettings
{
    bool monophonic = true;
    int polyphony = 4;
    float peakFloor = 0.04f;
    float minimumSalience = 0.06f;
    double maximumFlatness = 0.45;
    int harmonics = 8;
    double harmonicPower = 0.8;
    double octaveRatio = 0.35;
    double exclusionCents = 60.0;
    double continuityCents = 85.0;
    int confirmFrames = 3;
    double maximumGapMs = 45.0;
    double minimumNoteMs = 60.0;
    double segmentCents = 80.0;
    double transitionMs = 90.0;
    double contextMs = 70.0;
    bool splitAtSemitones = false;
    double medianWindowMs = 35.0;
    double simplifyCents = 5.0;
    double handleCents = 8.0;
    bool fitHandles = true;
    int pitchChoice = 0; ///< 0 median, 1 first frame, 2 the frame after the median window
    int minimumVelocity = 60, maximumVelocity = 115;
};

/** What one conversion or trace derives once from the view and the settings. */
struct FrameContext
{
    const SpectrogramFrames* view = nullptr;
    HeatmapSettings settings;
    double secondsPerFrame = 0.0;
    int maximumGapFrames = 1, minimumNoteFrames = 1, medianWindowFrames = 1;
    std::vector<double> harmonicOffsets; ///< in bins, for harmonics 1.. (index 0 is harmonic 1)
    std::vector<double> harmonicWeights;
    std::vector<float> loudnessWeights; ///< empty: every frame weighs 1

    float weightOf (int frame) const noexcept
    {
        return loudnessWeights.empty() ? 1.0f : loudnessWeights[(size_t) frame];
    }
};

FrameContext makeFrameContext (const SpectrogramFrames& view, const HeatmapSettings& settings);

struct SpectralPeak
{
    double bin = 0.0;
    float magnitude = 0.0f;
};

struct PitchCandidate
{
    double pitch = 0.0;
    float salience = 0.0f;
};

double spectralFlatness (const FrameContext& context, int frame) noexcept;
float harmonicSalience (const FrameContext& context, int frame, double bin) noexcept;
/** Up to 24 peaks, by rising position. */
std::vector<SpectralPeak> pickSpectralPeaks (const FrameContext& context, int frame);
/** The peak is an octave-up suspect (its octave below carries energy and enough salience). */
bool isOctaveUpSuspect (const FrameContext& context, int frame, double bin, float weightedSalience) noexcept;
std::vector<PitchCandidate> pickMonoCandidate (const FrameContext& context, int frame,
                                               const std::vector<SpectralPeak>& peaks);
std::vector<PitchCandidate> pickPolyCandidates (const FrameContext& context, int frame,
                                                const std::vector<SpectralPeak>& peaks);

//==============================================================================
// Tracks, segments and notes

struct PitchTrack
{
    int startFrame = 0;
    std::vector<double> pitches;
    std::vector<float> saliences;
    int gap = 0;
    int matches = 0;
    bool confirmed = false;
};

struct ExtractedCurvePoint
{
    double t = 0.0, value = 0.0;
    bool hasHandles = false;
    double outDt = 0.0, outDv = 0.0;
    double inDt = 0.0, inDv = 0.0;
};

struct ExtractedNote
{
    int pitch = 60;
    double start = 0.0;
    double length = 1.0;
    int velocity = 100;
    double meanSalience = 1.0;
    std::vector<ExtractedCurvePoint> curve;
};

void advancePitchTracks (const FrameContext& context, int frame, const std::vector<PitchCandidate>& candidates,
                         std::vector<PitchTrack>& live, std::vector<PitchTrack>& finished);
std::vector<double> medianFilter (const std::vector<double>& values, int window);
std::vector<PitchTrack> segmentPitchTrack (const FrameContext& context, const PitchTrack& track);
ExtractedNote buildExtractedNote (const FrameContext& context, const PitchTrack& segment);
void simplifyCurvePoints (const std::vector<std::pair<double, double>>& points, int first, int last, double tolerance,
                          std::vector<bool>& retain);
void fitCurveHandles (std::vector<ExtractedCurvePoint>& curve, const std::vector<std::pair<double, double>>& raw,
                      double tolerance);
/** The mean magnitude along a track's pitches moved by shift semitones. */
double meanMagnitudeAlongTrack (const FrameContext& context, const PitchTrack& track, double shift) noexcept;

//==============================================================================
// The conversion and the trace

/** The notes of the whole view, by start beat; none when cancelled (the flag is read between frames) or when
    nothing was found. progress (may be empty) gets values 0..1.
*/
std::vector<ExtractedNote> convertSpectrogramToNotes (const SpectrogramFrames& view, const HeatmapSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress);

/** A point of a drawn trace: a frame index and a MIDI pitch. */
struct TracePoint
{
    double frame = 0.0;
    double pitch = 0.0;
};

/** The notes that follow a drawn path (sorted by frame first) within radius semitones; velocities set. */
std::vector<ExtractedNote> traceAlongPath (const SpectrogramFrames& view, const HeatmapSettings& settings,
                                           std::vector<TracePoint> path, double radius);

NoteData extractedNoteToNoteData (const ExtractedNote& note, bool ghosted);
std::vector<NoteData> extractedNotesToNoteData (const std::vector<ExtractedNote>& notes, bool ghosted);

//==============================================================================
/** The conversion of a whole scan layer on a worker thread of its own. start cancels and waits for a running one,
    then converts a moved-in copy of the snapshot; the completion runs once per start on the message thread (an
    empty list when cancelled, when nothing was found, or when the worker could not start). Made and destroyed on
    the message thread; the destructor cancels and waits, and a completion still on its way then does nothing.
*/
class HeatmapJob
{
public:
    using Completion = std::function<void (std::vector<NoteData>)>;

    HeatmapJob();
    ~HeatmapJob();

    void start (std::vector<float> magnitudes, std::vector<float> loudness, int frames, double startBeat,
                double endBeat, double tempo, HeatmapSettings settings, Completion onDone);
    bool isRunning() const noexcept { return running.load(); }
    float getProgress() const noexcept { return progress.load(); }
    void cancel() noexcept { cancelFlag.store (true); }

    /** For tests: the worker thread fails to start (as when the system has no thread left). */
    bool failThreadStartForTest = false;

private:
    class Worker;
    struct Alive;

    std::atomic<bool> cancelFlag { false }, running { false };
    std::atomic<float> progress { 0.0f };
    std::unique_ptr<Worker> worker;
    std::shared_ptr<Alive> alive;

    HeatmapJob (const HeatmapJob&) = delete;
    HeatmapJob& operator= (const HeatmapJob&) = delete;
};

} // namespace velmora::engine::heatmap

#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The records a scan layer's spectral analyser hands between its threads: the frozen source of one analysis
    run, the snapshot a run publishes, the settings copied into each render request, the window of a pitch-line
    request and the published images. Every record is immutable once shared; readers keep the one they hold
    alive after a newer one replaces it.
*/
namespace spectral
{
/** The FFT order a detail choice selects: 10, 11, 12, 13, 9 and 12 for choices 0 to 5, 11 for any other. */
int fftOrderForDetailChoice (int detailChoice) noexcept;

/** The frozen source of one analysis run, shared by the run's job, its snapshot and the detail analysis. The
    job fills the samples, rate, count and MP3 offset while the run is private; nothing changes afterwards.
*/
struct SpectralSourceContext
{
    std::shared_ptr<const std::vector<float>> samples; // mono, as analysed (not stretched)
    double sampleRate = 48000.0;
    int sampleCount = 0;

    int fftSize = 2048;
    int fftOrder = 11;
    int detailChoice = 1;
    int hop = 512;
    int blendMode = 0;
    int channel = 0;
    bool multiResolution = false;

    double projectTempo = 0.0;
    double anchorBeat = 0.0;
    double audioTempo = -1.0; // the audio's own tempo when stretched to the project's, else -1
    double startOffsetBeats = 0.0;
    double mp3OffsetBeats = 0.0;
    float referencePitch = 440.0f;

    /** The roll beat of the first sample: start offset + anchor beat - MP3 offset. */
    double firstSampleBeat() const noexcept { return startOffsetBeats + anchorBeat - mp3OffsetBeats; }
};

/** One spectral peak of a frame. */
struct SpectralPeak
{
    float pitch = 0.0f; // fractional MIDI note
    float level = 0.0f; // 0..1 of the frame's strongest
    float tonality = 0.0f;
};

/** What an analysis run publishes: quarter-semitone rows from A0 to C8 per frame. */
struct SpectralAnalysisSnapshot
{
    static constexpr int rowCount = 348;

    /** Pitch of row r: MIDI 21 + r / 4. */
    static constexpr float rowPitch (int row) noexcept { return 21.0f + (float) row * 0.25f; }

    std::vector<float> magnitudes; // frames x rowCount, frame-major, each column scaled to a maximum of 1
    std::vector<float> columnLevels;
    std::vector<float> peakLevels; // one per frame, or empty
    int frameCount = 0;
    int rows = rowCount;

    double firstFrameStartBeat = 0.0;
    double lastFrameEndBeat = 0.0;
    double sourceStartBeat = 0.0;
    double sourceEndBeat = 0.0;
    double frameDurationBeats = 0.0;
    double tempo = 120.0;
    int generation = 0;

    std::vector<SpectralPeak> peaks; // frame order, each frame's by rising pitch
    std::vector<int> peakOffsets; // frameCount + 1 entries: frame f owns peaks [offsets[f], offsets[f + 1])

    std::shared_ptr<const SpectralSourceContext> source;
};

/** A scan layer's custom level curve: (x, y) points, both 0..1, kept in rising x. While `custom` is set it takes
    the place of the simple floor, rise and brightness mapping.
*/
struct SpectralCurve
{
    bool custom = false;
    std::vector<std::pair<float, float>> points;

    /** Sorts the points by x and clamps both coordinates to 0..1; fewer than 2 points become (0, 0), (1, 1). */
    void tidy();

    /** The piecewise-linear value at x: clamp (x, 0, 1) with fewer than 2 points; the end values outside them. */
    float valueAt (float x) const noexcept;
};

/** One gradient stop of a custom colour map. */
struct GradientStop
{
    float position = 0.0f;
    std::uint32_t argb = 0xff000000u;
};

/** The settings copied by value into each render request. */
struct SpectralRenderSettings
{
    bool customCurve = false;
    std::vector<std::pair<float, float>> customCurvePoints;
    float floorDb = -60.0f;
    float brightness = 0.0f;
    float lineBlur = 0.0f;
    float kneeWidth = 0.0f;
    float noiseSuppression = 0.0f;
    int octaveShift = 0;
    bool wholeFileLoudness = false;
    int lineSmoothing = 0;
    int colourMap = 0; // -1: the colour table below
    std::vector<GradientStop> gradientStops;
    std::vector<std::uint32_t> colourTable; // 1024 ARGB words
    std::uint32_t accentColour = 0xffffffffu;
    int sequence = 0;
};

/** The window of a pitch-line request. */
struct SpectralView
{
    double startBeat = 0.0;
    double endBeat = 0.0;
    double topPitch = 0.0; // above bottomPitch
    double bottomPitch = 0.0;
    int width = 0;
    int height = 0;
    float lineWidth = 1.1f;
};

/** A plain ARGB picture, top row first: the renderers work without the GUI's image class. */
struct ArgbPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

/** The spectrum image of a whole file: one column per frame, 348 rows, highest row at the top. */
struct SpectralColourSnapshot
{
    std::shared_ptr<const ArgbPixels> image;
    std::shared_ptr<const SpectralAnalysisSnapshot> source;
    int generation = 0;
    int sequence = 0;
    int frameCount = 0;
    double firstFrameStartBeat = 0.0;
    double lastFrameEndBeat = 0.0;
};

/** The pitch-line image of the visible window. */
struct SpectralFineSnapshot
{
    std::shared_ptr<const ArgbPixels> image;
    std::shared_ptr<const SpectralAnalysisSnapshot> source;
    std::shared_ptr<const SpectralAnalysisSnapshot> detail;
    SpectralView view;
    int generation = 0;
    int sequence = 0;
    std::uint64_t requestCounter = 0;
};

/** What the roll asks of the published spectrum image. */
struct SpectralImageInfo
{
    std::shared_ptr<const ArgbPixels> image;
    double startBeat = 0.0;
    double endBeat = 0.0;
    int frameCount = 0;
    int sequence = 0;
    int generation = 0;
    bool hasImage = false;
};
/** True when the snapshot's grid is whole: frames and rows above 0 and at least frames x rows magnitudes. */
bool snapshotGridComplete (const SpectralAnalysisSnapshot& snapshot) noexcept;

/** True when a detail (fine) snapshot's peaks can be read: the peak list is not empty and the frame edges hold
    exactly frames + 1 entries.
*/
bool fineSnapshotUsable (const SpectralAnalysisSnapshot& snapshot) noexcept;

/** True when the held snapshot is set and is the current one (an empty held pointer is never current). */
bool isCurrentSnapshot (const SpectralAnalysisSnapshot* held, const SpectralAnalysisSnapshot* current) noexcept;

} // namespace spectral

} // namespace velmora::engine

#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace basicpitch
{
struct Posteriors;
}

namespace polyvibrato
{
class Cache;
}

/** One audio-to-notes job: its request, its settings, its result and the pitch evidence shared between runs.
    Seconds count from the first analysed sample; pitches are MIDI note numbers (69 = 440 Hz).
*/
namespace extract
{
using CancelFlag = std::atomic<std::uint8_t>;

/** True when the cancel byte exists and is not 0. */
inline bool isCancelled (const CancelFlag* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed) != 0;
}

struct ExtractSettings
{
    std::string backend { "native-yin/1" }; // "native-yin…" runs the YIN tracker, "basic-pitch…" the model
    double minHz = 30.0;
    double maxHz = 4200.0;
    bool monophonic = true;
    double noteSplitting = 0.5;
    double shortestNoteMs = 40.0;
    double joinGapMs = 30.0;
    double vibratoRangeCents = 120.0;
    double confidenceNeeded = 0.5;
    bool vibratoFromAudio = true;
    bool slidesFromAudio = true;
};

struct ExtractRequest
{
    std::uint64_t generation = 0;
    std::uint64_t serial = 0;
    std::int32_t variant = 1;
    std::shared_ptr<const spectral::SpectralSourceContext> source;
    std::uint32_t snapshotId = 0;
    std::int32_t layerId = -1;
    std::uint64_t noteStore = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t noteStoreVersion = std::numeric_limits<std::uint64_t>::max();
    std::int64_t startSample = 0;
    std::int64_t lengthSamples = 0;
    ExtractSettings settings;
    std::int32_t channel = 0; // 0 mono, 1 left, 2 right: recorded, not analysed

    /** Both requests would produce the same evidence. */
    bool sameEvidence (const ExtractRequest& other) const noexcept;

    /** Both requests would produce the same notes. */
    bool sameResult (const ExtractRequest& other) const noexcept;
};

enum class ExtractStatus : std::int32_t
{
    pending = 0,
    notes = 1,
    noNotes = 2,
    cancelled = 3,
    superseded = 4,
    failed = 5
};

struct ExtractedNote
{
    struct PitchPoint
    {
        double x = 0.0; // 0..1 across the note
        double cents = 0.0; // relative to pitch
        double confidence = 0.0;
    };

    struct LevelPoint
    {
        double x = 0.0;
        double levelDb = 0.0;
    };

    std::int32_t pitch = 60;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    std::int32_t velocity = 100;
    double confidence = 1.0;
    double centsOffset = 0.0;
    std::vector<PitchPoint> pitchCurve;
    std::vector<LevelPoint> levelCurve;

    /** The note's central offset in cents: the median of its pitch curve over the middle 60 % (attack and
        release left out), the one sample's cents, or centsOffset without a curve.
    */
    double centreCents() const;
};

struct ExtractionResult
{
    ExtractionResult() = default;
    explicit ExtractionResult (const ExtractRequest& request);

    std::uint64_t generation = 0;
    std::uint64_t serial = 0;
    std::int32_t variant = 1;
    std::uint32_t snapshotId = 0;
    std::int32_t layerId = -1;
    std::uint64_t noteStore = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t noteStoreVersion = std::numeric_limits<std::uint64_t>::max();
    std::int64_t startSample = 0;
    std::int64_t lengthSamples = 0;

    ExtractSettings settings;
    std::string backendUsed;
    ExtractStatus status = ExtractStatus::pending;
    std::string message;
    std::vector<ExtractedNote> notes;
    std::vector<std::string> warnings;
    double analysisMs = 0.0;
    double shapingMs = 0.0;
};

/** The analysis output, created once and then shared read-only (only vibratoCache fills later, under its
    own lock).
*/
struct PitchEvidence
{
    struct Frame
    {
        struct Candidate
        {
            float hz = 0.0f;
            float weight = 0.0f;
        };

        Candidate candidates[4] {};
        std::int32_t candidateCount = 0;
        float confidence = 0.0f;
        float periodicity = 0.0f;
        float levelDb = -120.0f;
        float onset = 0.0f;
        float flatness = 1.0f;
        float blockLevelDb = -120.0f;
        std::uint8_t shortWindow = 0;
    };

    PitchEvidence() = default;
    ~PitchEvidence();
    PitchEvidence (PitchEvidence&&) noexcept;
    PitchEvidence& operator= (PitchEvidence&&) noexcept;

    /** Seconds from the first input sample to the start of frame i's long window. */
    double frameTime (std::int64_t frameIndex) const noexcept;

    /** Releases the spare capacity of the frames and the backend name. */
    void shrinkToFit();

    std::int32_t hopSize = 0;
    std::int32_t frameSize = 0;
    std::int32_t shortFrameSize = 0;
    std::int32_t halfFrame = 0;
    std::int32_t timeOffsetSamples = 0;
    double sampleRate = 0.0;
    std::int64_t startOffset = 0;
    std::int64_t sampleCount = 0;
    double minHz = 0.0;
    double maxHz = 0.0;
    std::string backend;
    std::vector<Frame> frames;

    std::shared_ptr<const basicpitch::Posteriors> posteriors; // polyphonic model only
    std::shared_ptr<const std::vector<float>> audio22k;
    std::shared_ptr<polyvibrato::Cache> vibratoCache;
    std::uint64_t memoryBytes = 0;
};

/** Runs one request from start to end on the calling thread: checks it, obtains the evidence (reused, the
    YIN tracker or the polyphonic model), decodes it into notes and fills the result. Expected failures are
    results with status failed and a message; the evidence obtained is handed out through evidenceOut before
    decoding starts.
*/
std::shared_ptr<ExtractionResult> runExtraction (const ExtractRequest& request, const CancelFlag* cancel,
                                                 std::shared_ptr<const PitchEvidence> reuse,
                                                 std::shared_ptr<const PitchEvidence>* evidenceOut);
} // namespace extract

} // namespace velmora::engine

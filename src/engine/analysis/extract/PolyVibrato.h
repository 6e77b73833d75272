#pragma once

#include "engine/analysis/extract/PolyphonicDecoder.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Vibrato and glides measured in the selection's audio, refining the polyphonic model's coarse contour. */
namespace polyvibrato
{
/** A note event's identity across decodes of the same evidence. */
struct NoteKey
{
    std::int32_t midiPitch = 0;
    std::int64_t startKey = 0;
    std::int64_t endKey = 0;

    bool operator<(const NoteKey& o) const noexcept
    {
        return std::tie (midiPitch, startKey, endKey) < std::tie (o.midiPitch, o.startKey, o.endKey);
    }

    bool operator== (const NoteKey& o) const noexcept
    {
        return midiPitch == o.midiPitch && startKey == o.startKey && endKey == o.endKey;
    }
};

NoteKey keyOf (const velmora::engine::extract::PolyNoteEvent& event) noexcept;

struct SlideResult
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::vector<float> curve;
    bool changed = false;
    std::vector<NoteKey> absorbed;
};

/** Per-note results kept with one evidence, shared by every decode of it. */
class Cache
{
public:
    std::mutex mutex;
    std::map<NoteKey, std::vector<float>> vibratoCurves;
    std::map<NoteKey, SlideResult> slideResults;
};

/** One measurement of a note's fundamental. */
struct SpectralEstimate
{
    double frequency = 0.0;
    double magnitude = 0.0;
    bool valid = false;
};

/** Adds the vibrato the contour missed to every long note's curve. */
void applyVibrato (std::vector<velmora::engine::extract::PolyNoteEvent>& events, const std::vector<float>& audio22k,
                   Cache& cache, const velmora::engine::extract::CancelFlag* cancel);

/** Turns grace notes into glides of the note they lead into (no audio needed). */
void absorbGraceNotes (std::vector<velmora::engine::extract::PolyNoteEvent>& events);

/** Follows the audio's fundamental before each note's start and after its end. */
void traceSlides (std::vector<velmora::engine::extract::PolyNoteEvent>& events, const std::vector<float>& audio22k,
                  Cache& cache, const velmora::engine::extract::CancelFlag* cancel);
} // namespace polyvibrato

} // namespace velmora::engine

#pragma once

#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/extract/ExtractTypes.h"

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
/** A note of the polyphonic decoder in model frames. */
struct PolyNoteCandidate
{
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0; // exclusive
    std::int32_t pitchIndex = 0; // 0..87, MIDI pitchIndex + 21
    double amplitude = 0.0;
    float onsetValue = 0.0f;
    bool fromResidual = false;
    std::int32_t scoopStart = 0;
};

/** A note of the polyphonic decoder in seconds, with its pitch and activation per frame. */
struct PolyNoteEvent
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::int32_t midiPitch = 60;
    float amplitude = 0.0f;
    bool fromResidual = false;
    std::vector<float> centsCurve;
    std::vector<float> activation;
};

/** Seconds of posterior frame f: 256 samples at 22050 Hz per frame. */
double polyFrameSeconds (std::int32_t frame) noexcept;

/** The events of the posteriorgrams, sorted by start then pitch. */
std::vector<PolyNoteEvent> buildPolyEvents (const basicpitch::Posteriors& posteriors, const ExtractSettings& settings);

/** The polyphonic model's notes: events built from the posteriorgrams, converted to beats. */
std::vector<ExtractedNote> decodePolyphonic (const basicpitch::Posteriors& posteriors, const ExtractSettings& settings,
                                             double bpm, double startBeat, double durationSeconds,
                                             const std::vector<float>* audio22k, polyvibrato::Cache* vibratoCache,
                                             const CancelFlag* cancel);
} // namespace extract

} // namespace velmora::engine

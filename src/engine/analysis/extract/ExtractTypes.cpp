/*
 * Decides when earlier analysis can stand in for a new run, and turns frame indices and pitch
 * curves into seconds and cents. The two request comparisons are nested: equal results require
 * equal evidence plus equal note-shaping settings, so a slider change can invalidate the notes
 * while the evidence stays usable. A result copies its request's identity on construction, which
 * lets a receiver match it to what was asked.
 */
#include "engine/analysis/extract/ExtractTypes.h"

#include <algorithm>
#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
bool ExtractRequest::sameEvidence (const ExtractRequest& other) const noexcept
{
    // The source is compared by pointer, so an equal copy of the same audio counts as different.
    // Generation, serial, note store and channel do not take part.
    return source == other.source && snapshotId == other.snapshotId && layerId == other.layerId
           && startSample == other.startSample && lengthSamples == other.lengthSamples
           && settings.backend == other.settings.backend && settings.minHz == other.settings.minHz
           && settings.maxHz == other.settings.maxHz && settings.monophonic == other.settings.monophonic
           && variant == other.variant;
}

bool ExtractRequest::sameResult (const ExtractRequest& other) const noexcept
{
    const auto& a = settings;
    const auto& b = other.settings;
    return sameEvidence (other) && a.noteSplitting == b.noteSplitting && a.shortestNoteMs == b.shortestNoteMs
           && a.joinGapMs == b.joinGapMs && a.vibratoRangeCents == b.vibratoRangeCents
           && a.confidenceNeeded == b.confidenceNeeded && a.vibratoFromAudio == b.vibratoFromAudio
           && a.slidesFromAudio == b.slidesFromAudio;
}

ExtractionResult::ExtractionResult (const ExtractRequest& request)
    : generation (request.generation)
    , serial (request.serial)
    , variant (request.variant)
    , snapshotId (request.snapshotId)
    , layerId (request.layerId)
    , noteStore (request.noteStore)
    , noteStoreVersion (request.noteStoreVersion)
    , startSample (request.startSample)
    , lengthSamples (request.lengthSamples)
    , settings (request.settings)
    , backendUsed (request.settings.backend)
{
}

PitchEvidence::~PitchEvidence() = default;
PitchEvidence::PitchEvidence (PitchEvidence&&) noexcept = default;
PitchEvidence& PitchEvidence::operator= (PitchEvidence&&) noexcept = default;

double PitchEvidence::frameTime (std::int64_t frameIndex) const noexcept
{
    // The negated test also catches a NaN rate, which would otherwise spread into note times.
    if (! (sampleRate > 0.0))
        return 0.0;

    // With a hop of 256 at 48000 Hz and both offsets 0, frame 10 gives 2560 / 48000 = 0.0533 s.
    return timeOffsetSamples / sampleRate + ((double) frameIndex * hopSize + (double) startOffset) / sampleRate;
}

void PitchEvidence::shrinkToFit()
{
    frames.shrink_to_fit();
    backend.shrink_to_fit();
}

double ExtractedNote::centreCents() const
{
    if (pitchCurve.empty())
        return centsOffset;

    if (pitchCurve.size() == 1)
        return pitchCurve.front().cents;

    std::array<double, 121> values {};
    size_t next = 0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        // The 121 positions run from 0.2 to 0.8 and only increase, so next never has to move back.
        const double t = 0.2 + 0.6 * (double) i / 120.0;

        while (next < pitchCurve.size() && pitchCurve[next].x < t)
            ++next;

        if (next == 0)
            values[i] = pitchCurve.front().cents;
        else if (next >= pitchCurve.size())
            values[i] = pitchCurve.back().cents;
        else
        {
            const auto& a = pitchCurve[next - 1];
            const auto& b = pitchCurve[next];
            // The floor on the divisor keeps two points with the same x from dividing by zero.
            values[i] = a.cents + (b.cents - a.cents) * (t - a.x) / std::max (1.0e-9, b.x - a.x);
        }
    }

    std::nth_element (values.begin(), values.begin() + 60, values.end());
    return values[60];
}
} // namespace extract

} // namespace velmora::engine

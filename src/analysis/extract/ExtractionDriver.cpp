/*
 * Turns a selection of a frozen source into notes in two timed stages: pitch tracking yields
 * evidence, then decoding shapes that evidence into notes. A caller may hand in evidence from an
 * earlier run, which skips tracking and repeats only the shaping. Each way out returns a result
 * object whose status tells how the run ended, so callers read the status instead of testing for
 * null. Cancellation is checked on entry and after each stage.
 */
#include "analysis/extract/ExtractTypes.h"
#include "analysis/extract/MonophonicDecoder.h"
#include "analysis/extract/YinTracker.h"

#include <chrono>

namespace velmora::extract
{
namespace
{
// 20 min x 60 s x 48000. The limit counts samples, so at 96 kHz it is reached after 10 minutes.
constexpr std::int64_t maxSelectionSamples = 57'600'000;

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith (const std::string& text, const char* prefix) { return text.rfind (prefix, 0) == 0; }

std::shared_ptr<ExtractionResult> fail (std::shared_ptr<ExtractionResult> result, std::string message)
{
    result->status = ExtractStatus::failed;
    result->message = std::move (message);
    return result;
}

std::shared_ptr<ExtractionResult> cancelled (std::shared_ptr<ExtractionResult> result)
{
    result->status = ExtractStatus::cancelled;
    return result;
}

double millisecondsBetween (std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (b - a).count() / 1.0e6;
}
} // namespace

std::shared_ptr<ExtractionResult> runExtraction (const ExtractRequest& request, const CancelFlag* cancel,
                                                 std::shared_ptr<const PitchEvidence> reuse,
                                                 std::shared_ptr<const PitchEvidence>* evidenceOut)
{
    auto result = std::make_shared<ExtractionResult> (request);
    const auto& settings = request.settings;

    if (isCancelled (cancel))
        return cancelled (result);

    // The polyphonic model is not part of this build yet: its backend is refused like any unknown one.
    if (reuse == nullptr && ! startsWith (settings.backend, "native-yin"))
        return fail (result, "backend not available in this build: " + settings.backend);

    const auto& source = request.source;

    // The negated comparison also refuses a sample rate that is not a number.
    if (source == nullptr || source->samples == nullptr || ! (source->sampleRate > 0.0))
        return fail (result, "no frozen source");

    const auto available = (std::int64_t) source->samples->size();

    // The length is compared with what remains after the start, so start + length is never formed
    // and cannot overflow. With 1000 samples, start 900 and length 200, 200 > 100 is refused.
    if (request.lengthSamples < 1 || request.startSample < 0 || request.startSample > available
        || request.lengthSamples > available - request.startSample)
        return fail (result, "selection outside the source");

    if (request.lengthSamples > maxSelectionSamples)
        return fail (result, "selection longer than the supported maximum (20 minutes at 48 kHz)");

    if (! (settings.minHz > 0.0) || ! (settings.maxHz > settings.minHz))
        return fail (result, "invalid pitch band");

    const auto t0 = std::chrono::steady_clock::now();
    // Reused evidence is not compared with the request, so it must come from the same source and
    // selection.
    std::shared_ptr<const PitchEvidence> evidence = reuse;

    if (evidence == nullptr)
    {
        YinOptions options;
        options.minHz = settings.minHz;
        options.maxHz = settings.maxHz;
        options.threshold = 0.6f;
        options.maxSamples = maxSelectionSamples;

        auto tracked = trackPitchYin (source->samples->data() + request.startSample, request.lengthSamples,
                                      source->sampleRate, options, cancel);

        // Tested before the empty check, so a cancelled run without frames is reported as
        // cancelled and not as failed.
        if (isCancelled (cancel))
            return cancelled (result);

        if (tracked.frames.empty())
            return fail (result, "analysis produced no evidence");

        tracked.shrinkToFit();
        evidence = std::make_shared<const PitchEvidence> (std::move (tracked));
    }

    // Handed out before decoding, so the caller keeps the evidence even if the shaping is then
    // cancelled or refused.
    if (evidenceOut != nullptr)
        *evidenceOut = evidence;

    // With reused evidence the first interval covers almost no work, so analysisMs is close to
    // zero.
    const auto t1 = std::chrono::steady_clock::now();

    if (! evidence->backend.empty())
        result->backendUsed = evidence->backend;

    const double bpm = source->projectTempo > 0.0 ? source->projectTempo : 120.0;
    // Beat of the selection's first sample. Starting 96000 samples in at 48 kHz and 120 bpm adds 2
    // s x 120 / 60 = 4 beats.
    const double startBeat =
        source->firstSampleBeat() + ((double) request.startSample / source->sampleRate) * bpm / 60.0;

    if (evidence->posteriors != nullptr)
        return fail (result, "backend not available in this build: " + evidence->backend);

    auto notes = decodeMonophonicNotes (*evidence, settings, bpm, startBeat, cancel);

    if (isCancelled (cancel))
        return cancelled (result);

    const auto t2 = std::chrono::steady_clock::now();
    result->notes = std::move (notes);
    result->analysisMs = millisecondsBetween (t0, t1);
    result->shapingMs = millisecondsBetween (t1, t2);
    // Finding no notes is a completed run with its own status, not a failure.
    result->status = result->notes.empty() ? ExtractStatus::noNotes : ExtractStatus::notes;

    for (const auto& note : result->notes)
    {
        // The unsigned cast turns negative pitches into huge values, so one comparison covers both
        // ends: -1 becomes 4294967295. The note stays in the result, and one warning serves for
        // the whole list.
        if ((std::uint32_t) note.pitch > 127u)
        {
            result->warnings.emplace_back ("a note lies outside MIDI range");
            break;
        }
    }

    return result;
}
} // namespace velmora::extract

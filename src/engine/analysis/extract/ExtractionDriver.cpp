/*
 * Carries one request through validation, pitch analysis, note decoding and result filling on the
 * calling thread. Evidence comes from the caller, the polyphonic model or the YIN tracker, and
 * from then on its posteriors pointer, not the requested backend, picks the decoder. Cancellation
 * is tested after each long stage and before that stage's output is judged, so an aborted stage
 * ends as cancelled and not as failed. The evidence is frozen as const before it is handed out,
 * because caller and decoder may share it.
 */
#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/basicpitch/Resample.h"
#include "engine/analysis/extract/ExtractTypes.h"
#include "engine/analysis/extract/MonophonicDecoder.h"
#include "engine/analysis/extract/PolyVibrato.h"
#include "engine/analysis/extract/PolyphonicDecoder.h"
#include "engine/analysis/extract/YinTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
constexpr std::int64_t maxSelectionSamples = 57'600'000;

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

    // An unknown backend name passes when evidence is supplied, since no analysis has to run then.
    if (reuse == nullptr && ! startsWith (settings.backend, "native-yin")
        && ! startsWith (settings.backend, "basic-pitch"))
        return fail (result, "backend not available in this build: " + settings.backend);

    const auto& source = request.source;

    // Writing the rate test as a negated comparison rejects NaN as well as zero and negative
    // rates.
    if (source == nullptr || source->samples == nullptr || ! (source->sampleRate > 0.0))
        return fail (result, "no frozen source");

    const auto available = (std::int64_t) source->samples->size();

    // The length is compared with what remains after the start, because start plus length could
    // overflow for huge values. A start equal to the size passes its own test, but then no length
    // of 1 or more fits.
    if (request.lengthSamples < 1 || request.startSample < 0 || request.startSample > available
        || request.lengthSamples > available - request.startSample)
        return fail (result, "selection outside the source");

    if (request.lengthSamples > maxSelectionSamples)
        return fail (result, "selection longer than the supported maximum (20 minutes at 48 kHz)");

    if (! (settings.minHz > 0.0) || ! (settings.maxHz > settings.minHz))
        return fail (result, "invalid pitch band");

    const auto t0 = std::chrono::steady_clock::now();
    std::shared_ptr<const PitchEvidence> evidence = reuse;

    if (evidence == nullptr && startsWith (settings.backend, "basic-pitch"))
    {
        // The tiny excess over 600 lets a selection of exactly ten minutes through despite
        // rounding. Reused evidence skips this limit along with the whole analysis.
        if ((double) request.lengthSamples / source->sampleRate > 600.000000001)
            return fail (result, "Polyphonic works on up to 10 minutes at a time - select a shorter range");

        std::string error;
        const auto graph = basicpitch::loadModel (error);

        if (graph == nullptr)
            return fail (result, error);

        auto audio = std::make_shared<std::vector<float>> (
            basicpitch::resampleTo22050 (source->samples->data() + request.startSample,
                                         (std::uint64_t) request.lengthSamples, source->sampleRate, cancel));

        // A cancelled resampling may have stopped early, so its audio must not reach the model.
        if (isCancelled (cancel))
            return cancelled (result);

        auto posteriors = std::make_shared<basicpitch::Posteriors>();
        // One hardware thread is left free for the rest of the process. hardware_concurrency may
        // return 0 when the count is unknown, and the lower bound then yields 1 thread.
        const auto threads = (std::int32_t) std::max (1, (int) std::thread::hardware_concurrency() - 1);

        if (! basicpitch::runModel (
                *graph, audio->data(), audio->size(), *posteriors, error, cancel, {}, threads,
                { "StatefulPartitionedCall:1", "StatefulPartitionedCall:2", "StatefulPartitionedCall:0" }))
        {
            // The model run also returns false when it was stopped, so the flag is read before the
            // error text is used.
            if (isCancelled (cancel))
                return cancelled (result);

            return fail (result, "Polyphonic analysis failed: " + error);
        }

        PitchEvidence polyphonic;
        // The posteriors advance 256 samples at 22050 Hz; expressed at the source rate of 48000 Hz
        // that is 557.28, rounded to 557.
        polyphonic.hopSize = (std::int32_t) std::lround (source->sampleRate * 256.0 / 22050.0);
        polyphonic.sampleRate = source->sampleRate;
        polyphonic.sampleCount = request.lengthSamples;
        polyphonic.minHz = 27.5;
        polyphonic.maxHz = 4186.0;
        polyphonic.backend = "basic-pitch/1";
        // The size is taken from the capacities while posteriors still owns the data; after the
        // move below the pointer is null.
        polyphonic.memoryBytes =
            (posteriors->notes.capacity() + posteriors->onsets.capacity() + posteriors->contour.capacity())
                * sizeof (std::uint16_t)
            + sizeof (basicpitch::Posteriors);
        polyphonic.posteriors = std::move (posteriors);

        // The limit equals 300 seconds at 22050 Hz. Longer selections keep neither the resampled
        // audio nor a vibrato cache, and the decoder receives null for both.
        if (audio->size() <= 6'615'000)
        {
            // Four bytes per float sample, added before the vector is moved away.
            polyphonic.memoryBytes += 4 * audio->size();
            polyphonic.audio22k = std::move (audio);
            polyphonic.vibratoCache = std::make_shared<polyvibrato::Cache>();
        }

        evidence = std::make_shared<const PitchEvidence> (std::move (polyphonic));
    }
    else if (evidence == nullptr)
    {
        YinOptions options;
        options.minHz = settings.minHz;
        options.maxHz = settings.maxHz;
        options.threshold = 0.6f;
        options.maxSamples = maxSelectionSamples;

        auto tracked = trackPitchYin (source->samples->data() + request.startSample, request.lengthSamples,
                                      source->sampleRate, options, cancel);

        if (isCancelled (cancel))
            return cancelled (result);

        if (tracked.frames.empty())
            return fail (result, "analysis produced no evidence");

        // Spare capacity has to go now, because the evidence becomes const on the next line and is
        // shared afterwards.
        tracked.shrinkToFit();
        evidence = std::make_shared<const PitchEvidence> (std::move (tracked));
    }

    // Publishing before decoding means that a request cancelled during decoding still leaves its
    // caller the costly part.
    if (evidenceOut != nullptr)
        *evidenceOut = evidence;

    const auto t1 = std::chrono::steady_clock::now();

    // The constructor filled this with the requested name; the evidence replaces it with the
    // backend that really produced the data.
    if (! evidence->backend.empty())
        result->backendUsed = evidence->backend;

    // A missing or non-positive project tempo falls back to 120. A selection starting 96000
    // samples into a 48000 Hz source is then 2 s in, which adds 4 beats to the source's first
    // beat.
    const double bpm = source->projectTempo > 0.0 ? source->projectTempo : 120.0;
    const double startBeat =
        source->firstSampleBeat() + ((double) request.startSample / source->sampleRate) * bpm / 60.0;

    std::vector<ExtractedNote> notes;

    if (evidence->posteriors != nullptr)
    {
        const double duration =
            evidence->sampleRate > 0.0 ? (double) evidence->sampleCount / evidence->sampleRate : 0.0;
        notes = decodePolyphonic (*evidence->posteriors, settings, bpm, startBeat, duration, evidence->audio22k.get(),
                                  evidence->vibratoCache.get(), cancel);
    }
    else
    {
        notes = decodeMonophonicNotes (*evidence, settings, bpm, startBeat, cancel);
    }

    // Notes decoded up to a cancel are dropped: they are still in the local vector and never reach
    // the result.
    if (isCancelled (cancel))
        return cancelled (result);

    const auto t2 = std::chrono::steady_clock::now();
    result->notes = std::move (notes);
    // With reused evidence this covers little more than copying a pointer, so it comes out close
    // to zero.
    result->analysisMs = millisecondsBetween (t0, t1);
    result->shapingMs = millisecondsBetween (t1, t2);
    result->status = result->notes.empty() ? ExtractStatus::noNotes : ExtractStatus::notes;

    for (const auto& note : result->notes)
    {
        // The unsigned cast folds both bounds into one test, as -1 becomes 4294967295. One warning
        // is enough, so the loop stops at the first hit, and the note itself is kept.
        if ((std::uint32_t) note.pitch > 127u)
        {
            result->warnings.emplace_back ("a note lies outside MIDI range");
            break;
        }
    }

    return result;
}
} // namespace extract

} // namespace velmora::engine

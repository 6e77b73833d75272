#include "engine/analysis/extract/ExtractJob.h"
#include "support/AnalysisTestSignals.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <map>
#include <mutex>

using namespace velmora::engine;

using namespace velmora::engine::extract;
using velmora::engine::spectral::SpectralSourceContext;

namespace
{
std::shared_ptr<const SpectralSourceContext> toneSource (double seconds)
{
    auto source = std::make_shared<SpectralSourceContext>();
    source->sampleRate = 44100.0;
    auto samples =
        analysistest::synthesise ({ { 0.2, 0, 0, 0.0 }, { seconds, 64, 64, 0.4 }, { 0.2, 0, 0, 0.0 } }, 44100.0);
    source->sampleCount = (int) samples.size();
    source->samples = std::make_shared<const std::vector<float>> (std::move (samples));
    return source;
}

ExtractRequest requestFor (std::shared_ptr<const SpectralSourceContext> source, int layer = 0)
{
    ExtractRequest request;
    request.source = source;
    request.layerId = layer;
    request.lengthSamples = (std::int64_t) source->samples->size();
    return request;
}

/** Collects delivered results by a name, on the message thread. */
struct Deliveries
{
    ExtractJob::Callback named (const std::string& name)
    {
        return [this, name] (std::shared_ptr<const ExtractionResult> result)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            results[name] = result;
        };
    }

    /** Runs the message loop until every name has arrived (or 20 s passed). */
    bool waitFor (std::initializer_list<std::string> names)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (std::all_of (names.begin(), names.end(), [this] (const auto& n) { return results.count (n) != 0; }))
                return true;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return false;
    }

    ExtractStatus status (const std::string& name) const { return results.at (name)->status; }

    std::map<std::string, std::shared_ptr<const ExtractionResult>> results;
};

/** Holds each task the job starts until the test opens it or the task is cancelled, so that a test says which
    request is running and which is waiting instead of racing the analysis. */
struct Gate
{
    ExtractJob::Runner runner()
    {
        return [this] (const ExtractRequest& request, const CancelFlag* cancel,
                       std::shared_ptr<const PitchEvidence> reuse, std::shared_ptr<const PitchEvidence>* evidenceOut)
        {
            {
                std::unique_lock<std::mutex> guard (lock);
                ++entered;
                changed.notify_all();

                // The job sets the cancel flag without a word to this gate: look at it now and then.
                while (! open && ! isCancelled (cancel))
                    changed.wait_for (guard, std::chrono::milliseconds (1));
            }

            return runExtraction (request, cancel, std::move (reuse), evidenceOut);
        };
    }

    /** Waits until the job has started this many tasks. */
    void waitUntilEntered (int count)
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [&] { return entered >= count; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        open = true;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    int entered = 0;
    bool open = false;
};
} // namespace

TEST (ExtractJob, DeliversStampedResultsAndServesRepeatsFromItsCaches)
{
    ExtractJob job;
    Deliveries got;
    const auto source = toneSource (1.0);

    job.submit (requestFor (source), got.named ("first"));
    ASSERT_TRUE (got.waitFor ({ "first" }));
    ASSERT_EQ (got.status ("first"), ExtractStatus::notes) << got.results["first"]->message;
    EXPECT_EQ (got.results["first"]->generation, 1u);
    EXPECT_EQ (got.results["first"]->serial, 1u);
    EXPECT_EQ (job.cachedEvidenceCount(), 1u);
    EXPECT_EQ (job.cachedResultCount(), 1u);

    // The same request again: a copy of the cached result, with the new submission's numbers.
    job.setGeneration (5);
    auto again = requestFor (source);
    again.noteStore = 42;
    job.submit (again, got.named ("again"));
    ASSERT_TRUE (got.waitFor ({ "again" }));
    EXPECT_EQ (got.status ("again"), ExtractStatus::notes);
    EXPECT_EQ (got.results["again"]->generation, 5u);
    EXPECT_EQ (got.results["again"]->serial, 2u);
    EXPECT_EQ (got.results["again"]->noteStore, 42u);
    EXPECT_NE (got.results["again"], got.results["first"]);
    EXPECT_EQ (got.results["again"]->notes.size(), got.results["first"]->notes.size());
    EXPECT_EQ (job.cachedResultCount(), 1u);

    // Other decoding settings re-decode the cached evidence: no second evidence entry.
    auto resliced = requestFor (source);
    resliced.settings.noteSplitting = 0.9;
    job.submit (resliced, got.named ("resliced"));
    ASSERT_TRUE (got.waitFor ({ "resliced" }));
    EXPECT_EQ (got.status ("resliced"), ExtractStatus::notes);
    EXPECT_EQ (job.cachedEvidenceCount(), 1u);
    EXPECT_EQ (job.cachedResultCount(), 2u);
}

TEST (ExtractJob, ResultsWithoutNotesAreStoredButNeverServed)
{
    ExtractJob job;
    Deliveries got;
    auto silent = std::make_shared<SpectralSourceContext>();
    silent->sampleRate = 44100.0;
    silent->samples = std::make_shared<const std::vector<float>> (44100, 0.0f);

    job.submit (requestFor (silent), got.named ("one"));
    ASSERT_TRUE (got.waitFor ({ "one" }));
    job.submit (requestFor (silent), got.named ("two"));
    ASSERT_TRUE (got.waitFor ({ "two" }));

    EXPECT_EQ (got.status ("one"), ExtractStatus::noNotes);
    EXPECT_EQ (got.status ("two"), ExtractStatus::noNotes);
    EXPECT_EQ (job.cachedResultCount(), 2u); // the second ran again
}

TEST (ExtractJob, ABurstRunsOnlyTheNewestRequest)
{
    Gate gate;
    ExtractJob job (gate.runner());
    Deliveries got;
    const auto longSource = toneSource (20.0);

    // "a" runs; "b", which needs the same evidence, waits behind it without stopping it, and is replaced by "c"
    // before it starts; "c" needs other evidence and stops "a", which ends superseded.
    job.submit (requestFor (longSource, 1), got.named ("a"));
    gate.waitUntilEntered (1);
    job.submit (requestFor (longSource, 1), got.named ("b"));
    job.submit (requestFor (toneSource (0.5), 3), got.named ("c"));
    gate.release();
    ASSERT_TRUE (got.waitFor ({ "a", "b", "c" }));

    EXPECT_EQ (got.status ("a"), ExtractStatus::superseded);
    EXPECT_EQ (got.status ("b"), ExtractStatus::superseded);
    EXPECT_EQ (got.status ("c"), ExtractStatus::notes);
    EXPECT_TRUE (got.results["a"]->notes.empty());
    EXPECT_EQ (gate.entered, 2); // "b" never ran
}

TEST (ExtractJob, CancelStopsTheRunningAndTheWaitingTask)
{
    Gate gate;
    ExtractJob job (gate.runner());
    Deliveries got;
    const auto longSource = toneSource (30.0);

    // The waiting request needs the same evidence, so the running one goes on (superseded) until the cancel.
    job.submit (requestFor (longSource, 1), got.named ("running"));
    gate.waitUntilEntered (1);
    job.submit (requestFor (longSource, 1), got.named ("waiting"));
    job.cancel();
    ASSERT_TRUE (got.waitFor ({ "running", "waiting" }));
    EXPECT_EQ (got.status ("running"), ExtractStatus::superseded);
    EXPECT_TRUE (got.results["running"]->notes.empty());
    EXPECT_EQ (got.status ("waiting"), ExtractStatus::cancelled);
    EXPECT_EQ (gate.entered, 1);

    // A job destroyed in the middle of a run stops it at once, and neither the running nor the waiting task
    // reaches its owner afterwards.
    Gate held;
    auto doomed = std::make_unique<ExtractJob> (held.runner());
    Deliveries late;
    doomed->submit (requestFor (longSource, 2), late.named ("running"));
    held.waitUntilEntered (1);
    doomed->submit (requestFor (longSource, 2), late.named ("waiting"));
    doomed.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (late.results.empty());
    EXPECT_EQ (held.entered, 1);
}

TEST (ExtractJob, AnalysesOfManyJobsAllFinish)
{
    // Only two analyses run at a time in the process; the others wait for a slot and still finish.
    std::vector<std::unique_ptr<ExtractJob>> jobs;
    Deliveries got;
    const auto source = toneSource (2.0);

    for (int i = 0; i < 4; ++i)
    {
        jobs.push_back (std::make_unique<ExtractJob>());
        jobs.back()->submit (requestFor (source, i), got.named (std::to_string (i)));
    }

    ASSERT_TRUE (got.waitFor ({ "0", "1", "2", "3" }));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (got.status (std::to_string (i)), ExtractStatus::notes) << i;
}

TEST (ExtractJob, CacheCostsCountWhatTheEntriesKeepAlive)
{
    PitchEvidence evidence;
    evidence.frames.resize (1000);
    evidence.memoryBytes = 12345;
    EXPECT_GE (ExtractJob::costOf (evidence), 1000 * sizeof (PitchEvidence::Frame) + 12345);

    ExtractionResult result;
    result.notes.resize (10);
    result.notes[3].pitchCurve.resize (100);
    const auto withCurve = ExtractJob::costOf (result);
    EXPECT_GE (withCurve, 10 * sizeof (ExtractedNote) + 100 * sizeof (ExtractedNote::PitchPoint));
}

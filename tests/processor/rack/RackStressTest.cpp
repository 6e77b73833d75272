// Threads meeting in the rack, run long enough for a ThreadSanitizer build (scripts/tsan-stress.sh) to see
// their handovers: the audio thread's batches on the worker pool while the message thread moves the pool to
// new workgroups, a layer's copies replaced while the audio thread renders it on the workers, and layers added,
// unlinked, duplicated, reloaded and removed (with their copies following their leaders) while the audio thread
// renders them and keeps their leaders running behind a try-lock.

#include "processor/rack/RackElementSupport.h"
#include "processor/rack/runtime/RackRender.h"
#include "processor/rack/runtime/Workers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <thread>

using namespace velmora::processor;

namespace
{
// What the tasks of one batch write. The counters are atomic, so a task run twice shows as 2
// without being a data race itself; the other array is plain, so ThreadSanitizer reports a race if
// the end of the batch does not order the workers' writes before the audio thread's reads.
struct Counts
{
    std::array<std::atomic<int>, rack::Workers::maxTasks> runs {};
    std::array<int, rack::Workers::maxTasks> written {};
};

void countTask (void* context, int index)
{
    auto& counts = *static_cast<Counts*> (context);
    // Relaxed counts correctly but orders nothing, so seeing the plain write below rests on
    // runBatch alone.
    counts.runs[(size_t) index].fetch_add (1, std::memory_order_relaxed);
    counts.written[(size_t) index] = index * 3; // plain data, handed back by the batch's end
}
} // namespace

TEST (RackStress, BatchesRunWhileThePoolMovesToNewWorkgroups)
{
    rack::Workers pool;
    pool.start (3);
    std::atomic<bool> audioDone { false };
    std::atomic<int> failures { 0 };

    std::thread audio (
        [&]
        {
            // The fixed seed repeats the same batch sizes in each run; only the timing of the
            // threads differs.
            std::mt19937 random (7);

            for (int round = 0; round < 3000; ++round)
            {
                // New and zeroed for each round, on this thread's stack: a task still running
                // after runBatch returned would write into a dead object.
                Counts counts;
                const int n = 1 + (int) (random() % (unsigned) rack::Workers::maxTasks);
                pool.runBatch (countTask, &counts, n);

                // A count of 0 is a lost task, 2 one taken twice. Task 0 writes 0, which the array
                // holds from the start, so for it only the counter tells.
                for (int i = 0; i < n; ++i)
                    if (counts.runs[(size_t) i].load (std::memory_order_relaxed) != 1
                        || counts.written[(size_t) i] != i * 3)
                        failures.fetch_add (1);
            }

            audioDone = true;
        });

    // Even changes hand over a valid workgroup and odd ones a default-made one, until the last
    // batch is done.
    for (int change = 0; ! audioDone.load(); ++change)
    {
        pool.setWorkgroup (change % 2 == 0 ? velmora::processor::platform::AudioWorkgroup::makeValid()
                                           : velmora::processor::platform::AudioWorkgroup());
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // Joined first, so that no batch is in flight when the pool stops.
    audio.join();
    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (pool.stop().detached, 0);
}

TEST (RackStress, CopiesAreReplacedWhileTheAudioThreadRendersThem)
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    renderer.prepare (256);
    workers.start (3);

    std::vector<racktest::NoteRecorder*> recorders;
    layers[1].setCopies (racktest::makeRecorders (4, recorders), 48000.0, 256, 0.0, 4.0);
    layers[2].setCopies (racktest::makeRecorders (4, recorders), 48000.0, 256, 0.0, 4.0);
    // The zones meet at 60: of the notes played below, 48, 53 and 58 go to layer 1 and 63, 68 and
    // 73 to layer 2.
    layers[2].setKeyZone (60, 127);
    layers[1].setKeyZone (0, 59);

    std::atomic<bool> audioDone { false };
    std::atomic<int> badSamples { 0 }, replacements { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);

            // However fast the blocks render, the copies are replaced many times while they do.
            for (int block = 0; block < 4000 || replacements.load() < 50; ++block)
            {
                midi.clear();

                // Six notes start at blocks 0, 16, 32 and so on and end eight blocks later, so
                // replacements can fall on held notes as well as on released ones.
                if (block % 16 == 0)
                    for (int i = 0; i < 6; ++i)
                        midi.addEvent (juce::MidiMessage::noteOn (2 + i, 48 + i * 5, (juce::uint8) 100), 0);
                else if (block % 16 == 8)
                    for (int i = 0; i < 6; ++i)
                        midi.addEvent (juce::MidiMessage::noteOff (2 + i, 48 + i * 5), 0);

                rack::RackBlock b;
                b.audio = &buffer;
                b.midi = &midi;
                b.multicore = true;
                b.sampleRate = 48000.0;
                renderer.render (b);

                if (! std::isfinite (buffer.getSample (0, 0)))
                    badSamples.fetch_add (1);
            }

            audioDone = true;
        });

    while (! audioDone.load())
    {
        std::vector<racktest::NoteRecorder*> fresh;
        // An even n replaces layer 1 with 1 or 3 copies, an odd n layer 2 with 2 or 4: n = 5 gives
        // layer 2 two copies. Only this thread writes the counter, and it does so after setCopies
        // has returned, so the audio thread counts finished replacements.
        const auto n = replacements.load();
        layers[(size_t) (1 + n % 2)].setCopies (racktest::makeRecorders (1 + n % 4, fresh), 48000.0, 256, 0.0, 4.0);
        ++replacements;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    audio.join();
    EXPECT_GE (replacements.load(), 50);
    EXPECT_EQ (badSamples.load(), 0);

    for (auto& layer : layers)
    {
        EXPECT_EQ (layer.getRetainedSetCount(), 0); // the audio thread always left in time
        layer.releaseCopies();
    }

    workers.stop();
}

TEST (RackStress, LayersAreEditedWhileTheAudioThreadRendersThemAndKeepsTheirLeadersRunning)
{
    racktest::RackUnderTest r;
    r.factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
    r.factory.typesByFile["/plugins/Other.vst3"] = { racktest::describe ("Other", "/plugins/Other.vst3") };
    r.factory.known.add ("/plugins/Other.vst3");
    rack::Workers workers;
    rack::RackRenderer renderer { r.layers, workers };
    renderer.prepare (256);
    workers.start (3);

    std::atomic<bool> editsDone { false };
    std::atomic<int> badSamples { 0 }, leaderBlocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256), silence (2, 256);
            juce::MidiBuffer midi, none;
            midi.ensureSize (4096);

            for (int block = 0; ! editsDone.load(); ++block)
            {
                midi.clear();

                racktest::addStressNotes (midi, block);

                rack::RackBlock b;
                b.audio = &buffer;
                b.midi = &midi;
                // Alternates, so that the edits meet blocks rendered with and without the flag.
                b.multicore = (block % 2) == 0;
                b.sampleRate = 48000.0;
                renderer.render (b);

                if (! std::isfinite (buffer.getSample (0, 0)))
                    badSamples.fetch_add (1);

                // The leaders of open layer windows, as the processor keeps them running.
                for (int layer = 1; layer < 8; ++layer)
                {
                    // Tried, not waited for, and taken anew for each layer: while an edit holds
                    // the lock, that leader misses this block. The leader is fetched and used
                    // under the lock and not kept past it.
                    const juce::ScopedTryLock tryLock (r.lock);

                    if (! tryLock.isLocked())
                        continue;

                    if (auto* leader = r.doc.layers[(size_t) layer].plugin.get())
                    {
                        silence.clear();
                        none.clear();
                        leader->processBlock (silence, none);
                        leaderBlocks.fetch_add (1);
                    }
                }
            }
        });

    for (int rounds = 0; rounds < 60; ++rounds)
    {
        juce::String message;
        const auto layer = r.io.addLayer ("/plugins/Recorder.vst3", message);

        if (layer > 0)
        {
            r.io.setLayerCopies (layer, 4, message);
            r.io.unlinkLayerCopies (layer, rounds % 2 == 0 ? -1 : 2, message);
            r.io.splitCopiesToNewLayer (layer, 2, -1, message);
            // Even rounds swap in the other plug-in, odd rounds load the file the layer was added
            // with.
            r.io.loadLayerPlugin (layer, rounds % 2 == 0 ? "/plugins/Other.vst3" : "/plugins/Recorder.vst3", message);

            for (auto& each : r.layers)
                each.mirrorLeaderParameters();
        }

        // Rounds 2, 5, 8 and so on empty layers 1 to 7, as does a round that finds no layer free;
        // in between the layers pile up. Layer 0 is left alone.
        if (r.io.findFreeLayer() < 0 || rounds % 3 == 2)
            for (int i = 1; i < 8; ++i)
                r.io.removeLayer (i);
    }

    // One layer stays until the audio thread has run its leader at least once.
    juce::String message;
    const auto kept = r.io.addLayer ("/plugins/Recorder.vst3", message);
    // Not an ASSERT: returning here would destroy a thread not yet joined, which ends the whole
    // program.
    EXPECT_GT (kept, 0) << message;

    // Without a layer no leader could run, so the check of kept stops this from spinning forever.
    while (kept > 0 && leaderBlocks.load() == 0)
        std::this_thread::yield();

    editsDone = true;
    audio.join();
    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_EQ (r.factory.openMarks, 0);

    for (auto& layer : r.layers)
        EXPECT_EQ (layer.getRetainedSetCount(), 0);

    for (int i = 1; i < 8; ++i)
        r.io.removeLayer (i);

    workers.stop();
}

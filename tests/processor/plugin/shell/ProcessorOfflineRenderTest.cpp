/*
 * Renders notes to a WAV file through the processor's own engine and checks how that shares the
 * processor with live playing. The helpers supply a chord, render settings that report into
 * atomics, and a rig with a temporary folder. A render takes the processor's render lock, uses its
 * own sample rate and has to leave the play head ready for the host again. Live blocks that arrive
 * meanwhile stay silent instead of waiting.
 */
#include "engine/io/AudioRender.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

using namespace proctest;

namespace
{
// Three notes at pitches 60, 64 and 68 starting together, each two beats long with an ID of its
// own.
NoteSequence::NoteList chord()
{
    NoteSequence::NoteList notes;

    for (int i = 0; i < 3; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 60 + i * 4;
        n.start = 0.0;
        n.length = 2.0;
        notes.push_back (n);
    }

    return notes;
}

// The settings keep pointers to the two atomics, so both must outlive the render. Four beats at
// 120 BPM last 2 seconds, and the tail adds half a second.
AudioRenderSettings renderSettings (std::atomic<float>& peak, std::atomic<int>& events)
{
    AudioRenderSettings s;
    s.sampleRate = 48000.0;
    s.bpm = 120.0;
    s.endBeat = 4.0;
    s.tailSeconds = 0.5;
    s.peak = &peak;
    s.eventCount = &events;
    return s;
}

/** A processor at a host rate with the built-in synth, a folder to render into and the render's totals. */
struct OfflineRig
{
    explicit OfflineRig (double hostRate)
        : rig (512, hostRate)
    {
        // Selecting the built-in synth gives the render a sound without any hosted plug-in.
        rig.processor->getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    }

    ~OfflineRig() { dir.deleteRecursively(); }

    ProcessorRig rig;
    // The folder must stay declared before the file, because members are initialised in that order
    // and the file's path is built from it.
    juce::File dir = testsupport::createUniqueTemporaryFolder ("velmora-offline");
    juce::File file = dir.getChildFile ("take.wav");
    std::atomic<float> peak { 0.0f };
    std::atomic<int> events { 0 };
};
} // namespace

// The host runs at 44.1 kHz and the render at 48 kHz, so a rate left over from the render would
// show in the checks below. At least 6 events are expected: three note-ons and three note-offs.
TEST (ProcessorOfflineRender, TheBuiltInSynthRendersTheNotesAndThePlayHeadStopsAtTheRangeStart)
{
    OfflineRig r (44100.0);
    auto& rig = r.rig;
    const auto& file = r.file;
    auto& peak = r.peak;
    auto& events = r.events;

    ASSERT_TRUE (rig.processor->getEditorSide().renderNotesOffline (file, chord(), renderSettings (peak, events), true,
                                                                    nullptr));

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_GT (peak.load(), 0.001f);
    EXPECT_GE (events.load(), 6);

    auto& head = rig.processor->getTransport().getVelmoraPlayHead();
    EXPECT_FALSE (head.isPlaying.load());
    EXPECT_DOUBLE_EQ (head.ppqPosition.load(), 0.0);
    EXPECT_DOUBLE_EQ (head.sampleRate.load(), 44100.0);
    EXPECT_EQ (rig.processor->getCurrentSampleRate(), 44100.0);
    EXPECT_NO_FATAL_FAILURE (rig.run()); // live blocks go on at the host's rate
}

TEST (ProcessorOfflineRender, LiveBlocksDuringARenderAreSilentAndDoNotWait)
{
    OfflineRig r (48000.0);
    auto& rig = r.rig;
    const auto& file = r.file;
    auto& peak = r.peak;
    auto& events = r.events;
    std::atomic<bool> cancel { false };
    auto s = renderSettings (peak, events);
    // At 120 BPM this is 50000 seconds of audio, so the render is still busy while the checks run.
    s.endBeat = 100000.0; // runs until cancelled

    std::atomic<float> progress { 0.0f };
    s.progress = &progress;
    std::atomic<bool> done { false };
    // Starts as true so that the false expected later has to come from the render. It is a plain
    // bool, read after the join.
    bool ok = true;
    std::thread renderer (
        [&]
        {
            ok = rig.processor->getEditorSide().renderNotesOffline (file, chord(), s, false, &cancel);
            done = true;
        });

    // Once the render runs it holds the lock; a live block only try-locks it.
    while (progress.load() <= 0.0f)
        std::this_thread::yield();

    // The attempt has to come from this thread, not the renderer's, since JUCE's critical section
    // lets its owner enter again.
    EXPECT_FALSE (VelmoraAudioProcessorTestAccess::renderLock (*rig.processor).tryEnter());
    // The note-on would be audible in a normal block, so exact silence shows that the block gave
    // up on the lock.
    rig.run (messages ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) }));
    EXPECT_EQ (rig.audio.getMagnitude (0, 0, 512), 0.0f);
    cancel = true;
    renderer.join();
    EXPECT_TRUE (done.load());
    EXPECT_FALSE (ok);
    // Cancelling must leave neither the target file nor any partial file in the folder.
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (r.dir.findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST (ProcessorOfflineRender, ARenderWithoutEffectsLeavesTheEffectChainAlone)
{
    OfflineRig r (48000.0);
    auto& chain = r.rig.processor->getSoundSources().getFxChain();

    for (const bool withEffects : { false, true })
    {
        // Releasing the chain before each round clears its prepared state, so the flag read
        // afterwards tells what this render did and not the one before.
        chain.releaseResources();
        ASSERT_FALSE (chain.isPrepared());
        ASSERT_TRUE (r.rig.processor->getEditorSide().renderNotesOffline (
            r.file, chord(), renderSettings (r.peak, r.events), withEffects, nullptr));
        EXPECT_EQ (chain.isPrepared(), withEffects) << "only a render with effects prepares the chain";
    }
}

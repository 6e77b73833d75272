// An audio export with the effects: the render runs on a thread of its own, as the Export panel's does, at a rate
// and block size other than the host's, right after an outside effect loaded into the chain. The effects prepare on
// the message thread (the render waits for it), and the render runs while the message thread keeps running. The test gain (in * gain + 0.25, as VST3 and as LV2, whose host remakes the instance when the
// rate changes) is heard in the file, and the live chain still runs it at the host's rate afterwards.

#include "support/OffThreadRender.h"
#include "support/ProcessorTestSupport.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/io/AudioRender.h"
#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::processor;

using namespace proctest;

namespace fxchainofflinerendertest
{
namespace
{
constexpr double hostRate = 44100.0;
constexpr int hostBlock = 256;
constexpr double renderRate = 48000.0;
constexpr int effectSlot = 1;
constexpr float gainMark = 0.25f; ///< what the test gain adds to every sample it processes

/** A C major triad for two beats (one second at 120 BPM). */
NoteSequence::NoteList fxRenderChord()
{
    NoteSequence::NoteList notes;

    for (int i = 0; i < 3; ++i)
        notes.emplace_back (noteAt (60 + i * 4, 0.0, 2.0)).id = i + 1;

    return notes;
}

/** A file's first channel between two times in seconds, and the rate it was written at. */
struct FxRenderedStretch
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;

    double mean() const
    {
        double sum = 0.0;

        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += audio.getSample (0, i);

        return audio.getNumSamples() > 0 ? sum / audio.getNumSamples() : 0.0;
    }

    /** The RMS around the mean: the notes, without the effect's constant. */
    double notesRms() const
    {
        const auto centre = mean();
        double sum = 0.0;

        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += juce::square (audio.getSample (0, i) - centre);

        return audio.getNumSamples() > 0 ? std::sqrt (sum / audio.getNumSamples()) : 0.0;
    }
};

FxRenderedStretch fxReadStretch (const juce::File& wav, double from, double to)
{
    FxRenderedStretch stretch;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "the render wrote no readable WAV";
        return stretch;
    }

    const auto length = (int) ((to - from) * reader->sampleRate);
    stretch.sampleRate = reader->sampleRate;
    stretch.audio.setSize ((int) reader->numChannels, length);
    reader->read (&stretch.audio, 0, length, (juce::int64) (from * reader->sampleRate), true, true);
    return stretch;
}

/** The render's settings: the chord and half a second after it, at the render's rate. */
AudioRenderSettings fxRenderSettings (std::atomic<float>& peak, std::atomic<float>& progress)
{
    AudioRenderSettings s;
    s.sampleRate = renderRate;
    s.blockSize = 512;
    s.bpm = 120.0;
    s.endBeat = 2.0;
    s.tailSeconds = 0.5;
    s.peak = &peak;
    s.progress = &progress;
    return s;
}

/** Renders the chord with the effects on a thread of its own, the way the Export panel does; true when the render
    reported success. The message thread is first held for half a second, and the render must not start before it
    runs again: the effects prepare on the message thread. Then the message loop runs until the render ends. */
bool fxRenderOnItsOwnThread (VelmoraAudioProcessor& processor, const juce::File& file)
{
    std::atomic<float> peak { 0.0f }, progress { 0.0f };
    const auto s = fxRenderSettings (peak, progress);

    return testsupport::renderOnItsOwnThread (
        processor, file, fxRenderChord(), s, true,
        [&progress] (const std::atomic<bool>& done)
        {
            bool startedWhileHeld = false;

            for (const auto heldFrom = juce::Time::getMillisecondCounter();
                 ! startedWhileHeld && juce::Time::getMillisecondCounter() - heldFrom < 500;)
            {
                startedWhileHeld = progress.load() > 0.0f || done.load();
                juce::Thread::sleep (2);
            }

            EXPECT_FALSE (startedWhileHeld) << "the render prepared the effects off the message thread";
        });
}

struct FxCase
{
    const char* name;
    juce::String target; ///< what the slot loads: a bundle path or an LV2 URI
    juce::String lv2Path; ///< LV2_PATH while the processor lives (empty: left as it is)
};

/** A processor at the host's rate with the built-in synth and the case's effect loaded into the chain. */
struct FxRenderRig
{
    explicit FxRenderRig (const FxCase& c)
        : lv2 ("LV2_PATH", c.lv2Path)
    {
        processor.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
        auto loaded = std::make_shared<int> (0);
        chain().loadSlotPlugin (effectSlot, c.target, processor.getSoundSources().getSynthHost().getFormatManager(),
                                [loaded] (bool ok, const juce::String&) { *loaded = ok ? 1 : 2; });
        testsupport::pumpUntil ([loaded] { return *loaded != 0; }, 20000);
        EXPECT_EQ (*loaded, 1) << c.target << " did not load";
    }

    ~FxRenderRig() { dir.deleteRecursively(); }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }
    juce::AudioPluginInstance* effect() { return chain().getSlot (effectSlot).instance.get(); }

    /** True when live blocks at the host's rate still go through the effect: silence in, its mark out. */
    bool liveChainRunsTheEffect()
    {
        rig.head.playing = false;

        for (int block = 0; block < 8; ++block)
            rig.run();

        return std::abs (rig.audio.getSample (0, hostBlock - 1) - gainMark) < 0.001f
               && std::abs (rig.audio.getSample (1, hostBlock - 1) - gainMark) < 0.001f;
    }

    const testsupport::ScopedEnvironmentVariable lv2;
    ProcessorRig rig { hostBlock, hostRate };
    VelmoraAudioProcessor& processor = *rig.processor;
    const juce::File dir = testsupport::createUniqueTemporaryFolder ("velmora-fx-render");
    const juce::File file = dir.getChildFile ("take.wav");
};
} // namespace

class FxChainOfflineRender : public ::testing::TestWithParam<FxCase>
{
};

TEST_P (FxChainOfflineRender, TheExportHearsTheEffectAndTheLiveChainStillRunsItAfter)
{
    FxRenderRig r (GetParam());
    ASSERT_NE (r.effect(), nullptr);

    // Right after the load: the effect goes to the render's rate and back while the message thread runs.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (fxRenderOnItsOwnThread (r.processor, r.file)) << "round " << round;
        const auto chord = fxReadStretch (r.file, 0.1, 0.9);
        std::cout << GetParam().name << ": mean " << chord.mean() << ", notes RMS " << chord.notesRms() << "\n";
        EXPECT_EQ (chord.sampleRate, renderRate);
        EXPECT_NEAR (chord.mean(), gainMark, 0.02) << "the effect is not heard in the render";
        EXPECT_GT (chord.notesRms(), 0.003) << "the notes do not pass through the effect";
        ASSERT_NE (r.effect(), nullptr);
        EXPECT_EQ (r.effect()->getSampleRate(), hostRate) << "not back at the host's rate";
        EXPECT_EQ (r.processor.getCurrentSampleRate(), hostRate);
    }

    EXPECT_TRUE (r.liveChainRunsTheEffect()) << "the live chain lost the effect";
}

INSTANTIATE_TEST_SUITE_P (
    Effects, FxChainOfflineRender,
    ::testing::Values (FxCase { "Vst3Gain", testsupport::testPlugin ("Velmora Test Gain").getFullPathName(), {} },
                       FxCase { "Lv2Gain", "https://velmora.app/tests/VelmoraTestGain",
                                juce::File (VELMORA_TEST_LV2_DIR).getFullPathName() }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace fxchainofflinerendertest

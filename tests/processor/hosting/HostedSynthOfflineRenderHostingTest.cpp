// An audio export through a hosted instrument: the render runs on a thread of its own, as the Export panel's does,
// at a rate and block size other than the host's, while the message thread keeps running. The outside LV2 synth
// (Debian's ZynAddSubFX) and the built test VST3 instrument are heard in the file, and the live instance still
// plays afterwards.

#include "support/OffThreadRender.h"
#include "support/ProcessorTestSupport.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/io/AudioRender.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::processor;

using namespace proctest;

namespace hostedofflinerendertest
{
namespace
{
constexpr double hostRate = 44100.0;
constexpr int hostBlock = 256;

/** C4 for two beats, then E4 for two beats (two seconds at 120 BPM). */
NoteSequence::NoteList twoNotes()
{
    NoteSequence::NoteList notes;

    for (const auto& [id, pitch, start] : { std::tuple { 1, 60, 0.0 }, std::tuple { 2, 64, 2.0 } })
    {
        NoteData n;
        n.id = id;
        n.pitch = pitch;
        n.start = start;
        n.length = 2.0;
        n.velocity = 110;
        notes.push_back (n);
    }

    return notes;
}

/** The RMS of a file's first channel between two times in seconds. */
double rmsOf (const juce::File& wav, double from, double to)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "the render wrote no readable WAV";
        return 0.0;
    }

    const auto start = (juce::int64) (from * reader->sampleRate);
    const auto length = (int) ((to - from) * reader->sampleRate);
    juce::AudioBuffer<float> audio ((int) reader->numChannels, length);
    reader->read (&audio, 0, length, start, true, true);
    return audio.getRMSLevel (0, 0, length);
}

struct HostedCase
{
    const char* name;
    juce::String target; ///< what the synth host loads: a bundle path or an LV2 URI
    juce::File needed; ///< skipped when it is missing
    int midiOutputMode; ///< 1: one channel (ZynAddSubFX plays channel 1 alone), 0: MPE
};

/** Renders the two notes through the loaded instrument on a thread of its own while the message loop runs, the
    way the Export panel does; true when the render reported success. */
bool renderTwoNotesOnItsOwnThread (VelmoraAudioProcessor& processor, const juce::File& file, std::atomic<float>& peak,
                                   int midiOutputMode)
{
    AudioRenderSettings s;
    s.sampleRate = 48000.0;
    s.blockSize = 512;
    s.bpm = 120.0;
    s.endBeat = 4.0;
    s.tailSeconds = 0.5;
    s.peak = &peak;
    s.midiOutputMode = midiOutputMode;

    return testsupport::renderOnItsOwnThread (processor, file, twoNotes(), s, false);
}
} // namespace

class HostedSynthOfflineRender : public ::testing::TestWithParam<HostedCase>
{
};

TEST_P (HostedSynthOfflineRender, TheExportHearsTheInstrumentAndTheLiveInstanceStillPlaysAfterIt)
{
    const auto& c = GetParam();

    if (! c.needed.exists())
        GTEST_SKIP() << c.needed.getFullPathName() << " is missing"
                     << (c.target.startsWith ("http") ? " (the zynaddsubfx-lv2 package; scripts/setup.sh installs it)"
                                                      : " (the test instruments are not built)");

    ProcessorRig rig (hostBlock, hostRate);
    auto& processor = *rig.processor;
    auto& host = processor.getSoundSources().getSynthHost();
    const auto loaded = testsupport::loadAndWait (host, c.target);
    ASSERT_TRUE (loaded.ok) << loaded.message;
    ASSERT_TRUE (host.isPluginReady());
    processor.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::hostedPlugin);

    const auto dir = testsupport::createUniqueTemporaryFolder ("velmora-hosted-render");
    const auto file = dir.getChildFile ("take.wav");
    std::atomic<float> peak { 0.0f };

    // Right after the load, before any live block has used up the muted start that follows it.
    ASSERT_TRUE (renderTwoNotesOnItsOwnThread (processor, file, peak, c.midiOutputMode));
    const auto first = rmsOf (file, 0.1, 0.9);
    const auto second = rmsOf (file, 1.1, 1.9);
    std::cout << c.name << ": RMS " << first << " then " << second << ", peak " << peak.load() << "\n";
    EXPECT_GT (first, 0.003) << "the first note is not heard";
    EXPECT_GT (second, 0.003) << "the second note is not heard";
    EXPECT_LT (peak.load(), 1.0f) << "the render clips";
    EXPECT_TRUE (host.isPluginReady());
    EXPECT_EQ (processor.getCurrentSampleRate(), hostRate);

    // A second render sounds the same: the first left the instance as it found it.
    ASSERT_TRUE (renderTwoNotesOnItsOwnThread (processor, file, peak, c.midiOutputMode));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (file, 0.1, 0.9)), juce::Decibels::gainToDecibels (first), 3.0);

    // Live blocks at the host's rate play a held note once the muted start after the load has passed.
    rig.head.playing = false;
    float live = 0.0f;

    for (int block = 0; block < (int) (4.0 * hostRate) / hostBlock; ++block)
    {
        rig.run (block == (int) (3.0 * hostRate) / hostBlock
                     ? messages ({ juce::MidiMessage::noteOn (1, 69, (juce::uint8) 110) })
                     : juce::MidiBuffer());
        live = juce::jmax (live, rig.audio.getMagnitude (0, 0, hostBlock));
    }

    EXPECT_GT (live, 0.001f) << "the live instance is silent after the render";
    dir.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (
    Instruments, HostedSynthOfflineRender,
    ::testing::Values (HostedCase { "ZynAddSubFX", "http://zynaddsubfx.sourceforge.net",
                                    juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2"), 1 },
                       HostedCase { "TestSine", testsupport::testPlugin ("Velmora Test Sine").getFullPathName(),
                                    testsupport::testPlugin ("Velmora Test Sine"), 0 }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace hostedofflinerendertest

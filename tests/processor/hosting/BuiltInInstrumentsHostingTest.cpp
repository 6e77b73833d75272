#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"
#include "support/Sf2TestFonts.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"

#include <cmath>
#include <ostream>

using namespace velmora::engine;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace builtininstrumentshostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

enum class Instrument
{
    synth,
    sampler,
    soundFont,
    kit
};

struct Case
{
    PluginFormatKind format;
    Instrument instrument;
    const char* name;
    int pitch; ///< the Scrivet's note
    double hz; ///< what that note sounds at
};

/** The case's name in the test list and in failure messages. */
void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

/** The files an instrument plays, written into a folder of the test's own: sines of 440 Hz, so that each
    instrument's pitch is known (a sample's root note 69, the SoundFont's sample recorded at 69, a kit pad that
    plays its sample as recorded).
*/
struct InstrumentFiles
{
    explicit InstrumentFiles (const juce::File& folder)
        : sample (testsupport::writeMonoWav (folder.getChildFile ("tone.wav"),
                                             testsupport::sineSamples (440.0, 2.0, 0.5f, 44100.0), 44100.0))
        , font (folder.getChildFile ("sine.sf2"))
    {
        const auto bytes = sf2test::sineFont().build();
        fontWritten = font.replaceWithData (bytes.data(), bytes.size());
    }

    juce::File sample, font;
    bool fontWritten = false;
};

/** The Scrivet a host restores: one note from beat 1 to beat 3 (0.5 s to 1.5 s at 120 BPM), played by the
    instrument the case names.
*/
bool loadScrivet (juce::AudioPluginInstance& instance, const Case& c, const InstrumentFiles& files)
{
    if (testsupport::loadNotesThroughState (instance, c.format, {}, { enginetest::makeNote (1, c.pitch, 1.0, 2.0) })
            .isEmpty())
        return false;

    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (c.format, saved);

    if (inner == nullptr)
        return false;

    inner->setAttribute ("useBuiltInSynth", "1");

    switch (c.instrument)
    {
        case Instrument::synth:
            break;
        case Instrument::sampler:
            inner->setAttribute ("useSamplerMode", "1");
            inner->setAttribute ("bisSmpFile", files.sample.getFullPathName());
            inner->setAttribute ("bisSmpRoot", 69);
            inner->setAttribute ("bisSmpLevel", 0.0);
            break;
        case Instrument::soundFont:
            inner->setAttribute ("useSoundFontMode", "1");
            inner->setAttribute ("bisSfFile", files.font.getFullPathName());
            inner->setAttribute ("bisSfPreset", 0);
            break;
        case Instrument::kit:
        {
            inner->setAttribute ("useKitMode", "1");

            if (auto* old = inner->getChildByName ("BisKit"))
                inner->removeChildElement (old, true);

            auto* pad = inner->createNewChildElement ("BisKit")->createNewChildElement ("Pad");
            pad->setAttribute ("i", 0);
            pad->setAttribute ("note", c.pitch);
            pad->setAttribute ("file", files.sample.getFullPathName());
            break;
        }
    }

    const auto edited = testsupport::rewrapPluginState (c.format, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
    return true;
}

/** Plays the restored Scrivet from the timeline's start for two seconds; channel 0 of the output. */
juce::AudioBuffer<float> playFromStart (juce::AudioPluginInstance& instance)
{
    testsupport::MovingPlayHead playHead;
    playHead.playing = false;
    instance.setPlayHead (&playHead);
    instance.prepareToPlay (sampleRate, blockSize);

    // The instruments' files load on loader threads and are handed over on the message thread (an LV2 host reads
    // the state again when it prepares).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    const int numBlocks = (int) (2.0 * sampleRate) / blockSize;
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
    juce::AudioBuffer<float> out (1, numBlocks * blockSize);
    playHead.playing = true;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
        playHead.advance (blockSize);
        out.copyFrom (0, block * blockSize, buffer, 0, 0, blockSize);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return out;
}

juce::AudioBuffer<float> span (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds)
{
    const int from = (int) (fromSeconds * sampleRate), to = (int) (toSeconds * sampleRate);
    juce::AudioBuffer<float> part (1, to - from);
    part.copyFrom (0, 0, audio, 0, from, to - from);
    return part;
}

class BuiltInInstrumentsHosting : public testing::TestWithParam<Case>
{
};
} // namespace

// The built VST3 and LV2 in a host play a Scrivet's note through each built-in instrument: silent before the note,
// heard at the note's pitch while it lasts.
TEST_P (BuiltInInstrumentsHosting, AScrivetsNoteIsHeardAtItsPitch)
{
    const auto& c = GetParam();
    testsupport::TemporaryFolder temp;
    const InstrumentFiles files (temp.folder);
    ASSERT_TRUE (files.sample.existsAsFile());
    ASSERT_TRUE (files.fontWritten);

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (c.format, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (loadScrivet (*instance, c, files));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    const auto out = playFromStart (*instance);
    const auto before = span (out, 0.0, 0.45);
    const auto during = span (out, 0.7, 1.4);

    EXPECT_LT (before.getMagnitude (0, 0, before.getNumSamples()), 1.0e-3f) << "sound before the note starts";
    ASSERT_GT (during.getRMSLevel (0, 0, during.getNumSamples()), 0.01f) << "the note is not heard";

    const auto heard = testsupport::measureFundamental (during, 0, sampleRate);
    EXPECT_LT (std::abs (testsupport::centsBetween (heard, c.hz)), 25.0)
        << "heard " << heard << " Hz, the note is " << c.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (
    BuiltPlugins, BuiltInInstrumentsHosting,
    testing::Values (Case { PluginFormatKind::vst3, Instrument::synth, "VST3_Synth", 69, 440.0 },
                     Case { PluginFormatKind::vst3, Instrument::sampler, "VST3_Sampler", 81, 880.0 },
                     Case { PluginFormatKind::vst3, Instrument::soundFont, "VST3_SoundFont", 81, 880.0 },
                     Case { PluginFormatKind::vst3, Instrument::kit, "VST3_Kit", 36, 440.0 },
                     Case { PluginFormatKind::lv2, Instrument::synth, "LV2_Synth", 69, 440.0 },
                     Case { PluginFormatKind::lv2, Instrument::sampler, "LV2_Sampler", 81, 880.0 },
                     Case { PluginFormatKind::lv2, Instrument::soundFont, "LV2_SoundFont", 81, 880.0 },
                     Case { PluginFormatKind::lv2, Instrument::kit, "LV2_Kit", 36, 440.0 }),
    [] (const testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });
} // namespace builtininstrumentshostingtest

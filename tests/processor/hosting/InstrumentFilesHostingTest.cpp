/*
 * Two tests load the built plug-in through JUCE's hosting and plant settings in it by way of its
 * own saved state. Each takes a state from a fresh instance, unwraps it to XML, sets attributes,
 * wraps it again and hands it back with setStateInformation. The message loop then runs for a
 * while before the state is saved again and compared with what was planted. The first test also
 * times the restore, the save and the destruction, while the second feeds the saved state to
 * another instance.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/BlockingFiles.h"
#include "support/HostedPluginFixture.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

namespace
{
juce::String padFile (const juce::XmlElement& root, int index)
{
    // A pad without an "i" attribute reads as -1, so it matches no index from 0 up. If two pads
    // share an index, the first in document order wins.
    if (const auto* kit = root.getChildByName ("BisKit"))
        for (const auto* pad : kit->getChildWithTagNameIterator ("Pad"))
            if (pad->getIntAttribute ("i", -1) == index)
                return pad->getStringAttribute ("file");

    return {};
}

class InstrumentFilesHosting : public testing::TestWithParam<PluginFormatKind>
{
};
} // namespace

// The built plug-in in a host: a project whose sampler, kit pad and SoundFont name a FIFO (an open() of it waits for
// a writer) is restored, saved within 100 ms with the FIFO still named, and closed without waiting.
TEST_P (InstrumentFilesHosting, AProjectNamingAFifoRestoresSavesAndClosesWithoutWaiting)
{
    const auto kind = GetParam();
    testsupport::TemporaryFolder temp;
    const testsupport::Fifo fifo (temp.folder, "stuck.wav");
    // Without a real FIFO the path would name nothing that can block, and the time bounds below
    // would prove nothing.
    ASSERT_TRUE (fifo.made);
    const auto fifoPath = fifo.file.getFullPathName();

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (kind, saved);
    ASSERT_NE (inner, nullptr);

    inner->setAttribute ("bisSmpLevel", 0.5);
    inner->setAttribute ("bisSmpFile", fifoPath);
    inner->setAttribute ("bisSfPreset", 0);
    inner->setAttribute ("bisSfFile", fifoPath);
    // Both new elements belong to their parent in the tree, so these raw pointers must not be
    // deleted.
    auto* kit = inner->createNewChildElement ("BisKit");
    auto* pad = kit->createNewChildElement ("Pad");
    pad->setAttribute ("i", 0);
    pad->setAttribute ("file", fifoPath);
    const auto crafted = testsupport::rewrapPluginState (kind, saved, *inner);

    // JUCE's hosting makes these calls on the host's message thread (this one): they are timed as bounds.
    auto started = juce::Time::getMillisecondCounterHiRes();
    instance->setStateInformation (crafted.getData(), (int) crafted.getSize());
    // An expectation rather than an assertion: after a slow restore the save and the close are
    // still run and timed.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "the host's restore waited";

    // Gives messages posted during the restore 300 ms to be handled, so that the save below is not
    // taken straight after the call.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    juce::MemoryBlock again;
    started = juce::Time::getMillisecondCounterHiRes();
    instance->getStateInformation (again);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 100.0) << "the host's save waited";

    const auto savedInner = testsupport::unwrapPluginState (kind, again);
    ASSERT_NE (savedInner, nullptr);
    // padFile gives an empty string for a missing kit or pad, so a dropped pad fails here just as
    // a changed path does.
    EXPECT_EQ (padFile (*savedInner, 0), fifoPath);

    started = juce::Time::getMillisecondCounterHiRes();
    // Destroyed explicitly so that the closing falls inside the timed stretch; at the end of the
    // scope nothing would measure it.
    instance.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
}

INSTANTIATE_TEST_SUITE_P (BuiltPlugins, InstrumentFilesHosting,
                          testing::Values (PluginFormatKind::vst3, PluginFormatKind::lv2),
                          [] (const testing::TestParamInfo<PluginFormatKind>& info)
                          { return std::string (info.param == PluginFormatKind::vst3 ? "VST3" : "LV2"); });

namespace
{
/** A short mono WAV sample for the round trip below. */
void writeRoundTripWav (const juce::File& file)
{
    // 4800 samples at 48000 Hz last 0.1 s. The phase step of 0.05 radians gives about 0.05 * 48000
    // / 6.283 = 382 Hz.
    juce::AudioBuffer<float> audio (1, 4800);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));

    juce::WavAudioFormat wav;
    // The writer owns the stream, and its destruction on return completes the WAV header and
    // closes the file before a state names it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));

    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

std::unique_ptr<juce::XmlElement> savedInnerState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    return testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
}
} // namespace

// The built VST3 in a host: a project's sampler (sample, level, loop mode) and SoundFont (font, preset 7, level) are
// handed to the engines, saved from them and restored into a second instance that saves them alike.
TEST (InstrumentSettingsHosting, TheSamplerAndSoundFontSettingsMakeARoundTripThroughTheVst3)
{
    testsupport::TemporaryFolder temp;
    const auto sample = temp.folder.getChildFile ("voice.wav");
    const auto font = temp.folder.getChildFile ("eight.sf2");
    writeRoundTripWav (sample);
    const auto bytes = sf2test::sineFont (8).build();
    ASSERT_TRUE (font.replaceWithData (bytes.data(), bytes.size()));

    juce::String error;
    auto first = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (first, nullptr) << error;

    juce::MemoryBlock initial;
    first->getStateInformation (initial);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, initial);
    ASSERT_NE (inner, nullptr);
    inner->setAttribute ("bisSmpFile", sample.getFullPathName());
    // The two levels differ (-12 and -6), so a swap between sampler and SoundFont would show. A
    // missing number reads back as 0, which none of the planted numbers is.
    inner->setAttribute ("bisSmpLevel", -12.0);
    inner->setAttribute ("bisSmpLoopMode", 1);
    inner->setAttribute ("bisSfFile", font.getFullPathName());
    inner->setAttribute ("bisSfPreset", 7);
    inner->setAttribute ("bisSfLevel", -6.0);
    const auto crafted = testsupport::rewrapPluginState (PluginFormatKind::vst3, initial, *inner);

    first->setStateInformation (crafted.getData(), (int) crafted.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    // Saved from the engines: a setting the engines had not taken would come back as its default.
    const auto fromFirst = savedInnerState (*first);
    ASSERT_NE (fromFirst, nullptr);
    EXPECT_EQ (fromFirst->getStringAttribute ("bisSmpFile"), sample.getFullPathName());
    EXPECT_FLOAT_EQ ((float) fromFirst->getDoubleAttribute ("bisSmpLevel"), -12.0f);
    EXPECT_EQ (fromFirst->getIntAttribute ("bisSmpLoopMode"), 1);
    EXPECT_EQ (fromFirst->getStringAttribute ("bisSfFile"), font.getFullPathName());
    EXPECT_EQ (fromFirst->getIntAttribute ("bisSfPreset"), 7);
    EXPECT_FLOAT_EQ ((float) fromFirst->getDoubleAttribute ("bisSfLevel"), -6.0f);

    // savedInnerState returns only the unwrapped XML, whereas the second instance needs the whole
    // block as a host would store it, taken while the first still lives.
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    first.reset();

    auto second = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    const auto fromSecond = savedInnerState (*second);
    ASSERT_NE (fromSecond, nullptr);

    // Compared as text, so the levels must agree digit for digit. A key missing from both would
    // pass as two empty strings, but the checks on fromFirst above already fail in that case.
    for (const auto* key : { "bisSmpFile", "bisSmpLevel", "bisSmpLoopMode", "bisSfFile", "bisSfPreset", "bisSfLevel" })
        EXPECT_EQ (fromSecond->getStringAttribute (key), fromFirst->getStringAttribute (key)) << key;
}

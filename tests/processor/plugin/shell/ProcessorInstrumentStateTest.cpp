#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::processor;

namespace
{
/** A folder with a short WAV sample and a SoundFont of eight presets, for one test. */
struct InstrumentStateFiles
{
    InstrumentStateFiles()
    {
        folder.createDirectory();

        juce::AudioBuffer<float> audio (1, 4800);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (sample), 48000.0, 1, 16, {}, 0));

        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());

        writer.reset();
        const auto bytes = sf2test::sineFont (8).build();
        font.replaceWithData (bytes.data(), bytes.size());
    }

    ~InstrumentStateFiles() { folder.deleteRecursively(); }

    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-instrument-state") };
    juce::File sample { folder.getChildFile ("voice.wav") }, font { folder.getChildFile ("eight.sf2") };
};

/** Runs posted messages until the processor's instrument files are read and applied (at most 5 s). */
void runUntilInstrumentsApplied (VelmoraAudioProcessor& processor)
{
    auto* mm = juce::MessageManager::getInstance();
    mm->runDispatchLoopUntil (20);

    for (int i = 0; i < 500 && processor.getSoundSources().getInstrumentFiles().countRunning() > 0; ++i)
        mm->runDispatchLoopUntil (10);

    mm->runDispatchLoopUntil (20);
}

std::unique_ptr<juce::XmlElement> savedInstrumentStateRoot (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
}
} // namespace

// What the sampler's panel sets on the engine (a sample, its level, loop mode, envelope and filter) is in the saved
// state and in the engine of a fresh processor that reads it.
TEST (ProcessorInstrumentState, TheSamplersEngineSettingsSurviveASaveAndReload)
{
    InstrumentStateFiles files;
    juce::MemoryBlock saved;
    {
        VelmoraAudioProcessor first;
        auto& sampler = first.getSoundSources().getSampler();
        ASSERT_TRUE (sampler.loadSampleFile (files.sample));
        sampler.setLevelDb (-12.0f);
        sampler.setLoopMode (1);
        sampler.setRootNote (55);
        sampler.setAttack (0.25);
        sampler.setFilterCutoff (1200.0);
        sampler.setOctave (-1);
        first.getStateInformation (saved);
    }

    const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("bisSmpFile"), files.sample.getFullPathName());
    EXPECT_FLOAT_EQ ((float) root->getDoubleAttribute ("bisSmpLevel"), -12.0f);
    EXPECT_EQ (root->getIntAttribute ("bisSmpLoopMode"), 1);

    VelmoraAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    runUntilInstrumentsApplied (second);

    const auto& sampler = second.getSoundSources().getSampler();
    ASSERT_TRUE (sampler.hasSample());
    EXPECT_EQ (sampler.getSampleFile(), files.sample);
    EXPECT_FLOAT_EQ (sampler.getSettings().getLevelDb(), -12.0f);
    EXPECT_EQ (sampler.getLoopMode(), 1);
    EXPECT_EQ (sampler.getRootNote(), 55);
    EXPECT_DOUBLE_EQ (sampler.getSettings().getAttack(), 0.25);
    EXPECT_DOUBLE_EQ (sampler.getSettings().getFilterCutoff(), 1200.0);
    EXPECT_EQ (sampler.getSettings().getOctave(), -1);

    // And the reloaded engine saves the same again.
    const auto again = savedInstrumentStateRoot (second);
    ASSERT_NE (again, nullptr);
    for (const auto* key :
         { "bisSmpFile", "bisSmpLevel", "bisSmpLoopMode", "bisSmpRoot", "bisSmpAtk", "bisSmpFiltCut" })
        EXPECT_EQ (again->getStringAttribute (key), root->getStringAttribute (key)) << key;

    // A sample removed in the panel is not brought back by the next reload.
    second.getSoundSources().getSampler().unloadSample();
    const auto emptied = savedInstrumentStateRoot (second);
    ASSERT_NE (emptied, nullptr);
    EXPECT_FALSE (emptied->hasAttribute ("bisSmpFile"));
    EXPECT_FLOAT_EQ ((float) emptied->getDoubleAttribute ("bisSmpLevel"), -12.0f);
}

// What the SoundFont panel sets on the player (a font, preset 7, level, pitch mode) is in the saved state and in the
// player of a fresh processor that reads it.
TEST (ProcessorInstrumentState, TheSoundFontPlayersFontPresetAndSettingsSurviveASaveAndReload)
{
    InstrumentStateFiles files;
    juce::MemoryBlock saved;
    {
        VelmoraAudioProcessor first;
        auto& player = first.getSoundSources().getSoundFontPlayer();
        juce::String error;
        ASSERT_TRUE (player.loadFile (files.font, error)) << error;
        ASSERT_GE (player.getPresetCount(), 8);
        player.selectPreset (7);
        player.setLevelDb (-6.0);
        player.setPitchMode (SoundFontPlayer::PitchMode::crossfade);
        player.setBendRange (12.0);
        first.getStateInformation (saved);
    }

    const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("bisSfFile"), files.font.getFullPathName());
    EXPECT_EQ (root->getIntAttribute ("bisSfPreset"), 7);

    VelmoraAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    runUntilInstrumentsApplied (second);

    const auto& player = second.getSoundSources().getSoundFontPlayer();
    ASSERT_TRUE (player.isLoaded());
    EXPECT_EQ (player.getFilePath(), files.font.getFullPathName());
    EXPECT_EQ (player.getSelectedPreset(), 7);
    EXPECT_DOUBLE_EQ (player.getLevelDb(), -6.0);
    EXPECT_EQ (player.getPitchMode(), SoundFontPlayer::PitchMode::crossfade);
    EXPECT_DOUBLE_EQ (player.getBendRange(), 12.0);
}

// A save right after a read, before the message thread has handed the read's font and settings to the engines,
// writes them as read, not what the engines held before.
TEST (ProcessorInstrumentState, ASaveBeforeAReadIsAppliedWritesTheReadSettings)
{
    InstrumentStateFiles files;
    VelmoraAudioProcessor processor;

    juce::XmlElement state ("Velmora");
    state.setAttribute ("schema", "velmora-scrivet/1");
    state.setAttribute ("bisSfPreset", 5);
    state.setAttribute ("bisSfFile", files.font.getFullPathName());
    state.setAttribute ("bisSfLevel", -9.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());

    const auto early = savedInstrumentStateRoot (processor);
    ASSERT_NE (early, nullptr);
    EXPECT_EQ (early->getStringAttribute ("bisSfFile"), files.font.getFullPathName());
    EXPECT_EQ (early->getIntAttribute ("bisSfPreset"), 5);
    EXPECT_FLOAT_EQ ((float) early->getDoubleAttribute ("bisSfLevel"), -9.0f);

    runUntilInstrumentsApplied (processor);
    EXPECT_EQ (processor.getSoundSources().getSoundFontPlayer().getSelectedPreset(), 5);
    EXPECT_DOUBLE_EQ (processor.getSoundSources().getSoundFontPlayer().getLevelDb(), -9.0);

    const auto late = savedInstrumentStateRoot (processor);
    ASSERT_NE (late, nullptr);
    EXPECT_EQ (late->getIntAttribute ("bisSfPreset"), 5);
    EXPECT_FLOAT_EQ ((float) late->getDoubleAttribute ("bisSfLevel"), -9.0f);
}

// What the kit's panel sets on the kit (a pad's sound, the kit's name and level) is in the saved state and in the
// kit of a fresh processor that reads it.
TEST (ProcessorInstrumentState, TheKitsPadsNameAndLevelSurviveASaveAndReload)
{
    InstrumentStateFiles files;
    juce::MemoryBlock saved;
    {
        VelmoraAudioProcessor first;
        auto& kit = first.getSoundSources().getKitPlayer();
        ASSERT_TRUE (kit.loadPadSampleFile (3, files.sample.getFullPathName()));
        kit.setKitName ("Hand drums");
        kit.setMasterLevelDb (-4.0f);
        first.getStateInformation (saved);
    }

    VelmoraAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    runUntilInstrumentsApplied (second);

    const auto& kit = second.getSoundSources().getKitPlayer();
    EXPECT_EQ (kit.getKitName(), "Hand drums");
    EXPECT_FLOAT_EQ (kit.getMasterLevelDb(), -4.0f);
    EXPECT_EQ (kit.getPad (3).filePath, files.sample.getFullPathName());
    EXPECT_EQ (kit.countLoadedPads(), 1);
}

/*
 * Checks how a saved state brings back the sampler, the SoundFont player and the kit, and on which
 * thread that happens. `stateBlock` builds the state a host would hand over, `InstrumentFiles`
 * supplies the files it names, and `runPostedMessages` lets work queued for the message thread
 * run. What is checked before that call is the immediate effect of `setStateInformation`; what is
 * checked after it is the deferred part. The test thread has to be the message thread for this
 * split to hold.
 */
#include "instruments/Sf2TestFonts.h"
#include "processor/VelmoraAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

namespace
{
/** A folder of instrument files for one test: two short WAV samples, two SoundFont files. */
struct InstrumentFiles
{
    InstrumentFiles()
    {
        folder.createDirectory();
        writeWav (sampleA, 0.25f);
        writeWav (sampleB, 0.5f);
        writeSoundFont (fontA);
        writeSoundFont (fontB);
    }

    // The tests declare this object before the processor, so the processor is destroyed first and
    // the folder goes when nothing uses its files any longer.
    ~InstrumentFiles() { folder.deleteRecursively(); }

    // Writes 4800 frames, which is 0.1 s at 48000 Hz. The sampler's full range in the tests, 0 to
    // 4800, comes from this length.
    static void writeWav (const juce::File& file, float level)
    {
        juce::AudioBuffer<float> audio (1, 4800);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, level * std::sin (0.05f * (float) i));

        juce::WavAudioFormat wav;
        // The writer takes over the stream. The file is complete only when the writer is destroyed
        // at the end of this function.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Four presets make 3, the index `stateBlock` asks for, the last valid one.
    static void writeSoundFont (const juce::File& file)
    {
        const auto bytes = sf2test::sineFont (4).build();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    // Members are set up in the order they are declared and before the constructor's body.
    // `folder` must therefore stay above the files, whose paths are made from it.
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-instrument-loads") };
    juce::File sampleA { folder.getChildFile ("a.wav") }, sampleB { folder.getChildFile ("b.wav") };
    juce::File fontA { folder.getChildFile ("a.sf2") }, fontB { folder.getChildFile ("b.sf2") };
};

// An empty kit name leaves the kit element out altogether, which is how the tests describe a state
// without a kit.
juce::MemoryBlock stateBlock (const juce::String& sampleFile, const juce::String& fontFile, const juce::String& kitName,
                              int rootNote = 60)
{
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("bisSmpLevel", 0.5);
    root.setAttribute ("bisSmpFile", sampleFile);
    root.setAttribute ("bisSmpRoot", rootNote);
    root.setAttribute ("bisSmpLoopStart", 100);
    root.setAttribute ("bisSmpLoopEnd", 50); // not after the start: ignored
    // Start and end lie inside the 4800 frames of the test samples, so the play range comes back
    // unchanged.
    root.setAttribute ("bisSmpStart", 10);
    root.setAttribute ("bisSmpEnd", 4000);
    root.setAttribute ("bisSfPreset", 3);
    root.setAttribute ("bisSfFile", fontFile);

    if (kitName.isNotEmpty())
    {
        auto* kit = root.createNewChildElement ("BisKit");
        kit->setAttribute ("name", kitName);
    }

    juce::MemoryBlock block;
    // Uses JUCE's binary wrapping of XML, the same form `getXmlFromBinary` reads back below.
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Runs the message loop for 50 ms. Call it on the message thread only.
void runPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace

TEST (ProcessorInstrumentLoads, OnlyTheNewestOfTwoHostThreadReadsApplies)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;

    const auto first = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "First kit", 48);
    const auto second = stateBlock (files.sampleB.getFullPathName(), files.fontB.getFullPathName(), "Second kit", 72);

    // Both states come from one thread, so their order is certain and the second is the newest.
    std::thread host (
        [&]
        {
            processor.setStateInformation (first.getData(), (int) first.getSize());
            processor.setStateInformation (second.getData(), (int) second.getSize());
        });
    // Joining does not run the message loop, so the loads are still waiting when the next checks
    // are made.
    host.join();

    // Nothing is loaded off the message thread.
    EXPECT_FALSE (processor.getSampler().hasSample());
    EXPECT_FALSE (processor.getSoundFontPlayer().isLoaded());

    runPostedMessages();

    EXPECT_EQ (processor.getSampler().getSampleFile(), files.sampleB);
    EXPECT_EQ (processor.getSampler().getRootNote(), 72);
    EXPECT_EQ (processor.getSampler().getPlayRange(), juce::Range<int> (10, 4000));
    // The loop from 100 to 50 was dropped, which leaves the whole sample, 0 to 4800.
    EXPECT_EQ (processor.getSampler().getLoopRange(), juce::Range<int> (0, 4800));
    EXPECT_EQ (processor.getSoundFontPlayer().getFilePath(), files.fontB.getFullPathName());
    EXPECT_EQ (processor.getSoundFontPlayer().getSelectedPreset(), 3);
    EXPECT_EQ (processor.getKitPlayer().getKitName(), "Second kit");
    // One change, not two: the first kit was skipped rather than loaded and then replaced.
    EXPECT_EQ (processor.getKitPlayer().getChangeCount(), 1);
}

TEST (ProcessorInstrumentLoads, OnTheMessageThreadKitAndSamplerLoadAtOnceAndTheFontLater)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto block = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");

    processor.setStateInformation (block.getData(), (int) block.getSize());

    // Checked before the message loop runs, so these loads happened inside `setStateInformation`.
    // The font is still pending at this point.
    EXPECT_TRUE (processor.getSampler().hasSample());
    EXPECT_EQ (processor.getKitPlayer().getKitName(), "Kit");
    EXPECT_FALSE (processor.getSoundFontPlayer().isLoaded());

    runPostedMessages();
    EXPECT_TRUE (processor.getSoundFontPlayer().isLoaded());
}

TEST (ProcessorInstrumentLoads, MissingFilesEmptyTheInstrumentsAndTheFontKeepsItsPath)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto loaded = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");
    processor.setStateInformation (loaded.getData(), (int) loaded.getSize());
    runPostedMessages();
    // The instruments must hold something first, or finding them empty later would prove nothing.
    ASSERT_TRUE (processor.getSampler().hasSample());
    ASSERT_TRUE (processor.getSoundFontPlayer().isLoaded());

    const auto missingFont = files.folder.getChildFile ("gone.sf2").getFullPathName();
    const auto missing = stateBlock (files.folder.getChildFile ("gone.wav").getFullPathName(), missingFont, {});
    processor.setStateInformation (missing.getData(), (int) missing.getSize());
    runPostedMessages();

    EXPECT_FALSE (processor.getSampler().hasSample());
    EXPECT_EQ (processor.getSampler().getSampleFile(), juce::File());
    EXPECT_FALSE (processor.getSoundFontPlayer().isLoaded());
    EXPECT_EQ (processor.getSoundFontPlayer().getFilePath(), missingFont);
    // Neither count can be negative, so a sum of 0 means that no pad is loaded and none waits for
    // a missing sample.
    EXPECT_EQ (processor.getKitPlayer().countLoadedPads() + processor.getKitPlayer().countMissingSamples(), 0);
    EXPECT_EQ (processor.getKitPlayer().getKitName(), "New kit");

    // The remembered font path is saved again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("bisSfFile"), missingFont);
    // The sampler forgets a file it could not find, so its attribute is left out, unlike the
    // font's.
    EXPECT_FALSE (root->hasAttribute ("bisSmpFile"));
}

TEST (ProcessorInstrumentLoads, AFileThatIsNotASoundFontLeavesThePlayerEmpty)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    // A WAV file is given as the font, so the path exists but its content cannot be read as one.
    // The path is still remembered.
    const auto block = stateBlock ({}, files.sampleA.getFullPathName(), {});
    processor.setStateInformation (block.getData(), (int) block.getSize());
    runPostedMessages();

    EXPECT_FALSE (processor.getSoundFontPlayer().isLoaded());
    EXPECT_EQ (processor.getSoundFontPlayer().getFilePath(), files.sampleA.getFullPathName());
}

TEST (ProcessorInstrumentLoads, PostedLoadsOfADeletedProcessorDoNothing)
{
    InstrumentFiles files;
    const auto block = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    // Setting the state from another thread makes all the loads posted ones.
    std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();
    // The processor has to go before the message loop runs, so that the posted loads find it
    // already deleted.
    processor.reset();

    runPostedMessages(); // must not touch the deleted processor (ASan catches it in sanitiser builds)
    SUCCEED();
}

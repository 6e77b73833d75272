/*
 * Restores hand-built plugin states into a processor and checks when and how the sampler, kit and
 * SoundFont they name get loaded. Each test writes its files into a temporary folder, packs paths
 * into a binary state and passes it to setStateInformation, either on the test's own thread, which
 * is the message thread, or on another one. Loads that are not done within that call finish
 * through the message loop, so a test pumps the loop before it looks at their results. The last
 * two tests name files that cannot be read or never answer, and bound the time that reading,
 * saving and destroying may take.
 */
#include "engine/instruments/synth/SynthStateText.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/BlockingFiles.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

using namespace velmora::processor;

namespace
{
/** A folder of instrument files for one test: two short WAV samples, two SoundFont files. */
struct InstrumentFiles
{
    InstrumentFiles()
    {
        // The paths are already set when this body runs, but the folder must exist on disk before
        // the writers can create files in it.
        folder.createDirectory();
        writeWav (sampleA, 0.25f);
        writeWav (sampleB, 0.5f);
        writeSoundFont (fontA);
        writeSoundFont (fontB);
    }

    ~InstrumentFiles() { folder.deleteRecursively(); }

    // A void function of its own because ASSERT_NE returns on failure, which a constructor does
    // not allow; it is static so that a test can also write a further file by itself.
    static void writeWav (const juce::File& file, float level)
    {
        juce::AudioBuffer<float> audio (1, 4800);

        // 4800 frames at 48000 Hz last 0.1 s, and a step of 0.05 radians per frame gives a sine of
        // about 382 Hz that peaks near level.
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, level * std::sin (0.05f * (float) i));

        juce::WavAudioFormat wav;
        // The writer takes over the stream, and its destructor completes the WAV header and closes
        // the file, so the sample is whole only once this function has returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    static void writeSoundFont (const juce::File& file)
    {
        // Four presets, numbered from 0, make stateBlock's default preset 3 the last one in the
        // font.
        const auto bytes = sf2test::sineFont (4).build();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    // Must stay the first member: the file paths below are built from it, and members are
    // initialised in the order of their declaration.
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-instrument-loads") };
    juce::File sampleA { folder.getChildFile ("a.wav") }, sampleB { folder.getChildFile ("b.wav") };
    juce::File fontA { folder.getChildFile ("a.sf2") }, fontB { folder.getChildFile ("b.sf2") };
};

// Builds the binary form that setStateInformation takes, without needing a processor to save it.
// An empty file name is still written as an empty attribute, while an empty kitName leaves the
// BisKit element out altogether.
juce::MemoryBlock stateBlock (const juce::String& sampleFile, const juce::String& fontFile, const juce::String& kitName,
                              int rootNote = 60, int fontPreset = 3)
{
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("bisSmpLevel", 0.5);
    root.setAttribute ("bisSmpFile", sampleFile);
    root.setAttribute ("bisSmpRoot", rootNote);
    root.setAttribute ("bisSmpLoopStart", 100);
    root.setAttribute ("bisSmpLoopEnd", 50); // not after the start: ignored
    root.setAttribute ("bisSmpStart", 10);
    root.setAttribute ("bisSmpEnd", 4000);
    root.setAttribute ("bisSfPreset", fontPreset);
    root.setAttribute ("bisSfFile", fontFile);

    if (kitName.isNotEmpty())
    {
        auto* kit = root.createNewChildElement ("BisKit");
        kit->setAttribute ("name", kitName);
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Pumps the loop for a fixed 50 ms, for the case where there is no processor left to ask whether
// its loads are done.
void runPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** Runs posted messages until the processor's instrument files are read and applied (at most 5 s). */
void runUntilLoaded (VelmoraAudioProcessor& processor)
{
    // The first 20 ms let a state read on another thread have its posted message handled and its
    // loads started. Without them countRunning could still be 0 and the loop below would end
    // before anything had begun.
    auto* mm = juce::MessageManager::getInstance();
    mm->runDispatchLoopUntil (20);

    for (int i = 0; i < 500 && processor.getSoundSources().getInstrumentFiles().countRunning() > 0; ++i)
        mm->runDispatchLoopUntil (10);

    // A load that is no longer running may still have its result queued for this thread, so the
    // loop is pumped once more. Reaching the 5 s limit fails nothing here; the caller's own checks
    // have to notice it.
    mm->runDispatchLoopUntil (20);
}

/** A state whose sampler, kit pad 0 and kit slicer name file, whose kit pad 1 names the readable WAV, and whose
    first oscillator plays a custom wavetable named after file (its frames are in the state: it opens no file).
*/
juce::MemoryBlock stateNaming (const juce::File& file, const juce::File& readable)
{
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("bisSmpLevel", 0.5);
    root.setAttribute ("bisSmpFile", file.getFullPathName());
    root.setAttribute ("bisSmpRoot", 48);
    root.setAttribute ("bisWave", 0);
    // Kind 2 and the name are what the FIFO test reads back as the mode and name of oscillator 0,
    // which shows that a path used as a wavetable name is kept as plain text.
    root.setAttribute ("bisWtKind", 2);
    root.setAttribute ("bisWtName", file.getFullPathName());
    root.setAttribute ("bisWtData", encodeSampleArray (std::vector<float> (2048, 0.5f)));

    auto* kit = root.createNewChildElement ("BisKit");
    kit->setAttribute ("name", "Crafted");

    for (const auto& [index, sound] : { std::pair (0, file), std::pair (1, readable) })
    {
        auto* pad = kit->createNewChildElement ("Pad");
        pad->setAttribute ("i", index);
        pad->setAttribute ("file", sound.getFullPathName());
    }

    // The slicer names the same file as pad 0, so one kit load meets the unreadable path twice.
    kit->createNewChildElement ("Slicer")->setAttribute ("file", file.getFullPathName());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

/** The host's save on a thread of its own; false when it does not return within 100 ms (a hang check). */
bool saveWithin100Ms (VelmoraAudioProcessor& processor, std::unique_ptr<juce::XmlElement>& root)
{
    juce::MemoryBlock saved;
    {
        // The save runs under a 100 ms bound, so a save that waits for a stuck file load shows up
        // as a false result instead of hanging the test.
        const testsupport::BoundedCall save ([&] { processor.getStateInformation (saved); }, 100, {});

        if (! save.returned)
            return false;
    }

    // A block that does not parse gives a null root and so also returns false. When the save timed
    // out, this line is not reached and the caller's root stays as it was.
    root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    return root != nullptr;
}

// Finds the pad by its "i" attribute, not by its position among the children. A pad without that
// attribute counts as -1 and so matches neither 0 nor 1; a missing kit or pad gives an empty
// string.
juce::String padFile (const juce::XmlElement& root, int index)
{
    if (const auto* kit = root.getChildByName ("BisKit"))
        for (const auto* pad : kit->getChildWithTagNameIterator ("Pad"))
            if (pad->getIntAttribute ("i", -1) == index)
                return pad->getStringAttribute ("file");

    return {};
}

double millisecondsSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }
} // namespace

TEST (ProcessorInstrumentLoads, OnlyTheNewestOfTwoHostThreadReadsApplies)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;

    // The two states differ in every value checked below except the ranges and the preset: root
    // note 48 against 72, and other sample, font and kit names. A leftover from the first state
    // would therefore show.
    const auto first = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "First kit", 48);
    const auto second = stateBlock (files.sampleB.getFullPathName(), files.fontB.getFullPathName(), "Second kit", 72);

    std::thread host (
        [&]
        {
            processor.setStateInformation (first.getData(), (int) first.getSize());
            processor.setStateInformation (second.getData(), (int) second.getSize());
        });
    // Joining before any pumping means that both states have been read before the message thread
    // can act on either one.
    host.join();

    // Nothing is loaded off the message thread.
    EXPECT_FALSE (processor.getSoundSources().getSampler().hasSample());
    EXPECT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());

    runUntilLoaded (processor);

    EXPECT_EQ (processor.getSoundSources().getSampler().getSampleFile(), files.sampleB);
    EXPECT_EQ (processor.getSoundSources().getSampler().getRootNote(), 72);
    // Taken from bisSmpStart 10 and bisSmpEnd 4000 in the state.
    EXPECT_EQ (processor.getSoundSources().getSampler().getPlayRange(), juce::Range<int> (10, 4000));
    // The state's loop runs from 100 to 50 and is dropped, which leaves the loop over the whole
    // sample of 4800 frames.
    EXPECT_EQ (processor.getSoundSources().getSampler().getLoopRange(), juce::Range<int> (0, 4800));
    EXPECT_EQ (processor.getSoundSources().getSoundFontPlayer().getFilePath(), files.fontB.getFullPathName());
    EXPECT_EQ (processor.getSoundSources().getSoundFontPlayer().getSelectedPreset(), 3);
    EXPECT_EQ (processor.getSoundSources().getKitPlayer().getKitName(), "Second kit");
    // A count of 1 shows that the first kit was never applied, not even briefly before the second
    // replaced it.
    EXPECT_EQ (processor.getSoundSources().getKitPlayer().getChangeCount(), 1);
}

TEST (ProcessorInstrumentLoads, OnTheMessageThreadKitAndSamplerLoadAtOnceAndTheFontLater)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto block = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");

    processor.setStateInformation (block.getData(), (int) block.getSize());

    // No message has been pumped yet, so these three checks see only what setStateInformation did
    // within the call itself.
    EXPECT_TRUE (processor.getSoundSources().getSampler().hasSample());
    EXPECT_EQ (processor.getSoundSources().getKitPlayer().getKitName(), "Kit");
    EXPECT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());

    runUntilLoaded (processor);
    EXPECT_TRUE (processor.getSoundSources().getSoundFontPlayer().isLoaded());
}

TEST (ProcessorInstrumentLoads, MissingFilesEmptyTheInstrumentsAndTheFontKeepsItsPath)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto loaded = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");
    processor.setStateInformation (loaded.getData(), (int) loaded.getSize());
    runUntilLoaded (processor);
    // The instruments have to be full at this point, or the checks for emptiness after the second
    // state would prove nothing.
    ASSERT_TRUE (processor.getSoundSources().getSampler().hasSample());
    ASSERT_TRUE (processor.getSoundSources().getSoundFontPlayer().isLoaded());

    const auto missingFont = files.folder.getChildFile ("gone.sf2").getFullPathName();
    // Preset 2 differs from the 3 loaded before, so the later checks can tell the new state's
    // preset from one left over. The empty kit name leaves the kit out of this state.
    const auto missing = stateBlock (files.folder.getChildFile ("gone.wav").getFullPathName(), missingFont, {}, 60, 2);
    processor.setStateInformation (missing.getData(), (int) missing.getSize());
    runUntilLoaded (processor);
    ASSERT_EQ (processor.getSoundSources().getSoundFontPlayer().getSelectedPreset(), 2) << "the missing font's preset";

    EXPECT_FALSE (processor.getSoundSources().getSampler().hasSample());
    EXPECT_EQ (processor.getSoundSources().getSampler().getSampleFile(), juce::File());
    EXPECT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());
    EXPECT_EQ (processor.getSoundSources().getSoundFontPlayer().getFilePath(), missingFont);
    EXPECT_EQ (processor.getSoundSources().getKitPlayer().countLoadedPads()
                   + processor.getSoundSources().getKitPlayer().countMissingSamples(),
               0);
    // A state without a kit resets the name too, so "Kit" from the first state must be gone.
    EXPECT_EQ (processor.getSoundSources().getKitPlayer().getKitName(), "New kit");

    // The remembered font path is saved again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("bisSfFile"), missingFont);
    EXPECT_EQ (root->getIntAttribute ("bisSfPreset", -1), 2);
    // The sampler forgets a file it could not find, so no path is saved for it, whereas the
    // SoundFont player keeps its path and preset for the next save.
    EXPECT_FALSE (root->hasAttribute ("bisSmpFile"));
}

TEST (ProcessorInstrumentLoads, ANewScrivetAndAnOpeningFreeTheFontOfTheOneBeforeWhileTheBuiltInSynthPlays)
{
    // The processor renders blocks all along, but not through the SoundFont player, which the state does not sound
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    auto& player = processor.getSoundSources().getSoundFontPlayer();

    for (int cycle = 0; cycle < 5; ++cycle)
    {
        // In cycle 0 there is no font to drop yet; from cycle 1 on, this reset has to free the one
        // loaded at the end of the cycle before.
        processor.getEditorSide().resetToNewScrivet();
        processor.processBlock (audio, midi);
        EXPECT_FALSE (player.isLoaded());
        // Checked after the reset and again after the load: a font still waiting to be freed at
        // either point would make the count more than 0.
        EXPECT_EQ (player.getRetiredFontCount(), 0u) << "cycle " << cycle;

        // Even cycles load font A and odd ones font B, so each opening names another file than the
        // one before it.
        const auto block = stateBlock ({}, (cycle % 2 == 0 ? files.fontA : files.fontB).getFullPathName(), {});
        processor.setStateInformation (block.getData(), (int) block.getSize());
        runUntilLoaded (processor);
        processor.processBlock (audio, midi);
        ASSERT_TRUE (player.isLoaded());
        EXPECT_EQ (player.getRetiredFontCount(), 0u) << "cycle " << cycle;
    }

    processor.releaseResources();
}

TEST (ProcessorInstrumentLoads, AFileThatIsNotASoundFontLeavesThePlayerEmpty)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto block = stateBlock ({}, files.sampleA.getFullPathName(), {});
    processor.setStateInformation (block.getData(), (int) block.getSize());
    runUntilLoaded (processor);

    EXPECT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());
    // The path is kept although the file exists and is no SoundFont, just as it is for a missing
    // font.
    EXPECT_EQ (processor.getSoundSources().getSoundFontPlayer().getFilePath(), files.sampleA.getFullPathName());
}

TEST (ProcessorInstrumentLoads, PostedLoadsOfADeletedProcessorDoNothing)
{
    InstrumentFiles files;
    const auto block = stateBlock (files.sampleA.getFullPathName(), files.fontA.getFullPathName(), "Kit");

    // Held by pointer so that the test chooses when it dies: after the host thread has finished
    // its read, but before the loop has run anything that read posted.
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();
    processor.reset();

    runPostedMessages(); // must not touch the deleted processor (ASan catches it in sanitiser builds)
    SUCCEED();
}

TEST (ProcessorInstrumentLoads, ASampleAHostThreadReadNamesLoadsAndPlays)
{
    InstrumentFiles files;
    VelmoraAudioProcessor processor;
    const auto block = stateBlock (files.sampleA.getFullPathName(), {}, {});

    std::thread host ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();
    runUntilLoaded (processor);

    auto& sampler = processor.getSoundSources().getSampler();
    ASSERT_EQ (sampler.getSampleFile(), files.sampleA);
    // The sampler is prepared and rendered directly, without processBlock, so the result does not
    // depend on which instrument the processor is sounding.
    sampler.prepareToPlay (48000.0);

    juce::AudioBuffer<float> out (2, 2048);
    juce::MidiBuffer midi;
    // Note 60 is the root note that stateBlock writes by default.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    sampler.renderBlock (out, midi);
    // The sample peaks near 0.25, so a threshold of 0.05 leaves room for velocity and envelope to
    // lower the level while still telling sound from silence.
    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.05f);
}

// A FIFO's open() blocks until someone writes to it. Named in a state as the sampler's file, a kit pad's sound and
// the slicer's source, and as a custom wavetable's name, it is refused without being opened: the user reads why,
// the other pad's sound still loads, the host's save is never held and the processor goes at once.
TEST (ProcessorInstrumentLoads, AFifoNamedByAStateIsReportedAndHoldsNeitherTheSaveNorTheDestructor)
{
    InstrumentFiles files;
    const testsupport::Fifo fifo (files.folder, "stuck.wav");
    ASSERT_TRUE (fifo.made);
    const auto block = stateNaming (fifo.file, files.sampleA);
    const auto fifoPath = fifo.file.getFullPathName();

    // Both ways of reading must end in the same result, so the checks after the branch are shared
    // and each pass starts with a fresh processor.
    for (const bool hostThread : { false, true })
    {
        SCOPED_TRACE (hostThread ? "read on a host thread" : "read on the message thread");
        auto processor = std::make_unique<VelmoraAudioProcessor>();

        if (hostThread)
        {
            // The 2000 ms bound turns a read that gets stuck into a failed assertion, and
            // releaseReaders is passed along so that a blocked open() can be let go.
            const testsupport::BoundedCall read (
                [&] { processor->setStateInformation (block.getData(), (int) block.getSize()); }, 2000,
                [&fifo] { fifo.releaseReaders(); });
            ASSERT_TRUE (read.returned);

            // Saved before the message thread applied anything: the state as it was read.
            std::unique_ptr<juce::XmlElement> root;
            ASSERT_TRUE (saveWithin100Ms (*processor, root));
            EXPECT_EQ (root->getStringAttribute ("bisSmpFile"), fifoPath);
            EXPECT_EQ (padFile (*root, 0), fifoPath);
        }
        else
        {
            // On the message thread the sampler and the kit load within this call, so its duration
            // would show any wait on the FIFO.
            const auto started = juce::Time::getMillisecondCounterHiRes();
            processor->setStateInformation (block.getData(), (int) block.getSize());
            EXPECT_LT (millisecondsSince (started), 1000.0);
        }

        runUntilLoaded (*processor);

        const auto messages = processor->getSoundSources().getInstrumentFiles().takeMessages();
        // The path stands in the state four times: sampler, pad 0, slicer and wavetable name. The
        // kit reports it once for both of its uses and the wavetable opens nothing, which makes
        // two messages.
        EXPECT_EQ (messages.size(), 2) << messages.joinIntoString ("\n"); // the sampler's, the kit's (one sound)

        for (const auto& message : messages)
            EXPECT_EQ (message, "Could not read stuck.wav: not a regular file");

        auto& kit = processor->getSoundSources().getKitPlayer();
        EXPECT_FALSE (processor->getSoundSources().getSampler().hasSample());
        // Only pad 1 loads, which shows that the refused sound did not stop the rest of the kit.
        EXPECT_EQ (kit.countLoadedPads(), 1);
        EXPECT_EQ (kit.getPad (1).filePath, files.sampleA.getFullPathName());
        // An unread sound leaves its path in missingFile; the save below must write that path out
        // again as the pad's file.
        EXPECT_EQ (kit.getPad (0).missingFile, fifoPath);
        EXPECT_EQ (kit.getSlicerSample(), nullptr);
        EXPECT_EQ (processor->getSoundSources().getBuiltInSynth().wavetables().getOscillatorMode (0), 2);
        EXPECT_EQ (processor->getSoundSources().getBuiltInSynth().wavetables().getOscillatorName (0), fifoPath);

        // The kit keeps naming the sound it could not read.
        std::unique_ptr<juce::XmlElement> root;
        ASSERT_TRUE (saveWithin100Ms (*processor, root));
        EXPECT_EQ (padFile (*root, 0), fifoPath);
        EXPECT_EQ (padFile (*root, 1), files.sampleA.getFullPathName());

        // The processor is destroyed under the clock, since a destructor that waited for a stuck
        // load would show here.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        processor.reset();
        EXPECT_LT (millisecondsSince (started), 1000.0);
    }
}

// A regular file whose open() never answers, as on a network mount that went away (here a lease that each open
// breaks and then waits for): the loads wait on their own threads, a save meanwhile writes the state as it was read,
// the user is told once the time limit has passed, and the processor goes without waiting for them.
TEST (ProcessorInstrumentLoads, AFileThatNeverAnswersIsReportedAfterTheTimeLimitAndHoldsNothing)
{
    InstrumentFiles files;
    const auto file = files.folder.getChildFile ("held.wav");
    // The file has to be written before the hold is taken, because from then on each open of it
    // waits.
    InstrumentFiles::writeWav (file, 0.25f);
    // Declared after files, so it is destroyed first and the hold has ended by the time the folder
    // is deleted.
    testsupport::HeldOpenFile hold (file);

    // Without a lease the file would simply open and load, so the test is skipped instead of
    // failing on such a file system.
    if (! hold.held)
        GTEST_SKIP() << "the temporary folder's file system takes no leases";

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    // Set before the state is read, so that the loads it leads to run under this limit; the 200 ms
    // appear as "0.2 s" in the expected message.
    processor->getSoundSources().getInstrumentFiles().setTimeLimitForTests (200);
    const auto block = stateNaming (file, files.sampleA);

    {
        const testsupport::BoundedCall read (
            [&] { processor->setStateInformation (block.getData(), (int) block.getSize()); }, 2000,
            [&hold] { hold.release(); });
        ASSERT_TRUE (read.returned);
    }

    // 50 ms are enough for the loads to start but well below the 200 ms limit, so both are still
    // waiting and nothing has been reported when the save is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor->getSoundSources().getInstrumentFiles().countRunning(),
               2); // the sampler's and the kit's, held in open()

    std::unique_ptr<juce::XmlElement> root;
    ASSERT_TRUE (saveWithin100Ms (*processor, root));
    EXPECT_EQ (root->getStringAttribute ("bisSmpFile"), file.getFullPathName());
    EXPECT_EQ (padFile (*root, 0), file.getFullPathName());

    // Together with the 50 ms above, this goes far past the 200 ms limit, so both loads have been
    // given up by the time the messages are taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    const auto messages = processor->getSoundSources().getInstrumentFiles().takeMessages();
    EXPECT_EQ (messages.size(), 2) << messages.joinIntoString ("\n");

    for (const auto& message : messages)
        EXPECT_EQ (message, "Could not read held.wav: no answer in 0.2 s");

    EXPECT_FALSE (processor->getSoundSources().getSampler().hasSample());
    // Giving up on a load reports it but does not end its thread, which is still held in open()
    // and still counted. The destructor below is therefore timed with two loads outstanding.
    EXPECT_EQ (processor->getSoundSources().getInstrumentFiles().countRunning(), 2);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    processor.reset();
    EXPECT_LT (millisecondsSince (started), 1000.0);

    // The file answers: the abandoned loads end on their own and apply nothing (ASan builds see any touch).
    hold.release();
    // Released only after the processor is gone, so the loads wake up with nothing left to apply
    // to; the 300 ms give them time to end and let anything they posted run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

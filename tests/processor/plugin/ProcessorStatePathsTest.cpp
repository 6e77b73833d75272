/*
 * Loads and saves processor state whose files lie on a mount that does not answer, and checks that
 * neither call waits for it. A replaced path query blocks loader threads until the mount is
 * released, while a folder override makes the stored paths point to a place the files have since
 * left. Each test writes the files at their new place, loads and saves while queries are held,
 * then releases the mount and pumps the message loop until the files are found. The hook's state
 * is static, so only one such mount can be in use at a time.
 */
#include "engine/settings/AppFolders.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "support/BlockingFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace velmora::processor;

namespace
{
/** A mount that does not answer: every query for a path under the held folder waits until released (at most
    10 s, so that a failing test still ends); the rest, and everything once released, asks the file system.
*/
struct StalledMount
{
    // The statics outlive each test, so they are reset here, and before the hook goes in: from
    // then on another thread may call query.
    StalledMount()
    {
        held = folder.getFullPathName();
        released = false;
        stalled = 0;
        pathquery::replaceForTests (&query);
    }

    ~StalledMount()
    {
        // Waiting threads are let go before the hook is taken out, so none sits out its 10 s after
        // the test.
        release();
        pathquery::replaceForTests (nullptr);
    }

    // Static, so that it can be handed over as a plain function pointer. Calling it again does no
    // harm, and the tests do so through the destructor.
    static void release()
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            released = true;
        }

        signal.notify_all();
    }

    static bool query (const juce::File& file, pathquery::Kind kind)
    {
        if (file.getFullPathName().startsWith (held))
        {
            std::unique_lock<std::mutex> sl (lock);
            // Counts every query under the held folder, including those that arrive after the
            // release and pass straight through. A test that wants the number held must read it
            // before releasing.
            ++stalled;
            // The predicate covers a release that came before the wait as well as spurious
            // wake-ups. The lock ends with this block, so the file system is asked without it.
            signal.wait_for (sl, std::chrono::seconds (10), [] { return released; });
        }

        return kind == pathquery::Kind::isFile ? file.existsAsFile() : file.exists();
    }

    static inline std::mutex lock;
    static inline std::condition_variable signal;
    static inline bool released = false;
    // Atomic because the tests read it without taking the lock.
    static inline std::atomic<int> stalled { 0 };
    static inline juce::String held;

    // Created before the constructor's body runs, which takes the held path from it.
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-stalled-mount") };
};

/** The folder override on the stalled mount: the old Documents folder moved into the new one. */
struct MovedDocuments
{
    // The override is global. The tests declare this object after the mount, so it is cleared
    // first, while the mount still exists.
    explicit MovedDocuments (const juce::File& root) { setFolderOverrideRoot (root); }
    ~MovedDocuments() { setFolderOverrideRoot ({}); }

    // For a documents folder R/A/B this gives R/Velmora: up to A, then across to its sibling.
    juce::File oldFolder() const { return getUserDocumentsFolder().getParentDirectory().getSiblingFile ("Velmora"); }
    juce::File newFolder() const { return getUserDocumentsFolder(); }
};

// Writes 4800 samples at 48 kHz, a tenth of a second of mono 16-bit sine. It uses JUCE's file
// calls directly, so the held queries do not stop it.
void writeMountedWav (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> audio (1, 4800);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.25f * std::sin (0.05f * (float) i));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream, and its destruction on return completes and closes the file.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** A state whose every path lies on the stalled mount; the sample and the Scrivet file sit where the folder move
    put them, the SoundFont is gone.
*/
juce::MemoryBlock stateOnMount (const MovedDocuments& documents, bool withKit)
{
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("bisSmpLevel", 0.5);
    // Every path is stored under the old folder, where the tests write nothing. moved.wav and
    // song.vl exist only under the new one, so finding them proves that the path was translated.
    root.setAttribute ("bisSmpFile", documents.oldFolder().getChildFile ("Samples/moved.wav").getFullPathName());
    root.setAttribute ("bisSmpRoot", 48);
    root.setAttribute ("bisSfPreset", 0);
    root.setAttribute ("bisSfFile", documents.oldFolder().getChildFile ("gone.sf2").getFullPathName());
    root.setAttribute ("scrivetPath", documents.oldFolder().getChildFile ("song.vl").getFullPathName());

    if (withKit)
    {
        auto* kit = root.createNewChildElement ("BisKit");
        kit->setAttribute ("name", "Mounted");
        auto* pad = kit->createNewChildElement ("Pad");
        pad->setAttribute ("i", 0);
        pad->setAttribute ("file", documents.oldFolder().getChildFile ("Samples/kick.wav").getFullPathName());
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Call it on the message thread after releasing the mount: the loop gives up after about 500 x 10
// ms = 5 s, less than the 10 s a query may be held. It reports nothing, so the caller has to check
// the result.
void runUntilPathsFound (VelmoraAudioProcessor& processor)
{
    auto* mm = juce::MessageManager::getInstance();
    // Lets queued messages run before the count is first read, since a count of zero would end the
    // loop at once.
    mm->runDispatchLoopUntil (20);

    for (int i = 0; i < 500 && processor.getSoundSources().getInstrumentFiles().countRunning() > 0; ++i)
        mm->runDispatchLoopUntil (10);

    mm->runDispatchLoopUntil (20);
}

std::unique_ptr<juce::XmlElement> savedRootOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

TEST (ProcessorStatePaths, AHostThreadsLoadAndSaveNeverWaitForAStalledMount)
{
    StalledMount mount;
    const MovedDocuments documents (mount.folder);
    writeMountedWav (documents.newFolder().getChildFile ("Samples/moved.wav"));
    documents.newFolder().getChildFile ("song.vl").replaceWithText ("x");
    const auto block = stateOnMount (documents, true);

    VelmoraAudioProcessor processor;
    juce::MemoryBlock saved;
    {
        // The scope ends this call's wrapper before the save begins, so the two are bounded
        // separately.
        const testsupport::BoundedCall load (
            [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); }, 100,
            &StalledMount::release);
        ASSERT_TRUE (load.returned) << "the load waited for the mount";
    }
    {
        const testsupport::BoundedCall save ([&] { processor.getStateInformation (saved); }, 100,
                                             &StalledMount::release);
        ASSERT_TRUE (save.returned) << "the save waited for the mount";
    }

    // Asked by a loader thread, and still unanswered: the save wrote the paths as stored.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Without this the test could pass simply because nobody had asked the mount.
    EXPECT_GT (StalledMount::stalled, 0);
    const auto root = savedRootOf (saved);
    ASSERT_NE (root, nullptr);
    // The old path is expected, not the new one: saving before the search has ended must not lose
    // or alter what was stored.
    EXPECT_EQ (root->getStringAttribute ("bisSmpFile"),
               documents.oldFolder().getChildFile ("Samples/moved.wav").getFullPathName());
    EXPECT_EQ (root->getStringAttribute ("scrivetPath"),
               documents.oldFolder().getChildFile ("song.vl").getFullPathName());

    // Once the mount answers, the files are found where the move put them.
    StalledMount::release();
    runUntilPathsFound (processor);
    EXPECT_EQ (processor.getSoundSources().getSampler().getSampleFile(),
               documents.newFolder().getChildFile ("Samples/moved.wav"));
    // gone.sf2 is written in neither folder, so even an answering mount yields no SoundFont.
    EXPECT_FALSE (processor.getSoundSources().getSoundFontPlayer().isLoaded());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), documents.newFolder().getChildFile ("song.vl"));
}

TEST (ProcessorStatePaths, AMessageThreadLoadAnswersWithoutTheStalledFiles)
{
    StalledMount mount;
    const MovedDocuments documents (mount.folder);
    writeMountedWav (documents.newFolder().getChildFile ("Samples/moved.wav"));
    documents.newFolder().getChildFile ("song.vl").replaceWithText ("x");
    const auto block = stateOnMount (documents, false);

    VelmoraAudioProcessor processor;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Called directly on the test's own thread, unlike the bounded calls above, so the time is
    // measured instead.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    const auto loadMs = juce::Time::getMillisecondCounterHiRes() - start;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto bothMs = juce::Time::getMillisecondCounterHiRes() - start;
    // Read before the release, because later queries raise the count too.
    const auto stalledCalls = StalledMount::stalled.load();
    StalledMount::release();

    // A bound on calls the mount would hold for 10 s.
    EXPECT_LT (loadMs, 100.0);
    // Measured from the same start, so the load and the save together must stay under 100 ms.
    EXPECT_LT (bothMs, 100.0);
    EXPECT_GT (stalledCalls, 0);

    // The quick answer must not drop the files: once the mount responds, both are still found at
    // their new place.
    runUntilPathsFound (processor);
    EXPECT_EQ (processor.getSoundSources().getSampler().getSampleFile(),
               documents.newFolder().getChildFile ("Samples/moved.wav"));
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), documents.newFolder().getChildFile ("song.vl"));
}

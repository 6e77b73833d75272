#include "engine/settings/AppFolders.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "support/BlockingFiles.h"
#include "support/StalledPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::processor;

namespace
{
/** Only a failing call waits this long: the stand-in holds its queries until the test releases them. */
constexpr int heldMountFailedCallMs = 20'000;

/** The folder override on the held mount: the old Documents folder moved into the new one. */
struct MovedDocuments
{
    explicit MovedDocuments (const juce::File& root) { setFolderOverrideRoot (root); }
    ~MovedDocuments() { setFolderOverrideRoot ({}); }

    juce::File oldFolder() const { return getUserDocumentsFolder().getParentDirectory().getSiblingFile ("Velmora"); }
    juce::File newFolder() const { return getUserDocumentsFolder(); }
    juce::String old (const char* name) const { return oldFolder().getChildFile (name).getFullPathName(); }

    /** The sample and the Scrivet file where the folder move put them. */
    void writeMovedFiles() const
    {
        writeWav (newFolder().getChildFile ("Samples/moved.wav"));
        newFolder().getChildFile ("song.vl").replaceWithText ("x");
    }

    static void writeWav (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        juce::AudioBuffer<float> audio (1, 4800);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.25f * std::sin (0.05f * (float) i));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
};

/** A mount with the moved documents on it, whose every query waits until released. */
struct HeldMount
{
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-held-mount") };
    testsupport::StalledPaths stalled { folder.getFullPathName() };
    MovedDocuments documents { folder };

    HeldMount() { documents.writeMovedFiles(); }
    ~HeldMount() { folder.deleteRecursively(); }

    juce::String old (const char* name) const { return documents.old (name); }
};

/** A mount whose old Documents folder fails every stat(2) with one error, in place of the file system under
    velmora::engine::pathquery; the new folder, with the moved files, answers. It counts the questions about each
    path it fails.
*/
struct ErroringMount
{
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-erroring-mount") };
    MovedDocuments documents { folder };

    explicit ErroringMount (int errorNumber)
    {
        documents.writeMovedFiles();
        const std::lock_guard<std::mutex> sl (lock());
        failing() = documents.oldFolder().getFullPathName();
        error() = errorNumber;
        asked().clear();
        velmora::engine::pathquery::replaceStatForTests (&stat);
    }

    ~ErroringMount()
    {
        velmora::engine::pathquery::replaceStatForTests (nullptr);
        folder.deleteRecursively();
    }

    static int timesAsked (const juce::String& path)
    {
        const std::lock_guard<std::mutex> sl (lock());
        return asked()[path].getIntValue();
    }

private:
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static juce::String& failing()
    {
        static juce::String s;
        return s;
    }
    static int& error()
    {
        static int e = 0;
        return e;
    }
    static juce::StringPairArray& asked()
    {
        static juce::StringPairArray a;
        return a;
    }

    static int stat (const char* path, bool& isFolder)
    {
        const auto text = juce::String::fromUTF8 (path);
        {
            const std::lock_guard<std::mutex> sl (lock());

            if (text == failing() || text.startsWith (failing() + "/"))
            {
                asked().set (text, juce::String (asked()[text].getIntValue() + 1));
                return error();
            }
        }

        struct ::stat info;

        if (::stat (path, &info) != 0)
            return errno;

        isFolder = S_ISDIR (info.st_mode);
        return 0;
    }
};

/** A state each of whose paths lies on the held mount: the sampler's sample and the Scrivet file sit where the
    folder move put them, the SoundFont, the kit's sound and the plug-ins are gone.
*/
std::unique_ptr<juce::XmlElement> stateOnHeldMount (const MovedDocuments& mount, bool withScrivetPath)
{
    auto root = std::make_unique<juce::XmlElement> ("Velmora");
    root->setAttribute ("schema", "velmora-scrivet/1");
    root->setAttribute ("bisSmpLevel", 0.5);
    root->setAttribute ("bisSmpFile", mount.old ("Samples/moved.wav"));
    root->setAttribute ("bisSmpRoot", 48);
    root->setAttribute ("bisSfPreset", 0);
    root->setAttribute ("bisSfFile", mount.old ("gone.sf2"));

    if (withScrivetPath)
        root->setAttribute ("scrivetPath", mount.old ("song.vl"));

    auto* kit = root->createNewChildElement ("BisKit");
    kit->setAttribute ("name", "Mounted");
    kit->setAttribute ("kitFile", mount.old ("Mounted.vkit"));
    auto* pad = kit->createNewChildElement ("Pad");
    pad->setAttribute ("i", 0);
    pad->setAttribute ("file", mount.old ("Samples/kick.wav"));

    auto* hosted = root->createNewChildElement ("HostedPlugin");
    hosted->setAttribute ("filePath", mount.old ("Plugins/Synth.vst3"));
    auto* description = hosted->createNewChildElement ("PLUGIN");
    description->setAttribute ("name", "Mounted Synth");
    description->setAttribute ("format", "VST3");
    description->setAttribute ("file", mount.old ("Plugins/Synth.vst3"));
    description->setAttribute ("isInstrument", 1);

    auto* slot = root->createNewChildElement ("FxChain")->createNewChildElement ("Slot");
    slot->setAttribute ("index", 0);
    slot->setAttribute ("file", mount.old ("Plugins/Delay.vst3"));
    slot->setAttribute ("name", "Mounted Delay");

    auto* layer = root->createNewChildElement ("Loomwork")->createNewChildElement ("Layer");
    layer->setAttribute ("i", 1);
    auto* layerSynth = layer->createNewChildElement ("PLUGIN");
    layerSynth->setAttribute ("name", "Mounted Layer");
    layerSynth->setAttribute ("format", "VST3");
    layerSynth->setAttribute ("file", mount.old ("Plugins/Layer.vst3"));
    layerSynth->setAttribute ("isInstrument", 1);

    auto* generator = root->createNewChildElement ("MidiGenerator");
    generator->setAttribute ("file", mount.old ("Plugins/Arp.vst3"));
    generator->setAttribute ("name", "Mounted Arp");
    return root;
}

juce::MemoryBlock mountedBlockOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

std::unique_ptr<juce::XmlElement> mountedRootOf (const juce::MemoryBlock& block)
{
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

/** Calls on a thread of its own (a host's) or on this one, the message thread; true when the call returned. */
bool callOnMountTest (bool hostThread, const std::function<void()>& call)
{
    if (! hostThread)
    {
        call();
        return true;
    }

    const testsupport::BoundedCall bounded (call, heldMountFailedCallMs, &testsupport::StalledPaths::release);
    return bounded.returned;
}

/** Runs the message loop until the instruments' loads have ended and found () holds (a failing test gives up). */
void runUntilPathsFound (
    VelmoraAudioProcessor& processor, const std::function<bool()>& found = [] { return true; })
{
    auto* mm = juce::MessageManager::getInstance();

    for (int i = 0; i < 2000 && (processor.getSoundSources().getInstrumentFiles().countRunning() > 0 || ! found()); ++i)
        mm->runDispatchLoopUntil (10);

    mm->runDispatchLoopUntil (20);
}

/** The paths of a saved state, each kind by its name. */
juce::StringPairArray mountedPathsOf (const juce::XmlElement& root)
{
    juce::StringPairArray paths;
    paths.set ("sample", root.getStringAttribute ("bisSmpFile"));
    paths.set ("SoundFont", root.getStringAttribute ("bisSfFile"));
    paths.set ("Scrivet", root.getStringAttribute ("scrivetPath"));

    if (const auto* kit = root.getChildByName ("BisKit"))
    {
        paths.set ("kit", kit->getStringAttribute ("kitFile"));

        if (const auto* pad = kit->getChildByName ("Pad"))
            paths.set ("pad", pad->getStringAttribute ("file"));
    }

    if (const auto* hosted = root.getChildByName ("HostedPlugin"))
    {
        paths.set ("synth", hosted->getStringAttribute ("filePath"));

        if (const auto* description = hosted->getChildByName ("PLUGIN"))
            paths.set ("synth description", description->getStringAttribute ("file"));
    }

    if (const auto* chain = root.getChildByName ("FxChain"))
        if (const auto* slot = chain->getChildByName ("Slot"))
            paths.set ("effect", slot->getStringAttribute ("file"));

    if (const auto* rack = root.getChildByName ("Loomwork"))
        if (const auto* layer = rack->getChildByName ("Layer"))
            if (const auto* description = layer->getChildByName ("PLUGIN"))
                paths.set ("rack layer", description->getStringAttribute ("file"));

    if (const auto* generator = root.getChildByName ("MidiGenerator"))
        paths.set ("MIDI generator", generator->getStringAttribute ("file"));

    return paths;
}

void expectSameMountedPaths (const juce::StringPairArray& saved, const juce::StringPairArray& stored)
{
    for (const auto& kind : stored.getAllKeys())
        EXPECT_EQ (saved[kind], stored[kind]) << kind;
}
} // namespace

// Every path of a state lies on a mount that does not answer. A host's load and save, on a thread of its own or on
// the message thread, return while the mount still holds the queries: the save names every file as the state did.
// Once the mount answers, the sample and the Scrivet file are found where the folder move put them, the gone
// files stay named as they were, and the plug-ins, which lie in no plug-in folder, stay in the document unloaded.
TEST (ProcessorStatePaths, ALoadAndASaveReturnWhileTheMountHoldsEveryPathOfTheState)
{
    using testsupport::StalledPaths;

    for (const bool hostThread : { true, false })
    {
        SCOPED_TRACE (hostThread ? "a host's thread" : "the message thread");
        const HeldMount mount;
        const auto stored = stateOnHeldMount (mount.documents, true);
        const auto block = mountedBlockOf (*stored);
        VelmoraAudioProcessor processor;

        ASSERT_TRUE (callOnMountTest (hostThread,
                                      [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); }))
            << "the load waited for the mount";
        ASSERT_FALSE (StalledPaths::gaveUp()) << "the load waited for the mount";
        ASSERT_TRUE (StalledPaths::waitUntilHolding()) << "nothing asked the mount";

        // The message thread goes on while the mount holds the questions where the plug-ins are.
        for (const auto* plugin : { "Plugins/Synth.vst3", "Plugins/Layer.vst3" })
        {
            for (int i = 0; i < 2000 && ! StalledPaths::heldPaths().contains (mount.old (plugin)); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            EXPECT_TRUE (StalledPaths::heldPaths().contains (mount.old (plugin))) << plugin;
        }

        ASSERT_FALSE (StalledPaths::gaveUp()) << "the message thread waited for the mount";

        for (const bool saveOnHostThread : { true, false })
        {
            juce::MemoryBlock saved;
            ASSERT_TRUE (callOnMountTest (saveOnHostThread, [&] { processor.getStateInformation (saved); }))
                << "the save waited for the mount";
            ASSERT_FALSE (StalledPaths::gaveUp()) << "the save waited for the mount";
            EXPECT_TRUE (StalledPaths::isHolding());
            EXPECT_FALSE (StalledPaths::released());

            const auto root = mountedRootOf (saved);
            ASSERT_NE (root, nullptr);
            expectSameMountedPaths (mountedPathsOf (*root), mountedPathsOf (*stored));

            for (auto* owner : { "HostedPlugin", "Loomwork" })
                EXPECT_TRUE (root->getChildByName (owner)->isEquivalentTo (stored->getChildByName (owner), false))
                    << owner;
        }

        StalledPaths::release();
        const auto song = mount.documents.newFolder().getChildFile ("song.vl");
        runUntilPathsFound (processor, [&] { return processor.getScrivetState().getScrivetFile() == song; });

        auto& sources = processor.getSoundSources();
        EXPECT_EQ (sources.getSampler().getSampleFile(),
                   mount.documents.newFolder().getChildFile ("Samples/moved.wav"));
        EXPECT_FALSE (sources.getSoundFontPlayer().isLoaded());
        EXPECT_EQ (processor.getScrivetState().getScrivetFile(), song);
        EXPECT_FALSE (sources.getSynthHost().isPluginReady());

        juce::MemoryBlock after;
        processor.getStateInformation (after);
        const auto root = mountedRootOf (after);
        ASSERT_NE (root, nullptr);
        auto expected = mountedPathsOf (*stored);
        expected.remove ("sample");
        expected.remove ("Scrivet");
        expected.remove ("kit");
        expectSameMountedPaths (mountedPathsOf (*root), expected);
    }
}

// A state that names no Scrivet file (a template's settings applied) leaves the document's file as it was, though
// the file is not there yet and the state's other paths are held.
TEST (ProcessorStatePaths, AStateThatNamesNoScrivetFileKeepsTheDocumentsFile)
{
    const HeldMount mount;
    const auto block = mountedBlockOf (*stateOnHeldMount (mount.documents, false));
    const auto documentFile = mount.documents.newFolder().getChildFile ("Unsaved.vl");

    VelmoraAudioProcessor processor;
    processor.getScrivetState().setScrivetFile (documentFile);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), documentFile);

    testsupport::StalledPaths::release();
    runUntilPathsFound (processor);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), documentFile);
}

// The mount fails with an error instead of answering (a network share gone stale, a disk that reports I/O errors, a
// folder that lost its permissions): nothing can tell whether the state's files are there, so every path is kept as
// the state named it, none is moved to where the folder move put a file of its name, and the next save names them
// all as stored. A mount that says the files are not there (ENOENT) moves the sample and the Scrivet file, as before.
TEST (ProcessorStatePaths, AMountThatFailsWithAnErrorKeepsEveryPathAsTheStateNamedIt)
{
    struct Case
    {
        int error;
        bool kept;
    };

    for (const auto& c : { Case { EIO, true }, Case { ESTALE, true }, Case { EACCES, true }, Case { ENOENT, false } })
    {
        SCOPED_TRACE (std::strerror (c.error));
        const ErroringMount mount (c.error);
        const auto stored = stateOnHeldMount (mount.documents, true);
        const auto block = mountedBlockOf (*stored);
        const auto movedSample = mount.documents.newFolder().getChildFile ("Samples/moved.wav");
        const auto movedSong = mount.documents.newFolder().getChildFile ("song.vl");
        VelmoraAudioProcessor processor;
        auto& sources = processor.getSoundSources();
        processor.setStateInformation (block.getData(), (int) block.getSize());

        if (c.kept)
        {
            // The Scrivet file's loader asks twice (where it is, then whether it is a file), then answers.
            const auto song = mount.documents.old ("song.vl");
            runUntilPathsFound (processor, [&] { return ErroringMount::timesAsked (song) >= 2; });
            runUntilPathsFound (processor);

            EXPECT_EQ (sources.getSampler().getSampleFile().getFullPathName(),
                       mount.documents.old ("Samples/moved.wav"));
            EXPECT_FALSE (sources.getSampler().hasSample());
            EXPECT_EQ (processor.getScrivetState().getScrivetFile().getFullPathName(), song);
        }
        else
        {
            runUntilPathsFound (processor, [&] { return processor.getScrivetState().getScrivetFile() == movedSong; });
            EXPECT_EQ (sources.getSampler().getSampleFile().getFullPathName(), movedSample.getFullPathName());
        }

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto root = mountedRootOf (saved);
        ASSERT_NE (root, nullptr);
        auto expected = mountedPathsOf (*stored);

        if (! c.kept)
        {
            expected.set ("sample", movedSample.getFullPathName());
            expected.set ("Scrivet", movedSong.getFullPathName());
            expected.remove ("kit");
        }

        expectSameMountedPaths (mountedPathsOf (*root), expected);

        for (auto* owner : { "HostedPlugin", "Loomwork" })
            EXPECT_TRUE (root->getChildByName (owner)->isEquivalentTo (stored->getChildByName (owner), false)) << owner;
    }
}

#include "processor/plugin/shell/InstanceLinks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/BlockingFiles.h"
#include "support/StalledPaths.h"
#include "support/SynthHostTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

namespace
{
std::unique_ptr<juce::XmlElement> stateRoot (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

juce::MemoryBlock stateBlock (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void trustTestPlugins (VelmoraAudioProcessor& processor)
{
    const auto folder = testsupport::testPlugin ("Velmora Test Sine").getParentDirectory();
    processor.getSoundSources().getSynthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
}
} // namespace

TEST (ProcessorHostedState, AReadPluginIsSavedAsReadUntilItsRestoreRunsThenByTheRunningHost)
{
    VelmoraAudioProcessor source;
    trustTestPlugins (source);
    ASSERT_TRUE (testsupport::loadAndWait (source.getSoundSources().getSynthHost(),
                                           testsupport::testPlugin ("Velmora Test Sine").getFullPathName())
                     .ok);
    const auto saved = stateBlock (source);
    const auto savedRoot = stateRoot (source);
    ASSERT_NE (savedRoot, nullptr);
    const auto* savedHosted = savedRoot->getChildByName ("HostedPlugin");
    ASSERT_NE (savedHosted, nullptr);
    ASSERT_NE (savedHosted->getChildByName ("PLUGIN"), nullptr);
    ASSERT_NE (savedRoot->getChildByName ("FxChain"), nullptr);
    ASSERT_NE (savedRoot->getChildByName ("MidiGenerator"), nullptr);

    // A host that reads the state on another thread and saves before the message thread ran the restore.
    VelmoraAudioProcessor reloaded;
    trustTestPlugins (reloaded);
    std::thread reader ([&] { reloaded.setStateInformation (saved.getData(), (int) saved.getSize()); });
    reader.join();

    auto early = stateRoot (reloaded);
    ASSERT_NE (early, nullptr);
    ASSERT_NE (early->getChildByName ("HostedPlugin"), nullptr);
    EXPECT_TRUE (early->getChildByName ("HostedPlugin")->isEquivalentTo (savedHosted, false));

    // Once restored, the running host writes the plug-in.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return reloaded.getSoundSources().getSynthHost().isPluginReady(); }));
    testsupport::pumpUntil ([&] { return ! reloaded.getSoundSources().getSynthHost().loading.load(); });
    const auto later = stateRoot (reloaded);
    ASSERT_NE (later, nullptr);
    const auto* laterHosted = later->getChildByName ("HostedPlugin");
    ASSERT_NE (laterHosted, nullptr);
    ASSERT_NE (laterHosted->getChildByName ("PLUGIN"), nullptr);
    EXPECT_EQ (laterHosted->getStringAttribute ("filePath"), savedHosted->getStringAttribute ("filePath"));
}

// The hosted synth's file lies on a mount that stops answering. A host's load and save, on a thread of its own or on
// the message thread, return while the mount still holds the question where the plug-in is, and the save names the
// plug-in as the state did; once the mount answers, the synth loads and plays.
TEST (ProcessorHostedState, ALoadAndASaveReturnWhileTheMountHoldsTheSynthsFile)
{
    using testsupport::StalledPaths;

    VelmoraAudioProcessor source;
    trustTestPlugins (source);
    const auto plugin = testsupport::testPlugin ("Velmora Test Sine").getFullPathName();
    ASSERT_TRUE (testsupport::loadAndWait (source.getSoundSources().getSynthHost(), plugin).ok);
    const auto saved = stateBlock (source);
    const auto savedRoot = stateRoot (source);
    ASSERT_NE (savedRoot, nullptr);
    const auto* savedHosted = savedRoot->getChildByName ("HostedPlugin");
    ASSERT_NE (savedHosted, nullptr);

    for (const bool hostThread : { true, false })
    {
        SCOPED_TRACE (hostThread ? "a host's thread" : "the message thread");
        const StalledPaths stalled (plugin);
        VelmoraAudioProcessor reloaded;
        trustTestPlugins (reloaded);
        const auto read = [&] { reloaded.setStateInformation (saved.getData(), (int) saved.getSize()); };

        if (hostThread)
        {
            const testsupport::BoundedCall call (read, 20'000, &StalledPaths::release);
            ASSERT_TRUE (call.returned) << "the load waited for the mount";
        }
        else
        {
            read();
        }

        ASSERT_FALSE (StalledPaths::gaveUp()) << "the load waited for the mount";

        // The message thread goes on while the mount holds the question.
        ASSERT_TRUE (testsupport::pumpUntil ([] { return StalledPaths::isHolding(); }));

        juce::MemoryBlock held;
        {
            const testsupport::BoundedCall save ([&] { reloaded.getStateInformation (held); }, 20'000,
                                                 &StalledPaths::release);
            ASSERT_TRUE (save.returned) << "the save waited for the mount";
        }
        ASSERT_FALSE (StalledPaths::gaveUp()) << "the save waited for the mount";
        EXPECT_TRUE (StalledPaths::isHolding());
        const auto early = stateRoot (reloaded);
        EXPECT_TRUE (StalledPaths::isHolding());

        juce::String error;
        const auto heldRoot = ScrivetState::parseStateBlock (held.getData(), (int) held.getSize(), error);

        for (const auto* root : { heldRoot.get(), early.get() })
        {
            ASSERT_NE (root, nullptr);
            ASSERT_NE (root->getChildByName ("HostedPlugin"), nullptr);
            EXPECT_TRUE (root->getChildByName ("HostedPlugin")->isEquivalentTo (savedHosted, false));
        }

        EXPECT_FALSE (reloaded.getSoundSources().getSynthHost().isPluginReady());

        // The kit, edited on the message thread meanwhile (again, until the read's own kit has been applied), is
        // saved as it is now: only the instruments' own files hold the engines' settings back.
        auto& kit = reloaded.getSoundSources().getKitPlayer();
        const juce::String edited ("Edited while the mount holds the synth");
        EXPECT_TRUE (testsupport::pumpUntil (
            [&]
            {
                kit.setKitName (edited);
                const auto root = stateRoot (reloaded);
                const auto* element = root != nullptr ? root->getChildByName ("BisKit") : nullptr;
                return element != nullptr && element->getStringAttribute ("name") == edited;
            }));
        EXPECT_TRUE (StalledPaths::isHolding());

        StalledPaths::release();
        auto& host = reloaded.getSoundSources().getSynthHost();
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return host.isPluginReady(); }));
        EXPECT_EQ (host.getPluginFilePath(), plugin);

        constexpr int blockSize = 256;
        host.prepareToPlay (48000.0, blockSize);
        testsupport::renderPastWarmUp (host, blockSize);
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        const auto audio = testsupport::renderBlocks (host, blockSize, 40, note);
        EXPECT_NEAR (testsupport::centsBetween (testsupport::measureFrequency (audio, 0, 48000.0), 440.0), 0.0, 10.0);
    }
}

TEST (ProcessorHostedState, EffectSlotsThatCannotLoadHereStayInTheSavedState)
{
    VelmoraAudioProcessor processor;
    auto root = stateRoot (processor);
    ASSERT_NE (root, nullptr);

    auto* chain = root->getChildByName ("FxChain");
    ASSERT_NE (chain, nullptr);
    auto* slot = chain->createNewChildElement ("Slot");
    slot->setAttribute ("index", 2);
    slot->setAttribute ("file", "/nowhere/Gone.vst3");
    slot->setAttribute ("name", "Gone");
    slot->setAttribute ("bypass", "0");
    slot->setAttribute ("recvMidi", "0");
    slot->setAttribute ("mix", 0.5);
    slot->setAttribute ("gain", 1.0);
    slot->setAttribute ("state", "");

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*root, edited);
    VelmoraAudioProcessor reloaded;
    reloaded.setStateInformation (edited.getData(), (int) edited.getSize());
    testsupport::pumpUntil ([] { return false; }, 50);

    const auto again = stateRoot (reloaded);
    ASSERT_NE (again, nullptr);
    ASSERT_NE (again->getChildByName ("FxChain"), nullptr);
    EXPECT_TRUE (again->getChildByName ("FxChain")->isEquivalentTo (chain, false));
    EXPECT_TRUE (reloaded.getSoundSources().getFxChain().getSlot (2).missing);
}

TEST (ProcessorHostedState, TheBuiltInSynthIsSavedAndRestoredWithTheScrivet)
{
    VelmoraAudioProcessor source;
    source.getSoundSources().getBuiltInSynth().setFilterCutoff (1234.0);
    const auto saved = stateBlock (source);
    const auto savedRoot = stateRoot (source);
    ASSERT_NE (savedRoot, nullptr);
    EXPECT_DOUBLE_EQ (savedRoot->getDoubleAttribute ("bisFiltCut"), 1234.0);
    EXPECT_NE (savedRoot->getChildByName ("BisModRoutes"), nullptr);

    // Read on another thread and saved before the message thread handed the settings to the synth.
    VelmoraAudioProcessor reloaded;
    std::thread reader ([&] { reloaded.setStateInformation (saved.getData(), (int) saved.getSize()); });
    reader.join();
    const auto early = stateRoot (reloaded);
    ASSERT_NE (early, nullptr);
    EXPECT_DOUBLE_EQ (early->getDoubleAttribute ("bisFiltCut"), 1234.0);
    EXPECT_NE (early->getChildByName ("BisModRoutes"), nullptr);

    testsupport::pumpUntil (
        [&] { return reloaded.getSoundSources().getBuiltInSynth().getParameterStore().engine.cutoff == 1234.0; }, 2000);
    EXPECT_DOUBLE_EQ (reloaded.getSoundSources().getBuiltInSynth().getParameterStore().engine.cutoff, 1234.0);

    const auto later = stateRoot (reloaded);
    ASSERT_NE (later, nullptr);
    EXPECT_DOUBLE_EQ (later->getDoubleAttribute ("bisFiltCut"), 1234.0);

    // One of each: the running synth's attributes are not written again from the kept ones.
    int routeElements = 0;

    for (auto* child : later->getChildIterator())
        routeElements += child->hasTagName ("BisModRoutes") ? 1 : 0;

    EXPECT_EQ (routeElements, 1);

    // The save before the read gives the same text as the one after it: the synth's settings in their places.
    const auto text = [] (juce::XmlElement& root)
    {
        root.removeAttribute ("dirty");
        return root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    };
    EXPECT_EQ (text (*early), text (*later));
}

TEST (ProcessorHostedState, ASoundLinkPlaysTheSourcesSynthFromOutsideThePluginFoldersAndEndingItUnloadsIt)
{
    // Neither instance trusts the test plug-ins' folder: the user loaded the synth into b by hand.
    VelmoraAudioProcessor a, b;
    const auto none = [] { return juce::Array<juce::File>(); };
    a.getSoundSources().getSynthHost().getScanFolders = none;
    b.getSoundSources().getSynthHost().getScanFolders = none;
    a.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::hostedPlugin);
    b.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::hostedPlugin);
    ASSERT_TRUE (testsupport::loadAndWait (b.getSoundSources().getSynthHost(),
                                           testsupport::testPlugin ("Velmora Test Sine").getFullPathName())
                     .ok);

    a.getInstanceLinks().linkSoundTo (b);
    EXPECT_EQ (a.getInstanceLinks().getSoundLinkSource(), &b);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return a.getSoundSources().getSynthHost().isPluginReady(); }));
    EXPECT_EQ (a.getSoundSources().getSynthHost().getPluginName(), b.getSoundSources().getSynthHost().getPluginName());

    // a hosted nothing of its own: ending the link leaves it without a synth again.
    a.getInstanceLinks().endSoundLink();
    EXPECT_EQ (a.getInstanceLinks().getSoundLinkSource(), nullptr);
    EXPECT_FALSE (a.getSoundSources().getSynthHost().isPluginReady());
}

// A host reopens a session whose Velmora hosts an instrument and saves it again, nothing changed: the state it
// saves is the one it loaded, byte for byte, however often this is done. The session's editor was opened once,
// which gave the playlist its first pattern, playing the main notes.
TEST (ProcessorHostedState, ASessionWithAHostedInstrumentLoadedAndSavedAgainGivesTheSameState)
{
    VelmoraAudioProcessor source;
    trustTestPlugins (source);
    ASSERT_TRUE (testsupport::loadAndWait (source.getSoundSources().getSynthHost(),
                                           testsupport::testPlugin ("Velmora Test Sine").getFullPathName())
                     .ok);
    source.getDocument().ensureDefaultPattern(); // what the editor does when it opens
    auto saved = stateBlock (source);

    {
        const auto root = stateRoot (source);
        ASSERT_NE (root, nullptr);
        ASSERT_NE (root->getChildByName ("HostedPlugin"), nullptr);
        const auto* arrangement = root->getChildByName ("Arrangement");
        ASSERT_NE (arrangement, nullptr);
        const auto* main = arrangement->getChildByName ("Pattern");
        ASSERT_NE (main, nullptr);
        EXPECT_EQ (root->getIntAttribute ("boundPattern", -1), main->getIntAttribute ("id"))
            << "the pattern that plays the main notes is the bound one";
    }

    for (int reopening = 0; reopening < 2; ++reopening)
    {
        SCOPED_TRACE (reopening);
        VelmoraAudioProcessor reloaded;
        trustTestPlugins (reloaded);
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        ASSERT_TRUE (
            testsupport::pumpUntil ([&] { return reloaded.getSoundSources().getSynthHost().isPluginReady(); }));
        testsupport::pumpUntil ([&] { return ! reloaded.getSoundSources().getSynthHost().loading.load(); });
        testsupport::pumpUntil ([] { return false; }, 200);

        const auto again = stateBlock (reloaded);
        juce::String error;
        const auto before = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
        const auto after = ScrivetState::parseStateBlock (again.getData(), (int) again.getSize(), error);
        ASSERT_NE (before, nullptr);
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getIntAttribute ("boundPattern", -1), before->getIntAttribute ("boundPattern", -1));
        EXPECT_EQ (after->toString(), before->toString());
        EXPECT_TRUE (again == saved) << "the saved bytes differ";
        saved = again;
    }
}

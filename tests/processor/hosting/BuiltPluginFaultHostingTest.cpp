// The built plug-in (VST3 and LV2) in a test host, with a probe plug-in in one of its slots (the main instrument, a
// rack layer's instrument or effect, an effect of the rack's graph, an effect slot, the MIDI generator) that fails
// where the in-process guard had no answer: abort(), a stack overflow and a hang (it never returns) in its audio
// callback (which the host runs on an audio thread of its own), a fault in its getStateInformation and in the host's second prepareToPlay (which the
// host calls from its own thread, not the plug-in's message thread, so that JUCE's VST3 host takes the message
// manager's lock inside the call), and a fault in a parameter's text as the host reads it when the user reopens the
// project. Each scene runs in a child run of this executable with a deadline: the host lives through the failure,
// its saves keep the probe's reference and state as they were before it, and the instance is deleted without
// waiting for good, after which the child process ends as a host's would.

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/PluginCatalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace testsupport;

namespace
{
constexpr const char* sceneVariable = "VELMORA_BUILT_FAULT_SCENE";
constexpr const char* reportVariable = "VELMORA_BUILT_FAULT_REPORT";
constexpr const char* armedVariable = "VELMORA_TEST_FAULT_ARMED";
constexpr const char* failingVariable = "VELMORA_TEST_FAULT_LOG";
constexpr const char* preparedVariable = "VELMORA_TEST_PREPARED_LOG";
constexpr int blockSize = 256;

const juce::StringArray slots { "main", "layer", "effect", "graph", "fxchain", "generator" };

/** The slots a probe fails in: the host's second preparation reaches none of the rack's plug-ins; without a display
    the host reads a parameter's text only as the main instrument loads, to play one that takes no MPE on one
    channel at the bend range its "Pitch Bend Range" shows. */
juce::StringArray slotsFor (const juce::String& probe)
{
    if (probe == "text")
        return { "main" };

    return probe == "prepare" ? juce::StringArray { "main", "fxchain", "generator" } : slots;
}

juce::String probeName (const juce::String& probe)
{
    if (probe == "abort")
        return "Velmora Test Block 4 Abort";

    if (probe == "overflow")
        return "Velmora Test Block 4 Overflow";

    if (probe == "hang")
        return "Velmora Test Block 4 Hang";

    if (probe == "state")
        return "Velmora Test State Crash";

    if (probe == "text")
        return "Velmora Test Text Crash";

    return "Velmora Test Prepare Crash";
}

juce::String singleLine (const juce::XmlElement* e)
{
    return e != nullptr ? e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : "(none)";
}

/** What a save holds of the slot's plug-in: its reference and its state, as text; empty when the slot holds none. */
juce::StringArray slotParts (const juce::String& slot, const juce::XmlElement* root)
{
    if (root == nullptr)
        return {};

    if (slot == "main")
    {
        const auto* hosted = root->getChildByName ("HostedPlugin");

        if (hosted == nullptr)
            return {};

        const auto* state = hosted->getChildByName ("PluginState");
        return { singleLine (hosted->getChildByName ("PLUGIN")), hosted->getStringAttribute ("filePath"),
                 state != nullptr ? state->getAllSubText() : juce::String() };
    }

    if (slot == "fxchain" || slot == "generator")
    {
        const auto* chain = root->getChildByName (slot == "fxchain" ? "FxChain" : "MidiGenerator");
        const auto* entry = chain != nullptr && slot == "fxchain" ? chain->getChildByAttribute ("index", "0") : chain;

        if (entry == nullptr || ! entry->hasAttribute ("file"))
            return {};

        return { entry->getStringAttribute ("file"), entry->getStringAttribute ("name"),
                 entry->getStringAttribute ("state") };
    }

    const auto* rack = root->getChildByName ("Loomwork");
    const juce::XmlElement* holder = nullptr;

    if (slot == "graph")
    {
        const auto* graph = rack != nullptr ? rack->getChildByName ("Graph") : nullptr;
        holder = graph != nullptr ? graph->getChildByAttribute ("id", "G1") : nullptr;
    }
    else
    {
        const auto* layer = rack != nullptr ? rack->getChildByAttribute ("i", "1") : nullptr;
        holder = layer != nullptr && slot == "effect" ? layer->getChildByName ("Fx") : layer;
    }

    if (holder == nullptr || holder->getChildByName ("PLUGIN") == nullptr)
        return {};

    return { singleLine (holder->getChildByName ("PLUGIN")), holder->getStringAttribute ("state") };
}

/** The built plug-in's own state with the probe put into the slot. Outside the rack it has no state of its own:
    the one a save then gives comes from the running instance. In the rack it has the state a fresh instance gave, as
    a saved session holds it: a rack saved unchanged since it was read writes back what it read. */
std::unique_ptr<juce::XmlElement> withProbe (const juce::XmlElement& original, const juce::String& slot,
                                             const juce::PluginDescription& probe, const juce::PluginDescription& sine,
                                             const juce::String& probeState)
{
    auto root = std::make_unique<juce::XmlElement> (original);
    const auto path = probe.fileOrIdentifier;
    const auto probeXml = singleLine (probe.createXml().get());

    if (slot == "main")
    {
        root->deleteAllChildElementsWithTagName ("HostedPlugin");
        root->addChildElement (
            juce::parseXML ("<HostedPlugin filePath=\"" + path + "\">" + probeXml + "</HostedPlugin>").release());
    }
    else if (slot == "fxchain")
    {
        root->deleteAllChildElementsWithTagName ("FxChain");
        root->addChildElement (juce::parseXML ("<FxChain><Slot index=\"0\" file=\"" + path + "\" name=\"" + probe.name
                                               + "\" bypass=\"0\" mix=\"1.0\" gain=\"1.0\"/></FxChain>")
                                   .release());
    }
    else if (slot == "generator")
    {
        root->deleteAllChildElementsWithTagName ("MidiGenerator");
        root->addChildElement (
            juce::parseXML ("<MidiGenerator bypass=\"0\" file=\"" + path + "\" name=\"" + probe.name + "\"/>")
                .release());
    }
    else
    {
        // A layer of two copies, the probe as its synth or its effect, or as an effect of the graph it feeds (the
        // layer's capture slot, 32 + its number).
        const auto sineXml = singleLine (sine.createXml().get());
        const auto state = "state=\"" + probeState + "\"";
        const auto synth = slot == "layer" ? probeXml : sineXml;
        const auto effect = slot == "effect" ? "<Fx mix=\"1.0\">" + probeXml + "</Fx>" : juce::String();
        const auto graph = slot != "graph"
                               ? juce::String()
                               : "<Graph><Node id=\"G1\" type=\"fx\" " + state + ">" + probeXml
                                     + "</Node><Edge from=\"L1\" fromPort=\"audio\" to=\"G1\" toPort=\"in\"/>"
                                       "<Edge from=\"G1\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph>";
        root->deleteAllChildElementsWithTagName ("Loomwork");
        root->addChildElement (juce::parseXML ("<Loomwork on=\"0\"><Layer i=\"1\" copies=\"2\" zlo=\"0\" zhi=\"127\" "
                                               "gain=\"1.0\" out=\""
                                               + juce::String (slot == "graph" ? 33 : 0) + "\" share=\"-1\" "
                                               + (slot == "layer" ? state : juce::String()) + ">" + synth + effect
                                               + "</Layer>" + graph + "</Loomwork>")
                                   .release());
    }

    return root;
}

/** One child run: the built plug-in in the format, the probe in the slot. Writes "KEY value" lines to the report
    file as it goes, so that the parent sees how far a run that hung got. */
void runScene (const juce::String& format, const juce::String& slot, const juce::String& probe)
{
    const juce::File report (juce::String (std::getenv (reportVariable)));
    const juce::File armed (juce::String (std::getenv (armedVariable)));
    const auto line = [&report] (const juce::String& key, const juce::String& value)
    { report.appendText (key + " " + value.replace ("\n", " ") + "\n", false, false, nullptr); };

    const auto kind = format == "lv2" ? PluginFormatKind::lv2 : PluginFormatKind::vst3;
    getAppSettings().setStringList ("customScanPaths", { juce::String (VELMORA_TEST_PLUGIN_DIR) });

    // The synth guides the plug-in keeps from its last download say that the text probe takes no MPE.
    if (probe == "text")
        writeSynthGuidesFile (
            "[{\"name\":\"" + probeName (probe)
            + "\",\"tier\":\"compatible\",\"notes\":\"No MPE: one channel, bend range set in the synth\"}]");

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile (found, testPlugin (probeName (probe)).getFullPathName());
    vst3.findAllTypesForFile (found, testPlugin ("Velmora Test Sine").getFullPathName());

    if (found.size() != 2)
    {
        line ("FAILED", "the probe or the sine was not found");
        return;
    }

    juce::String error;
    juce::String probeState;

    if (slot == "layer" || slot == "graph")
    {
        auto fresh = vst3.createInstanceFromDescription (*found[0], 48000.0, blockSize, error);

        if (fresh == nullptr)
        {
            line ("FAILED", "no instance of the probe: " + error);
            return;
        }

        juce::MemoryBlock state;
        fresh->getStateInformation (state);
        probeState = state.toBase64Encoding();
    }

    // The probe's instances in the rack: the layer's instrument and its two copies, or the graph's effect.
    const juce::File prepared (juce::String (std::getenv (preparedVariable)));
    const auto instancesNeeded = slot == "layer" ? 3 : slot == "graph" ? 1 : 0;
    const auto instancesPrepared = [&prepared]
    {
        juce::StringArray lines;
        lines.addTokens (prepared.loadFileAsString(), "\n", "");
        lines.removeEmptyStrings();
        return lines.size();
    };
    prepared.deleteFile();

    auto velmora = loadBuiltPlugin (kind, "Velmora", "Velmora", 48000.0, blockSize, error);

    if (velmora == nullptr)
    {
        line ("FAILED", error);
        return;
    }

    MovingPlayHead playHead;
    velmora->setPlayHead (&playHead);
    velmora->enableAllBuses();
    velmora->prepareToPlay (48000.0, blockSize);

    const auto hostState = hostSavedState (*velmora);
    const auto original = unwrapPluginState (kind, hostState);

    if (original == nullptr)
    {
        line ("FAILED", "no state of the built plug-in");
        return;
    }

    const auto edited =
        rewrapPluginState (kind, hostState, *withProbe (*original, slot, *found[0], *found[1], probeState));

    velmora->setStateInformation (edited.getData(), (int) edited.getSize());

    // Loaded once a save holds a state the running probe gave (in the rack: the probe's instances are prepared).
    juce::StringArray before;
    const auto loaded = pumpUntil (
        [&]
        {
            before = slotParts (slot, unwrapPluginState (kind, hostSavedState (*velmora)).get());
            return before.size() >= 2 && before[before.size() - 1].isNotEmpty()
                   && instancesPrepared() >= instancesNeeded;
        },
        15000);
    line ("LOADED", loaded ? "yes"
                           : "no: " + juce::String (instancesPrepared()) + " instances prepared; "
                                 + before.joinIntoString (" | "));

    if (! loaded)
    {
        line ("STATE", singleLine (unwrapPluginState (kind, hostSavedState (*velmora)).get()));
        return;
    }

    // The host's audio thread: not one the plug-in made, and a new one for each run of blocks.
    const auto play = [&] (int size, int blocks)
    {
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (
                    juce::jmax (2, velmora->getTotalNumInputChannels(), velmora->getTotalNumOutputChannels()), size);

                for (int b = 0; b < blocks; ++b)
                {
                    juce::MidiBuffer midi;

                    if (b % 4 == 0)
                        for (int i = 0; i < 2; ++i)
                            midi.addEvent (juce::MidiMessage::noteOn (2 + i, 60 + 7 * i, (juce::uint8) 100), 0);

                    buffer.clear();
                    velmora->processBlock (buffer, midi);
                    playHead.advance (size);
                }
            });
        audio.join();
    };

    armed.create();

    // The user reopens the project: the host loads the plug-in again and reads its bend range's text.
    if (probe == "text")
    {
        const auto reopened = hostSavedState (*velmora);
        velmora->setStateInformation (reopened.getData(), (int) reopened.getSize());
        const juce::File failing (juce::String (std::getenv (failingVariable)));
        const auto reloaded = pumpUntil (
            [&]
            {
                return failing.loadFileAsString().isNotEmpty()
                       && slotParts (slot, unwrapPluginState (kind, hostSavedState (*velmora)).get()).size() >= 2;
            },
            15000);
        line ("REOPENED", reloaded ? "yes" : "no");
    }

    // Past the main instrument's first two seconds, in which the host keeps it silent without running it.
    play (blockSize, 48000 * 2 / blockSize + 16);
    line ("PLAYED", "yes");

    // The host prepares again with another rate and block size, as after a change of its audio settings.
    velmora->releaseResources();
    velmora->prepareToPlay (44100.0, 512);
    play (512, 8);
    line ("PREPARED", "yes");

    const auto after = slotParts (slot, unwrapPluginState (kind, hostSavedState (*velmora)).get());
    line ("SAVED", "yes");
    line ("KEPT", after == before ? "yes" : "no: " + after.joinIntoString (" | "));
    line ("BEFORE", before.joinIntoString (" | "));
    armed.deleteFile();

    velmora.reset();
    line ("DELETED", "yes");
}

struct SceneResult
{
    bool finished = false;
    int exitCode = -1;
    juce::String report;
    juce::String failing; ///< what the probe said it did just before it failed

    juce::String value (const juce::String& key) const
    {
        return ("\n" + report)
            .fromFirstOccurrenceOf ("\n" + key + " ", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    }
};

/** Starts a child run for each slot at once and waits for each, up to the deadline. */
std::vector<SceneResult> runScenesInChildren (const juce::String& format, const juce::String& probe)
{
    const auto slots = slotsFor (probe);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto folder = juce::File::createTempFile ("built-fault");
    folder.createDirectory();
    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (const auto& slot : slots)
    {
        setenv (sceneVariable, (format + ":" + slot + ":" + probe).toRawUTF8(), 1);
        setenv (reportVariable, folder.getChildFile (slot + ".report").getFullPathName().toRawUTF8(), 1);
        setenv (armedVariable, folder.getChildFile (slot + ".armed").getFullPathName().toRawUTF8(), 1);
        setenv (failingVariable, folder.getChildFile (slot + ".failing").getFullPathName().toRawUTF8(), 1);
        setenv (preparedVariable, folder.getChildFile (slot + ".prepared").getFullPathName().toRawUTF8(), 1);
        auto child = std::make_unique<juce::ChildProcess>();

        if (! child->start (juce::StringArray { self, "--gtest_filter=BuiltPluginFaultChild.Scene" }, 0))
            child.reset();

        children.push_back (std::move (child));
    }

    unsetenv (sceneVariable);
    unsetenv (reportVariable);
    unsetenv (armedVariable);
    unsetenv (failingVariable);
    unsetenv (preparedVariable);

    std::vector<SceneResult> results;
    const auto deadline = juce::Time::getMillisecondCounter() + 150000;

    for (size_t i = 0; i < children.size(); ++i)
    {
        SceneResult result;
        auto& child = children[i];

        if (child != nullptr)
        {
            const auto left = (int) juce::jmax (
                (juce::int64) 1000, (juce::int64) deadline - (juce::int64) juce::Time::getMillisecondCounter());
            result.finished = child->waitForProcessToFinish (left);

            if (result.finished)
                result.exitCode = (int) child->getExitCode();
            else
                child->kill();
        }

        result.report = folder.getChildFile (slots[(int) i] + ".report").loadFileAsString();
        result.failing = folder.getChildFile (slots[(int) i] + ".failing").loadFileAsString();
        results.push_back (result);
    }

    folder.deleteRecursively();
    return results;
}

void expectSurvivedInEverySlot (const juce::String& format, const juce::String& probe)
{
    const auto results = runScenesInChildren (format, probe);
    const auto slots = slotsFor (probe);

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& result = results[i];
        const auto scene = format + " " + slots[(int) i] + " " + probe;

        // The host's process lives through the failure, deletes the instance and ends as it should.
        EXPECT_TRUE (result.finished) << scene << " did not end:\n" << result.report;
        EXPECT_EQ (result.exitCode, 0) << scene << ":\n" << result.report;
        EXPECT_EQ (result.value ("LOADED"), "yes") << scene;

        // The probe failed as it should, and did not get as far as to fail again: the host called it no more. An
        // LV2 host makes a new instance of the plug-in at its next preparation (to change its rate), whose probe
        // is a new instance too: that one may fail once of its own (made while the probe is armed, or playing).
        const auto failedAs = probe == "abort"      ? "abort"
                              : probe == "overflow" ? "overflow"
                              : probe == "hang"     ? "hang"
                              : probe == "state"    ? "getStateInformation"
                              : probe == "text"     ? "getText"
                                                    : "prepareToPlay";
        const auto failures = juce::StringArray::fromLines (result.failing.trimEnd());
        juce::StringArray instancesFailed;

        for (const auto& failure : failures)
        {
            EXPECT_EQ (failure.upToFirstOccurrenceOf (" ", false, false), failedAs) << scene << ": " << failure;
            const auto instance = failure.fromFirstOccurrenceOf (" ", false, false);
            EXPECT_FALSE (instancesFailed.contains (instance)) << scene << ": " << result.failing;
            instancesFailed.add (instance);
        }

        if (format == "vst3")
            EXPECT_EQ (failures.size(), 1) << scene << ": " << result.failing;
        else
            EXPECT_GE (failures.size(), 1) << scene;
        EXPECT_EQ (result.value ("DELETED"), "yes") << scene << ":\n" << result.report;

        // Saved after the failure: the reference and state as before it, byte for byte.
        EXPECT_TRUE (result.value ("BEFORE").contains (probeName (probe))) << scene << ": " << result.value ("BEFORE");
        EXPECT_EQ (result.value ("KEPT"), "yes") << scene;
    }
}
} // namespace

TEST (BuiltPluginFaultChild, Scene)
{
    const auto* variable = std::getenv (sceneVariable);

    if (variable == nullptr)
        GTEST_SKIP() << "only run as the child of the built plug-in's fault tests";

    const auto parts = juce::StringArray::fromTokens (variable, ":", "");
    runScene (parts[0], parts[1], parts[2]);
}

TEST (BuiltPluginFaultHosting, AProbeAbortingInItsAudioCallbackLeavesTheVst3HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("vst3", "abort");
}

TEST (BuiltPluginFaultHosting, AProbeOverflowingItsStackInItsAudioCallbackLeavesTheVst3HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("vst3", "overflow");
}

TEST (BuiltPluginFaultHosting, AProbeThatNeverReturnsFromItsAudioCallbackLeavesTheVst3HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("vst3", "hang");
}

TEST (BuiltPluginFaultHosting, AProbeThatNeverReturnsFromItsAudioCallbackLeavesTheLv2HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("lv2", "hang");
}

TEST (BuiltPluginFaultHosting, AProbeFaultingInItsStateUnderTheMessageLockLeavesTheVst3HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("vst3", "state");
}

TEST (BuiltPluginFaultHosting, AProbeFaultingInASecondPrepareLeavesTheVst3HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("vst3", "prepare");
}

TEST (BuiltPluginFaultHosting, AProbeAbortingInItsAudioCallbackLeavesTheLv2HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("lv2", "abort");
}

TEST (BuiltPluginFaultHosting, AProbeOverflowingItsStackInItsAudioCallbackLeavesTheLv2HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("lv2", "overflow");
}

TEST (BuiltPluginFaultHosting, AProbeFaultingInItsStateUnderTheMessageLockLeavesTheLv2HostAliveInEverySlot)
{
    expectSurvivedInEverySlot ("lv2", "state");
}

TEST (BuiltPluginFaultHosting, AProbeFaultingInAParameterTextAsTheProjectReopensLeavesTheVst3HostAlive)
{
    expectSurvivedInEverySlot ("vst3", "text");
}

TEST (BuiltPluginFaultHosting, AProbeFaultingInAParameterTextAsTheProjectReopensLeavesTheLv2HostAlive)
{
    expectSurvivedInEverySlot ("lv2", "text");
}

// Through the LV2 in this host the second preparation reaches no slot, so that probe never fails there: it runs
// through the VST3 only.

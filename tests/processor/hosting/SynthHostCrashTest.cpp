// Real crashes in a child process: a plug-in whose constructor aborts (what the plug-in guard cannot catch) takes down
// the process that scans or creates it, and the files it leaves make the next attempt in this process refuse safely.
// A constructor that faults is caught instead (PluginFaultHostingTest).

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/rack/layers/PluginLoadGuard.h"
#include "processor/rack/layers/RackElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace velmora::processor;

using namespace testsupport;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthhostcrashtest
{
namespace
{
constexpr const char* childVariable = "VELMORA_HOSTING_CHILD_PLUGIN";
constexpr const char* childHomeVariable = "VELMORA_HOSTING_CHILD_HOME";
constexpr const char* childModeVariable = "VELMORA_HOSTING_CHILD_MODE";
const juce::String crasherName = "Velmora Test Ctor Abort";

/** Loads a plug-in in a child run of this test executable (SynthHostChild.Load); its output. */
juce::String loadInChild (const juce::String& path, const char* mode = "load")
{
    setenv (childModeVariable, mode, 1);
    setenv (childVariable, path.toRawUTF8(), 1);
    setenv (childHomeVariable, juce::String (std::getenv ("HOME")).toRawUTF8(), 1);

    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--gtest_filter=SynthHostChild.Load" });

    unsetenv (childVariable);
    unsetenv (childHomeVariable);
    unsetenv (childModeVariable);

    if (! started)
        return "(not started)";

    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return output;
}

/** The crasher's description as the VST3 format gives it (made without loading it). */
juce::PluginDescription describeCrasher (SynthHost& host) { return describeWithoutLoading (host, crasherName, "Vts7"); }

/** Plays note 13 into the crasher in this process and prints what the host did. The process then ends at once:
    the parked instance is never destroyed, and its own framework threads must not race the exit's static
    destructors.
*/
void runAudioFaultInThisProcess (const juce::String& path)
{
    constexpr int blockSize = 512;
    SynthHost host;
    host.prepareToPlay (48000.0, blockSize);
    juce::String report;
    host.onAudioFault = [&report] (const juce::String& text) { report = text; };

    const auto loaded = loadAndWait (host, path);
    std::cout << "LOADED " << (loaded.ok ? "yes" : "no") << std::endl;
    renderPastWarmUp (host, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    const auto playNote = [&] (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        host.processBlock (block, midi);
        return block.getMagnitude (0, blockSize);
    };

    std::cout << "NOTE60 " << (playNote (60) > 0.0f ? "sound" : "silent") << std::endl;
    std::cout << "NOTE13 " << (playNote (13) > 0.0f ? "sound" : "silent") << std::endl;
    std::cout << "AFTER " << (playNote (13) > 0.0f ? "sound" : "silent") << std::endl;
    pumpUntil ([&report] { return report.isNotEmpty(); }, 5000);
    std::cout << "REPORT " << report << std::endl;
    std::cout << "READY " << (host.isPluginReady() ? "yes" : "no") << std::endl;
    std::cout << "PARKED " << (host.hasParkedInstances() ? "yes" : "no") << std::endl;
    std::cout << "LOGGED " << (readBreadcrumbs().contains (report) ? "yes" : "no") << std::endl;

    // The host goes on: another instrument loads and plays.
    const auto sine = loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName());
    renderPastWarmUp (host, blockSize);
    std::cout << "NEXT " << (sine.ok && playNote (69) > 0.0f ? "plays" : "fails") << std::endl;
    std::cout << "CHILD-FAULT-DONE" << std::endl;
    std::fflush (stdout);
    std::_Exit (0);
}

/** The rack's part of a child run. "rack-load": makes the crasher as a rack instance (the process dies in its
    constructor). "rack-read": reads a rack whose layer 1 is the crasher, as the next host start would, and prints
    what the rack did. */
void runRackInThisProcess (const juce::String& mode)
{
    SynthHost host;
    host.getScanFolders = [] { return juce::Array<juce::File> { juce::File (VELMORA_TEST_PLUGIN_DIR) }; };
    const auto crasher = describeCrasher (host);

    if (mode == "rack-load")
    {
        rack::CreateResult result;
        const juce::MemoryBlock state;
        auto instance = rack::createGuarded (host, crasher, &state, 48000.0, 512, result);
        std::cout << "CHILD-RACK-LOADED " << (instance != nullptr ? "yes" : "no") << std::endl;
        return;
    }

    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    rack::RackElementIO io { doc, layers, lock };
    io.setFactory (&host);
    const auto stateText = juce::MemoryBlock ("kept", 4).toBase64Encoding();
    const auto layer = "<Layer i=\"1\" copies=\"4\" state=\"" + stateText + "\">"
                       + crasher.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                       + "</Layer>";
    const auto read = [&]
    {
        io.applyRackStateElement (*juce::parseXML ("<Loomwork on=\"1\">" + layer + "</Loomwork>"));
        juce::XmlElement parent ("Velmora");
        io.writeRackState (parent, true);
        const auto* written = parent.getChildByName ("Loomwork");
        const auto* kept = written != nullptr ? written->getChildByName ("Layer") : nullptr;
        std::cout << "LOADED " << (doc.layers[1].inUse ? "yes" : "no") << std::endl;
        std::cout << "SKIPPED " << doc.skippedRackPlugins.joinIntoString (",") << std::endl;
        std::cout << "KEPT " << (kept != nullptr && kept->getStringAttribute ("state") == stateText ? "yes" : "no")
                  << std::endl;
    };

    read();
    doc.skippedRackPlugins.clear();

    // A second read in the same run would load the crasher again (it would take this process down): the marker
    // is gone, so only the first read skipped it.
    std::cout << "ASKED-AGAIN " << (host.pluginCrashedLastLoad (crasher) ? "crashed" : "clear") << std::endl;
    std::cout << "CHILD-RACK-DONE" << std::endl;
}

int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;

    for (int i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
        ++count;

    return count;
}
} // namespace

TEST (SynthHostChild, Load)
{
    const auto* path = std::getenv (childVariable);

    if (path == nullptr)
        GTEST_SKIP() << "only run as the child of the crash tests";

    const juce::String home (std::getenv (childHomeVariable));
    setenv ("HOME", home.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").toRawUTF8(), 1);

    if (juce::String (std::getenv (childModeVariable)) == "fault")
    {
        runAudioFaultInThisProcess (path);
        return;
    }

    if (juce::String (std::getenv (childModeVariable)).startsWith ("rack-"))
    {
        runRackInThisProcess (std::getenv (childModeVariable));
        return;
    }

    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    const auto result = loadAndWait (host, path);
    std::cout << "CHILD-LOAD-DONE " << (result.ok ? "ok" : "failed") << std::endl;
}

TEST (SynthHostCrash, AChildScanningTheCrasherDiesAndTheNextLoadHereIsRefusedWithoutAScan)
{
    const auto path = testPlugin (crasherName).getFullPathName();
    getPluginCacheFile (path).deleteFile();

    const auto output = loadInChild (path);
    EXPECT_FALSE (output.contains ("CHILD-LOAD-DONE")) << output;
    ASSERT_TRUE (getScanSentinelFile (path).existsAsFile());

    const auto scansBefore = countOf (readBreadcrumbs(), "[0b] No cached description");
    EXPECT_GE (scansBefore, 1);

    SynthHost host;
    const auto result = loadAndWait (host, path);
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.message.startsWith ("This plugin crashed while being scanned last time.")) << result.message;
    EXPECT_EQ (countOf (readBreadcrumbs(), "[0b] No cached description"), scansBefore);
    EXPECT_TRUE (readBreadcrumbs().contains ("[0!] Sentinel hit - the previous scan of this plugin crashed the host; "
                                             "skipping this attempt: "
                                             + path));
    EXPECT_FALSE (getScanSentinelFile (path).exists());
}

TEST (SynthHostCrash, AChildDyingInCreationMakesTheNextRestoreRefuseOnceThenGoAhead)
{
    const auto path = testPlugin (crasherName).getFullPathName();
    std::unique_ptr<juce::XmlElement> saved;

    {
        SynthHost host;
        const auto description = describeCrasher (host);
        ASSERT_NE (description.uniqueId, 0);
        saveCachedDescription (path, description);

        saved = std::make_unique<juce::XmlElement> ("HostedPlugin");
        saved->setAttribute ("filePath", path);
        saved->addChildElement (description.createXml().release());
    }

    const auto output = loadInChild (path);
    EXPECT_FALSE (output.contains ("CHILD-LOAD-DONE")) << output;
    ASSERT_TRUE (getDeadmanFile().existsAsFile());
    EXPECT_TRUE (getDeadmanFile().loadFileAsString().startsWith (crasherName + "\r\n" + path + "\r\n"));

    SynthHost host;
    host.getScanFolders = [] { return juce::Array<juce::File> { juce::File (VELMORA_TEST_PLUGIN_DIR) }; };
    host.restoreState (*saved);
    EXPECT_FALSE (host.loading.load());
    EXPECT_FALSE (host.isPluginReady());
    EXPECT_FALSE (getDeadmanFile().exists());
    EXPECT_TRUE (readBreadcrumbs().contains ("RESTORE REFUSED: '" + crasherName + "'"));

    // Kept in the document, and the next restore would load it (not done here: it would take this process down).
    EXPECT_TRUE (host.saveState()->getChildByName ("PLUGIN") != nullptr);
    EXPECT_TRUE (passesRestoreCheck (crasherName, path));
    getPluginCacheFile (path).deleteFile();
}

TEST (SynthHostCrash, AFaultInTheAudioCallbackSilencesTheBlockParksTheInstanceAndNamesTheModule)
{
    const auto output = loadInChild (testPlugin ("Velmora Test Note 13 Crash").getFullPathName(), "fault");
    ASSERT_TRUE (output.contains ("CHILD-FAULT-DONE")) << output;

    const auto line = [&output] (const juce::String& key) {
        return output.fromFirstOccurrenceOf ("\n" + key + " ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    };

    EXPECT_EQ (line ("LOADED"), "yes");
    EXPECT_EQ (line ("NOTE60"), "sound");
    EXPECT_EQ (line ("NOTE13"), "silent");
    EXPECT_EQ (line ("AFTER"), "silent");
    EXPECT_TRUE (line ("REPORT").startsWith ("[AUDIO-AV] 'Velmora Test Note 13 Crash' faulted inside processBlock at "
                                             "Velmora Test Note 13 Crash.so+0x"))
        << output;
    EXPECT_TRUE (line ("REPORT").endsWith ("(sr=48000 block=512 outs=2) - unloading, instance kept alive")) << output;
    EXPECT_EQ (line ("READY"), "no");
    EXPECT_EQ (line ("PARKED"), "yes");
    EXPECT_EQ (line ("LOGGED"), "yes");
    EXPECT_EQ (line ("NEXT"), "plays");
}

TEST (SynthHostCrash, AChildDyingInARackLoadMakesTheNextRackReadSkipItOnceNameItAndKeepItsState)
{
    const auto path = testPlugin (crasherName).getFullPathName();
    const auto died = loadInChild (path, "rack-load");
    EXPECT_FALSE (died.contains ("CHILD-RACK-LOADED")) << died;

    // The next start of the host: its rack reads the crasher's layer.
    const auto output = loadInChild (path, "rack-read");
    ASSERT_TRUE (output.contains ("CHILD-RACK-DONE")) << output;

    const auto line = [&output] (const juce::String& key) {
        return output.fromFirstOccurrenceOf ("\n" + key + " ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    };

    EXPECT_EQ (line ("LOADED"), "no");
    EXPECT_EQ (line ("SKIPPED"), crasherName);
    EXPECT_EQ (line ("KEPT"), "yes");
    EXPECT_EQ (line ("ASKED-AGAIN"), "clear");
}
} // namespace synthhostcrashtest

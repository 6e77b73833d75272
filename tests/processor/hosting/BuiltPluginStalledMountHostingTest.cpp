// The built VST3 in a test host whose every stored path lies on a network mount that stops answering: a child run of
// this executable with the stalled mount (stalledmount/StalledMount.cpp) preloaded, which holds every look-up, open
// and listing under its folder in the C library itself, where the framework, the standard library and the hosted
// plug-ins all reach the file system. The host loads a state naming a file on the mount in every slot (the sampler,
// the SoundFont, the Scrivet file, the kit and its sounds, the hosted synth, an outside one or the built-in SoundFont
// player, the effect slots, the rack's layer, its effect, its graph node and its built-in SoundFont and kit, the MIDI
// generator; the user's own plug-in folder lies there too) and saves it, from a thread of its own and from its main
// thread. Each call returns while the mount still holds the questions, each save names every path as the state did,
// and only the plug-in's loader threads asked the mount: never the host's threads, never the plug-in's message
// thread.

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace testsupport;

namespace
{
constexpr const char* stalledChildVariable = "VELMORA_STALLED_MOUNT_CHILD";
constexpr int stalledBlockSize = 256;

/** Far above what a load or a save takes, on a busy machine too, and below the 30 s after which the mount answers a
    held question: a call that waited for the mount returns only once the mount answers. */
constexpr double stalledCallBoundMs = 20000.0;

long threadId() { return (long) syscall (SYS_gettid); }

/** The stalled mount's own calls, from the preloaded library. */
struct MountCalls
{
    void (*release)() = reinterpret_cast<void (*)()> (dlsym (RTLD_DEFAULT, "velmoraStalledMountRelease"));
    void (*hold)() = reinterpret_cast<void (*)()> (dlsym (RTLD_DEFAULT, "velmoraStalledMountHold"));
    int (*holding)() = reinterpret_cast<int (*)()> (dlsym (RTLD_DEFAULT, "velmoraStalledMountHolding"));
    bool (*gaveUp)() = reinterpret_cast<bool (*)()> (dlsym (RTLD_DEFAULT, "velmoraStalledMountGaveUp"));

    bool loaded() const { return release != nullptr && hold != nullptr && holding != nullptr && gaveUp != nullptr; }
};

/** The description of a built-in instrument ("SoundFont" or "Kit"). */
juce::String builtInDescription (const juce::String& kind)
{
    return "<PLUGIN name=\"" + kind
           + "\" format=\"Velmora\" category=\"\" manufacturer=\"Velmora\" version=\"1\" "
             "file=\"velmora:"
           + kind.toLowerCase()
           + "\" uniqueId=\"0\" isInstrument=\"1\" numInputs=\"0\" numOutputs=\"2\" "
             "isShell=\"0\" hasARAExtension=\"0\" uid=\"0\"/>";
}

/** A built-in instrument's description and its own state, as a rack layer holds them. */
juce::String builtInLayer (const juce::String& kind, const juce::String& state)
{
    juce::MemoryBlock block (state.toRawUTF8(), state.getNumBytesAsUTF8());
    return "state=\"" + block.toBase64Encoding() + "\">" + builtInDescription (kind);
}

/** The built plug-in's state with a file on the mount in every slot; the main slot holds an outside synth or the
    built-in SoundFont player. */
std::unique_ptr<juce::XmlElement> withMountedPaths (const juce::XmlElement& original, const juce::String& mount,
                                                    bool builtInSynth)
{
    auto root = std::make_unique<juce::XmlElement> (original);
    const auto on = [&mount] (const juce::String& name) { return mount + "/" + name; };
    const auto plugin = [&on] (const juce::String& name, bool instrument)
    {
        return "<PLUGIN name=\"Mounted " + name
               + "\" format=\"VST3\" category=\"\" manufacturer=\"Mounted\" "
                 "version=\"1.0\" file=\""
               + on ("Plugins/" + name + ".vst3") + "\" uniqueId=\"1\" isInstrument=\"" + (instrument ? "1" : "0")
               + "\" numInputs=\"2\" numOutputs=\"2\" isShell=\"0\" hasARAExtension=\"0\" uid=\"1\"/>";
    };
    const auto soundFontState = [&on] (const juce::String& name)
    { return "<BuiltIn kind=\"soundfont\" v=\"1\" file=\"" + on ("Fonts/" + name) + "\" preset=\"0\"/>"; };

    root->setAttribute ("bisSmpFile", on ("Samples/sample.wav"));
    root->setAttribute ("bisSfFile", on ("Fonts/font.sf2"));
    root->setAttribute ("scrivetPath", on ("Songs/song.vl"));

    for (const auto* tag : { "BisKit", "HostedPlugin", "FxChain", "Loomwork", "MidiGenerator" })
        root->deleteAllChildElementsWithTagName (tag);

    const auto add = [&root] (const juce::String& xml) { root->addChildElement (juce::parseXML (xml).release()); };
    add ("<BisKit name=\"Mounted\" kitFile=\"" + on ("Kits/kit.vkit") + "\"><Pad i=\"0\" file=\""
         + on ("Kits/Sounds/kick.wav") + "\"/><Pad i=\"1\" file=\"" + on ("Kits/Sounds/snare.wav")
         + "\" relPath=\"Sounds/snare.wav\"/><Slicer file=\"" + on ("Kits/loop.wav") + "\" cuts=\"0 4800\"/></BisKit>");

    if (builtInSynth)
    {
        const auto state = soundFontState ("synth.sf2");
        add ("<HostedPlugin>" + builtInDescription ("SoundFont") + "<PluginState>"
             + juce::MemoryBlock (state.toRawUTF8(), state.getNumBytesAsUTF8()).toBase64Encoding()
             + "</PluginState></HostedPlugin>");
    }
    else
    {
        add ("<HostedPlugin filePath=\"" + on ("Plugins/Synth.vst3") + "\">" + plugin ("Synth", true)
             + "</HostedPlugin>");
    }

    add ("<FxChain><Slot index=\"0\" file=\"" + on ("Plugins/Delay.vst3")
         + "\" name=\"Mounted Delay\" bypass=\"0\" mix=\"1.0\" gain=\"1.0\"/><Slot index=\"1\" file=\""
         + on ("Plugins/Reverb.vst3") + "\" name=\"Mounted Reverb\" bypass=\"0\" mix=\"1.0\" gain=\"1.0\"/></FxChain>");

    // The rack's built-in instruments keep their files in their own states.
    const juce::String layer ("copies=\"1\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" share=\"-1\" ");
    add ("<Loomwork on=\"0\"><Layer i=\"1\" " + layer + "out=\"33\">" + plugin ("Layer", true) + "<Fx mix=\"1.0\">"
         + plugin ("LayerFx", false) + "</Fx></Layer><Layer i=\"2\" " + layer + "out=\"0\" "
         + builtInLayer ("SoundFont", soundFontState ("layer.sf2")) + "</Layer><Layer i=\"3\" " + layer + "out=\"0\" "
         + builtInLayer ("Kit", "<BuiltIn kind=\"kit\" v=\"1\"><VLKit version=\"1\" name=\"Layer kit\"><Pad i=\"0\" "
                                "file=\""
                                    + on ("Kits/Sounds/layer-kick.wav") + "\"/></VLKit></BuiltIn>")
         + "</Layer><Graph><Node id=\"G1\" type=\"fx\">" + plugin ("GraphFx", false)
         + "</Node><Edge from=\"L1\" fromPort=\"audio\" to=\"G1\" toPort=\"in\"/><Edge from=\"G1\" fromPort=\"audio\" "
           "to=\"out\" toPort=\"in\"/></Graph></Loomwork>");
    add ("<MidiGenerator bypass=\"0\" file=\"" + on ("Plugins/Arp.vst3") + "\" name=\"Mounted Arp\"/>");
    return root;
}

/** Every attribute of the state, anywhere in it, whose value names a path on the mount: "element/attribute" to the
    path, the elements counted by their place among their siblings of the same tag. */
std::map<juce::String, juce::String> mountedPathsOf (const juce::XmlElement* root, const juce::String& mount)
{
    std::map<juce::String, juce::String> paths;

    if (root == nullptr)
        return paths;

    std::function<void (const juce::XmlElement&, const juce::String&)> walk =
        [&] (const juce::XmlElement& e, const juce::String& where)
    {
        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (e.getAttributeValue (i).startsWith (mount))
                paths[where + "/@" + e.getAttributeName (i)] = e.getAttributeValue (i);

        // A hosted instrument's own state, when it is XML (the built-in ones').
        juce::MemoryBlock state;
        const auto text = e.hasTagName ("PluginState") ? e.getAllSubText().trim() : e.getStringAttribute ("state");

        if (text.isNotEmpty() && state.fromBase64Encoding (text))
            if (const auto inner = juce::parseXML (state.toString()))
                walk (*inner, where + "/state/" + inner->getTagName());

        std::map<juce::String, int> seen;

        for (const auto* child : e.getChildIterator())
            walk (*child, where + "/" + child->getTagName() + "[" + juce::String (seen[child->getTagName()]++) + "]");
    };

    walk (*root, root->getTagName());
    return paths;
}

juce::String listed (const std::map<juce::String, juce::String>& paths)
{
    juce::String text;

    for (const auto& [where, path] : paths)
        text << where << " = " << path << "\n";

    return text;
}

/** One question from the mount's log: the asking thread, its name and the caller's stack. */
struct HeldQuestion
{
    long thread = 0;
    juce::String threadName, call, path, stack;
};

std::vector<HeldQuestion> heldQuestions (const juce::File& log)
{
    std::vector<HeldQuestion> questions;

    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
    {
        if (line.startsWith ("ASKED\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", "");
            questions.push_back ({ fields[1].getLargeIntValue(), fields[2], fields[3], fields[4], {} });
        }
        else if (! questions.empty() && line != "END")
        {
            questions.back().stack << line << "\n";
        }
    }

    return questions;
}

/** Whether a thread of the plug-in's file loader runs (its name as the system keeps it, 15 characters). */
bool fileLoaderRuns()
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().startsWith ("Velmora File L"))
            return true;

    return false;
}

/** Runs the message loop until no loader thread runs; false when one still does after a long while. */
bool waitUntilNoFileLoader()
{
    for (int i = 0; fileLoaderRuns(); ++i)
    {
        if (i == 4000)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Waits until no loader thread runs and the built VST3's message thread has run what the loaders left it, for
    as many rounds as a restore may start loads of its own (the rack's look-up, after the read's). */
bool settleVst3Loads()
{
    for (int round = 0; round < 2; ++round)
        if (! waitUntilNoFileLoader()
            || ! flushBuiltVst3MessageThread ("Velmora", "Velmora", 48000.0, stalledBlockSize))
            return false;

    return ! fileLoaderRuns();
}

/** Runs the call on this thread or on one of its own, as a host's; how long it took, or the bound when it took
    longer (the mount is then released, so that the rest of the test goes on). */
double timedCall (bool ownThread, const std::function<void()>& call, std::atomic<long>& hostThread,
                  const MountCalls& mount)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (! ownThread)
    {
        call();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    std::atomic<bool> done { false };
    std::thread host (
        [&]
        {
            hostThread = threadId();
            call();
            done = true;
        });
    const auto returned = pumpUntil ([&done] { return done.load(); }, (int) stalledCallBoundMs);

    if (! returned)
        mount.release();

    host.join();
    return returned ? juce::Time::getMillisecondCounterHiRes() - start : stalledCallBoundMs;
}
/** The built plug-in in the format loads and saves the state with a file on the held mount in every slot, as the
    host's main thread and as a thread of its own, whose ids join hostThreads. */
void hostOnStalledMount (PluginFormatKind kind, const MountCalls& mount, const juce::String& mountFolder,
                         std::set<long>& hostThreads)
{
    SCOPED_TRACE (kind == PluginFormatKind::vst3 ? "VST3" : "LV2");
    juce::String error;
    auto velmora = loadBuiltPlugin (kind, "Velmora", "Velmora", 48000.0, stalledBlockSize, error);
    ASSERT_NE (velmora, nullptr) << error;
    velmora->prepareToPlay (48000.0, stalledBlockSize);

    const auto hostState = hostSavedState (*velmora);
    const auto original = unwrapPluginState (kind, hostState);
    ASSERT_NE (original, nullptr);
    std::atomic<long> hostThread { 0 };

    for (const bool builtInSynth : { false, true })
    {
        SCOPED_TRACE (builtInSynth ? "the built-in SoundFont player as the synth" : "an outside synth");
        mount.hold();
        const auto stored = withMountedPaths (*original, mountFolder, builtInSynth);
        const auto storedPaths = mountedPathsOf (stored.get(), mountFolder);
        ASSERT_EQ (storedPaths.size(), builtInSynth ? 16u : 17u) << listed (storedPaths);
        const auto block = rewrapPluginState (kind, hostState, *stored);

        for (const bool loadOnOwnThread : { true, false })
        {
            SCOPED_TRACE (loadOnOwnThread ? "loaded on a host's thread" : "loaded on the host's main thread");
            const auto loading = timedCall (
                loadOnOwnThread, [&] { velmora->setStateInformation (block.getData(), (int) block.getSize()); },
                hostThread, mount);
            hostThreads.insert (hostThread);
            EXPECT_LT (loading, stalledCallBoundMs) << "the load waited for the mount";

            // A loader thread asks the mount where the files are; the host goes on meanwhile.
            ASSERT_TRUE (pumpUntil ([&mount] { return mount.holding() > 0; })) << "nothing asked the mount";

            for (const bool saveOnOwnThread : { true, false })
            {
                SCOPED_TRACE (saveOnOwnThread ? "saved on a host's thread" : "saved on the host's main thread");
                juce::MemoryBlock saved;
                const auto saving = timedCall (
                    saveOnOwnThread, [&] { saved = hostSavedState (*velmora); }, hostThread, mount);
                hostThreads.insert (hostThread);
                EXPECT_LT (saving, stalledCallBoundMs) << "the save waited for the mount";
                EXPECT_GT (mount.holding(), 0);

                const auto savedPaths = mountedPathsOf (unwrapPluginState (kind, saved).get(), mountFolder);
                EXPECT_EQ (savedPaths, storedPaths) << "saved:\n" << listed (savedPaths);
            }
        }

        EXPECT_FALSE (mount.gaveUp()) << "a question waited out the mount";

        // The mount answers that none of the files is there. Once the loader threads have ended and the plug-in's
        // message thread has run the restores they left it, every file stays named as the state had it, but the
        // sample and the Scrivet file: a sampler saves no sample it could not read, a document no file that is not
        // there.
        // (The VST3's message thread is waited for through a second instance; an LV2's is not, so its saves are not
        // compared then.)
        mount.release();

        if (kind != PluginFormatKind::vst3)
        {
            EXPECT_TRUE (waitUntilNoFileLoader());
            continue;
        }

        EXPECT_TRUE (settleVst3Loads());
        auto expected = storedPaths;
        expected.erase ("Velmora/@bisSmpFile");
        expected.erase ("Velmora/@scrivetPath");
        const auto after = mountedPathsOf (unwrapPluginState (kind, hostSavedState (*velmora)).get(), mountFolder);
        EXPECT_EQ (after, expected) << "saved:\n" << listed (after);
    }

    velmora->releaseResources();
    velmora.reset();
    mount.release();
}

} // namespace

TEST (BuiltPluginStalledMountHosting, ALoadAndASaveReturnWhileTheMountHoldsAPathInEverySlotAndKeepEveryPath)
{
    if (std::getenv (stalledChildVariable) == nullptr)
    {
        // The parent: the same test in a child run with the mount preloaded.
        const auto folder = juce::File::createTempFile ("stalled-mount");
        ASSERT_TRUE (folder.createDirectory());
        const auto log = folder.getChildFile ("held.log");
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        setenv ("LD_PRELOAD", VELMORA_STALLED_MOUNT_LIBRARY, 1);
        setenv ("VELMORA_STALLED_MOUNT", folder.getChildFile ("mount").getFullPathName().toRawUTF8(), 1);
        setenv ("VELMORA_STALLED_MOUNT_LOG", log.getFullPathName().toRawUTF8(), 1);
        setenv (stalledChildVariable, "1", 1);
        juce::ChildProcess child;
        const auto started = child.start (
            juce::StringArray { self, "--gtest_filter=BuiltPluginStalledMountHosting."
                                      "ALoadAndASaveReturnWhileTheMountHoldsAPathInEverySlotAndKeepEveryPath" });

        for (const auto* variable :
             { "LD_PRELOAD", "VELMORA_STALLED_MOUNT", "VELMORA_STALLED_MOUNT_LOG", stalledChildVariable })
            unsetenv (variable);

        ASSERT_TRUE (started);
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        folder.deleteRecursively();
        return;
    }

    const MountCalls mount;
    ASSERT_TRUE (mount.loaded()) << "the stalled mount is not preloaded";
    const juce::String mountFolder (std::getenv ("VELMORA_STALLED_MOUNT"));
    const juce::File log (juce::String (std::getenv ("VELMORA_STALLED_MOUNT_LOG")));

    // The user's own plug-in folder lies on the mount too.
    getAppSettings().setStringList ("customScanPaths", { mountFolder + "/Plugins" });
    std::set<long> hostThreads { threadId() };

    for (const auto kind : { PluginFormatKind::vst3, PluginFormatKind::lv2 })
        hostOnStalledMount (kind, mount, mountFolder, hostThreads);

    // Only the plug-in's loader threads asked the mount, the plug-in's message thread never, not even once the
    // mount answered: a dead mount would have held it again.
    const auto questions = heldQuestions (log);
    EXPECT_FALSE (questions.empty());

    for (const auto& question : questions)
    {
        const auto onHostThread = hostThreads.count (question.thread) > 0 || question.thread == (long) getpid();
        const auto onMessageThread = question.threadName == "JUCE Plugin Message Thread";
        EXPECT_FALSE (onHostThread || onMessageThread)
            << question.call << " " << question.path << " on " << question.threadName << ":\n"
            << question.stack;
    }
}

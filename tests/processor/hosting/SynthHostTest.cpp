// The hosted synth with real outside VST3 instruments (tests/plugins) and a Debian LV2 synth.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "processor/hosting/HostLoadFiles.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace testsupport;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthhosttest
{
namespace
{
// One block lasts 512 / 48000 s, about 10.7 ms, so the 40-block renders below cover 20480 samples,
// about 0.43 s.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Holds a single note-on at sample 0 and no note-off, so the note is still held when later blocks
// are rendered with other MIDI.
juce::MidiBuffer noteOn (int channel, int note)
{
    juce::MidiBuffer midi;
    // The cast picks JUCE's 0 to 127 velocity overload; a plain int would be ambiguous between
    // that one and the float overload.
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
    return midi;
}

// The host is constructed and then prepared before a test can touch it. Tests that need the host
// gone before they go on put this in a block of its own.
struct PreparedHost
{
    PreparedHost() { host.prepareToPlay (rate, blockSize); }
    SynthHost host;
};
} // namespace

TEST (SynthHost, LoadsTheTestInstrumentScansOnceAndPlaysANoteAtPitch)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    const auto path = testPlugin ("Velmora Test Sine").getFullPathName();

    const auto first = loadAndWait (host, path);
    ASSERT_TRUE (first.ok) << first.message;
    EXPECT_TRUE (host.isPluginReady());
    EXPECT_EQ (host.getPluginName(), "Velmora Test Sine");
    EXPECT_EQ (host.getPluginFilePath(), path);
    EXPECT_EQ (host.loadCount.load(), 1);
    EXPECT_EQ (host.recentPaths, juce::StringArray (path));
    EXPECT_TRUE (getPluginCacheFile (path).existsAsFile());
    // The deadman file must be gone once a load has succeeded; the cancelled load further down is
    // held to the same rule.
    EXPECT_FALSE (getDeadmanFile().exists());

    // The first two seconds are muted, and the instance is not called.
    juce::AudioBuffer<float> block (2, blockSize);
    auto midi = noteOn (1, 69);
    host.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
    // Without this the note below would fall into the muted stretch and the level check would see
    // silence.
    renderPastWarmUp (host, blockSize);

    const auto audio = renderBlocks (host, blockSize, 40, noteOn (2, 69));
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.05f);
    // Note 69 is 440 Hz. Ten cents either way allows roughly 437.5 to 442.5 Hz.
    EXPECT_NEAR (centsBetween (measureFrequency (audio, 0, rate), 440.0), 0.0, 10.0);

    // Loading the same file again takes the cached description.
    const auto second = loadAndWait (host, path);
    ASSERT_TRUE (second.ok) << second.message;
    EXPECT_TRUE (readBreadcrumbs().contains ("[0a] Cached description hit ('Velmora Test Sine')"));
    // A repeated path does not lengthen the recent list, while loadCount goes up for each of the
    // two successful loads.
    EXPECT_EQ (host.recentPaths.size(), 1);
    EXPECT_EQ (host.loadCount.load(), 2);
}

TEST (SynthHost, RecentFilesKeepTheTenLatestDistinctLoadsNewestFirst)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    TemporaryFolder temporary;
    const auto bundle = testPlugin ("Velmora Test Sine");
    juce::StringArray paths;

    // Eleven copies of one instrument, each in a folder of its own
    for (int i = 0; i < 11; ++i)
    {
        // The bundle keeps its own file name and sits in a numbered folder, so the eleven full
        // paths differ although the file names are the same.
        const auto copy = temporary.folder.getChildFile (juce::String (i)).getChildFile (bundle.getFileName());
        ASSERT_TRUE (copy.getParentDirectory().createDirectory());
        // The copies are symbolic links to one bundle. The list has to tell them apart by the path
        // that was asked for, not by the file the link leads to.
        ASSERT_TRUE (bundle.createSymbolicLink (copy, true));
        paths.add (copy.getFullPathName());
    }

    // Loads paths 0 to 9 in order, which fills the list exactly: newest first it reads 9, 8, 7, 6,
    // 5, 4, 3, 2, 1, 0.
    for (int i = 0; i < 10; ++i)
    {
        const auto result = loadAndWait (host, paths[i]);
        ASSERT_TRUE (result.ok) << i << ": " << result.message;
    }

    // Loading one again moves it to the front without a copy of it
    ASSERT_TRUE (loadAndWait (host, paths[3]).ok);
    // The list is now 3, 9, 8, 7, 6, 5, 4, 2, 1, 0: path 3 moved, and nothing was dropped to make
    // room for it.
    EXPECT_EQ (host.recentPaths.size(), 10);
    EXPECT_EQ (host.recentPaths[0], paths[3]);
    // The search starts at index 1, behind the entry just checked, so -1 means there is no second
    // copy.
    EXPECT_EQ (host.recentPaths.indexOf (paths[3], false, 1), -1);

    // The eleventh distinct file drops the one loaded longest ago
    ASSERT_TRUE (loadAndWait (host, paths[10]).ok);
    // The list is now 10, 3, 9, 8, 7, 6, 5, 4, 2, 1. Path 0 was last and fell off, which leaves
    // path 1 at the end.
    EXPECT_EQ (host.recentPaths.size(), 10);
    EXPECT_EQ (host.recentPaths[0], paths[10]);
    EXPECT_EQ (host.recentPaths[1], paths[3]);
    EXPECT_FALSE (host.recentPaths.contains (paths[0]));
    EXPECT_TRUE (host.recentPaths.contains (paths[1]));
}

TEST (SynthHost, AStateWithoutAPluginKeepsOnlyTheRecentFilesAndRestoringItUnloads)
{
    // Two hosts keep the sides apart: the second one loads just the sine, so Vital can reach its
    // recent list through the saved state alone.
    PreparedHost saving, restoring;
    const auto sine = testPlugin ("Velmora Test Sine").getFullPathName();
    const auto vital = testPlugin ("Vital").getFullPathName();
    ASSERT_TRUE (loadAndWait (saving.host, sine).ok);
    ASSERT_TRUE (loadAndWait (saving.host, vital).ok);
    // Unloading clears the plug-in but not the recent files, which is what the saved element has
    // to show.
    saving.host.unloadPlugin();

    const auto saved = saving.host.saveState();
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "HostedPlugin");
    // The one child is RecentPaths; a state with a plug-in loaded also carries PLUGIN and
    // PluginState.
    EXPECT_EQ (saved->getNumChildElements(), 1);
    EXPECT_FALSE (saved->hasAttribute ("filePath"));
    ASSERT_NE (saved->getChildByName ("RecentPaths"), nullptr);

    // Something has to be loaded first, or the checks for an empty host after the restore would
    // pass without any unload.
    ASSERT_TRUE (loadAndWait (restoring.host, sine).ok);
    restoring.host.restoreState (*saved);
    // No messages are pumped between the restore and this check, so the unload has to be complete
    // when restoreState returns.
    EXPECT_EQ (restoring.host.getPluginInstance(), nullptr);
    EXPECT_FALSE (restoring.host.isPluginReady());
    EXPECT_EQ (restoring.host.recentPaths, juce::StringArray (vital, sine));
}

TEST (SynthHost, MpeConfigurationPitchBendAndParameters)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
    // A finished load leaves a configuration for 15 member channels waiting, the most an MPE zone
    // can have beside its master channel.
    EXPECT_EQ (host.pendingMpeMembers.load(), 15);
    EXPECT_EQ (host.getParameterName (0), "Gain");
    // An index past the end and a negative one both give an empty name, so callers need not check
    // the range first.
    EXPECT_EQ (host.getParameterName (1000000), "");
    EXPECT_EQ (host.getParameterName (-1), "");

    // A request above 15 must not get through as it is; 15 stays pending. Zero, below, is a valid
    // request of its own.
    host.setPendingMpeConfiguration (20);
    EXPECT_EQ (host.pendingMpeMembers.load(), 15);
    host.setPendingMpeConfiguration (0);
    EXPECT_EQ (host.pendingMpeMembers.load(), 0);

    renderPastWarmUp (host, blockSize);

    // A per-note bend of +12 semitones on a 48-semitone member channel: 4096 steps above the centre.
    auto midi = noteOn (3, 57);
    // The bend is 2048 of the 8192 steps above centre, a quarter of 48 semitones, so 12. Note 57
    // (220 Hz) then sounds as note 69, 440 Hz. The wheel event is added after the note-on at the
    // same sample, and MidiBuffer keeps that order.
    midi.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 2048), 0);
    const auto audio = renderBlocks (host, blockSize, 40, midi);
    // Rendering has taken the pending configuration; -1 means that none is waiting, which differs
    // from 0, a request for no member channels.
    EXPECT_EQ (host.pendingMpeMembers.load(), -1);
    EXPECT_NEAR (centsBetween (measureFrequency (audio, 0, rate), 440.0), 0.0, 10.0);
}

TEST (SynthHost, FourOutputPairsGoToTheAuxOutputsOrIntoTheMainPair)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    MultiOutputBuffer aux;
    aux.prepare (blockSize);
    host.setMultiOutputBuffer (&aux);

    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Multi Out").getFullPathName()).ok);
    // Eight channels are four stereo pairs: the main one and three that can go to aux outputs.
    EXPECT_EQ (host.getNumOutputs(), 8);
    renderPastWarmUp (host, blockSize);

    // Pair 1 live: the second bus goes there; the third and fourth are summed into the main pair.
    aux.clearFlags();
    // Aux index 0 is the plug-in's second pair, because the main pair has no entry here. The
    // single flag, the summary flag and the block size are set by hand, in place of whatever fills
    // them in normal running.
    aux.auxOutActive[0] = true;
    aux.anyAuxOutActive = true;
    aux.lastBlockSize = blockSize;

    juce::AudioBuffer<float> block (2, blockSize);
    auto midi = noteOn (1, 69);
    host.processBlock (block, midi);
    // The second block gets an empty buffer of its own, so the note goes on sounding and is not
    // struck again. The levels are measured on this block.
    juce::MidiBuffer none;
    host.processBlock (block, none);

    const auto main = block.getMagnitude (0, 0, blockSize);
    const auto pair1 = aux.auxOutBuffer.getMagnitude (0, 0, blockSize);
    EXPECT_GT (pair1, 0.01f);
    // The four buses play at 1, 1/2, 1/3 and 1/4 of one level. Main should hold 1 + 1/3 + 1/4 =
    // 1.583 against 0.5 in the aux pair, a ratio of about 3.17. Were the second bus mixed into
    // main as well, it would be about 4.17; with the third and fourth lost, 2.
    EXPECT_NEAR (main / pair1, (1.0f + 1.0f / 3.0f + 1.0f / 4.0f) / 0.5f, 0.05f);
    // Channel 2 opens the second aux pair, which is not active: its bus went into main, and
    // nothing may be written here too.
    EXPECT_EQ (aux.auxOutBuffer.getMagnitude (2, 0, blockSize), 0.0f);
}

TEST (SynthHost, HostedPluginRoundTripsThroughSaveAndRestore)
{
    const auto folder = juce::File (VELMORA_TEST_PLUGIN_DIR);
    const auto path = testPlugin ("Velmora Test Sine").getFullPathName();
    std::unique_ptr<juce::XmlElement> saved;

    {
        PreparedHost prepared;
        ASSERT_TRUE (loadAndWait (prepared.host, path).ok);
        // Parameter 0 is Gain. The value is set so that the restored instance can be checked for
        // the plug-in's own state, not just for the right file.
        prepared.host.getPluginInstance()->getParameters()[0]->setValueNotifyingHost (0.25f);
        saved = prepared.host.saveState();
    }

    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("filePath"), path);
    ASSERT_NE (saved->getChildByName ("PLUGIN"), nullptr);
    ASSERT_NE (saved->getChildByName ("PluginState"), nullptr);
    ASSERT_NE (saved->getChildByName ("RecentPaths"), nullptr);

    PreparedHost prepared;
    auto& host = prepared.host;
    // A restore accepts a file path only from the plug-in folders, so the test folder has to be
    // named as one before restoreState runs.
    host.getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
    host.restoreState (*saved);
    // The restore has merely started here; the load finishes while the message loop is pumped
    // below.
    EXPECT_TRUE (host.loading.load());

    // A save before the restore has finished writes the document's plug-in, not an empty element.
    const auto whileLoading = host.saveState();
    // The false argument makes the order of attributes count as well, so the element must match
    // the saved one exactly.
    EXPECT_TRUE (whileLoading->isEquivalentTo (saved.get(), false));

    ASSERT_TRUE (pumpUntil ([&host] { return ! host.loading.load(); }));
    ASSERT_TRUE (host.isPluginReady());
    EXPECT_FLOAT_EQ (host.getPluginInstance()->getParameters()[0]->getValue(), 0.25f);
    EXPECT_EQ (host.recentPaths, juce::StringArray (path));

    const auto again = host.saveState();
    EXPECT_TRUE (again->isEquivalentTo (saved.get(), false));
}

TEST (SynthHost, ADocumentsPluginOutsideThePluginFoldersIsKeptAsMissing)
{
    std::unique_ptr<juce::XmlElement> saved;
    {
        PreparedHost prepared;
        ASSERT_TRUE (loadAndWait (prepared.host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
        saved = prepared.host.saveState();
    }

    PreparedHost prepared;
    auto& host = prepared.host;
    // With no plug-in folders at all, the saved path lies outside them even though the file exists
    // and would load.
    host.getScanFolders = [] { return juce::Array<juce::File>(); };
    host.restoreState (*saved);
    // The refusal is immediate: no load is started, so there is nothing to wait for.
    EXPECT_FALSE (host.loading.load());
    EXPECT_FALSE (host.isPluginReady());
    EXPECT_TRUE (readBreadcrumbs().contains ("RESTORE SKIPPED: 'Velmora Test Sine'"));

    // Nothing of the document is lost: it is written back as it came.
    const auto again = host.saveState();
    EXPECT_TRUE (again->isEquivalentTo (saved.get(), false));

    // Relative paths and other untrusted forms are refused too; identifiers the formats resolve are not.
    struct Case
    {
        juce::String path;
        bool trusted;
    };

    // An LV2 URI is trusted when the LV2 world has the plug-in (setup installs mda-lv2).
    const bool mdaInstalled = juce::File ("/usr/lib/lv2/mda.lv2").isDirectory();

    // The last path begins like one in a plug-in folder, but its three steps up lead to the root,
    // so it resolves to /tmp/evil.vst3 and has to be judged by that.
    for (const auto& c : { Case { "Velmora Test Sine.vst3", false }, Case { "/tmp/evil.vst3", false },
                           Case { "", false }, Case { "http://drobilla.net/plugins/mda/JX10", mdaInstalled },
                           Case { "/usr/lib/vst3/../../../tmp/evil.vst3", false } })
        EXPECT_EQ (host.isTrustedRestorePath (c.path), c.trusted) << c.path;
}

TEST (SynthHost, ALinkMayBringBackAPluginThisProcessHostsFromOutsideThePluginFolders)
{
    const auto path = testPlugin ("Velmora Test Sine").getFullPathName();
    // This host stays in scope for the whole test, so the process goes on hosting the plug-in
    // while the other hosts try to restore it.
    PreparedHost source;
    ASSERT_TRUE (loadAndWait (source.host, path).ok);
    const auto saved = source.host.saveState();

    auto elsewhere = std::make_unique<juce::XmlElement> (*saved);
    // The copy differs from the saved state in its path alone, so a refusal of it can only come
    // from the path.
    elsewhere->setAttribute ("filePath", "/tmp/velmora-never-loaded/Velmora Test Sine.vst3");

    struct Case
    {
        const char* what;
        bool markFirst;
        const juce::XmlElement* element;
        bool restores;
    };

    // A restore from outside the folders needs both conditions: the link mark on the host and a
    // file that a host in this process has loaded. The first case lacks the mark, the third the
    // loaded file.
    const Case cases[] = {
        { "a document's plug-in outside the folders", false, saved.get(), false },
        { "a link's plug-in that a host here loaded", true, saved.get(), true },
        { "a link naming a file no host here loaded", true, elsewhere.get(), false },
    };

    for (const auto& c : cases)
    {
        PreparedHost prepared;
        auto& host = prepared.host;
        host.getScanFolders = [] { return juce::Array<juce::File>(); };

        if (c.markFirst)
            host.markLoadFromLink();

        host.restoreState (*c.element);
        // The loading flag right after the call tells whether the restore was accepted, so refused
        // cases need no waiting.
        EXPECT_EQ (host.loading.load(), c.restores) << c.what;

        if (c.restores)
        {
            ASSERT_TRUE (pumpUntil ([&host] { return ! host.loading.load(); })) << c.what;
            EXPECT_TRUE (host.isPluginReady()) << c.what;
        }
    }

    // The mark serves one restore only.
    PreparedHost prepared;
    prepared.host.getScanFolders = [] { return juce::Array<juce::File>(); };
    prepared.host.markLoadFromLink();
    // An element that is not a hosted plug-in still uses up the mark. The next restore, which
    // would succeed with the mark, is therefore refused.
    prepared.host.restoreState (juce::XmlElement ("NotAHostedPlugin"));
    prepared.host.restoreState (*saved);
    EXPECT_FALSE (prepared.host.loading.load());
}

TEST (SynthHost, FailedLoadsReportTheirMessage)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    // createTempFile only picks an unused name; the folder itself is made on the next line.
    const auto folder = juce::File::createTempFile ("plugins");
    folder.createDirectory();
    const auto clap = folder.getChildFile ("Nothing.clap");
    clap.replaceWithText ("not a plug-in");

    const auto result = loadAndWait (host, clap.getFullPathName());
    // Checked apart from ok, so that a load whose callback never came is not taken for one that
    // reported failure.
    ASSERT_TRUE (result.finished);
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (
        result.message.startsWith ("No plugins found in the selected file.\n\nFile: " + clap.getFullPathName()));
    EXPECT_FALSE (host.loading.load());
    // The sentinel has to go after a scan that returns, even one that finds nothing; left behind,
    // it would make the next load report a crash.
    EXPECT_FALSE (getScanSentinelFile (clap.getFullPathName()).exists());
    EXPECT_TRUE (host.recentPaths.isEmpty());

    // A sentinel left by a scan that never returned: the load is refused once without a scan, then retried.
    const auto path = testPlugin ("Velmora Test Sine").getFullPathName();
    // A description cached by an earlier load would let this one skip the scan, and the sentinel
    // belongs to the scan.
    getPluginCacheFile (path).deleteFile();
    getScanSentinelFile (path).create();
    const auto refused = loadAndWait (host, path);
    EXPECT_FALSE (refused.ok);
    EXPECT_TRUE (refused.message.startsWith ("This plugin crashed while being scanned last time."));
    // The refusal removes the sentinel, which is why the same path loads on the next try.
    EXPECT_FALSE (getScanSentinelFile (path).exists());
    EXPECT_TRUE (loadAndWait (host, path).ok);
    folder.deleteRecursively();
}

TEST (SynthHost, ANewerRequestOrAnUnloadCancelsTheOlderOneSilently)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    int firstCalls = 0;
    // Not waited for, so this request is still under way when the next one is made.
    host.loadPluginFromFile (testPlugin ("Velmora Test Sine").getFullPathName(),
                             [&firstCalls] (bool, const juce::String&) { ++firstCalls; });
    const auto second = loadAndWait (host, testPlugin ("Vital").getFullPathName());
    ASSERT_TRUE (second.ok);
    // The condition never holds, so this just runs the message loop for the given time and lets a
    // late callback arrive and be counted.
    pumpUntil ([] { return false; }, 300);
    // A superseded request calls back neither with success nor with failure.
    EXPECT_EQ (firstCalls, 0);
    EXPECT_EQ (host.getPluginName(), "Vital");

    host.loadPluginFromFile (testPlugin ("Velmora Test Sine").getFullPathName(),
                             [&firstCalls] (bool, const juce::String&) { ++firstCalls; });
    // Unloading also cancels a load that has not finished: no callback, no plug-in, the loading
    // flag cleared and no deadman file left.
    host.unloadPlugin();
    pumpUntil ([] { return false; }, 500);
    EXPECT_EQ (firstCalls, 0);
    EXPECT_FALSE (host.isPluginReady());
    EXPECT_FALSE (host.loading.load());
    EXPECT_FALSE (getDeadmanFile().exists());
}

TEST (SynthHost, TheKnownSynthsVoicesMpeAndBendRange)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    // With no plug-in loaded the settings can be read, and the found flags say that their values
    // mean nothing.
    EXPECT_FALSE (host.readVitalSettings().voicesFound);
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Vital").getFullPathName()).ok);

    // Its MPE switch was turned on by the load.
    auto settings = host.readVitalSettings();
    EXPECT_TRUE (settings.mpeFound);
    EXPECT_TRUE (settings.mpeEnabled);
    EXPECT_TRUE (settings.voicesFound);
    EXPECT_EQ (settings.voices, 8);
    EXPECT_EQ (settings.voicesMax, 32);
    EXPECT_TRUE (settings.bendFound);
    EXPECT_DOUBLE_EQ (settings.bendRange, 48.0);
    EXPECT_DOUBLE_EQ (settings.bendRangeMax, 96.0);

    // 100 is above the maximum of 32. It is refused, not cut to 32, and the count stays at 8.
    EXPECT_FALSE (host.setVitalVoices (100));
    EXPECT_EQ (host.readVitalSettings().voices, 8);
    EXPECT_TRUE (host.setVitalVoices (16));
    EXPECT_EQ (host.readVitalSettings().voices, 16);
    EXPECT_TRUE (host.setVitalBendAndMpe (24.0));
    EXPECT_DOUBLE_EQ (host.readVitalSettings().bendRange, 24.0);

    // Another plug-in gets the defaults.
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
    // The setters report false for a plug-in that is not the known synth, and the settings read
    // before do not linger.
    EXPECT_FALSE (host.setVitalBendAndMpe (24.0));
    EXPECT_FALSE (host.readVitalSettings().bendFound);
}

TEST (SynthHost, ParameterLearnFindsTheMovedParameter)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    juce::String name;
    // Learning may be started with no plug-in loaded; polling then finds nothing and returns -1.
    host.startParamLearn();
    EXPECT_EQ (host.pollParamLearn (name), -1);

    ASSERT_TRUE (loadAndWait (host, testPlugin ("Vital").getFullPathName()).ok);
    auto& parameters = host.getPluginInstance()->getParameters();

    host.startParamLearn();
    // The first eight polls calibrate, so a move can be learned by value only after them.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (host.pollParamLearn (name), -1);

    // setValue does not tell the host's listeners, so the move has to be found by comparing values
    // between polls.
    parameters[1]->setValue (parameters[1]->getValue() + 0.1f);
    EXPECT_EQ (host.pollParamLearn (name), 1);
    EXPECT_EQ (name, "Pitch Bend Range");
    // Finding a parameter ends learning by itself; no stop is needed.
    EXPECT_FALSE (host.learnActive);

    // Stop picks the largest move.
    host.startParamLearn();
    // Both moves come before any poll. Stopping compares 0.3 on parameter 0 with 0.1 on parameter
    // 3 and returns the larger, without calibration.
    parameters[0]->setValue (parameters[0]->getValue() + 0.3f);
    parameters[3]->setValue (parameters[3]->getValue() + 0.1f);
    EXPECT_EQ (host.stopParamLearn (name), 0);
    EXPECT_EQ (name, "Gain");

    // A gesture on the plug-in's own editor wins at the next poll.
    host.startParamLearn();
    // The gesture changes no value and no calibrating poll has run, so it is the gesture alone
    // that gets parameter 3 learned.
    parameters[3]->beginChangeGesture();
    parameters[3]->endChangeGesture();
    EXPECT_EQ (host.pollParamLearn (name), 3);
}

TEST (SynthHost, AParameterThatMovesOnItsOwnWhileLearnCalibratesNeedsALargerMoveToBeLearned)
{
    PreparedHost prepared;
    auto& host = prepared.host;
    juce::String name;
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Vital").getFullPathName()).ok);
    auto& parameters = host.getPluginInstance()->getParameters();
    // The cases below use indices 2 and 3.
    ASSERT_GE (parameters.size(), 4);

    // Starting in the middle leaves room for each move: the largest ends near 0.714, well inside 0
    // to 1, so no move is cut short.
    for (auto* parameter : parameters)
        parameter->setValue (0.5f);

    struct Move
    {
        int parameter;
        float by;
        int learned;
    };

    // A drifting parameter is learned only past 0.2; a steady one past 0.02, the one that moved once included
    for (const auto& m : { Move { 2, 0.15f, -1 }, Move { 2, 0.21f, 2 }, Move { 3, 0.03f, 3 } })
    {
        host.startParamLearn();

        // While the first eight polls calibrate, parameter 2 drifts at two polls in a row and parameter 3 moves
        // at one poll only
        for (int poll = 0; poll < 8; ++poll)
        {
            // The values are 0.502 at the first poll and 0.504 from the second on, so the drift is
            // over before calibration ends and must still be remembered.
            parameters[2]->setValue (0.5f + 0.002f * (float) juce::jmin (poll + 1, 2));
            parameters[3]->setValue (poll < 4 ? 0.5f : 0.501f);
            EXPECT_EQ (host.pollParamLearn (name), -1) << poll;
        }

        // Moves are measured from where calibration left the value: 0.504 for parameter 2, so the
        // 0.15 case ends at 0.654 and is ignored.
        const auto before = parameters[m.parameter]->getValue();
        parameters[m.parameter]->setValue (before + m.by);
        EXPECT_EQ (host.pollParamLearn (name), m.learned) << m.parameter << " by " << m.by;
        // A move that is too small leaves learning active, so the next round also shows that
        // startParamLearn begins afresh while a learn is running.
        EXPECT_EQ (host.learnActive, m.learned < 0) << m.parameter << " by " << m.by;
        parameters[m.parameter]->setValue (before);
    }
}

TEST (SynthHost, LoadsADebianLv2SynthAndPlaysANote)
{
    const juce::String jx10 = "http://drobilla.net/plugins/mda/JX10";

    if (! juce::File ("/usr/lib/lv2/mda.lv2").isDirectory())
        GTEST_SKIP() << "mda-lv2 is not installed (scripts/setup.sh installs it)";

    PreparedHost prepared;
    auto& host = prepared.host;
    // An LV2 plug-in is named by its URI, and it goes through the same load call as a file path.
    const auto result = loadAndWait (host, jx10);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (host.getPluginName(), "MDA JX10");

    // A plain tone: one oscillator, no glide, no vibrato.
    for (auto* parameter : host.getPluginInstance()->getParameters())
    {
        const auto name = parameter->getName (64);

        if (name == "OSC Mix" || name == "Glide" || name == "Vibrato")
            parameter->setValueNotifyingHost (0.0f);
    }

    renderPastWarmUp (host, blockSize);

    const auto audio = renderBlocks (host, blockSize, 60, noteOn (1, 57));
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.01f);
    const auto frequency = measureFundamental (audio, 0, rate);
    std::cout << "JX10 note 57 measured at " << frequency << " Hz\n";
    // Note 57 is an octave below note 69, hence 220 Hz.
    EXPECT_NEAR (centsBetween (frequency, 220.0), 0.0, 10.0);
}
TEST (SynthHost, ItsLoadLogIsRotatedAtItsFirstLineOnlyOnceItHasGrownPastTwoMebibytes)
{
    // Two mebibytes, 2 * 1024 * 1024 bytes. A log of exactly this size is kept; one byte more and
    // it is rotated.
    constexpr juce::int64 limit = 2097152;
    const auto path = testPlugin ("Velmora Test Sine").getFullPathName();

    struct Case
    {
        juce::int64 size;
        bool rotated;
    };

    for (const auto& c : { Case { limit, false }, Case { limit + 1, true } })
    {
        // A folder of its own gives the log a new path, so the next load's first line is its first line
        TemporaryFolder temporary;
        velmora::engine::setFolderOverrideRoot (temporary.folder);
        // Runs on every way out of the round, a failed ASSERT included. Declared after the
        // temporary folder, it is destroyed first, so the usual folders are back before that one
        // is deleted.
        const juce::ScopeGuard backToTheUsualFolders { [] { velmora::engine::setFolderOverrideRoot ({}); } };
        // Asked for after the override is set, since the path follows the folder root.
        const auto log = getBreadcrumbLogFile();
        log.getParentDirectory().createDirectory();
        juce::MemoryBlock old ((size_t) c.size);
        std::fill_n (static_cast<char*> (old.getData()), old.getSize(), 'o');
        ASSERT_TRUE (log.replaceWithData (old.getData(), old.getSize()));

        {
            // The host is destroyed at the end of this block, before the log is read.
            PreparedHost prepared;
            const auto result = loadAndWait (prepared.host, path);
            EXPECT_TRUE (result.ok) << result.message;
        }

        const auto text = log.loadFileAsString();
        EXPECT_EQ (text.startsWith ("(rotated - older breadcrumbs discarded)\r\n"), c.rotated) << c.size;
        // A kept log has grown by the load's lines; a rotated one lost its old bytes and is far
        // smaller than it was.
        EXPECT_EQ (log.getSize() > c.size, ! c.rotated) << c.size;
        EXPECT_TRUE (text.contains ("Load complete")) << c.size;

        // Later lines of the same run append, whatever the size
        writeHostBreadcrumb ("after the load");
        EXPECT_TRUE (log.loadFileAsString().startsWith (c.rotated ? "(rotated" : "oooo")) << c.size;
    }
}
} // namespace synthhosttest

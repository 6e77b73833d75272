/*
 * Drives the effect chain and the MIDI generator slot through a fake JUCE plug-in format, so
 * loading, audio, MIDI and saved state are checked without real plug-ins. The fixture writes small
 * files whose names tell the format what to describe and how creation ends, and the fake effect
 * keeps counters that the tests read afterwards. Loads report through callbacks run by the message
 * loop, so a test starts a load, pumps until the callback has counted, then looks at the slot.
 * Settings are made on a slot after its load, because a load resets them.
 */
#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/MidiGeneratorSlot.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** An effect that halves its input, reports a latency, counts the MIDI it gets and keeps a state byte. */
struct FakeEffect : juce::AudioPluginInstance
{
    explicit FakeEffect (int latency) { setLatencySamples (latency); }
    const juce::String getName() const override { return "Fake"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = "Fake"; }
    void prepareToPlay (double, int) override { ++prepares; }
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override
    {
        // Halving makes the wet part recognisable: an input of 1.0 leaves as 0.5, and at a mix of
        // 0.5 it contributes 0.25.
        b.applyGain (0.5f);
        // Counted before the note below is added, so midiSeen holds incoming events alone.
        midiSeen += m.getNumEvents();
        for (const auto meta : m)
            minPosition = juce::jmin (minPosition, meta.samplePosition);
        // The extra note makes the MIDI output differ from the input: a generator gets one event
        // out of an empty buffer, and a chain that let it through would change the event count of
        // the block.
        m.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    }
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& m) override { m.append (&stateByte, 1); }
    void setStateInformation (const void* d, int n) override
    {
        // With no bytes the current state stays and the pointer is not read.
        if (n > 0)
            stateByte = *static_cast<const char*> (d);
    }

    int prepares = 0, midiSeen = 0, minPosition = 1 << 30;
    char stateByte = 'a';
};

/** Files named *.fx hold plug-ins: "inst+fx" an instrument and an effect, "latNN" an effect of NN samples'
    latency, "fail" one whose creation fails. Creation completes a few messages later. */
struct FakeFormat : juce::AudioPluginFormat
{
    juce::String getName() const override { return "Fake"; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& out, const juce::String& path) override
    {
        const auto stem = juce::File (path).getFileNameWithoutExtension();
        const auto add = [&] (const juce::String& n, bool instrument)
        {
            auto* d = out.add (new juce::PluginDescription());
            d->name = n;
            d->fileOrIdentifier = path;
            // The format manager picks the format by this name at creation, so it has to equal
            // getName().
            d->pluginFormatName = getName();
            d->isInstrument = instrument;
        };
        // The instrument goes in ahead of the effect, so a loader that merely took the first
        // description would pick the wrong one. For inst+fx the list is Inst, then inst+fx.
        if (stem.startsWith ("inst"))
            add ("Inst", true);
        if (stem.startsWith ("onlyinst"))
            add ("Inst2", true);
        if (! stem.startsWith ("onlyinst"))
            add (stem, false);
    }
    bool fileMightContainThisPluginType (const juce::String& p) override { return p.endsWith (".fx"); }
    juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id; }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

protected:
    // Runs the callback before returning, with either an error text or the finished plug-in; the
    // delay a test sees comes from outside this method.
    void createPluginInstance (const juce::PluginDescription& d, double, int, PluginCreationCallback cb) override
    {
        if (d.name == "fail")
            return cb (nullptr, "creation failed");
        const auto latency = d.name.startsWith ("lat") ? d.name.substring (3).getIntValue() : 0;
        auto made = std::make_unique<FakeEffect> (latency);
        // 48000 and 64 differ from the 44100 and 512 that an unprepared chain is expected to set,
        // so a test can see that the load replaced them.
        made->setPlayConfigDetails (2, 2, 48000, 64);
        if (d.isInstrument)
            made->stateByte = 'i';
        cb (std::move (made), {});
    }
};

struct FxChainTest : ::testing::Test
{
    void SetUp() override
    {
        formats.addFormat (new FakeFormat());
        for (auto n : { "fx", "inst+fx", "onlyinst", "lat64", "lat20000", "fail", "second" })
            folder.getFile().getChildFile (juce::String (n) + ".fx").replaceWithText ("x");
    }

    juce::String path (const juce::String& stem) const
    {
        return folder.getFile().getChildFile (stem + ".fx").getFullPathName();
    }

    struct Result
    {
        int calls = 0;
        bool ok = false;
        juce::String message;
    };

    // Starts a load and pumps messages until its callback has run or the wait runs out. In the
    // latter case calls stays 0 and ok false, so the caller's checks fail and the test does not
    // hang.
    std::shared_ptr<Result> load (FxChain& chain, int slot, const juce::String& p)
    {
        // Shared with the callback, which may still run after a wait that gave up and this
        // function has returned.
        auto r = std::make_shared<Result>();
        chain.loadSlotPlugin (slot, p, formats,
                              [r] (bool ok, const juce::String& m)
                              {
                                  ++r->calls;
                                  r->ok = ok;
                                  r->message = m;
                              });
        testsupport::pumpUntil ([r] { return r->calls > 0; }, 2000);
        return r;
    }

    static FakeEffect* effectIn (FxChain& chain, int slot)
    {
        return dynamic_cast<FakeEffect*> (chain.getSlot (slot).instance.get());
    }

    juce::AudioPluginFormatManager formats;
    // createTempFile just picks an unused name, so the constructor has to make the directory. dir
    // is initialised before the constructor body runs.
    struct Folder
    {
        Folder() { dir.createDirectory(); }
        ~Folder() { dir.deleteRecursively(); }
        const juce::File& getFile() const { return dir; }
        juce::File dir = juce::File::createTempFile ("fxchain");
    } folder;
};
} // namespace

TEST_F (FxChainTest, LoadFailuresReportTheirReason)
{
    FxChain chain;
    struct Case
    {
        int slot;
        juce::String path, message;
    };
    // Slots 0 to 3 are valid, so 4 and -1 lie just past either end. The third case keeps the part
    // after the last backslash, also on a platform whose separator is a slash. The last one passes
    // FakeFormat's error text on unchanged.
    for (const auto& c : { Case { 4, path ("fx"), "bad slot" }, Case { -1, path ("fx"), "bad slot" },
                           Case { 0, "C:\\Plugins\\Foo.vst3", "No plugin found in Foo.vst3" },
                           Case { 0, path ("fail"), "creation failed" } })
    {
        auto r = load (chain, c.slot, c.path);
        EXPECT_EQ (r->calls, 1);
        EXPECT_FALSE (r->ok);
        EXPECT_EQ (r->message, c.message) << c.path;
    }
    EXPECT_EQ (chain.getSlot (0).instance, nullptr);
}

// With both kinds in one file the effect wins although the instrument is listed first; with an
// instrument alone, the slot takes the instrument.
TEST_F (FxChainTest, ChoosesTheEffectOverAnInstrument)
{
    FxChain chain;
    ASSERT_TRUE (load (chain, 0, path ("inst+fx"))->ok);
    EXPECT_EQ (chain.getSlot (0).name, "inst+fx");
    ASSERT_TRUE (load (chain, 1, path ("onlyinst"))->ok);
    EXPECT_EQ (chain.getSlot (1).name, "Inst2");
}

// The second load starts before messages are pumped, so both are pending together. The older one
// is dropped without its callback, so a caller cannot count on hearing about a load that was
// overtaken.
TEST_F (FxChainTest, OnlyTheNewestOfTwoLoadsIsInstalled)
{
    FxChain chain;
    auto first = std::make_shared<int> (0), second = std::make_shared<int> (0);
    chain.loadSlotPlugin (0, path ("fx"), formats, [first] (bool, const juce::String&) { ++*first; });
    chain.loadSlotPlugin (0, path ("second"), formats, [second] (bool, const juce::String&) { ++*second; });
    testsupport::pumpUntil ([second] { return *second > 0; }, 2000);
    // The condition is never true, so this pumps for the whole time and gives a late first
    // completion the chance to show up.
    testsupport::pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (*first, 0);
    EXPECT_EQ (*second, 1);
    EXPECT_EQ (chain.getSlot (0).name, "second");
}

TEST_F (FxChainTest, MixAddsTheDryCopyDelayedByTheLatency)
{
    // FakeEffect reports its latency without delaying, so the wet and dry parts of an impulse at
    // 10 separate. With lat64 the wet part stays at 10 as 1.0 * 0.5 * 0.5 = 0.25 and the dry part
    // lands at 10 + 64 = 74 as 0.5. With lat20000 the dry copy is not delayed: 0.25 + 0.5 = 0.75
    // at 10 and nothing at 74.
    for (const auto& [stem, expectDelay] : { std::pair<const char*, bool> { "lat64", true }, { "lat20000", false } })
    {
        FxChain chain;
        chain.prepareToPlay (48000, 256);
        ASSERT_TRUE (load (chain, 0, path (stem))->ok);
        chain.getSlot (0).mix = 0.5f;

        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        audio.setSample (0, 10, 1.0f);
        chain.processBlock (audio, nullptr, nullptr);

        EXPECT_FLOAT_EQ (audio.getSample (0, 10), expectDelay ? 0.25f : 0.75f) << stem;
        EXPECT_FLOAT_EQ (audio.getSample (0, 74), expectDelay ? 0.5f : 0.0f) << stem;
    }
}

TEST_F (FxChainTest, FullMixBlocksTooLongAndMidiPositions)
{
    FxChain chain;
    chain.prepareToPlay (48000, 64);
    ASSERT_TRUE (load (chain, 0, path ("fx"))->ok);
    chain.getSlot (0).recvMidi = true;
    EXPECT_TRUE (chain.anySlotReceivesMidi());

    juce::AudioBuffer<float> audio (3, 64);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), 1.0f, 64);
    juce::MidiBuffer midi;
    // Of the events at -3, 0 and 5 the effect sees two, with a lowest position of 0, so the early
    // one is dropped. Had it been moved to 0, the count would be 3.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), -3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.5f), 5);
    chain.processBlock (audio, nullptr, &midi);
    EXPECT_FLOAT_EQ (audio.getSample (0, 3), 0.5f);
    EXPECT_FLOAT_EQ (audio.getSample (2, 3), 1.0f); // a third channel passes the slots untouched
    EXPECT_EQ (effectIn (chain, 0)->midiSeen, 2);
    EXPECT_EQ (effectIn (chain, 0)->minPosition, 0);
    // FakeEffect added a note to the buffer it was given, so that buffer has to be a copy.
    EXPECT_EQ (midi.getNumEvents(), 3); // no slot changes the block's MIDI

    // One sample more than the 64 prepared for. The effect is skipped and masterGain still
    // applies, giving 1.0 * 2.0 = 2.0; with the effect it would be 1.0.
    juce::AudioBuffer<float> longer (2, 65);
    juce::FloatVectorOperations::fill (longer.getWritePointer (0), 1.0f, 65);
    chain.masterGain = 2.0f;
    chain.processBlock (longer, nullptr, nullptr);
    EXPECT_FLOAT_EQ (longer.getSample (0, 0), 2.0f);
}

TEST_F (FxChainTest, ClearingKeepsSettingsAndTheNextLoadResetsThem)
{
    FxChain chain;
    ASSERT_TRUE (load (chain, 2, path ("fx"))->ok);
    // The same reference is read after the clearing and after the next load, so a slot has to be
    // emptied and refilled in place.
    auto& s = chain.getSlot (2);
    s.bypass = true;
    s.recvMidi = true;
    s.mix = 0.3f;
    s.gain = 0.7f;
    chain.clearSlot (2);
    EXPECT_EQ (s.instance, nullptr);
    EXPECT_TRUE (s.name.isEmpty());
    EXPECT_TRUE (s.bypass.load());
    EXPECT_FLOAT_EQ (s.mix.load(), 0.3f);
    // A fresh load starts with bypass and recvMidi off, mix 1 and gain 1. A restore differs: the
    // saved settings hold after its load.
    ASSERT_TRUE (load (chain, 2, path ("fx"))->ok);
    EXPECT_FALSE (s.bypass.load());
    EXPECT_FALSE (s.recvMidi.load());
    EXPECT_FLOAT_EQ (s.mix.load(), 1.0f);
    EXPECT_FLOAT_EQ (s.gain.load(), 1.0f);
}

TEST_F (FxChainTest, MissingAndFailingPluginsKeepTheirSavedSlot)
{
    juce::XmlElement saved ("FxChain");
    saved.setAttribute ("masterGain", 0.5);
    const auto stateText = []
    {
        juce::MemoryBlock b;
        b.append ("z", 1);
        return b.toBase64Encoding();
    }();
    struct Case
    {
        int index;
        juce::String file, name;
    };
    // Slot 0 names a file that does not exist, slot 1 one whose creation fails, slot 2 a file
    // outside the scan folder, and 7 is no slot. The first three are kept for the next save, the
    // last is ignored.
    for (const auto& c : { Case { 0, "/nowhere/Gone.fx", "" }, Case { 1, path ("fail"), "Failing" },
                           Case { 2, "/etc/hostname", "Outside" }, Case { 7, path ("fx"), "Bad index" } })
    {
        auto* e = saved.createNewChildElement ("Slot");
        e->setAttribute ("index", c.index);
        e->setAttribute ("file", c.file);
        e->setAttribute ("name", c.name);
        e->setAttribute ("bypass", "1");
        e->setAttribute ("mix", 0.25);
        e->setAttribute ("state", stateText);
    }

    FxChain chain;
    chain.getScanFolders = [this] { return juce::Array<juce::File> { folder.getFile() }; };
    juce::StringArray reported;
    chain.onPluginMissing = [&] (int i, const juce::String& n) { reported.add (juce::String (i) + ":" + n); };
    chain.restoreState (saved, formats, {});
    // Read after restoreState has returned, so changes it made itself are already counted and the
    // pump waits for the load in slot 1 to end.
    const auto beforeLoads = chain.version.load();
    testsupport::pumpUntil ([&] { return chain.version.load() > beforeLoads; }, 2000); // the failed load kept it

    // Slot 0 is reported by its file's stem, slot 2 by its saved name. Slot 1 is absent because
    // its file was found and creation failed later; it is still marked missing below.
    EXPECT_EQ (reported.joinIntoString (","), "0:Gone,2:Outside");
    EXPECT_FLOAT_EQ (chain.masterGain.load(), 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (chain.getSlot (i).missing) << i;
        EXPECT_EQ (chain.getSlot (i).instance, nullptr) << i;
    }

    auto written = chain.writeState();
    EXPECT_EQ (written->getNumChildElements(), 3);
    for (auto* e : written->getChildWithTagNameIterator ("Slot"))
    {
        EXPECT_EQ (e->getStringAttribute ("state"), stateText);
        EXPECT_EQ (e->getStringAttribute ("bypass"), "1");
        EXPECT_DOUBLE_EQ (e->getDoubleAttribute ("mix"), 0.25);
    }
}

TEST_F (FxChainTest, RestoredSlotLoadsAndTakesItsState)
{
    FxChain source;
    ASSERT_TRUE (load (source, 3, path ("fx"))->ok);
    effectIn (source, 3)->stateByte = 'q';
    source.getSlot (3).gain = 0.5f;
    auto saved = source.writeState();

    FxChain chain;
    chain.getScanFolders = [this] { return juce::Array<juce::File> { folder.getFile() }; };
    int restored = 0;
    chain.restoreState (*saved, formats, [&] { ++restored; });

    // Saved before the load has finished, the chain is written as the document has it.
    EXPECT_TRUE (chain.writeState()->isEquivalentTo (saved.get(), false));

    testsupport::pumpUntil ([&] { return restored > 0; }, 2000);
    ASSERT_NE (effectIn (chain, 3), nullptr);
    EXPECT_EQ (effectIn (chain, 3)->stateByte, 'q');
    EXPECT_FLOAT_EQ (chain.getSlot (3).gain.load(), 0.5f);
}

TEST_F (FxChainTest, LearnKeepsTheFirstParameterTouched)
{
    FxChain chain;
    auto& gesture = chain.learnGestures[2];
    // The listener writes through this pointer, so target and slotIndex have to be set before the
    // first gesture arrives.
    gesture.target = &chain.learnedCode;
    gesture.slotIndex = 2;
    gesture.audioProcessorParameterChangeGestureBegin (nullptr, 7);
    gesture.audioProcessorParameterChangeGestureBegin (nullptr, 9);
    // Slot and parameter share one number: 2 * 100000 + 7 = 200007. The touch of 9 finds a code
    // already stored and leaves it.
    EXPECT_EQ (chain.learnedCode.load(), 200007);
}

TEST_F (FxChainTest, GeneratorRewritesMidiAndKeepsBypassThroughRestore)
{
    MidiGeneratorSlot generator;
    generator.getScanFolders = [this] { return juce::Array<juce::File> { folder.getFile() }; };
    generator.prepareToPlay (48000, 64);
    int restored = 0;
    juce::XmlElement element ("MidiGenerator");
    element.setAttribute ("bypass", "1");
    element.setAttribute ("file", path ("fx"));
    element.setAttribute ("name", "Gen");
    element.setAttribute ("state", "");
    generator.restoreState (element, formats, [&] { ++restored; });
    EXPECT_TRUE (generator.writeState()->isEquivalentTo (&element, false)); // still loading: kept as read
    testsupport::pumpUntil ([&] { return restored > 0; }, 2000);
    EXPECT_TRUE (generator.bypass.load());
    EXPECT_TRUE (generator.hasPlugin());

    juce::MidiBuffer midi;
    // The result is 0 while bypassed and 1 once the plug-in has run and added its note.
    EXPECT_EQ (generator.processBlock (midi, nullptr, 64), 0);
    generator.bypass = false;
    EXPECT_EQ (generator.processBlock (midi, nullptr, 64), 1);
    EXPECT_EQ (generator.processBlock (midi, nullptr, 65), 0); // longer than prepared: untouched

    EXPECT_EQ (generator.writeState()->getStringAttribute ("file"), path ("fx"));
    // Unloading on request drops the file from the saved state, unlike a plug-in that could not be
    // loaded.
    generator.unload();
    EXPECT_FALSE (generator.writeState()->hasAttribute ("file"));

    // A document's generator outside the plug-in folders is not loaded, and stays in the document.
    MidiGeneratorSlot outside;
    outside.getScanFolders = [] { return juce::Array<juce::File> { juce::File ("/nowhere") }; };
    outside.restoreState (element, formats, {});
    EXPECT_FALSE (outside.hasPlugin());
    EXPECT_EQ (outside.writeState()->getStringAttribute ("file"), path ("fx"));
    EXPECT_EQ (outside.writeState()->getStringAttribute ("name"), "Gen");
}

TEST_F (FxChainTest, StaleGeneratorCompletionNeverWins)
{
    MidiGeneratorSlot generator;
    auto calls = std::make_shared<int> (0);
    // The two callbacks add 1 and 10, so the sum tells them apart: 10 means the second alone, 11
    // both.
    generator.loadPlugin (path ("fx"), formats, [calls] (bool, const juce::String&) { ++*calls; });
    generator.loadPlugin (path ("second"), formats, [calls] (bool, const juce::String&) { *calls += 10; });
    testsupport::pumpUntil ([calls] { return *calls >= 10; }, 2000);
    testsupport::pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (*calls, 10);
    EXPECT_EQ (generator.getName(), "second");
}

TEST_F (FxChainTest, EmptyingASlotWhileItLoadsKeepsItEmpty)
{
    FxChain chain;
    MidiGeneratorSlot generator;
    auto calls = std::make_shared<int> (0);
    chain.loadSlotPlugin (1, path ("fx"), formats, [calls] (bool, const juce::String&) { ++*calls; });
    generator.loadPlugin (path ("fx"), formats, [calls] (bool, const juce::String&) { ++*calls; });
    // Both loads are still pending here. Emptying has to cancel them, otherwise a completion
    // arriving later would fill a slot that was just emptied. Their callbacks are dropped too.
    chain.clearSlot (1);
    generator.unload();
    testsupport::pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (*calls, 0);
    EXPECT_EQ (chain.getSlot (1).instance, nullptr);
    EXPECT_FALSE (generator.hasPlugin());

    // A load after the clearing is installed as usual.
    chain.loadSlotPlugin (1, path ("second"), formats, [calls] (bool, const juce::String&) { ++*calls; });
    testsupport::pumpUntil ([calls] { return *calls > 0; }, 2000);
    EXPECT_EQ (chain.getSlot (1).name, "second");
}

TEST_F (FxChainTest, ScanThatCrashedLastTimeIsRefusedOnce)
{
    FxChain chain;
    // The sentinel marks a scan in progress, so one that exists before a load means the earlier
    // scan did not finish. Creating it by hand plays the part of the crash.
    const auto sentinel = getScanSentinelFile (path ("fx"));
    sentinel.getParentDirectory().createDirectory();
    ASSERT_TRUE (sentinel.create().wasOk());

    // Refusing deletes the sentinel, so the block holds for one attempt; the next load scans again
    // and leaves no sentinel behind.
    auto refused = load (chain, 0, path ("fx"));
    EXPECT_FALSE (refused->ok);
    EXPECT_TRUE (refused->message.contains ("crashed while being scanned"));
    EXPECT_FALSE (sentinel.exists());
    EXPECT_TRUE (load (chain, 0, path ("fx"))->ok);
    EXPECT_FALSE (sentinel.exists());
}

TEST_F (FxChainTest, ALoadIntoAnEmptySlotAnnouncesItAndAnUnpreparedChainPreparesItLater)
{
    FxChain chain;
    std::vector<int> closing;
    chain.onSlotWillChange = [&closing] (int slot) { closing.push_back (slot); };
    ASSERT_TRUE (load (chain, 2, path ("fx"))->ok);
    EXPECT_EQ (closing, std::vector<int> { 2 }); // also when nothing was there before

    auto* effect = effectIn (chain, 2);
    ASSERT_NE (effect, nullptr);
    // The chain has not been prepared, so the load leaves the effect unprepared but already gives
    // it two channels each way and the default 44100 and 512.
    EXPECT_EQ (effect->prepares, 0);
    EXPECT_EQ (effect->getTotalNumInputChannels(), 2);
    EXPECT_EQ (effect->getTotalNumOutputChannels(), 2);
    EXPECT_DOUBLE_EQ (effect->getSampleRate(), 44100.0);
    EXPECT_EQ (effect->getBlockSize(), 512);

    chain.prepareToPlay (48000.0, 256);
    EXPECT_EQ (effect->prepares, 1);

    // A generator's replace callback runs only when a plug-in is already there.
    MidiGeneratorSlot generator;
    int closings = 0;
    generator.onBeforeReplace = [&closings] { ++closings; };

    // The first load finds the generator empty and the second replaces a plug-in, so the count
    // goes 0, then 1.
    for (const int expected : { 0, 1 })
    {
        auto done = std::make_shared<int> (0);
        generator.loadPlugin (path ("fx"), formats, [done] (bool, const juce::String&) { ++*done; });
        testsupport::pumpUntil ([done] { return *done > 0; }, 2000);
        EXPECT_TRUE (generator.hasPlugin());
        EXPECT_EQ (closings, expected);
    }
}

TEST_F (FxChainTest, ARestoredSlotWithoutStateKeepsThePluginsOwnStateButTakesItsSettings)
{
    FxChain source;
    ASSERT_TRUE (load (source, 1, path ("fx"))->ok);
    effectIn (source, 1)->stateByte = 'q';
    source.getSlot (1).mix = 0.5f;
    source.getSlot (1).gain = 0.8f;
    auto saved = source.writeState();
    auto* slotElement = saved->getChildByName ("Slot");
    ASSERT_NE (slotElement, nullptr);
    // Takes away the 'q' saved above while the other attributes stay, which shows that settings
    // and plug-in state are restored independently.
    slotElement->setAttribute ("state", "");

    FxChain chain;
    chain.getScanFolders = [this] { return juce::Array<juce::File> { folder.getFile() }; };
    int restored = 0;
    chain.restoreState (*saved, formats, [&restored] { ++restored; });
    testsupport::pumpUntil ([&restored] { return restored > 0; }, 2000);

    ASSERT_NE (effectIn (chain, 1), nullptr);
    EXPECT_EQ (effectIn (chain, 1)->stateByte, 'a'); // as the plug-in was made
    EXPECT_FLOAT_EQ (chain.getSlot (1).mix.load(), 0.5f);
    EXPECT_FLOAT_EQ (chain.getSlot (1).gain.load(), 0.8f);
}

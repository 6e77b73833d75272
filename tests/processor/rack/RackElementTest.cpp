/*
 * Feeds rack XML to a RackUnderTest and checks the running layers, the document beside them and
 * the XML that is written back. The RackElement tests cover reading, clamping, migrating and
 * saving; the RackLayers and RackShareGroups tests go on to change copies, remove layers and
 * relink groups through the same io object. Much rests on one rule: a layer whose plug-in did not
 * load keeps its element in the document and is saved from it. The lock-watching classes check
 * that replaced plug-in copies are released outside the rack lock.
 */
#include "processor/rack/RackElementSupport.h"

#include "processor/rack/graph/TreeDifferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velmora::processor;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rackelementtest
{
using racktest::describe;
using racktest::pluginXml;
using racktest::RackUnderTest;
using racktest::recorderLayer;

namespace
{
// JUCE puts the byte count and a dot in front of the encoded characters, so "hello world" gives
// text that starts with "11.".
juce::String stateText (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding();
}
} // namespace

TEST (RackElement, StateTextIsDecodedOnlyWhenItsSizeFits)
{
    const auto good = stateText ("hello world");
    // The size in front has to agree with the characters after the dot. The 11 bytes relabelled as
    // 12 or as 4000000000 are refused, while "0." is a valid empty state. A missing, negative or
    // overlong number fails as well.
    const struct
    {
        juce::String text;
        bool decodes;
    } cases[] = {
        { good, true },
        { "0.", true },
        { "4000000000." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "12." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "99999999999999999999.abc", false },
        { "abc", false },
        { ".abc", false },
        { "", false },
        { "-3.abc", false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock out;
        EXPECT_EQ (rack::decodeStateText (c.text, out), c.decodes) << c.text;
    }

    juce::MemoryBlock out;
    // The text announces 11 bytes and the cap is 4, so it is refused and the block stays empty.
    EXPECT_FALSE (rack::decodeStateText (good, out, 4)); // over the cap
    EXPECT_EQ (out.getSize(), 0u);
}

TEST (RackElement, NothingIsWrittenWhileTheRackIsOffAndLayerZeroUnused)
{
    // In a fresh document the rack is off and no layer is in use, so the parent gets no rack
    // element and `write` returns null.
    RackUnderTest r;
    EXPECT_EQ (r.write(), nullptr);
}

TEST (RackElement, ADefaultRackWritesOnlyItsRequiredFields)
{
    RackUnderTest r;
    // The switch alone is enough to get an element. Layer 0 is then listed with its default values
    // although no plug-in was loaded into it.
    r.doc.rackDrivesSound.store (true);
    const auto e = r.write();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (
        e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
        "<Loomwork on=\"1\"><Layer i=\"0\" copies=\"8\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/></Loomwork>");
}

TEST (RackElement, ElementToRunningRackToElementIsTheSame)
{
    const auto fx = "<Fx mix=\"0.5\" midi=\"1\" noteCh=\"3\">" + pluginXml ("Echo") + "</Fx>";
    const auto xml =
        "<Loomwork on=\"1\" multicore=\"0\" fxReturn=\"1\">"
        "<BusFx bus=\"2\" midi=\"0\" bypass=\"1\" mix=\"0.25\" state=\""
        + stateText ("bus fx") + "\">" + pluginXml ("Verb")
        + "</BusFx>"
          "<Monitor id=\"3\" from=\"L1\" port=\"0\" type=\"2\"/>"
          "<OutNode id=\"out_p2\"/>"
          "<ZoneCard id=\"4\" v=\"2\"><Leaf lo=\"0\" hi=\"59\" vlo=\"1\" vhi=\"127\" zone=\"0\" layers=\"1\"/>"
          "<Leaf lo=\"60\" hi=\"127\" vlo=\"1\" vhi=\"127\" zone=\"1\" layers=\"2\"/><Zone layers=\"1\"/><Zone layers=\"2\"/>"
          "<Unlinked axis=\"0\" a=\"0\" b=\"1\"/></ZoneCard>"
          "<Node id=\"L1\" x=\"10.5\" y=\"20.0\"/>"
          "<Graph v=\"1\"><Node id=\"G1\" type=\"mix\"/></Graph>"
          "<Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/>"
          "<Layer i=\"1\" noteFilter=\"1\" copies=\"4\" zlo=\"0\" zhi=\"59\" gain=\"0.5\" out=\"0\" tr=\"-12\" lines=\"13\" vlo=\"10\" vhi=\"120\" pan=\"-0.5\" share=\"-1\" state=\""
        + stateText ("layer one") + "\">" + fx
        + "<CopyAudio k=\"2\" gain=\"0.5\" pan=\"0.25\" mute=\"0\" out=\"3\"/>"
          "<CopyState k=\"1\" state=\""
        + stateText ("copy one")
        + "\"/>"
          "<Bus b=\"2\" dest=\"-3\"/>"
        + pluginXml ("Recorder")
        + "<Route s=\"4\" src=\"1\" dest=\"2\" param=\"-1\" cc=\"74\" lo=\"0.0\" hi=\"1.0\" curve=\"0.5\" rise=\"8.0\" fall=\"40.0\" op=\"1\" s2=\"3\" amt=\"0.5\"/>"
          "</Layer>"
          "<Layer i=\"2\" copies=\"4\" zlo=\"60\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\""
        + stateText ("layer two") + "\">" + pluginXml ("Recorder")
        + "</Layer>"
          "</Loomwork>";

    RackUnderTest r;
    r.read (xml);
    EXPECT_TRUE (r.layers[1].isActive());
    EXPECT_EQ (r.layers[1].copyCount(), 4);
    EXPECT_EQ (r.layers[2].copyCount(), 4);
    // A mark is held for the length of a load, so none may be open once the read is over.
    EXPECT_EQ (r.factory.openMarks, 0);

    const auto written = r.write();
    const auto expected = juce::parseXML (xml);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (rack::graph::describeTreeDifferences (*expected, *written, {}), "");

    // Written again after a second read: still the same.
    RackUnderTest again;
    again.read (written->toString());
    const auto second = again.write();
    // The second rack starts from the first one's output, so a value that drifted a little on each
    // save would show here.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*written, *second, {}), "");

    // Without plug-in states: no "state" on layers and effects, copy states kept.
    const auto stateless = r.write (false);
    // Leaving out states applies to what the plug-ins hold themselves; the per-copy state checked
    // next is part of the rack's own data.
    EXPECT_FALSE (stateless->getChildByName ("BusFx")->hasAttribute ("state"));
    EXPECT_EQ (stateless->getChildByAttribute ("i", "1")->getChildByName ("CopyState")->getStringAttribute ("state"),
               stateText ("copy one"));
}

TEST (RackElement, APluginNotFromAScanFolderOrTheCatalogueIsKeptNotLoaded)
{
    RackUnderTest r;
    // Written with the full set of attributes, so the same text can serve below as the expected
    // output.
    const auto layer = "<Layer i=\"3\" copies=\"2\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\""
                       + stateText ("keep me") + "\">" + pluginXml ("Stranger", "/home/user/Downloads/evil.so")
                       + "</Layer>";
    r.read ("<Loomwork on=\"1\"><Layer i=\"0\"/>" + layer + "</Loomwork>");
    EXPECT_FALSE (r.layers[3].isActive());
    EXPECT_EQ (r.factory.created, 0);
    // The plug-in is refused before a load begins, so no load mark is taken and no instance is
    // made.
    EXPECT_EQ (r.factory.marks, 0);
    EXPECT_EQ (r.doc.messages.size(), 1);

    const auto written = r.write();
    ASSERT_NE (written, nullptr);
    const auto expected = juce::parseXML (layer);
    // The element comes back with its state, so saving without the plug-in loses none of the
    // layer's data.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*expected, *written->getChildByAttribute ("i", "3"), {}), "");
}

TEST (RackElement, APluginThatCrashedItsLastLoadIsSkippedNamedOnceAndKept)
{
    RackUnderTest r;
    // The factory now reports this plug-in as one that crashed during its last load.
    r.factory.crashed.add ("Recorder");
    const auto layer = [] (int i)
    {
        return "<Layer i=\"" + juce::String (i)
               + "\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\""
               + stateText ("kept") + "\">" + pluginXml ("Recorder") + "</Layer>";
    };
    // Two layers ask for the same plug-in, to show that the list of skipped names holds it once.
    r.read ("<Loomwork on=\"1\"><Layer i=\"0\"/>" + layer (1) + layer (2) + "</Loomwork>");
    EXPECT_FALSE (r.layers[1].isActive());
    EXPECT_EQ (r.doc.skippedRackPlugins, juce::StringArray ("Recorder"));
    // The crash check comes before the load mark, so a skipped plug-in does not count as a new
    // attempt.
    EXPECT_EQ (r.factory.marks, 0);
    EXPECT_EQ (r.write()->getChildByAttribute ("i", "2")->getStringAttribute ("state"), stateText ("kept"));
}

TEST (RackElement, AThrowingLoadLeavesNoMark)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\"><Layer i=\"1\" copies=\"4\">" + pluginXml ("Throws") + "</Layer></Loomwork>");
    EXPECT_FALSE (r.layers[1].isActive());
    // One load was marked as started and its mark was let go although the load threw. The
    // exception does not leave the read either.
    EXPECT_EQ (r.factory.marks, 1);
    EXPECT_EQ (r.factory.openMarks, 0);
    // The layer's element is kept, as it is for a plug-in that was refused.
    EXPECT_NE (r.doc.layers[1].stored, nullptr);
}

TEST (RackElement, ReadersClampAndMigrate)
{
    RackUnderTest r;
    // Out-of-range numbers, missing attributes, a zone card in the older form and an old
    // controller route all go through one read. The checks below follow what became of each.
    r.read (
        "<Loomwork on=\"1\">"
        "<BusFx bus=\"40\" midi=\"1\">"
        + pluginXml ("A") + "</BusFx><BusFx>" + pluginXml ("B")
        + "</BusFx><BusFx bus=\"1\"/>"
          "<ZoneCard><Leaf lo=\"0\" hi=\"59\" layers=\"1 2\"/><Leaf lo=\"60\" hi=\"127\" layers=\"3\"/></ZoneCard>"
          "<ZoneCard id=\"7\" v=\"2\"><Leaf zone=\"99\"/><Unlinked axis=\"0\" a=\"5\" b=\"3\"/><Unlinked axis=\"0\" a=\"3\" b=\"5\"/></ZoneCard>"
          "<ZoneCard id=\"8\" v=\"2\"/>"
          "<Layer i=\"9\" copies=\"2\" out=\"40\" gain=\"9\" tr=\"60\" lines=\"15\">"
        + pluginXml ("Recorder")
        + "<Route s=\"-3\" dest=\"2\" cc=\"11\"/><CopyAudio k=\"14\" gain=\"0.5\"/><CopyAudio k=\"0\" out=\"-7\"/>"
          "<Bus b=\"0\" dest=\"3\"/><Bus b=\"16\" dest=\"3\"/><Bus b=\"3\" dest=\"-1\"/></Layer>"
          "<Layer copies=\"40\"/>"
          "</Loomwork>");

    // Bus 40 is pulled down to 16, the last one.
    EXPECT_EQ (r.doc.busEffects[16].size(), 1u);
    EXPECT_FALSE (r.doc.busEffects[16][0].settings->midi.load()); // MIDI on without a note channel ends off
    // The effect without a bus number goes to bus 0, the main output.
    EXPECT_EQ (r.doc.busEffects[0].size(), 1u);
    // Bus 1's element names no plug-in, so there is nothing to keep.
    EXPECT_TRUE (r.doc.busEffects[1].empty());

    ASSERT_EQ (r.doc.zoneCards.size(), 2u);
    // The card without a version lists layers on its leaves. Each leaf becomes a zone of its own,
    // here {1, 2} and {3}.
    EXPECT_EQ (r.doc.zoneCards[0].zones, (std::vector<std::vector<int>> { { 1, 2 }, { 3 } }));
    EXPECT_EQ (r.doc.zoneCards[1].zoneCount(), 1); // compacted: the leaf's zone 63 becomes 0
    // Both pairs name zones 3 and 5, and the compacted card has only zone 0.
    EXPECT_TRUE (r.doc.zoneCards[1].unlinked.empty());
    // Card 8 has no leaf and is dropped, which leaves 7 as the highest id read from a kept card.
    EXPECT_EQ (r.doc.nextCardId, 8);

    // Layer 9 is pulled down to 7, the last of the eight.
    auto& layer = r.layers[7];
    EXPECT_TRUE (layer.isActive());
    EXPECT_EQ (layer.settings.out.load(), 15);
    EXPECT_FLOAT_EQ (layer.settings.gain.load(), 4.0f);
    EXPECT_EQ (layer.settings.tr.load(), 48);
    // 15 comes back as 13, which is one bit fewer (1111 to 1101), in a layer whose old route found
    // a new slot. The next test, where no slot is free, reads 15.
    EXPECT_EQ (layer.settings.lines.load(), 13);
    // The route to output -7 is raised to -1, the lowest value.
    EXPECT_EQ (layer.settings.copyAudio[0].out.load(), -1);
    EXPECT_EQ (layer.getBusDest (3), 0);

    rack::RouteSet routes;
    layer.readRouteSet (routes);
    // Slot -3 is first raised to 0. The old route then moves on to slot 3 with its controller
    // number 11, and slot 0 is left off.
    EXPECT_EQ (routes[0].dest, rack::Route::off);
    EXPECT_EQ (routes[3].dest, rack::Route::controller);
    EXPECT_EQ (routes[3].src, 0);
    EXPECT_EQ (routes[3].cc, 11);

    // The layer without an index is layer 0, and its 40 copies are cut to the limit of 14.
    EXPECT_EQ (r.doc.mainCopies, 14);
}

TEST (RackElement, ALegacyRouteIsDroppedWhenNoSlotIsFree)
{
    juce::String routes = "<Route s=\"1\" dest=\"2\" cc=\"5\"/>";

    // Fills slots 3 to 10, the ones an old route could move to, so the route in slot 1 has nowhere
    // to go.
    for (int s = 3; s <= 10; ++s)
        routes += "<Route s=\"" + juce::String (s) + "\" dest=\"2\" src=\"3\"/>";

    RackUnderTest r;
    r.read ("<Loomwork><Layer i=\"1\">" + pluginXml ("Recorder") + routes + "</Layer></Loomwork>");
    EXPECT_EQ (r.layers[1].settings.lines.load(), 15);
    rack::RouteSet read;
    r.layers[1].readRouteSet (read);
    EXPECT_EQ (read[1].dest, rack::Route::off);
    // The route already in slot 3 is kept; the old one does not push it out.
    EXPECT_EQ (read[3].src, 3);
}

TEST (RackElement, AStateWithoutLoomworkLeavesTheRackEmptyAndOff)
{
    RackUnderTest r;
    r.doc.rackDrivesSound.store (true);
    // Set away from its default to show that an absent rack element leaves this setting alone,
    // while the switch for the sound goes off.
    r.doc.multicore.store (false);
    juce::XmlElement root ("Velmora");
    // Dereferenced without a null check below: a root without a rack still yields an element that
    // can be applied.
    const auto none = rack::RackElementIO::rackElementOf (&root);
    r.io.applyRackStateElement (*none);
    EXPECT_FALSE (r.doc.rackDrivesSound.load());
    EXPECT_FALSE (r.doc.multicore.load());
    EXPECT_EQ (r.write(), nullptr);

    r.read ("<Loomwork on=\"1\"><Layer i=\"1\">" + pluginXml ("Recorder") + "</Layer></Loomwork>");
    EXPECT_FALSE (r.doc.rackDrivesSound.load()); // "on" is read only with layer 0
}

TEST (RackElement, TheElementIsWrittenWhileALayerIsInUseWithTheRackOff)
{
    RackUnderTest r;
    // Layer 2 being in use is reason enough to write the element, even with the switch off.
    r.read ("<Loomwork on=\"0\"><Layer i=\"0\"/><Layer i=\"2\">" + pluginXml ("Recorder") + "</Layer></Loomwork>");
    EXPECT_FALSE (r.doc.rackDrivesSound.load());
    const auto e = r.write();
    ASSERT_NE (e, nullptr);
    EXPECT_NE (e->getChildByAttribute ("i", "2"), nullptr);
}

TEST (RackElement, OnlyTheMessageThreadsWriteWithoutPluginStatesLeavesTheLockAlone)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\">" + recorderLayer (1, 2) + "</Loomwork>");
    // Written while the lock is free, as the reference for the writes made below while another
    // thread holds it.
    const auto expected = r.write (false);
    ASSERT_NE (expected, nullptr);

    // Plug-in states need the lock on any thread, and a thread other than the message thread needs
    // it even without them. That leaves one combination that must not wait.
    const struct
    {
        bool withStates, onMessageThread, waitsForTheLock;
    } cases[] = { { false, true, false }, { true, true, true }, { false, false, true } };

    for (const auto& c : cases)
    {
        // The lock is let go 100 ms on, or once the write is done when it should not wait (5 s at most).
        std::atomic<bool> held { false }, holding { true }, done { false };
        // The lock is held by a thread of its own because a CriticalSection is re-entrant: held by
        // the writing thread itself, it would block nothing.
        std::thread holder (
            [&]
            {
                const juce::ScopedLock sl (r.lock);
                held = true;
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds (c.waitsForTheLock ? 100 : 5000);

                // When the write has to wait, `done` cannot turn true while the lock is held, so
                // the loop runs for its full 100 ms.
                while (! done.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));

                // Cleared while the lock is still held, since the scoped lock ends after it. A
                // write that had to wait therefore finds it false.
                holding = false;
            });

        // Without this wait the write could get in before the lock is taken and the case would
        // prove nothing.
        while (! held.load())
            std::this_thread::yield();

        std::unique_ptr<juce::XmlElement> written;
        bool finishedWhileHeld = false;
        const auto write = [&]
        {
            written = r.write (c.withStates);
            // Read before `done` is set. The other way round, the holder could wake, clear the
            // flag and make a write that did not wait look as if it had.
            finishedWhileHeld = holding.load();
            done = true;
        };

        // The test body's thread counts as the message thread; the other cases write from a
        // short-lived thread that is joined at once.
        if (c.onMessageThread)
            write();
        else
            std::thread (write).join();

        holder.join();
        EXPECT_EQ (finishedWhileHeld, ! c.waitsForTheLock) << c.withStates << c.onMessageThread;
        ASSERT_NE (written, nullptr);

        // With `false` the order of attributes counts as well, so the output without the lock has
        // to match the reference exactly.
        if (! c.withStates)
            EXPECT_TRUE (written->isEquivalentTo (expected.get(), false)) << c.onMessageThread;
    }
}

TEST (RackElement, ReadingALayerAgainReplacesItsEffects)
{
    RackUnderTest r;
    const auto layer = juce::parseXML ("<Layer i=\"1\"><Fx>" + pluginXml ("Echo") + "</Fx><Fx>" + pluginXml ("Verb")
                                       + "</Fx></Layer>");
    r.io.applyLayerEffects (1, *layer);
    // The second call must replace the two effects; appending would leave four.
    r.io.applyLayerEffects (1, *layer);
    EXPECT_EQ (r.doc.layers[1].effects.size(), 2u);
}

TEST (RackElement, ARunningEffectWritesItsLiveStateAndOneWithoutAnInstanceItsSavedState)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\"><Layer i=\"0\"><Fx>" + pluginXml ("Echo") + "</Fx><Fx state=\"" + stateText ("kept")
            + "\">" + pluginXml ("Verb") + "</Fx></Layer></Loomwork>");
    auto& chain = r.doc.layers[0].effects;
    ASSERT_EQ (chain.size(), 2u);
    auto live = std::make_shared<racktest::NoteRecorder>();
    live->savedState = juce::MemoryBlock ("live", 4);
    // Puts an instance into the first effect by hand and leaves the second with just its saved
    // text, so one write covers both sources of a state.
    chain[0].instance = live;

    const auto e = r.write();
    ASSERT_NE (e, nullptr);
    const auto* layer = e->getChildByAttribute ("i", "0");
    ASSERT_NE (layer, nullptr);
    juce::StringArray states;

    for (const auto* fx : layer->getChildWithTagNameIterator ("Fx"))
        states.add (fx->getStringAttribute ("state"));

    ASSERT_EQ (states.size(), 2);
    EXPECT_EQ (states[0], stateText ("live"));
    EXPECT_EQ (states[1], stateText ("kept"));
    // A running instance does not change the rule: without plug-in states the attribute is left
    // out.
    EXPECT_FALSE (r.write (false)->getChildByAttribute ("i", "0")->getChildByName ("Fx")->hasAttribute ("state"));
}

TEST (RackElement, ARackReadAndSavedUnchangedWritesBackWhatItRead)
{
    // Elements the writer would spell otherwise: no "on", a layer without its plug-in, attributes out of order,
    // a layer that loads.
    const juce::StringArray cases {
        "<Loomwork><Layer i=\"1\"/></Loomwork>",
        "<Loomwork on=\"0\"><Layer i=\"2\" copies=\"3\" zlo=\"0\"/><Extra a=\"1\"/></Loomwork>",
        "<Loomwork on=\"1\"><Layer gain=\"1\" i=\"0\"/><Layer i=\"1\" copies=\"2\">" + pluginXml ("Recorder")
            + "</Layer></Loomwork>",
    };

    for (const auto& xml : cases)
    {
        // A new rack for each text, so no element kept from the previous one can answer for it.
        RackUnderTest r;
        r.read (xml);
        const auto expected = juce::parseXML (xml);

        const auto written = r.write();
        ASSERT_NE (written, nullptr) << xml;
        // Attribute order counts here, so `gain` has to stay in front of `i`, and the Extra
        // element has to come back too.
        EXPECT_TRUE (written->isEquivalentTo (expected.get(), false))
            << xml << "\n"
            << written->toString (juce::XmlElement::TextFormat().singleLine());
    }
}

TEST (RackElement, AChangeAfterTheReadIsWrittenFromTheRunningRack)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\"><Layer i=\"1\" copies=\"2\">" + pluginXml ("Recorder") + "</Layer></Loomwork>");
    // Changed behind the reader's back: the element as it was read no longer describes the rack,
    // so the writer has to build a new one.
    r.layers[1].settings.gain.store (0.5f);

    const auto written = r.write();
    ASSERT_NE (written, nullptr);
    EXPECT_DOUBLE_EQ (written->getChildByAttribute ("i", "1")->getDoubleAttribute ("gain"), 0.5);
    EXPECT_TRUE (written->hasAttribute ("on")); // spelled by the writer

    // Reading a state without the rack forgets the read element.
    r.read ("<none/>");
    EXPECT_EQ (r.write(), nullptr);
}

TEST (RackLayers, TheFreeLayerIsTheLowestNeitherInUseNorKeepingAnElement)
{
    RackUnderTest r;
    // The search starts at 1 even on an empty rack; layer 0 is the main layer and is not offered.
    EXPECT_EQ (r.io.findFreeLayer(), 1);

    juce::String xml = "<Loomwork on=\"1\">";

    // Layers 1 to 7 are all taken, six by a plug-in and layer 4 by an element that names none. An
    // element that is merely kept blocks its layer too, hence the -1 below.
    for (int i = 1; i < 8; ++i)
        xml += i == 4 ? "<Layer i=\"4\" copies=\"2\"/>" : recorderLayer (i, 1); // 4 keeps its element

    r.read (xml + "</Loomwork>");
    EXPECT_EQ (r.io.findFreeLayer(), -1);

    r.io.removeLayer (2);
    EXPECT_EQ (r.io.findFreeLayer(), 2);
    r.io.removeLayer (4); // a kept element goes with its layer
    // Layer 2 is already empty, so this changes nothing. With 2 and 4 both free, the lower one is
    // returned.
    r.io.removeLayer (2);
    EXPECT_EQ (r.io.findFreeLayer(), 2);
    r.io.removeLayer (2);
    EXPECT_EQ (r.doc.layers[4].stored, nullptr);
}

/** An instrument that, when it is released (its copy set freed), sees whether another thread could take the rack
    lock just then. */
class LockWatchingInstrument final : public racktest::StandIn
{
public:
    LockWatchingInstrument (juce::CriticalSection& rackLock, std::atomic<int>& freeCount, std::atomic<int>& heldCount)
        : StandIn (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
        , lock (rackLock)
        , free (freeCount)
        , held (heldCount)
    {
    }

    const juce::String getName() const override { return "Watcher"; }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override { audio.clear(); }

    void releaseResources() override
    {
        // The try-lock has to run on another thread: the lock is re-entrant, so the releasing
        // thread would get it even while holding it.
        std::thread other (
            [this]
            {
                const juce::ScopedTryLock tryLock (lock);
                (tryLock.isLocked() ? free : held)++;
            });
        other.join();
    }

    juce::CriticalSection& lock;
    std::atomic<int>&free, &held;
};

// Accepts every plug-in and hands out instruments that all count into its two totals.
class LockWatchingFactory final : public rack::RackPluginFactory
{
public:
    explicit LockWatchingFactory (juce::CriticalSection& rackLock)
        : lock (rackLock)
    {
    }

    bool isKnownPlugin (const juce::PluginDescription&) override { return true; }
    bool pluginCrashedLastLoad (const juce::PluginDescription&) override { return false; }
    // An empty mark is enough here, as these tests do not follow load marks.
    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription&) override { return {}; }
    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription&, double, int) override
    {
        return std::make_unique<LockWatchingInstrument> (lock, freeWhenReleased, heldWhenReleased);
    }

    juce::CriticalSection& lock;
    std::atomic<int> freeWhenReleased { 0 }, heldWhenReleased { 0 };
};

TEST (RackLayers, ReplacedCopiesAreFreedAfterTheLockIsLetGo)
{
    // Covers shrinking and growing an ordinary layer and shrinking the main one, which is set
    // through a different call.
    const struct
    {
        int layer, from, to;
    } cases[] = { { 1, 3, 2 }, { 1, 2, 4 }, { 0, 3, 1 } };

    for (const auto& c : cases)
    {
        RackUnderTest r;
        LockWatchingFactory factory (r.lock);
        r.io.setFactory (&factory);
        r.read ("<Loomwork on=\"1\">" + recorderLayer (1, 1) + "</Loomwork>");
        // Stands for the main instrument, which the call for layer 0 takes as an argument; the
        // other cases leave it unused.
        LockWatchingInstrument leader (r.lock, factory.freeWhenReleased, factory.heldWhenReleased);
        juce::String message;
        const auto setCopies = [&] (int count)
        {
            return c.layer == 0 ? r.io.setMainLayerCopies (count, &leader, describe ("Recorder"), message)
                                : r.io.setLayerCopies (c.layer, count, message);
        };

        ASSERT_TRUE (setCopies (c.from)) << message;
        // Getting to the starting count already released earlier copies, such as the one layer 1
        // was read with, so counting starts again here.
        factory.freeWhenReleased = factory.heldWhenReleased = 0;
        ASSERT_TRUE (setCopies (c.to)) << message;

        EXPECT_EQ (r.layers[(size_t) c.layer].copyCount(), c.to) << c.layer << c.from << c.to;
        EXPECT_EQ (r.doc.layers[(size_t) c.layer].copies, c.to) << c.layer << c.from << c.to;
        // The old set is released as a whole, not just the difference: going from 2 to 4 frees 2,
        // and going from 3 to 2 frees 3.
        EXPECT_EQ (factory.freeWhenReleased.load(), c.from) << c.layer << c.from << c.to;
        // Releasing a plug-in can take long, and under the lock it would hold up whoever waits for
        // the rack.
        EXPECT_EQ (factory.heldWhenReleased.load(), 0) << c.layer << c.from << c.to;
    }
}

TEST (RackLayers, RemovingALayerTakesItOutOfZonesEdgesAndShares)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\"><ZoneCard id=\"1\" v=\"2\">"
            "<Leaf lo=\"0\" hi=\"59\" vlo=\"1\" vhi=\"127\" zone=\"0\" layers=\"1,3\"/>"
            "<Leaf lo=\"60\" hi=\"127\" vlo=\"1\" vhi=\"127\" zone=\"1\" layers=\"3\"/>"
            "<Zone layers=\"1,3\"/><Zone layers=\"3\"/></ZoneCard>"
            "<Graph v=\"1\"><Edge from=\"L3\" to=\"out\"/><Edge from=\"L1\" to=\"out\"/><Edge from=\"fx\" to=\"L3\"/>"
            "<Node id=\"L3\"/></Graph>"
            + recorderLayer (1, 2) + recorderLayer (3, 4, 1) + recorderLayer (5, 2, 3) + "</Loomwork>");
    ASSERT_TRUE (r.doc.layers[3].inUse);
    EXPECT_EQ (r.layers[5].settings.groupOffset.load(), 6); // after layer 1's two and layer 3's four
    // All three layers form one group, since 5 follows 3 and 3 follows 1: 2 + 4 + 2 copies.
    EXPECT_EQ (r.layers[5].settings.groupTotal.load(), 8);

    std::vector<int> removed;
    r.io.onLayerRemoved = [&removed] (int layer) { removed.push_back (layer); };

    // The main layer cannot be removed, and numbers outside the eight layers are ignored. None of
    // them reaches the callback.
    for (int nothing : { 0, 8, -1 })
        r.io.removeLayer (nothing);

    EXPECT_TRUE (removed.empty());
    EXPECT_TRUE (r.layers[0].getCopySet() == nullptr);

    r.io.removeLayer (3);
    EXPECT_EQ (removed, std::vector<int> { 3 });
    EXPECT_FALSE (r.doc.layers[3].inUse);
    EXPECT_FALSE (r.layers[3].isActive());
    // Layer 5 followed layer 3, which followed layer 1. Taking over that link keeps layer 5 in the
    // group.
    EXPECT_EQ (r.doc.layers[5].share, 1); // the removed layer's own share
    ASSERT_EQ (r.doc.zoneCards.size(), 1u);
    // The second zone loses its one layer but stays as an empty list, so the zone numbers on the
    // leaves still fit.
    EXPECT_EQ (r.doc.zoneCards[0].zones, (std::vector<std::vector<int>> { { 1 }, {} }));
    EXPECT_EQ (r.layers[5].settings.groupOffset.load(), 2);
    // Layer 1's two copies come first, then layer 5's two.
    EXPECT_EQ (r.layers[5].settings.groupTotal.load(), 4);

    juce::StringArray edges;

    for (const auto* e : r.doc.rackRouting->getChildWithTagNameIterator ("Edge"))
        edges.add (e->getStringAttribute ("from") + ">" + e->getStringAttribute ("to"));

    // An edge goes when the removed layer is at either end, so both L3>out and fx>L3 are gone.
    EXPECT_EQ (edges, juce::StringArray ("L1>out"));
    EXPECT_NE (r.doc.rackRouting->getChildByName ("Node"), nullptr); // nodes are not edges
}

TEST (RackLayers, MainLayerCopies)
{
    struct Case
    {
        int count;
        bool whole;
        int copies;
    };

    // The count is held between 1 and 14, so 20 gives 14 and both 0 and -3 give 1. With
    // `mainWhole` set, the layer has one copy whatever is asked for.
    for (const auto& c : { Case { 4, false, 4 }, Case { 20, false, 14 }, Case { 0, false, 1 }, Case { -3, false, 1 },
                           Case { 6, true, 1 } })
    {
        RackUnderTest r;
        racktest::NoteRecorder leader;
        r.doc.mainWhole = c.whole;
        juce::String message;
        EXPECT_TRUE (
            r.io.setMainLayerCopies (c.count, &leader, describe ("Recorder", "/chosen/Recorder.vst3"), message))
            << message;
        EXPECT_EQ (r.layers[0].copyCount(), c.copies) << c.count;
        EXPECT_TRUE (r.doc.layers[0].inUse);
        EXPECT_EQ (r.factory.openMarks, 0);
    }

    RackUnderTest r;
    racktest::NoteRecorder leader;
    juce::String message;
    // Copies of the main layer need an instrument to go by, so a null leader is turned down with a
    // message for the user.
    EXPECT_FALSE (r.io.setMainLayerCopies (4, nullptr, describe ("Recorder"), message));
    EXPECT_EQ (message, "load a synth first");

    r.factory.crashed.add ("Recorder");
    EXPECT_FALSE (r.io.setMainLayerCopies (4, &leader, describe ("Recorder"), message));
    EXPECT_EQ (message, "skipped: it closed the app the last time it loaded");
    EXPECT_EQ (r.doc.skippedRackPlugins, juce::StringArray ("Recorder"));
    // The same refusal again, to show that asking twice does not list the name twice.
    EXPECT_FALSE (r.io.setMainLayerCopies (4, &leader, describe ("Recorder"), message));
    EXPECT_EQ (r.doc.skippedRackPlugins.size(), 1); // named once
    EXPECT_EQ (r.factory.created, 0);
}

TEST (RackLayers, ACopyThatCannotBeMadeLeavesTheOldCopiesPlaying)
{
    RackUnderTest r;
    r.read ("<Loomwork on=\"1\">" + recorderLayer (1, 2) + "</Loomwork>");
    const auto* before = r.layers[1].getCopySet();
    ASSERT_NE (before, nullptr);

    // Two more instances succeed and the third fails. Copies count from 0, so the message names
    // copy 2.
    r.factory.failAfter = r.factory.created + 2;
    juce::String message;
    EXPECT_FALSE (r.io.setLayerCopies (1, 4, message));
    EXPECT_EQ (message, "copy 2: could not be created");
    // The same set object is still installed: new copies replace the old ones once all of them
    // have been made.
    EXPECT_EQ (r.layers[1].getCopySet(), before);
    EXPECT_EQ (r.layers[1].copyCount(), 2);
    EXPECT_EQ (r.factory.openMarks, 0);

    EXPECT_FALSE (r.io.setLayerCopies (3, 4, message));
    EXPECT_EQ (message, "no synth on that layer");
}

namespace
{
TEST (RackShareGroups, LinkedLayersShareTheirLeadersCopiesInMemberOrder)
{
    RackUnderTest r;
    std::array<int, 8> leaders {};
    std::vector<std::uint32_t> masks;
    // The callback receives each layer's leader and a mask in which bit n stands for layer n, set
    // when that layer's group has changed.
    r.io.onShareGroups = [&] (const std::array<int, 8>& l, std::uint32_t mask)
    {
        leaders = l;
        masks.push_back (mask);
    };

    // 2 shares 1; 4 follows 3 which follows 2; 5 and 6 link to each other; 7 shares 6, which is no leader
    r.read ("<Loomwork on=\"1\">" + recorderLayer (1, 3) + recorderLayer (2, 2, 1) + recorderLayer (3, 1, 2)
            + recorderLayer (4, 1, 3) + recorderLayer (5, 2, 6) + recorderLayer (6, 2, 5) + "</Loomwork>");
    ASSERT_FALSE (masks.empty());

    const auto place = [&r] (int layer)
    {
        return std::pair { r.layers[(size_t) layer].settings.groupOffset.load(),
                           r.layers[(size_t) layer].settings.groupTotal.load() };
    };

    // The group has 3 + 2 + 1 + 1 = 7 copies. Each offset is the sum of the copies before it,
    // which gives 0, 3, 5 and 6.
    EXPECT_EQ (place (1), std::pair (0, 7));
    EXPECT_EQ (place (2), std::pair (3, 7));
    EXPECT_EQ (place (3), std::pair (5, 7));
    EXPECT_EQ (place (4), std::pair (6, 7)) << "a chain ends at its first layer";
    EXPECT_EQ (leaders[4], 1);
    EXPECT_NE (masks.back() & (1u << 1), 0u);

    // A loop of links stops after eight steps: each of the two ends up its own leader, alone in its group
    EXPECT_TRUE ((leaders[5] == 5 || leaders[5] == 6) && (leaders[6] == 5 || leaders[6] == 6));
    // Either both layers name the same leader and share 2 + 2 copies, or each leads itself and has
    // no group, shown as a total of 0.
    EXPECT_EQ (place (5).second, leaders[5] == leaders[6] ? 4 : 0);

    // Recomputing without a change marks nothing
    masks.clear();
    r.io.recomputeShareGroups();
    // The callback still runs once per recompute, with an empty mask when no group has changed.
    ASSERT_EQ (masks.size(), 1u);
    EXPECT_EQ (masks[0], 0u);

    // A layer that follows a layer out of use keeps its place; a lone leader has no group
    r.doc.layers[4].share = 7;
    r.io.recomputeShareGroups();
    EXPECT_EQ (place (4), std::pair (6, 7));
    EXPECT_EQ (place (1), std::pair (0, 6)) << "the group without layer 4";
    // With both links cut, layers 1, 2 and 3 each stand alone. A single layer gets offset 0 and
    // total 0, not its own copy count.
    r.doc.layers[2].share = -1;
    r.doc.layers[3].share = -1;
    r.io.recomputeShareGroups();
    EXPECT_EQ (place (1), std::pair (0, 0));
    EXPECT_EQ (place (2), std::pair (0, 0));
    EXPECT_EQ (leaders[2], 2);
    EXPECT_NE (masks.back() & (1u << 1), 0u) << "the old leader's group changed";
    EXPECT_NE (masks.back() & (1u << 2), 0u) << "and the new one's";
}
} // namespace

TEST (RackLayers, AnAttributeGivenTwiceIsKeptOnceWithTheValueTheReaderTook)
{
    // A layer that does not load and the stored graph are written back as read; a second value of one attribute
    // would be written too, and a later reader could take either.
    const auto xml = juce::String ("<Loomwork on=\"1\"><Layer i=\"3\" gain=\"0.5\" gain=\"2\" copies=\"2\">")
                     + racktest::pluginXml ("Unknown", "/elsewhere/Unknown.vst3")
                     + "</Layer><Graph v=\"1\" v=\"2\"><Node id=\"G1\" type=\"mix\" type=\"fx\"/></Graph></Loomwork>";
    auto parsed = juce::parseXML (xml);
    ASSERT_NE (parsed, nullptr);
    // The four are `i`, `gain` twice and `copies`. Without the duplicate in the parsed tree the
    // checks below would prove nothing.
    ASSERT_EQ (parsed->getChildByName ("Layer")->getNumAttributes(), 4); // the framework's parser keeps both

    RackUnderTest first;
    first.read (xml);
    // The plug-in is not a known one, so the layer does not load and its element is kept for
    // writing back.
    ASSERT_NE (first.doc.layers[3].stored, nullptr);
    const auto once = first.write();
    ASSERT_NE (once, nullptr);
    const auto* layer = once->getChildByAttribute ("i", "3");
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getNumAttributes(), 3);
    // The first of the two values wins, 0.5 and not 2, and the same goes for the node's type in
    // the graph.
    EXPECT_EQ (layer->getStringAttribute ("gain"), "0.5");
    const auto* node = once->getChildByName ("Graph")->getChildByName ("Node");
    EXPECT_EQ (node->getNumAttributes(), 2);
    EXPECT_EQ (node->getStringAttribute ("type"), "mix");

    // A second rack reads the cleaned element and must write the same again, so the clean-up
    // settles after one pass.
    RackUnderTest second;
    second.io.applyRackStateElement (*once);
    const auto twice = second.write();
    ASSERT_NE (twice, nullptr);
    EXPECT_EQ (rack::graph::describeTreeDifferences (*once, *twice, {}), "");
}
} // namespace rackelementtest

// The rack page's actions on single insert effects, on a real processor whose rack makes test effects: the search's
// titles and rows, inserting, the effect menu and its picks, and the texts of an effect's window.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkeffectactionstest
{
// The effect types of the test rack. The wanted latency travels as text in the version field, the
// one place it is put, so Echo's 64 becomes "64". The ids passed in keep Echo (11) and Delay (12)
// apart.
juce::PluginDescription effectType (const juce::String& name, int latency, int id)
{
    // The file is derived from the name, so "Echo" gives /plugins/Echo.vst3. It has to match the
    // key under which the type is put into typesByFile.
    auto d = racktest::describe (name, "/plugins/" + name + ".vst3");
    d.isInstrument = false;
    d.category = "Fx";
    d.version = juce::String (latency);
    d.uniqueId = id;
    return d;
}

// An entry as the plug-in catalogue holds it. Without a path the name decides the file: "Serum 2"
// gives /plugins/Serum 2.vst3. Tests pass a path where they want several entries of one plug-in to
// stay distinguishable by file.
velmora::model::PluginListEntry entry (const juce::String& name, int tier, const juce::String& path = {})
{
    velmora::model::PluginListEntry e;
    e.name = name;
    e.tier = tier;
    e.path = juce::File (path.isNotEmpty() ? path : "/plugins/" + name + ".vst3");
    return e;
}

/** A prepared processor with a recorder layer (1) and the catalogued effects Echo (64 samples late) and Delay. */
struct EffectRack
{
    // The order of these members matters. They are destroyed from last to first, so the actions go
    // before the processor they refer to, and the processor goes before the factory it was given.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    LoomworkEffectActions& effects = actions.getEffectActions();
    // What the hooks report: status lines in one list, requests for a search or a window in the
    // other, so a test can compare them as text.
    juce::StringArray statuses, calls;
    int layer = -1;

    EffectRack()
    {
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        factory.typesByFile["/plugins/Echo.vst3"] = { effectType ("Echo", 64, 11) };
        factory.typesByFile["/plugins/Delay.vst3"] = { effectType ("Delay", 0, 12) };
        // A file that can be looked up but holds no type. With its catalogue entry below it leads
        // to the "no effect found" refusal, while a path without an entry leads to "not in the
        // scanned plug-ins".
        factory.typesByFile["/plugins/Empty.vst3"] = {};
        factory.known.addArray ({ "/plugins/Echo.vst3", "/plugins/Delay.vst3" });
        p.getSoundSources().getPluginCatalog().deliverEntries (
            { entry ("Echo", 2), entry ("Delay", 2), entry ("Empty", 2) });
        p.getRacks().setRackPluginFactory (&factory);
        // Runs posted work on the spot, so a test can look at the chain right after the call that
        // changes it, with no message loop running.
        p.getRacks().getRackEffects().post = [] (std::function<void()> f) { f(); };
        p.prepareToPlay (48000.0, 256);
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        // The display time becomes part of the text, as in "... (3600)", so one comparison checks
        // both the words and the milliseconds.
        actions.hooks.showStatus = [this] (const juce::String& text, int ms)
        { statuses.add (text + " (" + juce::String (ms) + ")"); };
        // Records the request in place of opening a search: target 1, slot 1 gives "search 1 1",
        // with " per note" added for a per-note slot.
        actions.hooks.describeEffectSlot = [this] (int target, int slot, bool perNote)
        { calls.add ("search " + juce::String (target) + " " + juce::String (slot) + (perNote ? " per note" : "")); };
        effects.openEffectWindow = [this] (int target, int index)
        { calls.add ("window " + juce::String (target) + " " + juce::String (index)); };

        juce::String message;
        // The layer lands at index 1. Texts shown to the user count from 1, which is why the tests
        // below expect "layer 2" for target 1.
        layer = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_EQ (layer, 1) << message;
        // Three copies, so that a per-note effect on this layer stands for more than one instance.
        EXPECT_TRUE (p.getRacks().setLayerCopies (layer, 3, message)) << message;
        // The insert test counts undo steps from 0 straight after this constructor, so building
        // the layer must not leave a step behind.
        p.getRacks().resetRackGraph();
    }

    // The processor is released first and then lets go of the factory, while both still exist.
    ~EffectRack()
    {
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }

    // A chain as short text in its order: "*" marks a per-note effect, "?" a slot without an
    // instance. "Echo*" is thus a loaded per-note Echo, and an effect that failed to get its
    // instance shows up as a mismatch in any chain comparison.
    juce::StringArray names (int target)
    {
        juce::StringArray out;

        for (const auto& slot : p.getRacks().getInsertEffects (target))
            out.add (slot.description.name + (slot.perNote ? "*" : "") + (slot.instance != nullptr ? "" : "?"));

        return out;
    }

    // The index is cast and used as it is, so it must name an effect that exists; -1 would turn
    // into a huge number. Ask again after an edit of the chain instead of keeping the reference.
    rack::EffectSlot& slot (int target, int index) { return p.getRacks().getInsertEffects (target)[(size_t) index]; }

    int undoSteps() { return proctest::countRackUndoSteps (p); }
};

TEST (LoomworkEffectSearch, TitlesNameTheSlot)
{
    // Targets from 100 up are outputs, lower ones are layers counted from 0. Output 100 + n names
    // the pair 2n + 1 and 2n + 2: 108 gives 17-18 and 115 gives 31-32. 100 itself is the Main
    // output and 116 the FX return.
    const struct
    {
        int target;
        bool perNote;
        const char* title;
    } cases[] = {
        { 116, false, "An effect on the FX return" }, { 100, false, "An effect on Loomwork's Main output" },
        { 101, false, "An effect on Out 3-4" },       { 108, false, "An effect on Out 17-18" },
        { 115, false, "An effect on Out 31-32" },     { 2, true, "A per-note effect on layer 3 (one per copy)" },
        { 1, false, "An effect on layer 2's mix" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LoomworkEffectActions::describeSlot (c.target, c.perNote), c.title) << c.target;
}

TEST (LoomworkEffectSearch, EffectsComeFirstThenSerumsEffectThenTheMaybes)
{
    using E = velmora::model::PluginListEntry;
    // The input is deliberately out of order. Entries that are notCompatible as instruments lead,
    // in their given order. The three spellings of Serum 2 follow under one row text, whatever
    // their tier or file, and the unknown entry closes the list. Plain "Serum" gets no row.
    const auto list = LoomworkEffectActions::buildSearchList ({
        entry ("Mystery", E::unknown),
        entry ("Reverb", E::notCompatible),
        entry ("Serum 2", E::mpeCompatible),
        entry ("serum_2", E::basicMidiOnly, "/plugins/Serum2b.vst3"),
        entry ("SERUM-2", E::mpeCompatible, "/plugins/Serum2c.vst3"),
        entry ("Serum", E::mpeCompatible),
        entry ("EQ", E::notCompatible),
    });

    // The middle dot is written as its two UTF-8 bytes. The space after \xb7 also ends the escape;
    // a letter such as a or b there would be read as part of the number.
    const auto maybe = juce::String (juce::CharPointer_UTF8 ("Mystery   \xc2\xb7 maybe"));
    EXPECT_EQ (list.rows.joinIntoString ("|"), "Reverb|EQ|Serum 2 FX|Serum 2 FX|Serum 2 FX|" + maybe);
    // Paths run parallel to the rows, so a row number finds its file. That is what tells the three
    // equal "Serum 2 FX" rows apart.
    EXPECT_EQ (list.paths,
               juce::StringArray ({ "/plugins/Reverb.vst3", "/plugins/EQ.vst3", "/plugins/Serum 2.vst3",
                                    "/plugins/Serum2b.vst3", "/plugins/Serum2c.vst3", "/plugins/Mystery.vst3" }));
    EXPECT_TRUE (LoomworkEffectActions::buildSearchList ({ entry ("Serum", E::mpeCompatible) }).rows.isEmpty());
}

TEST (LoomworkEffectInsert, APickLandsInItsSlotAsOneUndoStepAndARefusalSaysWhy)
{
    EffectRack r;
    // The cases share one rack and run in order, so each expected chain includes what earlier
    // cases inserted. Index -1 appends, and so does 9 on the empty FX return. Asking for per note
    // there still gives a plain "Delay", without the star. A layer not in use and a target that
    // doesn't exist are ignored without a status, while a file that can't load gives one.
    const struct
    {
        const char* what;
        int target, index;
        const char* file;
        bool perNote;
        juce::StringArray layerChain, busChain;
        const char* status;
    } cases[] = {
        { "on the layer's mix", 1, -1, "/plugins/Echo.vst3", false, { "Echo" }, {}, "" },
        { "first", 1, 0, "/plugins/Delay.vst3", false, { "Delay", "Echo" }, {}, "" },
        { "per note, at the end", 1, -1, "/plugins/Echo.vst3", true, { "Delay", "Echo", "Echo*" }, {}, "" },
        { "past the end appends", 116, 9, "/plugins/Delay.vst3", true, { "Delay", "Echo", "Echo*" }, { "Delay" }, "" },
        { "a layer not in use", 5, -1, "/plugins/Echo.vst3", false, { "Delay", "Echo", "Echo*" }, { "Delay" }, "" },
        { "no such target", 8, -1, "/plugins/Echo.vst3", false, { "Delay", "Echo", "Echo*" }, { "Delay" }, "" },
        { "not scanned",
          1,
          -1,
          "/elsewhere/Echo.vst3",
          false,
          { "Delay", "Echo", "Echo*" },
          { "Delay" },
          "Loomwork: the effect couldn't load - /elsewhere/Echo.vst3 is not in the scanned plug-ins (3600)" },
        { "no effect in the file",
          1,
          -1,
          "/plugins/Empty.vst3",
          false,
          { "Delay", "Echo", "Echo*" },
          { "Delay" },
          "Loomwork: the effect couldn't load - no effect found in /plugins/Empty.vst3 (3600)" },
    };

    int steps = 0;

    for (const auto& c : cases)
    {
        r.statuses.clear();
        // The growth of both chains is the number of undo steps to expect. The four inserts that
        // land bring the total to 4, and the four refused ones must leave it there.
        const auto chainBefore = r.names (1).size() + r.names (116).size();
        r.effects.insertEffect (c.target, c.index, c.file, c.perNote);
        r.p.getRacks().refreshRackGraph();
        steps += (int) (r.names (1).size() + r.names (116).size() - chainBefore);
        EXPECT_EQ (r.names (1), c.layerChain) << c.what;
        EXPECT_EQ (r.names (116), c.busChain) << c.what;
        EXPECT_EQ (r.statuses.joinIntoString ("|"), c.status) << c.what;
        EXPECT_EQ (r.undoSteps(), steps) << c.what;
    }

    // The late effect's latency reaches the host.
    EXPECT_GE (r.p.getRacks().getRackLatency(), 64);
}

TEST (LoomworkEffectMenu, ItemsFollowTheEffectItsPlaceAndItsKind)
{
    EffectRack r;
    // Two effects on the FX return give a first and a last place, and layer 2 gets one per-note
    // and one mix effect. Together they cover the differences the menu makes.
    r.effects.insertEffect (116, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (116, -1, "/plugins/Delay.vst3", false);
    r.effects.insertEffect (1, -1, "/plugins/Echo.vst3", true);
    r.effects.insertEffect (1, -1, "/plugins/Delay.vst3", false);
    r.slot (1, 0).settings->bypass.store (true);
    r.slot (1, 0).settings->midi.store (true);
    // The slot stays in the chain with its description and settings, so its menu must still be
    // built, without relying on an instance.
    r.slot (1, 1).instance.reset(); // an effect whose instance never came

    // An index past the end, a target beyond the FX return and a negative index each give an empty
    // menu instead of an out-of-range access.
    EXPECT_TRUE (r.effects.buildEffectMenu (116, 2).isEmpty());
    EXPECT_TRUE (r.effects.buildEffectMenu (117, 0).isEmpty());
    EXPECT_TRUE (r.effects.buildEffectMenu (1, -1).isEmpty());

    const auto bus = r.effects.buildEffectMenu (116, 1);
    // An assertion that stops the test, because the next line reads the first item.
    ASSERT_FALSE (bus.isEmpty());
    EXPECT_EQ (bus.items[0].text, "Delay  -  effect 2");
    // Items 3 (notes in) and 7 (per note or mix) are left out on a bus, not greyed. Items 4 and 5
    // move the effect earlier and later; Delay is last of two, so 4 is enabled and 5 is not.
    EXPECT_EQ (bus.find (3), nullptr);
    EXPECT_EQ (bus.find (7), nullptr);
    EXPECT_TRUE (bus.find (4)->enabled);
    EXPECT_FALSE (bus.find (5)->enabled);
    EXPECT_EQ (bus.find (6)->text, "Insert an effect after it...");
    EXPECT_EQ (bus.find (9)->text, "Remove");

    const auto perNote = r.effects.buildEffectMenu (1, 0);
    EXPECT_EQ (perNote.items[0].text, "Echo  -  layer 2, effect 1");
    EXPECT_TRUE (perNote.find (1)->enabled);
    EXPECT_TRUE (perNote.find (2)->ticked);
    EXPECT_EQ (perNote.find (3)->text, "Notes in  (each copy its own note)");
    EXPECT_TRUE (perNote.find (3)->ticked);
    EXPECT_EQ (perNote.find (7)->text, "Move onto the layer's mix  (one instance)");
    EXPECT_FALSE (perNote.find (4)->enabled);
    EXPECT_TRUE (perNote.find (5)->enabled);

    // Delay is on the mix and has no instance: its window (1) and the switch to per note (7) are
    // shown but disabled, and notes in (3) is absent because that item belongs to per-note
    // effects.
    const auto noInstance = r.effects.buildEffectMenu (1, 1);
    EXPECT_FALSE (noInstance.find (1)->enabled);
    EXPECT_FALSE (noInstance.find (2)->ticked);
    EXPECT_EQ (noInstance.find (3), nullptr);
    EXPECT_EQ (noInstance.find (7)->text, "Make it per note  (one per copy - each note its own)");
    EXPECT_FALSE (noInstance.find (7)->enabled);

    std::vector<int> order;

    // Separators become -1, so the grouping is checked along with the order of the ids. The
    // leading 0 is the title.
    for (const auto& item : perNote.items)
        order.push_back (item.kind == LoomworkMenu::Item::Kind::separator ? -1 : item.id);

    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 7, -1, 4, 5, 6, -1, 9 }));
}

TEST (LoomworkEffectMenu, EachPickActsOnTheEffectAtItsPlaceAsOneUndoStep)
{
    EffectRack r;
    r.effects.insertEffect (1, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (1, -1, "/plugins/Delay.vst3", true);
    // Sets a known start, so that pick 3 on Delay shows up as a change from off to on.
    r.slot (1, 1).settings->midi.store (false);
    r.p.getRacks().resetRackGraph();

    // One rack runs through all cases, and an index means the place at that moment: after
    // "earlier", index 0 is Delay and index 1 is Echo. The first pick of 7 turns the mix Echo into
    // "Echo*", the second turns it back, and its bypass stays on through both. Insert after index
    // 0 asks for a search at slot 1.
    const struct
    {
        const char* what;
        int index, id;
        juce::StringArray chain;
        bool echoBypassed, delayNotesIn;
        const char* call;
        int steps;
    } cases[] = {
        { "bypass", 0, 2, { "Echo", "Delay*" }, true, false, "", 1 },
        { "notes in of a per-note effect", 1, 3, { "Echo", "Delay*" }, true, true, "", 1 },
        { "notes in of a mix effect does nothing", 0, 3, { "Echo", "Delay*" }, true, true, "", 0 },
        { "earlier", 1, 4, { "Delay*", "Echo" }, true, true, "", 1 },
        { "earlier when first does nothing", 0, 4, { "Delay*", "Echo" }, true, true, "", 0 },
        { "later", 0, 5, { "Echo", "Delay*" }, true, true, "", 1 },
        { "later when last does nothing", 1, 5, { "Echo", "Delay*" }, true, true, "", 0 },
        { "onto the mix, keeping its bypass", 0, 7, { "Echo*", "Delay*" }, true, true, "", 1 },
        { "and back", 0, 7, { "Echo", "Delay*" }, true, true, "", 1 },
        { "insert after it", 0, 6, { "Echo", "Delay*" }, true, true, "search 1 1", 0 },
        { "its window", 1, 1, { "Echo", "Delay*" }, true, true, "window 1 1", 0 },
        { "an index gone stale", 2, 9, { "Echo", "Delay*" }, true, true, "", 0 },
        { "dismissed", 0, 0, { "Echo", "Delay*" }, true, true, "", 0 },
        { "remove", 0, 9, { "Delay*" }, false, true, "", 1 },
    };

    for (const auto& c : cases)
    {
        r.calls.clear();
        // Starts the count afresh, so steps holds what this pick alone adds: 1 for an edit, 0 for
        // a pick that changes nothing or just opens something.
        r.p.getRacks().resetRackGraph();
        r.effects.handleMenuResult (1, c.index, c.id);
        r.p.getRacks().refreshRackGraph();
        EXPECT_EQ (r.names (1), c.chain) << c.what;
        EXPECT_EQ (r.calls.joinIntoString ("|"), c.call) << c.what;
        EXPECT_EQ (r.undoSteps(), c.steps) << c.what;

        // Both start as false, so an effect that is gone reads as false. That is why the remove
        // case expects echoBypassed to be false although Echo was bypassed until then.
        bool echoBypassed = false, delayNotesIn = false;

        for (const auto& slot : r.p.getRacks().getInsertEffects (1))
            (slot.description.name == "Echo" ? echoBypassed : delayNotesIn) =
                slot.description.name == "Echo" ? slot.settings->bypass.load() : slot.settings->midi.load();

        EXPECT_EQ (echoBypassed, c.echoBypassed) << c.what;
        EXPECT_EQ (delayNotesIn, c.delayNotesIn) << c.what;
    }
}

TEST (LoomworkEffectWindowText, HeaderAndSubtitleSayWhatTheWindowActsOn)
{
    EffectRack r;
    r.effects.insertEffect (116, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (116, -1, "/plugins/Delay.vst3", false);
    r.effects.insertEffect (100, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (103, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (1, -1, "/plugins/Echo.vst3", true);
    r.effects.insertEffect (1, -1, "/plugins/Delay.vst3", false);

    // Main and Out 7-8 share the header "OUTPUT", without a number. MASTER appears for the
    // per-note effect, whose other copies follow the instance in the window. An index past the end
    // gives three empty texts.
    const struct
    {
        int target, index;
        const char *title, *header, *subtitle;
    } cases[] = {
        { 116, 1, "Delay - Velmora", "FX RETURN  -  EFFECT 2", "After every layer on it" },
        { 100, 0, "Echo - Velmora", "OUTPUT  -  EFFECT 1", "After every layer on it" },
        { 103, 0, "Echo - Velmora", "OUTPUT  -  EFFECT 1", "After every layer on it" },
        { 1, 0, "Echo - Velmora", "LAYER 2  -  EFFECT 1  -  MASTER", "Every copy's instance follows this window" },
        { 1, 1, "Delay - Velmora", "LAYER 2  -  EFFECT 2", "On the layer's mix" },
        { 1, 2, "", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto text = r.effects.describeWindow (c.target, c.index);
        EXPECT_EQ (text.title, c.title) << c.target << " " << c.index;
        EXPECT_EQ (text.header, c.header) << c.target << " " << c.index;
        EXPECT_EQ (text.subtitle, c.subtitle) << c.target << " " << c.index;
    }

    // This text needs nothing but the name: no target or index, and therefore no effect number in
    // the header.
    const auto node = LoomworkEffectActions::describeNodeWindow ("Echo");
    EXPECT_EQ (node.title, "Echo - Velmora");
    EXPECT_EQ (node.header, "EFFECT  -  ANY LAYER");
    EXPECT_EQ (node.subtitle, "Everything wired into it");
}
} // namespace loomworkeffectactionstest

namespace loomworkeffectactionstest
{
TEST (LoomworkEffectMenu, DroppingOneEffectCardOnAnotherSwapsThemOnlyInsideOneChain)
{
    EffectRack r;
    r.effects.insertEffect (1, -1, "/plugins/Echo.vst3", false);
    r.effects.insertEffect (1, -1, "/plugins/Delay.vst3", false);
    r.effects.insertEffect (100, -1, "/plugins/Echo.vst3", false);

    // The four refused swaps come first, so the chain still has its inserted order when the last
    // one runs: the same index twice, a target that doesn't exist, an index past the end and a
    // negative one. The last case gives the higher index first, so the order of the two must not
    // matter.
    const struct
    {
        int target, a, b;
        juce::StringArray layerChain;
        int steps;
    } cases[] = {
        { 100, 0, 0, { "Echo", "Delay" }, 0 }, { 8, 0, 1, { "Echo", "Delay" }, 0 }, { 1, 0, 2, { "Echo", "Delay" }, 0 },
        { 1, -1, 0, { "Echo", "Delay" }, 0 },  { 1, 1, 0, { "Delay", "Echo" }, 1 },
    };

    for (const auto& c : cases)
    {
        r.p.getRacks().resetRackGraph();
        r.actions.swapEffects (c.target, c.a, c.b);
        r.p.getRacks().refreshRackGraph();
        EXPECT_EQ (r.names (1), c.layerChain) << c.target << " " << c.a << " " << c.b;
        EXPECT_EQ (r.undoSteps(), c.steps) << c.target << " " << c.a << " " << c.b;
    }
}
} // namespace loomworkeffectactionstest

namespace loomworkeffectactionstest
{
TEST (LoomworkEffectMenu, SwitchingBetweenPerNoteAndTheMixKeepsTheEffectsStateAndBypass)
{
    EffectRack r;
    r.effects.insertEffect (1, -1, "/plugins/Echo.vst3", false);
    auto* before = dynamic_cast<racktest::StandIn*> (r.slot (1, 0).instance.get());
    ASSERT_NE (before, nullptr);
    before->savedState = juce::MemoryBlock ("knobs", 5);
    r.slot (1, 0).settings->bypass.store (true);

    // The same pick goes both ways: the first round makes Echo per note, the second returns it to
    // the mix. The state therefore has to survive two changes of instance.
    for (const bool perNote : { true, false })
    {
        r.effects.handleMenuResult (1, 0, 7);
        ASSERT_EQ (r.names (1), juce::StringArray (perNote ? "Echo*" : "Echo"));
        // The instance is looked up again in each round. The pointer in before belongs to the
        // instance that was replaced and must not be used after the pick.
        auto* after = dynamic_cast<racktest::StandIn*> (r.slot (1, 0).instance.get()); // a new instance
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->savedState, juce::MemoryBlock ("knobs", 5));
        EXPECT_TRUE (r.slot (1, 0).settings->bypass.load());
    }
}
} // namespace loomworkeffectactionstest

// What the rack page's windows, menus and live values ask of the editor: hooks answered through the bridge, the
// MPE-ready answers per synth name, and the rack-wide values the INPUT card and the header show.

#include "engine/notes/InstanceSettings.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/editor/loomwork/LoomworkChannelsInUse.h"
#include "ui/editor/loomwork/LoomworkMpeCache.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/loomwork/LoomworkRackWide.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace
{
// Fields other than name and tier keep their defaults, so the cache tests rest on those two alone.
PluginListEntry entry (const juce::String& name, int tier)
{
    PluginListEntry e;
    e.name = name;
    e.tier = tier;
    return e;
}

// Extends the shared editor fixture with a short way to the bridge. The statuses these tests read
// are gathered by that fixture across calls, so a test that provokes several messages has to clear
// them in between.
struct LoomworkPageHooks : editortest::EditorFixture
{
    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
};
} // namespace

TEST (LoomworkMpeCache, AnswersByTheReducedNameOnceForEachName)
{
    juce::Array<PluginListEntry> entries { entry ("Surge XT", PluginListEntry::mpeCompatible),
                                           entry ("Dexed", PluginListEntry::basicMidiOnly) };
    int reads = 0;
    // The comma operator counts the read before yielding the list, so the counter shows how often
    // the cache really goes back to its source.
    const auto source = [&] { return ++reads, entries; };
    LoomworkMpeCache cache;

    const struct
    {
        const char* name;
        // An empty name counts as ready. "surge-xt" and "SURGE XT" both find "Surge XT", since
        // case and separators don't matter. The two false rows differ: Dexed is listed with a
        // basic tier, while Vital isn't listed at all.
        bool ready;
    } cases[] = { { "", true }, { "surge-xt", true }, { "SURGE XT", true }, { "Dexed", false }, { "Vital", false } };

    for (const auto& c : cases)
        EXPECT_EQ (cache.isMpeReady (c.name, source), c.ready) << c.name;

    // Asked again, every name answers from the cache.
    const auto searches = cache.getSearchCount();

    for (const auto& c : cases)
        EXPECT_EQ (cache.isMpeReady (c.name, source), c.ready) << c.name;

    // The negative answers for Dexed and Vital must be cached too, or the second round would raise
    // this count.
    EXPECT_EQ (cache.getSearchCount(), searches);
    // One read for each search: a cached answer must not fetch the list, even to throw it away.
    EXPECT_EQ (reads, searches);
}

TEST (LoomworkMpeCache, AnEmptyCatalogueIsAskedAgainOnceItIsScanned)
{
    // The list holds the synth with an unknown tier, so the first answer is false but must not be
    // kept as final.
    juce::Array<PluginListEntry> entries { entry ("Surge XT", PluginListEntry::unknown) };
    LoomworkMpeCache cache;
    const auto source = [&] { return entries; };

    EXPECT_FALSE (cache.isMpeReady ("Surge XT", source));
    // The lambda captures the list by reference and sees this addition. The unknown entry stays in
    // front, so the lookup must also get past it to the second entry of the same name.
    entries.add (entry ("Surge XT", PluginListEntry::mpeCompatible));
    EXPECT_TRUE (cache.isMpeReady ("Surge XT", source));
}

TEST (LoomworkChannelsInUse, PatternsTheirNotesAndTheInputSetTheChannels)
{
    Arrangement arrangement;
    auto& first = arrangement.addPattern ("A", 4.0);
    auto& second = arrangement.addPattern ("B", 4.0);
    LoomworkChannelsInUse channels;

    EXPECT_EQ (channels.compute (arrangement, 0), 1) << "bit 0 always";
    EXPECT_EQ (channels.compute (arrangement, 1u << 3), 1 | (1 << 3)) << "seen on input";
    // Bit 20 is folded onto bit 15 rather than dropped, so the mask stays within bits 0 to 15. A
    // pattern's channel is limited the same way below.
    EXPECT_EQ (channels.compute (arrangement, 1u << 20), 1 | (1 << 15)) << "input channels above 15 count as 15";

    first.channel = 20;
    EXPECT_EQ (channels.compute (arrangement, 0), 1 | (1 << 15)) << "a pattern's channel";
    // Put back to 0 so that bit 15 leaves the mask and the next check sees the note's channel
    // alone.
    first.channel = 0;

    const auto id = NoteEdits::addNoteAt (*second.sequence, 60, 0.0, 1.0);
    NoteEdits::setNoteChannel (*second.sequence, id, 5);
    // An edit counts only once it is published, because the scan is keyed to the store's published
    // state.
    second.sequence->publish();
    EXPECT_EQ (channels.compute (arrangement, 0), 1 | (1 << 5)) << "a note's channel";

    // The notes are read again only when their store published anew.
    const auto scans = channels.getNoteScanCount();
    channels.compute (arrangement, 0);
    EXPECT_EQ (channels.getNoteScanCount(), scans);

    NoteEdits::setNoteChannel (*second.sequence, id, 7);
    second.sequence->publish();
    // Bit 5 is gone as well as bit 7 added: a new scan replaces the old channels instead of adding
    // to them.
    EXPECT_EQ (channels.compute (arrangement, 0), 1 | (1 << 7));
    EXPECT_GT (channels.getNoteScanCount(), scans);
}

TEST_F (LoomworkPageHooks, WindowsOfOtherPartsAskTheirHookOrSayTheyAreNotThereYet)
{
    // Both start at -1, which neither call passes, so a hook that never ran can't look like a
    // match.
    int openedLayer = -1, curveRoute = -1;
    bridge().getActions().hooks.openMasterWindow = [&] (int layer) { openedLayer = layer; };
    bridge().getActions().hooks.editInputCurve = [&] (int, int route) { curveRoute = route; };

    bridge().onOpenLayerWindow (2);
    bridge().onEditInputCurve (1, 4);
    EXPECT_EQ (openedLayer, 2);
    EXPECT_EQ (curveRoute, 4);
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");

    const struct
    {
        std::function<void()> call;
        const char* status;
    } cases[] = {
        { [&] { bridge().onOpenNodeWindow ("G9"); }, "Loomwork: this card has no window" },
    };

    for (const auto& c : cases)
    {
        statuses.clear();
        c.call();
        EXPECT_EQ (statuses.joinIntoString ("|"), c.status);
    }
}

TEST_F (LoomworkPageHooks, AMainSynthOutsideTheCatalogueIsNotLoaded)
{
    // A path missing from the catalogue must leave the synth host without a plug-in and give
    // exactly one status, so the refusal isn't silent.
    bridge().getActions().hooks.loadMainSynth ("/nowhere/Unknown.vst3");
    EXPECT_FALSE (processor.getSoundSources().getSynthHost().isPluginReady());
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].contains ("not in the scanned plug-ins")) << statuses[0];
}

TEST_F (LoomworkPageHooks, TheSnapshotListsTheChannelsAndSourcesOfTheInput)
{
    // Stands in for input arriving on channel bit 4, without rendering audio. The snapshot has to
    // pick it up from the renderer.
    processor.getRacks().getRackRenderer().input.tagsSeen.store (1u << 4);
    const auto snapshot = bridge().getSnapshot();
    EXPECT_EQ (snapshot.inputChannelMask & (1 << 4), 1 << 4);
    EXPECT_EQ (snapshot.inputChannelMask & 1, 1);
    // Bits 0, 1 and 3 are set and bit 2 is clear.
    EXPECT_EQ (snapshot.inputSourceMask, 0b1011) << "inside a host";
    ASSERT_FALSE (snapshot.layers.empty());
    EXPECT_TRUE (snapshot.layers[0].mpeReady) << "no synth on the main layer";
}

TEST (LoomworkLaneLabels, TheMainPatternsLanesAsTheInputCardNamesThem)
{
    NoteSequence main;
    main.getCCLanes().addLane (74, "Brightness");
    main.getCCLanes().addLane (7, "CC7");
    main.getCCLanes().addLane (-2, "Velocity lane");
    main.getCCLanes().addLane (-500, "Macro lane 1"); // a macro lane is no CC lane of the notes
    LoomworkLaneLabels lanes;

    // A lane's name follows its CC number, but "CC7" isn't doubled into "CC7 CC7". The lane
    // numbered -2 shows its name alone, and the one at -500 is left out.
    const LoomworkLaneLabels::Labels expected { { "CC74 Brightness", 1 }, { "CC7", 1 }, { "Velocity lane", 1 } };
    EXPECT_EQ (lanes.read (main), expected);

    // Read again without a change of the lanes: the list is not built anew.
    const auto builds = lanes.getBuildCount();
    lanes.read (main);
    EXPECT_EQ (lanes.getBuildCount(), builds);

    main.getCCLanes().addLane (1, "Wheel");
    // Five lanes exist by now, yet four labels come back, because the macro lane stays out of the
    // rebuilt list too.
    EXPECT_EQ (lanes.read (main).size(), 4u);
    EXPECT_EQ (lanes.read (main).back().first, "CC1 Wheel");
}

TEST (LoomworkKeyLabel, TheScaleShowsOnlyWhileTheScrivetHighlightsIt)
{
    InstanceSettings settings;
    settings.scaleRoot.store (3);
    settings.scaleMode.store (2);
    // Root and mode are already set here, so the empty label comes from the highlight flag alone.
    EXPECT_EQ (loomworkKeyLabel (settings), "");

    settings.scaleHighlight.store (true);
    settings.scaleFlats.store (true);
    EXPECT_EQ (loomworkKeyLabel (settings), spelledNoteName (3, true) + " Dor");
    // A mode of 40 is out of range and falls back to scale 11 instead of reading past the table.
    settings.scaleMode.store (40);
    EXPECT_TRUE (loomworkKeyLabel (settings).endsWith (ScaleType::get (11).shortName));
}

TEST_F (LoomworkPageHooks, TheSnapshotShowsARunningLearn)
{
    auto snapshot = bridge().getSnapshot();
    EXPECT_EQ (snapshot.learnMode, -1);
    EXPECT_EQ (snapshot.learnLayer, -1);

    bridge().getActions().startLayerParamLearn (0, 99, -1, 0.0);
    // The snapshot has to be fetched again after the learn starts. Its idle value is -1 because
    // layer 0 is a real layer.
    snapshot = bridge().getSnapshot();
    EXPECT_EQ (snapshot.learnMode, 99);
    EXPECT_EQ (snapshot.learnLayer, 0);
}

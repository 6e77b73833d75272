// The rack page's synth browser: its rows from the catalogue, a pick that adds a layer, a swap whose mappings
// follow by name and the report of what they found.

#include "ui/editor/loomwork/LoomworkSynthBrowser.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/GuiTestHelpers.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace loomworksynthbrowsertest
{
namespace
{
// With no path given, the file is built from the name: "beta" becomes "/plugins/beta.vst3", which
// the row tests expect back as the pick. The alternatives stay empty unless a test adds them.
PluginListEntry entry (const juce::String& name, int tier, const juce::String& path = {})
{
    PluginListEntry e;
    e.name = name;
    e.tier = tier;
    e.path = juce::File (path.isNotEmpty() ? path : "/plugins/" + name + ".vst3");
    return e;
}

/** A row's label: the name, three blanks, a middle dot and what the row is. */
juce::String label (const char* name, const char* kind)
{
    // The dot is two UTF-8 bytes, so that part goes through fromUTF8; juce::String's plain char
    // constructor is meant for ASCII text.
    return juce::String (name) + juce::String::fromUTF8 ("   \xc2\xb7 ") + kind;
}

juce::StringArray labelsOf (const std::vector<LoomworkSynthBrowser::Choice>& rows)
{
    juce::StringArray labels;

    for (const auto& row : rows)
        labels.add (row.label);

    return labels;
}

/** An editor whose rack plays recorders from "/plugins/Recorder.vst3" and "/plugins/Other.vst3", both catalogued. */
struct LoomworkSynthBrowserBridge : editortest::RackEditorFixture
{
    struct Status
    {
        juce::String text;
        int ms = 0;
    };
    // Messages in the order they were shown, so back() is the latest.
    std::vector<Status> shown;

    // The base SetUp comes first because the hook below is reached through the editor. Recorder
    // needs no entry in the factory here; Other and the kit are what this fixture adds to it.
    void SetUp() override
    {
        RackEditorFixture::SetUp();
        factory.typesByFile["/plugins/Other.vst3"] = { racktest::describe ("Other", "/plugins/Other.vst3") };
        factory.known.add ("/plugins/Other.vst3");
        // The built-in kit, as the rack's factory stands it in
        factory.typesByFile["velmora:kit"] = { racktest::describe ("Kit", "velmora:kit") };
        factory.known.add ("velmora:kit");
        // Entries are handed straight to the catalogue, with no scan. Two plug-ins here plus the
        // two built-ins make the four rows that the layer tests count.
        catalogue().deliverEntries (
            { entry ("Recorder", PluginListEntry::unknown), entry ("Other", PluginListEntry::unknown) });
        bridge().getActions().hooks.showStatus = [this] (const juce::String& text, int ms) {
            shown.push_back ({ text, ms });
        };
    }

    // The factory is detached last, after the base teardown and the release of resources, so that
    // the racks hold no pointer to it when the fixture's members are destroyed.
    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    PluginCatalog& catalogue() { return processor.getSoundSources().getPluginCatalog(); }
    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkParamPicker& picker() { return editor->getLoomworkPage().getParamPicker(); }

    /** Starts the undo history afresh and counts its steps from there. */
    void startHistory()
    {
        // Call this after a test has prepared its layers and routes: those edits are then part of
        // the starting state, and undoSteps() counts just what follows.
        processor.getRacks().resetRackGraph();
        editor->getLoomworkPage().pollSnapshot();
    }
    int undoSteps()
    {
        // The graph is refreshed before counting so that an edit made just before is taken into
        // the count.
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }

    /** The picker's item whose label starts with the name (-1 none). */
    int itemNamed (const juce::String& name)
    {
        const auto& rows = bridge().getSynthBrowser().getChoices();

        // The three blanks mark the end of the name, so "Other" would not match a row called
        // "Other Two". The result indexes the full list of choices, which is the number onPick,
        // onPickOption and itemOptions take; it is not the position on screen once a search has
        // filtered the rows.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label.startsWith (name + "   "))
                return (int) i;

        return -1;
    }
};
} // namespace

// Five entries give four plug-in rows: tier 2, "An Effect", is left out. The rest sort by tier and
// then by name without regard to case, so "beta" comes before "Gamma" although a capital G sorts
// before a small b in ASCII. "Alpha" is last because its tier is 3.
TEST (LoomworkSynthBrowserRows, BuiltInsFirstThenTheCatalogueByTierAndName)
{
    const juce::Array<PluginListEntry> catalogue { entry ("zeta", 1), entry ("Alpha", 3), entry ("beta", 0),
                                                   entry ("An Effect", 2), entry ("Gamma", 0) };
    const auto rows = LoomworkSynthBrowser::listChoices (catalogue, true);

    juce::StringArray expected;

    // The first element spells out std::pair so that the list's type can be deduced; the braced
    // ones after it convert to that type.
    for (const auto& [name, kind] : { std::pair { "Kit", "Velmora built-in" },
                                      { "SoundFont", "Velmora built-in" },
                                      { "beta", "MPE ready" },
                                      { "Gamma", "MPE ready" },
                                      { "zeta", "basic MIDI" },
                                      { "Alpha", "unknown" } })
        expected.add (label (name, kind));

    EXPECT_EQ (labelsOf (rows), expected);
    EXPECT_EQ (rows[0].pick, "velmora:kit");
    EXPECT_EQ (rows[1].pick, "velmora:soundfont");
    EXPECT_EQ (rows[2].pick, "/plugins/beta.vst3");

    // Leaving out the built-ins takes the six rows to four and makes the first tier 0 plug-in the
    // front row. The two built-ins in turn do not depend on the catalogue, as the calls with an
    // empty one show.
    const auto without = LoomworkSynthBrowser::listChoices (catalogue, false);
    EXPECT_EQ (without.size(), 4u);
    EXPECT_EQ (without.front().label, label ("beta", "MPE ready"));
    EXPECT_TRUE (LoomworkSynthBrowser::listChoices ({}, false).empty());
    EXPECT_EQ (LoomworkSynthBrowser::listChoices ({}, true).size(), 2u);
}

// A pill's pick is the alternative's identifier when it has one, as with "urn:dual", and otherwise
// its file path. The selected pill is the one whose file equals the entry's own path:
// "/plugins/Dual.vst3" is the second alternative, hence index 1.
TEST (LoomworkSynthBrowserRows, APlugInInTwoFormatsOffersOnePillPerFileWithItsDefaultSelected)
{
    auto both = entry ("Dual", 0, "/plugins/Dual.vst3");
    both.alternatives.add ({ PluginListEntry::lv2, juce::File ("/lv2/Dual.lv2"), "urn:dual" });
    both.alternatives.add ({ PluginListEntry::vst3, juce::File ("/plugins/Dual.vst3"), {} });
    auto single = entry ("Single", 0);
    single.alternatives.add ({ PluginListEntry::vst3, single.path, {} });

    const auto rows = LoomworkSynthBrowser::listChoices ({ both, single }, false);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].optionLabels, juce::StringArray ({ "LV2", "VST3" }));
    EXPECT_EQ (rows[0].optionPicks, juce::StringArray ({ "urn:dual", "/plugins/Dual.vst3" }));
    EXPECT_EQ (rows[0].selectedOption, 1) << "the file it loads by default";
    EXPECT_EQ (rows[1].optionLabels.size(), 1) << "one format shows no pills";
}

// Layers are counted from 0 in the code and from 1 in the text, so layer 1 reads "layer 2". One
// kept mapping is singular, while 0 and 2 are plural. A report with unmatched names stays for 6000
// ms, one without for 3000, and a layer that had no mappings gives an empty text and 0 ms.
TEST (LoomworkSynthBrowserRows, TheSwapReportCountsKeptMappingsAndNamesTheUnmatched)
{
    const struct
    {
        int layer;
        juce::StringArray kept, unmatched;
        const char* text;
        int ms;
    } cases[] = {
        { 1,
          { "Cutoff" },
          { "Drive", "Res" },
          "Loomwork: layer 2 - 1 mapping kept; no match on the new synth for Drive, Res - wire those again",
          6000 },
        { 0,
          {},
          { "Gone" },
          "Loomwork: layer 1 - 0 mappings kept; no match on the new synth for Gone - wire those again",
          6000 },
        { 1, { "Cutoff" }, {}, "Loomwork: layer 2 - 1 mapping kept", 3000 },
        { 3, { "A", "B" }, {}, "Loomwork: layer 4 - 2 mappings kept", 3000 },
        { 2, {}, {}, "", 0 },
    };

    for (const auto& c : cases)
    {
        const auto report = LoomworkSynthBrowser::describeCarriedMappings (c.layer, c.kept, c.unmatched);
        EXPECT_EQ (report.text, c.text);
        EXPECT_EQ (report.milliseconds, c.ms) << c.text;
    }
}

TEST_F (LoomworkSynthBrowserBridge, TheAddMenusBrowserListsTheCatalogueAndItsPickAddsALayer)
{
    // Item 1 of the add menu opens the browser with the built-ins included.
    bridge().getActions().handleAddMenuPick (1, {});

    ASSERT_TRUE (picker().isVisible());
    EXPECT_EQ (picker().getTitle(), "Add a layer: which synth?");
    EXPECT_EQ (picker().getFilteredRows().size(), 4u) << "Kit, SoundFont, Other, Recorder";
    ASSERT_EQ (picker().itemOptions.size(), 4u);

    // The search filters the rows.
    picker().getSearchBox().setText ("recor", true);
    // juce::TextEditor posts its change notice as a message, so the rows are filtered once the
    // message loop runs. Checked straight after setText, the list would still have all four rows.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (picker().getFilteredRows().size(), 1u);
    // A filtered row holds the item's index in the full list, so it is compared with itemNamed()
    // and not with 0.
    EXPECT_EQ (picker().getFilteredRows().front(), itemNamed ("Recorder"));

    // A click on the row picks it and closes the browser.
    ASSERT_FALSE (picker().rowBounds (0).isEmpty());
    // rowBounds takes a position in the filtered list: position 0 is Recorder while "recor" is
    // typed, whereas item 0 of the full list is the kit.
    picker().mouseUp (
        testsupport::mouseEventAt (picker(), picker().rowBounds (0).getCentre().translated (-100.0f, 0.0f)));
    EXPECT_FALSE (picker().isVisible());

    EXPECT_TRUE (processor.getRacks().isLayerActive (1));
    EXPECT_EQ (processor.getRacks().getLayerSynthName (1), "Recorder");
    auto* dialog = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (dialog, nullptr) << "it asks how to connect the new layer";
    // The layer is already active when the question appears; answering yes is what leaves its
    // notes switched on.
    dialog->answer (true);
    EXPECT_TRUE (processor.getRacks().getRackLayer (1).settings.notes.load());
}

TEST_F (LoomworkSynthBrowserBridge, ChoosingTheRacksSynthListsOnlyPlugInsAndLoadsThePickAsTheMainSynth)
{
    juce::StringArray loaded;
    auto& hooks = bridge().getActions().hooks;
    ASSERT_TRUE (hooks.loadMainSynth) << "the guarded main-synth load is in place";
    // The hook is copied before it is replaced. The wrapper calls the copy, so the real load still
    // runs after the path is noted; calling through hooks.loadMainSynth from inside the wrapper
    // would call itself without end.
    auto guarded = hooks.loadMainSynth;
    hooks.loadMainSynth = [&loaded, guarded] (const juce::String& path)
    {
        loaded.add (path);
        guarded (path);
    };

    bridge().onChooseSynth();
    ASSERT_TRUE (picker().isVisible());
    EXPECT_EQ (picker().getTitle(), "Choose a synth for Loomwork");
    EXPECT_EQ (picker().getFilteredRows().size(), 2u) << "Other, Recorder: no built-ins";

    const auto other = itemNamed ("Other");
    ASSERT_GE (other, 0);
    // The pick must reach the main-synth hook with the file's path. Layer 1 staying inactive tells
    // this route apart from the add menu's, which uses the same picker.
    picker().onPick (other);
    EXPECT_EQ (loaded, juce::StringArray ({ "/plugins/Other.vst3" }));
    EXPECT_FALSE (processor.getRacks().isLayerActive (1)) << "no layer is added";
}

TEST_F (LoomworkSynthBrowserBridge, ASwapKeepsTheMappingsFoundByNameAndReportsTheRest)
{
    // Both parameter lists are set before a synth is loaded from them. The extra names count from
    // 1, so Cutoff is 1 on Recorder, while on Other "Shape" is 1 and "cutoff" is 2.
    factory.extraParameters["Recorder"] = { "Cutoff", "Drive", "Res" }; // 1, 2, 3
    factory.extraParameters["Other"] = { "Shape", "cutoff" }; // the name matches as letters and digits
    juce::String message;
    // Layer 0 is the main synth, so the first layer added is 1.
    const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    ASSERT_EQ (layer, 1) << message;

    velmora::processor::rack::RouteSet routes {};

    // Slots 3, 4 and 5 drive Cutoff, Drive and Res. Slot and parameter numbers differ on purpose
    // here, so mixing the two up would show.
    for (const auto [slot, param] : { std::pair { 3, 1 }, std::pair { 4, 2 }, std::pair { 5, 3 } })
    {
        routes[(size_t) slot].dest = velmora::processor::rack::Route::parameter;
        routes[(size_t) slot].param = param;
        routes[(size_t) slot].src = 0;
    }

    processor.getRacks().getRackLayer (1).storeRouteSet (routes);

    // The routes are stored before the history restarts, otherwise setting them up could be
    // counted along with the swap.
    startHistory();
    bridge().onSwapSynth (1);
    ASSERT_TRUE (picker().isVisible());
    EXPECT_EQ (picker().getTitle(), "Swap Recorder for... (mappings follow by name)");

    const auto other = itemNamed ("Other");
    ASSERT_GE (other, 0);
    picker().onPick (other);

    EXPECT_EQ (processor.getRacks().getLayerSynthName (1), "Other");
    velmora::processor::rack::RouteSet after;
    processor.getRacks().getRackLayer (1).readRouteSet (after);
    EXPECT_EQ (after[3].dest, velmora::processor::rack::Route::parameter);
    // The parameter number changes from 1 to 2 because the route follows the name and not the
    // index.
    EXPECT_EQ (after[3].param, 2) << "Cutoff follows to cutoff";
    // Slot 4 drove parameter 2, Drive, which has no namesake on Other. It has to be switched off:
    // with its old number it would now move "cutoff", which is parameter 2 there.
    EXPECT_EQ (after[4].dest, velmora::processor::rack::Route::off);

    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.back().text,
               "Loomwork: layer 2 - 1 mapping kept; no match on the new synth for Drive, Res - wire those again");
    EXPECT_EQ (shown.back().ms, 6000);
    // The new synth and the changed routes belong to the same step, so one undo covers both.
    EXPECT_EQ (undoSteps(), 1) << "the swap is one undo step";
}

TEST_F (LoomworkSynthBrowserBridge, ABuiltInOnTheMainLayerOrAFileOutsideTheCatalogueChangesNothing)
{
    // The refusal is decided by the layer: the same kit is accepted on layer 1 in the last test
    // below. Exactly one message is expected.
    bridge().getSynthBrowser().swapLayerSynth (0, "velmora:kit");
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown.back().text, "Loomwork: layer 1 is the main synth - add the built-in as a layer of its own");
    EXPECT_EQ (shown.back().ms, 3000);

    juce::String message;
    ASSERT_EQ (processor.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    // Restarted after the layer is added, so that the 0 below speaks for the failed swap alone.
    startHistory();
    bridge().getSynthBrowser().swapLayerSynth (1, "/elsewhere/Stray.vst3");
    EXPECT_EQ (processor.getRacks().getLayerSynthName (1), "Recorder");
    // Only the start of the message is compared: it names the file without its folder, and
    // whatever follows is left open.
    EXPECT_TRUE (shown.back().text.startsWith ("Loomwork: not loaded: Stray.vst3")) << shown.back().text;
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (LoomworkSynthBrowserBridge, APillPicksThatFileAndAFormatThisBuildCannotHostSaysSo)
{
    // The entry is called "Dual" but its default file is Recorder's, which the factory can load.
    // The row is therefore found as "Dual", while the layer it creates reports "Recorder".
    auto dual = entry ("Dual", PluginListEntry::unknown, "/plugins/Recorder.vst3");
    dual.alternatives.add ({ PluginListEntry::clap, juce::File ("/plugins/Dual.clap"), {} });
    dual.alternatives.add ({ PluginListEntry::vst3, juce::File ("/plugins/Recorder.vst3"), {} });
    catalogue().deliverEntries ({ dual });

    bridge().getActions().handleAddMenuPick (1, {});
    const auto item = itemNamed ("Dual");
    ASSERT_GE (item, 0);
    const auto& pills = picker().itemOptions[(size_t) item];
    // The pills are looked up by label, so the test does not depend on their order. indexOf gives
    // -1 for a missing label, which the assertions below catch before the number is used.
    const auto clap = pills.indexOf ("CLAP"), vst3 = pills.indexOf ("VST3");
    ASSERT_EQ (pills.size(), 2) << pills.joinIntoString (",");
    ASSERT_GE (clap, 0);
    ASSERT_GE (vst3, 0);
    EXPECT_EQ (picker().selectedOption[(size_t) item], vst3) << "the file it loads by default";

    // A format that cannot be hosted adds no layer and leaves a message; the VST3 pill of the same
    // item still works afterwards.
    picker().onPickOption (item, clap);
    EXPECT_FALSE (processor.getRacks().isLayerActive (1));
    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.back().text, "CLAP: not available here");

    picker().onPickOption (item, vst3);
    EXPECT_TRUE (processor.getRacks().isLayerActive (1));
    EXPECT_EQ (processor.getRacks().getLayerSynthName (1), "Recorder");
}

TEST_F (LoomworkSynthBrowserBridge, AQuickScanGoesToTheCataloguesThreadAndTheBrowserFillsAgainWhenItEnds)
{
    int launched = 0;
    catalogue().launchScanThread = [&] (std::function<void()>)
    {
        ++launched;
        return std::thread(); // the scan never runs: the message thread does not wait for it
    };

    bridge().getActions().handleAddMenuPick (1, {});
    ASSERT_TRUE (picker().onQuickScan);
    picker().onQuickScan();
    EXPECT_EQ (launched, 1);
    EXPECT_EQ (picker().getScanState(), "quick");

    picker().onQuickScan(); // ignored while a scan runs
    EXPECT_EQ (launched, 1);

    // Delivering entries ends the scan and adds to the list: two built-ins, Recorder, Other and
    // Newcomer make five. The test calls refresh() itself to have the picker take them up.
    catalogue().deliverEntries ({ entry ("Newcomer", PluginListEntry::unknown) });
    bridge().getSynthBrowser().refresh();
    EXPECT_EQ (picker().getScanState(), "");
    EXPECT_EQ (picker().getFilteredRows().size(), 5u);
    EXPECT_GE (itemNamed ("Newcomer"), 0);

    // A scan that ends while the picker lists something else leaves that list alone.
    picker().open ("Pick a parameter", { "Cutoff" });
    bridge().getSynthBrowser().refresh();
    EXPECT_EQ (picker().getFilteredRows().size(), 1u);
    catalogue().launchScanThread = nullptr;
}

/** The same editor before any scan: the catalogue lists nothing. */
struct LoomworkSynthBrowserUnscanned : LoomworkSynthBrowserBridge
{
    // Calls the rack fixture's SetUp and skips the parent's on purpose, so no entries are
    // delivered and messages are not collected in shown. The parent's TearDown still applies.
    void SetUp() override { RackEditorFixture::SetUp(); }
};

TEST_F (LoomworkSynthBrowserUnscanned, AnEmptyCatalogueListsTheBuiltInsOrAsksForAQuickScan)
{
    ASSERT_FALSE (catalogue().hasEntries());
    juce::StringArray picks;
    auto& browser = bridge().getSynthBrowser();

    // The last argument says whether the built-ins are listed. Without them and without a
    // catalogue there is nothing to show, so the empty text points to the quick scan.
    browser.show (
        "Choose a synth for Loomwork", [&] (const juce::String& pick) { picks.add (pick); }, false);
    EXPECT_TRUE (picker().getFilteredRows().empty());
    EXPECT_EQ (picker().getEmptyText(), "No synths scanned yet - QUICK SCAN below");

    // A second show() replaces the rows, the callback and the empty text. That text now speaks of
    // a search without matches, since two rows exist before filtering.
    browser.show (
        "Add a layer: which synth?", [&] (const juce::String& pick) { picks.add (pick); }, true);
    ASSERT_EQ (picker().getFilteredRows().size(), 2u);
    EXPECT_EQ (picker().getEmptyText(), "No synth matches - try QUICK SCAN (new installs) or DEEP SCAN (everything)");
    picker().onPick (0);
    // Two rows are listed, so index 7 is ignored: the callback does not run and picks keeps its
    // single entry.
    picker().onPick (7); // no such row
    EXPECT_EQ (picks, juce::StringArray ("velmora:kit"));
}

TEST_F (LoomworkSynthBrowserBridge, DeepScanAsksFirstAndACancelStartsNothing)
{
    int launched = 0;
    catalogue().launchScanThread = [&] (std::function<void()>)
    {
        ++launched;
        return std::thread();
    };

    bridge().getActions().handleAddMenuPick (1, {});
    picker().onDeepScan();
    auto* dialog = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (dialog, nullptr);
    // Until the question is answered with yes, neither the thread nor the picker's scan state may
    // change.
    dialog->answer (false);
    EXPECT_EQ (launched, 0);
    EXPECT_EQ (picker().getScanState(), "");

    picker().onDeepScan();
    // The second request puts up a question of its own, so the dialog is fetched again; the
    // earlier pointer belongs to the one already answered.
    dialog = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (dialog, nullptr);
    dialog->answer (true);
    EXPECT_EQ (launched, 1);
    EXPECT_EQ (picker().getScanState(), "deep");
    catalogue().launchScanThread = nullptr;
}

TEST_F (LoomworkSynthBrowserBridge, TheMainSynthsSwapOffersOnlyPlugInsAndALayersSwapTakesABuiltIn)
{
    // Swapping layer 0 leaves out the built-ins because a built-in cannot become the main synth;
    // itemNamed() gives -1 for both.
    bridge().onSwapSynth (0);
    ASSERT_TRUE (picker().isVisible());
    EXPECT_EQ (picker().getFilteredRows().size(), 2u) << "Other, Recorder: nothing the main synth refuses";
    EXPECT_LT (itemNamed ("Kit"), 0);
    EXPECT_LT (itemNamed ("SoundFont"), 0);

    juce::String message;
    ASSERT_EQ (processor.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    bridge().onSwapSynth (1);
    ASSERT_EQ (picker().getFilteredRows().size(), 4u);
    const auto kit = itemNamed ("Kit");
    ASSERT_GE (kit, 0);
    // The name "Kit" comes from the description that SetUp gives the factory for "velmora:kit".
    picker().onPick (kit);
    EXPECT_EQ (processor.getRacks().getLayerSynthName (1), "Kit");
}

} // namespace loomworksynthbrowsertest

/*
 * Pins down how plug-ins become catalogue entries: copies of one plug-in are merged, lists go out
 * to cache texts and come back, and each entry gets a tier and notes from hints, guides, overrides
 * and the plug-in's own files. The first tests call the text and merge functions directly with
 * literal strings, so they touch no scan folder. The later ones use a fixture that points the
 * app-data folder and the custom scan paths into a temporary folder, then run real scans over
 * empty bundle folders. Settings and the quick-scan share are reached through free functions and
 * outlive a single catalogue, so these tests set them up, switch them off or put them back in a
 * deliberate order.
 */
#include "processor/hosting/PluginCatalog.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/SafeText.h"
#include "processor/hosting/HostLoadFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Formats appear as plain numbers throughout: 0 is VST3, 1 AU, 2 the one labelled 2.4, 3 CLAP.
// Tiers are numbers too, and lower is better: guides map "verified" to 0, "compatible" to 1 and
// "not_synth" to 2, while 3 is what an entry has when nothing is known about it, hence the
// default.
PluginListEntry makeEntry (const juce::String& name, const juce::String& path, int format, int tier = 3,
                           const juce::String& notes = {})
{
    PluginListEntry entry;
    entry.name = name;
    entry.path = juce::File (path);
    entry.format = format;
    entry.tier = tier;
    entry.notes = notes;
    return entry;
}

// Keeps the order of the alternatives, so a comparison with "VST3,CLAP" checks their ranking as
// well as their number.
juce::StringArray alternativeFormats (const PluginListEntry& entry)
{
    juce::StringArray formats;

    for (const auto& alternative : entry.alternatives)
        formats.add (pluginFormatToken (alternative.format));

    return formats;
}

/** A fresh app-data folder and scan folders of the test's own; the settings' custom paths name them. */
struct CatalogueFolders : ::testing::Test
{
    // The folder override comes first, because the app-data folder created next, and the guide and
    // cache files the tests write later, must resolve inside the temporary folder.
    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        getAppDataFolder().createDirectory();
        first.createDirectory();
        second.createDirectory();
        getAppSettings().setStringList ("customScanPaths", { first.getFullPathName(), second.getFullPathName() });
        // An empty object clears tier overrides left by an earlier test; one left over for a name
        // used here would change the tier that classification gives.
        getAppSettings().setValue ("synthTierOverrides", juce::var (new juce::DynamicObject()));
    }

    // The settings are emptied while the folder override still holds, so that anything this writes
    // stays with the test's own files. The override is dropped last.
    void TearDown() override
    {
        getAppSettings().setStringList ("customScanPaths", {});
        getAppSettings().setValue ("synthTierOverrides", juce::var (new juce::DynamicObject()));
        setFolderOverrideRoot ({});
    }

    // Makes only the folder skeleton, with no binary inside: the scans list a bundle by its
    // folder, so that is enough. Parent folders are created along the way, which lets a caller
    // pass a folder such as "a/b/c/d" that does not exist yet.
    static juce::File makeBundle (const juce::File& folder, const juce::String& name)
    {
        const auto bundle = folder.getChildFile (name + ".vst3");
        bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").createDirectory();
        return bundle;
    }

    /** The entries of a list that lie in this test's folders. */
    juce::Array<PluginListEntry> ours (const juce::Array<PluginListEntry>& list) const
    {
        // Scans also cover the default plug-in folders of the machine, whose contents differ from
        // one machine to the next. Filtering by the temporary folder keeps the expected lists
        // exact.
        juce::Array<PluginListEntry> result;

        for (const auto& entry : list)
            if (entry.path.isAChildOf (temp.folder))
                result.add (entry);

        return result;
    }

    // Reads the whole log afresh at each call, so a contains check shows that a line was written
    // at some point, not which catalogue wrote it.
    static juce::String breadcrumbs() { return getBreadcrumbLogFile().loadFileAsString(); }

    // Must stay declared before the two folders below: members are initialised in declaration
    // order, and both are built from this one's path.
    testsupport::TemporaryFolder temp;
    juce::File first = temp.folder.getChildFile ("First"), second = temp.folder.getChildFile ("Second");
};
} // namespace

//==============================================================================
TEST (PluginEntryMerging, CopiesOfOnePluginBecomeOneEntryOnItsBestCopy)
{
    // The last four fields describe the single entry expected after merging; alternatives holds
    // its copies' format tokens, joined by commas in order.
    struct Case
    {
        const char* what;
        juce::Array<PluginListEntry> list;
        juce::String name, path, alternatives;
        int tier;
    };

    // The second name differs in case and has a trailing space, yet both must fall into one group.
    // The CLAP copy has the better tier, 0 against 1, and still loses: format is weighed before
    // tier, and the merged entry takes name, path and tier from the winning copy.
    const auto vst3 = makeEntry ("Lumen", "/p/Lumen.vst3", PluginListEntry::vst3, 1, "vst3 notes");
    const auto clap = makeEntry ("lumen ", "/p/Lumen.clap", PluginListEntry::clap, 0, "clap notes");

    // With equal formats the tier decides, so /b/Ray.vst3 with 0 beats /a/Ray.vst3 with 3. The
    // winner is itself among the alternatives, which is why two copies read "VST3,VST3". In the
    // last case the paths differ only in case, so they count as one copy.
    for (const auto& c : { Case { "VST3 first", { vst3, clap }, "Lumen", "/p/Lumen.vst3", "VST3,CLAP", 1 },
                           Case { "CLAP first", { clap, vst3 }, "Lumen", "/p/Lumen.vst3", "VST3,CLAP", 1 },
                           Case { "two VST3 copies, better column wins",
                                  { makeEntry ("Ray", "/a/Ray.vst3", 0, 3), makeEntry ("Ray", "/b/Ray.vst3", 0, 0) },
                                  "Ray",
                                  "/b/Ray.vst3",
                                  "VST3,VST3",
                                  0 },
                           Case { "same path in another case adds no alternative",
                                  { makeEntry ("Ray", "/a/Ray.vst3", 0), makeEntry ("Ray", "/A/RAY.vst3", 0) },
                                  "Ray",
                                  "/a/Ray.vst3",
                                  "VST3",
                                  3 } })
    {
        auto list = c.list;
        mergeEntriesByName (list, {});
        ASSERT_EQ (list.size(), 1) << c.what;
        EXPECT_EQ (list[0].name, c.name) << c.what;
        EXPECT_EQ (list[0].path.getFullPathName(), c.path) << c.what;
        EXPECT_EQ (alternativeFormats (list[0]).joinIntoString (","), c.alternatives) << c.what;
        EXPECT_EQ (list[0].tier, c.tier) << c.what;
    }
}

// Preferences map a lower-case name to a format token. A match outranks the usual VST3-first
// choice; a token that no copy has, such as "AU" here, is ignored and the usual choice stands.
TEST (PluginEntryMerging, APreferredFormatPicksItsCopyWhenThereIsOne)
{
    const juce::Array<PluginListEntry> list { makeEntry ("Lumen", "/p/Lumen.vst3", 0),
                                              makeEntry ("Lumen", "/p/Lumen.clap", 3) };

    auto preferred = list;
    mergeEntriesByName (preferred, { { "lumen", "CLAP" } });
    EXPECT_EQ (preferred[0].path.getFullPathName(), "/p/Lumen.clap");
    EXPECT_EQ (preferred[0].format, PluginListEntry::clap);

    auto missing = list;
    mergeEntriesByName (missing, { { "lumen", "AU" } });
    EXPECT_EQ (missing[0].path.getFullPathName(), "/p/Lumen.vst3");
}

// Labels are for display and tokens for storage: format 2 is labelled "2.4" but stored as "24".
// Parsing accepts exact tokens only, so the label "2.4" and the lower-case "clap" both fall back
// to 0, and a number outside the range, such as 9, is written as "VST3".
TEST (PluginEntryMerging, FormatTokensLabelsAndExpansion)
{
    EXPECT_EQ (pluginFormatLabel (2), "2.4");
    EXPECT_EQ (pluginFormatToken (2), "24");
    EXPECT_EQ (pluginFormatToken (9), "VST3");
    EXPECT_EQ (parsePluginFormat ("2.4"), 0);
    EXPECT_EQ (parsePluginFormat ("clap"), 0);
    EXPECT_EQ (parsePluginFormat ("CLAP"), 3);

    juce::Array<PluginListEntry> list { makeEntry ("Lumen", "/p/Lumen.vst3", 0),
                                        makeEntry ("Lumen", "/p/Lumen.clap", 3) };
    mergeEntriesByName (list, {});
    // Expansion undoes the merge: one entry for each copy, with the alternatives emptied so that
    // the result can be written to a cache or merged again.
    const auto expanded = expandAlternatives (list);
    ASSERT_EQ (expanded.size(), 2);
    EXPECT_EQ (expanded[1].path.getFullPathName(), "/p/Lumen.clap");
    EXPECT_EQ (expanded[1].format, 3);
    EXPECT_TRUE (expanded[0].alternatives.isEmpty());
}

//==============================================================================
TEST (PluginCacheTexts, QuickCacheKeepsAlternativesAndBarsThroughBase64)
{
    juce::Array<PluginListEntry> list { makeEntry ("A|B", "/p/AB.vst3", 0, 0, "line one"),
                                        makeEntry ("A|B", "/p/AB.clap", 3, 0, "line one") };
    mergeEntriesByName (list, {});
    // The signature contains a line break of its own, yet the five lines counted below leave it
    // just one, so it is encoded rather than written raw. The merged entry is written as one line
    // for each copy, which is how the alternatives survive.
    const auto text = formatQuickScanCacheText ("quick-v2\n/x@0", list);
    EXPECT_TRUE (text.startsWith ("VELMORA_QUICK_V2\r\n"));
    EXPECT_EQ (splitLinesAtAnyBreak (text).size(), 5); // header, signature, two locations, final empty line

    // The last argument says whether the signature must match. With true, a different one gives
    // signatureDiffers; with false it is not compared, so even "other" reads. The header is
    // checked either way, and a V1 text is unreadable.
    auto read = readQuickScanCacheText (text, "quick-v2\n/x@0", true);
    ASSERT_EQ (read.status, QuickScanCacheText::Status::read);
    ASSERT_EQ (read.entries.size(), 2);
    // Reading gives back separate copies, so the merge has to run again to restore the single
    // entry with its two alternatives.
    mergeEntriesByName (read.entries, {});
    ASSERT_EQ (read.entries.size(), 1);
    EXPECT_EQ (read.entries[0].name, "A|B");
    EXPECT_EQ (read.entries[0].alternatives.size(), 2);

    EXPECT_EQ (readQuickScanCacheText (text, "quick-v2\n/y@0", true).status,
               QuickScanCacheText::Status::signatureDiffers);
    EXPECT_EQ (readQuickScanCacheText (text, "other", false).status, QuickScanCacheText::Status::read);
    EXPECT_EQ (readQuickScanCacheText ("VELMORA_QUICK_V1\r\nx\r\n", "", false).status,
               QuickScanCacheText::Status::unreadable);
}

TEST (PluginCacheTexts, CacheLinesReadAsTheFileFormatSays)
{
    struct Case
    {
        const char* text;
        int entries, tier, format;
        const char* name;
        const char* notes;
    };

    // Quick cache: "2.4" is no format token; a short line is no entry; a non-path field gives no entry.
    const auto quick = [] (const juce::String& line)
    { return juce::String ("VELMORA_QUICK_V2\r\n\r\n") + line + "\r\n"; };
    const auto b64 = [] (const char* t) { return juce::Base64::toBase64 (juce::String (t)); };

    // A quick-cache line is tier, name, path, notes and format, with name, path and notes in
    // Base64. The tier 5 comes back as written, since the reader does not limit it to the known
    // tiers, and the label "2.4" falls back to format 0.
    const auto formatLine = "5|" + b64 ("N") + "|" + b64 ("/p/N.vst3") + "||2.4";
    auto read = readQuickScanCacheText (quick (formatLine), "", false);
    ASSERT_EQ (read.entries.size(), 1);
    EXPECT_EQ (read.entries[0].format, 0);
    EXPECT_EQ (read.entries[0].tier, 5);
    EXPECT_EQ (read.entries[0].notes, "");

    // The relative path gives no entry, but the line still counts in entryLines, so a caller can
    // tell a cache whose lines were dropped from one that had none.
    read = readQuickScanCacheText (quick ("1|" + b64 ("N") + "|" + b64 ("relative/N.vst3") + "||VST3"), "", false);
    EXPECT_TRUE (read.entries.isEmpty());
    EXPECT_EQ (read.entryLines, 1);
    EXPECT_TRUE (readQuickScanCacheText (quick ("1|x|y"), "", false).entries.isEmpty());
    // Only the path decides whether a full line becomes an entry: a name that is not valid Base64
    // reads as empty and the entry stays.
    EXPECT_TRUE (
        readQuickScanCacheText (quick ("1|!!!|" + b64 ("/p/a") + "|%|AU"), "", false).entries[0].name.isEmpty());

    // Deep cache: plain fields, three are enough; a bar in a name splits it.
    for (const auto& c :
         { Case { "0|Plain|/p/Plain.vst3\r\n", 1, 0, 0, "Plain", "" },
           Case { " -2x|Full|/p/F.vst3|Some notes|AU\n", 1, -2, 1, "Full", "Some notes" },
           Case { "1|A|B|/p/AB.vst3|notes|VST3\r\n", 0, 0, 0, "", "" }, Case { "1|Two\r\n\r\n", 0, 0, 0, "", "" } })
    {
        // The tier is read as a leading integer, so " -2x" gives -2. In the third case the extra
        // bar shifts the fields: "B" lands where the path belongs, is no absolute path, and the
        // line gives nothing. The fourth has only two fields.
        const auto entries = readScanResultsText (c.text);
        ASSERT_EQ (entries.size(), c.entries) << c.text;

        if (c.entries > 0)
        {
            EXPECT_EQ (entries[0].tier, c.tier) << c.text;
            EXPECT_EQ (entries[0].format, c.format) << c.text;
            EXPECT_EQ (entries[0].name, c.name) << c.text;
            EXPECT_EQ (entries[0].notes, c.notes) << c.text;
        }
    }

    // Unlike the quick cache, this writer puts the name in as it stands. The empty notes still
    // keep their field, which gives the two bars in a row before the format.
    const auto written = formatScanResultsText ({ makeEntry ("A|B", "/p/AB.vst3", 0) });
    EXPECT_EQ (written, "3|A|B|/p/AB.vst3||VST3\r\n");
}

TEST (PluginCacheTexts, LinesOfPluginsNamedByUriKeepTheirIdentifierAndKindInBothCaches)
{
    PluginListEntry zyn;
    zyn.name = "ZynAddSubFX";
    zyn.path = juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2");
    zyn.identifier = "http://zynaddsubfx.sourceforge.net";
    zyn.format = PluginListEntry::lv2;
    zyn.kind = PluginListEntry::instrument;

    // Two plug-ins of one bundle are two entries: the identifier tells them apart.
    auto reverb = zyn;
    reverb.name = "ZynReverb";
    reverb.identifier = "http://zynaddsubfx.sourceforge.net/fx#Reverb";
    reverb.kind = PluginListEntry::effect;

    EXPECT_EQ (parsePluginFormat ("LV2"), PluginListEntry::lv2);
    EXPECT_EQ (pluginFormatLabel (PluginListEntry::lv2), "LV2");
    // Identifier and kind follow the format as two extra fields, the instrument kind as 1. An
    // entry without them ends at the format, as the line for A|B in the test above does.
    EXPECT_EQ (formatScanResultsText ({ zyn }),
               "3|ZynAddSubFX|/usr/lib/lv2/ZynAddSubFX.lv2||LV2|http://zynaddsubfx.sourceforge.net|1\r\n");

    // The same two entries go through both caches, and the loop below holds each result to the
    // same expectations. Their paths are equal, so the load target must come from the identifier.
    const auto quick = readQuickScanCacheText (formatQuickScanCacheText ("s", { zyn, reverb }), "s", true).entries;
    const auto deep = readScanResultsText (formatScanResultsText ({ zyn, reverb }));

    for (const auto* list : { &quick, &deep })
    {
        ASSERT_EQ (list->size(), 2);

        for (int i = 0; i < 2; ++i)
        {
            const auto& written = i == 0 ? zyn : reverb;
            const auto& entry = list->getReference (i);
            EXPECT_EQ (loadTargetOf (entry), written.identifier);
            EXPECT_EQ (entry.path, written.path);
            EXPECT_EQ (entry.kind, written.kind);
            EXPECT_EQ (entry.format, PluginListEntry::lv2);
        }
    }

    // An unknown kind number reads as unknown; a same-named copy in one bundle is kept as a copy of its own.
    EXPECT_EQ (readScanResultsText ("3|X|/p/X.lv2||LV2|urn:x|7\r\n")[0].kind, PluginListEntry::unknownKind);
    auto twins = juce::Array<PluginListEntry> { zyn, zyn };
    // Array's index operator returns a copy, so changing an element in place needs getReference.
    // After this the twins share name, path and format and differ in identifier and kind; the
    // identifier alone keeps them as two copies, where equal paths would otherwise collapse into
    // one.
    twins.getReference (1).identifier = "urn:other";
    twins.getReference (1).kind = PluginListEntry::unknownKind;
    mergeEntriesByName (twins, {});
    ASSERT_EQ (twins.size(), 1);
    EXPECT_EQ (twins[0].alternatives.size(), 2);
    EXPECT_EQ (expandAlternatives (twins).size(), 2);
    EXPECT_EQ (twins[0].kind, PluginListEntry::instrument);
}

// Paths match without regard to case and the word after the bar is trimmed. The first line for a
// path decides, so keys.vst3 stays an instrument although a later line says fx. A word that is
// neither, such as "synth", counts as not listed.
TEST (PluginCacheTexts, FxCacheLinesMarkEffectsAndInstrumentsInOrder)
{
    const juce::String text = "/p/other.vst3|fx\r\n/p/delay.vst3| fx \r\n/p/keys.vst3|instrument\n/p/keys.vst3|fx\n";
    EXPECT_EQ (lookUpFxCacheText (text, "/P/Delay.vst3"), FxCacheKind::effect);
    EXPECT_EQ (lookUpFxCacheText (text, "/p/keys.vst3"), FxCacheKind::instrument);
    EXPECT_EQ (lookUpFxCacheText (text, "/p/none.vst3"), FxCacheKind::notListed);
    EXPECT_EQ (lookUpFxCacheText ("/p/x.vst3|synth\n", "/p/x.vst3"), FxCacheKind::notListed);
}

//==============================================================================
TEST (SynthGuides, BothFileFormsGiveTheSameGuides)
{
    // Names and tier words are trimmed and compared in lower case, and empty steps and aliases are
    // dropped. The blank name and the bare 7 give no guide, so four keys remain: lumen, its alias
    // lumen 2, solo and plain.
    const juce::String list = R"([{"name":" Lumen ","tier":"VERIFIED ","steps":["First","", "Third | bar"],
                                   "aliases":["lumen 2",""]},
                                  {"name":"Solo","tier":1,"steps":["Only"]},
                                  {"name":"Plain","tier":"not_synth","notes":"a|b\nc"},
                                  {"name":"  "}, 7])";
    RemoteGuideMap bare, wrapped, none;
    ASSERT_TRUE (parseSynthGuides (list, bare));
    ASSERT_TRUE (parseSynthGuides ("{\"entries\":" + list + "}", wrapped));
    EXPECT_EQ (bare, wrapped);
    // An object must have "entries" to be accepted, while an empty array is a valid guide list
    // with nothing in it. Failure and "no guides" are therefore told apart by the return value,
    // not by the size of the map.
    EXPECT_FALSE (parseSynthGuides ("{\"guides\":[]}", none));
    EXPECT_FALSE (parseSynthGuides ("not json", none));
    EXPECT_TRUE (parseSynthGuides ("[]", none));

    ASSERT_EQ (bare.size(), 4u);
    const auto separator = juce::String::charToString (0x1f);
    EXPECT_EQ (bare["lumen"].tier, 0);
    // Steps are joined with the unit separator, and a bar inside a step becomes a slash, because
    // the deep cache splits its lines at bars.
    EXPECT_EQ (bare["lumen"].notes, "First" + separator + "Third / bar");
    EXPECT_EQ (bare["lumen 2"], bare["lumen"]);
    EXPECT_EQ (formatNotesForDisplay (bare["lumen"].notes), "First; Third / bar");
    // A tier given as a number is not understood: 1 becomes 3 (unknown), not "compatible". A
    // single step keeps a trailing separator, which sets it apart from plain notes text; the
    // display form drops it.
    EXPECT_EQ (bare["solo"].tier, 3);
    EXPECT_EQ (bare["solo"].notes, "Only" + separator);
    EXPECT_EQ (formatNotesForDisplay (bare["solo"].notes), "Only");
    EXPECT_EQ (bare["plain"].tier, 2);
    EXPECT_EQ (bare["plain"].notes, "a/b c");
}

// Only the sub-categories count, not the name, and "Instrument" beside "Fx" wins, so a plug-in
// that is both is not taken for an effect. A version without a usable major number gives 0, as
// "100.1" and "v3" show.
TEST (SynthGuides, ModuleInfoEffectWordsAndVersions)
{
    EXPECT_TRUE (moduleInfoNamesEffect (R"({"Sub Categories": ["Fx", "Delay"]})"));
    EXPECT_FALSE (moduleInfoNamesEffect (R"({"Sub Categories": ["FX", "Instrument"]})"));
    EXPECT_FALSE (moduleInfoNamesEffect (R"({"Name": "fx unit"})"));
    EXPECT_EQ (majorVersionOf ("2.1.0.0"), 2);
    EXPECT_EQ (majorVersionOf ("100.1"), 0);
    EXPECT_EQ (majorVersionOf ("v3"), 0);
}

//==============================================================================
TEST_F (CatalogueFolders, ColumnsComeFromHintsGuidesOverridesAndFiles)
{
    // The serum guide has an unknown tier and blank notes, so it must not displace the built-in
    // hint; the vitalis guide has both and is used.
    getSynthGuidesFile().replaceWithText (R"([{"name":"serum","tier":"unknown","notes":" "},
                                              {"name":"vitalis","tier":"compatible","notes":"Guide notes"}])");
    getAppSettings().setSynthTierOverride ("diva", 1);
    getAppSettings().setSynthTierOverride ("nobody knows", 0);

    const auto serum = makeBundle (first, "Serum");
    // create() also makes the Resources folder, which makeBundle does not; without it the text
    // written next would have no folder to go into. The other bundles have their moduleinfo.json
    // at the top level, so both places are covered.
    serum.getChildFile ("Contents/Resources/moduleinfo.json").create();
    serum.getChildFile ("Contents/Resources/moduleinfo.json").replaceWithText (R"({"Version": "2.1.0.0"})");
    const auto effect = makeBundle (first, "Echoes");
    effect.getChildFile ("moduleinfo.json").replaceWithText (R"({"Sub Categories": ["Fx", "Delay"]})");
    const auto both = makeBundle (first, "Hybrid");
    both.getChildFile ("moduleinfo.json").replaceWithText (R"({"Sub Categories": ["FX", "INSTRUMENT"]})");
    const auto listedFx = makeBundle (first, "Listed");
    // The path is stored in lower case and the word has spaces around it, so this also covers the
    // lenient matching of the effect cache during classification.
    getFxCacheFile().replaceWithText (listedFx.getFullPathName().toLowerCase() + "| fx \r\n");

    PluginCatalog catalog;
    catalog.reloadTierOverrides();
    catalog.ensureGuidesLoaded();
    const auto& hints = getBuiltInSynthHints();
    RemoteGuideMap guides;
    parseSynthGuides (getSynthGuidesFile().loadFileAsString(), guides);

    struct Case
    {
        juce::String name;
        juce::File path;
        int tier;
        juce::String notes;
    };

    const auto hintNotes = [&hints] (const char* key) { return juce::String (hints.at (key).notes); };

    // An override changes only the tier: Diva moves to 1 but keeps the notes of its hint, and a
    // name with no notes from elsewhere gets the "Column set by you" text. Echoes and Listed
    // become effects by two routes, module info and effect cache. Hybrid names both kinds and
    // stays at 3.
    for (const auto& c :
         { Case { "Serum", serum, hints.at ("serum 2").tier, hintNotes ("serum 2") }, // version 2 from moduleinfo
           Case { "Vitalis", first.getChildFile ("Vitalis.vst3"), 1, "Guide notes" },
           Case { "Diva", first.getChildFile ("Diva.vst3"), 1, hintNotes ("diva") },
           Case { "Nobody Knows", first.getChildFile ("NK.vst3"), 0, "Column set by you (right-click to change)" },
           Case { "Echoes", effect, 2, "Effect plugin" }, Case { "Hybrid", both, 3, "" },
           Case { "Listed", listedFx, 2, "Effect plugin" } })
    {
        auto entry = makeEntry (c.name, c.path.getFullPathName(), 0);
        catalog.classifyEntry (entry, guides);
        EXPECT_EQ (entry.tier, c.tier) << c.name;
        EXPECT_EQ (entry.notes, c.notes) << c.name;
    }

    ASSERT_NE (hints.count ("diva"), 0u);
    EXPECT_EQ (hints.at ("diva").tier, 0); // the override moved it out of its table column
}

TEST_F (CatalogueFolders, ReclassifyingDropsAWithdrawnColumn)
{
    PluginCatalog catalog;
    juce::Array<PluginListEntry> list {
        makeEntry ("Withdrawn", first.getChildFile ("W.vst3").getFullPathName(), 0, 0, "old guide"),
        makeEntry ("Unknown", first.getChildFile ("U.vst3").getFullPathName(), 0, 3),
        makeEntry ("FromFiles", first.getChildFile ("F.vst3").getFullPathName(), 0, 2, "Effect plugin")
    };
    // The first entry's tier and notes have no source any more, so both are reset. The third keeps
    // 2 although its bundle does not exist on disk: an effect found from files is not something
    // that guides or hints could withdraw.
    catalog.reclassifyEntries (list);
    EXPECT_EQ (list[0].tier, 3);
    EXPECT_EQ (list[0].notes, "");
    EXPECT_EQ (list[1].tier, 3);
    EXPECT_EQ (list[2].tier, 2);
}

TEST_F (CatalogueFolders, DeepScanWalksFourLevelsAndListsEachPluginOnce)
{
    makeBundle (first, "Velmora");
    makeBundle (first, "Twice");
    makeBundle (second, "Twice");
    // Folder d is four levels below the scan folder and is still searched; e is the fifth and is
    // not. The nested bundle further down also creates Inside.vst3, which is listed itself while
    // its contents are left alone.
    makeBundle (first.getChildFile ("a/b/c/d"), "Deep4");
    makeBundle (first.getChildFile ("a/b/c/d/e"), "Deep5");
    makeBundle (first.getChildFile ("Inside.vst3/Contents"), "Nested");

    PluginCatalog catalog;
    EXPECT_FALSE (catalog.hasFullScan());
    catalog.runDeepScan();
    EXPECT_TRUE (catalog.hasFullScan());

    juce::StringArray found;

    for (const auto& entry : ours (catalog.getEntries()))
        found.add (entry.name + "@" + entry.path.getParentDirectory().getFileName());

    found.sort (true);
    // Velmora leaves itself out of the list, and of the two copies of Twice the one in the earlier
    // scan folder is kept.
    EXPECT_EQ (found.joinIntoString (","), "Deep4@d,Inside@First,Twice@First"); // a bundle is never entered

    // The deep cache lists the same, and a new catalogue loads it.
    PluginCatalog reader;
    ASSERT_TRUE (reader.loadScanResults());
    EXPECT_TRUE (reader.hasFullScan());
    EXPECT_EQ (ours (reader.getEntries()).size(), 3);
}

TEST_F (CatalogueFolders, QuickScanProbesKnownNamesThenUsesItsCacheAndTheShare)
{
    // "surge" is a known synth: found directly in the first folder, and not again from the vendor folder.
    makeBundle (first, "Surge");
    makeBundle (first.getChildFile ("Vendor"), "Surge");
    makeBundle (second.getChildFile ("Maker"), "diva");

    {
        PluginCatalog catalog;
        // True forces a scan even when shared or cached results exist. A quick scan leaves
        // hasFullScan false, since it looks only in certain places.
        catalog.runQuickScan (true);
        EXPECT_FALSE (catalog.hasFullScan());
        juce::StringArray found;

        for (const auto& entry : ours (catalog.getEntries()))
            found.add (entry.name + "@" + entry.path.getParentDirectory().getFileName());

        found.sort (true);
        EXPECT_EQ (found.joinIntoString (","), "diva@Maker,Surge@First");
        EXPECT_TRUE (breadcrumbs().contains ("  [scan] forced quick scan"));
        EXPECT_TRUE (breadcrumbs().contains ("  [scan] quick scan done: "));
        EXPECT_TRUE (breadcrumbs().contains ("entries, cache saved -> "));
    }

    {
        PluginCatalog other; // another instance in this process takes the shared result
        other.runQuickScan (false);
        EXPECT_EQ (ours (other.getEntries()).size(), 2);
        EXPECT_TRUE (breadcrumbs().contains ("another instance's quick results: "));
    }

    // The share outlives the catalogues above and would answer first. Clearing the flag makes the
    // next catalogue fall through to the cache file.
    getQuickScanShare().hasResults = false;

    {
        PluginCatalog fromCache;
        fromCache.runQuickScan (false);
        EXPECT_EQ (ours (fromCache.getEntries()).size(), 2);
        EXPECT_TRUE (breadcrumbs().contains ("cache hit (signature matches): "));
    }

    // A new scan folder changes the signature: the cache is a miss, and the last list shows meanwhile.
    const auto third = temp.folder.getChildFile ("Third");
    // The new folder is empty; its presence in the list is enough to change the signature. The
    // share is cleared again below, or it would hide the cache miss that this part is about.
    third.createDirectory();
    getAppSettings().setStringList ("customScanPaths",
                                    { first.getFullPathName(), second.getFullPathName(), third.getFullPathName() });
    getQuickScanShare().hasResults = false;
    first.getChildFile ("Surge.vst3").deleteRecursively();

    PluginCatalog afterChange;
    afterChange.runQuickScan (false);
    const auto log = breadcrumbs();
    EXPECT_TRUE (log.contains ("cache signature differs (a scan folder changed since it was written)"));
    EXPECT_TRUE (log.contains ("cache miss - quick scan runs"));
    EXPECT_TRUE (log.contains ("showing last session's list meanwhile: "));

    juce::StringArray found;

    for (const auto& entry : ours (afterChange.getEntries()))
        found.add (entry.name + "@" + entry.path.getParentDirectory().getFileName());

    found.sort (true);
    EXPECT_EQ (found.joinIntoString (","), "diva@Maker,Surge@Vendor"); // the vendor copy, once the direct one is gone
}

TEST_F (CatalogueFolders, QuickScanListsABundleInstalledStraightIntoAScanFolder)
{
    // A plug-in no hint names, copied into a scan folder, is listed; one a vendor folder holds waits for a deep scan
    makeBundle (first, "Velmora");
    makeBundle (first, "Surge");
    makeBundle (second, "Fresh Synth");
    makeBundle (second.getChildFile ("Vendor"), "Tucked Away");

    PluginCatalog catalog;
    catalog.runQuickScan (true);
    juce::StringArray found;

    for (const auto& entry : ours (catalog.getEntries()))
        found.add (entry.name + "@" + entry.path.getParentDirectory().getFileName());

    found.sort (true);
    // Velmora is left out here as in the deep scan, although it lies straight in a scan folder.
    EXPECT_EQ (found.joinIntoString (","), "Fresh Synth@Second,Surge@First");
}

TEST_F (CatalogueFolders, QuickCacheDropsPluginsThatAreGone)
{
    const auto kept = makeBundle (first, "Kept");
    const auto gone = makeBundle (first, "Gone");
    // The signature is taken once and passed to both write and read, so deleting a bundle in
    // between cannot turn the read into a mismatch; what is tested is the check of each entry's
    // file.
    const auto signature = PluginCatalog::makeFolderSignature ({ first });
    ASSERT_TRUE (writeQuickScanCache (
        signature, { makeEntry ("Kept", kept.getFullPathName(), 0), makeEntry ("Gone", gone.getFullPathName(), 0) }));
    gone.deleteRecursively();

    juce::Array<PluginListEntry> read;
    ASSERT_TRUE (readQuickScanCache (signature, read, true));
    EXPECT_EQ (read.size(), 1);
    EXPECT_TRUE (breadcrumbs().contains ("1 cached entries dropped: their files no longer exist"));

    // Writing an empty list succeeds, but reading it back reports failure: a cache with no
    // surviving plug-in is treated like no cache.
    ASSERT_TRUE (writeQuickScanCache (signature, {}));
    EXPECT_FALSE (readQuickScanCache (signature, read, true));
    EXPECT_TRUE (breadcrumbs().contains ("cache listed no plugin that still exists"));

    // JUCE names its temporary files with "_temp", so a leftover would mean that a cache write
    // never finished replacing its target.
    for (const auto& file : getAppDataFolder().findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_FALSE (file.getFileName().contains ("_temp")) << file.getFileName();
}

TEST_F (CatalogueFolders, AChosenFormatIsStoredAndApplied)
{
    PluginCatalog catalog;
    catalog.deliverEntries ({ makeEntry ("Lumen", first.getChildFile ("Lumen.vst3").getFullPathName(), 0),
                              makeEntry ("Lumen", first.getChildFile ("Lumen.clap").getFullPathName(), 3) });
    ASSERT_EQ (catalog.getEntries().size(), 1);
    EXPECT_EQ (catalog.getEntries()[0].format, 0);
    EXPECT_TRUE (catalog.listsPath (first.getChildFile ("Lumen.clap").getFullPathName())); // a copy counts
    // Unlike the merge, this lookup respects the case of the path, and an empty path is never
    // listed.
    EXPECT_FALSE (catalog.listsPath (first.getChildFile ("LUMEN.clap").getFullPathName()));
    EXPECT_FALSE (catalog.listsPath (""));

    // The choice acts at once on the listed entry and is also stored as a token under the
    // lower-case name. That is how the second catalogue below, which never saw the call, picks the
    // CLAP copy.
    catalog.rememberPluginFormat (catalog.getEntries()[0], 3);
    EXPECT_EQ (catalog.getEntries()[0].format, 3);
    EXPECT_EQ (getAppSettings().getValue ("synthFormatPrefs").getProperty ("lumen", {}).toString(), "CLAP");

    PluginCatalog later; // a later listing keeps the chosen copy
    later.deliverEntries ({ makeEntry ("Lumen", first.getChildFile ("Lumen.vst3").getFullPathName(), 0),
                            makeEntry ("Lumen", first.getChildFile ("Lumen.clap").getFullPathName(), 3) });
    EXPECT_EQ (later.getEntries()[0].format, 3);

    // Puts the preference back to VST3, because TearDown does not reset synthFormatPrefs and a
    // stored CLAP choice could reach later tests that use this name.
    catalog.rememberPluginFormat (catalog.getEntries()[0], 0);
}

TEST_F (CatalogueFolders, ScanFoldersAreTheDefaultsThenTheCustomPaths)
{
    getAppSettings().setStringList ("customScanPaths", { "/custom/one", "relative/two", "/custom/three" });
    const auto folders = getAppSettings().getScanFolders();
    const auto defaults = getDefaultScanFolders();
    // Three paths are set but only two are added to the defaults: the relative one is dropped.
    ASSERT_EQ (folders.size(), defaults.size() + 2);
    EXPECT_EQ (folders[defaults.size()].getFullPathName(), "/custom/one");
    EXPECT_EQ (folders.getLast().getFullPathName(), "/custom/three");
}

TEST_F (CatalogueFolders, EntriesOfOneTierComeInCatalogueOrder)
{
    PluginCatalog catalog;
    EXPECT_TRUE (collectEntriesById (catalog, 0).isEmpty());

    for (const auto* name : { "Delta", "Alpha", "Charlie" })
        getAppSettings().setSynthTierOverride (juce::String (name).toLowerCase(), 0);

    getAppSettings().setSynthTierOverride ("bravo", 1);
    // The catalogue was made before the overrides were stored, so it has to read them again. The
    // entries below start at tier 3 and get their tiers from these overrides when they are
    // delivered.
    catalog.reloadTierOverrides();

    juce::Array<PluginListEntry> list;

    for (const auto* name : { "Delta", "Bravo", "Alpha", "Charlie" })
        list.add (makeEntry (name, first.getChildFile (juce::String (name) + ".vst3").getFullPathName(), 0));

    catalog.deliverEntries (list);

    const auto names = [] (const juce::Array<PluginListEntry>& entries)
    {
        juce::StringArray result;

        for (const auto& entry : entries)
            result.add (entry.name);

        return result;
    };

    juce::StringArray catalogueOrder;

    for (const auto& entry : catalog.getEntries())
        if (entry.tier == 0)
            catalogueOrder.add (entry.name);

    EXPECT_EQ (names (collectEntriesById (catalog, 0)), catalogueOrder);
    // The comparison above would also hold for two empty lists; the literal names rule that out
    // and fix the order as alphabetical rather than as delivered.
    EXPECT_EQ (names (collectEntriesById (catalog, 0)), juce::StringArray ({ "Alpha", "Charlie", "Delta" }));
    EXPECT_EQ (names (collectEntriesById (catalog, 1)), juce::StringArray ({ "Bravo" }));
    EXPECT_TRUE (collectEntriesById (catalog, 2).isEmpty());
}

TEST_F (CatalogueFolders, AHostedSynthsMpeNoteComesFromItsEntryItsGuideOrTheBuiltInHints)
{
    PluginCatalog catalog;
    PluginListEntry serum, serum2, silent;
    serum.name = "Zorblax";
    serum.notes = "one";
    serum2.name = "zorblax 2";
    serum2.notes = "two";
    silent.name = "Quiet";
    catalog.deliverEntries ({ serum, serum2, silent });

    EXPECT_EQ (catalog.findSynthMpeNote ("Zorblax", {}), "one");
    // Both "zorblax" and "zorblax 2" are contained in this name; taking the first match instead of
    // the longest would give "one".
    EXPECT_EQ (catalog.findSynthMpeNote ("Zorblax 2 (x64)", {}), "two") << "the longest contained name, ignoring case";

    // No entry with notes: the built-in hints answer for a synth they know, nothing for one they do not
    const auto hint = catalog.findBuiltInMpeHint ("vital", "Vital");
    ASSERT_TRUE (hint.isNotEmpty()) << "the built-in hints know Vital";
    EXPECT_EQ (catalog.findSynthMpeNote ("Vital", "/nowhere/Vital.vst3"), hint);
    // Quiet is listed but has no notes, so the lookup goes on to the hints, which do not know it
    // either. The result is an empty string, as it is for an empty name.
    EXPECT_EQ (catalog.findSynthMpeNote ("Quiet", {}), "");
    EXPECT_EQ (catalog.findSynthMpeNote ("", {}), "");
}

/*
 * Runs tables of names, notes and tiers through the functions that judge a plugin's MPE support. A
 * catalogue entry carries a name, notes, a tier and a path: findCatalogueNote picks the notes by
 * name, mpeNoteTier classes a note by its wording, loadedPluginTier finds the column by path or
 * name, and loadHintFor turns that tier into a hint for the user. The functions are called without
 * any shared state, so the rows don't depend on their order.
 */
#include "model/plugins/MpeCompatibility.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
// Tier and path have defaults so that the tests about names need to give only a name and notes.
PluginListEntry entry (const juce::String& name, const juce::String& notes, int tier = PluginListEntry::unknown,
                       const juce::String& path = {})
{
    PluginListEntry e;
    e.name = name;
    e.notes = notes;
    e.tier = tier;
    e.path = path.isEmpty() ? juce::File() : juce::File (path);
    return e;
}
} // namespace

TEST (MpeCompatibility, ANoteFallsInTheFirstTierWhosePhrasesItHolds)
{
    struct Case
    {
        const char* note;
        MpeNoteTier tier;
    };

    // The mixed rows show which wording wins. A note that starts with "Ready" is still noMpe when
    // it says that MPE is not supported, while "may or may not be ready" counts as works and not
    // as unclear.
    for (const auto& c : { Case { "MPE ready out of the box", MpeNoteTier::works },
                           Case { "Ships with MPE presets", MpeNoteTier::works },
                           Case { "Ready, but MPE not supported in the free edition", MpeNoteTier::noMpe },
                           Case { "Basic MIDI only", MpeNoteTier::noMpe }, Case { "No MPE", MpeNoteTier::noMpe },
                           Case { "X may or may not be MPE compatible.", MpeNoteTier::unclear },
                           Case { "It may or may not be ready", MpeNoteTier::works },
                           Case { "Enable MPE in Settings", MpeNoteTier::other }, Case { "", MpeNoteTier::other } })
        EXPECT_EQ (mpeNoteTier (c.note), c.tier) << c.note;
}

TEST (MpeCompatibility, TheExactNameWinsThenTheLongestContainedNameIgnoringCase)
{
    // "Serum 2 (x64)" contains both "Serum" and "serum 2", and the longer one wins. The entry
    // "Serum 2 (x64) Extra" is longer still but must not match, because the catalogue name has to
    // occur in the plugin's name and not the other way round.
    const juce::Array<PluginListEntry> entries { entry ("Serum", "serum notes"), entry ("serum 2", "serum 2 notes"),
                                                 entry ("Serum 2 (x64) Extra", "longer but not contained"),
                                                 entry ("Empty", "") };

    struct Case
    {
        const char* plugin;
        const char* note;
    };

    for (const auto& c :
         { Case { "Serum", "serum notes" }, Case { "Serum 2 (x64)", "serum 2 notes" },
           Case { "My Serum FX", "serum notes" }, Case { "Empty", "" }, Case { "Other", "" }, Case { "", "" } })
        EXPECT_EQ (findCatalogueNote (entries, c.plugin), c.note) << c.plugin;

    // An exact name gets its own notes even when a longer catalogue name also occurs in it
    const juce::Array<PluginListEntry> exact { entry ("Pad", "pad notes"), entry ("Pad Pro", "pro notes"),
                                               entry ("Pad Pro X", "") };
    EXPECT_EQ (findCatalogueNote (exact, "Pad Pro X"), "pro notes")
        << "an exact entry without notes leaves the choice to the contained names";
    EXPECT_EQ (findCatalogueNote (exact, "Pad"), "pad notes");
}

TEST (MpeCompatibility, AnUnknownSynthMayOrMayNotBeCompatible)
{
    const auto note = unknownMpeNote ("Zed");
    EXPECT_EQ (note, "Zed may or may not be MPE compatible.\nPlease refer to Zed's documentation for MPE setup "
                     "instructions.");
    // The generated text is classed by the same function as catalogue notes, so rewording it can
    // change its tier.
    EXPECT_EQ (mpeNoteTier (note), MpeNoteTier::unclear);
}

TEST (MpeCompatibility, TheLoadedPluginsColumnIsTheFirstOfMpeBasicAndUnknownThatListsIt)
{
    const juce::Array<PluginListEntry> entries {
        entry ("Only Two", "", PluginListEntry::notCompatible, "/p/Two.vst3"),
        entry ("Basic", "", PluginListEntry::basicMidiOnly, "/p/Basic.vst3"),
        entry ("Both", "", PluginListEntry::unknown, "/p/Both.vst3"),
        entry ("Both", "", PluginListEntry::mpeCompatible, "/p/Other.vst3"),
    };

    struct Case
    {
        const char* path;
        const char* name;
        int tier;
    };

    // Only Two is listed as notCompatible, which is not one of the three columns, so it comes out
    // as unknown. Renamed is found by its path alone, and Basic by its name when there is no path.
    // Both matches the unknown entry by path and the mpeCompatible entry by name; the MPE column
    // is looked at first, so it wins over the exact path and over the order of the list.
    for (const auto& c : { Case { "/p/Two.vst3", "Only Two", PluginListEntry::unknown },
                           Case { "/p/Basic.vst3", "Renamed", PluginListEntry::basicMidiOnly },
                           Case { "", "Basic", PluginListEntry::basicMidiOnly },
                           Case { "/p/Both.vst3", "Both", PluginListEntry::mpeCompatible },
                           Case { "/nowhere.vst3", "Nobody", PluginListEntry::unknown } })
        EXPECT_EQ (loadedPluginTier (entries, c.path, c.name), c.tier) << c.name;
}

TEST (MpeCompatibility, TheLoadHintFollowsTheRackTheOutputAndTheColumn)
{
    struct Case
    {
        int tier;
        bool rackOn, mpe;
        const char* title;
    };

    for (const auto& c :
         { Case { PluginListEntry::basicMidiOnly, true, false, "Loomwork plays Syn per note" },
           Case { PluginListEntry::unknown, true, true, "Loomwork plays Syn per note" },
           Case { PluginListEntry::mpeCompatible, true, true, "" }, Case { PluginListEntry::unknown, false, false, "" },
           Case { PluginListEntry::basicMidiOnly, false, true, "Syn is not MPE-compatible" },
           Case { PluginListEntry::unknown, false, true, "Syn is not in the MPE list" },
           Case { PluginListEntry::mpeCompatible, false, true, "" } })
    {
        const auto hint = loadHintFor ("Syn", c.tier, c.rackOn, c.mpe);
        // An empty title in the table stands for no hint at all.
        EXPECT_EQ (hint.has_value() ? hint->title : juce::String(), c.title) << c.tier << c.rackOn << c.mpe;
    }

    // These arguments repeat a row above that must give a hint, so the optional is read directly.
    EXPECT_EQ (loadHintFor ("Syn", PluginListEntry::unknown, false, true)->text,
               "If bends don't sound: switch the output to PW (MPE pill) and match the pitch bend range.");
}

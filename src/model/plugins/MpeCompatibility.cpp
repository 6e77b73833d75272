/*
 * Turns plug-in catalogue entries and their free-text notes into what the interface shows after a
 * load. A note is found by name and then sorted into a tier by its wording, while the catalogue
 * column is found separately by path or name and picks the hint. The functions keep no state, so
 * they depend only on their arguments.
 */
#include "model/plugins/MpeCompatibility.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
bool containsAny (const juce::String& text, std::initializer_list<const char*> phrases)
{
    for (const auto* phrase : phrases)
        if (text.contains (phrase))
            return true;

    return false;
}
} // namespace

MpeNoteTier mpeNoteTier (const juce::String& note)
{
    const auto lower = note.toLowerCase();

    // The order decides mixed notes: "Not supported out of the box" holds phrases of this list and
    // the next, and must read as noMpe.
    if (containsAny (lower, { "no mpe", "not supported", "basic midi only" }))
        return MpeNoteTier::noMpe;

    if (containsAny (lower, { "ready", "out of the box", "mpe presets" }))
        return MpeNoteTier::works;

    if (lower.contains ("may or may not"))
        return MpeNoteTier::unclear;

    return MpeNoteTier::other;
}

juce::String findCatalogueNote (const juce::Array<PluginListEntry>& entries, const juce::String& pluginName)
{
    for (const auto& entry : entries)
    {
        if (entry.name == pluginName)
        {
            if (entry.notes.isNotEmpty())
                return entry.notes;

            // An exact match without notes ends only this pass. The search by substring still
            // runs, so "Alpha Two" without notes can get the note of "Alpha".
            break;
        }
    }

    const PluginListEntry* best = nullptr;

    for (const auto& entry : entries)
        if (entry.name.isNotEmpty() && entry.notes.isNotEmpty() && pluginName.containsIgnoreCase (entry.name)
            && (best == nullptr || entry.name.length() > best->name.length()))
            best = &entry;

    return best != nullptr ? best->notes : juce::String();
}

juce::String unknownMpeNote (const juce::String& pluginName)
{
    return pluginName + " may or may not be MPE compatible.\nPlease refer to " + pluginName
           + "'s documentation for MPE setup instructions.";
}

int loadedPluginTier (const juce::Array<PluginListEntry>& entries, const juce::String& pluginPath,
                      const juce::String& pluginName)
{
    const auto matches = [&] (const PluginListEntry& entry)
    {
        // An entry without a file has an empty path, which an empty pluginPath would match, hence
        // the check first.
        if (pluginPath.isNotEmpty()
            && (pluginPath == loadTargetOf (entry) || pluginPath == entry.path.getFullPathName()))
            return true;

        return entry.name.isNotEmpty() && entry.name == pluginName;
    };

    // Tiers form the outer loop so that the tier outranks both list order and kind of match: an
    // MPE entry matching by name alone beats a basic-MIDI entry matching by path.
    for (const int tier :
         { (int) PluginListEntry::mpeCompatible, (int) PluginListEntry::basicMidiOnly, (int) PluginListEntry::unknown })
        for (const auto& entry : entries)
            if (entry.tier == tier && matches (entry))
                return tier;

    return PluginListEntry::unknown;
}

std::optional<LoadHint> loadHintFor (const juce::String& pluginName, int tier, bool rackOn, bool mpeOutput)
{
    // The rack comes first because its hint applies whether or not MPE goes out. An MPE-compatible
    // plug-in passes every test below and gets no hint.
    if (rackOn && tier != PluginListEntry::mpeCompatible)
        return LoadHint { "Loomwork plays " + pluginName + " per note",
                          "Each copy gets its own note and bend. Set BEND RANGE on its card to match the synth's own "
                          "range." };

    if (! mpeOutput)
        return std::nullopt;

    if (tier == PluginListEntry::basicMidiOnly)
        return LoadHint { pluginName + " is not MPE-compatible",
                          "For per-note expression: Loomwork (on its title bar). Or switch the output to PW (MPE pill) "
                          "and match its pitch bend range." };

    if (tier == PluginListEntry::unknown)
        return LoadHint { pluginName + " is not in the MPE list",
                          "If bends don't sound: switch the output to PW (MPE pill) and match the pitch bend range." };

    return std::nullopt;
}

} // namespace velmora::model

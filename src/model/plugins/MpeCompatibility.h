#pragma once

#include "model/plugins/PluginListEntry.h"

#include <juce_core/juce_core.h>

#include <optional>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** How a hosted synth's MPE note reads, as the mapping strip colours it. */
enum class MpeNoteTier
{
    works = 0, ///< ready for MPE, out of the box or with MPE presets
    other = 1, ///< a note that says neither
    noMpe = 2, ///< no MPE, not supported, basic MIDI only
    unclear = 3 ///< may or may not work
};

/** The tier of a note: the "no MPE" phrases first, then the "works" phrases, then "may or may not". */
MpeNoteTier mpeNoteTier (const juce::String& note);

/** The catalogue's note for a hosted plug-in's name: the notes of the first entry named exactly so; failing that,
    of the longest entry name that occurs in the plug-in's name, ignoring case (a longer name wins only when it is
    strictly longer). Entries without notes never answer. Empty when none does.
*/
juce::String findCatalogueNote (const juce::Array<PluginListEntry>& entries, const juce::String& pluginName);

/** The note for a synth that neither the catalogue nor the guides know. */
juce::String unknownMpeNote (const juce::String& pluginName);

/** The catalogue column a loaded plug-in falls in: of the MPE, basic-MIDI and unknown columns, in that order, the
    first holding an entry with the plug-in's path (its file or what it loads by) or its name; unknown otherwise.
    The not-compatible column is never matched.
*/
int loadedPluginTier (const juce::Array<PluginListEntry>& entries, const juce::String& pluginPath,
                      const juce::String& pluginName);

/** The roll's advice after a load. */
struct LoadHint
{
    juce::String title, text;
};

/** What the roll says after a plug-in loaded, from its column, whether the rack plays it and whether MPE goes
    out; nothing when it fits.
*/
std::optional<LoadHint> loadHintFor (const juce::String& pluginName, int tier, bool rackOn, bool mpeOutput);

} // namespace velmora::model

/*
 * Looks a name up in the stored answers and searches the catalogue only on a miss.
 */
#include "ui/editor/loomwork/LoomworkMpeCache.h"

#include "processor/rack/layers/RackElement.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool LoomworkMpeCache::isMpeReady (const juce::String& synthName, const EntriesSource& entries)
{
    if (synthName.isEmpty())
        return true;

    if (const auto found = answers.find (synthName); found != answers.end())
        return found->second;

    ++searches;
    const auto wanted = rack::reducedName (synthName);
    bool anyMpeTier = false, ready = false;

    if (entries)
        for (const auto& entry : entries())
        {
            if (entry.tier != PluginListEntry::mpeCompatible)
                continue;

            anyMpeTier = true;
            // A name without letters or digits reduces to nothing and must not match another such
            // name.
            ready = ready || (wanted.isNotEmpty() && rack::reducedName (entry.name) == wanted);
        }

    // Storing false before the tier has entries would keep it false until clear().
    if (anyMpeTier)
        answers[synthName] = ready;

    return ready;
}

} // namespace velmora::ui

/*
 * Tells whether a synth name matches an entry of the mpeCompatible tier, and remembers the answer
 * under the exact name given. An empty name counts as ready without a search.
 */
#include "LoomworkMpeCache.h"

namespace
{
// Makes names comparable despite case, spaces and punctuation: "My-Synth 2" becomes "mysynth2".
juce::String reduced (const juce::String& name)
{
    return name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}
} // namespace

bool LoomworkMpeCache::isMpeReady (const juce::String& synthName, const EntriesSource& entries)
{
    if (synthName.isEmpty())
        return true;

    if (const auto found = answers.find (synthName); found != answers.end())
        return found->second;

    ++searches;
    const auto wanted = reduced (synthName);
    bool anyMpeTier = false, ready = false;

    if (entries)
        for (const auto& entry : entries())
        {
            if (entry.tier != PluginListEntry::mpeCompatible)
                continue;

            anyMpeTier = true;
            // A name with no letters a-z or digits reduces to nothing and must not match another
            // such name.
            ready = ready || (wanted.isNotEmpty() && reduced (entry.name) == wanted);
        }

    // An answer is kept only if the list held an MPE entry. With an empty or absent list, false is
    // returned but not stored, so a later call searches again.
    if (anyMpeTier)
        answers[synthName] = ready;

    return ready;
}

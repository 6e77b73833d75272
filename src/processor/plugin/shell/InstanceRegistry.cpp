/*
 * Entries are keyed by instance address and handed out as copies, so callers hold nothing that
 * points into the maps. Notes are pulled, not pushed: listInstances() and collectGhostNotes() run
 * refresh(), which asks an instance for its version and fetches its notes only when that number
 * differs from the cached one. Version and notes callbacks run with the mutex held, while leave
 * and tint callbacks are copied out first and run without it. An instance has to be registered
 * before its name, tint or tint callback can be set: for an unknown one those setters do nothing.
 */
#include "processor/plugin/shell/InstanceRegistry.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void InstanceRegistry::registerInstance (Id instance, VersionCallback version, NotesCallback notes)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    // Checked before the number is raised, so a repeated call uses up no number and keeps the
    // first callbacks.
    if (instances.count (instance) != 0)
        return;

    InstanceEntry entry;
    entry.name = "Velmora " + juce::String (++runningNumber);
    // The tint follows the count of registered instances, the name a number that never falls.
    // After three instances, one of which has left, the next is "Velmora 4" with palette[2]; with
    // eight registered, the ninth starts again at palette[0].
    entry.tint = palette[instances.size() % 8];
    entry.version = std::move (version);
    entry.notes = std::move (notes);
    instances.emplace (instance, std::move (entry));

    for (auto& [owner, selection] : ghostSelections)
        if (selection.initialised && owner != instance)
            selection.hidden.insert (instance);
}

void InstanceRegistry::unregisterInstance (Id instance)
{
    std::vector<LeaveCallback> others;

    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        listeners.erase (std::remove_if (listeners.begin(), listeners.end(),
                                         [instance] (const auto& l) { return l.first == instance; }),
                         listeners.end());

        for (const auto& l : listeners)
            others.push_back (l.second);
    }

    // The leaving instance is still registered here, so a listener can look up its name, and the
    // free mutex lets it call the registry. Its own listeners were dropped above, so it does not
    // hear of itself.
    for (const auto& callback : others)
        if (callback != nullptr)
            callback (instance);

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    instances.erase (instance);
    ghostSelections.erase (instance);

    for (auto& [owner, selection] : ghostSelections)
        selection.hidden.erase (instance);
}

void InstanceRegistry::setTintCallback (Id instance, TintCallback callback)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (auto it = instances.find (instance); it != instances.end())
        it->second.tintCallback = std::move (callback);
}

void InstanceRegistry::addListener (Id owner, LeaveCallback callback)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    listeners.emplace_back (owner, std::move (callback));
}

void InstanceRegistry::setInstanceValue (Id instance, std::uint32_t colour, bool notify)
{
    TintCallback callback;

    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        auto it = instances.find (instance);

        if (it == instances.end())
            return;

        it->second.tint = colour;

        if (notify)
            callback = it->second.tintCallback;
    }

    // Called on a copy and unlocked, so the callback may take locks of its own without holding up
    // the registry.
    if (callback != nullptr)
        callback (colour);
}

void InstanceRegistry::setInstanceName (Id instance, const juce::String& name)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (auto it = instances.find (instance); it != instances.end())
        it->second.name = name.isEmpty() ? juce::String ("Velmora") : name;
}

juce::String InstanceRegistry::getInstanceName (Id instance) const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    auto it = instances.find (instance);
    // An empty result means the instance is unknown, since no empty name is ever stored.
    return it != instances.end() ? it->second.name : juce::String();
}

std::uint32_t InstanceRegistry::getInstanceTint (Id instance) const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    auto it = instances.find (instance);
    return it != instances.end() ? it->second.tint : 0u;
}

bool InstanceRegistry::isRegistered (Id instance) const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return instances.count (instance) != 0;
}

int InstanceRegistry::countOthers (Id instance) const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return (int) instances.size() - (instances.count (instance) != 0 ? 1 : 0);
}

void InstanceRegistry::refresh (InstanceEntry& entry)
{
    if (entry.version == nullptr)
        return;

    // Read before the notes: if they move between the two calls, the older number is cached and
    // the next refresh fetches again. The cache starts at -1, so version 0 also counts as moved
    // the first time.
    const auto version = (std::int64_t) entry.version();

    if (version == entry.cachedVersion)
        return;

    entry.cachedNotes = entry.notes != nullptr ? entry.notes() : std::vector<NoteData>();
    entry.cachedVersion = version;
}

std::vector<InstanceRegistry::Listed> InstanceRegistry::listInstances (Id self)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    std::vector<Listed> listed;

    for (auto& [instance, entry] : instances)
    {
        refresh (entry);
        listed.push_back ({ instance, entry.name, entry.tint, (int) entry.cachedNotes.size(), instance == self });
    }

    return listed;
}

std::vector<NoteData> InstanceRegistry::collectGhostNotes (Id self, const std::set<Id>& hidden)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    std::vector<NoteData> notes;

    for (auto& [instance, entry] : instances)
    {
        // Skipped before refresh(), so a hidden instance is not asked for its notes.
        if (instance == self || hidden.count (instance) != 0)
            continue;

        refresh (entry);
        notes.insert (notes.end(), entry.cachedNotes.begin(), entry.cachedNotes.end());
    }

    return notes;
}

InstanceRegistry::GhostSelection InstanceRegistry::getGhostSelection (Id instance) const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    auto it = ghostSelections.find (instance);
    // An unknown instance gets a default selection that is not stored, so initialised stays false
    // until setGhostSelection() is called with it set.
    return it != ghostSelections.end() ? it->second : GhostSelection {};
}

void InstanceRegistry::setGhostSelection (Id instance, const GhostSelection& selection)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    ghostSelections[instance] = selection;
}

InstanceRegistry& getInstanceRegistry()
{
    static InstanceRegistry registry;
    return registry;
}

} // namespace velmora::processor

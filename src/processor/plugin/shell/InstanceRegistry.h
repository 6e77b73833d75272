#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The process-wide list of live Velmora instances: each one's name and tint, the notes the others read as ghost
    notes (fetched again only when the instance's version moves), the ghost notes each instance's roll hides, and
    listeners told when an instance goes away. Every operation holds the registry's recursive mutex, except that
    listeners and tint callbacks are called after it is released.
*/
class InstanceRegistry
{
public:
    using Id = const void*;
    using VersionCallback = std::function<std::uint64_t()>;
    using NotesCallback = std::function<std::vector<NoteData>()>;
    using TintCallback = std::function<void (std::uint32_t)>;
    using LeaveCallback = std::function<void (Id)>;

    static constexpr std::uint32_t palette[8] = { 0xFF38BDF8, 0xFFFBBF24, 0xFFA78BFA, 0xFF2DD4BF,
                                                  0xFFFB923C, 0xFF818CF8, 0xFFA3E635, 0xFFFB7185 };

    /** One instance as a link panel lists it. */
    struct Listed
    {
        Id instance = nullptr;
        juce::String name;
        std::uint32_t tint = 0;
        int numNotes = 0;
        bool self = false;
    };

    /** What one instance's roll hides and has seen of the others. */
    struct GhostSelection
    {
        bool initialised = false;
        std::set<Id> hidden, seen;
    };

    /** Adds the instance as "Velmora " + the running number with the next palette tint (once; again does nothing).
        Rolls that already keep a selection start with the new instance hidden.
    */
    void registerInstance (Id instance, VersionCallback version, NotesCallback notes);

    /** Removes the instance: its listeners go, the other listeners are told, then its entry and selections go. */
    void unregisterInstance (Id instance);

    void setTintCallback (Id instance, TintCallback callback);
    void addListener (Id owner, LeaveCallback callback);

    /** Sets the tint; with notify the instance's tint callback hears it. */
    void setInstanceValue (Id instance, std::uint32_t colour, bool notify);

    /** Sets the name ("Velmora" for an empty one). */
    void setInstanceName (Id instance, const juce::String& name);

    juce::String getInstanceName (Id instance) const;
    std::uint32_t getInstanceTint (Id instance) const;
    bool isRegistered (Id instance) const;
    int countOthers (Id instance) const;

    /** Every instance in address order, with its notes fetched again where its version moved. */
    std::vector<Listed> listInstances (Id self);

    /** Copies of the notes of every other instance that hidden does not name. */
    std::vector<NoteData> collectGhostNotes (Id self, const std::set<Id>& hidden);

    GhostSelection getGhostSelection (Id instance) const;
    void setGhostSelection (Id instance, const GhostSelection& selection);

private:
    struct InstanceEntry
    {
        juce::String name;
        std::uint32_t tint = 0;
        TintCallback tintCallback;
        bool flag = true;
        VersionCallback version;
        NotesCallback notes;
        std::vector<NoteData> cachedNotes;
        std::int64_t cachedVersion = -1;
    };

    static void refresh (InstanceEntry& entry);

    mutable std::recursive_mutex mutex;
    std::map<Id, GhostSelection> ghostSelections;
    std::map<Id, InstanceEntry> instances;
    int runningNumber = 0;
    std::vector<std::pair<Id, LeaveCallback>> listeners;
};

/** The registry of this process, made on first use. */
InstanceRegistry& getInstanceRegistry();

} // namespace velmora::processor

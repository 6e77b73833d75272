/*
 * Adds, replaces, splits and resets rack layers, and carries parameter routes and copy states over
 * to new instances. An edit that brings in a plug-in first creates the instance without holding
 * the rack lock, then swaps it into the layer's record under the lock, and last has setLayerCopies
 * build the playing copies from it. Each layer's data lies in two places with the same index: the
 * record in doc.layers (plug-in, description, flags, states) and the running Rack in layers
 * (settings, routes, copies), so most edits touch both.
 */
#include "processor/rack/layers/RackElement.h"

#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

bool RackElementIO::pickPluginOfFile (const juce::String& path, juce::PluginDescription& out, juce::String& message)
{
    // A path without a slash gives the whole path here; the result serves only as the probe's name
    // and in the messages.
    const auto fileName = path.fromLastOccurrenceOf ("/", false, false);

    if (factory == nullptr)
    {
        message = "not a plugin: " + fileName;
        return false;
    }

    // Listing a file's types loads the plug-in: only files a scan folder or the catalogue knows are asked.
    juce::PluginDescription probe;
    probe.fileOrIdentifier = path;
    probe.name = fileName;

    if (! factory->isKnownPlugin (probe))
    {
        message = "not loaded: " + fileName + " is not in a scan folder or the catalogue";
        return false;
    }

    if (! pickLayerPluginType (*factory, path, out))
    {
        message = "not a plugin: " + fileName;
        return false;
    }

    return true;
}

std::unique_ptr<juce::AudioProcessor> RackElementIO::makeLayerInstance (const juce::PluginDescription& description,
                                                                        const juce::MemoryBlock* state,
                                                                        juce::String& message)
{
    if (factory == nullptr)
    {
        message = describeCreateFailure (CreateResult::failed);
        return {};
    }

    CreateResult result;
    juce::String creationError;
    auto instance = createGuarded (*factory, description, state, sampleRate, blockSize, result, true, &creationError);

    if (instance == nullptr)
    {
        // A plug-in that closed the host on its last load is also noted as skipped; other failures
        // only reach the caller through the message.
        if (result == CreateResult::crashedLastLoad)
            noteSkipped (description.name);

        message = describeCreateFailure (result, creationError);
    }

    return instance;
}

// Expects a slot from findFreeLayer. It sets neither flags nor settings and makes no copies, so
// callers follow it with resetLayerSettings and then setLayerCopies.
void RackElementIO::fillFreeSlot (int i, const juce::PluginDescription& description,
                                  std::unique_ptr<juce::AudioProcessor> instance, int copies, int share)
{
    auto& record = doc.layers[(size_t) i];
    pluginguard::InstancePtr<> previous;

    {
        const juce::ScopedLock sl (lock);
        // Whatever the record held is only moved out here and destroyed after the lock is
        // released, so that no plug-in destructor runs while the lock is held.
        previous = std::move (record.plugin);
        record.stored.reset();
        record.inUse = true;
        record.description = description;
        record.plugin = std::move (instance);
        record.state.reset();
        record.copies = copies;
        record.share = share;
    }

    previous.reset(); // a free slot has no copies made from it
}

int RackElementIO::addLayer (const juce::String& path, juce::String& message)
{
    const auto i = findFreeLayer();

    if (i < 0)
    {
        message = "all " + juce::String (RackDocument::numLayers) + " layers are in use";
        return -1;
    }

    auto& record = doc.layers[(size_t) i];
    // resetLayerSettings keeps this flag, so a choice left over from the slot's earlier use has to
    // be cleared by hand.
    record.flags.modeSet = false;
    juce::PluginDescription description;

    if (! pickPluginOfFile (path, description, message))
        return -1;

    // The load stays marked until its copies run.
    const auto mark = factory->markPluginLoadStart (description);
    auto instance = makeLayerInstance (description, nullptr, message);

    if (instance == nullptr)
        return -1;

    fillFreeSlot (i, description, std::move (instance), 1, -1);
    resetLayerSettings (i);
    // Has to come after resetLayerSettings, which clears every flag but modeSet, and before
    // setLayerCopies, since a whole layer gets one copy.
    record.flags.whole = isMpeCatalogued != nullptr && isMpeCatalogued (description);

    // The slot is already marked in use at this point, so a failure has to empty it again.
    if (! setLayerCopies (i, 1, message))
    {
        removeLayer (i);
        return -1;
    }

    return i;
}

bool RackElementIO::loadLayerPlugin (int i, const juce::String& path, juce::String& message)
{
    if (i < 1 || i >= RackDocument::numLayers || ! doc.isLayerActive (i))
    {
        message = "no such layer";
        return false;
    }

    auto& record = doc.layers[(size_t) i];
    juce::PluginDescription description;

    if (! pickPluginOfFile (path, description, message))
        return false;

    // An explicit mode choice outlives the change of synth; only without one does the catalogue
    // decide.
    if (! record.flags.modeSet)
        record.flags.whole = isMpeCatalogued != nullptr && isMpeCatalogued (description);

    auto instance = makeLayerInstance (description, nullptr, message);

    if (instance == nullptr)
        return false;

    if (record.plugin != nullptr)
    {
        // The routes on the old synth's parameters remember them by name, to find them on the new one.
        RouteSet routes;
        layers[(size_t) i].readRouteSet (routes);
        auto& previous = *record.plugin;
        const auto& params = previous.getParameters();
        const juce::ScopedLock sl (lock);

        for (int r = 0; r < (int) routes.size(); ++r)
        {
            const auto& route = routes[(size_t) r];

            // Only routes on the synth itself count: a route with fx of 0 or more points at an
            // effect, which stays in place. The range check keeps an index the old synth does not
            // have from being looked up.
            if (route.dest == Route::parameter && route.fx < 0 && route.param >= 0 && route.param < params.size())
                record.routeParameterNames[r] = pluginguard::getName (previous, *params[route.param], 64);
        }
    }

    // Needs the names gathered above, and runs before the copies are rebuilt because it also drops
    // the copy states, which belong to the old synth.
    rebindLayerMacros (i, *instance);
    pluginguard::InstancePtr<> old;

    {
        const juce::ScopedLock sl (lock);
        old = std::move (record.plugin);
        record.description = description;
        record.plugin = std::move (instance);
        record.state.reset();
    }

    // A count of 0 would mean no copies at all, so at least one is asked for.
    const auto ok = setLayerCopies (i, juce::jmax (1, record.copies), message);
    old.reset(); // only now: the copies made from it have left the audio thread
    return ok;
}

// Copies the source's playing settings, but starts the target unmuted with notes and audio on,
// whatever the source has. Numbers are limited to their ranges on the way, so a stored transpose
// of 60 arrives as 48. Bus destinations, effects and route points are not copied; they keep what
// resetLayerSettings gave them, which is why that call comes first.
void RackElementIO::copyLayerSettings (int source, int target)
{
    const auto& from = layers[(size_t) source];
    const auto& f = from.settings;
    auto& to = layers[(size_t) target];
    auto& t = to.settings;

    to.setKeyZone (f.zlo.load(), f.zhi.load());
    std::array<std::uint32_t, LayerSettings::maxZones> zones {};
    // getZones fills the buffer and returns how many it wrote; both arguments are evaluated before
    // setZones reads the buffer.
    to.setZones (zones.data(), from.getZones (zones.data()));
    t.gain.store (juce::jlimit (0.0f, 4.0f, f.gain.load()));
    t.mute.store (false);
    to.setOutput (f.out.load());

    RouteSet routes;
    from.readRouteSet (routes);
    to.storeRouteSet (routes);

    t.bend.store (juce::jlimit (0, 96, f.bend.load()));
    t.midi.store (juce::jlimit (0, 16, f.midi.load()));
    t.tr.store (juce::jlimit (-48, 48, f.tr.load()));
    t.pan.store (juce::jlimit (-1.0f, 1.0f, f.pan.load()));
    to.setVelocityZone (f.vlo.load(), f.vhi.load());
    t.notes.store (true);
    // Keeps the lowest four bits, matching the 15 that resetLayerSettings stores for all lines on.
    t.lines.store (f.lines.load() & 15);
    t.audio.store (true);
    t.chans.store (f.chans.load() & 0xffffu);
    t.srcs.store (f.srcs.load() & 0xffffu);
    t.glide.store (f.glide.load());
    t.send.store (juce::jlimit (0.0f, 1.0f, f.send.load()));
}

int RackElementIO::splitCopiesToNewLayer (int source, int copies, int share, juce::String& message)
{
    juce::AudioProcessor* synth = nullptr;
    juce::PluginDescription description;

    if (source == 0 && doc.isLayerActive (0))
    {
        // Layer 0's instrument is not held by its record but fetched through the getter. Its
        // description is asked of the instance, with the record's as the fallback.
        synth = layers[0].processorGetter ? layers[0].processorGetter() : nullptr;

        if (synth == nullptr || ! pluginguard::getDescription (*synth, description))
            description = doc.layers[0].description;
    }
    else if (source > 0 && source < RackDocument::numLayers && doc.isLayerActive (source))
    {
        synth = doc.layers[(size_t) source].plugin.get();
        description = doc.layers[(size_t) source].description;
    }

    if (synth == nullptr)
    {
        message = "no synth on that layer";
        return -1;
    }

    const auto i = findFreeLayer();

    if (i < 0)
    {
        message = "all " + juce::String (RackDocument::numLayers) + " layers are in use";
        return -1;
    }

    juce::MemoryBlock state;

    // When a synth on layers 1 to 7 does not give its state, the one last stored in its record is
    // used instead.
    if (! pluginguard::getState (*synth, state) && source > 0)
        state = doc.layers[(size_t) source].state;

    const auto mark = factory != nullptr ? factory->markPluginLoadStart (description) : nullptr;
    auto instance = makeLayerInstance (description, &state, message);

    if (instance == nullptr)
        return -1;

    auto& record = doc.layers[(size_t) i];
    fillFreeSlot (i, description, std::move (instance), copies, share);
    // Set only now because fillFreeSlot clears the record's state.
    record.state = state;
    resetLayerSettings (i);
    copyLayerSettings (source, i);

    const auto& from = doc.layers[(size_t) source].flags;
    const auto sourceWhole = source == 0 ? doc.mainWhole : from.whole;
    // A layer that joins a share group is not whole, even when its source is: with a whole source,
    // share -1 gives a whole layer and share 0 does not.
    record.flags.whole = share < 0 && sourceWhole;
    // Overwrites the value that resetLayerSettings left in place from the slot's earlier use.
    record.flags.modeSet = from.modeSet;
    record.flags.defIns = from.defIns;

    if (! setLayerCopies (i, copies, message))
    {
        removeLayer (i);
        return -1;
    }

    return i;
}

int RackElementIO::unlinkLayerCopies (int i, int count, juce::String& message)
{
    if (! doc.isLayerActive (i))
    {
        message = "no such layer";
        return -1;
    }

    const auto n = layers[(size_t) i].copyCount();

    if (n <= 1)
    {
        message = "it has one copy - nothing to unlink";
        return -1;
    }

    // Follows the share links to the layer where they end, so that new layers join the group's
    // leader directly. If layer 5 shares with 3 and 3 with 0, the root is 0; if 3 shares with
    // none, it is 3. The step limit ends the walk when links form a loop.
    auto root = i;

    for (int step = 0; step < RackDocument::numLayers && root > 0 && doc.layers[(size_t) root].share >= 0; ++step)
        root = doc.layers[(size_t) root].share;

    if (count < 0)
    {
        auto last = -1;
        auto moved = 0;

        // With 4 copies this makes three new layers of one copy each and leaves one behind.
        for (int k = 0; k < n - 1; ++k)
        {
            last = splitCopiesToNewLayer (i, 1, root, message);

            if (last < 0)
                break;

            ++moved;
        }

        // The source shrinks by what was really moved, so the total stays the same when the slots
        // run out: of 4 copies with 2 moved, 2 remain.
        if (moved == 0 || ! setLayerCopies (i, n - moved, message))
            return -1;

        return last;
    }

    // At least one copy moves and at least one stays. With 4 copies, a count of 9 moves 3 and a
    // count of 0 moves 1.
    const auto k = count <= 0 ? 1 : juce::jmin (count, n - 1);
    const auto r = splitCopiesToNewLayer (i, k, root, message);
    // The source gives up its copies only once the new layer exists; a failed split leaves it as
    // it was.
    return r >= 0 && setLayerCopies (i, n - k, message) ? r : -1;
}

void RackElementIO::resetLayerSettings (int i)
{
    if (i < 0 || i >= RackDocument::numLayers)
        return;

    auto& layer = layers[(size_t) i];
    auto& s = layer.settings;
    layer.setKeyZone (0, 127);
    s.gain.store (1.0f);
    s.mute.store (false);
    layer.setOutput (0);
    layer.storeRouteSet ({});
    s.bend.store (0);
    s.midi.store (0);
    s.tr.store (0);
    s.pan.store (0.0f);
    layer.setVelocityZone (1, 127);
    s.glide.store (false);
    s.notes.store (true);
    s.lines.store (15);
    s.audio.store (true);
    s.chans.store (0xffff);
    s.srcs.store (0xffff);
    s.send.store (0.0f);
    layer.resetCopyAudio();

    for (auto& dest : s.busDest)
        dest.store (-2);

    auto& record = doc.layers[(size_t) i];
    // Saved across the reset of the flags, since the user's mode choice is not a setting to
    // restore.
    const auto modeSet = record.flags.modeSet;
    record.flags = {};
    record.flags.modeSet = modeSet;

    // The main layer's whole flag lives in the document, not in its record, so clearing the
    // record's flags does not reach it.
    if (i == 0)
        doc.mainWhole = false;

    record.effects.clear();

    if (layer.getEffects() != nullptr)
        layer.setEffects (nullptr);

    const juce::ScopedLock sl (lock);
    record.routePoints = {};
    record.copyStates.clear();
    // The mask marks copies that have a state of their own, so it is cleared together with those
    // states.
    layer.setIndividualCopyMask (0);
}

juce::String RackElementIO::getLayerSynthName (int i) const
{
    if (i == 0)
    {
        const auto* leader = layers[0].processorGetter ? layers[0].processorGetter() : nullptr;
        return leader != nullptr ? leader->getName() : juce::String();
    }

    // Taken from the stored description, so a layer in use has a name even when its record holds
    // no instance.
    return i > 0 && i < RackDocument::numLayers && doc.isLayerActive (i) ? doc.layers[(size_t) i].description.name
                                                                         : juce::String();
}

juce::AudioPluginInstance* RackElementIO::getLayerPlugin (int i) const
{
    // The cast gives null both for a missing instrument and for a processor that is not an
    // AudioPluginInstance.
    if (i == 0)
        return dynamic_cast<juce::AudioPluginInstance*> (layers[0].processorGetter ? layers[0].processorGetter()
                                                                                   : nullptr);

    return i > 0 && i < RackDocument::numLayers
               ? dynamic_cast<juce::AudioPluginInstance*> (doc.layers[(size_t) i].plugin.get())
               : nullptr;
}

juce::String reducedName (const juce::String& name)
{
    // Lower-casing comes first because capitals are not among the characters kept: "Filter Cutoff"
    // and "filter-cutoff" both become "filtercutoff".
    return name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

int findParameterByName (const juce::AudioProcessor& plugin, const juce::String& name)
{
    const auto& params = plugin.getParameters();

    if (name.isEmpty() || params.isEmpty())
        return -1;

    // The names come from the plug-in (a VST3's controller): all read in one guarded call.
    juce::StringArray names;

    if (! pluginguard::call (const_cast<juce::AudioProcessor&> (plugin), "getName",
                             [&]
                             {
                                 for (auto* parameter : params)
                                     names.add (parameter->getName (64));
                             }))
        return -1;

    // The exact match is tried over all names first, so that an earlier loose match does not win:
    // among "Cut-off" and "Cutoff", asking for "Cutoff" gives 1, not 0.
    if (const auto exact = names.indexOf (name); exact >= 0)
        return exact;

    // Another build of a synth may spell the same parameter otherwise ("Filter Cutoff", "filter-cutoff").
    const auto wanted = reducedName (name);

    for (int p = 0; p < names.size(); ++p)
        if (reducedName (names[p]) == wanted)
            return p;

    return -1;
}

// Works on a local copy of the routes and stores it once at the end. The remembered names are used
// up here, so a caller has to fill them again before the next change of synth, or the synth routes
// fall back to the default.
void RackElementIO::rebindLayerMacros (int i, juce::AudioProcessor& newSynth)
{
    if (i < 0 || i >= RackDocument::numLayers)
        return;

    auto& record = doc.layers[(size_t) i];
    RouteSet routes;
    layers[(size_t) i].readRouteSet (routes);
    juce::StringArray kept, lost;

    {
        const juce::ScopedLock sl (lock);

        for (int r = 0; r < (int) routes.size(); ++r)
        {
            auto& route = routes[(size_t) r];

            if (route.dest != Route::parameter || route.fx >= 0)
                continue;

            const auto name = record.routeParameterNames.find (r);
            auto index = -1;

            if (name != record.routeParameterNames.end())
                index = findParameterByName (newSynth, name->second);

            if (index >= 0)
            {
                // Only the index changes; the route's other values and its points stay. A route on
                // parameter 12 named "Cutoff" becomes 40 if the new synth has that name there.
                route.param = index;
                kept.add (name->second);
                continue;
            }

            // A parameter the new synth lacks (or one never named): the route starts over.
            if (name != record.routeParameterNames.end())
                lost.add (name->second);

            route = {};
            record.routePoints[(size_t) r].clear();
        }

        record.routeParameterNames.clear();
        record.copyStates.clear();
    }

    layers[(size_t) i].storeRouteSet (routes);

    // Called after the lock is released and the new routes are stored, so the listener finds them
    // in place.
    if (onRoutesRebound)
        onRoutesRebound (i, kept, lost);
}

// For three copies and states kept for 0, 2 and 5, the state of 5 is erased, copies 0 and 2 get
// theirs, and the mask becomes 1 + 4 = 5.
void RackElementIO::restoreCopyStates (int i, const std::vector<std::unique_ptr<juce::AudioProcessor>>& copies)
{
    if (i < 0 || i >= RackDocument::numLayers)
        return;

    if (onCopiesRebuilt)
        onCopiesRebuilt (i, copies);

    auto& states = doc.layers[(size_t) i].copyStates;
    std::uint32_t mask = 0;
    const juce::ScopedLock sl (lock);

    for (auto it = states.begin(); it != states.end();)
    {
        const auto k = it->first;

        if (k < 0 || k >= (int) copies.size())
        {
            // erase returns the next entry, so the loop must not step forward again.
            it = states.erase (it);
            continue;
        }

        pluginguard::setState (*copies[(size_t) k], it->second);

        // The mask has 32 bits, and shifting by 32 or more is undefined.
        if (k < 32)
            mask |= 1u << k;

        ++it;
    }

    layers[(size_t) i].setIndividualCopyMask (mask);
}

} // namespace rack

} // namespace velmora::processor

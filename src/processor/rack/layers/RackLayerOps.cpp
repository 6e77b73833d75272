/*
 * Re-prepares, adds copies to and removes the rack's layers while keeping the document records,
 * the running layers and the share groups in step. Slow work such as making copies or destroying a
 * plug-in happens outside the rack lock; what the lock covers is the exchange of pointers and
 * records. Both removeLayer and setMainLayerCopies end their locked part with
 * recomputeShareGroups, because either one can change how many copies a group has. That call takes
 * the same lock again, which works because a JUCE CriticalSection is re-entrant.
 */
#include "processor/rack/layers/RackElement.h"

#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

// Returns how many instances were prepared: one for each leader that succeeds, plus whatever each
// layer's prepareCopies reports. Layer 0 still has its copies prepared here, though not its
// leader. The lock is held for the whole pass.
int RackElementIO::prepareInstancesAgain (double rate, int block)
{
    const juce::ScopedLock sl (lock);
    int prepared = 0;

    for (int i = 0; i < RackDocument::numLayers; ++i)
    {
        // Layer 0's leader is the hosted synth, which its host prepares.
        if (auto* leader = doc.layers[(size_t) i].plugin.get(); i > 0 && leader != nullptr)
            prepared += prepareAgainAt (*leader, rate, block) ? 1 : 0;

        prepared += layers[(size_t) i].prepareCopies (rate, block);
    }

    return prepared;
}

// A slot that is not in use but still holds a stored element counts as taken, so its contents are
// not overwritten. Layer 0 is never offered, and -1 means that no slot is free.
int RackElementIO::findFreeLayer() const
{
    for (int i = 1; i < RackDocument::numLayers; ++i)
        if (! doc.layers[(size_t) i].inUse && doc.layers[(size_t) i].stored == nullptr)
            return i;

    return -1;
}

void RackElementIO::removeLayer (int i)
{
    if (i < 1 || i >= RackDocument::numLayers)
        return;

    auto& record = doc.layers[(size_t) i];
    record.flags.modeSet = false;

    // Called before the record is cleared and outside the lock taken below.
    if (record.inUse && onLayerRemoved)
        onLayerRemoved (i);

    layers[(size_t) i].releaseCopies();
    // Read before resetLayer puts the record back to its defaults, since the followers inherit
    // this link.
    const auto ownShare = record.share;
    pluginguard::InstancePtr<> old;

    {
        const juce::ScopedLock sl (lock);
        old = std::move (record.plugin);
        resetLayer (i); // settings to their defaults, the slot cleared
        record.stored.reset();

        // Followers move on to the layer this one followed: if 3 shares with 2 and 2 with 1,
        // removing 2 leaves 3 sharing with 1. Without this, 3 would attach itself to whatever is
        // loaded into slot 2 next.
        for (int other = 1; other < RackDocument::numLayers; ++other)
            if (doc.layers[(size_t) other].inUse && doc.layers[(size_t) other].share == i)
                doc.layers[(size_t) other].share = ownShare;

        for (auto& card : doc.zoneCards)
            for (auto& zone : card.zones)
                zone.erase (std::remove (zone.begin(), zone.end(), i), zone.end());

        if (doc.rackRouting != nullptr)
        {
            const auto node = "L" + juce::String (i);

            // Counts down because removing a child shifts the ones after it; going up would skip
            // the edge following each removed one.
            for (int c = doc.rackRouting->getNumChildElements(); --c >= 0;)
            {
                const auto* e = doc.rackRouting->getChildElement (c);

                if (e->hasTagName ("Edge")
                    && (e->getStringAttribute ("from") == node || e->getStringAttribute ("to") == node))
                    doc.rackRouting->removeChildElement (doc.rackRouting->getChildElement (c), true);
            }
        }

        recomputeShareGroups();
    }

    old.reset(); // its copies are gone: nothing of it is rendered any more
}

bool RackElementIO::setMainLayerCopies (int count, juce::AudioProcessor* leader,
                                        const juce::PluginDescription& description, juce::String& message)
{
    if (leader == nullptr || factory == nullptr)
    {
        message = "load a synth first";
        return false;
    }

    if (factory->pluginCrashedLastLoad (description))
    {
        noteSkipped (description.name);
        message = "skipped: it closed the app the last time it loaded";
        return false;
    }

    auto& record = doc.layers[0];
    // A whole main instrument gets one copy whatever count says; otherwise a count of zero or less
    // becomes 1 in the call below.
    const auto n = doc.mainWhole ? 1 : count;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    layers[0].settings.singleInstrument.store (doc.mainWhole);
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;

    // The hosted instrument was chosen by the user: its copies need no scan folder.
    if (! makeCopies (description, *leader, n > 0 ? n : 1, false, instances, message))
        return false;

    // Must be compared before record.description is overwritten under the lock, as it still
    // describes the previous synth here. All three fields have to match for the synth to count as
    // the same.
    const auto sameSynth = record.description.fileOrIdentifier == description.fileOrIdentifier
                           && record.description.uniqueId == description.uniqueId
                           && record.description.deprecatedUid == description.deprecatedUid;

    if (record.inUse && ! sameSynth)
        rebindLayerMacros (0, *leader);

    restoreCopyStates (0, instances);
    // Taken before the vector is moved into the new set, because the swap below needs the number
    // along with the elapsed milliseconds.
    const auto made = (int) instances.size();
    auto set = layers[0].makeCopySet (std::move (instances), sampleRate, blockSize);
    std::unique_ptr<CopySet> replaced;

    {
        const juce::ScopedLock sl (lock);
        replaced =
            layers[0].swapCopySet (std::move (set), juce::Time::getMillisecondCounterHiRes() - started, (double) made);
        record.inUse = true;
        record.description = description;
        record.copies = layers[0].copyCount();
        doc.mainCopies = record.copies;
        recomputeShareGroups();
    }

    // The old copies are freed after the lock: it waits for the audio thread to leave them.
    layers[0].retireCopySet (std::move (replaced));
    return true;
}

// Works out each layer's leader from the share links, then gives the members of each group
// consecutive ranges of copies. With 3 copies in the leader and 2 in its follower, the offsets are
// 0 and 3 and both totals are 5. Layers whose leader, offset or total did not change are not
// reset.
void RackElementIO::recomputeShareGroups()
{
    constexpr int n = RackDocument::numLayers;
    const juce::ScopedLock sl (lock);
    std::array<int, n> leader {}, previousOffset {}, previousTotal {};
    std::array<bool, n> inUse {};

    for (int i = 0; i < n; ++i)
    {
        previousOffset[(size_t) i] = layers[(size_t) i].settings.groupOffset.load();
        previousTotal[(size_t) i] = layers[(size_t) i].settings.groupTotal.load();
        inUse[(size_t) i] = doc.isLayerActive (i);

        // Layer 0 never follows its link; a loop of links ends after as many steps as there are layers
        auto r = i;

        for (int step = 0; step < n && r != 0; ++step)
        {
            // The leader is the end of the chain: 3 to 2 to 1 gives 1 for all three if layer 1 has
            // no link. A negative, out-of-range or self-pointing link ends the walk.
            const auto next = doc.layers[(size_t) r].share;

            if (next < 0 || next >= n || next == r)
                break;

            r = next;
        }

        leader[(size_t) i] = r;
    }

    // Starts from the previous values, so a layer that is not active keeps its numbers and does
    // not show up as changed because of them.
    std::array<int, n> offset = previousOffset, total = previousTotal;

    for (int l = 0; l < n; ++l)
    {
        if (! inUse[(size_t) l] || leader[(size_t) l] != l)
            continue;

        std::vector<int> members;

        for (int i = 0; i < n; ++i)
            if (inUse[(size_t) i] && leader[(size_t) i] == l)
                members.push_back (i);

        // A layer on its own has offset and total 0, which sets it apart from a group of two or
        // more.
        if (members.size() < 2)
        {
            offset[(size_t) l] = 0;
            total[(size_t) l] = 0;
            continue;
        }

        int sum = 0;

        for (auto m : members)
            sum += std::max (0, layers[(size_t) m].copyCount());

        int running = 0;

        for (auto m : members)
        {
            offset[(size_t) m] = running;
            total[(size_t) m] = sum;
            running += std::max (0, layers[(size_t) m].copyCount());
        }
    }

    std::uint32_t changedGroups = 0;

    for (int i = 0; i < n; ++i)
    {
        auto& s = layers[(size_t) i].settings;
        const auto previousLeader = leaders[(size_t) i];
        const bool changed = previousLeader != leader[(size_t) i] || previousOffset[(size_t) i] != offset[(size_t) i]
                             || previousTotal[(size_t) i] != total[(size_t) i];
        s.groupOffset.store (offset[(size_t) i]);
        s.groupTotal.store (total[(size_t) i]);

        if (! changed)
            continue;

        if (inUse[(size_t) i])
            layers[(size_t) i].requestReset();

        // Marks both the group that was left and the one joined: a layer going from leader 1 to
        // leader 0 sets bits 1 and 0, giving 3. The mask has 32 bits, so layer indexes must stay
        // below 32.
        changedGroups |= (1u << (unsigned) previousLeader) | (1u << (unsigned) leader[(size_t) i]);
    }

    leaders = leader;

    // Runs with the lock still held, after the new leaders are in place.
    if (onShareGroups)
        onShareGroups (leaders, changedGroups);
}

} // namespace rack

} // namespace velmora::processor

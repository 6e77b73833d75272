/*
 * Owns the life of the insert effects on layers, buses and the effect return: creating them,
 * moving them within a chain, and publishing them to the audio thread. A slot enters its chain at
 * once and without an instance; startCreation posts the creation, and complete finds the slot
 * again by its serial and fills it. Every change of a chain ends in compensate, which has new
 * records built from copies of the chains and installed in place of the old ones. The rack lock
 * guards the chains, and removed instances are released only after the new records are in.
 * checkRackLatency repeats this work when a plug-in's latency or the routing has moved.
 */
#include "processor/rack/layers/RackEffectChains.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/Rack.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** One asynchronous creation: what its completion needs, and the load's mark, held until it has run. */
struct RackEffectChains::Creation
{
    // Expires with the owner's token, which tells a queued completion that the object it would
    // call into is gone.
    std::weak_ptr<int> alive;
    int target = 0;
    std::int64_t serial = 0;
    juce::PluginDescription description;
    juce::MemoryBlock state;
    double rate = 48000.0;
    int block = 512;
    EffectCallback callback;
    std::shared_ptr<void> mark;
    // Set for one of the extra instances of a per-note effect: it goes to the slot's copyInstances
    // and reports to no callback.
    bool perCopy = false;
};

namespace
{
constexpr auto skippedText = "skipped: it closed the app the last time it loaded";

int tailSamples (juce::AudioProcessor& instance, double rate)
{
    // The tail is held between 0 and 10 seconds, so a plug-in that reports an endless tail yields
    // 480000 samples at 48 kHz.
    return (int) (juce::jlimit (0.0, 10.0, pluginguard::getTailLengthSeconds (instance)) * rate);
}

std::unique_ptr<EffectRunner> makeRunner (std::shared_ptr<juce::AudioProcessor> instance,
                                          std::shared_ptr<EffectSettings> settings, int latency)
{
    auto runner = std::make_unique<EffectRunner>();
    runner->instance = std::move (instance);
    runner->settings = std::move (settings);
    runner->latency = latency;
    return runner;
}
} // namespace

RackEffectChains::RackEffectChains (RackDocument& document, std::array<Rack, numLayers>& racks,
                                    juce::CriticalSection& rackLock)
    : doc (document)
    , layers (racks)
    , lock (rackLock)
{
    // Creations are posted to the message loop by default, so insertEffect returns before the
    // plug-in is made.
    post = [] (std::function<void()> f) { juce::MessageManager::callAsync (std::move (f)); };
}

RackEffectChains::~RackEffectChains()
{
    // Completions still queued find the token expired and only free what they carry.
    alive.reset();
}

void RackEffectChains::setPlaybackDetails (double rate, int block) noexcept
{
    sampleRate = rate;
    blockSize = block;
}

int RackEffectChains::prepareInstancesAgain (double rate, int block)
{
    const juce::ScopedLock sl (lock);
    int prepared = 0;

    // The step jumps from the last layer straight to the first bus, because chainOf returns null
    // for numbers between the two ranges and the result is dereferenced here.
    for (int target = 0; target <= fxReturnTarget; target = target + 1 == numLayers ? firstBus : target + 1)
    {
        for (auto& slot : *chainOf (target))
        {
            if (slot.instance != nullptr)
                prepared += prepareAgainAt (*slot.instance, rate, block) ? 1 : 0;

            for (auto& copy : slot.copyInstances)
                if (copy != nullptr)
                    prepared += prepareAgainAt (*copy, rate, block) ? 1 : 0;
        }
    }

    // Preparing at another rate or block size can change what a plug-in reports as latency, so the
    // follow-up is started when at least one instance was prepared.
    if (prepared > 0)
        latencyFollowUp.begin();

    return prepared;
}

bool RackEffectChains::isTarget (int target) noexcept
{
    return (target >= 0 && target < numLayers) || (target >= firstBus && target <= fxReturnTarget);
}

std::vector<EffectSlot>* RackEffectChains::chainOf (int target) noexcept
{
    if (target >= 0 && target < numLayers)
        return &doc.layers[(size_t) target].effects;

    if (target >= firstBus && target <= fxReturnTarget)
        return &doc.busEffects[(size_t) (target - firstBus)];

    return nullptr;
}

juce::String RackEffectChains::touchIdOf (int target, int index)
{
    // Buses count from zero behind their prefix: the first effect of layer 2 is "X2_0", the second
    // effect of target firstBus + 3 is "B3_1".
    if (target >= firstBus)
        return "B" + juce::String (target - firstBus) + "_" + juce::String (index);

    return "X" + juce::String (target) + "_" + juce::String (index);
}

void RackEffectChains::dropTouchListeners()
{
    const juce::ScopedLock sl (lock);
    // With the capture gone, instances that arrive later get no listener either; complete tests
    // this pointer before it makes one.
    touchCapture = nullptr;

    for (int target = 0; target <= fxReturnTarget; target = target + 1 == numLayers ? firstBus : target + 1)
        for (auto& slot : *chainOf (target))
            slot.touch.reset();
}

// The ids contain the position in the chain, so they go stale on each insert, move or removal.
// rebuildCompensation calls this, which covers the chain edits that end there.
void RackEffectChains::updateTouchIds()
{
    for (int target = 0; target <= fxReturnTarget; target = target + 1 == numLayers ? firstBus : target + 1)
    {
        auto& chain = *chainOf (target);

        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i].touch != nullptr)
                chain[i].touch->listener.setNodeId (touchIdOf (target, (int) i));
    }
}

// Looks a slot up by serial and not by index, since the chain may have been reordered or shortened
// while a creation was waiting. The pointer holds only until the chain changes next, so callers
// use it under the lock.
EffectSlot* RackEffectChains::findSlot (int target, std::int64_t serial) noexcept
{
    if (auto* chain = chainOf (target))
        for (auto& slot : *chain)
            if (slot.serial == serial)
                return &slot;

    return nullptr;
}

// An owner that set the callback decides how and when the plan is rebuilt; without one the records
// are rebuilt here directly.
void RackEffectChains::compensate()
{
    if (onCompensationNeeded)
        onCompensationNeeded();
    else
        rebuildCompensation();
}

//==================================================================================================
void RackEffectChains::insertEffect (int target, int position, const juce::PluginDescription& description,
                                     juce::MemoryBlock savedState, bool bypass, float mix, EffectCallback callback,
                                     int midiSetting, bool perNote)
{
    if (! isTarget (target))
    {
        if (callback)
            callback (false, "no such layer");

        return;
    }

    EffectSlot slot;
    slot.description = description;
    slot.settings->bypass.store (bypass);
    slot.settings->mix.store (juce::jlimit (0.0f, 1.0f, mix));
    slot.midiSetting = midiSetting;

    if (midiSetting >= 0)
        slot.settings->midi.store (midiSetting != 0);

    // Buses have no synth copies to follow, so the request is dropped for them.
    slot.perNote = perNote && target < numLayers;
    slot.state = savedState;
    slot.serial = ++nextSerial;
    const auto serial = slot.serial;

    {
        const juce::ScopedLock sl (lock);
        auto& chain = *chainOf (target);
        // A negative position, or one past the end, appends: in a chain of three, both -1 and 7
        // give index 3.
        const auto at = position < 0 || position > (int) chain.size() ? (int) chain.size() : position;
        chain.insert (chain.begin() + at, std::move (slot));
    }

    // The slot must be in the chain before this call, because a refusal is written into it at
    // once, and the lock is released first so that the callback does not run under it.
    startCreation (target, serial, description, savedState, std::move (callback), false);
}

void RackEffectChains::startCreation (int target, std::int64_t serial, const juce::PluginDescription& description,
                                      const juce::MemoryBlock& state, EffectCallback callback, bool perCopy)
{
    // Ends a creation that cannot start. An extra copy only lowers the slot's count of pending
    // loads, so a later sync is not blocked; a leading instance marks its slot failed, which keeps
    // createMissingInstances from trying it again.
    auto fail = [&] (const juce::String& text)
    {
        if (perCopy)
        {
            const juce::ScopedLock sl (lock);

            if (auto* slot = findSlot (target, serial))
                slot->pendingCopyLoads = juce::jmax (0, slot->pendingCopyLoads - 1);

            return;
        }

        {
            const juce::ScopedLock sl (lock);

            if (auto* slot = findSlot (target, serial))
            {
                slot->failed = true;
                slot->status = text;
            }
        }

        if (callback)
            callback (false, text);
    };

    if (factory == nullptr)
        return fail ("no plug-in host");

    // A plug-in marked as having crashed in its last load is not tried again; its name is listed
    // once for the user and the slot keeps its description and state.
    if (factory->pluginCrashedLastLoad (description))
    {
        doc.skippedRackPlugins.addIfNotAlreadyThere (description.name);
        return fail (skippedText);
    }

    auto creation = std::make_shared<Creation>();
    creation->alive = alive;
    creation->target = target;
    creation->serial = serial;
    creation->description = description;
    creation->state = state;
    // Before playback details are known the creation uses 48000 Hz and 512 samples; complete
    // prefers the details that are valid by the time it runs.
    creation->rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    creation->block = blockSize >= 1 ? blockSize : 512;
    creation->callback = std::move (callback);
    // The mark is taken before the creation is posted and travels with it, so it covers the wait,
    // the creation and the preparation.
    creation->mark = factory->markPluginLoadStart (description);
    creation->perCopy = perCopy;
    auto* host = factory;

    post (
        [this, host, creation]
        {
            // The token comes first: until it is known to be alive, neither this nor a member may
            // be touched.
            if (creation->alive.expired())
                return;

            std::unique_ptr<juce::AudioProcessor> instance;
            juce::String error;
            bool threw = false;

            try
            {
                // An exception thrown by the plug-in or its format ends as an ordinary failed
                // creation and does not reach the message loop.
                instance = host->createInstance (creation->description, creation->rate, creation->block);
            }
            catch (...)
            {
                instance.reset();
                threw = true;
            }

            // The framework's reason when it gave one.
            if (instance == nullptr)
                error =
                    describeCreateFailure (CreateResult::failed, threw ? juce::String() : host->getLastCreationError());

            complete (*creation, std::move (instance), error);
        });
}

bool RackEffectChains::prepareInstance (juce::AudioProcessor& instance, double rate, int block,
                                        const juce::MemoryBlock& state)
{
    // Layout changes and preparation run in one guarded call, so a fault in either makes the whole
    // preparation fail. The extra buses are switched off before the two-channel configuration is
    // set and prepared.
    const auto prepared =
        pluginguard::call (instance, "prepareToPlay",
                           [&]
                           {
                               // Only the main buses run: two channels in, two out.
                               for (const auto isInput : { true, false })
                                   for (int b = 1; b < instance.getBusCount (isInput); ++b)
                                       instance.setChannelLayoutOfBus (isInput, b, juce::AudioChannelSet::disabled());

                               instance.setPlayConfigDetails (2, 2, rate, block);
                               instance.prepareToPlay (rate, block);
                           });

    // The state is applied after the preparation. An empty block means there is nothing to restore
    // and counts as success, while a state that could not be set counts as a failed preparation.
    return prepared && (state.getSize() == 0 || pluginguard::setState (instance, state));
}

void RackEffectChains::complete (Creation& creation, std::unique_ptr<juce::AudioProcessor> instance,
                                 const juce::String& error)
{
    // Made from a guarded pointer: an instance that faulted is never deleted, whoever lets go of it last.
    std::shared_ptr<juce::AudioProcessor> created (pluginguard::InstancePtr<> (std::move (instance)));
    auto failure = error;

    // A creation that ends after the host moved to another rate or block size is prepared at the new one.
    const auto rate = sampleRate > 0.0 ? sampleRate : creation.rate;
    const auto block = blockSize >= 1 ? blockSize : creation.block;

    if (created != nullptr && ! prepareInstance (*created, rate, block, creation.state))
    {
        // The fault is asked for before the pointer is reset, as the answer belongs to this
        // instance.
        failure = pluginguard::hasFaulted (created.get()) ? "it crashed while loading" : "could not be prepared";
        created.reset();
    }

    if (creation.perCopy)
    {
        bool settled = false;

        {
            const juce::ScopedLock sl (lock);
            auto* slot = findSlot (creation.target, creation.serial);

            if (slot != nullptr && slot->perNote)
            {
                // The count stops at zero. Of three pending copies the first two completions leave
                // 2 and 1, and only the third settles the slot.
                slot->pendingCopyLoads = slot->pendingCopyLoads >= 2 ? slot->pendingCopyLoads - 1 : 0;

                if (created != nullptr)
                    slot->copyInstances.push_back (std::move (created));

                // The records are rebuilt once, after the last pending copy, and not for every
                // copy that arrives. A failed copy counts too, so it cannot hold the others back.
                settled = slot->pendingCopyLoads == 0;
            }
        }

        if (settled)
        {
            compensate();
            latencyFollowUp.begin();
        }

        creation.mark.reset();
        return; // an instance no slot took goes with `created`
    }

    bool taken = false, perNote = false;

    {
        const juce::ScopedLock sl (lock);
        auto* slot = findSlot (creation.target, creation.serial);

        // The slot may have been removed while the plug-in was loading, or may already hold an
        // instance. Then the new one is released when this function returns, and the callback is
        // not called.
        if (slot != nullptr && slot->instance == nullptr)
        {
            if (created != nullptr)
            {
                // An undecided setting is settled only now, since acceptsMidi needs the instance:
                // on for a per-note effect that takes MIDI, off for everything else. A setting of
                // 0 or 1 was stored by insertEffect.
                if (slot->midiSetting == -1)
                    slot->settings->midi.store (slot->perNote && created->acceptsMidi());

                slot->instance = std::move (created);

                if (touchCapture != nullptr)
                {
                    slot->touch = std::make_unique<EffectTouch> (*touchCapture, slot->instance);
                    updateTouchIds();
                }

                slot->failed = false;
                slot->status = {};
                taken = true;
                perNote = slot->perNote;
            }
            else
            {
                slot->failed = true;
                slot->status = failure;
            }
        }
        else
        {
            creation.mark.reset();
            return;
        }
    }

    if (taken)
    {
        // The leading instance of a per-note effect has to exist before its copies, which take
        // their description and state from it. The index is looked up afresh by serial; -1 for a
        // slot that has gone makes the sync return.
        if (perNote)
            syncPerCopyEffects (creation.target,
                                [&]
                                {
                                    const juce::ScopedLock sl (lock);
                                    const auto& chain = *chainOf (creation.target);

                                    for (size_t i = 0; i < chain.size(); ++i)
                                        if (chain[i].serial == creation.serial)
                                            return (int) i;

                                    return -1;
                                }());

        compensate();
        latencyFollowUp.begin();
    }

    if (creation.callback)
        creation.callback (taken, taken ? juce::String() : failure);

    // Released last, after the callback, so the callback still runs under the mark.
    creation.mark.reset();
}

void RackEffectChains::addEffectFromFile (int target, int position, const juce::String& path, EffectCallback callback,
                                          bool perNote)
{
    // Without a factory the list is empty, which takes the same path as a file that holds no
    // plug-in.
    const auto types = factory != nullptr ? factory->findTypesInFile (path) : juce::Array<juce::PluginDescription>();

    if (types.isEmpty())
    {
        if (callback)
            callback (false, "no effect found in " + path);

        return;
    }

    // The first type stands unless a later one is not an instrument: a file with an instrument and
    // then an effect yields the effect, one with only instruments yields the first.
    auto chosen = types.getFirst();

    for (const auto& type : types)
        if (! type.isInstrument)
        {
            chosen = type;
            break;
        }

    insertEffect (target, position, chosen, {}, false, 1.0f, std::move (callback), -1, perNote);
}

//==================================================================================================
void RackEffectChains::shiftRoutesAfterInsert (int layer, int index)
{
    // Makes room in the routes for an effect inserted at index. With index 1, a route to effect 0
    // stays and one to effect 1 now names effect 2. Targets that are not layers are ignored.
    if (layer >= 0 && layer < numLayers)
        remapRouteEffectIndices (layer, [index] (int fx) { return fx >= index ? fx + 1 : fx; });
}

// Rewrites the effect index of each route that drives an effect parameter, keeping it on the same
// effect when positions change. The map returns the new index, or a negative number to clear the
// route. The caller passes a valid layer, as it is used as an index unchecked.
void RackEffectChains::remapRouteEffectIndices (int layer, const std::function<int (int)>& map)
{
    auto& rack = layers[(size_t) layer];
    RouteSet routes;
    rack.readRouteSet (routes);
    bool changed = false;

    // The first three entries of the set are left as they are; of the rest, only parameter routes
    // with an effect index of 0 or more are looked at.
    for (size_t r = 3; r < routes.size(); ++r)
    {
        auto& route = routes[r];

        if (route.dest != Route::parameter || route.fx < 0)
            continue;

        const auto n = map (route.fx);

        if (n == route.fx)
            continue;

        if (n < 0)
            route = Route {};
        else
            route.fx = n;

        changed = true;
    }

    if (changed)
        rack.storeRouteSet (routes);
}

void RackEffectChains::removeEffect (int target, int index, bool keepRoutes)
{
    if (syncGraphStates)
        syncGraphStates();

    // Declared outside the locked block so that the slot, and with it possibly the last hold on
    // its instance, outlives compensate and is freed without the lock.
    std::vector<EffectSlot> removed;

    {
        auto* chain = chainOf (target);

        if (chain == nullptr || index < 0 || index >= (int) chain->size())
            return;
    }

    // Routes to the removed effect are cleared and later ones move down: removing index 1 maps 0
    // to 0, 1 to -1 and 2 to 1. With keepRoutes the caller puts an effect back at the same index.
    if (! keepRoutes && target < numLayers)
        remapRouteEffectIndices (target, [index] (int fx) { return fx == index ? -1 : (fx > index ? fx - 1 : fx); });

    // Listeners are told while the effect is still in the chain, so they can let go of what they
    // hold for it.
    if (onEffectsChanging)
        onEffectsChanging (target);

    {
        const juce::ScopedLock sl (lock);
        auto& chain = *chainOf (target);
        removed.push_back (std::move (chain[(size_t) index]));
        chain.erase (chain.begin() + index);
    }

    // The records are rebuilt without the slot before its instances go.
    compensate();
}

void RackEffectChains::moveEffect (int target, int from, int to)
{
    auto* chain = chainOf (target);

    if (chain == nullptr || from == to || from < 0 || to < 0 || from >= (int) chain->size()
        || to >= (int) chain->size())
        return;

    {
        const juce::ScopedLock sl (lock);
        auto slot = std::move ((*chain)[(size_t) from]);
        chain->erase (chain->begin() + from);
        // Here, to is the final index, counted after the erase: moving 0 to 2 in A B C gives B C
        // A.
        chain->insert (chain->begin() + to, std::move (slot));
    }

    if (target < numLayers)
        remapRouteEffectIndices (target,
                                 [from, to] (int fx)
                                 {
                                     // The routes follow their effects. Moving 1 to 3 maps 1 to 3,
                                     // 2 to 1 and 3 to 2; moving 3 to 1 maps 3 to 1, 1 to 2 and 2
                                     // to 3. Indices outside that span stay.
                                     if (fx == from)
                                         return to;

                                     if (from < to && fx > from && fx <= to)
                                         return fx - 1;

                                     if (to < from && fx >= to && fx < from)
                                         return fx + 1;

                                     return fx;
                                 });

    compensate();
}

void RackEffectChains::swapEffects (int target, int a, int b)
{
    auto* chain = chainOf (target);

    if (chain == nullptr || a == b || a < 0 || b < 0 || a >= (int) chain->size() || b >= (int) chain->size())
        return;

    {
        const juce::ScopedLock sl (lock);
        std::swap ((*chain)[(size_t) a], (*chain)[(size_t) b]);
    }

    if (target < numLayers)
        remapRouteEffectIndices (target, [a, b] (int fx) { return fx == a ? b : (fx == b ? a : fx); });

    compensate();
}

// Switches an effect between one shared instance and one per copy by removing it and inserting it
// again with its current state, since the two kinds are created and run differently. The effect is
// without an instance until the new creation completes, and nothing happens while the slot has
// none.
void RackEffectChains::setEffectPerNote (int layer, int index, bool perNote)
{
    if (layer < 0 || layer >= numLayers)
        return;

    auto& chain = doc.layers[(size_t) layer].effects;

    if (index < 0 || index >= (int) chain.size() || chain[(size_t) index].perNote == perNote
        || chain[(size_t) index].instance == nullptr)
        return;

    // Everything the new slot needs is copied out first, because this reference is no longer valid
    // once removeEffect has erased the slot.
    const auto& slot = chain[(size_t) index];
    juce::MemoryBlock state;

    if (! pluginguard::getState (*slot.instance, state))
        state = slot.state;
    const auto description = slot.description;
    const auto bypass = slot.settings->bypass.load();
    const auto mix = slot.settings->mix.load();
    const auto noteChannel = slot.settings->noteChannel.load();
    // Per-note effects decide their MIDI input anew when the instance arrives. On the way back a
    // note channel of -1 gives off, and other channels keep the current switch.
    const auto midiSetting = perNote ? -1 : (noteChannel == -1 ? 0 : (slot.settings->midi.load() ? 1 : 0));

    // The routes are kept, as the effect returns to the same index in the next call.
    removeEffect (layer, index, true);
    insertEffect (layer, index, description, state, bypass, mix, {}, midiSetting, perNote);

    const juce::ScopedLock sl (lock);

    if (index < (int) chain.size())
        chain[(size_t) index].settings->noteChannel.store (perNote ? -1 : noteChannel);
}

void RackEffectChains::clearEffectChain (int target)
{
    if (syncGraphStates)
        syncGraphStates();

    auto* chain = chainOf (target);

    if (chain == nullptr || chain->empty())
        return;

    if (onEffectsChanging)
        onEffectsChanging (target);

    // The layer's record is taken away before the chain is emptied, so the layer stops running
    // these effects first.
    if (target < numLayers)
        layers[(size_t) target].setEffects (nullptr);

    // The swapped-out slots live until the function returns, after compensate has replaced the
    // records that share their instances.
    std::vector<EffectSlot> removed;

    {
        const juce::ScopedLock sl (lock);
        removed.swap (*chain);
    }

    compensate();
}

// Brings the number of extra instances of a per-note effect in line with the layer's copies,
// dropping the surplus from the end or starting the missing creations. While loads are pending it
// does nothing, so the same copies are not requested twice.
void RackEffectChains::syncPerCopyEffects (int layer, int index)
{
    if (layer < 0 || layer >= numLayers)
        return;

    auto& chain = doc.layers[(size_t) layer].effects;

    if (index < 0 || index >= (int) chain.size())
        return;

    auto& slot = chain[(size_t) index];

    // A faulted effect gets no new copies: its chain position stays silent.
    if (! slot.perNote || slot.instance == nullptr || slot.pendingCopyLoads > 0
        || pluginguard::hasFaulted (slot.instance.get()))
        return;

    const auto n = layers[(size_t) layer].copyCount();
    const auto c = (int) slot.copyInstances.size();

    if (n < c)
    {
        std::vector<std::shared_ptr<juce::AudioProcessor>> dropped;

        {
            const juce::ScopedLock sl (lock);
            dropped.assign (slot.copyInstances.begin() + n, slot.copyInstances.end());
            slot.copyInstances.resize ((size_t) n);
        }

        compensate(); // the records let go of them before they are freed
        return;
    }

    if (n > c)
    {
        juce::MemoryBlock state;
        pluginguard::getState (*slot.instance, state);
        // The count is set before the first start, since a creation refused at once already lowers
        // it. With 4 copies and 1 instance it is 3, and three creations follow.
        slot.pendingCopyLoads = n - c;
        const auto serial = slot.serial;
        const auto description = slot.description;

        for (int k = 0; k < n - c; ++k)
            startCreation (layer, serial, description, state, {}, true);
    }
}

// Syncs the per-note effects whose instance count differs from the layer's copy count and returns
// how many it found. With firstOnly it stops after one, which spreads the creations over several
// calls. The condition mirrors the early returns of syncPerCopyEffects.
int RackEffectChains::syncPerCopyEffectsOutOfStep (bool firstOnly)
{
    int synced = 0;

    for (int n = 0; n < numLayers; ++n)
    {
        const auto& chain = doc.layers[(size_t) n].effects;

        for (int i = 0; i < (int) chain.size(); ++i)
        {
            const auto& slot = chain[(size_t) i];

            if (slot.perNote && slot.instance != nullptr && slot.pendingCopyLoads <= 0
                && ! pluginguard::hasFaulted (slot.instance.get())
                && (int) slot.copyInstances.size() != layers[(size_t) n].copyCount())
            {
                syncPerCopyEffects (n, i);
                ++synced;

                if (firstOnly)
                    return synced;
            }
        }
    }

    return synced;
}

void RackEffectChains::syncAllPerCopyEffects()
{
    syncPerCopyEffectsOutOfStep (false);
    compensate();
}

void RackEffectChains::createMissingInstances (int onlyTarget)
{
    for (int target = 0; target <= fxReturnTarget; ++target)
    {
        if (onlyTarget >= 0 && target != onlyTarget)
            continue;

        auto* chain = chainOf (target);

        // A layer that does not play (its instrument could not be loaded) keeps its effects unloaded too.
        if (chain == nullptr || (target < numLayers && ! doc.layers[(size_t) target].inUse))
            continue;

        // Descriptions and states are copied under the lock and the creations started after it,
        // because a start can write to the slots and run other code.
        std::vector<std::pair<std::int64_t, std::pair<juce::PluginDescription, juce::MemoryBlock>>> starts;

        {
            const juce::ScopedLock sl (lock);

            for (auto& slot : *chain)
            {
                // Zero means the slot has no number yet; without one its completion could not be
                // told from that of another slot.
                if (slot.serial == 0)
                    slot.serial = ++nextSerial;

                if (slot.instance == nullptr && ! slot.failed)
                    starts.push_back ({ slot.serial, { slot.description, slot.state } });
            }
        }

        for (auto& [serial, what] : starts)
        {
            // A plug-in no scan folder or catalogue knows is kept with its state and not loaded.
            if (factory != nullptr && ! factory->isKnownPlugin (what.first))
            {
                const juce::ScopedLock sl (lock);

                if (auto* slot = findSlot (target, serial))
                {
                    // Marked failed so that later calls pass over it; the description and state
                    // stay in the slot.
                    slot->failed = true;
                    slot->status = "not in the plug-in list";
                }

                continue;
            }

            startCreation (target, serial, what.first, what.second, {}, false);
        }
    }
}

// Looks for one reason to rebuild and stops at the first it finds: per-note copies out of step, a
// latency change in the graph, an effect whose latency differs from the planned one, or changed
// layer activity and sends. The cheaper signature test comes last.
void RackEffectChains::checkRackLatency()
{
    if (syncPerCopyEffectsOutOfStep (true) > 0)
        return;

    if (checkGraphLatency != nullptr && checkGraphLatency())
        return;

    bool anyLayerEffect = false;

    // The first pass covers the buses and the effect return, the second the layers; only effects
    // found in the second set anyLayerEffect.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int target = pass == 0 ? firstBus : 0; target <= (pass == 0 ? fxReturnTarget : numLayers - 1); ++target)
        {
            for (const auto& slot : *chainOf (target))
            {
                if (slot.instance == nullptr)
                    continue;

                anyLayerEffect = anyLayerEffect || pass == 1;

                if (cachedLatency (slot.instance->getLatencySamples()) != slot.cachedLatency)
                {
                    compensate();
                    return;
                }
            }
        }
    }

    // With no layer effects, no total latency, no effect return and a signature of 0 at the last
    // rebuild, there is nothing to compensate, so the signature is not computed.
    if (! anyLayerEffect && totalRackLatency.load() == 0 && ! doc.fxReturn && latencySignature == 0)
        return;

    if (latencySignature != computeLatencySignature())
        compensate();
}

//==================================================================================================
std::uint32_t RackEffectChains::computeLatencySignature() const noexcept
{
    // Packs what affects the plan besides latencies: bits 0 to 7 for active layers, 8 to 15 for
    // layers with a send above 0.0001, bit 16 for the effect return. Layer 2 active with a send
    // gives 4 + 1024 = 1028, and 66564 with the return on.
    std::uint32_t signature = doc.fxReturn ? (1u << 16) : 0u;

    for (int n = 0; n < numLayers; ++n)
    {
        if (doc.layers[(size_t) n].inUse && layers[(size_t) n].isActive())
            signature |= 1u << n;

        if (layers[(size_t) n].settings.send.load() > 0.0001f)
            signature |= 1u << (n + 8);
    }

    return signature;
}

// The copy shares ownership of the instances and settings, so they stay alive while they are used
// outside the lock, even if a slot is removed meanwhile. The latency starts at 0 and is filled in
// by rebuildCompensation.
RackEffectChains::ChainCopy RackEffectChains::copyChain (const std::vector<EffectSlot>& chain)
{
    ChainCopy copy;
    copy.reserve (chain.size());

    for (const auto& slot : chain)
        copy.push_back ({ slot.instance, slot.settings,
                          slot.perNote ? slot.copyInstances : decltype (slot.copyInstances) {}, slot.perNote, 0 });

    return copy;
}

void RackEffectChains::storeLatencies (std::vector<EffectSlot>& chain, const ChainCopy& copy) noexcept
{
    // The chain may have changed between the two locked sections, so a latency is stored only
    // where the position still holds the instance that was asked.
    for (size_t i = 0; i < chain.size() && i < copy.size(); ++i)
        if (chain[i].instance == copy[i].instance)
            chain[i].cachedLatency = copy[i].latency;
}

// Sorts a layer's effects into one chain per synth copy for the per-note ones and one shared chain
// for the rest, both in slot order. Slots without an instance are left out. Returns null when the
// layer needs neither effects, delay nor send, so that no record is run for it.
std::unique_ptr<LayerEffects> RackEffectChains::buildLayerRecord (int n, const ChainCopy& chain, bool fxReturnOn,
                                                                  int layerDelay, int block, double rate)
{
    auto record = std::make_unique<LayerEffects>();
    const auto copies = layers[(size_t) n].copyCount();

    for (int i = 0; i < (int) chain.size(); ++i)
    {
        const auto& slot = chain[(size_t) i];

        if (! slot.perNote || slot.instance == nullptr)
            continue;

        record->effectIds.push_back (i);
        record->templates.push_back (slot.instance);
        record->copiesTail = juce::jmax (record->copiesTail, tailSamples (*slot.instance, rate));
        record->copyChains.resize ((size_t) copies);

        // Each copy gets a runner for each per-note effect, with a null instance where its own has
        // not arrived. The runners thus stay at the same positions as effectIds and templates.
        for (int c = 0; c < copies; ++c)
            record->copyChains[(size_t) c].push_back (
                makeRunner (c < (int) slot.copyInstances.size() ? slot.copyInstances[(size_t) c] : nullptr,
                            slot.settings, slot.latency));
    }

    for (const auto& slot : chain)
    {
        if (slot.perNote || slot.instance == nullptr)
            continue;

        record->busChain.push_back (makeRunner (slot.instance, slot.settings, slot.latency));
        record->busTail = juce::jmax (record->busTail, tailSamples (*slot.instance, rate));
    }

    record->busDelay = layerDelay;
    record->sendActive = layers[(size_t) n].settings.send.load() > 0.0001f && fxReturnOn;

    if (record->busChain.empty() && layerDelay <= 0 && ! record->sendActive && record->copyChains.empty())
        return {};

    record->prepare (block);
    return record;
}

// Collects the bus chains with their delays, the effect return chain and the delay of the main
// source into one record. Null means that nothing on the buses would change the sound: no return,
// no bus effect and no latency to make up for.
std::unique_ptr<ReturnBus>
    RackEffectChains::buildBusRecord (const LatencyPlan& plan,
                                      const std::array<ChainCopy, RackDocument::numBusChains>& chains, bool fxReturnOn,
                                      int block)
{
    auto record = std::make_unique<ReturnBus>();
    bool anyBusEffect = false;

    for (int j = 0; j < ReturnBus::numBuses; ++j)
    {
        for (const auto& slot : chains[(size_t) j])
            if (slot.instance != nullptr)
            {
                record->chains[(size_t) j].push_back (makeRunner (slot.instance, slot.settings, slot.latency));
                anyBusEffect = true;
            }

        record->delays[(size_t) j] = plan.busDelay[(size_t) j];
    }

    for (const auto& slot : chains[(size_t) (fxReturnTarget - firstBus)])
        if (slot.instance != nullptr)
            record->fxReturn.push_back (makeRunner (slot.instance, slot.settings, slot.latency));

    record->fxReturnOn = fxReturnOn;
    record->mainSourceDelay = plan.total;

    if (! record->fxReturnOn && ! anyBusEffect && plan.total <= 0)
        return {};

    record->prepare (block);
    return record;
}

void RackEffectChains::delayMainSource (juce::AudioBuffer<float>& source, int n) noexcept
{
    // The pass is ended even when there is no record, as begin and end must pair up for install to
    // know when the old record is free.
    if (auto* record = busRecord.beginPass())
        record->delayMainSource (source, n);

    busRecord.endPass();
}

LatencyPlan RackEffectChains::rebuildCompensation()
{
    const auto rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto block = blockSize >= 1 ? blockSize : 512;
    std::array<ChainCopy, numLayers> layerChains;
    std::array<ChainCopy, RackDocument::numBusChains> busChains;
    std::array<bool, numLayers> inUse {};
    bool fxReturnOn = false;

    // The lock is held only to copy the chains and to write the latencies back: the plug-ins are asked, the plan
    // made and the records built from the copies, outside it (the state writer and the audio thread wait on it).
    {
        const juce::ScopedLock sl (lock);

        for (int n = 0; n < numLayers; ++n)
        {
            layerChains[(size_t) n] = copyChain (doc.layers[(size_t) n].effects);
            inUse[(size_t) n] = doc.layers[(size_t) n].inUse;
        }

        for (size_t j = 0; j < busChains.size(); ++j)
            busChains[j] = copyChain (doc.busEffects[j]);

        fxReturnOn = doc.fxReturn;
    }

    // Latencies are read once per rebuild into the copies, so the plan, the runners and the slots'
    // cached values all work with the same number.
    const auto askLatencies = [] (ChainCopy& chain)
    {
        for (auto& slot : chain)
            slot.latency = slot.instance != nullptr ? cachedLatency (slot.instance->getLatencySamples()) : 0;
    };

    std::for_each (layerChains.begin(), layerChains.end(), askLatencies);
    std::for_each (busChains.begin(), busChains.end(), askLatencies);

    {
        const juce::ScopedLock sl (lock);

        for (int n = 0; n < numLayers; ++n)
            storeLatencies (doc.layers[(size_t) n].effects, layerChains[(size_t) n]);

        for (size_t j = 0; j < busChains.size(); ++j)
            storeLatencies (doc.busEffects[j], busChains[j]);
    }

    updateTouchIds();

    std::array<LayerLatencyInput, numLayers> inputs;
    std::array<std::vector<int>, ReturnBus::numBuses> busLatencies;

    for (int n = 0; n < numLayers; ++n)
    {
        auto& in = inputs[(size_t) n];
        const auto& s = layers[(size_t) n].settings;
        // The flag copied under the lock is used, so the plan and the records below agree on which
        // layers take part.
        in.inUse = inUse[(size_t) n];
        in.midiLayer = s.midi.load() != 0;
        in.audio = s.audio.load();
        in.out = s.out.load();

        for (const auto& slot : layerChains[(size_t) n])
            if (slot.instance != nullptr)
                in.effectLatencies.push_back (slot.latency);
    }

    for (int j = 0; j < ReturnBus::numBuses; ++j)
        for (const auto& slot : busChains[(size_t) j])
            if (slot.instance != nullptr)
                busLatencies[(size_t) j].push_back (slot.latency);

    const auto plan = planRackLatency (inputs, busLatencies, rackFxLatency);
    std::array<std::unique_ptr<LayerEffects>, numLayers> layerRecords;

    // A layer that is not in use keeps a null record, and installing that removes whatever record
    // it had before.
    for (int n = 0; n < numLayers; ++n)
        if (inUse[(size_t) n])
            layerRecords[(size_t) n] =
                buildLayerRecord (n, layerChains[(size_t) n], fxReturnOn, plan.layerDelay[(size_t) n], block, rate);

    auto busCompensation = buildBusRecord (plan, busChains, fxReturnOn, block);

    // Publishing waits for the audio thread to leave the old records.
    for (int n = 0; n < numLayers; ++n)
        layers[(size_t) n].setEffects (std::move (layerRecords[(size_t) n]));

    busRecord.install (std::move (busCompensation));
    totalRackLatency.store (plan.total);
    // Stored after the records are in, as the state checkRackLatency compares against to see
    // whether another rebuild is due.
    latencySignature = computeLatencySignature();
    return plan;
}

} // namespace rack

} // namespace velmora::processor

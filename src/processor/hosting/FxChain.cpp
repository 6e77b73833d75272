/*
 * Runs audio through a fixed row of plug-in slots, one after another, and loads, moves, saves and
 * restores the plug-ins in them. The audio side only tries slotLock and passes the block on
 * without effects if it is held, so holders should keep it short. Loads finish asynchronously: a
 * request number per slot and a shared alive token decide whether a finished instance is still
 * wanted. A restore records each slot as missing first and lets the completed load replace that
 * record. Learning listens to the slots' plug-ins and stores the first parameter gesture as a
 * single code.
 */
#include "processor/hosting/FxChain.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/text/NumberText.h"
#include "processor/hosting/FxSlotLoading.h"
#include "processor/hosting/HostLoadFiles.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
bool differsFromOne (float g) noexcept { return ! (g == 1.0f); } // a NaN differs too

// A negative slot turns into a very large unsigned value, so one comparison rejects both ends of
// the range.
bool validSlot (int slot) noexcept { return (unsigned) slot < (unsigned) FxChain::numSlots; }
} // namespace

void FxChain::FxLearnGesture::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (target == nullptr)
        return;

    // The exchange succeeds only while the target still holds -1, so the first gesture wins and
    // later ones change nothing. Slot 2 with parameter 17 is stored as 200017.
    int expected = -1;
    target->compare_exchange_strong (expected, slotIndex * 100000 + parameterIndex);
}

FxChain::FxChain()
    : aliveToken (std::make_shared<std::atomic<bool>> (true))
{
    midiScratch.ensureSize (65536);
}

FxChain::~FxChain()
{
    // Pending load completions share this token and test it before they use their chain pointer.
    // The learn listeners are then removed while the plug-ins still exist, since members are
    // destroyed after this body.
    aliveToken->store (false);

    for (int i = 0; i < numSlots; ++i)
        detachLearn (i);
}

void FxChain::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = juce::jmax (16, newBlockSize);

    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != blockSize)
        dryBuffer.setSize (2, blockSize, false, true, false);

    if (! dryBuffer.hasBeenCleared())
        dryBuffer.clear();

    // Reserving the space here spares the audio thread an allocation when events are added, as
    // long as they fit in it.
    midiScratch.ensureSize (65536);
    midiBuffer.ensureSize (65536);

    fxslots::ScopedTake taken (slotLock);

    for (auto& slot : slots)
    {
        slot.dryDelay.prepare (maxCompensatedLatency, blockSize);

        if (slot.instance != nullptr)
            pluginguard::prepareToPlay (*slot.instance, sampleRate, blockSize);
    }

    prepared = true;
}

void FxChain::releaseResources()
{
    fxslots::ScopedTake taken (slotLock);

    for (auto& slot : slots)
        if (slot.instance != nullptr)
            pluginguard::releaseResources (*slot.instance);

    // From here on processBlock leaves the slots alone, though it still applies the two gains.
    prepared = false;
}

bool FxChain::anySlotReceivesMidi() const noexcept
{
    for (auto& slot : slots)
        if (slot.recvMidi.load() && ! slot.bypass.load())
            return true;

    return false;
}

void FxChain::processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head,
                            juce::MidiBuffer* midi) noexcept
{
    // At most two channels go through the slots, because dryBuffer has two. For the same reason a
    // block longer than the prepared size skips the slots: its dry copy would not fit.
    const auto n = buffer.getNumSamples();
    const auto channels = juce::jmin (buffer.getNumChannels(), 2);

    if (const auto g = generatorGain.load(); differsFromOne (g))
        buffer.applyGain (g);

    if (fxslots::tryTake (slotLock))
    {
        if (prepared && n <= blockSize && channels > 0)
            for (auto& slot : slots)
                if (slot.instance != nullptr && ! slot.bypass.load())
                    runSlot (slot, buffer, channels, n, head, midi);

        fxslots::release (slotLock);
    }

    if (const auto g = masterGain.load(); differsFromOne (g))
        buffer.applyGain (g);
}

void FxChain::runSlot (Slot& slot, juce::AudioBuffer<float>& buffer, int channels, int n, juce::AudioPlayHead* head,
                       juce::MidiBuffer* midi) noexcept
{
    // Keeps the input for the dry part of the mix, since the plug-in overwrites the buffer in
    // place. A buffer flagged as cleared has nothing to copy, so the dry side is only zeroed where
    // needed.
    for (int c = 0; c < channels; ++c)
    {
        if (! buffer.hasBeenCleared())
            dryBuffer.copyFrom (c, 0, buffer, c, 0, n);
        else if (! dryBuffer.hasBeenCleared())
            dryBuffer.clear (c, 0, n);
    }

    const auto latency = slot.instance->getLatencySamples();

    // Delays the dry signal by the plug-in's own latency so that both parts line up when mixed.
    // This also runs at full wet, which keeps the delay line filled for when the mix is turned
    // down. A latency above the limit leaves the dry part undelayed.
    if (latency >= 1 && latency <= maxCompensatedLatency)
        slot.dryDelay.process (dryBuffer, channels, n, latency);

    slot.instance->setPlayHead (head);
    midiScratch.clear();

    // The plug-in may rewrite the MIDI buffer it is given, so it gets a copy and the next slot
    // still sees the original events. Those with a negative position are left out.
    if (midi != nullptr && slot.recvMidi.load())
        for (const auto meta : *midi)
            if (meta.samplePosition >= 0)
                midiScratch.addEvent (meta.data, meta.numBytes, meta.samplePosition);

    // The view limits the plug-in to the counted channels and n samples. Fetching the write
    // pointers also drops the buffer's cleared flag; if it stayed set, the later gain calls would
    // skip what the plug-in wrote.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, n);
    view.setNotClear();
    pluginguard::processBlock (*slot.instance, view, midiScratch); // a faulted plug-in leaves its wet part silent

    const auto mix = slot.mix.load();

    // A mix of 0.25 gives a quarter of the wet signal plus three quarters of the dry one. From
    // 0.999 upwards the slot counts as fully wet and the dry copy is not used.
    if (mix < 0.999f)
        for (int c = 0; c < channels; ++c)
        {
            view.applyGain (c, 0, n, mix);

            if (! dryBuffer.hasBeenCleared())
                view.addFrom (c, 0, dryBuffer, c, 0, n, 1.0f - mix);
        }

    if (const auto g = slot.gain.load(); differsFromOne (g))
        view.applyGain (g);
}

// Reports a bad slot or an unreadable file through the completion before returning. Otherwise the
// result comes later from SlotLoadCompletion, and the slot keeps its present plug-in until then.
void FxChain::loadSlotPlugin (int slot, const juce::String& path, juce::AudioPluginFormatManager& formats,
                              Completion completion)
{
    if (! validSlot (slot))
    {
        if (completion)
            completion (false, "bad slot");
        return;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    juce::String error;

    if (! fxslots::findDescriptions (path, formats, found, error))
    {
        if (completion)
            completion (false, error);
        return;
    }

    // The first entry that is not an instrument is preferred. A file that lists only instruments
    // falls back to its first one.
    auto* chosen = found.getFirst();

    for (auto* d : found)
        if (! d->isInstrument)
        {
            chosen = d;
            break;
        }

    SlotLoadCompletion completionOfLoad;
    completionOfLoad.chain = this;
    completionOfLoad.slot = slot;
    completionOfLoad.done = std::move (completion);
    completionOfLoad.path = path;
    completionOfLoad.name = chosen->name;
    completionOfLoad.aliveToken = aliveToken;
    // Raising the slot's number makes earlier loads stale: if two are started in a row, just the
    // second finds its own number at completion.
    completionOfLoad.request = ++loadRequests[(size_t) slot];
    completionOfLoad.creationToken = fxslots::beginCreation (*chosen);

    // The fallback rate and block size serve loads made before the chain has been prepared.
    formats.createPluginInstanceAsync (*chosen, sampleRate > 0.0 ? sampleRate : 44100.0,
                                       blockSize >= 1 ? blockSize : 512, std::move (completionOfLoad));
}

// The creation token is ended whatever the outcome. A stale load returns without calling done, so
// a restore continuation attached to it does not write its settings over a newer choice.
void FxChain::SlotLoadCompletion::operator() (std::unique_ptr<juce::AudioPluginInstance> created,
                                              const juce::String& error) const
{
    fxslots::endCreation (creationToken);

    // A newer load of the slot, or the chain's end, wins: the instance is deleted here.
    if (! aliveToken->load() || chain->loadRequests[(size_t) slot].load() != request)
        return;

    if (created == nullptr)
    {
        if (done)
            done (false, error);
        return;
    }

    const auto installed = chain->installLoaded (slot, std::move (created), path, name);

    if (done)
        done (installed, installed ? juce::String() : "the plug-in crashed while loading");
}

// Records the document's values without loading anything, so writeState can save them again. A
// slot that already holds a plug-in is left untouched.
void FxChain::SlotRestoreContinuation::keepAsMissing() const
{
    auto& kept = chain->slots[(size_t) slot];

    if (kept.instance != nullptr)
        return;

    kept.missing = true;
    kept.file = file;
    kept.name = name;
    kept.savedState = state;
    kept.bypass = bypass;
    kept.recvMidi = recvMidi;
    kept.mix = mix;
    kept.gain = gain;
    ++chain->version;
}

void FxChain::SlotRestoreContinuation::operator() (bool ok, const juce::String&) const
{
    if (! ok)
    {
        // A plug-in that fails to load keeps its settings and state for the next save.
        keepAsMissing();
        return;
    }

    // installLoaded has just put the slot's settings back to their defaults, so the saved ones
    // have to be written here, after it.
    auto& restored = chain->slots[(size_t) slot];
    const auto block = fxslots::decodeState (state);

    if (block.getSize() > 0)
    {
        // Holding the lock keeps the audio thread from processing the plug-in while its state is
        // being replaced. Undecodable or empty state gives an empty block, and the plug-in then
        // starts with its own defaults.
        fxslots::ScopedTake taken (chain->slotLock);
        if (restored.instance != nullptr)
            pluginguard::setState (*restored.instance, block);
    }

    // The saved text is kept beside the live plug-in, for a later save in which the plug-in cannot
    // deliver its state.
    restored.savedState = state;
    restored.bypass = bypass;
    restored.recvMidi = recvMidi;
    restored.mix = mix;
    restored.gain = gain;
    ++chain->version;

    if (onRestored)
        onRestored();
}

bool FxChain::installLoaded (int slot, std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                             const juce::String& name)
{
    pluginguard::InstancePtr<juce::AudioPluginInstance> made (std::move (instance));
    // The new plug-in is set up before slotLock is taken, so audio goes on through the old one
    // meanwhile. If the chain is not prepared, only the layout is set and the chain's own
    // prepareToPlay does the rest later. A fault here returns before the slot has been changed.
    const auto ready = pluginguard::call (*made, "prepareToPlay",
                                          [&]
                                          {
                                              made->setPlayConfigDetails (2, 2, sampleRate, blockSize);

                                              if (prepared)
                                              {
                                                  made->setRateAndBufferSizeDetails (sampleRate, blockSize);
                                                  made->prepareToPlay (sampleRate, blockSize);
                                              }
                                          });

    if (! ready)
        return false; // one that faulted stays in `made`, never deleted

    if (onSlotWillChange)
        onSlotWillChange (slot);

    detachLearn (slot);
    auto& s = slots[(size_t) slot];
    pluginguard::InstancePtr<juce::AudioPluginInstance> old;
    {
        // Only the two pointer moves happen under the lock. The old plug-in is destroyed after it
        // is released, as that can take long.
        fxslots::ScopedTake taken (slotLock);
        old = std::move (s.instance);
        s.instance = std::move (made);
    }
    old.reset();

    s.name = name;
    s.file = path;
    s.missing = false;
    s.savedState = {};
    s.bypass = false;
    s.recvMidi = false;
    s.mix = 1.0f;
    s.gain = 1.0f;
    ++version;
    return true;
}

// Has to run before a slot's instance is moved or destroyed, because the stored pointer does not
// own the plug-in.
void FxChain::detachLearn (int slot)
{
    if (auto* listened = learnListenedPlugins[(size_t) slot])
    {
        listened->removeListener (&learnGestures[(size_t) slot]);
        learnListenedPlugins[(size_t) slot] = nullptr;
    }
}

void FxChain::clearSlot (int slot)
{
    if (! validSlot (slot))
        return;

    // Emptying the slot is the newest choice: a load still on its way finds its request stale.
    ++loadRequests[(size_t) slot];
    detachLearn (slot);

    if (onSlotWillChange)
        onSlotWillChange (slot);

    auto& s = slots[(size_t) slot];
    pluginguard::InstancePtr<juce::AudioPluginInstance> old;
    {
        fxslots::ScopedTake taken (slotLock);
        old = std::move (s.instance);
    }
    old.reset();

    s.name = {};
    s.file = {};
    s.missing = false;
    s.savedState = {};
    ++version;
}

void FxChain::swapSlots (int a, int b)
{
    if (! validSlot (a) || ! validSlot (b) || a == b)
        return;

    // Noted before the detach calls, which set both pointers to null.
    const std::array<bool, 2> listened { learnListenedPlugins[(size_t) a] != nullptr,
                                         learnListenedPlugins[(size_t) b] != nullptr };
    detachLearn (a);
    detachLearn (b);
    auto& x = slots[(size_t) a];
    auto& y = slots[(size_t) b];

    // Everything the audio thread reads of a slot moves with its plug-in in one step: a block never runs a moved
    // plug-in with the other slot's bypass, MIDI flag or levels.
    {
        fxslots::ScopedTake taken (slotLock);
        std::swap (x.instance, y.instance);

        // The inner exchange puts p's value into q and returns q's old one, which then goes into
        // p. The two steps are not atomic as a pair; the lock is what hides the state between
        // them.
        const auto swapAtomic = [] (auto& p, auto& q) { p.store (q.exchange (p.load())); };
        swapAtomic (x.bypass, y.bypass);
        swapAtomic (x.recvMidi, y.recvMidi);
        swapAtomic (x.mix, y.mix);
        swapAtomic (x.gain, y.gain);
    }

    std::swap (x.name, y.name);
    std::swap (x.file, y.file);
    std::swap (x.missing, y.missing);
    std::swap (x.savedState, y.savedState);

    // A learn that runs goes on watching both plug-ins in their new places.
    if (learning)
    {
        std::swap (learnSnapshots[(size_t) a], learnSnapshots[(size_t) b]);
        std::swap (learnNoisyMask[(size_t) a], learnNoisyMask[(size_t) b]);
        // The flags are crossed on purpose: slot a now holds the plug-in that was in b, so it
        // takes over b's flag.
        listenForLearn (a, listened[1]);
        listenForLearn (b, listened[0]);

        // Moves an already learned code to the plug-in's new slot and leaves the parameter part
        // alone. Swapping slots 1 and 3 turns 1 * learnCodeBase + 7 into 3 * learnCodeBase + 7.
        // The exchange does nothing if the code has changed since it was read.
        if (auto code = learnedCode.load(); code >= 0)
            if (const auto slot = code / learnCodeBase; slot == a || slot == b)
                learnedCode.compare_exchange_strong (code, code + ((slot == a ? b : a) - slot) * learnCodeBase);
    }

    ++version;
}

void FxChain::listenForLearn (int slot, bool listen)
{
    auto* plugin = slots[(size_t) slot].instance.get();

    if (! listen || plugin == nullptr)
        return;

    // The target and slot index are filled in before the listener is added, because a gesture can
    // arrive as soon as it is registered.
    auto& gesture = learnGestures[(size_t) slot];
    gesture.target = &learnedCode;
    gesture.slotIndex = slot;
    plugin->addListener (&gesture);
    learnListenedPlugins[(size_t) slot] = plugin;
}

namespace
{
// The caller must hold slotLock, as instances are read here. Slots run in series, so their
// latencies add up: 64 and 100 give 164, or 64 if the second is bypassed. A negative report counts
// as 0.
int sumSlotLatencies (const std::array<FxChain::Slot, FxChain::numSlots>& slots)
{
    int total = 0;

    for (auto& slot : slots)
        if (slot.instance != nullptr && ! slot.bypass.load())
            total += juce::jmax (0, slot.instance->getLatencySamples());

    return total;
}
} // namespace

int FxChain::getLatencySamples()
{
    fxslots::ScopedTake taken (slotLock);
    return sumSlotLatencies (slots);
}

// For callers that must not wait. When the lock is busy it returns false and total keeps its
// value.
bool FxChain::tryGetLatencySamples (int& total)
{
    if (! fxslots::tryTake (slotLock))
        return false;

    total = sumSlotLatencies (slots);
    fxslots::release (slotLock);
    return true;
}

// False means only that the lock was busy, so trying again can help. A slot or index out of range
// and an empty slot return true, since a retry would not change the outcome.
bool FxChain::trySetParameter (int slot, int index, float value) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return true;

    if (! fxslots::tryTake (slotLock))
        return false;

    if (auto& plugin = slots[(size_t) slot].instance)
    {
        const auto& parameters = plugin->getParameters();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            pluginguard::setValue (*plugin, *parameters[index], value);
    }

    fxslots::release (slotLock);
    return true;
}

std::unique_ptr<juce::XmlElement> FxChain::writeState()
{
    auto element = std::make_unique<juce::XmlElement> ("FxChain");
    element->setAttribute ("masterGain", (double) masterGain.load());
    element->setAttribute ("generatorGain", (double) generatorGain.load());

    // Held while all slots are asked for their state, so blocks that arrive during a save pass
    // without effects.
    fxslots::ScopedTake taken (slotLock);

    for (int i = 0; i < numSlots; ++i)
    {
        auto& s = slots[(size_t) i];
        juce::String state;

        if (s.instance != nullptr)
        {
            // One that faulted is not asked again: it keeps the state it was restored or last saved with.
            juce::MemoryBlock block;

            if (pluginguard::getState (*s.instance, block))
                s.savedState = block.toBase64Encoding();

            state = s.savedState;
        }
        else if (s.missing)
            state = s.savedState;
        else
            continue;

        auto* child = element->createNewChildElement ("Slot");
        child->setAttribute ("index", i);
        child->setAttribute ("file", s.file);
        child->setAttribute ("name", s.name);
        child->setAttribute ("bypass", s.bypass.load() ? "1" : "0");
        child->setAttribute ("recvMidi", s.recvMidi.load() ? "1" : "0");
        child->setAttribute ("mix", (double) s.mix.load());
        child->setAttribute ("gain", (double) s.gain.load());
        child->setAttribute ("state", state);
    }

    return element;
}

void FxChain::restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                            std::function<void()> onSlotRestored)
{
    // Each gain within its range as a float: a double that is finite can still be an infinity as a float.
    masterGain = readFloatAttribute (element, "masterGain", 1.0f, 0.0f, maxGain);
    generatorGain = readFloatAttribute (element, "generatorGain", 1.0f, 0.0f, maxGain);

    // Every slot starts empty: one kept as missing from the state before must not be saved into this one.
    for (int i = 0; i < numSlots; ++i)
        if (auto& s = slots[(size_t) i]; s.instance != nullptr || s.missing || s.file.isNotEmpty())
            clearSlot (i);

    // The chain's own folder callback takes precedence over the application settings when it is
    // set.
    const auto folders = getScanFolders ? getScanFolders() : getAppSettings().getScanFolders();

    for (auto* child : element.getChildWithTagNameIterator ("Slot"))
    {
        // A slot entry without an index reads as -1 and is skipped, like one beyond the last slot.
        const auto index = child->getIntAttribute ("index", -1);

        if (! validSlot (index))
            continue;

        const auto file = child->getStringAttribute ("file");
        const bool bypass = child->getIntAttribute ("bypass") != 0;
        const bool recvMidi = child->getIntAttribute ("recvMidi") != 0;
        const auto mix = readFloatAttribute (*child, "mix", 1.0f, 0.0f, 1.0f);
        const auto gain = readFloatAttribute (*child, "gain", 1.0f, 0.0f, maxGain);
        const auto state = child->getStringAttribute ("state");
        auto& s = slots[(size_t) index];

        const auto name = child->getStringAttribute ("name");

        SlotRestoreContinuation continuation;
        continuation.chain = this;
        continuation.slot = index;
        continuation.bypass = bypass;
        continuation.recvMidi = recvMidi;
        continuation.mix = mix;
        continuation.gain = gain;
        continuation.state = state;
        continuation.file = file;
        continuation.name = name;
        continuation.onRestored = onSlotRestored;

        // A file that does not pass this check is not loaded. Its settings and state stay in the
        // slot as missing, and the callback is told which plug-in it was.
        if (! fxslots::isTrustedDocumentPlugin (file, folders, checkTrust))
        {
            s.missing = true;
            s.file = file;
            s.name = child->getStringAttribute ("name");
            s.savedState = state;
            s.bypass = bypass;
            s.recvMidi = recvMidi;
            s.mix = mix;
            s.gain = gain;

            if (onPluginMissing)
            {
                auto shown = s.name;

                if (shown.isEmpty())
                {
                    // Without a stored name, the file name minus its last extension is shown:
                    // "Hall.v2.vst3" becomes "Hall.v2".
                    shown = fxslots::fileNamePart (file);
                    if (shown.containsChar ('.'))
                        shown = shown.upToLastOccurrenceOf (".", false, false);
                }

                onPluginMissing (index, shown);
            }

            ++version;
            continue;
        }

        if (! passesRestoreCheck (name, file))
        {
            continuation.keepAsMissing(); // its last load took the process down: refused once, kept for the next save
            continue;
        }

        // Until its load completes, a save writes the slot as the document has it.
        continuation.keepAsMissing();
        // On success installLoaded clears the missing mark and the continuation then applies the
        // saved state and levels. On failure the slot simply stays recorded as missing.
        loadSlotPlugin (index, file, formats, std::move (continuation));
    }
}

} // namespace velmora::processor

/*
 * Hosts one MIDI generator plug-in that rewrites each block's MIDI in place. Loading is
 * asynchronous: loadPlugin starts it, LoadCompletion prepares the new instance and swaps it in,
 * and for a saved document RestoreContinuation then applies state and bypass. The instance pointer
 * is guarded by a spin flag that the audio thread only tries once, so a swap costs it a block
 * without the plug-in and not a wait. A request count makes superseded loads drop out, and an
 * install count tells the audio thread to end the old plug-in's notes.
 */
#include "processor/hosting/MidiGeneratorSlot.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxSlotLoading.h"
#include "processor/hosting/HostLoadFiles.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// Each pending load shares this token. The destructor sets it to false, so a completion that
// arrives later does not touch the slot it points to.
MidiGeneratorSlot::MidiGeneratorSlot()
    : aliveToken (std::make_shared<std::atomic<bool>> (true))
{
}

MidiGeneratorSlot::~MidiGeneratorSlot() { aliveToken->store (false); }

void MidiGeneratorSlot::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = juce::jmax (16, newBlockSize);

    if (scratch.getNumChannels() != 2 || scratch.getNumSamples() != blockSize)
        scratch.setSize (2, blockSize, false, true, false);

    scratch.clear();
    fxslots::ScopedTake taken (lock);

    // Prepares an instance that is already installed. One that arrives later is prepared in
    // LoadCompletion, which looks at prepared for that.
    if (instance != nullptr)
        pluginguard::prepareToPlay (*instance, sampleRate, blockSize);

    prepared = true;
}

void MidiGeneratorSlot::releaseResources()
{
    fxslots::ScopedTake taken (lock);

    if (instance != nullptr)
        pluginguard::releaseResources (*instance);

    // Keeps processBlock from running the plug-in until the next prepareToPlay.
    prepared = false;
}

// Returns the number of events in the buffer after the plug-in's turn. It is 0 when bypassed or
// when the flag is taken, and in the latter case the MIDI goes on unchanged.
int MidiGeneratorSlot::processBlock (juce::MidiBuffer& midi, juce::AudioPlayHead* head, int numSamples) noexcept
{
    if (bypass.load())
    {
        endHeldNotes (midi);
        return 0;
    }

    if (! fxslots::tryTake (lock))
        return 0;

    // What the plug-in before this one left sounding ends before this one runs
    if (heldFromInstall != installCount)
    {
        endHeldNotes (midi);
        heldFromInstall = installCount;
    }

    int events = 0;

    // A block longer than the prepared size is not given to the plug-in, because scratch has room
    // for blockSize samples only.
    if (instance != nullptr && prepared && numSamples > 0 && numSamples <= blockSize)
    {
        // A view onto the scratch memory, so the plug-in gets silent audio of the block's exact
        // length without a new allocation.
        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), 2, numSamples);
        view.clear();
        instance->setPlayHead (head);
        // The plug-in rewrites the buffer in place, so what it added is what it returns less what it was given;
        // a generator is mostly given nothing, and then its output is counted alone.
        const auto notesGiven = midi.isEmpty() ? 0 : countNoteOns (midi);

        // A generator that faulted leaves no MIDI, now and from then on.
        if (pluginguard::processBlock (*instance, view, midi))
        {
            lastProcessTime = (int) juce::Time::getMillisecondCounter();

            // A plug-in may also swallow notes: 2 given and 5 returned adds 3, while 4 given and 1
            // returned makes -3 and adds nothing.
            if (const auto added = countNoteOns (midi) - notesGiven; added > 0)
                notesMade.fetch_add (added);

            // Remembers what is sounding, so that endHeldNotes can end it after a bypass or a
            // swap.
            heldNotes.follow (midi);
        }

        events = midi.getNumEvents();
    }

    fxslots::release (lock);
    return events;
}

void MidiGeneratorSlot::loadPlugin (const juce::String& path, juce::AudioPluginFormatManager& formats,
                                    Completion completion)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::String error;

    // Fails before the request count is raised, so a file without a plug-in leaves an earlier load
    // still on its way untouched.
    if (! fxslots::findDescriptions (path, formats, found, error))
    {
        if (completion)
            completion (false, error);
        return;
    }

    LoadCompletion completionOfLoad;
    completionOfLoad.generator = this;
    completionOfLoad.done = std::move (completion);
    completionOfLoad.path = path;
    completionOfLoad.name = found.getFirst()->name;
    completionOfLoad.aliveToken = aliveToken;
    // With requests 1 and 2 both pending, the completion of 1 finds the count at 2 and returns
    // without calling its callback.
    completionOfLoad.request = ++loadRequests;
    completionOfLoad.creationToken = fxslots::beginCreation (*found.getFirst());

    // The fallbacks serve a load made before a usable rate or block size is set; LoadCompletion
    // applies the slot's own values later.
    formats.createPluginInstanceAsync (*found.getFirst(), sampleRate > 0.0 ? sampleRate : 44100.0,
                                       blockSize >= 1 ? blockSize : 512, std::move (completionOfLoad));
}

void MidiGeneratorSlot::LoadCompletion::operator() (std::unique_ptr<juce::AudioPluginInstance> created,
                                                    const juce::String& error) const
{
    // Comes before every return, because a record left behind would have the plug-in refused at a
    // later restore although its creation came back. The alive token is then tested before
    // generator is used, as that pointer may outlive the slot.
    fxslots::endCreation (creationToken);

    // A completion of an older request never replaces what a newer one asked for.
    if (! aliveToken->load() || generator->loadRequests.load() != request)
        return;

    if (created == nullptr)
    {
        if (done)
            done (false, error);
        return;
    }

    auto& g = *generator;
    pluginguard::InstancePtr<juce::AudioPluginInstance> made (std::move (created));
    // Done before the swap and without the flag, so the audio thread keeps running the old
    // instance while the new one prepares.
    const auto ready = pluginguard::call (*made, "prepareToPlay",
                                          [&]
                                          {
                                              made->setPlayConfigDetails (2, 2, g.sampleRate, g.blockSize);

                                              if (g.prepared)
                                              {
                                                  made->setRateAndBufferSizeDetails (g.sampleRate, g.blockSize);
                                                  made->prepareToPlay (g.sampleRate, g.blockSize);
                                              }
                                          });

    if (! ready)
    {
        if (done)
            done (false, "the plug-in crashed while loading");
        return; // one that faulted stays in `made`, never deleted
    }

    if (g.instance != nullptr && g.onBeforeReplace)
        g.onBeforeReplace();

    // The old instance is moved out under the flag but destroyed after it is released, so a slow
    // destructor does not cost the audio thread more blocks.
    pluginguard::InstancePtr<juce::AudioPluginInstance> old;
    {
        fxslots::ScopedTake taken (g.lock);
        old = std::move (g.instance);
        g.instance = std::move (made);
        ++g.installCount;
    }
    old.reset();

    // Must come before done: for a restore, done is RestoreContinuation, which sets lastState and
    // bypass again after they are cleared here. The kept element goes because the instance now
    // stands for itself in writeState.
    g.name = name;
    g.file = path;
    g.notesMade = 0;
    g.lastState = {};
    g.keptElement.reset();
    g.bypass = false;
    ++g.version;

    if (done)
        done (true, {});
}

void MidiGeneratorSlot::RestoreContinuation::operator() (bool ok, const juce::String&) const
{
    // Leaves keptElement in place, so a generator that failed to load is still written back to the
    // document.
    if (! ok)
        return;

    auto& g = *generator;
    const auto block = fxslots::decodeState (state);

    // State that does not decode is not given to the plug-in, but its text still becomes
    // lastState, which writeState falls back on when the plug-in cannot be asked.
    if (block.getSize() > 0)
    {
        fxslots::ScopedTake taken (g.lock);
        if (g.instance != nullptr)
            pluginguard::setState (*g.instance, block);
    }

    g.lastState = state;
    g.bypass = bypass;
    ++g.version;

    if (onRestored)
        onRestored();
}

void MidiGeneratorSlot::unload()
{
    // Unloading is the newest choice: a load still on its way finds its request stale.
    ++loadRequests;
    keptElement.reset();

    // With nothing installed, no callback runs and the version stays, though a pending load has
    // been cancelled above.
    if (instance == nullptr && name.isEmpty())
        return;

    if (onBeforeReplace)
        onBeforeReplace();

    pluginguard::InstancePtr<juce::AudioPluginInstance> old;
    {
        fxslots::ScopedTake taken (lock);
        old = std::move (instance);
        ++installCount;
    }
    old.reset();

    name = {};
    file = {};
    notesMade = 0;
    ++version;
}

void MidiGeneratorSlot::endHeldNotes (juce::MidiBuffer& midi) noexcept { heldNotes.endAll (midi); }

juce::AudioPlayHead* MidiGeneratorSlot::choosePlayHead (juce::AudioPlayHead* host, juce::AudioPlayHead& own) noexcept
{
    if (host == nullptr)
        return &own;

    // A host that gives no beat position cannot drive a generator in time, so the slot's own play
    // head takes over.
    const auto position = host->getPosition();
    return position.hasValue() && position->getPpqPosition().hasValue() ? host : &own;
}

int MidiGeneratorSlot::countNoteOns (const juce::MidiBuffer& midi) noexcept
{
    int count = 0;

    // The mask drops the channel, so 0x93 counts like 0x90. A note-on with velocity 0 is a
    // note-off in MIDI and is left out.
    for (const auto metadata : midi)
        if (metadata.numBytes >= 3 && (metadata.data[0] & 0xf0) == 0x90 && metadata.data[2] != 0)
            ++count;

    return count;
}

std::unique_ptr<juce::XmlElement> MidiGeneratorSlot::writeState()
{
    auto element = std::make_unique<juce::XmlElement> ("MidiGenerator");
    element->setAttribute ("bypass", bypass.load() ? "1" : "0");
    fxslots::ScopedTake taken (lock);

    if (instance != nullptr)
    {
        // One that faulted is not asked again: it keeps the state it was restored or last saved with.
        juce::MemoryBlock block;

        // lastState changes only when the plug-in answers. The flag is held meanwhile, so blocks
        // that fall into this time skip the generator.
        if (pluginguard::getState (*instance, block))
            lastState = block.toBase64Encoding();

        element->setAttribute ("file", file);
        element->setAttribute ("name", name);
        element->setAttribute ("state", lastState);
    }
    else if (keptElement != nullptr)
    {
        // A document's generator that is still loading, or could not be restored here, stays in the document.
        for (const auto* attribute : { "file", "name", "state" })
            if (keptElement->hasAttribute (attribute))
                element->setAttribute (attribute, keptElement->getStringAttribute (attribute));
    }

    return element;
}

void MidiGeneratorSlot::restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                                      std::function<void()> onRestored)
{
    const bool wasBypassed = element.getIntAttribute ("bypass") != 0;
    bypass = wasBypassed;

    // Must come before keptElement is set below, since unload clears it.
    if (name.isNotEmpty() || instance != nullptr)
        unload();

    const auto path = element.getStringAttribute ("file");
    const auto folders = getScanFolders ? getScanFolders() : getAppSettings().getScanFolders();

    if (path.isNotEmpty())
        keptElement = std::make_unique<juce::XmlElement> (element);

    // The restore check runs only for a trusted reference, which matters because it deletes the
    // dead-man file. After a refusal the kept element stays for writeState, and onRestored is not
    // called.
    if (! fxslots::isTrustedDocumentPlugin (path, folders, checkTrust)
        || ! passesRestoreCheck (element.getStringAttribute ("name"), path))
        return;

    RestoreContinuation continuation;
    continuation.generator = this;
    continuation.state = element.getStringAttribute ("state");
    // Carried along because installing the plug-in switches bypass off.
    continuation.bypass = wasBypassed;
    continuation.onRestored = std::move (onRestored);
    loadPlugin (path, formats, std::move (continuation));
}

} // namespace velmora::processor

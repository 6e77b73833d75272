#include "processor/hosting/MidiGeneratorSlot.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxSlotLoading.h"
#include "processor/hosting/HostLoadFiles.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

MidiGeneratorSlot::MidiGeneratorSlot()
    : alive (std::make_shared<std::atomic<bool>> (true))
{
}

MidiGeneratorSlot::~MidiGeneratorSlot() { alive->store (false); }

void MidiGeneratorSlot::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = juce::jmax (16, newBlockSize);

    if (scratch.getNumChannels() != 2 || scratch.getNumSamples() != blockSize)
        scratch.setSize (2, blockSize, false, true, false);

    scratch.clear();
    fxslots::ScopedTake taken (lock);

    if (plugin != nullptr)
        pluginguard::prepareToPlay (*plugin, sampleRate, blockSize);

    prepared = true;
}

void MidiGeneratorSlot::releaseResources()
{
    fxslots::ScopedTake taken (lock);

    if (plugin != nullptr)
        pluginguard::releaseResources (*plugin);

    prepared = false;
}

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

    if (plugin != nullptr && prepared && numSamples > 0 && numSamples <= blockSize)
    {
        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), 2, numSamples);
        view.clear();
        plugin->setPlayHead (head);
        // The plug-in rewrites the buffer in place, so what it added is what it returns less what it was given;
        // a generator is mostly given nothing, and then its output is counted alone.
        const auto notesGiven = midi.isEmpty() ? 0 : countNoteOns (midi);

        // A generator that faulted leaves no MIDI, now and from then on.
        if (pluginguard::processBlock (*plugin, view, midi))
        {
            lastProcessTime = (int) juce::Time::getMillisecondCounter();

            if (const auto added = countNoteOns (midi) - notesGiven; added > 0)
                notesMade.fetch_add (added);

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

    if (! fxslots::findDescriptions (path, formats, found, error))
    {
        if (completion)
            completion (false, error);
        return;
    }

    const auto generation = ++loadGeneration;
    const auto chosenName = found.getFirst()->name;
    auto keepAlive = alive;
    const auto token = fxslots::beginCreation (*found.getFirst());

    formats.createPluginInstanceAsync (
        *found.getFirst(), sampleRate > 0.0 ? sampleRate : 44100.0, blockSize >= 1 ? blockSize : 512,
        [this, keepAlive, token, generation, path, chosenName,
         completion] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& message)
        {
            fxslots::endCreation (token);

            // A completion of an older request never replaces what a newer one asked for.
            if (! keepAlive->load() || loadGeneration.load() != generation)
                return;

            if (instance == nullptr)
            {
                if (completion)
                    completion (false, message);
                return;
            }

            pluginguard::InstancePtr<juce::AudioPluginInstance> made (std::move (instance));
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
            {
                if (completion)
                    completion (false, "the plug-in crashed while loading");
                return; // one that faulted stays in `made`, never deleted
            }

            if (plugin != nullptr && onClosing)
                onClosing();

            pluginguard::InstancePtr<juce::AudioPluginInstance> old;
            {
                fxslots::ScopedTake taken (lock);
                old = std::move (plugin);
                plugin = std::move (made);
                ++installCount;
            }
            old.reset();

            name = chosenName;
            file = path;
            notesMade = 0;
            lastState = {};
            keptElement.reset();
            bypass = false;
            ++revision;

            if (completion)
                completion (true, {});
        });
}

void MidiGeneratorSlot::unload()
{
    // Unloading is the newest choice: a load still on its way finds its request stale.
    ++loadGeneration;
    keptElement.reset();

    if (plugin == nullptr && name.isEmpty())
        return;

    if (onClosing)
        onClosing();

    pluginguard::InstancePtr<juce::AudioPluginInstance> old;
    {
        fxslots::ScopedTake taken (lock);
        old = std::move (plugin);
        ++installCount;
    }
    old.reset();

    name = {};
    file = {};
    notesMade = 0;
    ++revision;
}

void MidiGeneratorSlot::endHeldNotes (juce::MidiBuffer& midi) noexcept { heldNotes.endAll (midi); }

juce::AudioPlayHead* MidiGeneratorSlot::choosePlayHead (juce::AudioPlayHead* host, juce::AudioPlayHead& own) noexcept
{
    if (host == nullptr)
        return &own;

    const auto position = host->getPosition();
    return position.hasValue() && position->getPpqPosition().hasValue() ? host : &own;
}

int MidiGeneratorSlot::countNoteOns (const juce::MidiBuffer& midi) noexcept
{
    int count = 0;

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

    if (plugin != nullptr)
    {
        // One that faulted is not asked again: it keeps the state it was restored or last saved with.
        juce::MemoryBlock block;

        if (pluginguard::getState (*plugin, block))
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

    if (name.isNotEmpty() || plugin != nullptr)
        unload();

    const auto path = element.getStringAttribute ("file");
    const auto folders = getScanFolders ? getScanFolders() : getAppSettings().getScanFolders();

    if (path.isNotEmpty())
        keptElement = std::make_unique<juce::XmlElement> (element);

    if (! fxslots::isTrustedDocumentPlugin (path, folders, checkTrust)
        || ! passesRestoreCheck (element.getStringAttribute ("name"), path))
        return;

    const auto state = element.getStringAttribute ("state");

    loadPlugin (path, formats,
                [this, wasBypassed, state, onRestored] (bool ok, const juce::String&)
                {
                    if (! ok)
                        return;

                    const auto block = fxslots::decodeState (state);

                    if (block.getSize() > 0)
                    {
                        fxslots::ScopedTake taken (lock);
                        if (plugin != nullptr)
                            pluginguard::setState (*plugin, block);
                    }

                    lastState = state;
                    bypass = wasBypassed;
                    ++revision;

                    if (onRestored)
                        onRestored();
                });
}

} // namespace velmora::processor

#pragma once

#include "engine/notes/HeldNoteTable.h"
#include "processor/hosting/PluginCatalogTrust.h"
#include "processor/platform/PluginGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One outside MIDI-generator plug-in that rewrites the block's MIDI before the instrument renders.

    The plug-in pointer and every call into it are guarded by a spin flag that the audio thread only tries
    once, and every call runs behind the plug-in guard: a generator that faulted leaves no MIDI, is never called
    again and saves the state it was restored or last saved with. Loads are asynchronous, and only the newest
    load request may install its plug-in.
*/
class MidiGeneratorSlot
{
public:
    using Completion = std::function<void (bool, const juce::String&)>;

    /** The creation callback of a generator load: installs the new instance while the slot exists and no newer
        load or unload was asked for since (request is the loadRequests value this request left); otherwise the
        instance is deleted and done is not called. */
    struct LoadCompletion
    {
        MidiGeneratorSlot* generator = nullptr;
        Completion done;
        juce::String path, name;
        juce::String creationToken; ///< the dead-man record written before the instance was created
        std::shared_ptr<std::atomic<bool>> aliveToken;
        juce::uint64 request = 0;

        void operator() (std::unique_ptr<juce::AudioPluginInstance> created, const juce::String& error) const;
    };

    /** The done callback of a restored generator's load: once the plug-in is in, its saved state and bypass go
        back and onRestored runs; nothing happens when the load failed. */
    struct RestoreContinuation
    {
        MidiGeneratorSlot* generator = nullptr;
        juce::String state;
        bool bypass = false;
        std::function<void()> onRestored;

        void operator() (bool ok, const juce::String& message) const;
    };

    MidiGeneratorSlot();
    ~MidiGeneratorSlot();

    /** Stores the format, sizes the silent scratch audio (2 channels, at least 16 samples) and prepares
        a loaded plug-in. */
    void prepareToPlay (double newSampleRate, int newBlockSize);
    void releaseResources();

    /** Audio thread: runs the generator over the MIDI in place; returns the number of events it left. The notes its
        output left sounding end at the block's start when it is bypassed or its plug-in changed.
    */
    int processBlock (juce::MidiBuffer& midi, juce::AudioPlayHead* head, int numSamples) noexcept;

    /** Audio thread: ends the notes the generator's output left sounding, with note-offs at the block's start (a
        block the generator does not run in calls it, so that no note it started hangs). */
    void endHeldNotes (juce::MidiBuffer& midi) noexcept;

    void loadPlugin (const juce::String& path, juce::AudioPluginFormatManager& formats, Completion completion);
    void unload();

    std::unique_ptr<juce::XmlElement> writeState();
    void restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                       std::function<void()> onRestored);

    bool isPrepared() const noexcept { return prepared; }
    bool hasPlugin() const noexcept { return instance != nullptr; }
    /** The loaded plug-in (null when none); message thread, for its editor. */
    juce::AudioPluginInstance* getPluginInstance() const noexcept { return instance.get(); }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getFile() const noexcept { return file; }
    int getLastProcessTime() const noexcept { return lastProcessTime.load(); }
    /** The note-ons the plug-in added to the MIDI it was given, since it was installed. */
    int getNotesMade() const noexcept { return notesMade.load(); }

    /** The play head the generator runs with: the host's while it tells a position in quarter notes, else the
        processor's own (the Standalone's player gives only a sample count, which would leave a generator out of step
        with the processor's transport). Audio thread. */
    static juce::AudioPlayHead* choosePlayHead (juce::AudioPlayHead* host, juce::AudioPlayHead& own) noexcept;

    /** The note-ons in a buffer. */
    static int countNoteOns (const juce::MidiBuffer& midi) noexcept;

    /** Folders a document's plug-in may be opened from; the settings' scan folders when not set. */
    std::function<juce::Array<juce::File>()> getScanFolders;

    /** The trust rule a document's plug-in passes (the synth host's); when not set, files in the folders pass. */
    plugintrust::Check checkTrust;

    std::function<void()> onBeforeReplace;
    std::atomic<bool> bypass { false };
    std::atomic<int> version { 0 };

private:
    // The notes the output holds (audio thread), and which installed plug-in made them
    engine::HeldNoteTable heldNotes;
    int heldFromInstall = 0;
    int installCount = 0; ///< changed with the plug-in, under the lock

    std::atomic<int> lastProcessTime { 0 };
    std::atomic<int> notesMade { 0 };
    std::atomic<int> lock { 0 };
    pluginguard::InstancePtr<juce::AudioPluginInstance> instance;
    juce::String name, file;
    juce::String lastState; ///< as restored or last saved: written once the plug-in has faulted
    std::unique_ptr<juce::XmlElement> keptElement; ///< a document's generator not (yet) restored: saved as read
    juce::AudioBuffer<float> scratch;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
    std::shared_ptr<std::atomic<bool>> aliveToken;
    std::atomic<juce::uint64> loadRequests { 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiGeneratorSlot)
};

} // namespace velmora::processor

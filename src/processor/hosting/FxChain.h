#pragma once

#include "processor/hosting/PluginCatalogTrust.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/runtime/CompensationDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The four insert effect slots after the instrument, run in series over its audio.

    Each slot has its own bypass, dry/wet mix and output gain, may take the block's MIDI, and has its
    latency compensated in the dry part of its mix. Plug-in pointers and every call into the plug-ins are
    guarded by a spin flag: the audio thread tries it once and, when busy, lets the block pass unprocessed.
    Every call into a plug-in also runs behind the plug-in guard: a slot whose plug-in faulted is silent (its
    wet part), is never called again and saves the state it was restored with or last saved with.
    Loads are asynchronous; a newer load for a slot makes an older completion a no-op, and a load that
    fails leaves the slot as it was. A slot whose saved file is missing keeps its settings and state text.
*/
class FxChain
{
public:
    static constexpr int numSlots = 4;
    static constexpr int maxCompensatedLatency = 16384;
    using Completion = std::function<void (bool, const juce::String&)>;

    struct Slot
    {
        pluginguard::InstancePtr<juce::AudioPluginInstance> instance;
        juce::String name, file;
        std::atomic<bool> bypass { false }, recvMidi { false };
        std::atomic<float> mix { 1.0f }, gain { 1.0f };
        CompensationDelay dryDelay;
        bool missing = false;
        juce::String savedState; ///< as read, restored or last saved: written while missing or faulted
    };

    /** Stores the parameter touched first while the mapping strip learns: slot * 100000 + index. */
    class FxLearnGesture : public juce::AudioProcessorListener
    {
    public:
        ~FxLearnGesture() override = default;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;

        std::atomic<int>* target = nullptr;
        int slotIndex = 0;
    };

    /** The creation callback of one slot load. It installs the new instance only while the chain exists and no
        newer request for the slot was made since (request is the slot's loadRequests value this request left);
        otherwise the instance is deleted and done is not called. */
    struct SlotLoadCompletion
    {
        FxChain* chain = nullptr;
        int slot = 0;
        Completion done;
        juce::String path, name;
        juce::String creationToken; ///< the dead-man record written before the instance was created
        std::shared_ptr<std::atomic<bool>> aliveToken;
        juce::uint64 request = 0;

        void operator() (std::unique_ptr<juce::AudioPluginInstance> created, const juce::String& error) const;
    };

    /** The done callback of a restored slot's load: once the plug-in is in, its saved state and settings go back
        and onRestored runs. A load that fails keeps the slot as missing, with its settings and state for the next
        save, and onRestored does not run. */
    struct SlotRestoreContinuation
    {
        FxChain* chain = nullptr;
        int slot = 0;
        bool bypass = false, recvMidi = false;
        float mix = 1.0f, gain = 1.0f;
        juce::String state, file, name;
        std::function<void()> onRestored;

        void operator() (bool ok, const juce::String& message) const;

        /** Writes the saved slot as missing, unless a plug-in is in it already. */
        void keepAsMissing() const;
    };

    FxChain();
    ~FxChain();

    void prepareToPlay (double newSampleRate, int newBlockSize);
    void releaseResources();

    /** Audio thread: runs the slots in place over the first two channels. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head, juce::MidiBuffer* midi) noexcept;

    /** True when some slot takes MIDI and is not bypassed, loaded or not. */
    bool anySlotReceivesMidi() const noexcept;

    void loadSlotPlugin (int slot, const juce::String& path, juce::AudioPluginFormatManager& formats,
                         Completion completion);
    void clearSlot (int slot);
    /** Swaps two slots (a move up or down): the plug-ins with their bypass, MIDI flag, mix and gain under the lock,
        then their names, files and kept states; a learn that runs follows the plug-ins. Nothing for an index outside
        0..3 or the same slot twice. */
    void swapSlots (int a, int b);

    std::unique_ptr<juce::XmlElement> writeState();
    void restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                       std::function<void()> onSlotRestored);

    /** The sum of the latencies of loaded, unbypassed slots. */
    int getLatencySamples();

    /** The same when the slots' lock is free at once (true); false, leaving total alone, when it is busy. */
    bool tryGetLatencySamples (int& total);

    /** Any thread, never waiting: sets parameter index of a slot's plug-in (behind the plug-in guard) when the slots'
        lock is free at once. False, changing nothing, when it is busy; true otherwise, also when the slot holds no
        plug-in or the plug-in no such parameter. */
    bool trySetParameter (int slot, int index, float value) noexcept;
    bool isPrepared() const noexcept { return prepared; }

    const Slot& getSlot (int slot) const { return slots[(size_t) slot]; }
    Slot& getSlot (int slot) { return slots[(size_t) slot]; }

    /** Folders a document's plug-in may be opened from; the settings' scan folders when not set. */
    std::function<juce::Array<juce::File>()> getScanFolders;

    /** The trust rule a document's plug-in passes (the synth host's); when not set, files in the folders pass. */
    plugintrust::Check checkTrust;
    /** The largest gain a state gives the chain or one of its slots (+24 dB). */
    static constexpr float maxGain = 16.0f;

    std::atomic<float> masterGain { 1.0f }, generatorGain { 1.0f };
    std::atomic<int> version { 0 };
    std::function<void (int)> onSlotWillChange;
    std::function<void (int, const juce::String&)> onPluginMissing;

    /** The processor's handover of the block's MIDI for slots that take it. */
    juce::MidiBuffer midiBuffer;

    //==============================================================================
    // Learn (message thread): the first effect parameter the user touches (a change gesture) or moves.

    /** A learned parameter's code: slot * learnCodeBase + its index. */
    static constexpr int learnCodeBase = 100000;
    /** The looks that only mark the parameters moving by themselves, before any move can bind. */
    static constexpr int learnWarmUpPolls = 8;

    /** Snapshots every loaded slot's parameters, clears their noisy marks and attaches the gesture listeners. */
    void startParamLearn();

    /** One look (the strip's 33 ms tick): the code of the parameter touched, or moved by more than 0.02 from its
        snapshot, with its shown name ("FX3: " and the parameter's name for slot 2); the learn has then ended. -1
        while nothing was found. The first learnWarmUpPolls looks bind no move: a parameter that moves between two
        of them (by more than 0.0005) is noisy, and a noisy one never binds by moving. */
    int pollParamLearn (juce::String& name);

    /** Ends a learn: every listener removed, learnedCode back to -1; gives the code a gesture left (-1: none). */
    int endParamLearn();

    bool learning = false;
    std::atomic<int> learnedCode { -1 };
    int learnPollCount = 0;
    std::array<FxLearnGesture, numSlots> learnGestures;
    std::array<juce::AudioPluginInstance*, numSlots> learnListenedPlugins {};
    std::array<juce::Array<float>, numSlots> learnSnapshots;
    /** Per slot one bit per parameter: set for one that moved by itself during the warm-up looks. */
    std::array<std::vector<juce::uint64>, numSlots> learnNoisyMask;

private:
    bool installLoaded (int slot, std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                        const juce::String& name);
    void detachLearn (int slot);
    void attachLearn (int slot);
    void listenForLearn (int slot, bool listen);
    bool learnedParameter (int code, juce::String& name);
    void runSlot (Slot& slot, juce::AudioBuffer<float>& buffer, int channels, int n, juce::AudioPlayHead* head,
                  juce::MidiBuffer* midi) noexcept;

    std::array<Slot, numSlots> slots;
    std::shared_ptr<std::atomic<bool>> aliveToken;
    std::array<std::atomic<juce::uint64>, numSlots> loadRequests {};
    std::atomic<int> slotLock { 0 };
    juce::AudioBuffer<float> dryBuffer;
    juce::MidiBuffer midiScratch;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (FxChain)
};

} // namespace velmora::processor

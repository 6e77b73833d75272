#pragma once

#include "engine/instruments/MultiOutputBuffer.h"
#include "processor/hosting/PluginCatalogTrust.h"
#include "processor/rack/layers/RackPluginFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The host of one outside instrument plug-in for one processor.

    The instance lives in a node of a graph the host owns (which prepares it and whose callback lock is the
    message thread's lock), but the audio thread calls the instance directly: the message thread publishes
    it in publishedProcessor, the audio thread marks inUseProcessor while inside it, and every change first
    unpublishes and waits (waitForAudioCallback). Every call into the instance runs behind the plug-in guard
    (platform/PluginGuard.h); an instance that faulted is never called again: the timer unloads it, parks it in
    keptAlive (never destroyed), and keeps its element as it was last loaded or saved in the state, as it keeps a
    plug-in that could not be loaded, until the user loads another or unloads it.

    Loading: loadPluginFromFile finds a description (cache, or a scan on a scan thread behind a sentinel
    file), beginPluginLoad writes the dead-man record and asks for the instance, insertPluginNode configures
    and publishes it. Each stage writes a breadcrumb first and checks that its request is still current.
    Everything runs on the message thread except processBlock and setPlayHead (audio thread).

    It is also the factory of the rack's instances: they come from its format manager, only for plug-ins a
    scan folder or the catalogue knows, behind the rack's load guard.
*/
class SynthHost
    : public rack::RackPluginFactory
    , private juce::Timer
{
public:
    SynthHost();
    ~SynthHost() override;

    using LoadCallback = std::function<void (bool ok, const juce::String& message)>;

    //==================================================================================================
    std::function<void()> onBeforeRelease;
    std::function<void()> onPluginLoaded;
    std::function<void (const juce::String&)> onAudioFault;

    std::atomic<bool> loading { false };
    juce::String loadingName;
    std::atomic<int> loadCount { 0 };
    juce::StringArray recentPaths;
    bool learnActive = false;
    std::atomic<int> pendingMpeMembers { -1 };

    /** Set by the audio thread when the muted samples after a load are used up; the processor swaps it. */
    std::atomic<bool> warmUpFinished { false };

    //==================================================================================================
    void loadPluginFromFile (const juce::String& path, LoadCallback onDone);
    void unloadPlugin();
    void releasePlugin();

    bool isPluginReady() const noexcept { return ready.load(); }
    /** True while a load or a restore is under way (its instance made and given its state on the message thread),
        or while a loaded instance waits for the message thread to prepare it again: a block meanwhile is silent.
        Any thread; takes no lock. */
    bool isSettling() const noexcept
    {
        return loading.load() || (ready.load() && instances.pendingGraphUpdates.load() > 0);
    }
    /** Ends the muted start after a load at once: an offline render plays its notes from its first sample, even
        when no live block has used that start up (a Standalone without an audio device plays none). */
    void skipWarmUp() noexcept
    {
        if (warmUpSamples.exchange (0) > 0)
            warmUpFinished.store (true);
    }
    juce::String getPluginName() const;
    juce::String getPluginFilePath() const;
    /** The loaded plug-in's description as it was loaded (empty without one), copied under the graph's lock. */
    juce::PluginDescription getLoadedDescription() const;
    juce::AudioProcessor* getPluginInstance() const noexcept;
    juce::AudioPluginFormatManager& getFormatManager() noexcept { return formatManager; }
    int getPluginLatencySamples() const noexcept;
    juce::String getParameterName (int index) const;
    juce::AudioProcessorEditor* createPluginEditor();

    void prepareToPlay (double newSampleRate, int newBlockSize);
    void releaseResources();
    bool isPrepared() const noexcept { return prepared; }

    void setPlayHead (juce::AudioPlayHead* head) noexcept { playHead = head; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void setPendingMpeConfiguration (int members) noexcept;

    /** Where output pairs beyond the first go, and the processor's output settings the load reads. */
    void setMultiOutputBuffer (MultiOutputBuffer* outputs) noexcept { outputRouting.auxOutputs = outputs; }
    void setOutputModeSources (const std::atomic<int>* mode, const std::atomic<bool>* multiChannel) noexcept
    {
        outputRouting.midiOutputMode = mode;
        outputRouting.multiChannelOut = multiChannel;
    }

    /** Unpublishes the instance and waits up to timeoutMs for the audio thread to leave it. */
    bool waitForAudioCallback (int timeoutMs);

    //==================================================================================================
    std::unique_ptr<juce::XmlElement> saveState() const;
    void restoreState (const juce::XmlElement& element);

    /** The next restoreState takes its element from another instance of this process (an instance link):
        a plug-in some host here has loaded may then come back from outside the plug-in folders too. */
    void markLoadFromLink() noexcept { loaded.loadFromLink = true; }
    bool setPluginState (const void* data, int size);

    /** Folders a saved document's plug-in may be restored from, besides the standard scan folders (the
        user's custom scan paths are read from the settings when this is not set).
    */
    std::function<juce::Array<juce::File>()> getScanFolders;

    /** True when the catalogue lists a plug-in at this real path (given after realpath); a saved plug-in found
        there may be restored too. */
    std::function<bool (const juce::String& realPath)> isInCatalogue;

    /** The trust rule (plugintrust::check) over this host's scan folders, the catalogue and its LV2 world, for a
        reference and its format's name (empty: any format); a refusal is written to the breadcrumbs with its
        reason. Every plug-in a document, a preset, a rack or an effect slot names passes here first.
    */
    plugintrust::Verdict checkTrust (const juce::String& fileOrIdentifier, const juce::String& formatName);

    /** checkTrust for a reference of any format. */
    bool isTrustedRestorePath (const juce::String& path) { return checkTrust (path, {}).trusted; }

    //==================================================================================================
    // The rack's plug-in factory (message thread)
    bool isKnownPlugin (const juce::PluginDescription& description) override;
    bool pluginCrashedLastLoad (const juce::PluginDescription& description) override;
    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription& description) override;
    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription& description, double sampleRate,
                                                          int blockSize) override;
    juce::String getLastCreationError() const override { return loaded.lastCreationError; }
    juce::Array<juce::PluginDescription> findTypesInFile (const juce::String& path) override;

    //==================================================================================================
    void startParamLearn();
    int pollParamLearn (juce::String& name);
    int stopParamLearn (juce::String& name);
    bool isParamLearnActive() const noexcept { return learnActive; }

    struct VitalSettings
    {
        bool mpeFound = false;
        bool bendFound = false;
        bool mpeEnabled = true;
        double bendRange = 48.0;
        double bendRangeMax = 48.0;
        bool voicesFound = false;
        int voices = 0;
        int voicesMax = 32;
    };

    /** The known synth's MPE switch, bend range and voices, read from its parameters (names in lower case): the
        first "mpe" + "enable" parameter (on at 0.5 and above), the first "polyphony" or "voices" parameter and the
        first "bend" + "range" parameter whose texts start with a number (the largest: the larger of the numbers
        shown at 0 and 1). Defaults for another plug-in or a missing parameter. Message thread. */
    VitalSettings readVitalSettings() const;
    /** Sets the known synth's first voices parameter to show voices; false (nothing changed) when it cannot. */
    bool setVitalVoices (int voices);
    /** Switches the known synth's MPE on and sets the first bend-range parameter that can show semitones to it;
        true when a bend range was set. */
    bool setVitalBendAndMpe (double semitones);

    /** For tests and the fault report: the output channels the instance renders. */
    int getNumOutputs() const noexcept { return renderBuffers.numOutputs; }
    bool hasParkedInstances() const noexcept { return ! instances.keptAlive.empty(); }

private:
    class LearnGestureListener : public juce::AudioProcessorListener
    {
    public:
        explicit LearnGestureListener (std::atomic<int>& index)
            : gestureIndex (index)
        {
        }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            int expected = -1;
            gestureIndex.compare_exchange_strong (expected, index);
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    private:
        std::atomic<int>& gestureIndex;
    };

    struct ScanTask;

    void timerCallback() override;
    void addIoNodes();
    void resetGraph();
    void rebuildBlockViews();
    void publishInstance();
    void purgePendingReleases (bool all);
    void reportAudioFault();
    bool prepareGraph();
    void afterGraphUpdate (bool publish);
    std::unique_ptr<juce::XmlElement> writeLoadedPlugin (juce::AudioProcessor& instance) const;
    bool isCurrent (juce::int64 generation) const noexcept;
    static void scanPluginFile (std::unique_ptr<ScanTask> task);
    void beginPluginLoad (const juce::PluginDescription& description, juce::int64 generation, LoadCallback completion);
    void instanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error,
                          const juce::PluginDescription& description, juce::int64 generation, const juce::String& token,
                          const LoadCallback& completion);
    bool insertPluginNode (std::unique_ptr<juce::AudioPluginInstance> instance,
                           const juce::PluginDescription& description);
    void applyDefaultPreset (juce::AudioPluginInstance& instance, const juce::PluginDescription& description);
    void addRecentPath (const juce::String& path);
    void applyRestoredState (const juce::XmlElement& element, juce::int64 generation);
    void detachLearnListener();
    void renderDirect (juce::AudioProcessor& instance, juce::AudioBuffer<float>& buffer) noexcept;
    void renderSplit (juce::AudioProcessor& instance, juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    bool isVitalLoaded() const;

    /** The known synth's parameters that its names match, in order, found once per loaded instance (a plug-in
        may list thousands of parameters; the once-a-second advice reads only these). Message thread. */
    struct VitalParameterIndices
    {
        const juce::AudioProcessor* instance = nullptr;
        int loads = -1, count = -1;
        std::vector<int> mpe, voices, bend;
    };
    mutable VitalParameterIndices vitalIndices;

    std::shared_ptr<std::atomic<bool>> alive;

    /** The scan threads and their locks. */
    struct ScanThreads
    {
        std::mutex scanThreadsMutex;
        std::mutex scanMutex;
        std::vector<std::thread> scanThreads;
    };
    ScanThreads scans;

    std::atomic<juce::int64> loadGeneration { 0 };

    juce::AudioProcessorGraph graph;
    juce::AudioPluginFormatManager formatManager;
    juce::AudioProcessorGraph::NodeID midiInNodeId { 1 };
    juce::AudioProcessorGraph::NodeID audioOutNodeId { 2 };
    juce::AudioProcessorGraph::NodeID pluginNodeId { 100 };
    juce::uint32 nextNodeId = 100;
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    std::atomic<bool> ready { false }; ///< written on the message thread, read by every block

    /** The instance the block plays: the message thread publishes it, the audio thread marks the one it is
        inside, and replaced nodes wait here until no block can reach them. */
    struct InstanceHandoff
    {
        std::atomic<juce::AudioProcessor*> publishedProcessor { nullptr };
        std::atomic<juce::AudioProcessor*> inUseProcessor { nullptr };
        std::vector<juce::AudioProcessorGraph::Node::Ptr> pendingReleases;
        std::vector<juce::AudioProcessorGraph::Node::Ptr> keptAlive;
        /** The graph's preparations and releases of its node that a call off the message thread left to the
            message thread, still to run: while any is, the instance is not published (the audio thread would meet
            it half prepared, or inside a preparation that faulted and left the plug-in host's locks held). */
        std::atomic<int> pendingGraphUpdates { 0 };
    };
    InstanceHandoff instances;

    juce::AudioPlayHead* playHead = nullptr;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
    std::atomic<int> warmUpSamples { 0 };
    /** The block's buffers, sized when prepared: the plug-in's outputs, their views by block size and the MIDI
        scratch. Audio thread while playing. */
    struct RenderBuffers
    {
        juce::AudioBuffer<float> workBuffer;
        std::vector<std::unique_ptr<juce::AudioBuffer<float>>> blockViews;
        int numOutputs = 2;
        juce::MidiBuffer midiScratch;
        juce::MidiBuffer midiPiece;
    };
    RenderBuffers renderBuffers;

    /** What was loaded and how (message thread, and saves under the graph's callback lock). */
    struct LoadedPlugin
    {
        bool loadFromLink = false; ///< consumed by the next restoreState
        juce::String loadToken;
        juce::String lastCreationError; ///< the rack factory's last failed creation (message thread)
        juce::PluginDescription loadedDescription;
        juce::String loadedFilePath;
        bool suppressDefaultPreset = false;

        /** A saved plug-in that could not be restored, or whose restore has not finished yet: written back
            unchanged by saveState until it is restored or another loads.
        */
        std::unique_ptr<juce::XmlElement> missingPlugin;

        /** The loaded plug-in's element as it was loaded, restored or last saved (under the graph's callback
            lock): what saves write, and what stays in the document, once the instance has faulted.
        */
        mutable std::unique_ptr<juce::XmlElement> loadedElement;
    };
    LoadedPlugin loaded;

    /** Where the outputs go and the processor's output settings a load reads. */
    struct OutputRouting
    {
        MultiOutputBuffer* auxOutputs = nullptr;
        const std::atomic<int>* midiOutputMode = nullptr;
        const std::atomic<bool>* multiChannelOut = nullptr;
    };
    OutputRouting outputRouting;

    /** The parameter learn's polls: the values at the last poll, which parameters move by themselves, the
        gesture the plug-in reported and the instance the listener is attached to. Message thread. */
    struct LearnState
    {
        std::vector<float> learnSnapshot;
        std::vector<bool> learnNoisy;
        std::vector<juce::uint8> learnMovedLastPoll;
        int learnPollCount = 0;
        std::atomic<int> learnGestureIndex { -1 };
        LearnGestureListener learnListener { learnGestureIndex };
        juce::AudioProcessor* learnProcessor = nullptr;
    };
    LearnState learnState;

    JUCE_DECLARE_NON_COPYABLE (SynthHost)
};

} // namespace velmora::processor

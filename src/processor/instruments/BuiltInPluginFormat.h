#pragma once

#include "engine/instruments/MultiOutputBuffer.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The kit and SoundFont players as plug-ins of a format of our own, so that the plug-in host and the rack
    load them like outside instruments: identifiers "velmora:kit" and "velmora:soundfont".

    Several plug-in objects can share one engine: the rack makes linked copies of a layer's instrument, and
    every copy drives the engine of the plug-in the format created (the source). The source is silent while
    copies exist; a copy renders the shared engine, and a render flag in the shared record keeps two copies
    from rendering it at the same time (the later one's block is silent).

    The kit's output pair p plays on the plug-in's bus p when the host enabled that bus as stereo; a pad
    whose bus is off plays where the kit puts it (the main pair).
*/
namespace builtin
{
class Plugin;

class Format final : public juce::AudioPluginFormat
{
public:
    static constexpr const char* kitIdentifier = "velmora:kit";
    static constexpr const char* soundFontIdentifier = "velmora:soundfont";

    juce::String getName() const override { return "Velmora"; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                              const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription& description) override;
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }

    /** The description of one of the two kinds (kit when isKit). */
    static juce::PluginDescription describe (bool isKit);

private:
    void createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                               int initialBufferSize, PluginCreationCallback callback) override;
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }
};

class Plugin final
    : public juce::AudioPluginInstance
    , private juce::Timer
{
public:
    enum class Kind
    {
        kit = 0,
        soundFont = 1
    };

    /** One engine and what the plug-ins sharing it agree on. */
    struct Shared
    {
        std::unique_ptr<KitPlayer> kit;
        std::unique_ptr<SoundFontPlayer> soundFont;
        MultiOutputBuffer outputs;
        juce::CriticalSection stateLock;
        juce::MemoryBlock cachedState;
        int64_t capturedKitGeneration = -1; ///< the kit's edit generation of the cached state
        std::atomic<int> linkedCopies { 0 };
        std::atomic<double> preparedRate { 0.0 };
        std::atomic<int> preparedBlock { 0 };
        std::atomic<bool> rendering { false };
    };

    using EditorFactory = std::function<juce::AudioProcessorEditor*(Plugin&)>;

    /** A new source plug-in with an engine of its own. */
    explicit Plugin (Kind kind);
    ~Plugin() override;

    /** A linked copy of source, sharing its engine. */
    static std::unique_ptr<Plugin> makeLinkedCopy (Plugin& source);

    static void setEditorFactory (EditorFactory factory);

    /** The processor's per-note bend range, read by every built-in plug-in at each block. */
    static std::atomic<double>& processBendRange();

    Kind getKind() const noexcept { return kind; }
    bool isLinkedCopy() const noexcept { return linkedCopy; }
    KitPlayer* getKitPlayer() const noexcept { return kit; }
    SoundFontPlayer* getSoundFontPlayer() const noexcept { return soundFont; }
    Shared& getShared() const noexcept { return *shared; }

    /** Rebuilds the cached state from the engine's current values. */
    void captureState();

    //==============================================================================
    const juce::String getName() const override { return kind == Kind::kit ? "Kit" : "SoundFont"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Asks, through pathquery, every question about files that setStateInformation with this state asks: a
        loader thread records the answers, and a restore on the message thread then reads them. Any thread.
    */
    static void lookUpFilesOf (const juce::MemoryBlock& state);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    Plugin (Kind kind, std::shared_ptr<Shared> shared, bool linkedCopy);
    static BusesProperties busesFor (Kind kind);
    void timerCallback() override;
    bool rendersNow() const noexcept;
    void renderShared (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int n) noexcept;
    void renderKit (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int n) noexcept;

    Kind kind;
    std::shared_ptr<Shared> shared;
    KitPlayer* kit = nullptr;
    SoundFontPlayer* soundFont = nullptr;
    bool linkedCopy = false;
    int preparedLength = 4096;
    double lastBendRange = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin)
};
} // namespace builtin

} // namespace velmora::processor

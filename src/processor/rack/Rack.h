#pragma once

#include "processor/rack/runtime/RackCopy.h"
#include "processor/rack/runtime/RackRoute.h"
#include "processor/rack/runtime/Workers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

class CopyAllocator;
struct LayerEffects;
struct MixTargets;

/** A shared key or velocity range record of the processor: two values and a flag. */
struct RangeRecord
{
    std::atomic<double> low { std::numeric_limits<double>::quiet_NaN() };
    std::atomic<double> high { std::numeric_limits<double>::quiet_NaN() };
    std::atomic<bool> flag { true };
};

/** How one copy's audio leaves it. */
struct CopyAudio
{
    std::atomic<float> gain { 1.0f };
    std::atomic<float> pan { 0.0f };
    std::atomic<bool> mute { false };
    std::atomic<int> out { -1 };
};

/** How a layer's instrument hears notes, as the main slot's instrument does: an MPE receiver takes them as the
    layer routes them; an instrument that takes no MPE gets every note on its one channel, with bends rescaled to
    its own range and struck again where its wheel cannot reach (engine::HostedMidiAdapter, on each copy). The
    message thread sets the profile; the audio thread reads it once per block. */
struct LayerInstrumentMidi
{
    std::atomic<bool> takesMpe { true };
    std::atomic<int> channel { 1 }; ///< the channel it hears (1..16)
    std::atomic<double> bendRange { 2.0 }; ///< its bend range in semitones
    std::atomic<int> generation { 0 }; ///< counts the profiles set: a copy forgets what the last one had sounding
    /** The bend range of the engine's channel 1: the MPE manager's, or the one channel's in Pitch Wheel mode. */
    std::atomic<int> channelOneRange { 2 };

    void setProfile (bool takesMpeNotes, int instrumentChannel, double instrumentBendRange) noexcept
    {
        channel.store (juce::jlimit (1, 16, instrumentChannel));
        bendRange.store (juce::jlimit (0.01, 96.0, instrumentBendRange));
        takesMpe.store (takesMpeNotes);
        generation.fetch_add (1);
    }
};

/** The settings of a layer that the message thread writes and the audio thread reads once per block. Every
    field is its own relaxed atomic value. */
struct LayerSettings
{
    static constexpr int maxZones = 8;
    static constexpr int maxCopies = 14;

    std::atomic<int> out { 0 };
    std::atomic<int> zlo { 0 }, zhi { 127 }, vlo { 1 }, vhi { 127 };
    std::atomic<int> groupOffset { 0 }, groupTotal { 0 };
    std::atomic<int> midi { 0 }, bend { 0 }, sourceBendRange { 48 }, tr { 0 };
    std::atomic<float> gain { 1.0f }, pan { 0.0f }, send { 0.0f };
    std::array<std::atomic<std::uint32_t>, maxZones> zones {};
    std::atomic<int> zoneCount { 0 };
    std::atomic<bool> mute { false }, notes { true }, audio { true }, glide { false };
    std::atomic<bool> singleInstrument { false }, sleepEnabled { true };
    std::atomic<int> lines { 15 };
    std::atomic<std::uint32_t> chans { 0xffff }, srcs { 0xffff };
    std::array<std::atomic<std::uint32_t>, 16> sourceLaneMasks {};
    std::atomic<std::uint32_t> forcedSources { 0 }, removedSources { 0 };
    std::array<CopyAudio, maxCopies> copyAudio {};
    std::array<std::atomic<int>, 16> busDest {};
    LayerInstrumentMidi instrumentMidi;

    LayerSettings();
};

/** Packs a zone: key low, key high, velocity low, velocity high, 8 bits each. */
constexpr std::uint32_t packZone (int keyLow, int keyHigh, int velocityLow, int velocityHigh) noexcept
{
    return (std::uint32_t) (keyLow & 0xff) | ((std::uint32_t) (keyHigh & 0xff) << 8)
           | ((std::uint32_t) (velocityLow & 0xff) << 16) | ((std::uint32_t) (velocityHigh & 0xff) << 24);
}

/** True when the packed zone holds both the note and the velocity. */
bool zoneHolds (std::uint32_t zone, int note, int velocity) noexcept;

/** What the audio thread hands each render task of a layer. */
struct RenderContext
{
    CopySet* copies = nullptr;
    const RouteSet* routes = nullptr;
    int blockLength = 0;
    float gain = 1.0f, pan = 0.0f, leftGain = 1.0f, rightGain = 1.0f;
    class Rack* layer = nullptr;
    juce::AudioPlayHead* playHead = nullptr;
    LayerEffects* effects = nullptr;
};

/** The runtime of one rack layer: which notes reach it, its copies (instances of its instrument, one note each),
    its effect set and routes, and the state the audio thread keeps between blocks.

    The message thread replaces the copy set and the effect set by one atomic exchange each, and frees the old
    one only after the audio thread has been seen to leave the layer.
*/
class Rack
{
public:
    Rack();
    ~Rack();

    static constexpr int maxCopies = LayerSettings::maxCopies;

    //==============================================================================================
    // Message thread

    /** Returns the layer's leading instrument instance (the one whose editor the user sees), or null. */
    std::function<juce::AudioProcessor*()> processorGetter;

    /** Called with the value handed to setCopies, and when the copies are released. */
    std::function<void (double)> onCopiesChanged;

    RangeRecord* keyRange = nullptr;
    RangeRecord* velocityRange = nullptr;

    /** Hosted-instrument parameter forwarding: entry (index mod 256) = ((index + 1) << 32) | value bits, 0 empty. */
    std::array<std::atomic<std::uint64_t>, 256> parameterForwarding {};

    /** Any thread, lock-free: the leader's parameter index was set to value; while the layer has copies they take it
        at the start of its next block (a parameter a route drives is left to the route). */
    void forwardParameter (int index, float value) noexcept;

    LayerSettings settings;

    void setOutput (int v) noexcept;
    void setBusDest (int bus, int v) noexcept;
    int getBusDest (int bus) const noexcept;
    void resetCopyAudio() noexcept;
    void setKeyZone (int lo, int hi) noexcept;
    void setVelocityZone (int lo, int hi) noexcept;
    void setZones (const std::uint32_t* zones, int n) noexcept;
    int getZones (std::uint32_t* out) const noexcept;
    static bool sameZones (const Rack& a, const Rack& b) noexcept;
    std::uint32_t getSourceLaneMask (int src) const noexcept;
    /** Copies all 16 source lane masks (a non-zero one replaces chans for that source's notes) into out. */
    void getSourceLaneMasks (std::uint32_t* out) const noexcept;
    void copySourceOverrides (const Rack& from) noexcept;
    std::uint32_t acceptedSources() const noexcept;

    /** Publishes a new route set through the three-buffer handover. */
    void storeRouteSet (const RouteSet& set) noexcept;
    /** Copies the published route set (message thread: its only writer). */
    void readRouteSet (RouteSet& out) const noexcept;

    /** Builds a copy set of these (prepared) instances and publishes it; the old set is freed once the audio
        thread has left the layer, and never when that wait gives up. */
    void setCopies (std::vector<std::unique_ptr<juce::AudioProcessor>> instances, double sampleRate,
                    int maximumBlockLength, double loadTimeMs, double value);

    /** setCopies in three steps, so that a caller holding the rack lock holds it only for the exchange: makeCopySet
        builds the set (before the lock), swapCopySet publishes it and hands back the one it replaced, and
        retireCopySet frees that once the audio thread has left the layer (after the lock). */
    std::unique_ptr<CopySet> makeCopySet (std::vector<std::unique_ptr<juce::AudioProcessor>> instances,
                                          double sampleRate, int maximumBlockLength) const;
    std::unique_ptr<CopySet> swapCopySet (std::unique_ptr<CopySet> set, double loadTimeMs, double value);
    void retireCopySet (std::unique_ptr<CopySet> old) { retireCopySet (old.release()); }

    /** Publishes a new effect set (may be null); the old one is freed as the copy set is. */
    void setEffects (std::unique_ptr<LayerEffects> effects);

    /** Unpublishes and frees the copy set and the effect set. */
    void releaseCopies();

    /** Prepares every copy's instance again when the host's rate or block size moved away from the one it was
        prepared at, keeping its settings; how many it prepared. Message thread, while the audio thread is kept out
        of the rack (the processor's render lock). */
    int prepareCopies (double sampleRate, int maximumBlockLength);

    /** Waits (1 ms steps, at most 5000) until the audio thread is seen to leave the layer; false when it gives up. */
    bool waitAudioIdle() const noexcept;

    /** Sets how many 1 ms waits waitAudioIdle makes before it gives up (tests shorten it). */
    void setAudioWaitLimit (int waits) noexcept { audioWaitLimit = juce::jmax (1, waits); }

    /** How many replaced sets are kept because the audio thread did not leave the layer in time. */
    int getRetainedSetCount() const noexcept { return (int) retainedCopySets.size() + (int) retainedEffects.size(); }

    int copyCount() const noexcept;
    bool isActive() const noexcept { return copySet.load() != nullptr; }

    /** True when a copy's instrument faulted: the layer is silent until it gets new copies (message thread). */
    bool hasFaulted() const noexcept
    {
        const auto* set = copySet.load();
        return set != nullptr && set->faulted.load();
    }
    bool wantsMpeAllocation() const noexcept { return isActive(); }
    double getLastLoadTimeMs() const noexcept { return lastLoadTimeMs; }

    /** The effect set as the message thread sees it (the latency plan), or null. */
    const LayerEffects* getEffects() const noexcept { return effectSet.load(); }

    /** The copy set as the message thread sees it (tests and the state writer), or null. */
    const CopySet* getCopySet() const noexcept { return copySet.load(); }

    float getPeak() const noexcept { return peak.load (std::memory_order_relaxed); }
    float getBusPeak (int bus) const noexcept { return bus >= 0 && bus < 16 ? busPeaks[(size_t) bus].load() : 0.0f; }
    std::uint32_t getBlockCount() const noexcept { return blockCounter.load(); }

    /** Asks the audio thread to silence every copy before the next block. */
    void requestReset() noexcept { updateFlag.store (true); }

    /** The copies that were given a saved state of their own (bit n: copy n, below 32). Mirroring the leader's
        whole parameter list passes them over; later single changes of the leader reach them too. */
    void setIndividualCopyMask (std::uint32_t mask) noexcept { individualCopies.store (mask); }
    std::uint32_t getIndividualCopyMask() const noexcept { return individualCopies.load(); }

    /** Mirrors the leader's parameter changes to the copies (the rack's timer, every 33 ms). The leader is the
        processorGetter's instance, else copy 0 (the others then follow it). Parameters a route drives are left
        to the route, and parameters the host may not automate to each copy: a plug-in's stand-ins for MIDI
        controllers (pitch bend, pressure, CCs) are of that kind, and they hold the bend and expression the copy's
        own notes gave it. */
    void mirrorLeaderParameters();

    /** The high-resolution time in ms of the last mirrored parameter change (0: none yet). */
    double getLastMirrorTime() const noexcept { return mirror.lastChangeMs; }

    //==============================================================================================
    // Audio thread

    /** Routes the layer's MIDI to its copies. Returns 0 without copies, 1 for a MIDI layer, 2 when copies are to
        be rendered (the layer then stays busy until mixBlock). allocation may be null. */
    int prepareBlock (const juce::MidiBuffer& layerMidi, juce::MidiBuffer* rackMidiOut, const CopyAllocator* allocation,
                      juce::AudioPlayHead* playHead, int blockLength) noexcept;

    /** Renders one copy of the layer (any rack thread); returns how long it took (ns), 0 for a copy it skipped. */
    static std::int64_t renderLayerTask (RenderContext& context, int copyIndex) noexcept;

    /** Mixes the rendered copies into their destinations, then leaves the layer. */
    void mixBlock (MixTargets& targets, const juce::MidiBuffer& layerMidi, const CopyAllocator* allocation) noexcept;

    /** For a layer without copies: sends the all-notes-off its MIDI channels still owe. */
    void flushPendingNotesOff (juce::MidiBuffer& midi) noexcept;

    RenderContext& getRenderContext() noexcept { return context; }
    int getCopiesToRender() const noexcept { return handover.copiesToRender; }

private:
    struct Handover
    {
        int copiesToRender = 0, blockLength = 0, out = 0, sleepThreshold = 0, groupTotal = 0, groupOffset = 0;
        bool sleepEnabled = true;
        float gain = 1.0f;
    };

    struct BlockSettings;

    /** What the mirror remembers of the leader between ticks (message thread). */
    struct MirrorCache
    {
        std::vector<float> values; ///< -1: not mirrored yet
        std::vector<bool> routeOwned;
        double lastChangeMs = 0.0;
        const LayerEffects* effectsSeen = nullptr; ///< the effect set the effect values are of
        std::vector<std::vector<float>> effectValues; ///< per template effect, per parameter; -1: not mirrored
        std::vector<float> readings; ///< one instance's values, as read this tick
        std::vector<bool> followed; ///< per reading: false for a parameter the host may not automate
    };

    void routeSpreading (const juce::MidiBuffer& midi, CopySet& set, const CopyAllocator* allocation,
                         const BlockSettings& s) noexcept;
    void routeSingleInstrument (const juce::MidiBuffer& midi, CopySet& set, const CopyAllocator* allocation,
                                const BlockSettings& s) noexcept;
    /** Rewrites each copy's input for an instrument that takes no MPE (LayerInstrumentMidi); leaves it as it is
        for an MPE receiver. */
    void adaptForInstrument (CopySet& set, const BlockSettings& s) noexcept;
    void sendRouteMidi (Copy& copy, unsigned sourceMask, int time, int firstRoute) noexcept;
    void applyMailbox (CopySet& set) noexcept;
    void updateSleep (CopySet& set, double sampleRate) noexcept;
    void takeRouteSet() noexcept;
    /** Closes the audio thread's busy bracket around the layer's block and counts the block. */
    void leaveBlock() noexcept;
    void retireCopySet (CopySet* old);
    void retireEffects (LayerEffects* old);

    std::atomic<CopySet*> copySet { nullptr };
    std::atomic<int> publishedCopyCount { 0 }; ///< the size of copySet, for readers outside the audio-busy bracket
    std::atomic<LayerEffects*> effectSet { nullptr };
    std::atomic<std::uint32_t> blockCounter { 0 };
    std::atomic<bool> audioBusy { false };
    std::atomic<bool> updateFlag { false };
    std::atomic<float> peak { 0.0f };
    std::array<std::atomic<float>, 16> busPeaks {};
    std::atomic<std::uint32_t> individualCopies { 0 };
    MirrorCache mirror;

    RenderContext context;
    RouteSet workingRoutes {};
    Handover handover;

    std::array<RouteSet, 3> routeSets {};
    std::atomic<int> publishedRoutes { 0 };
    std::atomic<int> readerRoutes { -1 };
    /** Raised after each published route set; the audio thread copies a set only when it moved on. */
    std::atomic<std::uint32_t> routeGeneration { 0 };
    std::uint32_t takenRouteGeneration = ~0u;

    std::array<std::array<std::uint8_t, 8>, 17> channelNotes {};
    bool acceptedLastBlock = true;
    int midiBaseInUse = 0;
    int midiChannelsInUse = 0;
    double lastLoadTimeMs = 0.0;
    int audioWaitLimit = 5000;

    std::vector<std::unique_ptr<CopySet>> retainedCopySets;
    std::vector<std::unique_ptr<LayerEffects>> retainedEffects;

    friend struct RackTestAccess;
    JUCE_DECLARE_NON_COPYABLE (Rack)
};

} // namespace rack

} // namespace velmora::processor

#pragma once

#include "engine/voice/PitchTracker.h"
#include "engine/voice/TwoSlot.h"
#include "engine/voice/VoiceTrackerSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One voice sound the tracker listens for: its taught feature vectors, the windows a hit must fall in and the
    note it plays, with gates by kind. publishVoiceKitModel builds up to eight of these from the voice sounds.
*/
struct VoiceSoundModel
{
    static constexpr int numFeatures = 33;
    static constexpr int maxTemplates = 12;

    std::array<float, numFeatures> weights {};
    std::array<std::array<float, numFeatures>, maxTemplates> templates {};
    int templateCount = 0;
    std::array<float, 16> tmpl {};
    float minLevelDb = -30.0f, maxLevelDb = -6.0f, levelGapDb = 6.0f;
    float brightMin = 0.0f, brightMax = 1.0f;
    float threshold = 0.7f;
    int guardHops = 5;
    int confirmHops = 2;
    float pitchConfCeiling = 0.8f;
    float levelMarginDb = 20.0f;
    float tiltMin = -2.0f, tiltMax = 2.0f;
    float brightTolerance = 0.08f;
    bool cutSelf = false;
    float decayFloor = 0.0f;
    bool isReject = false;
    int note = 36;
    bool velocityFromHit = true;
    bool hasTemplate = false;
};

/** The live tracker's percussive sound triggers: every onset is matched against the trigger slots on the
    analysis thread, and a hit plays the slot's note on channel 16, its note-off seven frames later. In
    teaching mode onsets are measured and published without firing, for the panel to learn new sounds.

    The slot table is published from the message thread into a two-slot buffer; results are published in
    atomics, a decision under a sequence that is odd while it is written.
*/
class VoiceSoundTriggers
{
public:
    using EmitCallback = std::function<void (const juce::MidiMessage&)>;

    static constexpr int maxSlots = 8;
    static constexpr int logSize = 256;
    static constexpr int numPublishedFeatures = 32;
    /** Frames the tracker's own notes wait after a hit (or while a rejected sound lasts). */
    static constexpr int notesWaitAfterHit = 14;

    enum class Decision
    {
        noSlot = 0,
        hit = 1,
        tooDifferent = 2,
        ambiguous = 3,
        tooQuiet = 4,
        sung = 5,
        wrongBrightness = 6,
        coolingDown = 7,
        wrongTilt = 8,
        peakFell = 9,
        rejected = 10
    };

    /** The last decision as the panel reads it. */
    struct DecisionInfo
    {
        int sequence = 0;
        float similarity = 0.0f, threshold = 0.0f, levelDb = -60.0f, levelFloorDb = 0.0f, maxConfidence = 0.0f;
        Decision code = Decision::noSlot;
        float meanBrightness = 0.0f, tilt = 0.0f;
        int slot = -1;
        float brightLo = 0.0f, brightHi = 1.0f, tiltLo = 0.0f, tiltHi = 0.0f;
        std::array<float, numPublishedFeatures> features {};
    };

    /** The last taught sound. */
    struct TaughtInfo
    {
        int sequence = 0;
        std::array<float, numPublishedFeatures> features {};
        float peak = 0.0f, energy = 0.0f, meanBrightness = 0.0f;
    };

    /** The last hit. */
    struct HitInfo
    {
        int slot = -1, velocity = 0;
        bool cutSelf = false;
        int count = 0;
    };

    explicit VoiceSoundTriggers (VoiceTrackerSettings& settings);
    ~VoiceSoundTriggers();

    /** Message thread: the slots (at most eight are kept) replace the table the tracker matches against. */
    void publishSlots (const VoiceSoundModel* slots, int count);
    int getSlotVersion() const noexcept { return slotVersion.load(); }

    /** Analysis thread, each frame: counts cooldowns and the trigger note down, then matches the frame when
        triggers are active or being taught. True when a slot fired (pitched note starts then wait).
    */
    bool processFrame (const PitchTracker::Frame& frame, double hopMs, const EmitCallback& emit);

    /** Frames from this one on during which the tracker starts no note of its own (set by processFrame): while
        an onset is being matched, and after a hit or a rejected sound. 0: none.
    */
    int getNoteHold() const noexcept { return noteHold; }

    /** The tracker's reset: a sounding trigger note ends and the onset state returns to idle. */
    void reset (const EmitCallback& emit);

    /** Copies the newest log entries at or after since, oldest first; returns how many (at most 256). */
    int copyTriggerLog (double* times, int* notes, int* velocities, double since) const noexcept;

    DecisionInfo getLastDecision() const noexcept;
    TaughtInfo getLastTaught() const noexcept;
    HitInfo getLastHit() const noexcept;
    int getLastFiredSlot() const noexcept { return lastFiredSlot.load(); }

    /** The onset-interval probe: armed, it measures the time between two onsets in ms; -1 while waiting,
        -2 after 900 frames without a second onset.
    */
    void armIntervalProbe() noexcept;
    float getMeasuredInterval() const noexcept { return probeResult.load(); }

    struct Published;
    struct Onset;

private:
    struct SlotTable
    {
        std::array<VoiceSoundModel, maxSlots> slots {};
        int count = 0;
    };

    void countDown (const EmitCallback& emit);
    void runOnset (const PitchTracker::Frame& frame, const SlotTable& table, double hopMs, const EmitCallback& emit);
    void runProbe (bool onsetStarted, double hopMs) noexcept;
    bool decide (const PitchTracker::Frame& frame, const SlotTable& table, float threshold, const EmitCallback& emit);
    void fire (int slotIndex, const VoiceSoundModel& slot, const EmitCallback& emit);
    void endOnset (bool teaching) noexcept;
    void sendNoteOff (const EmitCallback& emit);

    VoiceTrackerSettings& settings;
    std::unique_ptr<TwoSlot<SlotTable>> table;
    std::atomic<int> slotVersion { 0 };

    // Frame state (the owner of the tracker's frame)
    std::unique_ptr<Onset> onset;
    std::array<int, maxSlots> cooldowns {};
    int triggerNote = -1, triggerCountdown = 0;
    int teachHold = 0;
    bool fired = false;
    int noteHold = 0;

    // Probe
    std::atomic<bool> probeRequest { false };
    std::atomic<float> probeResult { -1.0f };
    bool probeArmed = false;
    int probeFrames = -1;

    // Published
    std::unique_ptr<Published> published;
    std::atomic<int> lastFiredSlot { -1 };
};

} // namespace velmora::engine

#pragma once

#include "engine/voice/VoiceSoundKit.h"
#include "engine/voice/VoiceSoundTriggers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One hit as the tracker published it while teaching: its sequence (odd while written, +2 a hit), its 32
    features, its peak, its peak when the tracker fixed it (linear) and its brightness 0..1.
*/
struct VoiceSoundHit
{
    int sequence = 0;
    std::array<float, VoiceSoundKit::numFeatures> features {};
    float peak = 0.0f, peakAtFix = 0.0f, brightness = 0.0f;
};

/** The tracker's last taught sound as a hit (its energy is the peak when the hit was fixed). */
VoiceSoundHit voiceSoundHitOf (const VoiceSoundTriggers::TaughtInfo& taught) noexcept;

/** What teaching keeps between hits: the take the next hit replaces, the take held back as a possible second
    sound, and the hit sequence last consumed.
*/
struct VoiceSoundTeachState
{
    int retakeIndex = -1; ///< -1: none
    VoiceSoundHit heldBackTake;
    bool hasHeldBackTake = false;
    int lastHitSequence = 0;

    /** Arming teaching again: no hit is pending and nothing is held back (the sequence last seen stays). */
    void rearm() noexcept
    {
        retakeIndex = -1;
        hasHeldBackTake = false;
    }
};

/** What one hit did to the sound, for the panel to show and act on. */
struct VoiceSoundTeachResult
{
    enum class Step
    {
        none, ///< no new hit (or no sound)
        heldBack, ///< the take did not match and waits for a second one like it
        taught, ///< kept as a new take (with a held-back variant when two agreed)
        retaken, ///< replaced the take being redone; teaching stops
        finished ///< the sound has its twelve takes; teaching stops and the kit is live
    };

    Step step = Step::none;
    bool variantLearned = false; ///< a held-back take and this one agreed: both were kept
    bool publish = false; ///< the matching model must be published again
    bool stopTeaching = false; ///< disarm teaching (and switch voice input off when teaching switched it on)
    juce::String toastTitle, toastText; ///< the last message of the hit (empty: none)
    juce::String logLine; ///< the teach log's line of a new take, without its line end (empty: none)
};

/** Copies the newest input history (24000 samples, oldest first) into a one-channel buffer of that size. */
using VoiceHistoryCopier = std::function<void (juce::AudioBuffer<float>&)>;

/** Teaches one published hit to a sound: the first two takes are always kept; from the third a take that matches
    none of the earlier ones is held back, and learned with the next one when that agrees with it (a second sound);
    a pending retake replaces that take only (take 1 also becomes the sound's sample); at twelve takes teaching
    ends, an Auto sound's guard follows its guessed kind, and the kit goes live. Message thread.
*/
VoiceSoundTeachResult teachFromHit (VoiceSoundKit& sound, VoiceSoundTeachState& state, const VoiceSoundHit& hit,
                                    const VoiceHistoryCopier& copyHistory);

/** 20 log10 (max (x, 0.00001)), floored at -60. */
float voiceHitDb (float linear) noexcept;

/** Appends a line (CR LF) to the teach log "trig_teach.log" in a folder; false when it cannot be opened. */
bool appendVoiceTeachLog (const juce::File& folder, const juce::String& line);

} // namespace velmora::engine

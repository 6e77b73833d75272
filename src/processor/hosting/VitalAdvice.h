#pragma once

#include "processor/hosting/SynthHost.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor::vitaladvice
{

//==============================================================================
// The advice's texts

/** The state a set-up card describes: the MPE-off flag (0 or 1), ":", the synth's bend range with one decimal,
    ":", Velmora's MPE bend range. */
juce::String setupKey (bool mpeOff, double bendRange, int wantedBend);

/** What the set-up card says about an MPE switch that is off and/or a bend range that differs (at least one of
    the two), then what its confirm button does: "Fix it" when fixable, else the advice to lower the range. */
juce::String setupMessage (bool mpeOff, bool bendOff, double bendRange, int wantedBend, bool fixable, double bendMax);

/** "half", "a quarter of" or the rounded percentage + "% of": how large the synth plays Velmora's bends. */
juce::String bendSize (double bendRange, int wantedBend);

/** The voice count "Fix it" sets: one more than seen or the synth's largest, whichever is more, at most 14. */
int voicesTarget (int seenVoices, int voicesMax);

/** What the voices card says. */
juce::String voicesMessage (int seenVoices, int neededVoices, int wantedVoices);

//==============================================================================
/** The answers to the advice's cards, kept by the processor for the instance's life (never saved): the voice
    count the last answered voices card saw, and the state key of the last answered set-up card. Any thread.
*/
class VitalAnswers
{
public:
    std::atomic<int> vitalVoicesAnswered { 0 };

    /** Stores the key and gives the one it replaces. */
    juce::String exchangeSetupAnswered (const juce::String& key);
    juce::String getSetupAnswered() const;

private:
    mutable juce::SpinLock lock;
    juce::String vitalSetupAnswered;
};

//==============================================================================
/** A card the check asks for. */
struct Card
{
    enum class Kind
    {
        none,
        setup,
        voices
    };

    Kind kind = Kind::none;
    juce::String title, message, confirmLabel, cancelLabel;

    // The set-up card's answer takes these
    juce::String key;
    int wantedBend = 0;
    bool fixable = false;

    // The voices card's answer takes these
    int seenVoices = 0, wantedVoices = 0;
};

/** What one once-a-second check sees. */
struct CheckInputs
{
    /** The synth's settings; nothing while no outside plug-in is loaded or a load is pending. */
    std::optional<SynthHost::VitalSettings> settings;

    /** True when something keeps the advice back: a card or dialog over the window, a panel of the roll, the
        plug-in window hidden, no plug-in or a pending load, pitch-wheel or multi-channel output. */
    bool gated = false;

    int mpeBendRange = 48; ///< the processor's "mpePitchBendRange"
    juce::String answeredSetup; ///< the state key of the last answered set-up card
    int answeredVoices = 0; ///< the voice count the last answered voices card saw
    std::function<int()> peakNotes; ///< the most notes at once in the main pattern (asked only when needed)
};

struct CheckResult
{
    bool mpeChanged = false; ///< the synth's MPE switch changed since the last check that knew it
    bool forgetAnsweredSetup = false; ///< nothing mismatches any more: the answered set-up key is forgotten
    Card card;
};

/** The counters of the advice: a card waits for four consecutive checks that see the same mismatch. */
class Watch
{
public:
    CheckResult check (const CheckInputs& in);

    int getSetupCounter() const noexcept { return setupCounter; }
    int getVoiceCounter() const noexcept { return voiceCounter; }
    int getLastMpe() const noexcept { return lastMpe; }
    const juce::String& getLastKey() const noexcept { return lastKey; }

private:
    Card checkVoices (const CheckInputs& in, const SynthHost::VitalSettings& settings);

    int lastMpe = -1; ///< the MPE switch as last seen (-1 unknown)
    juce::String lastKey; ///< the last mismatch's key
    int setupCounter = 0, voiceCounter = 0;
};

} // namespace velmora::processor::vitaladvice

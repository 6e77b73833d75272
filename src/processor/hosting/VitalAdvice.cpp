/*
 * Compares the synth's settings with what Velmora sends and, when a mismatch lasts, fills a card
 * with the texts and values that its answer needs. Watch::check keeps its counters between calls,
 * so one Watch has to see the checks in order. It looks at the set-up first and goes on to the
 * voices only when MPE and bend range match, so a check yields one card at most. The caller passes
 * the earlier answers in through CheckInputs.
 */
#include "processor/hosting/VitalAdvice.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor::vitaladvice
{

namespace
{
constexpr int maxVoices = 14;

juce::String rounded (double value) { return juce::String ((juce::int64) std::llround (value)); }
} // namespace

juce::String setupKey (bool mpeOff, double bendRange, int wantedBend)
{
    // MPE off, a range of 2 and a wanted 48 give "1:2.0:48". With one decimal, 2.0 and 2.04 make
    // the same key and count as the same mismatch.
    return juce::String (mpeOff ? "1" : "0") + ":" + juce::String (bendRange, 1) + ":" + juce::String (wantedBend);
}

juce::String bendSize (double bendRange, int wantedBend)
{
    // 24 of 48 gives 0.5 and "half", 12 of 48 "a quarter of", and 2 of 48 "4% of". The lower limit
    // of 1 prevents a division by zero.
    const auto ratio = bendRange / (double) juce::jmax (1, wantedBend);

    if (std::abs (ratio - 0.5) < 0.01)
        return "half";

    if (std::abs (ratio - 0.25) < 0.01)
        return "a quarter of";

    return rounded (ratio * 100.0) + "% of";
}

juce::String setupMessage (bool mpeOff, bool bendOff, double bendRange, int wantedBend, bool fixable, double bendMax)
{
    const juce::String d (wantedBend);
    juce::String message;

    if (mpeOff && bendOff)
        message = "Vital's MPE is off and its BEND is " + rounded (bendRange) + " st (Velmora: " + d
                  + " st), so bends play wrong.";
    else if (mpeOff)
        message = "Vital's MPE is off, so every note shares one pitch bend.";
    else
        message = "Vital's BEND is " + rounded (bendRange) + " st but Velmora sends " + d + " st, so bends play at "
                  + bendSize (bendRange, wantedBend) + " their size.";

    if (fixable)
        return message + " Fix it sets Vital to MPE on, BEND " + d + ".";

    return message + " Vital's BEND stops at " + rounded (bendMax) + ": lower Velmora's range in MIDI Settings.";
}

int voicesTarget (int seenVoices, int voicesMax)
{
    // Seen 8 with a maximum of 32 gives 14, and seen 8 with a maximum of 10 gives 10. When no
    // maximum could be read (0), the result is 9.
    return juce::jmin (juce::jmax (seenVoices + 1, voicesMax), maxVoices);
}

juce::String voicesMessage (int seenVoices, int neededVoices, int wantedVoices)
{
    return "Vital plays " + juce::String (seenVoices) + " notes at once, but this scrivet has up to "
           + juce::String (neededVoices) + " at the same time, so some will cut out. Fix it sets Vital's voices to "
           + juce::String (wantedVoices) + ".";
}

//==============================================================================
juce::String VitalAnswers::exchangeSetupAnswered (const juce::String& key)
{
    const juce::SpinLock::ScopedLockType hold (lock);
    auto previous = vitalSetupAnswered;
    vitalSetupAnswered = key;
    return previous;
}

juce::String VitalAnswers::getSetupAnswered() const
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return vitalSetupAnswered;
}

//==============================================================================
CheckResult Watch::check (const CheckInputs& in)
{
    CheckResult result;

    // The MPE switch is watched whatever keeps the cards back: a change makes the next block send the set-up again.
    if (in.settings.has_value() && in.settings->mpeFound)
    {
        const int mpe = in.settings->mpeEnabled ? 1 : 0;
        // A change needs two known values, so a switch that was unknown (-1) and then appears is
        // not reported.
        result.mpeChanged = lastMpe >= 0 && lastMpe != mpe;
        lastMpe = mpe;
    }
    else
    {
        lastMpe = -1;
    }

    if (in.gated || ! in.settings.has_value())
    {
        setupCounter = 0;
        return result;
    }

    const auto& settings = *in.settings;
    const int d = juce::jmax (in.mpeBendRange, 1);
    const bool mpeOff = settings.mpeFound && ! settings.mpeEnabled;
    const bool bendOff = settings.bendFound && std::abs (settings.bendRange - (double) d) > 0.5;

    if (! mpeOff && ! bendOff)
    {
        setupCounter = 0;
        // Once the set-up matches, the old answer is dropped, so the same mismatch can raise a
        // card again later.
        result.forgetAnsweredSetup = in.answeredSetup.isNotEmpty();
        result.card = checkVoices (in, settings);
        return result;
    }

    const auto key = setupKey (mpeOff, settings.bendRange, d);

    if (key != lastKey)
    {
        lastKey = key;
        setupCounter = 0;
    }

    // The fourth check in a row with the same key raises the card. The counter then restarts, so
    // an unanswered card can return after four more, while an answered key stays quiet.
    if (++setupCounter > 3 && key != in.answeredSetup)
    {
        setupCounter = 0;
        auto& card = result.card;
        card.kind = Card::Kind::setup;
        card.fixable = ! bendOff || settings.bendRangeMax + 0.5 >= (double) d;
        card.title = "Vital doesn't match Velmora";
        card.message = setupMessage (mpeOff, bendOff, settings.bendRange, d, card.fixable, settings.bendRangeMax);
        card.confirmLabel = card.fixable ? "Fix it" : "OK";
        card.cancelLabel = "Not now";
        card.key = key;
        card.wantedBend = d;
    }

    return result;
}

Card Watch::checkVoices (const CheckInputs& in, const SynthHost::VitalSettings& settings)
{
    Card card;
    const int h = settings.voices;

    // At 14 or more voices there is nothing to raise, since voicesTarget stops at 14.
    if (! settings.voicesFound || h < 2 || h > maxVoices - 1 || h == in.answeredVoices)
    {
        voiceCounter = 0;
        return card;
    }

    // Asked only after the cheaper tests have passed. Without a callback the need is 0, which ends
    // in no card.
    const int need = juce::jmin (in.peakNotes != nullptr ? in.peakNotes() : 0, maxVoices);

    if (h >= need)
    {
        voiceCounter = 0;
        return card;
    }

    if (++voiceCounter < 4)
        return card;

    voiceCounter = 0;
    card.kind = Card::Kind::voices;
    card.seenVoices = h;
    card.wantedVoices = voicesTarget (h, settings.voicesMax);
    card.title = "Vital needs more voices";
    card.message = voicesMessage (h, need, card.wantedVoices);
    card.confirmLabel = "Fix it";
    card.cancelLabel = "Not now";
    return card;
}

} // namespace velmora::processor::vitaladvice

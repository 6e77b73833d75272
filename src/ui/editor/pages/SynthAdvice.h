#pragma once

#include "engine/notes/PeakNotes.h"
#include "processor/hosting/VitalAdvice.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The advice about the hosted synth Vital: once a second the window's timer lets it compare Vital's MPE switch,
    bend range and voices with what Velmora sends and plays, and after four checks that saw the same mismatch it
    offers a card over the window that can set Vital's parameters (the editor's alert slot; the plug-in window
    hides while it shows). The answers are kept by the processor, so a card answered once does not come back for
    the same state. Also keeps the count of the most notes the main pattern plays at once. Message thread.
*/
class SynthAdvice
{
public:
    explicit SynthAdvice (VelmoraAudioProcessorEditor& owner);

    /** The once-a-second check (called by each timer tick; returns at once until a second has passed). */
    void checkVoiceCountAdvice();

    /** The answer of the "Vital doesn't match Velmora" card (true: its confirm button). */
    void answerSetupCard (bool confirmed, const juce::String& key, int wantedBend, bool fixable);

    /** The answer of the "Vital needs more voices" card (true: "Fix it"). */
    void answerVoicesCard (bool confirmed, int seenVoices, int wantedVoices);

    /** The most notes of the main pattern that sound at once, counted again only after the notes changed. */
    int peakSimultaneousNotes();
    const engine::PeakNotesCache& getPeakNotesCache() const noexcept { return peakCache; }

    /** True when something keeps the cards back now (see vitaladvice::CheckInputs::gated). */
    bool isGated();

    /** The clock of the one-second checks, in milliseconds; none: the window's services' clock. */
    void setClock (std::function<juce::int64()> millisecondClock) { clock = std::move (millisecondClock); }

    const processor::vitaladvice::Watch& getWatch() const noexcept { return watch; }

private:
    void showCard (const processor::vitaladvice::Card& card);
    void closeCard();
    void toast (const juce::String& title, const juce::String& text);

    VelmoraAudioProcessorEditor& editor;
    std::function<juce::int64()> clock;
    std::optional<juce::int64> lastCheck; ///< when the last check ran
    processor::vitaladvice::Watch watch; ///< the counters, the last key and the last MPE state
    engine::PeakNotesCache peakCache;

    JUCE_DECLARE_NON_COPYABLE (SynthAdvice)
};

} // namespace velmora::ui

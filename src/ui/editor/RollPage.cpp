/*
 * Builds the roll over the main sequence and holds one toast until the roll is showing.
 */
#include "ui/editor/RollPage.h"

#include "processor/plugin/VelmoraAudioProcessor.h"

RollPage::RollPage (VelmoraAudioProcessor& processor)
    : pianoRoll (processor.getMainSequence())
    , designHostPanel (pianoRoll)
{
}

void RollPage::queueRollToast (const juce::String& title, const juce::String& text, bool rollShown)
{
    // A toast still waiting is replaced, not kept.
    pendingToastTitle = title;
    pendingToastText = text;
    showPendingRollToast (rollShown);
}

void RollPage::showPendingRollToast (bool rollShown)
{
    // An empty title marks the queue as empty.
    if (pendingToastTitle.isEmpty() || ! rollShown)
        return;

    pianoRoll.showToast (pendingToastTitle, pendingToastText, 0);

    pendingToastTitle.clear();
    pendingToastText.clear();
}

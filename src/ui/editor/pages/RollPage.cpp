/*
 * Shows the piano roll of the document's main sequence at the page's size and visibility, and
 * holds one toast back until the caller says the roll is on screen.
 */
#include "ui/editor/pages/RollPage.h"

#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPage::RollPage (VelmoraDocument& document)
    : pianoRoll (document.getMainSequence())
    , designHostPanel (pianoRoll)
{
    addAndMakeVisible (pianoRoll);
}

void RollPage::resized() { pianoRoll.setBounds (getLocalBounds()); }

void RollPage::visibilityChanged() { pianoRoll.setVisible (isVisible()); }

void RollPage::queueRollToast (const juce::String& title, const juce::String& text, bool rollShown)
{
    // A toast still waiting is overwritten, so only the newest one appears when the roll shows.
    pendingToastTitle = title;
    pendingToastText = text;
    showPendingRollToast (rollShown);
}

void RollPage::showPendingRollToast (bool rollShown)
{
    if (pendingToastTitle.isEmpty() || ! rollShown)
        return;

    pianoRoll.getServices().showToast (pendingToastTitle, pendingToastText, 0);

    pendingToastTitle.clear();
    pendingToastText.clear();
}

} // namespace velmora::ui

#pragma once

#include "ui/editor/DesignHostPanel.h"
#include "ui/roll/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class VelmoraAudioProcessor;
} // namespace velmora::processor

namespace velmora::ui
{

/** The Piano Roll page: the roll over the processor's main sequence, the design panel that floats over it, and the
    toast queued for the roll while another page is current (RollPage.cpp). The PageStack holds it; its components
    are children of the editor, which adds them in its order and lays them out.
*/
class RollPage
{
public:
    explicit RollPage (VelmoraAudioProcessor& processor);

    /** The roll fills the page's area. */
    void layout (juce::Rectangle<int> area) { pianoRoll.setBounds (area); }

    /** Queues a toast that the roll shows once `rollShown` (the Piano Roll page is current). */
    void queueRollToast (const juce::String& title, const juce::String& text, bool rollShown);

    /** Shows and clears the queued roll toast when `rollShown`. */
    void showPendingRollToast (bool rollShown);

    PianoRollEditor pianoRoll;
    DesignHostPanel designHostPanel;

private:
    juce::String pendingToastTitle, pendingToastText;

    JUCE_DECLARE_NON_COPYABLE (RollPage)
};

} // namespace velmora::ui

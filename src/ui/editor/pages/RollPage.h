#pragma once

#include "ui/editor/pages/DesignHostPanel.h"
#include "ui/editor/shell/EditorSection.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class VelmoraDocument;
} // namespace velmora::processor

namespace velmora::ui
{

/** The Piano Roll page: the roll over the processor's main sequence, the design panel that floats over it, and the
    toast queued for the roll while another page is current (RollPage.cpp). The PageStack holds it; the editor
    places the page in its page area and shows or hides it as a whole. The roll is the page's child and fills it;
    the page itself takes no clicks and paints nothing.
*/
class RollPage : public EditorSection
{
public:
    explicit RollPage (VelmoraDocument& document);

    /** The roll fills the page. */
    void resized() override;

    /** The roll is shown and hidden with the page, so that it hears of it (it drops its transient marks). */
    void visibilityChanged() override;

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

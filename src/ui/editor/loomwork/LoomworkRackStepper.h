#pragma once

#include "ui/editor/loomwork/LoomworkLeadLearner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
}

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The editor's rack step and its own state: the page-switch label, a parameter learn that listens to the plug-in
    of the layer it runs on, the rack actions' own step, and whether the rack page or the hosted synth's own view
    fills the Sound page (the first showing of the rack page opens the guide once). Message thread.
*/
class LoomworkRackStepper final
{
public:
    LoomworkRackStepper (VelmoraAudioProcessorEditor&, processor::LoomworkActions&);
    ~LoomworkRackStepper();

    /** One step: first in each timer tick and after a rack action. */
    void run();

    /** The user asked for the synth's own view instead of the rack page (a new synth brings the page back). */
    void setRackPageSetAside (bool setAside);
    bool isRackPageSetAside() const noexcept { return rackPageSetAside; }
    /** The step hid the hosted synth's view to show the rack page. */
    bool isHostedViewHiddenByRack() const noexcept { return hostedViewHiddenByRack; }

    /** A learn was armed: the listener leaves the plug-in it was on and follows the armed layer's master from now
        on, with nothing learned yet. */
    void restartLeadLearn()
    {
        detachLeadLearner();
        followLeadLearn();
    }

private:
    void showPageOrSynthView();
    void clearSetAsideOnNewSynth();
    void followLeadLearn();
    void detachLeadLearner();

    VelmoraAudioProcessorEditor& editor;
    processor::LoomworkActions& actions;
    bool rackWasDriving = false, rackPageSetAside = false, hostedViewHiddenByRack = false;
    juce::String rackPageSetAsideSynth; ///< the hosted synth's name when the page was set aside
    LoomworkLeadLearner leadLearner; ///< listens to the plug-in of the layer 1..7 a learn runs on

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkRackStepper)
    JUCE_DECLARE_NON_COPYABLE (LoomworkRackStepper)
};

} // namespace velmora::ui

/*
 * Keeps the editor in line with the rack, one step at a time, and chooses which view fills the
 * Sound page. A step follows the learn before it runs the actions' own step, so a parameter move
 * is handed over in the pass that notices it. It then drops a set-aside choice that a new synth
 * has outdated, and only after that picks the view, so the rack page returns in the same pass. The
 * flags for the set-aside page and the hidden synth view carry over between steps.
 */
#include "ui/editor/loomwork/LoomworkRackStepper.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/rack/layers/RackDocument.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkRackStepper::LoomworkRackStepper (VelmoraAudioProcessorEditor& e, LoomworkActions& a)
    : editor (e)
    , actions (a)
{
}

// The plug-in may live on after the editor closes, so the listener must leave it before
// leadLearner is destroyed.
LoomworkRackStepper::~LoomworkRackStepper() { detachLeadLearner(); }

void LoomworkRackStepper::run()
{
    auto& side = editor.getSide();
    const bool drives = side.getRacks().getRackDocument().rackDrivesSound.load();

    // The page switch names "Loomwork" while the rack drives the sound.
    editor.setSoundName (editor.getSoundName());

    // Steps come with each timer tick, so the hosted view is repainted only when the rack starts
    // or stops driving the sound.
    if (drives != rackWasDriving)
    {
        rackWasDriving = drives;
        editor.getPages().sound->hostedPluginEditor.repaint();
    }

    followLeadLearn();
    actions.runRackStep (juce::Time::getMillisecondCounterHiRes());
    clearSetAsideOnNewSynth();
    showPageOrSynthView();
}

void LoomworkRackStepper::detachLeadLearner()
{
    auto* listened = leadLearner.getLearnTarget();

    if (listened == nullptr)
        return;

    // A plug-in no layer holds any more was deleted and took its listeners with it: it is only forgotten
    bool stillHeld = false;

    // Only addresses are compared here; the plug-in itself is not touched, since it may already
    // have been deleted.
    for (int i = 0; i < rack::RackDocument::numLayers; ++i)
        stillHeld = stillHeld || actions.layerCopies.getMasterInstance (i) == listened;

    if (stillHeld)
        leadLearner.stopLeadLearn();
    else
        leadLearner.forgetLearnTarget();
}

void LoomworkRackStepper::followLeadLearn()
{
    // A learn on layer 3 gives that layer's master. Layer 0, or a negative number, gives null,
    // which makes the block below detach the listener and start no other. An unchanged plug-in is
    // left alone, so the listener is not added again on each step.
    const int layer = actions.getLearnLayer();
    auto* plugin = layer >= 1 ? actions.layerCopies.getMasterInstance (layer) : nullptr;
    if (plugin != leadLearner.getLearnTarget())
    {
        detachLeadLearner();

        if (plugin != nullptr)
            leadLearner.startLeadLearn (*plugin);
    }

    // The parameter the user moved reaches the learn, which this step completes
    if (const int moved = leadLearner.takeLearnedIndex(); moved >= 0)
        actions.noteLayerParameterMoved (moved);
}

void LoomworkRackStepper::setRackPageSetAside (bool setAside)
{
    auto& host = editor.getSide().getSoundSources().getSynthHost();
    rackPageSetAside = setAside;
    // The name tells a later step whether the synth has changed. With no ready plug-in nothing is
    // noted, and bringing the page back clears the name.
    rackPageSetAsideSynth = setAside && host.isPluginReady() ? host.getPluginName() : juce::String();
    showPageOrSynthView();
}

void LoomworkRackStepper::clearSetAsideOnNewSynth()
{
    auto& side = editor.getSide();
    auto& host = side.getSoundSources().getSynthHost();

    // The comparison waits until the host is ready and layer 0 has its copies, so a synth still
    // loading does not bring the page back early.
    if (! rackPageSetAside || ! host.isPluginReady() || side.getRacks().getRackLayer (0).getCopySet() == nullptr)
        return;

    // Synths are told apart by name, so loading the same one again keeps the page set aside.
    if (host.getPluginName() != rackPageSetAsideSynth)
        rackPageSetAside = false;
}

void LoomworkRackStepper::showPageOrSynthView()
{
    auto& hosted = editor.getPages().sound->hostedPluginEditor;
    auto& rackPage = editor.getPages().getRackPage();
    const bool drives = editor.getSide().getRacks().getRackDocument().rackDrivesSound.load();

    if (drives && editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound && ! rackPageSetAside)
    {
        // The hosted view's bounds are relative to the Sound page, while the rack page is placed
        // in the editor. With the Sound page at (0, 40) and the view at (10, 5), the rack page
        // goes to (10, 45).
        const auto hostedArea = hosted.getBounds() + editor.getPages().getSoundPage().getPosition();

        if (rackPage.getBounds() != hostedArea)
            rackPage.setBounds (hostedArea);

        // This block runs only as the page appears; on later steps the page is visible already, so
        // it is not raised over other components again.
        if (! rackPage.isVisible())
        {
            rackPage.setVisible (true);
            rackPage.toFront (false);

            // Raising the rack page would cover an open mixer, so the mixer is raised after it.
            if (editor.getPages().mixer->isVisible())
                editor.getPages().mixer->toFront (false);

            auto& settings = getAppSettings();

            // A running lesson keeps the screen to itself: the guide waits for a showing of the page without one
            if (! settings.getBool ("rackGuideSeen")
                && ! editor.getPages().getRollPage().pianoRoll.getServices().isTutorialActive())
            {
                // The setting is written before the guide is queued, so another showing of the
                // page does not queue it twice.
                settings.setBool ("rackGuideSeen", true);
                juce::WeakReference<LoomworkRackStepper> safe (this);
                juce::MessageManager::callAsync (
                    [safe]
                    {
                        if (auto* step = safe.get(); step != nullptr && step->actions.hooks.showRackGuide)
                            step->actions.hooks.showRackGuide();
                    });
            }
        }

        // A floating view does not occupy the Sound page and stays open. The flag is set only when
        // this step did the hiding, so a view hidden for another reason is not brought back below.
        if (hosted.isVisible() && ! hosted.isFloating())
        {
            hosted.setVisible (false);
            hostedViewHiddenByRack = true;
        }

        return;
    }

    if (rackPage.isVisible())
        rackPage.setVisible (false);

    if (hostedViewHiddenByRack)
    {
        // The flag is cleared even when the view stays hidden, on another page or behind the
        // built-in synth's shell; this step then no longer has a claim on showing it.
        hostedViewHiddenByRack = false;

        if (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
            && ! editor.getPages().sound->builtInSynthShell.isVisible())
            hosted.setVisible (true);
    }
}

} // namespace velmora::ui

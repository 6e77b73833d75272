/*
 * Runs the painted parts of the header: hover over the logo and the power dot, the power switch,
 * and the handover between the design panel and the hosted plugin's editor. Switching off takes
 * two steps: togglePower makes the request, and completePowerOff, polled afterwards, either sees
 * the output off or turns it off itself after 300 ms. The design panel hides a showing plugin
 * editor, and the close hook set in wireHeaderPainting brings it back, with pluginHiddenForDesign
 * linking the two.
 */
#include "ui/editor/header/HeaderPaintControl.h"

#include "ui/editor/header/HeaderPainter.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A power-off that no audio block completed within this time is completed by the window's timer. */
constexpr juce::uint32 headerPowerOffCompletionMs = 300;
} // namespace

HeaderPaintControl::HeaderPaintControl (VelmoraAudioProcessorEditor& editorToServe)
    : editor (editorToServe)
{
}

void HeaderPaintControl::wireHeaderPainting()
{
    auto& pages = editor.getPages();
    auto& card = editor.getSynthCard();
    card.onHidePluginEditor = [&pages] { pages.sound->hostedPluginEditor.hidePluginEditor(); };
    card.onShowPluginEditor = [&pages] { pages.sound->hostedPluginEditor.showPluginEditor(); };
    // The setting is loaded at each call, so the card gets the current range and not the one at
    // wiring time.
    card.getBendRange = [&side = editor.getSide()] { return side.getSettings().mpePitchBendRange.load(); };

    // The synth browser's "?" opens the quick-start card
    pages.sound->hostedPluginEditor.getCallbacks().onBrowserHelp = [&ed = editor]
    { ed.getSynthCard().showSynthSectionCard(); };

    // The editor clears this hook before its parts go
    pages.roll->designHostPanel.onClose = [this, &pages]
    {
        pages.roll->pianoRoll.repaint();

        // Only an editor that openDesignPanel hid is shown again; one that was already hidden
        // stays so.
        if (pluginHiddenForDesign)
        {
            pluginHiddenForDesign = false;
            pages.sound->hostedPluginEditor.showPluginEditor();
        }
    };
}

void HeaderPaintControl::pointerMoved (juce::Point<float> p)
{
    auto& painter = editor.getHeaderPainter();
    const bool logoHover = painter.logoArea.contains (p);
    const bool dotHover = painter.getPowerDotHitArea().contains (p);

    // Moves within the same zone stop here, so the repaint and the status message happen only when
    // the pointer crosses an edge.
    if (logoHover == logoHovered && dotHover == powerDotHovered)
        return;

    logoHovered = logoHover;

    if (dotHover != powerDotHovered)
    {
        powerDotHovered = dotHover;
        editor.repaint (painter.getPowerDotHitArea().getSmallestIntegerContainer());

        if (dotHover)
            editor.getServices().showStatus (editor.getSide().isOutputEnabled()
                                                 ? "Velmora is ON  |  Click to turn it off: no notes, no MIDI out"
                                                 : "Velmora is OFF  |  Click to turn it back on",
                                             2200);
    }

    editor.setMouseCursor (logoHovered || powerDotHovered ? juce::MouseCursor::PointingHandCursor
                                                          : juce::MouseCursor::NormalCursor);
}

void HeaderPaintControl::pointerLeft()
{
    if (! logoHovered && ! powerDotHovered)
        return;

    // Tested before the flags are cleared, since the dot needs a repaint but the logo only affects
    // the cursor.
    if (powerDotHovered)
        editor.repaint (editor.getHeaderPainter().getPowerDotHitArea().getSmallestIntegerContainer());

    logoHovered = powerDotHovered = false;
    editor.setMouseCursor (juce::MouseCursor::NormalCursor);
}

void HeaderPaintControl::togglePower()
{
    auto& side = editor.getSide();

    if (side.isOutputEnabled())
    {
        // The processor stops the preview and fades its next block out, then turns the output off
        side.setOutputEnabled (false);
        lastPowerToggleMs = juce::Time::getMillisecondCounter();
        powerOffPending = true;
    }
    else
    {
        // Without this, switching back on within 300 ms would leave the request pending, and
        // completePowerOff would turn the output off again.
        powerOffPending = false;
        side.setOutputEnabled (true);
    }
}

void HeaderPaintControl::completePowerOff()
{
    if (! powerOffPending)
        return;

    auto& side = editor.getSide();

    if (! side.isOutputEnabled())
    {
        powerOffPending = false;
        return;
    }

    // No audio block ran since the switch (no device, a host that stopped processing): the window completes it
    if (juce::Time::getMillisecondCounter() - lastPowerToggleMs >= headerPowerOffCompletionMs)
    {
        powerOffPending = false;
        // Writes the setting directly, because another setOutputEnabled (false) would again wait
        // for an audio block.
        side.getSettings().outputEnabled.exchange (false);
        editor.repaint (editor.getHeaderPainter().getPowerDotHitArea().getSmallestIntegerContainer());
    }
}

// Returns true only when the area differs from the last one taken, which it then replaces; a
// repeated area gives false.
bool HeaderPaintControl::takeCalloutArea (juce::Rectangle<float> area)
{
    if (area == postedCalloutArea)
        return false;

    postedCalloutArea = area;
    return true;
}

void HeaderPaintControl::openDesignPanel()
{
    auto& pages = editor.getPages();
    auto& panel = pages.roll->designHostPanel;
    panel.prepareModal();

    if (panel.getParentComponent() != &editor)
        editor.addChildComponent (panel);

    panel.show (editor.getLocalBounds());

    auto& hosted = pages.sound->hostedPluginEditor;

    // An editor that is missing, hidden or off screen leaves the flag as it was. Opening the panel
    // again while the editor is hidden for it therefore keeps the pending restore.
    if (auto* pluginEditor = hosted.getPluginEditor();
        pluginEditor != nullptr && ! hosted.isPluginEditorHidden() && pluginEditor->isShowing())
    {
        hosted.hidePluginEditor();
        pluginHiddenForDesign = true;
    }

    pages.roll->pianoRoll.repaint();
}

} // namespace velmora::ui

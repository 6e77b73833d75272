/*
 * Connects the hosted view's callbacks to the editor and copies the rack state and macro count
 * into the fields the view shows. wire installs the callbacks once and ends with update, so the
 * display is right from the start. Picking a tile goes through the sound page and then update as
 * well. The macros callback opens a call-out box whose pointer is kept in the editor's dialogs,
 * which is how the next opening finds it.
 */
#include "ui/editor/pages/EngineStripRequests.h"

#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/hosting/SynthMacrosPanel.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void EngineStripRequests::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& view = editor.getSoundPage().hostedPluginEditor;
    auto* window = &editor;

    view.getBrowser().engineStrip.onPick = [window] (int tile) { pickTile (*window, tile); };
    view.getCallbacks().onMacros = [window] (juce::Rectangle<int> area) { showSynthMacros (*window, area); };
    update (editor);
}

void EngineStripRequests::pickTile (VelmoraAudioProcessorEditor& editor, int tile)
{
    editor.getSoundPage().chooseInstrumentTile (tile);
    update (editor);
}

SynthMacrosPanel& EngineStripRequests::showSynthMacros (VelmoraAudioProcessorEditor& editor,
                                                        juce::Rectangle<int> screenArea)
{
    auto panel = std::make_unique<SynthMacrosPanel> (editor.getSide());
    // Taken before the panel is moved into the box. The returned reference is therefore valid only
    // as long as the box that owns the panel.
    auto& shown = *panel;
    shown.closeWith (editor); // the box outlives a host closing the editor: the panel then closes it

    // One box at a time: a second click closes the first
    auto& dialogs = editor.getDialogs();

    if (auto* open = dialogs.synthMacrosCallout.getComponent())
        open->dismiss();

    // On the desktop, so that a docked plug-in's own window cannot cover it
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), screenArea, nullptr);

    // Created on the first opening and reused afterwards. The dialogs own it because a JUCE
    // component doesn't take ownership of its look-and-feel, so it has to outlive the box.
    if (dialogs.glassCallOutLookAndFeel == nullptr)
        dialogs.glassCallOutLookAndFeel = makeGlassCallOutLookAndFeel();

    if (&box.getLookAndFeel() != dialogs.glassCallOutLookAndFeel.get())
        box.setLookAndFeel (dialogs.glassCallOutLookAndFeel.get());

    dialogs.synthMacrosCallout = &box;
    return shown;
}

void EngineStripRequests::update (VelmoraAudioProcessorEditor& editor)
{
    auto& side = editor.getSide();
    auto& view = editor.getSoundPage().hostedPluginEditor;

    // The atomic flag is read once, so the value compared is also the value stored.
    if (const bool rack = side.getRacks().getRackDocument().rackDrivesSound.load();
        rack != view.getBrowser().engineStrip.rackActive)
    {
        view.getBrowser().engineStrip.rackActive = rack;
        view.getBrowser().engineStrip.repaint();
    }

    // If the count goes from 2 to 3, the title bar takes 3 and the view repaints; the next call
    // finds 3 on both sides and does nothing.
    if (const int count = side.getHostParameters().getParameterMapping().countMappedMacros();
        count != view.getTitleBar().macroCount)
    {
        view.getTitleBar().macroCount = count;
        view.repaint();
    }
}

} // namespace velmora::ui

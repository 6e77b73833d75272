#include "ui/editor/pages/MixerPanelRequests.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SoundPageFaces.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/canvas/RackStyle.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void MixerPanelRequests::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& panel = editor.getPages().mixer->fxMixerPanel;
    auto* window = &editor;

    // Docked effect editors float over the whole window, where they cover the least of its pages and panels
    panel.editorHost = window;

    // The service is read when the chooser opens: a test may have installed its own
    panel.getCallbacks().launchChooser = [window] (const juce::String& title, const juce::String& pattern,
                                                   std::function<void (const juce::File&)> onResult)
    {
        EditorServices::ChooserRequest request;
        request.title = title;
        request.pattern = pattern;
        request.foldersToo = true; // a plug-in bundle is a folder
        window->getServices().launchChooser (request, std::move (onResult));
    };

    panel.getCallbacks().onAutomateParameter = [window] (int parameterIndex, const juce::String& label)
    { window->getPanelWindows().automateMixerParameter (parameterIndex, label); };

    // The panel's header: its close button closes the page, a drag moves the page (the panel fills it) and the
    // place is kept; a change of its rows sizes the page again
    panel.moveTarget = editor.getPages().mixer.get();
    panel.getCallbacks().onClose = [window] { window->getPanelWindows().closeMixerPanel(); };
    panel.getCallbacks().onMoved = [window] (juce::Point<int> at)
    { window->getPanelWindows().storeMixerPanelPosition (at, false); };
    panel.getCallbacks().onMoveEnded = [window] (juce::Point<int> at)
    { window->getPanelWindows().storeMixerPanelPosition (at, true); };
    panel.getCallbacks().onLayoutChanged = [window] { window->getPanelWindows().layoutMixerPanel(); };

    panel.getCallbacks().getLearnFlash = [window] { return ui::getLearnFlash (*window); };

    wireSourceRows (editor);
}

void MixerPanelRequests::wireSourceRows (VelmoraAudioProcessorEditor& editor)
{
    auto& panel = editor.getPages().mixer->fxMixerPanel;
    auto* window = &editor;
    auto& actions = editor.getLoomworkBridge().getActions();

    // One row per rack layer that plays (none while the plain instrument makes the sound), in the rack's colour;
    // a row's id is its layer
    panel.getCallbacks().getSourceRows = [&actions]
    {
        const auto colour = getRackStyle().audioColour.getARGB();
        std::vector<FxMixerPanel::SourceRow> rows;

        for (const auto& layer : actions.getSourceRows())
            rows.push_back ({ layer.layer, layer.label, colour, layer.gain, layer.peak, layer.mute });

        return rows;
    };

    // The rack's own layer edits: a gain drag is recorded as one step at the rack's next refresh, a mute as one
    panel.getCallbacks().onSourceRowGain = [&actions] (int layer, float gain) { actions.setLayerGain (layer, gain); };
    panel.getCallbacks().onSourceRowMute = [&actions] (int layer) { actions.toggleLayerMute (layer); };

    // The source's name opens what makes the sound: the Sound page (the rack page there while the rack plays)
    panel.getCallbacks().onSourceClicked = [window]
    { window->setEditorView (VelmoraAudioProcessorEditor::Page::sound); };
}

void MixerPanelRequests::update (VelmoraAudioProcessorEditor& editor)
{
    // The panel's own tick keeps the rows' values current; a layer added or removed, or the rack turned on or off,
    // changes their number, which sizes the panel and its page again
    auto& panel = editor.getPages().mixer->fxMixerPanel;

    if (panel.getCallbacks().getSourceRows
        && panel.getCallbacks().getSourceRows().size() != panel.getSourceRowsShown().size())
        panel.refreshSources();
}

void MixerPanelRequests::releaseSourceRows (VelmoraAudioProcessorEditor& editor)
{
    auto& panel = editor.getPages().mixer->fxMixerPanel;
    panel.getCallbacks().getSourceRows = nullptr;
    panel.getCallbacks().onSourceRowGain = nullptr;
    panel.getCallbacks().onSourceRowMute = nullptr;
    panel.getCallbacks().onSourceClicked = nullptr;
}

} // namespace velmora::ui

#include "ui/editor/shell/EditorMenus.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/editor/files/ScrivetOpenDialog.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/widgets/ConfirmDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int newSongBeats = 64;
} // namespace

//==============================================================================
void EditorMenus::showNewScrivetConfirmation()
{
    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();
    juce::WeakReference<EditorMenus> safeThis (this);
    editor.showInWindowConfirmation (makeNewWorkspaceConfirm(),
                                     [safeThis] (bool confirmed)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->newWorkspace (confirmed);
                                     });
}

void EditorMenus::showClearScansConfirmation()
{
    juce::WeakReference<EditorMenus> safeThis (this);
    editor.showInWindowConfirmation (
        std::make_unique<ConfirmDialog> (
            "Clear all scan layers?",
            "Every spectrogram layer in this session will be removed. Your notes and synth are not affected.",
            "Clear All", true, "Cancel"),
        [safeThis] (bool confirmed)
        {
            if (safeThis == nullptr)
                return;

            removeOwnedChildAndDeleteLater (safeThis->editor, safeThis->editor.getDialogs().inWindowAlert);

            // Through the roll, which also ends a conversion of a layer and drops its preview notes
            if (confirmed)
                safeThis->editor.getPages().roll->pianoRoll.getTools().getScan().clearScanLayers();
        });
}

void EditorMenus::newWorkspace (bool confirmed)
{
    // The confirmation is inside its own callback: it goes once that has returned
    if (editor.getDialogs().inWindowAlert != nullptr)
        removeOwnedChildAndDeleteLater (editor, editor.getDialogs().inWindowAlert);

    editor.getSoundPage().hostedPluginEditor.showPluginEditor();

    if (! confirmed)
        return;

    // The playlist: one empty 16-beat pattern on "MAIN", shown in the roll before the old patterns are freed
    auto& arrangement = side.getDocument().getArrangement();
    side.getDocument().resetArrangementSnapshot();
    arrangement.clear (16.0);
    side.getDocument().ensureDefaultPattern();

    if (const auto* bound = arrangement.findBoundPattern())
        editor.getPlaylistPage().selectPattern (bound->id, 0.0);

    arrangement.clearPatterns();

    // Notes, lanes, cues, the hosted synth, effects, named states, rack, mappings and the document's identity
    side.resetToNewScrivet();
    side.getDocument().refreshArrangementSnapshot (true);

    // The roll's view: 64 beats from the start
    auto view = editor.getPages().roll->pianoRoll.getViewport();
    view.setTimelineBeats (newSongBeats);
    view.setScrollBeat (0.0f);
    view.setZoomX (std::clamp (view.getZoomX(), 1.0f, 8.0f));
    editor.getPages().roll->pianoRoll.getViewMoves().setViewport (view);

    // No loop: the marker is ghosted, so playback never wraps
    editor.getTransportView().clearLoop();

    auto& settings = side.getSettings();
    settings.loopStartBar.store (editor.getTransportView().loopStartBar);
    settings.loopEndBeat.store (editor.getTransportView().loopEndBeat);
    settings.loopEndManual.store (false);
    settings.loopMarkerGhosted.store (true);
    settings.loopCount.store (0.0);
    editor.getPages().roll->pianoRoll.getPanels().getPlaybackSettings().setPlaybackValues (1.0, 0.0);
    side.getTransport().setLoopRange (0.0, model::endlessLoopEndBeats);

    const auto ranges = side.getTransport().getTransportRange();
    side.getTransport().setTransportRange (false, ranges.playRangeStart, ranges.playRangeEnd);

    editor.getPages().roll->pianoRoll.getTools().getScan().clearScanLayers();

    editor.getSoundPage().hostedPluginEditor.closeFloatWindow();
    editor.getSoundPage().hostedPluginEditor.clearPluginEditor();

    // The built-in synth plays: the mapping strip names it, and the Sound page shows its panel
    editor.getSoundPage().paramMappingStrip.setPluginHeader ("Velmora Synth", "Fully MPE compatible out of the box", 0);

    if (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound)
    {
        editor.getSoundPage().hostedPluginEditor.setVisible (false);
        editor.getSoundPage().builtInSynthShell.showSynthTab();
        editor.getSoundPage().builtInSynthShell.setBounds (editor.getSoundPage().hostedPluginEditor.getBounds());
        editor.getSoundPage().builtInSynthShell.setVisible (true);
        editor.getSoundPage().placeMappingControls();
        editor.getSoundPage().paramMappingStrip.setVisible (false);
    }

    // The empty document counts as saved
    editor.getFiles().setLastStoredVersion (editor.getFiles().editVersion());
    editor.getPages().roll->pianoRoll.repaint();
    editor.repaint();
}

} // namespace velmora::ui

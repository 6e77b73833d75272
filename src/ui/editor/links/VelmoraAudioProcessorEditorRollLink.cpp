#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/links/TrackpadLink.h"
#include "ui/playlist/PlaylistWindow.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The window around the roll. The lesson overlay's questions about what lies outside the canvas go to the editor's
// lesson operations (LessonAnchors).
juce::Rectangle<int> VelmoraAudioProcessorEditor::RollLink::getEditorAnchorBounds (const juce::String& anchorName)
{
    return owner.getLessonAnchors().lessonAnchorArea (anchorName);
}

bool VelmoraAudioProcessorEditor::RollLink::isEditorStepReached (const juce::String& stepName)
{
    return owner.getLessonAnchors().isLessonConditionMet (stepName);
}

bool VelmoraAudioProcessorEditor::RollLink::isEditorAnchorHidden (const juce::String& anchorName)
{
    return owner.getLessonAnchors().isBendRangeDialogNeeded (anchorName);
}

bool VelmoraAudioProcessorEditor::RollLink::isSoundPageReady()
{
    return owner.getLessonAnchors().isHostedEditorShowing();
}

bool VelmoraAudioProcessorEditor::RollLink::isEditorDialogOpen()
{
    return owner.getLessonAnchors().shouldLessonStandAside();
}

juce::Rectangle<int> VelmoraAudioProcessorEditor::RollLink::getBendRangeAnchorBounds()
{
    return owner.getLessonAnchors().bendRangeDialogArea();
}

void VelmoraAudioProcessorEditor::RollLink::placeEditorOverlay (juce::Rectangle<int>) {}

void VelmoraAudioProcessorEditor::RollLink::onRequestEditorLayout() { owner.resized(); }

namespace
{
/** True while a key the roll passed on is being offered around the window: a panel that hands its unused keys
    back to the roll must not get the same key again.
*/
bool rollLinkKeyBeingForwarded = false;
} // namespace

// A key the roll did not use: the playlist, while it shows, takes its edit keys (Delete and Backspace, its Ctrl
// keys); else the panel of the window that has the keyboard focus gets it, unless it is the roll or holds it.
bool VelmoraAudioProcessorEditor::RollLink::forwardKeyToEditor (const juce::KeyPress& key)
{
    if (rollLinkKeyBeingForwarded)
        return false;

    const juce::ScopedValueSetter<bool> forwarding (rollLinkKeyBeingForwarded, true);
    auto& playlist = owner.getPlaylistPage().playlistView;

    if (playlist.isVisible() && playlist.isShowing() && playlist.handleEditKey (key))
        return true;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto& roll = owner.getPianoRoll();

    if (focused == nullptr || focused == &owner || ! owner.isParentOf (focused) || focused == &roll
        || roll.isParentOf (focused) || focused->isParentOf (&roll) || focused == &playlist
        || playlist.isParentOf (focused))
        return false;

    return focused->keyPressed (key);
}

// The hosted plug-in's editor floats in its own window, or docks back into the Sound page
void VelmoraAudioProcessorEditor::RollLink::onTogglePluginWindow()
{
    auto& view = owner.getSoundPage().hostedPluginEditor;

    if (view.isFloating())
        view.setEditorDetached (false);
    else if (view.hasPluginEditor())
        view.setEditorDetached (true);
}

void VelmoraAudioProcessorEditor::RollLink::applyUiScale (int oldPercent, int newPercent)
{
    // Full screen keeps the display's size; the transform and the limits follow at once
    owner.parts->windowFrame->applyUiScaleChange (oldPercent, newPercent,
                                                  owner.parts->windowFrame->getFit().isFullscreen());
}

void VelmoraAudioProcessorEditor::RollLink::onToggleFullscreen()
{
    owner.parts->windowFrame->getFit().toggleFullscreen();
}

bool VelmoraAudioProcessorEditor::RollLink::isFullscreen() { return owner.parts->windowFrame->getFit().isFullscreen(); }

// Opens the playlist when it is closed; an open one in its own window comes to the front
void VelmoraAudioProcessorEditor::RollLink::onShowPlaylist()
{
    if (! owner.getPanelWindows().isPlaylistOpen())
    {
        owner.getPanelWindows().setPlaylistOpen (true);
        return;
    }

    if (auto* window = owner.getPanelWindows().getPlaylistWindow(); window != nullptr && window->isVisible())
        window->toFront (true);
}

void VelmoraAudioProcessorEditor::RollLink::onShowMidiSettings() { owner.getMidiSettings().showMidiSettings (-1); }

void VelmoraAudioProcessorEditor::RollLink::onShowTrackpad() { owner.getTrackpadLink().showTrackpadPanel(); }

//==============================================================================
// The document: the editor's own commands, and the audio export's estimate for the Export panel.
void VelmoraAudioProcessorEditor::RollLink::onOpenScrivetFile (const juce::File& file)
{
    owner.getFiles().openScrivetFile (file.getFullPathName());
}

void VelmoraAudioProcessorEditor::RollLink::onSaveScrivet() { owner.getFiles().saveScrivet(); }

void VelmoraAudioProcessorEditor::RollLink::onSaveScrivetAs() { owner.getFiles().showSaveScrivetAsChooser(); }

void VelmoraAudioProcessorEditor::RollLink::onExportMidi (int) { owner.getFiles().showExportMidiChooser(); }

void VelmoraAudioProcessorEditor::RollLink::onExportAudio() { owner.getAudioExporter().exportAudio(); }

juce::String VelmoraAudioProcessorEditor::RollLink::getExportEstimate()
{
    return owner.getAudioExporter().estimateAudioExport();
}

//==============================================================================
// The extensions' recipe calls go to the window's recipes; patterns are selected and the playback scope switched
// through the editor; the roll's previews play on the processor's preview transport. The arrangement's
// history shares its step order with the note stores', so the roll's undo takes whichever step is newer.
std::uint64_t VelmoraAudioProcessorEditor::RollLink::getArrangementHistoryStamp (bool redo)
{
    return (std::uint64_t) std::max<std::int64_t> (0, owner.side.getDocument().getArrangement().getNewestSerial (redo));
}

void VelmoraAudioProcessorEditor::RollLink::stepArrangementHistory (bool redo)
{
    auto& arrangement = owner.side.getDocument().getArrangement();

    if (! (redo ? arrangement.redo() : arrangement.undo()))
        return;

    arrangement.markChanged();

    // A step that took away the edited pattern leaves the roll on the first pattern that holds notes (not triggers)
    auto& playlist = owner.getPlaylistPage();

    if (arrangement.findPattern (playlist.getPlaybackModes().getEditedPatternId()) == nullptr)
    {
        for (const auto& pattern : arrangement.patterns)
        {
            if (pattern != nullptr && ! pattern->isTrigger)
            {
                playlist.selectPattern (pattern->id, 0.0);
                break;
            }
        }
    }

    onArrangementChanged();
}

// What plays follows the changed arrangement; the playlist shows it, and a pattern or track more or less changes the
// layout
void VelmoraAudioProcessorEditor::RollLink::onArrangementChanged()
{
    owner.side.getDocument().rebuildArrangementPlayback();
    owner.parts->pages->playlist->playlistView.repaint();
    owner.resized();
}

void VelmoraAudioProcessorEditor::RollLink::onSelectPattern (int patternId)
{
    owner.getPlaylistPage().selectPattern (patternId, 0.0);
}

bool VelmoraAudioProcessorEditor::RollLink::onSelectPatternSlot (int) { return false; }

void VelmoraAudioProcessorEditor::RollLink::onTogglePlayback (double beat)
{
    // The own clock stops when it runs; while the host plays, the host's transport is in charge.
    if (owner.side.getTransport().isInternalClockRunning())
        owner.side.getPreviewControl().togglePreviewPlayback (0.0);
    else if (! owner.side.getTransport().getHostTransport().hostPlaying.load())
        owner.side.getPreviewControl().togglePreviewPlayback (beat);
}

void VelmoraAudioProcessorEditor::RollLink::onPlaybackScopeChanged (bool timeline)
{
    owner.getPlaylistPage().requestTimelinePlayback (timeline);
}

// The roll's own previews loop on the internal clock as the editor's kind; another owner's preview (the chord
// tool's, an extension's) is not the roll's to stop or to report.
bool VelmoraAudioProcessorEditor::RollLink::onStartPreview (const std::vector<NoteData>& notes, double startBeat,
                                                            double lengthBeats)
{
    return owner.side.getPreviewControl().startPreview (notes, startBeat, lengthBeats, true,
                                                        ProcessorPreview::editorKind);
}

void VelmoraAudioProcessorEditor::RollLink::onStopPreview()
{
    owner.side.getPreviewControl().stopPreview (ProcessorPreview::editorKind);
}

bool VelmoraAudioProcessorEditor::RollLink::isPreviewPlaying()
{
    auto& preview = owner.side.getPreviewControl();
    return preview.isPreviewActive() && preview.getPreviewKind() == ProcessorPreview::editorKind
           && owner.side.getTransport().isInternalClockRunning();
}

bool VelmoraAudioProcessorEditor::RollLink::startToolAudition (const std::vector<NoteData>& notes, double startBeat,
                                                               double lengthBeats)
{
    return owner.side.getPreviewControl().startPreview (notes, startBeat, lengthBeats, true,
                                                        ProcessorPreview::extensionKind);
}

void VelmoraAudioProcessorEditor::RollLink::updateToolAudition (const std::vector<NoteData>& notes, double startBeat,
                                                                double lengthBeats)
{
    owner.side.getPreviewControl().updatePreviewNotes (notes, startBeat, lengthBeats, ProcessorPreview::extensionKind);
}

bool VelmoraAudioProcessorEditor::RollLink::isToolAuditionRunning()
{
    auto& preview = owner.side.getPreviewControl();
    return preview.isPreviewActive() && preview.getPreviewKind() == ProcessorPreview::extensionKind;
}

void VelmoraAudioProcessorEditor::RollLink::stopToolAudition()
{
    owner.side.getPreviewControl().stopPreview (ProcessorPreview::extensionKind);
}

juce::var VelmoraAudioProcessorEditor::RollLink::onRecipeApiCall (const juce::String& call, const juce::var& args)
{
    return owner.getRecipes().handleRecipeApiCall (call, args);
}

juce::StringArray VelmoraAudioProcessorEditor::RollLink::getRackMacroNames()
{
    return owner.parts->loomworkBridge != nullptr
               ? owner.parts->loomworkBridge->getActions().moduleActions.listModuleMacros().labels
               : juce::StringArray();
}

void VelmoraAudioProcessorEditor::RollLink::onAddMacroLane (int index)
{
    if (owner.parts->loomworkBridge != nullptr)
        owner.parts->loomworkBridge->getActions().moduleActions.drawListedMacro (index);
}

} // namespace velmora::ui

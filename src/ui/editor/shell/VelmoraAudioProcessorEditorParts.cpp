/*
 * Gives other code access to the window's parts and state, which sit behind the single parts
 * pointer. Most getters dereference an owning pointer without a null test, so they may be called
 * only after the constructor has made that part and before Parts is destroyed. The timer tick
 * refreshes some of the state handed out here, such as the transport, and acts on other values,
 * such as the current page and the status anchor.
 */
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// What the window hands out of its parts and its own state

const TransportView& VelmoraAudioProcessorEditor::getTransportView() const noexcept { return parts->transport; }
// The view is a member held by value, and every timer tick overwrites it with a fresh
// TransportView::read. The reference stays valid across ticks but its numbers do not stay the
// same; copy it to compare two moments.
TransportView& VelmoraAudioProcessorEditor::getTransportView() noexcept { return parts->transport; }
ScrivetFileCommands& VelmoraAudioProcessorEditor::getFiles() noexcept { return *parts->files; }
ScrivetAutosave& VelmoraAudioProcessorEditor::getAutosave() noexcept { return *parts->autosave; }
AudioExporter& VelmoraAudioProcessorEditor::getAudioExporter() noexcept { return *parts->audioExporter; }
VoiceCommands& VelmoraAudioProcessorEditor::getVoice() noexcept { return *parts->voice; }
EditorMenus& VelmoraAudioProcessorEditor::getMenus() noexcept { return *parts->menus; }
MidiSettingsCommands& VelmoraAudioProcessorEditor::getMidiSettings() noexcept { return *parts->midiSettings; }
MpeCheckRun& VelmoraAudioProcessorEditor::getMpeCheck() noexcept { return *parts->mpeCheck; }
MidiDeviceNotices& VelmoraAudioProcessorEditor::getMidiDeviceNotices() noexcept { return *parts->midiDeviceNotices; }
ViewStateMirror& VelmoraAudioProcessorEditor::getViewStateMirror() noexcept { return *parts->viewStateMirror; }
RecipeActions& VelmoraAudioProcessorEditor::getRecipes() noexcept { return *parts->recipeActions; }
// Unlike its neighbours this is a raw pointer that starts as null, so it must be set before the
// first call.
EditorServices& VelmoraAudioProcessorEditor::getServices() noexcept { return *parts->services; }
EditorWindowFrame& VelmoraAudioProcessorEditor::getWindowFrame() noexcept { return *parts->windowFrame; }
EditorHeader& VelmoraAudioProcessorEditor::getHeader() noexcept { return *parts->header; }
EditorStartupJobs& VelmoraAudioProcessorEditor::getStartupJobs() noexcept { return *parts->startupJobs; }
// Returned as a pointer because the pill may be absent; test it for null, as updateOutputModePill
// does.
VelmoraAudioProcessorEditor::OutputModePill* VelmoraAudioProcessorEditor::getOutputModePill() noexcept
{
    return parts->outputModePill.get();
}
VelmoraAudioProcessorEditor::Page VelmoraAudioProcessorEditor::getCurrentPage() const noexcept
{
    return parts->currentPage;
}
const juce::String& VelmoraAudioProcessorEditor::getSoundName() const noexcept { return parts->soundName; }
StartupNews& VelmoraAudioProcessorEditor::getStartupNews() noexcept { return *parts->startupNews; }
FolderMoveNotice& VelmoraAudioProcessorEditor::getFolderMoveNotice() noexcept { return *parts->folderMoveNotice; }
ScanAudio& VelmoraAudioProcessorEditor::getScanAudio() noexcept { return *parts->scanAudio; }
LessonAnchors& VelmoraAudioProcessorEditor::getLessonAnchors() noexcept { return *parts->lessonAnchors; }
// A unique_ptr does not pass constness on to what it points at, so the const return type is what
// keeps this overload read-only.
const LessonAnchors& VelmoraAudioProcessorEditor::getLessonAnchors() const noexcept { return *parts->lessonAnchors; }
Templates& VelmoraAudioProcessorEditor::getTemplates() noexcept { return *parts->templates; }
// Only stores the rectangle; the status line moves at the next tick, when placeStatusBar adds the
// positions of the roll page and the roll to it. A width or height of zero or less hides the line
// over the roll.
void VelmoraAudioProcessorEditor::setStatusAnchor (juce::Rectangle<int> anchorInRoll) noexcept
{
    parts->statusAnchor = anchorInRoll;
}
// A copy, so it does not follow a later layout.
juce::Rectangle<int> VelmoraAudioProcessorEditor::getPageArea() const noexcept { return parts->pageArea; }
EditorDialogs& VelmoraAudioProcessorEditor::getDialogs() noexcept { return *parts->dialogs; }
TrackpadLink& VelmoraAudioProcessorEditor::getTrackpadLink() noexcept { return *parts->trackpadLink; }
VideoLink& VelmoraAudioProcessorEditor::getVideoLink() noexcept { return *parts->videoLink; }
PanelWindows& VelmoraAudioProcessorEditor::getPanelWindows() noexcept { return *parts->panelWindows; }
PageStack& VelmoraAudioProcessorEditor::getPages() noexcept { return *parts->pages; }
LoomworkPageBridge& VelmoraAudioProcessorEditor::getLoomworkBridge() noexcept { return *parts->loomworkBridge; }
VelmoraAudioProcessorEditor::RollLink& VelmoraAudioProcessorEditor::getRollLink() noexcept { return *parts->rollLink; }
RecordDrain& VelmoraAudioProcessorEditor::getRecordDrain() noexcept { return *parts->recordDrain; }
// Read from the juce::Timer base, not from parts: 0 while the timer is stopped. The value changes
// when updateTimerRate restarts the timer; 60 Hz, for example, reads as 16 ms because JUCE divides
// 1000 by the rate in whole numbers.
int VelmoraAudioProcessorEditor::getTimerPeriodMs() const noexcept { return getTimerInterval(); }
EditorDiagnostics& VelmoraAudioProcessorEditor::getDiagnostics() noexcept { return *parts->diagnostics; }
HeaderPainter& VelmoraAudioProcessorEditor::getHeaderPainter() noexcept { return *parts->headerPainter; }
HeaderPaintControl& VelmoraAudioProcessorEditor::getHeaderControl() noexcept { return *parts->headerControl; }
SynthQuickStartCard& VelmoraAudioProcessorEditor::getSynthCard() noexcept { return *parts->synthQuickStartCard; }

} // namespace velmora::ui

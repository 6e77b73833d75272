#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollToolWindows.h"

#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The shown pattern: its store and offset, its loop and marks
void PianoRollEditor::setSequence (NoteSequence& store, double offsetBeats)
{
    if (&store == document.getStore() && offsetBeats == patternOffset)
        return;

    endTransientEdits();

    document.setStore (store);
    patternOffset = offsetBeats;

    // The groove the grid uses travels with the roll to the store it edits
    partContext.setGroove (snapping.getGroove());

    document.syncNotesFromStore();
    lfoEdit.dropIfStale (document.getStore());
    repaint();
}

void PianoRollEditor::endTransientEdits()
{
    // The Expression tool's preview goes back into the old store first, as its Cancel does
    if (toolWindows.exprToolWindow != nullptr)
        getExpressionTool().cancelExpressionTool();

    // The open note tools are cancelled first, on the store they previewed in
    toolLaunchers->cancelOpenTools();
    // So is an extension tool's preview
    getInstalledExtensions().releaseExtensionUi();

    // The tools' state on the old store: the edited LFO, the panels that work on its notes, and the notes the
    // tool windows kept to show what they change
    lfoEdit.setTarget (-1, -1, document.getStore());
    if (tuningPanels != nullptr)
        tuningPanels->closeJiRatioDialog();

    for (const auto panel : { InCanvasPanel::setPitch, InCanvasPanel::stretchBpm, InCanvasPanel::adjustTiming })
        setInCanvasPanelOpen (panel, false);

    noteLayerView->setAdjustTimingOpen (false);
    noteLayerView->clearLfoPreviews();
    toolLaunchers->getQuantizeSourceNotes().clear();
    noteLayerView->clearAdjustTimingSourceNotes();

    // Every tool window and overlay but the tutorial's goes, with a text prompt still open
    toolWindows.closeAllButTutorial();
    closeToolWindowOf (*this, confirmDialog);

    // The selection and what the pointer marks are ids of the old store's notes
    selection.clearNotes();
    selection.clearPrimary();
    selection.clearCurveParts();
    clearTransientMarks();
    pointerHover.clearTransient();

    // Previews that still sound
    previews.stopAuditionNote();
    previews.stopScrubAudition();
    bool sent = false;
    previews.releaseHeldNotes (sent);
}

void PianoRollEditor::setPatternLoop (const RollPatternLoop& loop)
{
    playback.setPatternLoop (loop);
    repaint();
}

void PianoRollEditor::setTriggerPatternMark (bool isTrigger)
{
    playback.setTriggerPatternMark (isTrigger);
    repaint();
}

void PianoRollEditor::setTimelineSwitch (bool timelineShown)
{
    if (headerStripPresses->timelineSourceIsTimeline == timelineShown)
        return;

    headerStripPresses->timelineSourceIsTimeline = timelineShown;
    repaint();
}

} // namespace velmora::ui

#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollChordTool.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollStampPanel.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::CanvasSides::makeChordAudition (PianoRollEditor& canvas)
{
    auto& state = *canvas.stateParts;
    auto& commands = *canvas.commandParts;

    commands.chordAuditionBuilder = makeChordAuditionBuilder (*commands.chordBuilder, commands.chordTool);
    commands.chordAudition =
        std::make_unique<RollChordAudition> (state.partContext, state.previews, state.playback, commands.chordTool);

    auto& audition = *commands.chordAudition;
    audition.builder = commands.chordAuditionBuilder.get();
    audition.computerKeyboard = state.computerKeyboard.get();

    // The pointer: the row and snapped beat under it; above the note area, or outside the roll, the note area's
    // middle row
    audition.pointer = [&canvas]
    {
        auto& view = canvas.stateParts->viewport;
        const auto area = view.getNoteArea();
        auto at = canvas.getMouseXYRelative().toFloat();

        if (! canvas.getLocalBounds().toFloat().contains (at) || at.y < area.getY())
            at.y = area.getCentreY();

        RollChordAudition::Pointer p;
        p.row = view.yToNoteNumber (at.y);
        p.beat = canvas.stateParts->partContext.snapBeatClamped (view.xToBeat (at.x), false);
        p.buttonDown =
            juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && canvas.isMouseOverOrDragging (true);
        return p;
    };

    // The keys: the capture first, then the audition key and Space with the Stamp tool
    auto& keys = *canvas.pressParts->keys;
    keys.onAuditionKeyCapture = [&audition] (const juce::KeyPress& key) { return audition.captureAuditionKey (key); };
    keys.onStampAuditionKey = [&audition] (const juce::KeyPress& key) { return audition.auditionKeyPressed (key); };
    keys.onStampSpace = [&audition] { return audition.spacePressed(); };

    // The placement's anchor and ghost length are what the audition hears; a new anchor sounds its chord and a
    // dismissed one ends it
    auto& placement = *commands.chordPlacement;
    audition.anchorNoteId = [&placement] { return placement.chordAnchorNoteId; };
    audition.ghostLength = [&placement] { return placement.chordGhostLength; };
    placement.hooks.previewChord = [&audition]
    {
        audition.chordAuditionSignature = 0;
        audition.previewChord();
    };
    placement.hooks.cancelChordPreview = [&audition] { audition.cancelChordPreview(); };
    placement.hooks.buildChordPreviewNotes = [&audition]
    {
        std::vector<NoteData> notes;
        double start = 0.0, length = 0.0;
        audition.buildChordPreviewNotes (notes, start, length);
        return notes;
    };

    // The previews hear the chord tool: the hover chord under the pointer, and the anchor's chord after an
    // arrow-key move
    auto& links = state.previews.chordLinks;
    links.buildChordPreviewNotes = [&audition] (std::vector<NoteData>& out, double& start, double& length)
    { return audition.buildChordPreviewNotes (out, start, length); };
    links.stampHoverAllowed = [&canvas, &placement]
    {
        const auto& panel = *canvas.commandParts->stampPanel;
        const auto at = canvas.getMouseXYRelative().toFloat();
        return canvas.stateParts->toolState.currentTool == RollTool::stamp && ! panel.isDragging()
               && canvas.stateParts->viewport.getNoteArea().contains (at) && ! placement.panelContains (at.x, at.y);
    };
    links.anchorPreviewOn = [&audition, &placement]
    { return audition.chordPreviewEnabled && placement.getChordToolAnchorNote() != nullptr; };
    links.refreshChordAnchor = [&placement]
    {
        const int before = placement.chordAnchorNoteId;
        placement.updateChordAnchorFocus();
        return placement.chordAnchorNoteId != before;
    };
    links.startChordPreviewPlayback = [&audition] { return audition.startChordPreviewPlayback (false, false); };
    links.playChordOnce = [&audition] (const std::vector<NoteData>& notes) { audition.playChordLiveOnce (notes); };

    // The side panel's preview toggle, key chip and Reset
    auto& panelLinks = commands.stampPanel->links;
    panelLinks.isChordPreviewOn = [&audition] { return audition.chordPreviewEnabled; };
    panelLinks.setChordPreviewOn = [&audition] (bool on) { audition.setChordPreviewEnabled (on); };
    panelLinks.releaseAuditionNotes = [&audition] { audition.releaseAuditionNotes(); };
    panelLinks.cancelChordPreview = [&audition] { audition.cancelChordPreview(); };
    panelLinks.isCapturingAuditionKey = [&audition] { return audition.auditionKeyCapturing; };
    panelLinks.toggleAuditionKeyCapture = [&audition, &canvas]
    {
        audition.beginAuditionKeyCapture();

        if (audition.auditionKeyCapturing)
            canvas.grabKeyboardFocus();
    };
    panelLinks.resetAuditionKey = [&audition] { audition.resetAuditionKey(); };

    // Play, stop and the roll hidden end the preview and the follow notes
    canvas.pressParts->spaceTransport->onCancelChordPreview = [&audition]
    {
        audition.cancelChordPreview();
        audition.releaseAuditionNotes();
    };
}

} // namespace velmora::ui

// The Stamp tool's presses on the note canvas: the custom chord card and the side panel first, then the anchor's
// "Add chord" button, the Highlight-select band and toggles, the presses on notes (Shift toggles, block and note
// moves, the anchor) and the placements on empty grid (a ghost chord, or the chosen stamp on the Stamps tab).

#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Takes a note out of the selection; a primary taken out gives way to the lowest selected id that remains. */
void stampDeselectNote (RollSelection& selection, int id)
{
    selection.deselectNote (id);

    if (selection.getPrimaryId() == id)
        selection.setPrimaryId (selection.getNoteIds().empty() ? -1 : *selection.getNoteIds().begin());
}
} // namespace

//==============================================================================
bool RollCanvasPresses::pressStampOverlays (const juce::MouseEvent& e, float x, float y)
{
    auto* placement = stampPlacement;

    if (placement == nullptr || ctx.tools.currentTool != RollTool::stamp)
        return false;

    // The open custom chord card takes every Stamp press, on the canvas or in the panel
    if (placement->isCustomChordEditorOpen())
    {
        if (placement->hooks.pressCustomChordEditor != nullptr)
            placement->hooks.pressCustomChordEditor (e, x, y);

        ctx.services.repaintCanvas();
        return true;
    }

    // Any press inside the side panel is the panel's (its Stamps tab's right presses included)
    if (placement->panelContains (x, y))
    {
        if (placement->hooks.pressStampPanel != nullptr)
            placement->hooks.pressStampPanel (e, x, y);

        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

void RollCanvasPresses::pressStamp (const juce::MouseEvent& e, float x, float y)
{
    auto* placement = stampPlacement;
    auto* store = ctx.document.getStore();

    if (placement == nullptr || store == nullptr)
        return;

    const auto mods = e.mods;
    auto& selection = ctx.selection;

    // The anchor's "Add chord" button builds the chord on it
    if (placement->getChordToolAnchorNote() != nullptr && placement->addChordButtonBounds.contains (x, y))
    {
        placement->commitChordBuild();
        return;
    }

    const int id = noteAt (x, y);

    // The Highlight-select binding: a rubber band from empty canvas, a selection toggle on a note
    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods))
    {
        if (id < 0)
        {
            if (! mods.isShiftDown())
                selection.clearNotes();

            gesture.box().selectsPoints = false;
            beginRubberBand (x, y);
            ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
        }
        else if (selection.isNoteSelected (id))
        {
            stampDeselectNote (selection, id);
        }
        else
        {
            selection.selectNote (id);
        }

        ctx.services.repaintCanvas();
        return;
    }

    if (id >= 0)
    {
        // Shift toggles the note (adding keeps the primary in the set); the note becomes the primary one
        if (mods.isShiftDown())
        {
            if (selection.containsNote (id))
            {
                stampDeselectNote (selection, id);
            }
            else
            {
                if (selection.getPrimaryId() >= 0)
                    selection.selectNote (selection.getPrimaryId());

                selection.selectNote (id);
                selection.setPrimaryId (id);
            }

            ctx.services.repaintCanvas();
            return;
        }

        // A press on one of several selected notes moves them as a block
        if (selection.noteCount() >= 2 && selection.containsNote (id))
        {
            selection.setPrimaryId (id);
            canvas.armBlockMove (id, x, y, false);
            gesture.noteDrags().blockMove.duplicatePending = false;
            placement->stampNoteDragActive = true;
            ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
            ctx.services.repaintCanvas();
            return;
        }

        // Otherwise the note alone is selected; on the Chords tab it becomes the chord's anchor
        selection.setNoteIds ({ id });
        selection.setPrimaryId (id);
        selection.clearCurveParts();

        if (placement->panelMode() == 0)
            placement->focusAnchorFromPress (id);

        canvas.armNoteMove (id, x, y, false);
        placement->stampNoteDragActive = true;
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        ctx.services.repaintCanvas();
        return;
    }

    // Empty canvas: the anchor goes first (that press places nothing)
    if (placement->dropAnchor())
        return;

    if (const auto* stamp = placement->chosenStamp(); placement->panelMode() == 1 && stamp != nullptr)
    {
        placement->placeStampAt (*stamp, ctx.snapBeatClamped (ctx.viewport.xToBeat (x), false),
                                 ctx.viewport.yToNoteNumber (y));
        return;
    }

    placement->beginChordPlacement (x, y);
}

bool RollCanvasPresses::pressStampRight (float x, float y)
{
    auto* placement = stampPlacement;

    // A right press on empty grid with an anchor drops it and ends the chord preview
    if (placement != nullptr && noteAt (x, y) < 0 && placement->getChordToolAnchorNote() != nullptr)
    {
        placement->chordAnchorNoteId = -1;

        if (placement->hooks.cancelChordPreview != nullptr)
            placement->hooks.cancelChordPreview();

        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
        ctx.services.repaintCanvas();
        return true;
    }

    // Otherwise the note under the press is erased and the erase sweep starts
    pressStampErase (x, y);
    return true;
}

} // namespace velmora::ui

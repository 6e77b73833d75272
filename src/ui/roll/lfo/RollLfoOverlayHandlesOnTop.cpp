/*
 * Repaints the handles of pitch points above the LFO overlay by gathering the ids of the notes
 * that own selected points and passing each such note to the note painter, clipped to the note
 * area.
 */
#include "ui/roll/lfo/RollLfoOverlay.h"

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/view/RollViewport.h"

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollLfoOverlay::drawCurveHandlesOnTop (juce::Graphics& g, bool pointsHidden)
{
    if ((! lfoEdit.isOpen() && lfoEdit.pullUpRails.empty()) || ! ctx.selection.hasPoints() || pointsHidden)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (ctx.viewport.getNoteArea().toNearestInt());
    std::set<int> noteIds;

    // The selection holds a note id and point index pair per point; the set folds several points
    // of one note into one id.
    for (const auto& [id, index] : ctx.selection.getPoints())
        noteIds.insert (id);

    for (const auto& note : ctx.document.notes)
    {
        // The edited LFO's note keeps its widgets uncluttered
        if (note.ghosted || noteIds.count (note.id) == 0 || note.id == lfoEdit.getNoteId())
            continue;

        painter.drawPitchPointHandles (g, note, false);
    }
}

} // namespace velmora::ui

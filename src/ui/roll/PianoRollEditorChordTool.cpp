/*
 * Forwards chord stepping to the chord tool, hands out the chord builder and tells which clicks on
 * the key column belong to the stamp tool.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollTool.h"
#include "ui/roll/stamp/RollChordBuilder.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollChordBuilder& PianoRollEditor::getChordBuilder() noexcept { return *commandParts->chordBuilder; }

void PianoRollEditor::stepChordToolSelection (int which, int direction)
{
    commandParts->chordTool.stepChordToolSelection (which, direction);
    // A stopped timer is started at 33 ms; a running one keeps its interval.
    stateParts->playback.startTimerIfStopped (33);
    repaint();
}

bool PianoRollEditor::isStampKeyClick (float x, float y) const
{
    // The header's lower edge counts as inside and the column's right edge as outside; the strip
    // edge is excluded.
    const auto& view = stateParts->viewport;
    return stateParts->toolState.currentTool == RollTool::stamp && x < (float) view.getKeyWidth()
           && y >= (float) view.getHeaderHeight() && ! RollCursors::keyStripEdgeAt (view, {}, x, y);
}
} // namespace velmora::ui

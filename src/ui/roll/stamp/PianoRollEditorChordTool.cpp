#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/tools/RollTool.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollChordBuilder& PianoRollEditor::Tools::getChordBuilder() noexcept { return *canvas.commandParts->chordBuilder; }

// The compact bar's step: starts the animation timer and repaints.
void PianoRollEditor::stepChordToolSelection (int which, int direction)
{
    commandParts->chordTool.stepChordToolSelection (which, direction);
    stateParts->playback.startTimerIfStopped (33);
    repaint();
}

// A key of the keyboard strip: below the header, left of the key width, not on the strip's right-edge grab band.
bool PianoRollEditor::isStampKeyClick (float x, float y) const
{
    const auto& view = stateParts->viewport;
    return stateParts->toolState.currentTool == RollTool::stamp && x < (float) view.getKeyWidth()
           && y >= (float) view.getHeaderHeight() && ! RollCursors::keyStripEdgeAt (view, {}, x, y);
}
} // namespace velmora::ui

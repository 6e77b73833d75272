#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/paint/RollNoteStrikes.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The strike labels and the runner, as the editor's timer and the paint pass reach them
RollNoteStrikes& PianoRollEditor::Painters::getNoteStrikes() noexcept { return *canvas.paintParts->noteStrikes; }
RollRunner& PianoRollEditor::Painters::getRunner() noexcept { return *canvas.paintParts->runner; }

} // namespace velmora::ui

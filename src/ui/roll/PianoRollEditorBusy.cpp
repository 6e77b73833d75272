#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollPointerRouter.h"

#include "ui/roll/RollToolWindows.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PianoRollEditor::isAnyGestureActive() const noexcept
{
    const auto& g = pressParts->pointerRouter->pointerState();
    const auto& nav = g.navigation();

    return g.getDragMode() != RollGesture::DragMode::none || g.isEditGestureActive()
           || pressParts->lanePresses->isGestureActive() || g.box().active || g.scrub().active || g.segmentMove().active
           || g.handleDrag().active || g.noteLaneHandleDrag().active || g.ccHandleDrag().active
           || g.lfoSpanDrag().noteId >= 0 || g.lfoCreateDrag().noteId >= 0 || g.dragOut().active
           || g.repeatSpanDrag().part != 0 || nav.dockMoving || nav.dockResizing || nav.panActive || nav.edgeDrag;
}

// True while the user is in the middle of something in the roll: a gesture, or one of its dialogs, panels or tool
// windows open and visible.
bool PianoRollEditor::isBusy() const noexcept
{
    return isAnyGestureActive() || (commandParts->confirmDialog != nullptr && commandParts->confirmDialog->isVisible())
           || commandParts->toolWindows.isAnyShowing();
}

} // namespace velmora::ui

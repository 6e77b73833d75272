#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "ui/roll/tools/RollToolWindows.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PianoRollEditor::isAnyGestureActive() const noexcept
{
    return pressParts->pointerRouter->getGestureQueries().isPointerGestureRunning()
           || pressParts->lanePresses->isGestureActive();
}

// True while the user is in the middle of something in the roll: a gesture, or one of its dialogs, panels or tool
// windows open and visible.
bool PianoRollEditor::isBusy() const noexcept
{
    return isAnyGestureActive() || (commandParts->confirmDialog != nullptr && commandParts->confirmDialog->isVisible())
           || commandParts->toolWindows.isAnyShowing();
}

} // namespace velmora::ui

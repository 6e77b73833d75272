#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollPointerRouter.h"

#include "ui/roll/RollToolWindows.h"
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

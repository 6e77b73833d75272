#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/view/RollSongLength.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================

} // namespace velmora::ui

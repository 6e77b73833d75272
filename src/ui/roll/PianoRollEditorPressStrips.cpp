#include "ui/roll/PianoRollEditor.h"

#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollSongLength.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================

} // namespace velmora::ui

#include "ui/roll/PianoRollEditor.h"

#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollSongLength.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
float PianoRollEditor::getSongEndX() const noexcept { return stateParts->songLength->getSongEndLineX(); }

} // namespace velmora::ui

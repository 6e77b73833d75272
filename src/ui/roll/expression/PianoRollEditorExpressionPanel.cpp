/*
 * Opens or closes the expression panel by changing two pieces of state together: the panel's own
 * open flag and the viewport's dock slide.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/view/RollSongLength.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/lanes/LaneNames.h"
#include "ui/roll/lanes/LaneValuePrompt.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLaneViews.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::setExpressionPanelOpen (bool open) noexcept
{
    stateParts->exprPanel.setOpen (open);
    // The slide takes its end value in one step, 1 for open and 0 for closed, so viewport and
    // panel agree when this returns.
    stateParts->viewport.setDockSlide (open ? 1.0f : 0.0f);
}

} // namespace velmora::ui

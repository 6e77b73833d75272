/*
 * Opens or closes the expression panel and moves the dock to its end position in the same call.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollSongLength.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/LaneNames.h"
#include "ui/roll/LaneValuePrompt.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollLaneGeometry.h"
#include "ui/roll/RollLaneViews.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::setExpressionPanelOpen (bool open) noexcept
{
    stateParts->exprPanel.setOpen (open);
    // The slide is set straight to 1 for open or 0 for closed, so the panel state and the
    // viewport's layout value agree as soon as the call returns.
    stateParts->viewport.setDockSlide (open ? 1.0f : 0.0f);
}

} // namespace velmora::ui

/*
 * Works out the rectangle of the roll's canvas body from the viewport and header bands, and resets
 * the hover marks, which are spread over the paint parts and the pointer router's repeat span.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollRepeatSpanPainter.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The canvas body and transient marks
juce::Rectangle<float> PianoRollEditor::getCanvasBodyBounds() const
{
    const auto area = stateParts->viewport.getNoteArea();
    // The body starts one strip height above the header's lower edge, so a header of 60 with a
    // strip of 20 gives y = 40.
    const float y = (float) (stateParts->viewport.getHeaderHeight() - stateParts->headerBands.getStripHeight());
    // Inset by one pixel left, right and bottom but not at the top: with a component height of 500
    // and y = 40 the height is 459, ending at 499.
    return { area.getX() + 1.0f, y, area.getWidth() - 2.0f, (float) getHeight() - y - 1.0f };
}

// Overwrites each mark without checking its old value, so repeated calls leave the same state.
void PianoRollEditor::clearTransientMarks()
{
    paintParts->noteLayerView->setTransientMarkBeat (-1.0);
    paintParts->pointerHover.setPoint (-1, -1);
    paintParts->pointerHover.setGripNearNoteId (-1);
    paintParts->pointerHover.setGripUnderPointer (false, -1);
    // This hover state is held by the router's repeat span, not the paint parts, so it needs its
    // own reset.
    getPointerRouter().getRepeatSpan().repeatSpanHoverPart = 0;
    paintParts->quickActionRail.setHoveredIndex (-1);
}

} // namespace velmora::ui

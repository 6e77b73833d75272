/*
 * Passes left-button presses to the perform overlay and the live tools, either of which may be
 * null. pressPerformPanel reports whether the overlay took the press, while pressPerform returns
 * nothing.
 */
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/tools/RollLiveTools.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollCanvasPresses::pressPerformPanel (const juce::MouseEvent& e, float x, float y)
{
    auto* overlay = performOverlay;

    if (overlay == nullptr || ! e.mods.isLeftButtonDown())
        return false;

    bool changed = false;
    const auto result = overlay->press ({ x, y }, changed);

    // Repainting follows the changed flag, so it happens even if the press was not taken.
    if (changed)
        ctx.services.repaintCanvas();

    return result == PerformOverlay::Press::taken;
}

void RollCanvasPresses::pressPerform (const juce::MouseEvent& e, float x, float y)
{
    if (auto* live = liveTools; live != nullptr && e.mods.isLeftButtonDown())
        live->pressPerform ({ x, y }, e.mods);
}

} // namespace velmora::ui

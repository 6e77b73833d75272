/*
 * Holds the ghost mode as 0, 1 or 2, passes it on to the layer source and offers it in a popup
 * menu. Menu item ids are the mode plus one, because JUCE returns 0 for a dismissed menu.
 */
#include "ui/roll/panels/RollLayersPanel.h"

#include "processor/plugin/sides/RollLayerSource.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"

#include "ui/UiNamespace.h"

// The Layers card's ghost mode: what the ghosts of the other patterns show, and its menu.

namespace velmora::ui
{

void RollLayersPanel::setGhostMode (int mode)
{
    // The clamped value goes to panel and source alike, so a call with 7 stores 2 in both.
    ghostMode = juce::jlimit (0, 2, mode);

    if (auto* s = source())
        s->setGhostMode (ghostMode);

    ctx.services.repaintCanvas();
}

juce::PopupMenu RollLayersPanel::buildGhostModeMenu (int mode)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Ghosts of this scrivet's other patterns");
    menu.addItem (1, "Song - what plays with this clip on the timeline", true, mode == 0);
    menu.addItem (2, "Beats - the other patterns at the same beats", true, mode == 1);
    menu.addItem (3, "Off", true, mode == 2);
    return menu;
}

void RollLayersPanel::showGhostModeMenu()
{
    auto menu = buildGhostModeMenu (ghostMode);

    // The callback can run after the canvas is gone; the SafePointer is then null and the result
    // is dropped before this is used.
    juce::Component::SafePointer<juce::Component> safe (&canvas);
    const auto screen = canvas.localAreaToGlobal (areas.ghostMode.getSmallestIntegerContainer());
    RollMenu::show (menu, juce::PopupMenu::Options().withTargetScreenArea (screen),
                    [this, safe] (int result)
                    {
                        if (safe != nullptr)
                            applyGhostModeMenuResult (result);
                    });
}

void RollLayersPanel::applyGhostModeMenuResult (int result)
{
    // A dismissed menu's 0 leaves the mode alone; a result of 2 sets mode 1.
    if (result >= 1 && result <= 3)
        setGhostMode (result - 1);
}

} // namespace velmora::ui

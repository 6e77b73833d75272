#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollViewMoves.h"

#include "engine/settings/AppSettings.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/tuning/TuneFromPanel.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float navBarFullHeight = 22.0f;
} // namespace

//==============================================================================
void PianoRollEditor::resized()
{
    viewport.setCanvasSize (getWidth(), getHeight());

    for (auto* child : getChildren())
        childBoundsChanged (child);

    if (toolWindows.tutorialOverlay != nullptr)
        if (auto* parent = toolWindows.tutorialOverlay->getParentComponent())
            toolWindows.tutorialOverlay->setBounds (parent->getLocalBounds());

    if (toolWindows.tuneFromPanel != nullptr)
        toolWindows.tuneFromPanel->setBounds (getLocalBounds());

    viewMoves->placeViewInitially();
}

void PianoRollEditor::childBoundsChanged (juce::Component* child)
{
    if (child == nullptr || layoutGuard || ! toolWindows.isPanelAreaWindow (child))
        return;

    const auto area = canvasLayout->getPanelArea();

    // A window larger than the area is left where the user put it
    if (child->getWidth() > area.getWidth() || child->getHeight() > area.getHeight())
        return;

    const auto keepInside = [] (int pos, int areaStart, int areaSize, int size)
    { return pos < areaStart ? areaStart : std::min (pos, areaStart + std::max (0, areaSize - size)); };

    const int x = keepInside (child->getX(), area.getX(), area.getWidth(), child->getWidth());
    const int y = keepInside (child->getY(), area.getY(), area.getHeight(), child->getHeight());

    if (x == child->getX() && y == child->getY())
        return;

    // Moving the child calls back into this function; the guard makes that call return at once
    const bool wasGuarded = layoutGuard;
    layoutGuard = true;
    child->setTopLeftPosition (x, y);
    layoutGuard = wasGuarded;
}

//==============================================================================
void PianoRollEditor::computeHeaderHeight()
{
    headerBands.compute ((int) navBarFullHeight, 1.0f, navControls->navDockOpen);
    viewport.setHeaderHeight (headerBands.getTotalHeight());
}

} // namespace velmora::ui

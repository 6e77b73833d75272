#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollNavControls.h"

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
constexpr float initialScrollRow = 55.0f;
constexpr double initialCentrePitch = 72.0;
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

    placeViewInitially();
}

void PianoRollEditor::placeViewInitially()
{
    if (initialScrollDone || getHeight() <= 0)
        return;

    const float visibleRows = 128.0f / viewport.getZoomY();

    if (! std::isfinite (visibleRows) || visibleRows <= 1.0f)
        return;

    initialScrollDone = true;

    // A view restored from the saved state keeps its own position
    if (viewport.getScrollRow() != initialScrollRow)
        return;

    const float rows = viewport.hasFoldedRows() ? (float) viewport.getFoldedRows().size() : 128.0f;
    float lo = -visibleRows * 0.25f;
    float hi = rows - visibleRows + visibleRows * 0.25f;

    if (lo > hi)
        lo = hi = (lo + hi) * 0.5f;

    const float target = (float) viewport.pitchToRowPosition (initialCentrePitch) - visibleRows * 0.5f + 0.5f;
    viewport.setScrollRow (target < lo ? lo : std::min (hi, target));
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

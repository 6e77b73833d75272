#include "ui/roll/PianoRollEditor.h"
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
constexpr float sideColumnWidth = 52.0f;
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

    const auto area = getPanelArea();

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
juce::Rectangle<int> PianoRollEditor::getPanelArea() const
{
    const int sideColumn = (int) std::ceil (sideColumnWidth);
    int width = getWidth() - sideColumn;
    int height = getHeight() - viewport.getHeaderHeight();

    if (width < 2)
        width = 1;

    if (height < 2)
        height = 1;

    return { 0, viewport.getHeaderHeight(), width, height };
}

void PianoRollEditor::computeHeaderHeight()
{
    headerBands.compute ((int) navBarFullHeight, 1.0f, navControls->navDockOpen);
    viewport.setHeaderHeight (headerBands.getTotalHeight());
}

//==============================================================================
namespace
{
/** A rectangle with negative sizes taken as empty, clipped to the component. */
juce::Rectangle<int> clippedBand (juce::Rectangle<int> bounds, int x, int y, int w, int h) noexcept
{
    return juce::Rectangle<int> (x, y, std::max (0, w), std::max (0, h)).getIntersection (bounds);
}
} // namespace

juce::Rectangle<int> PianoRollEditor::getHeaderBounds() const noexcept
{
    return clippedBand (getLocalBounds(), 0, 0, getWidth(), viewport.getHeaderHeight());
}

juce::Rectangle<int> PianoRollEditor::getTopBandBounds() const noexcept
{
    return clippedBand (getLocalBounds(), 0, 0, getWidth(), headerBands.getRulerHeight());
}

juce::Rectangle<int> PianoRollEditor::getNavBarBounds() const noexcept
{
    return clippedBand (getLocalBounds(), 0, headerBands.getRulerHeight(), getWidth(), headerBands.getNavBarHeight());
}

juce::Rectangle<int> PianoRollEditor::getRulerBounds() const noexcept
{
    return clippedBand (getLocalBounds(), 0, headerBands.getRulerHeight() + headerBands.getNavBarHeight(), getWidth(),
                        headerBands.getStripHeight());
}

juce::Rectangle<int> PianoRollEditor::getKeyColumnBounds() const noexcept
{
    const auto noteArea = viewport.getNoteArea();
    return clippedBand (getLocalBounds(), 0, viewport.getHeaderHeight(), viewport.getKeyWidth(),
                        (int) noteArea.getHeight());
}

juce::Rectangle<int> PianoRollEditor::getLanesAreaBounds() const noexcept
{
    const int top = std::max (viewport.getHeaderHeight(), (int) viewport.getNoteArea().getBottom());
    return clippedBand (getLocalBounds(), 0, top, getWidth(), getHeight() - viewport.getBottomBarHeight() - top);
}

juce::Rectangle<int> PianoRollEditor::getBottomBarBounds() const noexcept
{
    const int top = std::max (viewport.getHeaderHeight(), getHeight() - viewport.getBottomBarHeight());
    return clippedBand (getLocalBounds(), 0, top, getWidth(), getHeight() - top);
}

} // namespace velmora::ui

/*
 * Scrolls the roll while the pointer is near or past an edge of the note area, by a step that
 * grows with the square of its depth in the edge zone.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollScrollLimits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float edgeZone = 60.0f;

float clampUnit (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }
} // namespace

//==============================================================================
void PianoRollEditor::autoScrollAtEdges (float x, float y, bool horizontalOnly)
{
    const auto area = viewport.getNoteArea();

    if (x < area.getX() + edgeZone)
    {
        // 30 px inside the zone gives t = 0.5 and a step of 0.35 * 0.25 = 0.0875 beats; at the
        // edge or beyond, t stays at 1.
        const float t = clampUnit ((area.getX() + edgeZone - x) / edgeZone);
        // Scrolling left stops at beat 0, but a view already at -2 stays there instead of jumping
        // to 0.
        viewport.setScrollBeat (
            std::max (viewport.getScrollBeat() - 0.35f * t * t, std::min (viewport.getScrollBeat(), 0.0f)));
    }

    if (x > area.getRight() - edgeZone)
    {
        const float t = clampUnit ((x - (area.getRight() - edgeZone)) / edgeZone);
        viewport.setScrollBeat (viewport.getScrollBeat() + (0.35f * t * t));
    }

    if (horizontalOnly)
        return;

    if (y < area.getY() + edgeZone)
    {
        const float t = clampUnit ((area.getY() + edgeZone - y) / edgeZone);
        viewport.setScrollRow (viewport.clampVerticalScroll (viewport.getScrollRow() - 0.3f * t * t));
    }

    if (y > area.getBottom() - edgeZone)
    {
        const float t = clampUnit ((y - (area.getBottom() - edgeZone)) / edgeZone);
        viewport.setScrollRow (viewport.getScrollRow() + (0.3f * t * t));
    }

    // A timeline shorter than the view would give a negative limit, so it is raised to 0.
    viewport.setScrollBeat (
        clampHorizontalScroll (viewport, viewport.getScrollBeat(),
                               std::max ((float) viewport.getTimelineBeats() - viewport.getVisibleBeatCount(), 0.0f)));
    viewport.setScrollRow (viewport.clampVerticalScroll (viewport.getScrollRow()));
}

} // namespace velmora::ui

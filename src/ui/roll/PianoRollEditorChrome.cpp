#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasQueries.h"
#include "ui/roll/RollScrollLimits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::scrollRowsBy (float steps)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (steps))
        return;

    const float rows = viewport.getVisibleRowCount();
    viewport.setScrollRow (
        RollCanvasQueries::clampRow (viewport.getScrollRow() + 0.1f * rows * steps, rows, viewport.getRowCount()));
    repaint();
}

void PianoRollEditor::centreViewOnBeat (double beat)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (beat))
        return;

    viewport.setScrollBeat (clampHorizontalScroll (viewport, (float) (beat - viewport.getVisibleBeatCount() / 2.0),
                                                   getMaxHorizontalScroll()));
    repaint();
}

void PianoRollEditor::centreViewOn (double beat, double pitch)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (beat) || ! std::isfinite (pitch))
        return;

    const float rows = viewport.getVisibleRowCount();
    viewport.setScrollBeat (clampHorizontalScroll (viewport, (float) (beat - viewport.getVisibleBeatCount() / 2.0),
                                                   getMaxHorizontalScroll()));
    viewport.setScrollRow (RollCanvasQueries::clampRow ((float) viewport.pitchToRowPosition (pitch) - rows / 2.0f, rows,
                                                        viewport.getRowCount()));
    repaint();
}

} // namespace velmora::ui

/*
 * Answers three questions about the view: whether it follows the playhead, how far it may scroll,
 * and where the content ends in whole bars.
 */
#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PianoRollEditor::isViewFollowingPlayhead() const noexcept
{
    // A host beat below zero counts as no host position, so only the roll's own playback can then
    // make the view follow.
    return follow.getMode() > 0
           && (playback.isRunning() || (rollHost != nullptr && rollHost->getLastHostBeat() >= 0.0));
}

float PianoRollEditor::getMaxHorizontalScroll() const noexcept
{
    // Zoom 4 shows a quarter of the timeline, so 64 beats can scroll by 64 * (1 - 1/4) = 48. At
    // zoom 1 or below the limit is 0.
    return std::max (0.0f, (float) viewport.getTimelineBeats() * (1.0f - 1.0f / viewport.getZoomX()));
}

// namespace

//==============================================================================
double PianoRollEditor::computeContentEndBeat() const
{
    double end = 0.0;

    for (const auto& n : document.notes)
        end = std::max (end, n.start + n.length);

    // A set song length can only extend the end; notes beyond it still count.
    if (hasSongLength && songLengthBeats > 0.0)
        end = std::max (end, songLengthBeats);

    const double bar = std::max (1.0e-6, snapping.getBeatsPerBar());
    // Rounds up to a full bar and returns at least one, even for an empty roll. With 4-beat bars
    // an end of 9 gives 12. The small subtraction keeps an end of 8 plus a rounding error at 8,
    // where a bare ceil would give 12.
    return std::max (bar, std::ceil (end / bar - 1.0e-9) * bar);
}

} // namespace velmora::ui

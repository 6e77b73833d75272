#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollScrollLimits.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The row the camera path's offsets are counted from. */
constexpr double cameraBaseRow = 55.0;
} // namespace

//==============================================================================
void PianoRollEditor::updateTimelineForFrame (int contentEndBeats, bool dragInProgress)
{
    // A timeline of no beats would make every beat-to-pixel division infinite
    const int end = std::max (1, contentEndBeats);

    if (dragInProgress)
    {
        // The timeline never shrinks under a drag
        if (end > viewport.getTimelineBeats() && viewport.getTimelineBeats() > 0)
        {
            viewport.setZoomX (viewport.getZoomX() * ((float) end / (float) viewport.getTimelineBeats()));
            viewport.setTimelineBeats (end);
        }
    }
    else
    {
        // Scaling the zoom keeps the visible beat span while the timeline grows
        if (! notePainter->getPaintSettings().autoExpandTimeline && end > viewport.getTimelineBeats()
            && viewport.getTimelineBeats() > 0)
            viewport.setZoomX (viewport.getZoomX() * ((float) end / (float) viewport.getTimelineBeats()));

        viewport.setTimelineBeats (end);
    }

    viewport.setTimelineBeats (std::max (1, viewport.getTimelineBeats()));

    if (! std::isfinite (viewport.getZoomX()))
        viewport.setZoomX (1.0f);

    viewport.setZoomX (std::clamp (viewport.getZoomX(), 1.0f, std::max ((float) viewport.getTimelineBeats(), 128.0f)));
}

void PianoRollEditor::updateScrollForFrame()
{
    const float visibleBeats = (float) viewport.getTimelineBeats() / viewport.getZoomX();
    const float maxScroll = std::max (0.0f, (float) viewport.getTimelineBeats() - visibleBeats);
    const bool following = follow.getMode() != 0 && playback.isRunning();

    if (following)
    {
        const double beat = playback.getPlayheadBeat();
        viewport.setScrollBeat ((float) (beat - visibleBeats * 0.5));

        if (follow.followsCameraPath())
        {
            viewport.setScrollRow (viewport.clampVerticalScroll (
                (float) (RollFollow::evaluateCameraPath (follow.getCameraPath(), beat) + cameraBaseRow)));
        }
        else if (follow.followsNote())
        {
            const auto it = std::find_if (document.notes.begin(), document.notes.end(),
                                          [this] (const NoteData& n) { return n.id == follow.getNoteId(); });

            if (it != document.notes.end() && beat >= it->start - 1.0 && beat <= it->start + it->length + 1.0)
            {
                const double visibleRows = viewport.getVisibleRowCount();
                const double maxRow = std::max (0.0, (double) viewport.getRowCount() - visibleRows);
                const double pitch = (double) it->pitch + it->pitchOffsetAt (beat);
                const double target = std::clamp (viewport.pitchToRowPosition (pitch) - visibleRows * 0.5, 0.0, maxRow);
                const double smoothing = notePainter->getPaintSettings().cameraFollowSmoothing;

                viewport.setScrollRow (
                    viewport.getScrollRow()
                    + ((float) ((1.0 - 0.98 * smoothing) * (target - (double) viewport.getScrollRow()))));
            }
        }

        if (const float drift = notePainter->getPaintSettings().cameraDrift; drift > 0.0f)
        {
            const double t = (double) juce::Time::getMillisecondCounter() * 0.001;
            const double w = 6.2832;

            viewport.setScrollRow (
                viewport.getScrollRow()
                + ((float) (drift * 1.5
                            * (0.3 * std::sin (1.41 * w * t + 2.3) + 0.5 * std::sin (0.37 * w * t + 1.7)
                               + 0.2 * std::sin (4.13 * w * t + 0.9)))));
            viewport.setScrollBeat (viewport.getScrollBeat()
                                    + ((float) (drift * 0.8
                                                * (0.3 * std::sin (1.17 * w * t) + 0.5 * std::sin (0.31 * w * t)
                                                   + 0.2 * std::sin (3.73 * w * t)))));
        }
    }
    else if (const auto restored = follow.takeViewToRestore())
    {
        viewport.setScrollBeat (restored->first);
        viewport.setScrollRow (restored->second);
    }

    // A scroll that is not a number (a broken view or playhead) would hide every layer for good
    if (! std::isfinite (viewport.getScrollBeat()))
        viewport.setScrollBeat (0.0f);

    if (! std::isfinite (viewport.getScrollRow()))
        viewport.setScrollRow (viewport.clampVerticalScroll ((float) cameraBaseRow));

    if (following)
    {
        follow.rememberView (viewport.getScrollBeat(), viewport.getScrollRow());
        return;
    }

    viewport.setScrollBeat (clampHorizontalScroll (viewport, viewport.getScrollBeat(), maxScroll));
}

} // namespace velmora::ui

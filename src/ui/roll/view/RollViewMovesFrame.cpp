/*
 * Works out where the view stands for one frame, in a fixed order: base scroll, sway, repair of
 * non-finite values, then either storing or limiting. While following, the playhead sets the beat,
 * and the camera path or followed note sets the row. Otherwise a view handed back by the follow
 * object is applied first. Both paths write straight into the shared viewport, so later steps
 * build on what earlier ones stored.
 */
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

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

void RollViewMoves::updateScrollForFrame (float followSmoothing, float cameraShake)
{
    const float visibleBeats = (float) view.getTimelineBeats() / view.getZoomX();
    const float maxScroll = std::max (0.0f, (float) view.getTimelineBeats() - visibleBeats);
    const bool following = follow.getMode() != 0 && ctx.playback.isRunning();

    if (following)
    {
        const double beat = ctx.playback.getPlayheadBeat();
        // Left unclamped so the playhead stays centred even near the start: with 32 visible beats
        // and the playhead at beat 4, the scroll becomes -12.
        view.setScrollBeat ((float) (beat - visibleBeats * 0.5));

        if (follow.followsCameraPath())
        {
            view.setScrollRow (view.clampVerticalScroll (
                (float) (RollFollow::evaluateCameraPath (follow.getCameraPath(), beat) + cameraBaseRow)));
        }
        else if (follow.followsNote())
        {
            const auto it = std::find_if (ctx.document.notes.begin(), ctx.document.notes.end(),
                                          [this] (const NoteData& n) { return n.id == follow.getNoteId(); });

            // The note pulls the view from one beat before its start to one beat after its end; a
            // note at beat 8 of length 2 counts from 7 to 11. Outside that span, or when the id is
            // not found, the row stays put.
            if (it != ctx.document.notes.end() && beat >= it->start - 1.0 && beat <= it->start + it->length + 1.0)
            {
                const double visibleRows = view.getVisibleRowCount();
                // Kept at 0 or more because std::clamp needs its upper bound not to be below the
                // lower one, which few folded rows would otherwise cause.
                const double maxRow = std::max (0.0, (double) view.getRowCount() - visibleRows);
                const double pitch = (double) it->pitch + it->pitchOffsetAt (beat);
                const double target = std::clamp (view.pitchToRowPosition (pitch) - visibleRows * 0.5, 0.0, maxRow);
                const double smoothing = (double) followSmoothing;

                // Moves a share of the remaining distance per frame: smoothing 0 jumps to the
                // target, 0.5 covers 51 percent and 1 covers 2 percent.
                view.setScrollRow (view.getScrollRow()
                                   + ((float) ((1.0 - 0.98 * smoothing) * (target - (double) view.getScrollRow()))));
            }
        }

        if (const float shake = cameraShake; shake > 0.0f)
        {
            const double t = juce::Time::getMillisecondCounterHiRes() * 0.001;
            const double w = 6.2832;

            // The three weights add up to 1, so a shake of 1 shifts a frame by at most 1.5 rows
            // here and 0.8 beats below.
            view.setScrollRow (view.getScrollRow()
                               + ((float) (shake * 1.5
                                           * (0.3 * std::sin (1.41 * w * t + 2.3) + 0.5 * std::sin (0.37 * w * t + 1.7)
                                              + 0.2 * std::sin (4.13 * w * t + 0.9)))));
            view.setScrollBeat (view.getScrollBeat()
                                + ((float) (shake * 0.8
                                            * (0.3 * std::sin (1.17 * w * t) + 0.5 * std::sin (0.31 * w * t)
                                               + 0.2 * std::sin (3.73 * w * t)))));
        }
    }
    else if (const auto restored = follow.takeViewToRestore())
    {
        // The beat still passes the clamp at the end; the row is taken as it is unless it is not
        // finite.
        view.setScrollBeat (restored->first);
        view.setScrollRow (restored->second);
    }

    // A scroll that is not a number (a broken view or playhead) would hide every layer for good
    if (! std::isfinite (view.getScrollBeat()))
        view.setScrollBeat (0.0f);

    if (! std::isfinite (view.getScrollRow()))
        view.setScrollRow (view.clampVerticalScroll ((float) cameraBaseRow));

    if (following)
    {
        // Stored after the finite checks, so a broken value is never remembered. Returning here
        // skips the horizontal clamp, which would pull the playhead off centre near the ends.
        follow.rememberView (view.getScrollBeat(), view.getScrollRow());
        return;
    }

    view.setScrollBeat (clampHorizontalScroll (view, view.getScrollBeat(), maxScroll));
}

} // namespace velmora::ui

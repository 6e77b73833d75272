/*
 * Settles the view before a frame is painted. updateTimelineForFrame sets the timeline's length
 * and zoom, and updateScrollForFrame, which divides by that zoom, must run after it. During
 * playback with a follow mode on, the scroll is taken from the playhead and from a camera path or
 * a followed note; otherwise a saved view is restored if there is one, and the scroll is clamped.
 * All results go into the shared viewport.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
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
        if (end > stateParts->viewport.getTimelineBeats() && stateParts->viewport.getTimelineBeats() > 0)
        {
            // The visible span is the length divided by the zoom, so both grow by the same factor:
            // 64 beats at zoom 2 become 128 at zoom 4, and 32 beats stay visible. The zoom comes
            // first because the factor needs the old length.
            stateParts->viewport.setZoomX (stateParts->viewport.getZoomX()
                                           * ((float) end / (float) stateParts->viewport.getTimelineBeats()));
            stateParts->viewport.setTimelineBeats (end);
        }
    }
    else
    {
        // Scaling the zoom keeps the visible beat span while the timeline grows
        if (! paintParts->notePainter->getPaintSettings().autoExpandTimeline
            && end > stateParts->viewport.getTimelineBeats() && stateParts->viewport.getTimelineBeats() > 0)
            stateParts->viewport.setZoomX (stateParts->viewport.getZoomX()
                                           * ((float) end / (float) stateParts->viewport.getTimelineBeats()));

        // Outside a drag the timeline may shrink too, and then the zoom is not scaled: going from
        // 128 to 64 beats at zoom 2 cuts the visible span from 64 to 32 beats.
        stateParts->viewport.setTimelineBeats (end);
    }

    // The drag branch can leave a length of zero untouched, so the lower limit is applied again
    // for both.
    stateParts->viewport.setTimelineBeats (std::max (1, stateParts->viewport.getTimelineBeats()));

    // Has to come before the clamp, which would let a NaN through.
    if (! std::isfinite (stateParts->viewport.getZoomX()))
        stateParts->viewport.setZoomX (1.0f);

    // Zoom 1 shows the whole timeline. The upper limit allows zooming in to one beat or closer:
    // 256 beats stop at zoom 256, while 16 beats may go to 128, an eighth of a beat.
    stateParts->viewport.setZoomX (std::clamp (stateParts->viewport.getZoomX(), 1.0f,
                                               std::max ((float) stateParts->viewport.getTimelineBeats(), 128.0f)));
}

void PianoRollEditor::updateScrollForFrame()
{
    const float visibleBeats = (float) stateParts->viewport.getTimelineBeats() / stateParts->viewport.getZoomX();
    // The last scroll position that still fills the view: 64 beats at zoom 4 show 16, which leaves
    // 48.
    const float maxScroll = std::max (0.0f, (float) stateParts->viewport.getTimelineBeats() - visibleBeats);
    const bool following = stateParts->follow.getMode() != 0 && stateParts->playback.isRunning();

    if (following)
    {
        const double beat = stateParts->playback.getPlayheadBeat();
        // Puts the playhead in the middle of the view. Near the start this goes negative on
        // purpose of centring: beat 2 with 16 visible beats gives -6.
        stateParts->viewport.setScrollBeat ((float) (beat - visibleBeats * 0.5));

        if (stateParts->follow.followsCameraPath())
        {
            stateParts->viewport.setScrollRow (stateParts->viewport.clampVerticalScroll (
                (float) (RollFollow::evaluateCameraPath (stateParts->follow.getCameraPath(), beat) + cameraBaseRow)));
        }
        else if (stateParts->follow.followsNote())
        {
            const auto it =
                std::find_if (stateParts->document.notes.begin(), stateParts->document.notes.end(),
                              [this] (const NoteData& n) { return n.id == stateParts->follow.getNoteId(); });

            // The note is followed from one beat before its start to one beat after its end.
            // Outside that window, or when its id is no longer in the document, the row stays
            // where it is.
            if (it != stateParts->document.notes.end() && beat >= it->start - 1.0
                && beat <= it->start + it->length + 1.0)
            {
                const double visibleRows = stateParts->viewport.getVisibleRowCount();
                const double maxRow = std::max (0.0, (double) stateParts->viewport.getRowCount() - visibleRows);
                const double pitch = (double) it->pitch + it->pitchOffsetAt (beat);
                // The top row that centres the note's pitch at this beat, bend included, held
                // within the rows that can be scrolled to.
                const double target =
                    std::clamp (stateParts->viewport.pitchToRowPosition (pitch) - visibleRows * 0.5, 0.0, maxRow);
                const double smoothing = paintParts->notePainter->getPaintSettings().cameraFollowSmoothing;

                // Covers a fixed share of the remaining distance each frame: smoothing 0 jumps
                // straight to the target, 1 moves 2 percent. At 0.5 the share is 0.51, so row 40
                // with target 50 goes to 45.1. The step is per frame, not per second, so more
                // repaints mean a faster approach.
                stateParts->viewport.setScrollRow (
                    stateParts->viewport.getScrollRow()
                    + ((float) ((1.0 - 0.98 * smoothing) * (target - (double) stateParts->viewport.getScrollRow()))));
            }
        }

        if (const float drift = paintParts->notePainter->getPaintSettings().cameraDrift; drift > 0.0f)
        {
            const double t = (double) juce::Time::getMillisecondCounter() * 0.001;
            const double w = 6.2832;

            // The three sine weights add up to 1, so one frame's offset stays within drift * 1.5
            // rows here and drift * 0.8 beats below. The unequal rates keep the sway from
            // repeating visibly.
            stateParts->viewport.setScrollRow (
                stateParts->viewport.getScrollRow()
                + ((float) (drift * 1.5
                            * (0.3 * std::sin (1.41 * w * t + 2.3) + 0.5 * std::sin (0.37 * w * t + 1.7)
                               + 0.2 * std::sin (4.13 * w * t + 0.9)))));
            stateParts->viewport.setScrollBeat (
                stateParts->viewport.getScrollBeat()
                + ((float) (drift * 0.8
                            * (0.3 * std::sin (1.17 * w * t) + 0.5 * std::sin (0.31 * w * t)
                               + 0.2 * std::sin (3.73 * w * t)))));
        }
    }
    else if (const auto restored = stateParts->follow.takeViewToRestore())
    {
        // The restored beat still passes through the clamp at the end, while the row is used as it
        // was saved unless it is not finite.
        stateParts->viewport.setScrollBeat (restored->first);
        stateParts->viewport.setScrollRow (restored->second);
    }

    // A scroll that is not a number (a broken view or playhead) would hide every layer for good
    if (! std::isfinite (stateParts->viewport.getScrollBeat()))
        stateParts->viewport.setScrollBeat (0.0f);

    if (! std::isfinite (stateParts->viewport.getScrollRow()))
        stateParts->viewport.setScrollRow (stateParts->viewport.clampVerticalScroll ((float) cameraBaseRow));

    if (following)
    {
        // Remembers the view as shown, drift included, and leaves before the horizontal clamp,
        // which would push the playhead off centre at both ends of the timeline.
        stateParts->follow.rememberView (stateParts->viewport.getScrollBeat(), stateParts->viewport.getScrollRow());
        return;
    }

    stateParts->viewport.setScrollBeat (
        clampHorizontalScroll (stateParts->viewport, stateParts->viewport.getScrollBeat(), maxScroll));
}

} // namespace velmora::ui

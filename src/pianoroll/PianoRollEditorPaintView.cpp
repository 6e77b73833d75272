/*
 * Settles what part of the roll a frame shows. updateTimelineForFrame fixes the length in beats
 * and the zoom, and updateScrollForFrame then places the view, following the playhead, a camera
 * path or a note while playback runs. The scroll step divides by the zoom, which the timeline step
 * keeps at 1 or more, so the timeline should be settled first. evaluateCameraPath is the curve
 * lookup behind follow mode 2.
 */
#include "PianoRollEditor.h"

#include "app/AppSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The row the camera path's offsets are counted from. */
constexpr double cameraBaseRow = 55.0;

// Exact comparison with zero is meant here: a key whose four offsets are all zero has no handles,
// and two such keys are joined by a straight line.
bool hasHandles (const CurvePoint& key) noexcept
{
    return key.inX != 0.0 || key.inY != 0.0 || key.outX != 0.0 || key.outY != 0.0;
}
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
            // The zoom is set before the length because the ratio needs the old length. Growing
            // from 64 to 80 beats at zoom 4 gives zoom 5, and both 64 / 4 and 80 / 5 show 16
            // beats.
            viewport.setZoomX (viewport.getZoomX() * ((float) end / (float) viewport.getTimelineBeats()));
            viewport.setTimelineBeats (end);
        }
    }
    else
    {
        // Scaling the zoom keeps the visible beat span while the timeline grows
        if (! getPaintSettings().autoExpandTimeline && end > viewport.getTimelineBeats()
            && viewport.getTimelineBeats() > 0)
            viewport.setZoomX (viewport.getZoomX() * ((float) end / (float) viewport.getTimelineBeats()));

        // Outside a drag the timeline may also shrink. With autoExpandTimeline on, the zoom is
        // left alone, so growing from 64 to 80 beats at zoom 4 widens the view from 16 to 20
        // beats.
        viewport.setTimelineBeats (end);
    }

    // Covers a drag on a timeline still at zero, which the branch above leaves untouched.
    viewport.setTimelineBeats (std::max (1, viewport.getTimelineBeats()));

    if (! std::isfinite (viewport.getZoomX()))
        viewport.setZoomX (1.0f);

    // Zoom 1 shows the whole timeline. The upper limit lets 200 beats zoom in to a single beat,
    // and 16 beats to an eighth of a beat.
    viewport.setZoomX (std::clamp (viewport.getZoomX(), 1.0f, std::max ((float) viewport.getTimelineBeats(), 128.0f)));
}

//==============================================================================
double PianoRollEditor::evaluateCameraPath (const CurvePointList& keys, double beat) noexcept
{
    if (keys.size() < 2)
        return 0.0;

    // Outside the keys the nearest end value is held. This and the search below rely on keys being
    // sorted by t.
    if (beat < keys.front().t)
        return keys.front().value;

    if (beat > keys.back().t)
        return keys.back().value;

    for (size_t k = 0; k + 1 < keys.size(); ++k)
    {
        const auto& a = keys[k];
        const auto& b = keys[k + 1];

        if (! (beat >= a.t && beat <= b.t))
            continue;

        const double span = b.t - a.t;
        // Two keys at the same time have a span of zero; t then becomes 0 and the first key's
        // value is used, without a division by zero.
        const double t = span != 0.0 ? (beat - a.t) / span : 0.0;
        const double u = 1.0 - t;

        if (! hasHandles (a) && ! hasHandles (b))
            return u * a.value + t * b.value;

        // A cubic Bezier over the values only: t is the plain time fraction, so inX and outX do
        // not bend the timing. From value 0 with inY 3 to value 6 with outY 0, the midpoint is
        // 4.125, where a straight line gives 3.
        return u * u * u * a.value + 3.0 * u * u * t * (a.value + a.inY) + 3.0 * u * t * t * (b.value + b.outY)
               + t * t * t * b.value;
    }

    // A NaN beat ends up here, since it fails every comparison above.
    return 0.0;
}

void PianoRollEditor::updateScrollForFrame()
{
    const float visibleBeats = (float) viewport.getTimelineBeats() / viewport.getZoomX();
    const float maxScroll = std::max (0.0f, (float) viewport.getTimelineBeats() - visibleBeats);
    const bool following = followMode != 0 && playback.isRunning();

    if (following)
    {
        const double beat = getPlayheadBeat();
        // Centres the playhead. Near the start this asks for a negative scroll: beat 2 with 16
        // visible beats gives -6.
        viewport.setScrollBeat ((float) (beat - visibleBeats * 0.5));

        if (followMode == 2 && cameraPath.size() >= 2)
        {
            viewport.setScrollRow (
                viewport.clampVerticalScroll ((float) (evaluateCameraPath (cameraPath, beat) + cameraBaseRow)));
        }
        else if (followMode == 3 && followNoteId >= 0)
        {
            const auto it =
                std::find_if (notes.begin(), notes.end(), [this] (const NoteData& n) { return n.id == followNoteId; });

            // The view follows the note from one beat before it to one beat after. Outside that
            // window, or when the id is no longer found, the row scroll is not moved towards it.
            if (it != notes.end() && beat >= it->start - 1.0 && beat <= it->start + it->length + 1.0)
            {
                const double visibleRows = viewport.getVisibleRowCount();
                const double maxRow = std::max (0.0, (double) viewport.getRowCount() - visibleRows);
                const double pitch = (double) it->pitch + it->pitchOffsetAt (beat);
                const double target = std::clamp (viewport.pitchToRowPosition (pitch) - visibleRows * 0.5, 0.0, maxRow);
                const double smoothing = getPaintSettings().cameraFollowSmoothing;

                // Moves part of the way to the target each frame. Smoothing 0 jumps there at once,
                // 0.5 covers 51 percent of the distance and 1 only 2 percent.
                viewport.setScrollRow (
                    viewport.getScrollRow()
                    + ((float) ((1.0 - 0.98 * smoothing) * (target - (double) viewport.getScrollRow()))));
            }
        }

        if (const float drift = getPaintSettings().cameraDrift; drift > 0.0f)
        {
            const double t = (double) juce::Time::getMillisecondCounter() * 0.001;
            const double w = 6.2832;

            // The three sine weights add up to 1, so the sway stays within 1.5 times drift in
            // rows, and below within 0.8 times drift in beats.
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
    else
    {
        // With following off, the view counts as restored, so an old saved position is not applied
        // later. In the other modes the saved scroll is put back once after playback stops.
        if (followMode == 0)
        {
            viewRestored = true;
        }
        else if (! viewRestored)
        {
            viewport.setScrollBeat (savedScrollBeat);
            viewport.setScrollRow (savedScrollRow);
            viewRestored = true;
        }
    }

    // A scroll that is not a number (a broken view or playhead) would hide every layer for good
    if (! std::isfinite (viewport.getScrollBeat()))
        viewport.setScrollBeat (0.0f);

    if (! std::isfinite (viewport.getScrollRow()))
        viewport.setScrollRow (viewport.clampVerticalScroll ((float) cameraBaseRow));

    if (following)
    {
        // Saved after the repairs above, so a non-finite scroll is not what gets restored. The
        // early return also skips the horizontal clamp, which would undo the centring near the
        // ends.
        savedScrollBeat = viewport.getScrollBeat();
        savedScrollRow = viewport.getScrollRow();
        viewRestored = false;
        return;
    }

    viewport.setScrollBeat (clampHorizontalScroll (viewport.getScrollBeat(), maxScroll));
}

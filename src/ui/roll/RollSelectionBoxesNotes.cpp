/*
 * Stretches the selected notes by the handles of the box around them. A press stores the box,
 * copies of the notes and the grab offset in the shared noteBox state and pushes one undo step;
 * each drag event maps those copies from the old box to the new one and writes the result to the
 * store; the release gives back an unused undo step and clears the state. Since a drag starts from
 * the stored copies and not from the notes as last moved, rounding does not pile up and dragging
 * back undoes the stretch.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/RollHeaderMetrics.h"
#include "ui/roll/RollUndoGiveBack.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float handleTolerance = 6.0f;
constexpr double shortestLength = 1.0 / 64.0;
// The span used to scale the notes does not go below this, in beats, whatever the edges say.
constexpr double shortestBoxBeats = 0.25;

/** The fractional index of a pitch in an ascending list, extrapolated by the end steps beyond its ends. */
double degreeOf (const std::vector<int>& list, double pitch)
{
    // A single entry has no step to measure by, so the callers ask for at least two.
    if (list.size() < 2)
        return 0.0;

    // With the list 60, 62, 64 the pitch 61 gives 0.5, 58 gives -1 and 67 gives 3.5.
    if (pitch <= list.front())
        return (pitch - list.front()) / (double) (list[1] - list[0]);

    if (pitch >= list.back())
        return (double) (list.size() - 1) + (pitch - list.back()) / (double) (list.back() - list[list.size() - 2]);

    // The pitch lies strictly between the ends here, so entries i and i + 1 both exist.
    const auto above = std::upper_bound (list.begin(), list.end(), pitch);
    const auto i = (size_t) std::distance (list.begin(), above) - 1;
    return (double) i + (pitch - list[i]) / (double) (list[i + 1] - list[i]);
}
} // namespace

//==============================================================================
bool RollSelectionBoxes::wantsNoteBox() const { return RollHeaderMetrics::wantsNoteActionBar (getBoxSelectionState()); }

bool RollSelectionBoxes::getSelectedNotesBox (std::array<double, 4>& box) const
{
    box = { { 0.0, 0.0, 0.0, 0.0 } };
    bool any = false;

    for (const auto& n : roll.getDocument().notes)
    {
        // One non-finite start or length would spoil the minimum and maximum of the whole box, so
        // such a note is left out.
        if (! roll.getSelection().containsNote (n.id) || ! std::isfinite (n.start) || ! std::isfinite (n.length))
            continue;

        // The row's pitch without the micro offset, so that the box lines up with whole rows.
        const double pitch = n.pitch;
        includeInBox (box, any, n.start, n.start + n.length, pitch, pitch);
    }

    return any;
}

int RollSelectionBoxes::noteBoxHandleAt (float x, float y) const
{
    std::array<double, 4> box;

    if (! std::isfinite (x) || ! std::isfinite (y) || ! wantsNoteBox() || ! getSelectedNotesBox (box))
        return -1;

    // pitchToY is taken as the top of a row, so the row height is added to bring the lowest row
    // inside the box.
    const auto r = juce::Rectangle<float>::leftTopRightBottom (
        roll.getViewport().beatToX (box[0]), roll.getViewport().pitchToY (box[3]), roll.getViewport().beatToX (box[1]),
        roll.getViewport().pitchToY (box[2]) + roll.getViewport().getRowHeight());

    return RollBoxGestures::handleAt (r, { x, y }, false, handleTolerance);
}

void RollSelectionBoxes::startNoteBoxDrag (int handle, float x, float y)
{
    auto& drag = roll.getBoxGestures().noteBox;
    // Cleared before the checks, so a refused start leaves the drag inactive and the release then
    // returns false.
    drag = {};

    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y)
        || ! getSelectedNotesBox (drag.box))
        return;

    // Pushed once at the press, which makes the whole drag a single undo step. The serial lets the
    // release find that step again.
    roll.getDocument().getStore()->pushUndoState();
    drag.undoSerial = roll.getDocument().getStore()->newestUndoSerial();
    drag.active = true;
    drag.handle = handle;

    for (const auto& n : roll.getDocument().notes)
        if (roll.getSelection().containsNote (n.id))
            drag.originals[n.id] = n;

    // The grab keeps the pointer where it took the handle
    const auto edges = RollBoxGestures::edgesOf (handle);
    // An edge the handle does not move is replaced by the middle of the box, which gives side
    // handles a reference point on both axes.
    const double handleBeat = edges.start ? drag.box[0] : (edges.end ? drag.box[1] : (drag.box[0] + drag.box[1]) * 0.5);
    const double handlePitch = edges.high ? drag.box[3] : (edges.low ? drag.box[2] : (drag.box[2] + drag.box[3]) * 0.5);
    // Handle minus pointer: with the edge at beat 8 and the press at 7.9 the offset is 0.1, so a
    // pointer at 9.9 puts the edge at 10 with no jump at the start.
    drag.grabBeat = handleBeat - roll.getViewport().xToBeat (x);
    drag.grabPitch = handlePitch - roll.getViewport().yToPitch (y - roll.getViewport().getRowHeight() * 0.5f);

    if (! std::isfinite (drag.grabBeat) || ! std::isfinite (drag.grabPitch))
        drag.grabBeat = drag.grabPitch = 0.0;

    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void RollSelectionBoxes::dragNoteBox (const juce::MouseEvent& e)
{
    const auto& drag = roll.getBoxGestures().noteBox;
    const float x = e.position.x;
    const float y = e.position.y;

    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    const bool ctrl = e.mods.isCtrlDown();
    double b = roll.getViewport().xToBeat (x) + drag.grabBeat;

    // Snapping follows the grab offset, so the edge itself lands on the grid and not the pointer.
    // Ctrl turns off time snap, pitch snap and the scale alike.
    if (! ctrl && roll.getSnapping().isTimeSnapEnabled())
        b = roll.snapBeat (b, false);

    const double p = roll.getViewport().yToPitch (y - roll.getViewport().getRowHeight() * 0.5f) + drag.grabPitch;
    const bool freePitch = ctrl || ! roll.getSnapping().isPitchSnapEnabled();

    if (! std::isfinite (b) || ! std::isfinite (p))
        return;

    const auto& old = drag.box;
    auto box = old;
    const auto edges = RollBoxGestures::edgesOf (drag.handle);

    // The moving edge stops short of the opposite one, so the box cannot turn inside out.
    if (edges.start)
        box[0] = std::min (b, old[1] - shortestLength);
    if (edges.end)
        box[1] = std::max (b, old[0] + shortestLength);

    // Notes on one row, or on two adjacent semitones, stretch in time only; a range that small
    // gives no useful ratio.
    const bool severalRows = old[3] - old[2] > 1.001;

    if (severalRows && edges.high)
        box[3] = std::max (p, old[2] + 1.0);
    if (severalRows && edges.low)
        box[2] = std::min (p, old[3] - 1.0);

    const double oldDuration = old[1] - old[0];
    const double duration = std::max (shortestBoxBeats, box[1] - box[0]);
    const double oldRange = old[3] - old[2];
    // The ratio for the pitch curves: a box from 60 to 67 pulled up to 74 goes from 7 to 14
    // semitones, so k is 2.
    const double k = severalRows ? std::max (1.0, box[3] - box[2]) / oldRange : 1.0;
    const bool pitchChanged = box[2] != old[2] || box[3] != old[3];

    // With the scale locked on a 12-tone grid the pitches move by scale degrees
    std::vector<int> scale;

    // A drag that moves no pitch edge leaves the list empty, so a stretch in time does not pull
    // notes outside the scale onto it.
    if (! ctrl && roll.getKeyScale().snapsToScale() && ! roll.usesEdoGrid() && pitchChanged)
        for (int pitch = 0; pitch <= 127; ++pitch)
            if (roll.isPitchInScale (pitch))
                scale.push_back (pitch);

    const bool byDegrees = scale.size() >= 2;
    const double oldLowDegree = byDegrees ? degreeOf (scale, old[2]) : 0.0;
    const double oldHighDegree = byDegrees ? degreeOf (scale, old[3]) : 0.0;
    const double newLowDegree = byDegrees ? degreeOf (scale, box[2]) : 0.0;
    const double newHighDegree = byDegrees ? degreeOf (scale, box[3]) : 0.0;

    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        for (const auto& [id, original] : drag.originals)
        {
            // A note that has left the store since the press is skipped.
            if (! NoteEdits::hasNote (*roll.getDocument().getStore(), id))
                continue;

            int pitch = original.pitch;
            double micro = original.micro;
            const double exact = original.pitch + original.micro;

            if (byDegrees && oldHighDegree - oldLowDegree > 1.0e-9)
            {
                // In C major, a box from 60 to 67 spans degrees 35 to 39. Pulled up to 72 it ends
                // at degree 42, so the note at 64, degree 37, goes to 38.5, which rounds to 39 and
                // gives pitch 67.
                const double degree = newLowDegree
                                      + (degreeOf (scale, exact) - oldLowDegree) * (newHighDegree - newLowDegree)
                                            / (oldHighDegree - oldLowDegree);
                const auto index = (size_t) std::clamp (std::lround (degree), 0L, (long) scale.size() - 1);
                pitch = scale[index];
            }
            else if (severalRows)
            {
                const double mapped = box[2] + (exact - old[2]) * (box[3] - box[2]) / oldRange;

                if (freePitch)
                {
                    // The nearest row takes the whole part and micro the rest, so 61.3 becomes
                    // pitch 61 with micro 0.3.
                    pitch = (int) std::clamp (std::lround (mapped), 0L, 127L);
                    micro = mapped - pitch;
                }
                else if (roll.usesEdoGrid())
                {
                    const double snapped = roll.snapPitchToEdo (mapped);
                    pitch = (int) std::clamp (std::lround (snapped), 0L, 127L);
                    micro = snapped - pitch;
                }
                else
                {
                    // The note's own micro offset is taken out before rounding and stays on the
                    // note: 60.2 mapped to 62.9 rounds from 62.7 to 63 and sounds at 63.2.
                    pitch = (int) std::clamp (std::lround (mapped - original.micro), 0L, 127L);
                }
            }

            // The note's place in the old box, as a fraction. In a box from 4 to 8 a note at 6 has
            // 0.5; with the end pulled to 12 it starts at 8 and its length doubles. A box with
            // almost no duration gives 0 to avoid the division.
            const double r = oldDuration >= 0.001 ? (original.start - old[0]) / oldDuration : 0.0;
            const double start = std::max (0.0, box[0] + r * duration);
            const double length = std::max (shortestLength, duration / std::max (0.001, oldDuration) * original.length);

            if (! std::isfinite (start) || ! std::isfinite (length) || ! std::isfinite (micro))
                continue;

            NoteEdits::moveNote (*roll.getDocument().getStore(), id, pitch, start);
            NoteEdits::setNoteMicro (*roll.getDocument().getStore(), id, micro);
            NoteEdits::setNoteLength (*roll.getDocument().getStore(), id, length);

            if (! original.pitchPoints.empty())
            {
                auto points = original.pitchPoints;

                for (auto& point : points)
                {
                    // Only the heights are scaled, the value and its two handles, so the curve
                    // keeps its shape relative to the new range.
                    point.value *= k;
                    point.inY *= k;
                    point.outY *= k;
                }

                NoteEdits::setPitchPoints (*roll.getDocument().getStore(), id, std::move (points));
            }
        }
    }

    // Runs after the batch has closed, so the working copy picks up the finished edits.
    roll.syncNotesFromStore();
    roll.repaint();
}

bool RollSelectionBoxes::releaseNoteBoxStretch()
{
    auto& drag = roll.getBoxGestures().noteBox;

    if (! drag.active)
        return false;

    // A stretch that changed nothing leaves no undo step
    giveBackUnchangedUndoStep (roll.getDocument().getStore(), drag.undoSerial, drag.originals);

    drag = {};
    return endBoxDrag();
}

//==============================================================================
void RollSelectionBoxes::includeInBox (std::array<double, 4>& box, bool& any, double beatLow, double beatHigh,
                                       double pitchLow, double pitchHigh) noexcept
{
    // The first span replaces the box outright; otherwise the zeros it starts with would count as
    // a beat and a pitch.
    box = any ? std::array<double, 4> { { std::min (box[0], beatLow), std::max (box[1], beatHigh),
                                          std::min (box[2], pitchLow), std::max (box[3], pitchHigh) } }
              : std::array<double, 4> { { beatLow, beatHigh, pitchLow, pitchHigh } };
    any = true;
}

bool RollSelectionBoxes::endBoxDrag()
{
    roll.syncNotesFromStore();
    roll.setDragMode (RollGesture::DragMode::none);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

/*
 * Measures the box around the selected notes, finds its handles, stretches the notes by a handle
 * and turns a Pencil press inside a freshly boxed selection into a block move. A stretch goes
 * through start, drag and release, which share the record boxGestures.noteBox: the start pushes an
 * undo step and copies the selected notes, a drag event recomputes the notes from those copies,
 * and the release ends the gesture and clears the record. Edits are written to the document's
 * store, and syncNotesFromStore then refreshes the working notes that the box is measured from.
 */
#include "ui/roll/drags/RollSelectionBoxes.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/view/RollHeaderMetrics.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float handleTolerance = 6.0f;
// In beats: how close a dragged edge may come to the opposite one, and the least length a
// stretched note keeps.
constexpr double shortestLength = 1.0 / 64.0;
// The least duration the notes are mapped onto, so a box dragged narrower than a quarter beat
// squeezes them no further.
constexpr double shortestBoxBeats = 0.25;

/** The fractional index of a pitch in an ascending list, extrapolated by the end steps beyond its ends. */
double degreeOf (const std::vector<int>& list, double pitch)
{
    if (list.size() < 2)
        return 0.0;

    // Below the first entry the first step sets the scale, so the result is zero or negative: in a
    // list starting 0, 2, pitch -1 gives -0.5.
    if (pitch <= list.front())
        return (pitch - list.front()) / (double) (list[1] - list[0]);

    if (pitch >= list.back())
        return (double) (list.size() - 1) + (pitch - list.back()) / (double) (list.back() - list[list.size() - 2]);

    // The two returns above leave only pitches strictly between the ends, so both i and i + 1 are
    // valid indices. In 0, 2, 4, 5 pitch 3 lies halfway from index 1 to index 2 and gives 1.5.
    const auto above = std::upper_bound (list.begin(), list.end(), pitch);
    const auto i = (size_t) std::distance (list.begin(), above) - 1;
    return (double) i + (pitch - list[i]) / (double) (list[i + 1] - list[i]);
}
} // namespace

//==============================================================================
bool RollSelectionBoxes::wantsNoteBox() const { return RollHeaderMetrics::wantsNoteActionBar (getBoxSelectionState()); }

// Returns false, with the box all zeros, when no selected note has a finite start, length and
// pitch range.
bool RollSelectionBoxes::getSelectedNotesBox (std::array<double, 4>& box) const
{
    box = { { 0.0, 0.0, 0.0, 0.0 } };
    bool any = false;

    for (const auto& n : ctx.document.notes)
    {
        if (! ctx.selection.containsNote (n.id) || ! std::isfinite (n.start) || ! std::isfinite (n.length))
            continue;

        // The box takes in the curve's points and the curve itself, sampled at 21 beats across the note
        const double pitch = n.exactPitch();
        double low = pitch, high = pitch;

        // Point values are offsets from the note's own pitch: a note at 60 with a point of 2
        // reaches up to 62.
        for (const auto& p : n.pitchPoints)
        {
            low = std::min (low, pitch + p.value);
            high = std::max (high, pitch + p.value);
        }

        // The points alone are not enough, since a curve can swing beyond them between two points;
        // the samples alone could miss a point that falls between two sampled beats.
        if (! n.pitchPoints.empty())
            for (int i = 0; i <= 20; ++i)
            {
                const double offset = n.pitchOffsetAt (n.start + n.length * i / 20.0);
                low = std::min (low, pitch + offset);
                high = std::max (high, pitch + offset);
            }

        // An infinite offset, or a note pitch that isn't finite, keeps the whole note out of the
        // box, as one such value would spoil the extent for the other notes.
        if (std::isfinite (low) && std::isfinite (high))
            includeInBox (box, any, n.start, n.start + n.length, low, high);
    }

    return any;
}

juce::Rectangle<float> RollSelectionBoxes::noteBoxOnScreen (const std::array<double, 4>& box) const
{
    // pitchToY gives the top of a row, so the lowest pitch needs one row height more. Pitches 60
    // to 64 thus cover five rows, and a single pitch still has a box one row high.
    return juce::Rectangle<float>::leftTopRightBottom (ctx.viewport.beatToX (box[0]), ctx.viewport.pitchToY (box[3]),
                                                       ctx.viewport.beatToX (box[1]),
                                                       ctx.viewport.pitchToY (box[2]) + ctx.viewport.getRowHeight());
}

int RollSelectionBoxes::noteBoxHandleAt (float x, float y) const
{
    std::array<double, 4> box;

    // The same two conditions as in getShownBox, so a handle answers only while the notes box is
    // the one shown.
    if (! std::isfinite (x) || ! std::isfinite (y) || ! wantsNoteBox() || ! getSelectedNotesBox (box))
        return -1;

    return RollBoxGestures::handleAt (noteBoxOnScreen (box), { x, y }, false, handleTolerance);
}

bool RollSelectionBoxes::getShownBox (juce::Rectangle<float>& r, bool& withCentre) const
{
    std::array<double, 4> box;

    // The notes box goes first, and the points box is tried only when there is none. On false both
    // outputs keep what the caller had in them.
    if (wantsNoteBox() && getSelectedNotesBox (box))
    {
        r = noteBoxOnScreen (box);
        withCentre = false;
        return true;
    }

    if (wantsPointBox() && getSelectedPointsBox (box))
    {
        r = pointBoxOnScreen (box);
        withCentre = true;
        return true;
    }

    return false;
}

void RollSelectionBoxes::startNoteBoxDrag (int handle, float x, float y)
{
    auto& drag = boxGestures.noteBox;
    // Cleared before the checks, so a refused start leaves the drag inactive and
    // releaseNoteBoxStretch won't take the release.
    drag = {};

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y)
        || ! getSelectedNotesBox (drag.box))
        return;

    // The step must be pushed before the first edit. Its serial is read straight after, so the
    // release can tell this step from others when it gives an unused one back.
    ctx.document.getStore()->pushUndoState();
    drag.undoSerial = ctx.document.getStore()->newestUndoSerial();
    drag.active = true;
    drag.handle = handle;

    for (const auto& n : ctx.document.notes)
        if (ctx.selection.containsNote (n.id))
            drag.originals[n.id] = n;

    // The grab keeps the pointer where it took the edge it moves (a middle handle leaves the other axis alone)
    const auto edges = RollBoxGestures::edgesOf (handle);
    const double mouseBeat = ctx.viewport.xToBeat (x);
    const double mousePitch = ctx.viewport.yToPitch (y - ctx.viewport.getRowHeight() * 0.5f);
    // Example: with the right edge at beat 8 and the press at 8.1, grabBeat is -0.1, so the edge
    // stays at 8 until the pointer moves instead of jumping to it.
    drag.grabBeat = edges.start ? drag.box[0] - mouseBeat : (edges.end ? drag.box[1] - mouseBeat : 0.0);
    drag.grabPitch = edges.high ? drag.box[3] - mousePitch : (edges.low ? drag.box[2] - mousePitch : 0.0);

    if (! std::isfinite (drag.grabBeat) || ! std::isfinite (drag.grabPitch))
        drag.grabBeat = drag.grabPitch = 0.0;

    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
}

void RollSelectionBoxes::dragNoteBox (const juce::MouseEvent& e)
{
    const auto& drag = boxGestures.noteBox;
    const float x = e.position.x;
    const float y = e.position.y;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // Ctrl frees the whole drag: no time snap, no pitch snap and no scale degrees.
    const bool ctrl = e.mods.isCtrlDown();
    double b = ctx.viewport.xToBeat (x) + drag.grabBeat;

    // The grab offset is already in b, so it is the edge that lands on the grid, not the pointer.
    if (! ctrl && ctx.snapping.isTimeSnapEnabled())
        b = ctx.snapBeat (b, false);

    // Half a row is taken off exactly as in startNoteBoxDrag; grabPitch only fits if both read the
    // pointer the same way.
    const double p = ctx.viewport.yToPitch (y - ctx.viewport.getRowHeight() * 0.5f) + drag.grabPitch;
    const bool freePitch = ctrl || ! ctx.snapping.isPitchSnapEnabled();

    if (! std::isfinite (b) || ! std::isfinite (p))
        return;

    const auto& old = drag.box;
    auto box = old;
    const auto edges = RollBoxGestures::edgesOf (drag.handle);

    // The opposite edge holds still and the moved one stops 1/64 beat short of it, so the box
    // can't turn inside out.
    if (edges.start)
        box[0] = std::min (b, old[1] - shortestLength);
    if (edges.end)
        box[1] = std::max (b, old[0] + shortestLength);

    // A selection spanning about a semitone or less has no range to stretch, so its pitches stay
    // put. This also keeps the division by oldRange further down away from zero.
    const bool severalRows = old[3] - old[2] > 1.001;

    if (severalRows && edges.high)
        box[3] = std::max (p, old[2] + 1.0);
    if (severalRows && edges.low)
        box[2] = std::min (p, old[3] - 1.0);

    const double oldDuration = old[1] - old[0];
    const double duration = std::max (shortestBoxBeats, box[1] - box[0]);
    const double oldRange = old[3] - old[2];
    // The factor for the pitch curves: a range stretched from 4 to 8 semitones gives 2, so a bend
    // of 0.5 becomes 1.
    const double k = severalRows ? std::max (1.0, box[3] - box[2]) / oldRange : 1.0;
    const bool pitchChanged = box[2] != old[2] || box[3] != old[3];

    // With the scale locked on a 12-tone grid the pitches move by scale degrees
    std::vector<int> scale;

    // Filled from low to high because degreeOf needs an ascending list. A drag that only changes
    // time leaves it empty, so no note is pulled onto the scale.
    if (! ctrl && keyScale.snapsToScale() && ! keyScale.usesEdoGrid() && pitchChanged)
        for (int pitch = 0; pitch <= 127; ++pitch)
            if (keyScale.isPitchInScale (pitch))
                scale.push_back (pitch);

    const bool byDegrees = scale.size() >= 2;
    const double oldLowDegree = byDegrees ? degreeOf (scale, old[2]) : 0.0;
    const double oldHighDegree = byDegrees ? degreeOf (scale, old[3]) : 0.0;
    const double newLowDegree = byDegrees ? degreeOf (scale, box[2]) : 0.0;
    const double newHighDegree = byDegrees ? degreeOf (scale, box[3]) : 0.0;

    {
        // The inner scope closes the batch before the working copy is refreshed below.
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        // Works from the copies taken at the grab, not from the notes as last edited. Rounding
        // therefore can't add up over many drag events, and dragging back restores the old values.
        for (const auto& [id, original] : drag.originals)
        {
            if (! NoteEdits::hasNote (*ctx.document.getStore(), id))
                continue;

            int pitch = original.pitch;
            double micro = original.micro;
            const double exact = original.pitch + original.micro;

            // Example in C major: the box 60 to 64 spans degrees 35 to 37; with its top dragged to
            // 67, degree 39, the note at 62 goes from degree 36 to 37 and lands on 64. Its micro
            // offset is kept.
            if (byDegrees && oldHighDegree - oldLowDegree > 1.0e-9)
            {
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
                    // The whole semitone goes to pitch and the rest to micro: 61.4 becomes 61 and
                    // 0.4.
                    pitch = (int) std::clamp (std::lround (mapped), 0L, 127L);
                    micro = mapped - pitch;
                }
                else if (keyScale.usesEdoGrid())
                {
                    const double snapped = keyScale.snapPitchToEdo (mapped);
                    pitch = (int) std::clamp (std::lround (snapped), 0L, 127L);
                    micro = snapped - pitch;
                }
                else
                {
                    // The note keeps its micro offset, so that is taken off before rounding: a
                    // note at 60 + 0.3 mapped to 64.3 becomes 64 + 0.3.
                    pitch = (int) std::clamp (std::lround (mapped - original.micro), 0L, 127L);
                }
            }

            // Start and length scale by the same ratio. With a box from 4 to 8 shortened to 4 to
            // 6, a note at 6 of length 1 has r = 0.5 and goes to 5 with length 0.5.
            const double r = oldDuration >= 0.001 ? (original.start - old[0]) / oldDuration : 0.0;
            const double start = std::max (0.0, box[0] + r * duration);
            const double length = std::max (shortestLength, duration / std::max (0.001, oldDuration) * original.length);

            if (! std::isfinite (start) || ! std::isfinite (length) || ! std::isfinite (micro))
                continue;

            NoteEdits::moveNote (*ctx.document.getStore(), id, pitch, start);
            NoteEdits::setNoteMicro (*ctx.document.getStore(), id, micro);
            NoteEdits::setNoteLength (*ctx.document.getStore(), id, length);

            if (! original.pitchPoints.empty())
            {
                // Scaled from the original points as well, or the factor would compound with each
                // drag event. Their t is a share of the note's length, so the curve follows the
                // new length by itself.
                auto points = original.pitchPoints;

                for (auto& point : points)
                {
                    point.value *= k;
                    point.setInY (point.inY() * k);
                    point.setOutY (point.outY() * k);
                }

                NoteEdits::setPitchPoints (*ctx.document.getStore(), id, std::move (points));
            }
        }
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

bool RollSelectionBoxes::releaseNoteBoxStretch()
{
    auto& drag = boxGestures.noteBox;

    // False leaves the release to other gestures.
    if (! drag.active)
        return false;

    // A stretch that changed nothing leaves no undo step
    giveBackUnchangedUndoStep (ctx.document.getStore(), drag.undoSerial, drag.originals);

    // Only now, since the call above still needs the serial and the originals.
    drag = {};
    return endBoxDrag();
}

//==============================================================================
void RollSelectionBoxes::includeInBox (std::array<double, 4>& box, bool& any, double beatLow, double beatHigh,
                                       double pitchLow, double pitchHigh) noexcept
{
    // Without the first-span case the zeros of an empty box would count, and a lone note at beat 8
    // would get a box reaching back to beat 0.
    box = any ? std::array<double, 4> { { std::min (box[0], beatLow), std::max (box[1], beatHigh),
                                          std::min (box[2], pitchLow), std::max (box[3], pitchHigh) } }
              : std::array<double, 4> { { beatLow, beatHigh, pitchLow, pitchHigh } };
    any = true;
}

bool RollSelectionBoxes::endBoxDrag()
{
    ctx.document.syncNotesFromStore();
    gesture.setDragMode (RollGesture::DragMode::none);
    if (restoreToolCursor != nullptr)
        restoreToolCursor();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollSelectionBoxes::pressInsideBoxedSelection (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    // Returning false from this method means the press was not taken and the caller may offer it
    // elsewhere.
    if (ctx.tools.currentTool != RollTool::pencil || mods.isRightButtonDown() || ! boxGestures.selectionJustBoxed)
        return false;

    // With two or more notes selected a plain left press has already been offered to their end points
    if (gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && ctx.selection.noteCount() >= 2
        && mods.isLeftButtonDown() && ! mods.isShiftDown())
        return false;

    const int id = ctx.services.noteIdAt (x, y, false, false);

    // A press off the selected notes ends the boxed state, so later presses are refused by the
    // first check until the flag is set again.
    if (id < 0 || ! ctx.selection.containsNote (id))
    {
        boxGestures.selectionJustBoxed = false;
        return false;
    }

    // End grips, end badges and the curve past the last point belong to their own gestures
    for (const auto& n : ctx.document.notes)
    {
        if (! ctx.selection.containsNote (n.id))
            continue;

        const float left = ctx.viewport.beatToX (n.start);
        const float width = (float) n.length * ctx.viewport.getPixelsPerBeat();
        const float right = left + width;

        if (n.pitchPoints.empty())
        {
            // The end grip reaches 15 percent of the note's width to either side of its end, held
            // between 3 and 6 px: 3 px for a 10 px note, 4.5 for 30 px, 6 from 40 px up.
            const float reach = std::max (std::min (6.0f, 0.15f * width), 3.0f);
            const float top = ctx.viewport.noteNumberToY (n.pitch);

            if (std::abs (x - right) <= reach && y >= top && y < top + ctx.viewport.getRowHeight())
                return false;

            continue;
        }

        juce::Rectangle<float> badge, badgeHit;

        if (hitTest.curveEndBadgeRect (ctx.viewport, n, badge, badgeHit) && badgeHit.contains (x, y))
            return false;

        double lastT = 0.0;

        // Takes the greatest t, so the points need not be in order.
        for (const auto& p : n.pitchPoints)
            lastT = std::max (lastT, p.t);

        const double t = width > 0.0f ? (double) ((x - left) / width) : 0.0;

        // With the last point at 0.5 in a note 100 px wide, a press more than 52 px from its left
        // edge, up to its right end, is left to the curve. From 0.95 on the tail is too short to
        // count.
        if (lastT < 0.95 && t > lastT + 0.02 && x >= left && x <= right)
            return false;
    }

    noteDrags.armBlockMove (id, x, y, mods.isShiftDown());
    previews.auditionSelectionAt (x);
    ctx.selection.setPrimaryId (id);
    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);

    // A single note sounds live at the pitch under the pointer
    if (ctx.rollHost != nullptr && ctx.selection.noteCount() < 2)
        if (const auto* n = ctx.document.findWorkingNote (id))
        {
            // The note still sounding is ended first, with a MIDI note-off on channel 16; once
            // auditionNote is overwritten its number would be lost.
            if (previews.auditionNote >= 0)
                previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

            previews.auditionNote = n->pitch;
            const float width = (float) n->length * ctx.viewport.getPixelsPerBeat();
            const double t =
                width > 0.0f ? std::clamp ((double) ((x - ctx.viewport.beatToX (n->start)) / width), 0.0, 1.0) : 0.0;
            const int wheel = std::clamp (pitchSnapping.pitchBendValueAt (*n, t), 0, 16383);
            // A MIDI pitch bend on channel 16, low seven bits first: 8192 goes out as 0 and 64. It
            // is sent before the note-on so that the note starts at the bent pitch.
            previews.sendPreviewMidi (0xef, (std::uint8_t) (wheel & 0x7f), (std::uint8_t) ((wheel >> 7) & 0x7f));
            ctx.services.sendLiveExpressionState (16);
            previews.auditionNoteOn (n->pitch, 1, n->velocity);
        }

    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui

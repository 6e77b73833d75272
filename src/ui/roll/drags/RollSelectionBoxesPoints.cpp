/*
 * Moves and scales the selected pitch points through a box around them, and selects points or
 * notes with a rubber band. The box is held as start beat, end beat, low pitch and high pitch.
 * startPointBoxDrag takes an undo step and copies the affected notes into the shared
 * boxGestures.pointBox; dragPointBox rebuilds the notes from those copies on each event, and
 * releasePointBox ends the drag and clears that state. The press therefore has to come before the
 * drag events. Edits go to the note store first, and the working copy is synced from it
 * afterwards.
 */
#include "ui/roll/drags/RollSelectionBoxes.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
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
constexpr float boxPadding = 8.0f; ///< half a point plus 4 px
constexpr float smallestBoxSide = 12.0f;
constexpr double shortestLength = 1.0 / 64.0;
// Below this width a box has no usable beat span to divide by: mapLinear then leaves beats alone
// and the beat scale factor stays 1.
constexpr double narrowestBeats = 1.0e-4;
constexpr double lowestPitchSpan = 0.001;

// Carries v from a0..a1 to the same relative place in b0..b1: with 2..4 mapped to 2..5, 3 becomes
// 2 + 1 * 3 / 2 = 3.5. A source range narrower than narrowest would mean dividing by almost zero,
// so v comes back unchanged, without a shift to b0.
double mapLinear (double v, double a0, double a1, double b0, double b1, double narrowest) noexcept
{
    return a1 - a0 < narrowest ? v : b0 + (v - a0) * (b1 - b0) / (a1 - a0);
}
} // namespace

//==============================================================================
RollHeaderMetrics::SelectionState RollSelectionBoxes::getBoxSelectionState() const
{
    RollHeaderMetrics::SelectionState state;
    state.tool = (int) ctx.tools.currentTool;
    state.selectedNotes = (int) ctx.selection.noteCount();
    state.selectedPoints = (int) ctx.selection.getPoints().size();
    state.selectedSegments = (int) ctx.selection.getSegments().size();
    state.pointsBoxSelected = boxGestures.pointsFromBox;
    state.notesBoxSelectedWithPencil = boxGestures.selectionJustBoxed;
    state.stretchBoxOnSelect = getAppSettings().getBool ("stretchBoxOnSelect");
    // This callback and the next may be empty, which counts as off.
    state.freeTransformRunning = freeTransformRunning != nullptr && freeTransformRunning();
    state.stretchBoxActive = stretchModeOn != nullptr && stretchModeOn();
    return state;
}

bool RollSelectionBoxes::wantsPointBox() const
{
    return RollHeaderMetrics::wantsPointActionBar (getBoxSelectionState());
}

// Returns false with an all-zero box when no selected point could be used, so a caller can tell
// that case from a real box at zero.
bool RollSelectionBoxes::getSelectedPointsBox (std::array<double, 4>& box) const
{
    box = { { 0.0, 0.0, 0.0, 0.0 } };
    bool any = false;

    for (const auto& [id, index] : ctx.selection.getPoints())
    {
        const auto* n = ctx.document.findWorkingNote (id);

        // The selection holds note ids and point indices, which can outlast the note or point they
        // name; such entries are skipped.
        if (n == nullptr || index < 0 || index >= (int) n->pitchPoints.size())
            continue;

        const auto& p = n->pitchPoints[(size_t) index];
        // t is a fraction of the note's length and value an offset from its pitch: start 4, length
        // 2 and t 0.25 give beat 4.5.
        const double beat = n->start + p.t * n->length;
        const double pitch = n->pitch + p.value;

        if (! std::isfinite (beat) || ! std::isfinite (pitch))
            continue;

        includeInBox (box, any, beat, beat, pitch, pitch);
    }

    return any;
}

int RollSelectionBoxes::pointBoxHandleAt (float x, float y) const
{
    std::array<double, 4> box;

    // The order matters: box holds no values until getSelectedPointsBox fills it, and that runs
    // last. -1 means no handle.
    if (! std::isfinite (x) || ! std::isfinite (y) || ! wantsPointBox() || ! getSelectedPointsBox (box))
        return -1;

    return RollBoxGestures::handleAt (pointBoxOnScreen (box), { x, y }, true, handleTolerance);
}

juce::Rectangle<float> RollSelectionBoxes::pointBoxOnScreen (const std::array<double, 4>& box) const
{
    // dragPointBox takes the same half row off before it turns y into a pitch, so the two have to
    // change together.
    const float half = ctx.viewport.getRowHeight() * 0.5f;
    // Screen y grows downwards, so the high pitch box[3] gives the top edge.
    juce::Rectangle<float> r = juce::Rectangle<float>::leftTopRightBottom (
        ctx.viewport.beatToX (box[0]), ctx.viewport.pitchToY (box[3]) + half, ctx.viewport.beatToX (box[1]),
        ctx.viewport.pitchToY (box[2]) + half);
    // A single point has no width or height, so the padding alone gives it a box of 16 by 16 px to
    // grab.
    r = r.expanded (boxPadding);
    return r.withSizeKeepingCentre (std::max (smallestBoxSide, r.getWidth()),
                                    std::max (smallestBoxSide, r.getHeight()));
}

void RollSelectionBoxes::startPointBoxDrag (int handle)
{
    auto& drag = boxGestures.pointBox;
    drag = {};

    if (ctx.document.getStore() == nullptr)
        return;

    // Copies each note once, however many of its points are selected, and before the auto points
    // below are changed, so that releasePointBox has the true starting state to compare with.
    for (const auto& [id, index] : ctx.selection.getPoints())
        if (drag.before.count (id) == 0)
            if (const auto note = NoteEdits::findNote (*ctx.document.getStore(), id))
                drag.before[id] = *note;

    // Pushed before the first edit, so that undo also takes back the values written into auto
    // points. The serial identifies this step at release.
    ctx.document.getStore()->pushUndoState();
    drag.undoTaken = true;
    drag.undoSerial = ctx.document.getStore()->newestUndoSerial();
    drag.active = true;
    drag.handle = handle;

    // Auto points take the value the curve has at them, so the transform moves what is drawn
    bool changed = false;

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        // n and p refer into the working copy, so the sync waits until the loop is done. The
        // setter stands left of || so that it runs for each auto point, even once changed is true.
        for (const auto& [id, index] : ctx.selection.getPoints())
            if (const auto* n = ctx.document.findWorkingNote (id);
                n != nullptr && index >= 0 && index < (int) n->pitchPoints.size())
                if (const auto& p = n->pitchPoints[(size_t) index]; p.isAuto())
                    changed = NoteEdits::setPitchPointValue (*ctx.document.getStore(), id, index,
                                                             evalPitchCurve (n->pitchPoints, p.t))
                              || changed;
    }

    if (changed)
        ctx.document.syncNotesFromStore();

    // Measured after the sync, so the box encloses the values just given to auto points.
    getSelectedPointsBox (drag.box);

    for (const auto& n : ctx.document.notes)
    {
        // Selected points are ordered by note id, then index, so the smallest int leads to the
        // note's first selected point, if it has one.
        const auto first = ctx.selection.getPoints().lower_bound ({ n.id, std::numeric_limits<int>::min() });

        if (first == ctx.selection.getPoints().end() || first->first != n.id)
            continue;

        RollBoxGestures::PointBoxNote original { n.id, n.start, n.length, n.pitch, n.micro, n.pitchPoints, {} };

        // One flag per point, in the order of the copied points. The drag reads these and not the
        // live selection, whose indices change when points swap places.
        for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
            original.selected.push_back (ctx.selection.containsPoint (n.id, i));

        drag.originals[n.id] = std::move (original);
    }

    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
}

// Each event starts from the copies and the box taken at the press, so rounding and snapping do
// not add up and moving the pointer back brings the first shape back.
void RollSelectionBoxes::dragPointBox (const juce::MouseEvent& e)
{
    const auto& drag = boxGestures.pointBox;
    const float x = e.position.x;
    const float y = e.position.y;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    const auto& old = drag.box;
    auto box = old;
    const double pointerBeat = ctx.viewport.xToBeat (x);
    const double pointerPitch = ctx.viewport.yToPitch (y - ctx.viewport.getRowHeight() * 0.5f);

    if (! std::isfinite (pointerBeat) || ! std::isfinite (pointerPitch))
        return;

    if (drag.handle == 8)
    {
        // Handle 8 moves the whole box by its centre. Only the beat is snapped, unless Alt is
        // held: for a box over 1..2, a pointer at 2.1 that snaps to 2.0 gives a delta of 0.5 and a
        // box over 1.5..2.5.
        const double centreBeat = (old[0] + old[1]) * 0.5;
        const double centrePitch = (old[2] + old[3]) * 0.5;
        double deltaBeat = pointerBeat - centreBeat;

        if (! e.mods.isAltDown())
            deltaBeat = ctx.snapBeat (centreBeat + deltaBeat, false) - centreBeat;

        const double deltaPitch = pointerPitch - centrePitch;
        box = { { old[0] + deltaBeat, old[1] + deltaBeat, old[2] + deltaPitch, old[3] + deltaPitch } };
    }
    else
    {
        const auto edges = RollBoxGestures::edgesOf (drag.handle);

        // A dragged edge stops 0.001 beats or 0.01 in pitch short of the opposite one, so the box
        // cannot turn inside out.
        if (edges.start)
            box[0] = std::min (pointerBeat, box[1] - 0.001);
        if (edges.end)
            box[1] = std::max (pointerBeat, box[0] + 0.001);
        if (edges.high)
            box[3] = std::max (pointerPitch, box[2] + 0.01);
        if (edges.low)
            box[2] = std::min (pointerPitch, box[3] - 0.01);
    }

    const double oldW = old[1] - old[0], newW = box[1] - box[0];
    const double oldH = old[3] - old[2], newH = box[3] - box[2];
    // An axis without real extent, such as either axis of a box round one point, keeps the factor
    // 1.
    const double sx = oldW > narrowestBeats && newW > narrowestBeats ? newW / oldW : 1.0;
    const double sy = oldH > lowestPitchSpan && newH > lowestPitchSpan ? newH / oldH : 1.0;
    const bool move = drag.handle == 8;
    std::set<std::pair<int, int>> newSelection;

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (const auto& [id, original] : drag.originals)
        {
            // A note that has left the store since the press is passed over, and its points drop
            // out of the new selection.
            if (! NoteEdits::hasNote (*ctx.document.getStore(), id))
                continue;

            struct Placed
            {
                CurvePoint point;
                double beat, pitch;
                bool selected;
            };

            std::vector<Placed> placed;

            for (size_t i = 0; i < original.points.size(); ++i)
            {
                const auto& p = original.points[i];
                const bool selected = i < original.selected.size() && original.selected[i];
                double beat = original.start + p.t * original.length;
                double pitch = original.pitch + p.value;
                auto point = p;

                if (selected)
                {
                    // When a handle is dragged and the selected points share one beat, they stay
                    // on it, because mapLinear gets no width to scale. A move still shifts them.
                    beat = move ? beat + (box[0] - old[0])
                                : mapLinear (beat, old[0], old[1], box[0], box[1], narrowestBeats);
                    pitch = move ? pitch + (box[2] - old[2])
                                 : mapLinear (pitch, old[2], old[3], box[2], box[3], lowestPitchSpan);

                    // The in and out values grow and shrink with the box; a plain move leaves the
                    // curve's shape as it was.
                    if (! move)
                    {
                        point.setInX (point.inX() * sx);
                        point.setOutX (point.outX() * sx);
                        point.setInY (point.inY() * sy);
                        point.setOutY (point.outY() * sy);
                    }
                }

                placed.push_back ({ point, beat, pitch, selected });
            }

            // The start can move earlier to reach a point, but not later than the original start.
            // The end is the latest placed point, selected or not, and at least 1/64 beat after
            // the original start. A note at 4 with points now at 3 and 6 gets start 3 and length
            // 3.
            double start = original.start, latest = original.start;

            for (const auto& p : placed)
            {
                start = std::min (start, p.beat);
                latest = std::max (latest, p.beat);
            }

            const double end = std::max (latest, original.start + shortestLength);
            const double length = std::max (shortestLength, end - start);

            // Differences up to 0.0001 beats count as rounding. The else branch serves a pointer
            // that has come back: an earlier event of this drag may have left other bounds in the
            // store.
            if (std::abs (start - original.start) > 1.0e-4
                || std::abs (start + length - original.start - original.length) > 1.0e-4)
                NoteEdits::resizeNote (*ctx.document.getStore(), id, start, length);
            else if (const auto now = NoteEdits::findNote (*ctx.document.getStore(), id);
                     now && (now->start != original.start || now->length != original.length))
                NoteEdits::resizeNote (*ctx.document.getStore(), id, original.start, original.length);

            const double usedStart = std::abs (start - original.start) > 1.0e-4
                                             || std::abs (start + length - original.start - original.length) > 1.0e-4
                                         ? start
                                         : original.start;
            const double usedLength = usedStart == start ? length : original.length;

            for (auto& p : placed)
            {
                // Unselected points are converted too, so they keep their beat when the note's
                // bounds change: beat 4.5 in a note with start 3 and length 3 gets t 0.5.
                p.point.t = std::clamp ((p.beat - usedStart) / usedLength, 0.0, 1.0);

                if (p.selected)
                {
                    // Only selected points get a new value and lose their auto flag; the others
                    // keep both.
                    p.point.value = p.pitch - original.pitch;
                    p.point.setAuto (false);
                }
            }

            // Dragged points can pass unselected ones, so the order is rebuilt from the final t.
            // Points with equal t keep their former order.
            std::stable_sort (placed.begin(), placed.end(),
                              [] (const Placed& a, const Placed& b) { return a.point.t < b.point.t; });

            CurvePointList points;

            for (int i = 0; i < (int) placed.size(); ++i)
            {
                points.push_back (placed[(size_t) i].point);

                // The index is taken after the sort, so the selection follows a point to its new
                // place in the list.
                if (placed[(size_t) i].selected)
                    newSelection.insert ({ id, i });
            }

            NoteEdits::setPitchPoints (*ctx.document.getStore(), id, std::move (points));
        }

        // Inside the batch, so that the LFO refits publish with the points: one publish per drag event
        for (const auto& [id, original] : drag.originals)
        {
            if (! NoteEdits::hasNote (*ctx.document.getStore(), id))
                continue;

            editHooks.noteEdited (id);
            editHooks.expressionEdited (id);
        }
    }

    // Replaces the old indices, which may now name other points.
    ctx.selection.setPoints (std::move (newSelection));
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

bool RollSelectionBoxes::releasePointBox()
{
    auto& drag = boxGestures.pointBox;

    if (! drag.active)
        return false;

    // A drag that changed nothing leaves no undo step
    if (drag.undoTaken)
        giveBackUnchangedUndoStep (ctx.document.getStore(), drag.undoSerial, drag.before);

    // Cleared only after the undo check has read the copies and the serial.
    drag = {};
    return endBoxDrag();
}

//==============================================================================
void RollSelectionBoxes::dragRubberBand (const juce::MouseEvent& e)
{
    auto& box = gesture.box();
    const float x = e.position.x;
    const float y = e.position.y;

    if (! std::isfinite (x) || ! std::isfinite (y))
        return;

    box.currentX = x;
    box.currentY = y;

    // The anchor is stored as a beat and a row and turned into pixels on each event, so it stays
    // with the music when the view scrolls during the drag.
    const juce::Point<float> start { ctx.viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - ctx.viewport.getScrollRow())
                                              * ctx.viewport.getRowHeight())
                                         + ctx.viewport.getNoteArea().getY() };

    if (ctx.tools.currentTool == RollTool::point || box.selectsPoints)
    {
        // Without Shift the selection is rebuilt on each event, so points the band no longer
        // covers drop out. With Shift, points are only added.
        if (! e.mods.isShiftDown())
            ctx.selection.clearCurveParts();

        // This constructor sorts the two corners, so the band may be drawn in any direction.
        const auto rect = juce::Rectangle<float> (start, e.position);
        const float half = ctx.viewport.getRowHeight() * 0.5f;

        for (const auto& n : ctx.document.notes)
        {
            if (n.ghosted)
                continue;

            for (int i = 0; i < (int) n.pitchPoints.size(); ++i)
            {
                const auto& p = n.pitchPoints[(size_t) i];
                const juce::Point<float> at { ctx.viewport.beatToX (n.start + p.t * n.length),
                                              ctx.viewport.pitchToY (n.exactPitch() + p.value) + half };

                // contains() leaves out the right and bottom edges. The second test accepts a
                // point exactly on the bottom right corner, which lets a band of zero size take
                // the point it lies on.
                if (rect.contains (at) || (rect.getRight() == at.x && rect.getBottom() == at.y))
                    ctx.selection.selectPoint (n.id, i);
            }
        }

        // getBoxSelectionState passes this on. With Shift, points selected before the band count
        // as well.
        boxGestures.pointsFromBox = ! ctx.selection.getPoints().empty();
    }
    else
    {
        razor.selectNotesInBox (start.x, start.y, e.position.x, e.position.y, e.mods.isShiftDown());
    }

    noteDrags.finishDragWithAutoScroll (x, y, false);
}

} // namespace velmora::ui

/*
 * Handles a press with the point tool: box handles, the free curve, segments, adding a point to a
 * selected note, LFO spans and finally a box selection of points. Returning false passes the press
 * on, which happens for a plain press on a note after the primary note and length setting are
 * updated. A segment press is timed to recognise a double press, which straightens the segment. A
 * single one is stored in altPress().segmentClick, where the note press looks for it.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollSelectionBoxes.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/KeyMap.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Two presses within this time and the distance below count as a double press.
constexpr double doublePressMs = 400.0;
constexpr float doublePressPx = 20.0f;
constexpr double shortestRememberedLength = 1.0 / 32.0;
} // namespace

//==============================================================================
bool RollCanvasPresses::pressPointTool (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // A right press's LFO menu is the pitch-curve press's; the "Join Points" menu waits for the Join tool
    if (mods.isRightButtonDown())
        return false;

    // Handles go first because they may lie over the points and segments they enclose.
    if (const int handle = roll.getSelectionBoxes().pointBoxHandleAt (x, y); handle >= 0)
    {
        roll.getSelectionBoxes().startPointBoxDrag (handle);
        return true;
    }

    // Bezier handles and Alt on points are taken by the pitch-curve press before this branch; then the free curve
    if (roll.getFreeCurve().pressPoint (x, y))
        return true;

    // Picking up a point is the note press's own step

    if (pressPointToolSegment (e, x, y))
        return true;

    const bool onPitchLayer = roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods) && onPitchLayer)
    {
        const int id = roll.noteIndexAt (x, y);

        // The note must be selected already; otherwise the press falls through to the note branch
        // below. Shift turns time snapping off.
        if (id >= 0 && roll.getSelection().containsNote (id))
            return addPitchPointAtPointer (id, e, x, y, ! mods.isShiftDown());
    }

    // The curve tail's press belongs to the hover of curve tails, which the roll does not have yet

    const int id = roll.noteIndexAt (x, y);

    if (id >= 0)
    {
        // A Shift press leaves primary note and length alone, since the note press reads the old
        // primary when it extends the selection.
        if (! mods.isShiftDown())
        {
            roll.getSelection().setPrimaryId (id);

            if (const auto* n = roll.getDocument().findWorkingNote (id))
                roll.setNoteLengthSetting (std::max (shortestRememberedLength, n->length));
        }

        return false;
    }

    if (const auto lfo = roll.pitchLfoAt (x, y); lfo.first >= 0)
    {
        if (const auto* n = roll.getDocument().findWorkingNote (lfo.first);
            n != nullptr && lfo.second < (int) n->lfos.size())
        {
            // The undo step is taken before the span drag begins, so the drag starts from a state
            // that can be restored.
            roll.getCurveGestures().takeCurveUndo ({ lfo.first });
            beginLfoSpanDrag (*n, lfo.second, x, y);
        }

        roll.repaint();
        return true;
    }

    // Empty space: a box selection of points
    roll.getGesture().box().selectsPoints = true;
    beginRubberBand (x, y);

    // With Shift the new box adds to the curve parts already selected.
    if (! mods.isShiftDown())
        roll.getSelection().clearCurveParts();

    roll.repaint();
    return true;
}

bool RollCanvasPresses::pressPointToolSegment (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    // Turns down Shift without Alt, which belongs to extending the selection, and curve layers
    // other than pitch.
    if (! (mods.isAltDown() || ! mods.isShiftDown())
        || roll.getGesture().getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    // A point under the pointer is picked up, not its segment
    if (roll.pitchPointHit (x, y).first >= 0)
        return false;

    const auto segment = roll.getCurveGestures().segmentUnder (x, y);

    if (segment.first < 0)
        return false;

    auto& last = roll.getBoxGestures().lastSegmentClick;
    const double now = roll.getBoxGestures().nowMs();
    // Has to be worked out before the record is overwritten below. Presses at 1000 and 1300 ms
    // that lie 5 px apart are a double press. A time of 0 means there is no earlier press.
    const bool doublePress =
        last.timeMs > 0.0 && now - last.timeMs < doublePressMs && last.pos.getDistanceFrom ({ x, y }) < doublePressPx;
    last = { now, { x, y } };

    if (doublePress)
    {
        // Straightens the segment: the handles between its two points go
        const auto* n = roll.getDocument().findWorkingNote (segment.first);

        if (n != nullptr && segment.second + 1 < (int) n->pitchPoints.size())
        {
            const auto a = n->pitchPoints[(size_t) segment.second];
            const auto b = n->pitchPoints[(size_t) segment.second + 1];

            // A segment that is already straight gets no undo step.
            if (a.outX != 0.0 || a.outY != 0.0 || b.inX != 0.0 || b.inY != 0.0)
            {
                roll.getDocument().getStore()->pushUndoState();

                {
                    const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
                    // Clears the outgoing handle of the first point and the incoming one of the
                    // second. Their other handles are passed back unchanged, so the neighbouring
                    // segments keep their shape.
                    NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), segment.first, segment.second,
                                                     a.inX, a.inY, 0.0, 0.0);
                    NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), segment.first, segment.second + 1,
                                                     0.0, 0.0, b.outX, b.outY);
                }

                roll.syncNotesFromStore();
                roll.noteEdited (segment.first);
            }
        }

        // Forgets the pair, so a quick third press starts a new one instead of counting as another
        // double press.
        last.timeMs = 0.0;
        roll.repaint();
        return true;
    }

    // Alt bends the segment in the pitch-curve press; a plain press is remembered and goes on to the note
    roll.getGesture().altPress().segmentClick = { segment.first, segment.second, x, y };
    // The press is not taken, so the following handlers still see it along with the remembered
    // segment.
    return false;
}

// Inserts a pitch point into the given note where the pointer is. Returns false when the note is
// gone, and true otherwise, even if no point could be placed.
bool RollCanvasPresses::addPitchPointAtPointer (int noteId, const juce::MouseEvent& e, float x, float y, bool snapTime)
{
    const auto* found = roll.getDocument().findWorkingNote (noteId);

    if (found == nullptr)
        return false;

    const NoteData note = *found;
    const float noteX = roll.getViewport().beatToX (note.start);
    const float w = (float) note.length * roll.getViewport().getPixelsPerBeat();
    double t = w > 0.0f ? std::clamp ((double) ((x - noteX) / w), 0.0, 1.0) : 0.0;

    // Snapping works on song beats, so t is converted there and back. In a note at 4 with length
    // 2, t = 0.3 is beat 4.6; snapped to 4.5 it becomes 0.25.
    if (snapTime && note.length > 0.0)
        t = std::clamp ((roll.snapBeat (note.start + t * note.length, false) - note.start) / note.length, 0.0, 1.0);

    const double exact = note.exactPitch();
    const bool ctrl = e.mods.isCtrlDown();
    double offset = roll.getViewport().heightToPitchSpan (
        exact, y - (roll.getViewport().pitchToY (exact) + roll.getViewport().getRowHeight() * 0.5f));

    // Ctrl bypasses both the tuning snap and the scale snap, leaving the pitch where the pointer
    // is.
    if (! ctrl && roll.getSnapping().isPitchSnapEnabled())
        offset = roll.snapPitchOffsetToEdo (exact, offset);

    if (roll.getKeyScale().snapsToScale() && ! roll.usesEdoGrid() && ! ctrl && std::isfinite (offset))
        offset = roll.snapPitchToScale ((int) std::lround (offset) + note.pitch) - note.pitch;

    if (! std::isfinite (t) || ! std::isfinite (offset))
        return true;

    // If this press has just flattened the curve, the new point shares that undo step, so one undo
    // restores the original note. Clearing the record lets it be used once.
    if (reuseFlatCurveUndo())
        roll.getBoxGestures().flatCurve = {};
    else
        roll.getDocument().getStore()->pushUndoState();

    {
        // Inserting and snapping the point are batched as one change, and the batch closes before
        // the working notes are synced.
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::insertPitchPoint (*roll.getDocument().getStore(), noteId, t, offset);
        roll.snapPitchPointAtT (noteId, t);
    }

    roll.syncNotesFromStore();
    roll.repaint();
    return true;
}

} // namespace velmora::ui

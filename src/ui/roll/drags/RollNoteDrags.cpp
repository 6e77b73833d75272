/*
 * Carries out note moves, duplicate drags and pencil strokes on the roll. A press arms a record in
 * the gesture with the notes' original values; each drag event then computes targets from that
 * snapshot instead of adding to the previous event, writes them to the store, refreshes the
 * working copy and scrolls at the edges. The part of a pitch between semitones lives either in a
 * note's micro offset or on its pitch curve, and appliedFraction remembers how much the curves
 * already hold. A note move takes its undo step once, before its first change.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pitch fractions, in semitones, closer than this count as equal, so rounding noise neither shifts
// a curve nor takes an undo step.
constexpr double fractionEpsilon = 1.0e-4;

// LFOs count as a curve too. Such notes take a fine pitch move on the curve, while plain notes
// take it in their micro offset.
bool hasCurve (const NoteData& note) noexcept { return ! note.pitchPoints.empty() || ! note.lfos.empty(); }
} // namespace

//==============================================================================
double RollNoteDrags::gridStepBeats() const
{
    // The step depends on the zoom, so the dead zone of a move changes with it.
    return ctx.snapping.getStepBeats (ctx.viewport.getPixelsPerBeat(), ctx.snapping.getBeatsPerBar());
}

double RollNoteDrags::snapToGrid (double beat) const
{
    return ctx.snapping.snapToGrid (beat, ctx.viewport.getPixelsPerBeat(), ctx.snapping.getBeatsPerBar());
}

// The sum is snapped rather than the offset, because the base itself may lie off the grid. With
// base 60, offset 0.3 and a nearest grid pitch of 60.5, the result is 0.5.
double RollNoteDrags::snapPitchOffsetToEdo (double basePitch, double offset) const noexcept
{
    return ctx.keyScale.snapPitchToEdo (basePitch + offset) - basePitch;
}

//==============================================================================
void RollNoteDrags::refitStackGroupForDrag()
{
    // Only the point, resize and handle drags of a grouped note re-fit the group first
    if (ctx.document.getStore() == nullptr || gesture.getDragMode() == RollGesture::DragMode::noteMove
        || ! ctx.selection.hasPrimary())
        return;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), ctx.selection.getPrimaryId());

    // Groups are numbered from 1; a lower value means the note stands alone.
    if (! note.has_value() || note->stackGroup < 1)
        return;

    NoteEdits::updateStackGroup (*ctx.document.getStore(), ctx.selection.getPrimaryId());
    ctx.document.syncNotesFromStore();
}

//==============================================================================
int RollNoteDrags::movedNotePitch (int pitch, bool rowMode, int rowDelta, int wholeSteps) const
{
    // Outside row mode the move is a plain semitone offset.
    int target = pitch + wholeSteps;

    if (rowMode)
    {
        // Rows count downwards, so an upward drag has a positive rowDelta and lowers the row.
        // Unfolded, pitch 60 lies on row 67; two rows up gives row 65 and pitch 127 - 65 = 62.
        const int row = juce::roundToInt (ctx.viewport.pitchToRowPosition (pitch)) - rowDelta;

        if (ctx.viewport.hasFoldedRows() && ! ctx.viewport.getFoldedRows().empty())
        {
            // With a front row of 72, row -2 gives 74. With a last row 10 holding 48, row 13 gives
            // 48 - 3 = 45.
            const int last = (int) ctx.viewport.getFoldedRows().size() - 1;

            // Rows past the table continue a semitone per row from its ends
            if (row < 0)
                target = ctx.viewport.getFoldedRows().front() - row;
            else if (row > last)
                target = ctx.viewport.getFoldedRows().back() - (row - last);
            else
                target = ctx.viewport.getFoldedRows()[(size_t) row];
        }
        else
        {
            target = 127 - row;
        }
    }

    // The target is clamped before the scale snap, so the snap starts from a valid MIDI pitch.
    return ctx.keyScale.snapPitchToScale (std::clamp (target, 0, 127));
}

// Puts a fine move into the micro offset and returns true. False tells the caller to use the pitch
// curve instead, as happens with Ctrl held or when the note already has a curve.
bool RollNoteDrags::applyFinePitchMove (int noteId, double offset, bool ctrlDown)
{
    auto& move = gesture.noteDrags().noteMove;

    if (ctrlDown || ctx.document.getStore() == nullptr)
        return false;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), noteId);

    if (! note.has_value() || hasCurve (*note))
        return false;

    const auto stored = move.originalMicros.find (noteId);
    const bool hasStored = stored != move.originalMicros.end();
    // With a press snapshot the result is absolute, so repeated events do not add up. Without one,
    // the fraction applied earlier is swapped for the new one.
    double micro = hasStored ? stored->second + offset : offset - move.appliedFraction + note->micro;

    // The micro offset carries into the next semitone unless the scale holds the pitch
    const bool scaleHolds = ctx.keyScale.isHighlighted() && ctx.keyScale.isLocked() && ! ctx.keyScale.usesEdoGrid();

    if (hasStored && ! scaleHolds)
    {
        // The caller has just placed the note on its whole-step pitch, so the carry starts afresh
        // on each event. A stored micro of 0.2 and an offset of 0.4 make 0.6, which becomes one
        // semitone up and a micro of -0.4; the sounding pitch is the same.
        if (micro > 0.5 && note->pitch + 1 <= 127)
        {
            NoteEdits::moveNote (*ctx.document.getStore(), noteId, note->pitch + 1, note->start);
            micro -= 1.0;
        }
        else if (micro < -0.5 && note->pitch - 1 >= 0)
        {
            NoteEdits::moveNote (*ctx.document.getStore(), noteId, note->pitch - 1, note->start);
            micro += 1.0;
        }
    }

    // The clamp takes effect where no carry was possible: at pitch 0 or 127, while the scale holds
    // the pitch, or without a snapshot.
    NoteEdits::setNoteMicro (*ctx.document.getStore(), noteId, std::clamp (micro, -0.5, 0.5));
    return true;
}

void RollNoteDrags::shiftPitchCurveBack (int noteId)
{
    if (ctx.document.getStore() == nullptr)
        return;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), noteId);

    // A note whose fraction went into its micro offset has nothing on its curve to take back
    if (! note.has_value() || ! hasCurve (*note))
        return;

    NoteEdits::shiftPitchCurve (*ctx.document.getStore(), noteId, -gesture.noteDrags().noteMove.appliedFraction);
}

// Runs for each moved note after its move. A snapped move brings back the micro from the press, or
// zero once the drag has crossed a semitone; a free move puts the fraction into the micro or onto
// the curve.
void RollNoteDrags::restoreMovedNoteMicro (int noteId, bool freeMove, bool edoMode, bool singleNote, bool ctrlDown)
{
    auto& move = gesture.noteDrags().noteMove;

    if (ctx.document.getStore() == nullptr)
        return;

    // Stays set for the rest of the drag: a note with micro 0.2 moved up a semitone and back again
    // ends with micro 0.
    if (move.wholeOffset != 0)
        move.movedBySemitone = true;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), noteId);

    if (! note.has_value())
        return;

    if (! freeMove)
    {
        // In these modes the micro offset is set by the EDO or tuning snap, and restoring the old
        // one would undo that.
        if (edoMode || parts.tuningSnap.isOn())
            return;

        double keep = 0.0;

        if (noteId == move.noteId && singleNote)
            keep = move.origin.micro;
        else if (const auto it = move.originalMicros.find (noteId); it != move.originalMicros.end())
            keep = it->second;

        // A fraction left by fine mode earlier in the drag goes too: the micro follows the press snapshot
        if (! hasCurve (*note))
        {
            const double target = move.movedBySemitone ? 0.0 : keep;

            if (std::abs (note->micro - target) > 1.0e-6)
                NoteEdits::setNoteMicro (*ctx.document.getStore(), noteId, target);
        }

        return;
    }

    if (applyFinePitchMove (noteId, move.fraction, ctrlDown))
        return;

    // The curve already holds appliedFraction, so it is shifted by the difference. Going from 0.1
    // to 0.25 shifts it by 0.15.
    if (std::abs (move.fraction - move.appliedFraction) > fractionEpsilon)
    {
        // A note without pitch points gets a starting one first, so that the shift has something
        // to act on.
        if (note->pitchPoints.empty())
            NoteEdits::addPitchStartPoint (*ctx.document.getStore(), noteId);

        NoteEdits::shiftPitchCurve (*ctx.document.getStore(), noteId, move.fraction - move.appliedFraction);
    }
}

//==============================================================================
bool RollNoteDrags::makeDuplicatesForDrag()
{
    if (ctx.document.getStore() == nullptr)
        return false;

    // The pressed note is added in case it is not selected, then the attached notes follow. Being
    // a set, it copies a note once even if it comes in by several ways.
    std::set<int> sources = ctx.selection.getNoteIds();
    sources.insert (gesture.noteDrags().noteMove.duplicatePrimarySourceId);
    sources = NoteEdits::withAttachedNotes (*ctx.document.getStore(), sources);

    // Taken before the copies exist, so one undo removes them together with their move. The shared
    // flag keeps moveNotesForDrag from taking a second step.
    pushDragUndoOnce (gesture.noteDrags().noteMove.undoPushed);

    auto& move = gesture.noteDrags().noteMove;
    move.duplicateIdMap = addInPlaceCopies (*ctx.document.getStore(), sources);
    move.duplicateOriginals.clear();

    // The copies' own starting places, from which moveNotesForDrag measures the rest of the drag.
    for (const auto& [oldId, newId] : move.duplicateIdMap)
        if (const auto copy = NoteEdits::findNote (*ctx.document.getStore(), newId))
            move.duplicateOriginals[newId] = { copy->pitch, copy->start };

    // Cleared even if nothing could be copied, so the next event does not try again.
    gesture.noteDrags().noteMove.duplicatePending = false;

    if (gesture.noteDrags().noteMove.duplicateIdMap.empty())
        return false;

    // From here on the drag holds the copy of the pressed note, and the original stays where it
    // was.
    if (const auto it =
            gesture.noteDrags().noteMove.duplicateIdMap.find (gesture.noteDrags().noteMove.duplicatePrimarySourceId);
        it != gesture.noteDrags().noteMove.duplicateIdMap.end())
    {
        gesture.noteDrags().noteMove.noteId = it->second;
        ctx.selection.setPrimaryId (it->second);
    }

    ctx.selection.clearNotes();
    for (const auto& [oldId, newId] : gesture.noteDrags().noteMove.duplicateIdMap)
        ctx.selection.selectNote (newId);

    // Makes moveNotesForDrag use the copies and their origins instead of the notes recorded at the
    // press.
    gesture.noteDrags().noteMove.duplicateDone = true;
    ctx.document.syncNotesFromStore();
    return true;
}

//==============================================================================
void RollNoteDrags::dragNoteMove (const juce::MouseEvent& e)
{
    auto& move = gesture.noteDrags().noteMove;

    if (ctx.document.getStore() == nullptr)
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;

    // More than 3 px on either axis turns the click into a drag for good; coming back to the press
    // point does not restore it.
    if (move.clickPending && (std::abs (x - move.pressX) > 3.0f || std::abs (y - move.pressY) > 3.0f))
        move.clickPending = false;

    if (gesture.noteDrags().segmentMove.active)
    {
        dragSegmentMove (e);
        return;
    }

    if (move.duplicatePending)
    {
        // Until the pointer is 5 px away nothing moves and no copy is made. An offset of 3 px
        // across and 4 px down is exactly 5 and makes the copies.
        if (std::hypot (x - move.pressX, y - move.pressY) < 5.0f)
            return;

        makeDuplicatesForDrag();
    }

    // A moved note that is gone (deleted meanwhile) ends the event
    if (! NoteEdits::hasNote (*ctx.document.getStore(), move.noteId))
        return;

    // Both deltas are measured from the press in beats and pitch, not from the previous event, so
    // scrolling during the drag does not distort them.
    double beatDelta = ctx.viewport.xToBeat (x) - move.pressBeat;
    const double pitchDelta = ctx.viewport.yToPitch (y) - move.pressPitch;

    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();
    const bool fineMode = ctrl || ! ctx.snapping.isPitchSnapEnabled();

    int wholeSteps = 0;
    double fraction = 0.0;

    if (fineMode)
    {
        // Rounding by floor keeps the fraction from -0.5 up to, but not including, 0.5. A delta of
        // 1.7 becomes 2 whole steps and -0.3.
        wholeSteps = (int) std::floor (pitchDelta + 0.5);
        fraction = pitchDelta - wholeSteps;
    }
    else
    {
        wholeSteps = (int) std::round (pitchDelta);
    }

    // Fine mode switches off both the EDO grid and the folded rows, since either would snap the
    // fraction away.
    const bool edoMode = ctx.keyScale.usesEdoGrid() && ! fineMode;
    const bool rowMode = ctx.viewport.hasFoldedRows() && ! fineMode;
    const int rowDelta = rowMode ? (int) std::round (ctx.viewport.pitchToRowPosition (move.pressPitch)
                                                     - ctx.viewport.pitchToRowPosition (ctx.viewport.yToPitch (y)))
                                 : 0;

    // Time: a dead zone of half a grid step, then the primary note's start snaps
    if (! alt)
    {
        // On a 0.25 grid, a note starting at 1.1 stays there while the pointer has moved less than
        // 0.125, so a purely vertical drag does not pull it onto the grid. A delta of 0.2 reaches
        // 1.3, which snaps to 1.25 and leaves a delta of 0.15. Alt keeps the raw delta.
        if (ctx.snapping.isTimeSnapEnabled() && std::abs (beatDelta) < gridStepBeats() * 0.5)
            beatDelta = 0.0;
        else
            beatDelta = ctx.snapBeat (move.origin.start + beatDelta, false) - move.origin.start;
    }

    moveNotesForDrag (beatDelta, wholeSteps, fraction, fineMode, ctrl, edoMode, rowDelta, rowMode);

    // One moved note: the audition voice follows its pitch at the pointer's place along it
    if (previews.auditionNote >= 0 && (ctx.selection.noteCount() < 2 || move.originals.size() < 2))
        if (const auto moved = NoteEdits::findNote (*ctx.document.getStore(), move.noteId);
            moved.has_value() && moved->length > 0.0)
        {
            // The position along the note is clamped, so a pointer beyond either end hears the
            // pitch at that end.
            const double t = std::clamp ((ctx.viewport.xToBeat (x) - moved->start) / moved->length, 0.0, 1.0);
            previews.followPreviewPitch (moved->pitch + moved->micro + evalPitchCurve (moved->pitchPoints, t),
                                         moved->velocity);
        }

    ctx.document.syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

void RollNoteDrags::moveNotesForDrag (double beatDelta, int wholeSteps, double fraction, bool fineMode, bool ctrl,
                                      bool edoMode, int rowDelta, bool rowMode)
{
    auto& move = gesture.noteDrags().noteMove;

    // Recorded before anything is written, because restoreMovedNoteMicro reads both values from
    // the record.
    move.wholeOffset = wholeSteps;
    move.fraction = fraction;

    // The moving set and where each one started
    const auto& origins = move.duplicateDone ? move.duplicateOriginals : move.originals;
    std::vector<int> moving;

    if (move.duplicateDone)
    {
        for (const auto& entry : move.duplicateOriginals)
            moving.push_back (entry.first);
    }
    else if (ctx.selection.noteCount() >= 2 && ! move.originals.empty())
    {
        // A selected note without a press snapshot is left out, which also guarantees that the
        // lookup by at() below finds each id.
        for (const int id : ctx.selection.getNoteIds())
            if (move.originals.count (id) != 0)
                moving.push_back (id);
    }

    // An empty set means that the pressed note moves alone, with its origin taken from the record
    // itself. A single copy is not this case, as it is already in the set.
    const bool single = moving.empty();

    if (single)
        moving.push_back (move.noteId);

    // No moved note may start before beat 0; the others keep their offsets
    if (! single)
    {
        double earliest = std::numeric_limits<double>::max();
        for (const int id : moving)
            earliest = std::min (earliest, origins.at (id).second);
        // With starts at 0.5 and 2 and a delta of -1, the delta becomes -0.5 and the notes land on
        // 0 and 1.5. A note moving alone is clamped when its target is computed.
        beatDelta = std::max (beatDelta, -earliest);
    }

    const auto originOf = [&] (int id) -> std::pair<int, double>
    {
        if (single && ! move.duplicateDone && id == move.noteId)
            return { move.origin.pitch, move.origin.start };

        if (const auto it = origins.find (id); it != origins.end())
            return it->second;

        return { move.origin.pitch, move.origin.start };
    };

    const auto microOf = [&] (int id)
    {
        if (single && id == move.noteId)
            return move.origin.micro;

        const auto it = move.originalMicros.find (id);
        return it != move.originalMicros.end() ? it->second : 0.0;
    };

    const double fullDelta = wholeSteps + fraction;

    // Where each note goes; nothing is written (and no undo state taken) until something changes
    struct Target
    {
        int id;
        int pitch;
        double start;
        double exact;
    };

    std::vector<Target> targets;
    targets.reserve (moving.size());
    // A fine move may alter nothing but the fraction, and returning from fine mode leaves an
    // applied fraction to take off; both count as a change.
    bool changes = std::abs (fraction - move.appliedFraction) > fractionEpsilon;

    for (const int id : moving)
    {
        const auto current = NoteEdits::findNote (*ctx.document.getStore(), id);

        // A note deleted during the drag is skipped and the others still move.
        if (! current.has_value())
            continue;

        const auto [pitch0, start0] = originOf (id);
        Target t { id, pitch0, std::max (0.0, start0 + beatDelta), 0.0 };

        if (edoMode && ! move.duplicateDone)
        {
            // Grid pitches may fall between semitones, so the note gets the nearest semitone and
            // the rest goes into its micro offset. An exact pitch of 62.4 becomes pitch 62 and
            // micro 0.4.
            t.exact = ctx.keyScale.snapPitchToEdo ((double) pitch0 + microOf (id) + fullDelta);
            t.pitch = (int) std::clamp (std::round (t.exact), 0.0, 127.0);
        }
        else
        {
            t.pitch = movedNotePitch (pitch0, rowMode, rowDelta, wholeSteps);
        }

        if (t.pitch != current->pitch || std::abs (t.start - current->start) > 1.0e-9)
            changes = true;

        targets.push_back (t);
    }

    // An event that leaves the notes in place ends here, so a press with a slight tremble leaves
    // no empty undo step.
    if (! changes || targets.empty())
        return;

    pushDragUndoOnce (move.undoPushed);

    NoteSequence::ScopedBatch batch (*ctx.document.getStore());

    // Coming back from fine mode takes the fraction off the curves first
    if (! fineMode && std::abs (move.appliedFraction) > fractionEpsilon && ! move.duplicateDone)
    {
        // shiftPitchCurveBack reads appliedFraction, so the value is cleared only after the last
        // note has been shifted.
        for (const auto& t : targets)
            shiftPitchCurveBack (t.id);

        move.appliedFraction = 0.0;
    }

    for (const auto& t : targets)
    {
        // The move has to come first: the fine pitch step below carries into the next semitone
        // from the pitch written here.
        NoteEdits::moveNote (*ctx.document.getStore(), t.id, t.pitch, t.start);

        // Copies change pitch and start here, but skip the EDO, micro and curve steps.
        if (move.duplicateDone)
            continue;

        if (edoMode)
        {
            NoteEdits::setNoteMicro (*ctx.document.getStore(), t.id, t.exact - t.pitch);
            continue;
        }

        if (! parts.tuningSnap.isOn())
            restoreMovedNoteMicro (t.id, fineMode, edoMode, single, ctrl);
    }

    // Runs after the loop, so the tuning snap sees the notes at their new pitches.
    parts.tuningCommands.snapMovedNotesToTuning ({ moving.begin(), moving.end() });

    // Set after the loop, because each note's curve is shifted by the difference from the old
    // value. Updating it within the loop would leave the second note with a difference of zero.
    if (fineMode && ! move.duplicateDone && ! edoMode && ! parts.tuningSnap.isOn())
        move.appliedFraction = fraction;
}

//==============================================================================
double RollNoteDrags::pencilBeatPastNotes (double beat, double rawBeat, double pitch, int drawnId) const
{
    // As the press placed it: a beat the grid snapped back inside a note of the row that ends before the pointer
    // moves to that note's end
    const double half = ctx.keyScale.getEdoStepSemitones() * 0.5 - 0.000001;

    // Half a step less a tiny margin, so a note exactly halfway to the next row does not count as
    // being in this one.
    for (const auto& n : ctx.document.notes)
    {
        if (n.id == drawnId || n.ghosted || std::abs (n.pitch + n.micro - pitch) > half)
            continue;

        const double end = n.start + n.length;

        // For a note from 1.0 to 1.3 and a pointer at 1.35, a 0.25 grid snaps back to 1.25, inside
        // that note, so the drawn note goes to 1.3. With the pointer at 1.2 the note's end lies
        // ahead of it and the snapped beat stays.
        if (n.start <= beat && beat < end && end <= rawBeat)
            beat = end;
    }

    return beat;
}

void RollNoteDrags::dragPencilNote (const juce::MouseEvent& e)
{
    auto& draw = gesture.noteDrags().pencilDraw;

    if (ctx.document.getStore() == nullptr)
        return;

    // Holds the note as it was when this event began; the later tests for pitch points refer to
    // that state.
    const auto note = NoteEdits::findNote (*ctx.document.getStore(), draw.noteId);

    if (! note.has_value())
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const bool alt = e.mods.isAltDown();
    const bool ctrl = e.mods.isCtrlDown();

    // The drawn note's pencil stroke is one gesture with the placement that pushed its undo state
    if (e.mods.isShiftDown())
    {
        const double end = ctx.snapBeat (ctx.viewport.xToBeat (x), alt);
        double length = 0.0;

        // The length stays at 1/32 beat or more even with the pointer left of the note's start. On
        // the grid, the span is first raised to the snapped quarter beat; where that snaps to 0,
        // the outer limit still keeps the length positive.
        if (alt)
            length = std::max (1.0 / 32.0, end - note->start);
        else
            length = std::max (1.0 / 32.0, snapToGrid (std::max (snapToGrid (0.25), end - note->start)));

        {
            NoteSequence::ScopedBatch batch (*ctx.document.getStore());
            NoteEdits::setNoteLengthScaled (*ctx.document.getStore(), draw.noteId, length);

            if (! note->pitchPoints.empty())
                NoteEdits::addPitchStartPoint (*ctx.document.getStore(), draw.noteId);
        }

        draw.lengthChanged = true;
        ctx.document.syncNotesFromStore();
        finishDragWithAutoScroll (x, y, false);
        return;
    }

    const double beat = ctx.snapBeat (ctx.viewport.xToBeat (x), alt);
    double pitch = 0.0;

    // Ctrl takes the exact pitch under the pointer, an EDO grid its nearest step, and otherwise
    // the row's note is fitted to the scale.
    if (ctrl)
        pitch = ctx.viewport.yToPitch (y);
    else if (ctx.keyScale.usesEdoGrid())
        pitch = ctx.keyScale.snapPitchToEdo (ctx.viewport.yToPitch (y));
    else
        pitch = (double) ctx.keyScale.snapPitchToScale (ctx.viewport.yToNoteNumber (y));

    const int whole = (int) std::clamp (std::round (pitch), 0.0, 127.0);
    // The raw pointer beat goes along with the snapped one, because only a note that ends before
    // the pointer may push the drawn note on.
    const double placed = pencilBeatPastNotes (std::max (0.0, beat), ctx.viewport.xToBeat (x), pitch, draw.noteId);

    {
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::moveNote (*ctx.document.getStore(), draw.noteId, whole, placed);

        if (ctrl)
        {
            if (note->pitchPoints.empty())
                NoteEdits::addPitchStartPoint (*ctx.document.getStore(), draw.noteId);

            // The curve still holds the fraction from the last event, so only the difference is
            // added: from 0.2 to 0.35 shifts it by 0.15.
            const double fraction = pitch - whole;
            NoteEdits::shiftPitchCurve (*ctx.document.getStore(), draw.noteId, fraction - draw.fraction);
            draw.fraction = fraction;

            // The curve now carries the whole fraction. A micro offset left from an event without
            // Ctrl would be added on top of it.
            if (ctx.keyScale.usesEdoGrid())
                NoteEdits::setNoteMicro (*ctx.document.getStore(), draw.noteId, 0.0);
        }
        else
        {
            // Letting go of Ctrl takes the fraction off the curve again, so the note sounds at its
            // snapped pitch.
            if (std::abs (draw.fraction) > 0.0)
            {
                NoteEdits::shiftPitchCurve (*ctx.document.getStore(), draw.noteId, -draw.fraction);
                draw.fraction = 0.0;
            }

            if (ctx.keyScale.usesEdoGrid())
                NoteEdits::setNoteMicro (*ctx.document.getStore(), draw.noteId, pitch - whole);
        }
    }

    // The drawing preview sounds the note under the pointer, bent to its exact pitch
    if (ctx.rollHost != nullptr && previews.previewAllowedFor (0))
    {
        // A 14-bit MIDI pitch wheel value with its centre at 8192, sent as two 7-bit halves. At
        // 170.67 units per semitone, half a semitone gives 85 + 8192 = 8277, sent as low 85 and
        // high 64.
        const int bend =
            std::clamp ((int) std::lround (ctx.getBendUnitsPerSemitone() * (pitch - whole)) + 8192, 0, 16383);
        const auto sendWheel = [this, bend]
        { previews.sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f)); };

        if (whole != previews.auditionNote)
        {
            // The old note is released before the new one starts, and a negative auditionNote
            // means that none is sounding.
            if (previews.auditionNote >= 0)
                previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

            previews.auditionNote = whole;
            // The wheel goes out before the note-on, so the new note starts at its exact pitch
            // instead of sliding to it.
            sendWheel();
            previews.sendPreviewMidi (0x9f, (std::uint8_t) whole, 80);
        }
        else if (ctx.keyScale.usesEdoGrid() || ctrl)
        {
            // The key stays the same while the pitch within it may still change, so only the wheel
            // is sent and the note is not struck again.
            sendWheel();
        }
    }

    ctx.document.syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

//==============================================================================
void RollNoteDrags::finishDragWithAutoScroll (float x, float y, bool horizontalOnly)
{
    // The scroll position is read before and after the automatic scroll, because the distance
    // really scrolled can be smaller than asked for at the ends of the view.
    const float beatBefore = ctx.viewport.getScrollBeat();
    const float rowBefore = ctx.viewport.getScrollRow();

    parts.viewMoves.autoScrollAtEdges (x, y, horizontalOnly);

    // Press anchors in screen coordinates stay on the same musical position
    const float dx = (ctx.viewport.getScrollBeat() - beatBefore) * ctx.viewport.getPixelsPerBeat();
    const float dy = (ctx.viewport.getScrollRow() - rowBefore) * ctx.viewport.getRowHeight();

    if (dx != 0.0f || dy != 0.0f)
    {
        // Scrolling 2 beats at 50 px per beat moves an anchor at x 300 to 200, so the click and
        // duplicate distances do not count the scroll as pointer travel. The press beat and pitch
        // need no change, as they are not in pixels.
        gesture.noteDrags().noteMove.pressX -= dx;
        gesture.noteDrags().noteMove.pressY -= dy;
        gesture.noteDrags().pointMove.pressX -= juce::roundToInt (dx);
        gesture.noteDrags().pointMove.pressY -= juce::roundToInt (dy);
        gesture.noteDrags().segmentMove.pressX -= dx;
        gesture.noteDrags().segmentMove.pressY -= dy;
    }

    ctx.services.repaintCanvas();
}

void RollNoteDrags::pushDragUndoOnce (bool& taken)
{
    // The flag belongs to the caller's drag record, so the step is taken once per drag. Without a
    // store it stays false.
    if (taken || ctx.document.getStore() == nullptr)
        return;

    ctx.document.getStore()->pushUndoState();
    taken = true;
}

//==============================================================================
void RollNoteDrags::armNoteMove (int noteId, float x, float y, bool duplicate)
{
    // The press snapshot is read from the working copy, which therefore has to match the store
    // first.
    ctx.document.syncNotesFromStore();

    const auto found = std::find_if (ctx.document.notes.begin(), ctx.document.notes.end(),
                                     [noteId] (const NoteData& n) { return n.id == noteId; });

    // An unknown id leaves the previous drag record untouched, since nothing has been written to
    // it yet.
    if (found == ctx.document.notes.end())
        return;

    auto& move = gesture.noteDrags().noteMove;
    move.active = true;
    move.noteId = noteId;
    move.origin = { found->pitch, found->micro, found->start };
    move.pressX = x;
    move.pressY = y;
    move.pressBeat = ctx.viewport.xToBeat (x);
    move.pressPitch = ctx.viewport.yToPitch (y);
    // No fraction is on the curves yet, so the first fine move applies its full amount.
    move.appliedFraction = 0.0;
    move.clickPending = true;
    move.undoPushed = false;
    move.movedBySemitone = false;
    move.wholeOffset = 0;
    move.fraction = 0.0;

    // Every note the move takes along, as it was at the press
    move.originals.clear();
    move.originalMicros.clear();

    // The pressed note is included even if it is not selected, so its origin and micro are on
    // record.
    std::set<int> moved = ctx.selection.getNoteIds();
    moved.insert (noteId);

    for (const auto& n : ctx.document.notes)
        if (moved.count (n.id) != 0)
        {
            move.originals[n.id] = { n.pitch, n.start };
            move.originalMicros[n.id] = n.micro;
        }

    // The copies are not made here but by the drag once the pointer has travelled far enough, so a
    // plain click leaves none behind.
    move.duplicatePending = duplicate;
    move.duplicateDone = false;
    move.duplicatePrimarySourceId = noteId;
    move.duplicateIdMap.clear();
    move.duplicateOriginals.clear();
}

void RollNoteDrags::armPencilDraw (int noteId)
{
    auto& draw = gesture.noteDrags().pencilDraw;
    draw.active = true;
    draw.noteId = noteId;
    draw.lengthChanged = false;
    // Must start at zero: dragPencilNote subtracts this value from the curve, and one left from an
    // earlier stroke would bend the new note.
    draw.fraction = 0.0;
}

void RollNoteDrags::clearNoteDragState() { gesture.clearDragRecords(); }

} // namespace velmora::ui

/*
 * Turns pointer drags into edits of the store's notes: moving notes, dragging out duplicates and
 * shaping a note being drawn with the pencil. The arm methods first fill the gesture's records
 * with the press position and the notes as they were. Each drag event then works out its targets
 * from that snapshot and not from the previous event, so rounding does not build up. Fractions put
 * on pitch curves are the exception: they are shifted by the difference to the amount already
 * applied. Events that edit notes sync the working notes and finish with the edge auto-scroll,
 * which also corrects the press anchors.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"
#include "model/notes/NoteLinks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// In semitones: smaller differences between two fractions count as no change, so they cause no
// writes and no undo state.
constexpr double fractionEpsilon = 1.0e-4;

// Decides where a fraction of a semitone goes: a note without points and LFOs can hold it in its
// micro offset, the others get it on the curve.
bool hasCurve (const NoteData& note) noexcept { return ! note.pitchPoints.empty() || ! note.lfos.empty(); }
} // namespace

//==============================================================================
void RollNoteDrags::refitStackGroupForDrag()
{
    // Only the point, resize and handle drags of a grouped note re-fit the group first
    if (roll.getDocument().getStore() == nullptr || roll.getGesture().getDragMode() == RollGesture::DragMode::noteMove
        || ! roll.getSelection().hasPrimary())
        return;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), roll.getSelection().getPrimaryId());

    // Group ids start at 1, so a lower value marks a note that is in no group and needs no re-fit.
    if (! note.has_value() || note->stackGroup < 1)
        return;

    NoteEdits::updateStackGroup (*roll.getDocument().getStore(), roll.getSelection().getPrimaryId());
    // The re-fit wrote to the store only, so the working notes are reloaded before the drag goes
    // on with them.
    roll.syncNotesFromStore();
}

//==============================================================================
int RollNoteDrags::movedNotePitch (int pitch, bool rowMode, int rowDelta, int wholeSteps) const
{
    // Outside row mode the note simply moves by whole semitones. In row mode the drag counts
    // visible rows instead, and this value is replaced below.
    int target = pitch + wholeSteps;

    if (rowMode)
    {
        // Rows count downwards while pitch rises, so an upward drag has a positive rowDelta that
        // is subtracted. With folded rows 72, 67 and 60, a note on row 2 dragged up one row lands
        // on 67. Dragged up four it reaches row -2 and becomes 74; dragged down one it becomes 59.
        const int row = juce::roundToInt (roll.getViewport().pitchToRowPosition (pitch)) - rowDelta;

        if (roll.getViewport().hasFoldedRows() && ! roll.getViewport().getFoldedRows().empty())
        {
            const int last = (int) roll.getViewport().getFoldedRows().size() - 1;

            // Rows past the table continue a semitone per row from its ends
            if (row < 0)
                target = roll.getViewport().getFoldedRows().front() - row;
            else if (row > last)
                target = roll.getViewport().getFoldedRows().back() - (row - last);
            else
                target = roll.getViewport().getFoldedRows()[(size_t) row];
        }
        else
        {
            // Without a table of folded rows, row 0 is pitch 127 and each row below is one
            // semitone lower.
            target = 127 - row;
        }
    }

    // The range limit comes first, so the scale snap always starts from a valid pitch.
    return roll.snapPitchToScale (std::clamp (target, 0, 127));
}

// Puts the fraction of a fine move into the note's micro offset. False means nothing was written
// and restoreMovedNoteMicro may use the pitch curve instead: Ctrl is down, or the note already has
// a curve.
bool RollNoteDrags::applyFinePitchMove (int noteId, double offset, bool ctrlDown)
{
    auto& move = roll.getGesture().noteMove();

    if (ctrlDown || roll.getDocument().getStore() == nullptr)
        return false;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), noteId);

    if (! note.has_value() || hasCurve (*note))
        return false;

    const auto stored = move.originalMicros.find (noteId);
    const bool hasStored = stored != move.originalMicros.end();
    // With a press snapshot the micro is built from the value at the press, so repeated events do
    // not add up. Without one, the fraction applied earlier is taken off the current micro before
    // the new one goes on.
    double micro = hasStored ? stored->second + offset : offset - move.appliedFraction + note->micro;

    // The micro offset carries into the next semitone unless the scale holds the pitch
    const bool scaleHolds = roll.getKeyScale().isHighlighted() && roll.getKeyScale().isLocked() && ! roll.usesEdoGrid();

    if (hasStored && ! scaleHolds)
    {
        // moveNotesForDrag has already written the whole-step pitch, so only the overflow is
        // carried here. A press micro of 0.3 and an offset of 0.4 give 0.7: the note goes up one
        // semitone and keeps -0.3.
        if (micro > 0.5 && note->pitch + 1 <= 127)
        {
            NoteEdits::moveNote (*roll.getDocument().getStore(), noteId, note->pitch + 1, note->start);
            micro -= 1.0;
        }
        else if (micro < -0.5 && note->pitch - 1 >= 0)
        {
            NoteEdits::moveNote (*roll.getDocument().getStore(), noteId, note->pitch - 1, note->start);
            micro += 1.0;
        }
    }

    // The limit matters where no carry took place, at pitch 0 or 127 or when the scale holds the
    // pitch: the micro then stops at half a semitone.
    NoteEdits::setNoteMicro (*roll.getDocument().getStore(), noteId, std::clamp (micro, -0.5, 0.5));
    return true;
}

void RollNoteDrags::shiftPitchCurveBack (int noteId)
{
    if (roll.getDocument().getStore() == nullptr)
        return;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), noteId);

    // A note whose fraction went into its micro offset has nothing on its curve to take back
    if (! note.has_value() || ! hasCurve (*note))
        return;

    // Every curve in the move carries the same applied fraction, so the caller may reset that
    // value only after all notes have been shifted back.
    NoteEdits::shiftPitchCurve (*roll.getDocument().getStore(), noteId, -roll.getGesture().noteMove().appliedFraction);
}

// Sets the part of the pitch below a semitone after moveNote has written the whole one. A snapped
// move puts back the press micro or clears it. A free move stores the fraction in the micro
// offset, or on the curve when that is refused.
void RollNoteDrags::restoreMovedNoteMicro (int noteId, bool freeMove, bool edoMode, bool singleNote, bool ctrlDown)
{
    auto& move = roll.getGesture().noteMove();

    if (roll.getDocument().getStore() == nullptr)
        return;

    // Stays set until the next armNoteMove. A note dragged a semitone away and back in a snapped
    // move therefore ends with micro 0, not with the value it had at the press.
    if (move.wholeOffset != 0)
        move.movedBySemitone = true;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), noteId);

    if (! note.has_value())
        return;

    if (! freeMove)
    {
        if (edoMode || roll.getTuningSnap().isOn())
            return;

        // Stays 0 when the press snapshot does not know the note.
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
                NoteEdits::setNoteMicro (*roll.getDocument().getStore(), noteId, target);
        }

        return;
    }

    // The micro offset is tried first; only a refusal leads on to the curve, so the fraction is
    // never stored in both places.
    if (applyFinePitchMove (noteId, move.fraction, ctrlDown))
        return;

    if (std::abs (move.fraction - move.appliedFraction) > fractionEpsilon)
    {
        // Shifting needs at least one point to act on, so a note without any gets a start point
        // first.
        if (note->pitchPoints.empty())
            NoteEdits::addPitchStartPoint (*roll.getDocument().getStore(), noteId);

        // The curve already holds the applied fraction, so only the difference is added: going
        // from 0.2 to 0.35 shifts it by 0.15. moveNotesForDrag updates the applied value after its
        // loop, when all notes have had their shift.
        NoteEdits::shiftPitchCurve (*roll.getDocument().getStore(), noteId, move.fraction - move.appliedFraction);
    }
}

//==============================================================================
bool RollNoteDrags::makeDuplicatesForDrag()
{
    if (roll.getDocument().getStore() == nullptr)
        return false;

    std::set<int> sources = roll.getSelection().getNoteIds();
    // The pressed note need not be in the selection, so it is added by hand, and the attached
    // notes follow for the whole set.
    sources.insert (roll.getGesture().noteMove().duplicatePrimarySourceId);
    sources = NoteEdits::withAttachedNotes (*roll.getDocument().getStore(), sources);

    // Taken before the copies are added and recorded in the move's own flag. The moves that follow
    // find the flag set, so one undo removes the copies together with their move.
    pushDragUndoOnce (roll.getGesture().noteMove().undoPushed);

    auto& move = roll.getGesture().noteMove();
    move.duplicateIdMap = addInPlaceCopies (*roll.getDocument().getStore(), sources);
    move.duplicateOriginals.clear();

    // The copies' starting places are kept under their new ids, because moveNotesForDrag measures
    // a duplicate drag from these and not from the originals.
    for (const auto& [oldId, newId] : move.duplicateIdMap)
        if (const auto copy = NoteEdits::findNote (*roll.getDocument().getStore(), newId))
            move.duplicateOriginals[newId] = { copy->pitch, copy->start };

    // Cleared even when no copy was made, so later events of the drag do not try again.
    roll.getGesture().noteMove().duplicatePending = false;

    if (roll.getGesture().noteMove().duplicateIdMap.empty())
        return false;

    if (const auto it =
            roll.getGesture().noteMove().duplicateIdMap.find (roll.getGesture().noteMove().duplicatePrimarySourceId);
        it != roll.getGesture().noteMove().duplicateIdMap.end())
    {
        // From here on the drag moves the copy of the pressed note, and the original stays where
        // it was.
        roll.getGesture().noteMove().noteId = it->second;
        roll.getSelection().setPrimaryId (it->second);
    }

    roll.getSelection().clearNotes();
    for (const auto& [oldId, newId] : roll.getGesture().noteMove().duplicateIdMap)
        roll.getSelection().selectNote (newId);

    roll.getGesture().noteMove().duplicateDone = true;
    roll.notifyTutorialAction ("dup");
    roll.syncNotesFromStore();
    return true;
}

//==============================================================================
void RollNoteDrags::dragNoteMove (const juce::MouseEvent& e)
{
    auto& move = roll.getGesture().noteMove();

    if (roll.getDocument().getStore() == nullptr)
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;

    // More than 3 pixels along either axis turns the press into a drag. It stays one even if the
    // pointer comes back.
    if (move.clickPending && (std::abs (x - move.pressX) > 3.0f || std::abs (y - move.pressY) > 3.0f))
        move.clickPending = false;

    if (roll.getGesture().segmentMove().active)
    {
        dragSegmentMove (e);
        return;
    }

    if (move.duplicatePending)
    {
        // Until the pointer is 5 pixels from the press nothing is copied or moved, so a plain
        // click leaves no duplicate. An offset of 3 by 4 pixels is exactly 5 and starts it.
        if (std::hypot (x - move.pressX, y - move.pressY) < 5.0f)
            return;

        makeDuplicatesForDrag();
    }

    // A moved note that is gone (deleted meanwhile) ends the event
    if (! NoteEdits::hasNote (*roll.getDocument().getStore(), move.noteId))
        return;

    // Both distances are measured from the press, in beats and semitones, so scrolling or zooming
    // during the drag does not distort them.
    double beatDelta = roll.getViewport().xToBeat (x) - move.pressBeat;
    const double pitchDelta = roll.getViewport().yToPitch (y) - move.pressPitch;

    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();
    const bool fineMode = ctrl || ! roll.getSnapping().isPitchSnapEnabled();

    int wholeSteps = 0;
    double fraction = 0.0;

    if (fineMode)
    {
        // Rounds to the nearest semitone and leaves a fraction from -0.5 up to, but not including,
        // 0.5. A drag of 1.7 gives 2 steps and -0.3, and one of 2.5 gives 3 and -0.5.
        wholeSteps = (int) std::floor (pitchDelta + 0.5);
        fraction = pitchDelta - wholeSteps;
    }
    else
    {
        wholeSteps = (int) std::round (pitchDelta);
    }

    // Fine mode overrides both the EDO grid and the folded rows, since each of them would round
    // away the fraction.
    const bool edoMode = roll.usesEdoGrid() && ! fineMode;
    const bool rowMode = roll.getViewport().hasFoldedRows() && ! fineMode;
    const int rowDelta =
        rowMode ? (int) std::round (roll.getViewport().pitchToRowPosition (move.pressPitch)
                                    - roll.getViewport().pitchToRowPosition (roll.getViewport().yToPitch (y)))
                : 0;

    // Time: a dead zone of half a grid step, then the primary note's start snaps
    if (! alt)
    {
        // With a grid step of 0.25, shifts under 0.125 beats leave the start alone, so an off-grid
        // note keeps its place during a purely vertical drag. Beyond that, a start of 1.1 that
        // snaps to 1.25 gives a delta of 0.15, which the other moved notes share.
        if (roll.getSnapping().isTimeSnapEnabled() && std::abs (beatDelta) < roll.getGridStepBeats() * 0.5)
            beatDelta = 0.0;
        else
            beatDelta = roll.snapBeat (move.origin.start + beatDelta, false) - move.origin.start;
    }

    moveNotesForDrag (beatDelta, wholeSteps, fraction, fineMode, ctrl, edoMode, rowDelta, rowMode);

    // One moved note: the audition voice follows its pitch at the pointer's place along it
    if (roll.previews.auditionNote >= 0 && (roll.getSelection().noteCount() < 2 || move.originals.size() < 2))
        if (const auto moved = NoteEdits::findNote (*roll.getDocument().getStore(), move.noteId);
            moved.has_value() && moved->length > 0.0)
        {
            // The condition above ensures a length over 0 for this division. The clamp keeps the
            // curve lookup at the note's ends when the pointer is beside it.
            const double t = std::clamp ((roll.getViewport().xToBeat (x) - moved->start) / moved->length, 0.0, 1.0);
            roll.previews.followPreviewPitch (moved->pitch + moved->micro + evalPitchCurve (moved->pitchPoints, t),
                                              moved->velocity);
        }

    roll.syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

void RollNoteDrags::moveNotesForDrag (double beatDelta, int wholeSteps, double fraction, bool fineMode, bool ctrl,
                                      bool edoMode, int rowDelta, bool rowMode)
{
    auto& move = roll.getGesture().noteMove();

    // Stored before anything is written, because restoreMovedNoteMicro reads the steps and the
    // fraction from the record and does not get them as arguments.
    move.wholeOffset = wholeSteps;
    move.fraction = fraction;

    // The moving set and where each one started
    const auto& origins = move.duplicateDone ? move.duplicateOriginals : move.originals;
    std::vector<int> moving;

    if (move.duplicateDone)
    {
        // After a duplicate drag all the copies move, whatever the selection holds by now.
        for (const auto& entry : move.duplicateOriginals)
            moving.push_back (entry.first);
    }
    else if (roll.getSelection().noteCount() >= 2 && ! move.originals.empty())
    {
        // Only selected notes with a press snapshot take part; one selected later has no origin to
        // measure from.
        for (const int id : roll.getSelection().getNoteIds())
            if (move.originals.count (id) != 0)
                moving.push_back (id);
    }

    const bool single = moving.empty();

    if (single)
        moving.push_back (move.noteId);

    // No moved note may start before beat 0; the others keep their offsets
    if (! single)
    {
        double earliest = std::numeric_limits<double>::max();
        for (const int id : moving)
            earliest = std::min (earliest, origins.at (id).second);
        // The set stops together: with starts at 2 and 5, a delta of -3 becomes -2 and the notes
        // land on 0 and 3. The lookup above cannot miss, because the moving ids were taken from
        // the same map.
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
    // A change of fraction alone leaves the whole pitch and the start equal, so the comparison in
    // the loop would miss it.
    bool changes = std::abs (fraction - move.appliedFraction) > fractionEpsilon;

    for (const int id : moving)
    {
        const auto current = NoteEdits::findNote (*roll.getDocument().getStore(), id);

        if (! current.has_value())
            continue;

        const auto [pitch0, start0] = originOf (id);
        Target t { id, pitch0, std::max (0.0, start0 + beatDelta), 0.0 };

        if (edoMode && ! move.duplicateDone)
        {
            // The grid snap works on the full pitch from the press, micro included. An exact
            // result of 61.6 becomes pitch 62 here, and the remaining -0.4 is written as micro in
            // the second loop.
            t.exact = roll.snapPitchToEdo ((double) pitch0 + microOf (id) + fullDelta);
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

    // A pointer that moves without changing any note leaves neither a write nor an undo state
    // behind.
    if (! changes || targets.empty())
        return;

    pushDragUndoOnce (move.undoPushed);

    NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

    // Coming back from fine mode takes the fraction off the curves first
    if (! fineMode && std::abs (move.appliedFraction) > fractionEpsilon && ! move.duplicateDone)
    {
        // All curves are shifted back before the applied fraction is reset below, since each call
        // reads it from the record. A reset inside the loop would leave the later notes with the
        // fraction still on them.
        for (const auto& t : targets)
            shiftPitchCurveBack (t.id);

        move.appliedFraction = 0.0;
    }

    for (const auto& t : targets)
    {
        NoteEdits::moveNote (*roll.getDocument().getStore(), t.id, t.pitch, t.start);

        if (move.duplicateDone)
            continue;

        if (edoMode)
        {
            NoteEdits::setNoteMicro (*roll.getDocument().getStore(), t.id, t.exact - t.pitch);
            // The micro is already exact on the EDO grid, so restoreMovedNoteMicro is passed over.
            continue;
        }

        if (! roll.getTuningSnap().isOn())
            restoreMovedNoteMicro (t.id, fineMode, edoMode, single, ctrl);
    }

    // Comes after the moves, so the tuning snap sees the notes at their new places. With Tuning
    // Snap on, the loop above has left their micro offsets alone.
    roll.snapMovedNotesToTuning ({ moving.begin(), moving.end() });

    // Updated only after the loop, because each note's curve shift needs the previous value to
    // work out its difference.
    if (fineMode && ! move.duplicateDone && ! edoMode && ! roll.getTuningSnap().isOn())
        move.appliedFraction = fraction;
}

//==============================================================================
void RollNoteDrags::dragPencilNote (const juce::MouseEvent& e)
{
    auto& draw = roll.getGesture().pencilDraw();

    if (roll.getDocument().getStore() == nullptr)
        return;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), draw.noteId);

    // The note is a copy read before the writes below, so its start and its points are those from
    // before this event.
    if (! note.has_value())
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const bool alt = e.mods.isAltDown();
    const bool ctrl = e.mods.isCtrlDown();

    // The drawn note's pencil stroke is one gesture with the placement that pushed its undo state
    if (e.mods.isShiftDown())
    {
        // With Shift the pointer sets the note's end and its pitch and start stay. A pointer left
        // of the start gives a negative length, which the lower limit of 1/32 beat or the grid's
        // own minimum replaces.
        const double end = roll.snapBeat (roll.getViewport().xToBeat (x), alt);
        double length = 0.0;

        if (alt)
            length = std::max (1.0 / 32.0, end - note->start);
        else
            length =
                std::max (1.0 / 32.0, roll.snapBeatToGrid (std::max (roll.snapBeatToGrid (0.25), end - note->start)));

        {
            NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
            NoteEdits::setNoteLengthScaled (*roll.getDocument().getStore(), draw.noteId, length);

            if (! note->pitchPoints.empty())
                NoteEdits::addPitchStartPoint (*roll.getDocument().getStore(), draw.noteId);
        }

        draw.lengthChanged = true;
        roll.syncNotesFromStore();
        finishDragWithAutoScroll (x, y, false);
        return;
    }

    const double beat = roll.snapBeat (roll.getViewport().xToBeat (x), alt);
    double pitch = 0.0;

    if (ctrl)
        pitch = roll.getViewport().yToPitch (y);
    else if (roll.usesEdoGrid())
        pitch = roll.snapPitchToEdo (roll.getViewport().yToPitch (y));
    else
        pitch = (double) roll.snapPitchToScale (roll.getViewport().yToNoteNumber (y));

    // The nearest key within 0..127. What is left over goes on the curve with Ctrl, or into the
    // micro offset on the EDO grid.
    const int whole = (int) std::clamp (std::round (pitch), 0.0, 127.0);

    {
        NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::moveNote (*roll.getDocument().getStore(), draw.noteId, whole, std::max (0.0, beat));

        if (ctrl)
        {
            if (note->pitchPoints.empty())
                NoteEdits::addPitchStartPoint (*roll.getDocument().getStore(), draw.noteId);

            const double fraction = pitch - whole;
            // The curve already carries draw.fraction, so only the difference is added: from 0.1
            // to 0.4 it moves by 0.3.
            NoteEdits::shiftPitchCurve (*roll.getDocument().getStore(), draw.noteId, fraction - draw.fraction);
            draw.fraction = fraction;

            // The curve holds the whole fraction here; a micro offset left from the EDO grid would
            // be added on top of it.
            if (roll.usesEdoGrid())
                NoteEdits::setNoteMicro (*roll.getDocument().getStore(), draw.noteId, 0.0);
        }
        else
        {
            if (std::abs (draw.fraction) > 0.0)
            {
                // Releasing Ctrl in mid-stroke takes the free fraction off the curve again, so the
                // note returns to its snapped pitch.
                NoteEdits::shiftPitchCurve (*roll.getDocument().getStore(), draw.noteId, -draw.fraction);
                draw.fraction = 0.0;
            }

            if (roll.usesEdoGrid())
                NoteEdits::setNoteMicro (*roll.getDocument().getStore(), draw.noteId, pitch - whole);
        }
    }

    // The drawing preview sounds the note under the pointer, bent to its exact pitch
    if (roll.getRollHost() != nullptr && roll.previews.previewAllowedFor (0))
    {
        // A 14-bit pitch wheel value with 8192 as its centre. At 4096 units per semitone, a
        // quarter semitone up gives 1024 + 8192 = 9216, sent as low byte 0 and high byte 72.
        const int bend =
            std::clamp ((int) std::lround (roll.getBendUnitsPerSemitone() * (pitch - whole)) + 8192, 0, 16383);
        const auto sendWheel = [this, bend]
        { roll.previews.sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f)); };

        if (whole != roll.previews.auditionNote)
        {
            // The old key is released before auditionNote changes, as its number is needed for the
            // note-off. The wheel is then sent ahead of the new note-on, so the note starts at its
            // bent pitch.
            if (roll.previews.auditionNote >= 0)
                roll.previews.sendPreviewMidi (0x8f, (std::uint8_t) roll.previews.auditionNote, 0);

            roll.previews.auditionNote = whole;
            sendWheel();
            roll.previews.sendPreviewMidi (0x9f, (std::uint8_t) whole, 80);
        }
        else if (roll.usesEdoGrid() || ctrl)
        {
            // On the same key only the bend follows the pointer, so the note keeps sounding and is
            // not struck again.
            sendWheel();
        }
    }

    roll.syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

//==============================================================================
void RollNoteDrags::finishDragWithAutoScroll (float x, float y, bool horizontalOnly)
{
    // The scroll is read before and after the auto-scroll, because the difference is what the
    // press anchors have to be moved by.
    const float beatBefore = roll.getViewport().getScrollBeat();
    const float rowBefore = roll.getViewport().getScrollRow();

    roll.autoScrollAtEdges (x, y, horizontalOnly);

    // Press anchors in screen coordinates stay on the same musical position
    const float dx = (roll.getViewport().getScrollBeat() - beatBefore) * roll.getViewport().getPixelsPerBeat();
    const float dy = (roll.getViewport().getScrollRow() - rowBefore) * roll.getViewport().getRowHeight();

    // Scrolling half a beat to the right at 80 pixels per beat gives dx = 40, so the press points
    // move 40 pixels left with the content. Without this, the scroll would distort the pixel
    // distances measured from the press. The move's pressBeat and pressPitch are musical values
    // and need no correction.
    if (dx != 0.0f || dy != 0.0f)
    {
        roll.getGesture().noteMove().pressX -= dx;
        roll.getGesture().noteMove().pressY -= dy;
        roll.getGesture().pointMove().pressX -= juce::roundToInt (dx);
        roll.getGesture().pointMove().pressY -= juce::roundToInt (dy);
        roll.getGesture().segmentMove().pressX -= dx;
        roll.getGesture().segmentMove().pressY -= dy;
    }

    roll.repaint();
}

void RollNoteDrags::pushDragUndoOnce (bool& taken)
{
    // The flag belongs to the caller's gesture record, so each drag gets one undo state however
    // many events it has. Without a store the flag stays unset.
    if (taken || roll.getDocument().getStore() == nullptr)
        return;

    roll.getDocument().getStore()->pushUndoState();
    taken = true;
}

//==============================================================================
void RollNoteDrags::armNoteMove (int noteId, float x, float y, bool duplicate)
{
    // The snapshot below is read from the working notes, so they are brought up to date first. If
    // the note is not among them, the move is not armed and the record stays untouched.
    roll.syncNotesFromStore();

    const auto found = std::find_if (roll.getDocument().notes.begin(), roll.getDocument().notes.end(),
                                     [noteId] (const NoteData& n) { return n.id == noteId; });

    if (found == roll.getDocument().notes.end())
        return;

    auto& move = roll.getGesture().noteMove();
    move.active = true;
    move.noteId = noteId;
    move.origin = { found->pitch, found->micro, found->start };
    move.pressX = x;
    move.pressY = y;
    // The press is kept in pixels for the click and duplicate thresholds, and in beats and pitch
    // for the distance of the move.
    move.pressBeat = roll.getViewport().xToBeat (x);
    move.pressPitch = roll.getViewport().yToPitch (y);
    move.appliedFraction = 0.0;
    move.clickPending = true;
    move.undoPushed = false;
    move.movedBySemitone = false;
    move.wholeOffset = 0;
    move.fraction = 0.0;

    // Every note the move takes along, as it was at the press
    move.originals.clear();
    move.originalMicros.clear();

    std::set<int> moved = roll.getSelection().getNoteIds();
    // The pressed note is always part of the snapshot, even when it is not selected.
    moved.insert (noteId);

    for (const auto& n : roll.getDocument().notes)
        if (moved.count (n.id) != 0)
        {
            move.originals[n.id] = { n.pitch, n.start };
            move.originalMicros[n.id] = n.micro;
        }

    // Only a request at this point: dragNoteMove makes the copies once the pointer has travelled
    // far enough.
    move.duplicatePending = duplicate;
    move.duplicateDone = false;
    move.duplicatePrimarySourceId = noteId;
    move.duplicateIdMap.clear();
    move.duplicateOriginals.clear();
}

void RollNoteDrags::armPencilDraw (int noteId)
{
    auto& draw = roll.getGesture().pencilDraw();
    draw.active = true;
    draw.noteId = noteId;
    draw.lengthChanged = false;
    // No fraction is on the curve yet; dragPencilNote measures its first shift from this 0.
    draw.fraction = 0.0;
}

// The gesture owns the records that the arm methods fill, so clearing them is left to it.
void RollNoteDrags::clearNoteDragState() { roll.getGesture().clearDragRecords(); }

} // namespace velmora::ui

/*
 * Carries out the drags that move notes or draw one with the pencil. dragNoteMove turns the
 * pointer into a beat and pitch offset from the press, and moveNotesForDrag applies it to
 * positions recorded at the press, so rounding doesn't build up from event to event. A pitch
 * fraction goes into a note's micro offset or onto its pitch curve; for curves the gesture
 * remembers how much is already applied, and just the difference is added. Writes go to noteStore,
 * and syncNotesFromStore follows them to refresh the roll's working notes.
 */
#include "PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteLinks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Fraction changes up to this many semitones count as no change.
constexpr double fractionEpsilon = 1.0e-4;

// Decides where a fine move's fraction goes: a note with pitch points or LFOs takes it on its
// curve, a plain one in its micro offset unless Ctrl is held.
bool hasCurve (const NoteData& note) noexcept { return ! note.pitchPoints.empty() || ! note.lfos.empty(); }
} // namespace

//==============================================================================
void PianoRollEditor::refitStackGroupForDrag()
{
    // Only the point, resize and handle drags of a grouped note re-fit the group first
    if (noteStore == nullptr || gesture.getDragMode() == RollGesture::DragMode::noteMove || ! selection.hasPrimary())
        return;

    const auto note = noteStore->findNote (selection.getPrimaryId());

    if (! note.has_value() || note->stackGroup < 1)
        return;

    noteStore->updateStackGroup (selection.getPrimaryId());
    syncNotesFromStore();
}

//==============================================================================
int PianoRollEditor::movedNotePitch (int pitch, bool rowMode, int rowDelta, int wholeSteps) const
{
    int target = pitch + wholeSteps;

    if (rowMode)
    {
        // Rows count downwards, so a positive rowDelta (pointer moved up) is subtracted.
        const int row = juce::roundToInt (viewport.pitchToRowPosition (pitch)) - rowDelta;

        if (viewport.hasFoldedRows() && ! viewport.getFoldedRows().empty())
        {
            const int last = (int) viewport.getFoldedRows().size() - 1;

            // Rows past the table continue a semitone per row from its ends
            if (row < 0)
                target = viewport.getFoldedRows().front() - row;
            else if (row > last)
                target = viewport.getFoldedRows().back() - (row - last);
            else
                target = viewport.getFoldedRows()[(size_t) row];
        }
        else
        {
            // Without folded rows, row 0 is pitch 127 and each row down is a semitone lower.
            target = 127 - row;
        }
    }

    return snapPitchToScale (std::clamp (target, 0, 127));
}

// Puts a fine move's fraction into the micro offset. False means nothing was written and the
// caller has to put the fraction on the pitch curve instead.
bool PianoRollEditor::applyFinePitchMove (int noteId, double offset, bool ctrlDown)
{
    auto& move = gesture.noteMove();

    if (ctrlDown || noteStore == nullptr)
        return false;

    const auto note = noteStore->findNote (noteId);

    if (! note.has_value() || hasCurve (*note))
        return false;

    const auto stored = move.originalMicros.find (noteId);
    const bool hasStored = stored != move.originalMicros.end();
    // With a micro offset recorded at the press, the result is that value plus the whole offset.
    // Otherwise it builds on the note's current micro, so the fraction applied by earlier events
    // is taken out first.
    double micro = hasStored ? stored->second + offset : offset - move.appliedFraction + note->micro;

    // The micro offset carries into the next semitone unless the scale holds the pitch
    const bool scaleHolds = keyScale.isHighlighted() && keyScale.isLocked() && ! usesEdoGrid();

    if (hasStored && ! scaleHolds)
    {
        // A micro of 0.3 at the press plus 0.4 makes 0.7, which becomes the next semitone with
        // -0.3. moveNotesForDrag has just set the note to its target pitch, so this carry is made
        // afresh on each event and doesn't add up.
        if (micro > 0.5 && note->pitch + 1 <= 127)
        {
            noteStore->moveNote (noteId, note->pitch + 1, note->start);
            micro -= 1.0;
        }
        else if (micro < -0.5 && note->pitch - 1 >= 0)
        {
            noteStore->moveNote (noteId, note->pitch - 1, note->start);
            micro += 1.0;
        }
    }

    // The clamp takes effect where no carry was made, as with a locked scale or at pitch 0 or 127.
    noteStore->setNoteMicro (noteId, std::clamp (micro, -0.5, 0.5));
    return true;
}

// Takes the applied fraction off the curve again. It reads appliedFraction, so the caller may
// reset that only after calling this for each moved note.
void PianoRollEditor::shiftPitchCurveBack (int noteId)
{
    if (noteStore == nullptr)
        return;

    const auto note = noteStore->findNote (noteId);

    // A note whose fraction went into its micro offset has nothing on its curve to take back
    if (! note.has_value() || ! hasCurve (*note))
        return;

    noteStore->shiftPitchCurve (noteId, -gesture.noteMove().appliedFraction);
}

// Settles the part of a move smaller than a semitone, after moveNote has set the whole pitch.
// Outside fine mode it restores or clears the micro offset; in fine mode it tries
// applyFinePitchMove first and falls back to shifting the curve.
void PianoRollEditor::restoreMovedNoteMicro (int noteId, bool freeMove, bool edoMode, bool singleNote, bool ctrlDown)
{
    auto& move = gesture.noteMove();

    if (noteStore == nullptr)
        return;

    // Nothing here clears this flag, so a plain note dragged a semitone away and back within one
    // drag ends with micro 0, not its value at the press.
    if (move.wholeOffset != 0)
        move.movedBySemitone = true;

    const auto note = noteStore->findNote (noteId);

    if (! note.has_value())
        return;

    if (! freeMove)
    {
        // Here the tuning decides the micro offset, so the value from the press must not overwrite
        // it.
        if (edoMode || snapToTuningOn)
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
                noteStore->setNoteMicro (noteId, target);
        }

        return;
    }

    if (applyFinePitchMove (noteId, move.fraction, ctrlDown))
        return;

    // The curve already holds appliedFraction: going from 0.1 to 0.3 shifts it by 0.2. The caller
    // updates appliedFraction after its loop, so each note of the group gets the same difference.
    if (std::abs (move.fraction - move.appliedFraction) > fractionEpsilon)
    {
        // A note without pitch points gets a start point first, so that the shift has a point to
        // act on.
        if (note->pitchPoints.empty())
            noteStore->addPitchStartPoint (noteId);

        noteStore->shiftPitchCurve (noteId, move.fraction - move.appliedFraction);
    }
}

//==============================================================================
bool PianoRollEditor::makeDuplicatesForDrag()
{
    // Copies the selected notes in place and makes the copies the notes being dragged, leaving the
    // originals where they are. Returns false without a store or when no copy was made.
    if (noteStore == nullptr)
        return false;

    // The ids are collected before the selection is replaced by the copies further down; the
    // pressed note is added in case it isn't selected.
    std::set<int> sources = selection.getNoteIds();
    sources.insert (gesture.noteMove().duplicatePrimarySourceId);
    sources = noteStore->withAttachedNotes (sources);

    // The undo state comes before the copies, so that undoing the drag removes them as well.
    pushDragUndoOnce (gesture.noteMove().undoPushed);

    auto& move = gesture.noteMove();
    move.duplicateIdMap = addInPlaceCopies (*noteStore, sources);
    move.duplicateOriginals.clear();

    // The copies' own starting places are what moveNotesForDrag measures from once duplicateDone
    // is set.
    for (const auto& [oldId, newId] : move.duplicateIdMap)
        if (const auto copy = noteStore->findNote (newId))
            move.duplicateOriginals[newId] = { copy->pitch, copy->start };

    // Cleared even if no copy results, so the next drag event doesn't try again.
    gesture.noteMove().duplicatePending = false;

    if (gesture.noteMove().duplicateIdMap.empty())
        return false;

    if (const auto it = gesture.noteMove().duplicateIdMap.find (gesture.noteMove().duplicatePrimarySourceId);
        it != gesture.noteMove().duplicateIdMap.end())
    {
        gesture.noteMove().noteId = it->second;
        selection.setPrimaryId (it->second);
    }

    selection.clearNotes();
    for (const auto& [oldId, newId] : gesture.noteMove().duplicateIdMap)
        selection.selectNote (newId);

    gesture.noteMove().duplicateDone = true;
    notifyTutorialAction ("dup");
    syncNotesFromStore();
    return true;
}

//==============================================================================
void PianoRollEditor::dragNoteMove (const juce::MouseEvent& e)
{
    auto& move = gesture.noteMove();

    if (noteStore == nullptr)
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;

    // Past 3 pixels on either axis the gesture no longer counts as a click.
    if (move.clickPending && (std::abs (x - move.pressX) > 3.0f || std::abs (y - move.pressY) > 3.0f))
        move.clickPending = false;

    if (gesture.segmentMove().active)
    {
        dragSegmentMove (e);
        return;
    }

    if (move.duplicatePending)
    {
        // Copies are made only after 5 pixels of travel, so a press with a slight tremor leaves no
        // duplicate behind.
        if (std::hypot (x - move.pressX, y - move.pressY) < 5.0f)
            return;

        makeDuplicatesForDrag();
    }

    // A moved note that is gone (deleted meanwhile) ends the event
    if (! noteStore->hasNote (move.noteId))
        return;

    double beatDelta = viewport.xToBeat (x) - move.pressBeat;
    const double pitchDelta = viewport.yToPitch (y) - move.pressPitch;

    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();
    const bool fineMode = ctrl || ! snapping.isPitchSnapEnabled();

    int wholeSteps = 0;
    double fraction = 0.0;

    if (fineMode)
    {
        // Rounds to the nearest semitone and keeps the signed rest: 1.7 becomes 2 with -0.3.
        // Halves go up, which keeps the fraction from -0.5 to just below 0.5.
        wholeSteps = (int) std::floor (pitchDelta + 0.5);
        fraction = pitchDelta - wholeSteps;
    }
    else
    {
        wholeSteps = (int) std::round (pitchDelta);
    }

    const bool edoMode = usesEdoGrid() && ! fineMode;
    const bool rowMode = viewport.hasFoldedRows() && ! fineMode;
    // Measured in rows, not semitones, because neighbouring folded rows may lie several semitones
    // apart.
    const int rowDelta = rowMode ? (int) std::round (viewport.pitchToRowPosition (move.pressPitch)
                                                     - viewport.pitchToRowPosition (viewport.yToPitch (y)))
                                 : 0;

    // Time: a dead zone of half a grid step, then the primary note's start snaps
    if (! alt)
    {
        // With a step of 0.25, a move of less than 0.125 beats keeps the start, so an off-grid
        // note can change pitch without jumping to the grid. Beyond that the start itself is
        // snapped: from 1.1 by 0.3 is 1.4, and if that snaps to 1.5 the delta for all moved notes
        // is 0.4.
        if (snapping.isTimeSnapEnabled() && std::abs (beatDelta) < getGridStepBeats() * 0.5)
            beatDelta = 0.0;
        else
            beatDelta = snapBeat (move.origin.start + beatDelta, false) - move.origin.start;
    }

    moveNotesForDrag (beatDelta, wholeSteps, fraction, fineMode, ctrl, edoMode, rowDelta, rowMode);

    // One moved note: the audition voice follows its pitch at the pointer's place along it
    if (auditionNote >= 0 && (selection.noteCount() < 2 || move.originals.size() < 2))
        if (const auto moved = noteStore->findNote (move.noteId); moved.has_value() && moved->length > 0.0)
        {
            const double t = std::clamp ((viewport.xToBeat (x) - moved->start) / moved->length, 0.0, 1.0);
            followPreviewPitch (moved->pitch + moved->micro + evalPitchCurve (moved->pitchPoints, t), moved->velocity);
        }

    syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

void PianoRollEditor::moveNotesForDrag (double beatDelta, int wholeSteps, double fraction, bool fineMode, bool ctrl,
                                        bool edoMode, int rowDelta, bool rowMode)
{
    auto& move = gesture.noteMove();

    // Stored before the check for changes, since restoreMovedNoteMicro reads both values from the
    // gesture.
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
    else if (selection.noteCount() >= 2 && ! move.originals.empty())
    {
        // Selected notes without a recorded start are left out, as there is nothing to measure
        // their move from.
        for (const int id : selection.getNoteIds())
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
        // The delta is limited once for the whole group: starts 2 and 5 moved by -3 use -2 and
        // land on 0 and 3. Clamping each note separately would close the gap between them.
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
        // Pitch with its fraction on the EDO grid; it is set and read in EDO mode alone.
        double exact;
    };

    std::vector<Target> targets;
    targets.reserve (moving.size());
    // A new fraction counts as a change even if pitch and start stay the same.
    bool changes = std::abs (fraction - move.appliedFraction) > fractionEpsilon;

    for (const int id : moving)
    {
        const auto current = noteStore->findNote (id);

        if (! current.has_value())
            continue;

        const auto [pitch0, start0] = originOf (id);
        Target t { id, pitch0, std::max (0.0, start0 + beatDelta), 0.0 };

        if (edoMode && ! move.duplicateDone)
        {
            // The micro offset from the press is part of the starting pitch. A snapped result of
            // 60.4 is stored as pitch 60 and, below, micro 0.4.
            t.exact = snapPitchToEdo ((double) pitch0 + microOf (id) + fullDelta);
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

    if (! changes || targets.empty())
        return;

    pushDragUndoOnce (move.undoPushed);

    NoteSequence::ScopedBatch batch (*noteStore);

    // Coming back from fine mode takes the fraction off the curves first
    if (! fineMode && std::abs (move.appliedFraction) > fractionEpsilon && ! move.duplicateDone)
    {
        for (const auto& t : targets)
            shiftPitchCurveBack (t.id);

        move.appliedFraction = 0.0;
    }

    for (const auto& t : targets)
    {
        noteStore->moveNote (t.id, t.pitch, t.start);

        // Copies move by whole pitches and in time; the micro and curve steps below are skipped
        // for them.
        if (move.duplicateDone)
            continue;

        if (edoMode)
        {
            noteStore->setNoteMicro (t.id, t.exact - t.pitch);
            continue;
        }

        if (! snapToTuningOn)
            restoreMovedNoteMicro (t.id, fineMode, edoMode, single, ctrl);
    }

    // Recorded after the loop, because each note's curve shift is computed from the previous
    // value.
    if (fineMode && ! move.duplicateDone && ! edoMode && ! snapToTuningOn)
        move.appliedFraction = fraction;
}

//==============================================================================
void PianoRollEditor::dragPencilNote (const juce::MouseEvent& e)
{
    // Drags the note just drawn: with Shift the pointer sets its length, otherwise the note
    // follows the pointer in time and pitch. With Ctrl it takes the exact pitch under the pointer,
    // with the fraction kept on its curve.
    auto& draw = gesture.pencilDraw();

    if (noteStore == nullptr)
        return;

    const auto note = noteStore->findNote (draw.noteId);

    if (! note.has_value())
        return;

    const float x = e.position.x;
    const float y = e.position.y;
    const bool alt = e.mods.isAltDown();
    const bool ctrl = e.mods.isCtrlDown();

    // The drawn note's pencil stroke is one gesture with the placement that pushed its undo state
    if (e.mods.isShiftDown())
    {
        const double end = snapBeat (viewport.xToBeat (x), alt);
        double length = 0.0;

        if (alt)
            length = std::max (1.0 / 32.0, end - note->start);
        else
            length = std::max (1.0 / 32.0, snapBeatToGrid (std::max (snapBeatToGrid (0.25), end - note->start)));

        {
            NoteSequence::ScopedBatch batch (*noteStore);
            noteStore->setNoteLengthScaled (draw.noteId, length);

            if (! note->pitchPoints.empty())
                noteStore->addPitchStartPoint (draw.noteId);
        }

        draw.lengthChanged = true;
        syncNotesFromStore();
        finishDragWithAutoScroll (x, y, false);
        return;
    }

    const double beat = snapBeat (viewport.xToBeat (x), alt);
    double pitch = 0.0;

    if (ctrl)
        pitch = viewport.yToPitch (y);
    else if (usesEdoGrid())
        pitch = snapPitchToEdo (viewport.yToPitch (y));
    else
        pitch = (double) snapPitchToScale (viewport.yToNoteNumber (y));

    const int whole = (int) std::clamp (std::round (pitch), 0.0, 127.0);

    {
        NoteSequence::ScopedBatch batch (*noteStore);
        noteStore->moveNote (draw.noteId, whole, std::max (0.0, beat));

        if (ctrl)
        {
            if (note->pitchPoints.empty())
                noteStore->addPitchStartPoint (draw.noteId);

            const double fraction = pitch - whole;
            // Only the difference from the last event is added: from 0.2 to -0.1 shifts the curve
            // by -0.3.
            noteStore->shiftPitchCurve (draw.noteId, fraction - draw.fraction);
            draw.fraction = fraction;

            // The fraction is on the curve now; left in the micro offset as well, it would count
            // twice.
            if (usesEdoGrid())
                noteStore->setNoteMicro (draw.noteId, 0.0);
        }
        else
        {
            // Ctrl was released during the drag, so the fraction it put on the curve is taken off
            // again.
            if (std::abs (draw.fraction) > 0.0)
            {
                noteStore->shiftPitchCurve (draw.noteId, -draw.fraction);
                draw.fraction = 0.0;
            }

            if (usesEdoGrid())
                noteStore->setNoteMicro (draw.noteId, pitch - whole);
        }
    }

    // The drawing preview sounds the note under the pointer, bent to its exact pitch
    if (rollHost != nullptr && previewAllowedFor (0))
    {
        // MIDI pitch wheel values have 14 bits with 8192 as the centre. At 4096 units per
        // semitone, a quarter tone sharp of 0.25 gives 9216, sent as low byte 0 and high byte 72.
        const int bend = std::clamp ((int) std::lround (getBendUnitsPerSemitone() * (pitch - whole)) + 8192, 0, 16383);
        const auto sendWheel = [this, bend]
        { sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f)); };

        if (whole != auditionNote)
        {
            // The old note is ended first, since auditionNote is about to be overwritten and its
            // number would be lost.
            if (auditionNote >= 0)
                sendPreviewMidi (0x8f, (std::uint8_t) auditionNote, 0);

            auditionNote = whole;
            // The wheel goes out before the note-on, so the note starts at its bent pitch instead
            // of sliding to it.
            sendWheel();
            sendPreviewMidi (0x9f, (std::uint8_t) whole, 80);
        }
        else if (usesEdoGrid() || ctrl)
        {
            // Same key, but the fraction may have changed, so the sounding note is bent without
            // being struck again.
            sendWheel();
        }
    }

    syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

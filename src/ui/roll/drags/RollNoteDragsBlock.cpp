/*
 * Moves the selected notes as one block or, if asked at the press, drags fresh copies of them. The
 * press records each note's pitch, start and micro offset, and a drag event computes its targets
 * from those records plus the total pointer travel, so rounding does not pile up between events.
 * The shared state is the gesture's blockMove record, which must be armed first and is closed by
 * the release. An undo step is taken at the press and handed back if the notes end up as they
 * began. Lane points under the notes follow in a separate pass with their own running offset.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollNoteDrags::armBlockMove (int pressedId, float x, float y, bool duplicate)
{
    auto& block = gesture.noteDrags().blockMove;
    // Clearing first means an early return leaves the block inactive, and releaseBlockMove then
    // does nothing and answers false.
    block = {};

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    ctx.document.syncNotesFromStore();

    // The press takes the gesture's one undo step; a block move that ends where it started gives it back
    ctx.document.getStore()->pushUndoState();
    block.undoTaken = true;
    // Version and serial are read after the push. On release an equal version means no edit since,
    // and an equal serial means this is still the newest undo step.
    block.undoVersion = ctx.document.getStore()->getVersion();
    block.undoSerial = ctx.document.getStore()->newestUndoSerial();

    block.active = true;
    block.pressX = x;
    block.pressY = y;
    block.pressBeat = ctx.viewport.xToBeat (x);
    // The row serves the semitone grid, the exact pitch below serves the EDO grid.
    block.pressNote = ctx.viewport.yToNoteNumber (y);
    block.pressPitch = ctx.viewport.yToPitch (y);
    block.duplicatePending = duplicate;

    for (const auto& n : ctx.document.notes)
        if (ctx.selection.containsNote (n.id))
        {
            block.origins[n.id] = { n.pitch, n.start };
            block.micros[n.id] = n.micro;
        }

    juce::ignoreUnused (pressedId);
}

// Returns whether there was a block move to end. The undo step is given back only while its serial
// is still the newest, because reverting after something else pushed a step would undo that other
// work.
bool RollNoteDrags::releaseBlockMove (int releaseDistance)
{
    auto& block = gesture.noteDrags().blockMove;

    if (! block.active)
        return false;

    // The lessons hear of a copy the drag made, or of a move of the selection
    if (block.duplicated)
        ctx.services.notifyTutorialAction ("dup");
    else if (releaseDistance > 6)
        ctx.services.notifyTutorialAction ("move");

    // A block move that changed nothing, or came back to where it started, leaves no undo step behind
    if (block.undoTaken && ctx.document.getStore() != nullptr
        && ctx.document.getStore()->newestUndoSerial() == block.undoSerial
        && (ctx.document.getStore()->getVersion() == block.undoVersion || blockLeftNotesAsTheyWere()))
        ctx.document.getStore()->revertToLastUndoState();

    gesture.endBlockMove();
    gesture.setDragMode (RollGesture::DragMode::none);
    ctx.document.syncNotesFromStore();
    if (links.restoreToolCursor)
        links.restoreToolCursor();
    ctx.services.repaintCanvas();
    return true;
}

// Compares without a tolerance: a drag back to a zero offset writes origin + 0, which is the same
// double. A note that vanished from the store counts as a change, and so do copies, which stay as
// new notes even on top of their originals. The caller must have checked the store for null.
bool RollNoteDrags::blockLeftNotesAsTheyWere() const
{
    const auto& block = gesture.noteDrags().blockMove;

    if (block.duplicated)
        return false;

    for (const auto& [id, origin] : block.origins)
    {
        const auto now = NoteEdits::findNote (*ctx.document.getStore(), id);

        if (! now.has_value() || now->pitch != origin.first || now->start != origin.second)
            return false;

        if (const auto micro = block.micros.find (id); micro != block.micros.end() && now->micro != micro->second)
            return false;
    }

    return true;
}

//==============================================================================
void RollNoteDrags::duplicateBlockForDrag()
{
    auto& block = gesture.noteDrags().blockMove;
    block.duplicatePending = false;

    if (ctx.document.getStore() == nullptr)
        return;

    // Attached notes are added to the selected ones, so a source may have no entry in origins; the
    // loop below handles that case.
    const auto sources = NoteEdits::withAttachedNotes (*ctx.document.getStore(), ctx.selection.getNoteIds());

    // The press's undo step covers the copies too, unless something else took one since
    if (ctx.document.getStore()->newestUndoSerial() != block.undoSerial)
        ctx.document.getStore()->pushUndoState();

    for (const auto& [oldId, newId] : addInPlaceCopies (*ctx.document.getStore(), sources))
        block.copyIds[oldId] = newId;

    // The copies are what moves from now on, from where their originals were at the press
    std::map<int, std::pair<int, double>> origins;
    std::map<int, double> micros;

    for (const auto& [oldId, newId] : block.copyIds)
    {
        // A source known from the press hands its position to its copy: original 5 pressed at
        // pitch 60, beat 2 and copied as 9 gives origins[9] = { 60, 2 }.
        if (const auto o = block.origins.find (oldId); o != block.origins.end())
        {
            origins[newId] = o->second;
            micros[newId] = block.micros[oldId];
        }
        else if (const auto copy = NoteEdits::findNote (*ctx.document.getStore(), newId))
        {
            // Not recorded at the press, so the copy's own place is used; it was made in place and
            // has not moved yet.
            origins[newId] = { copy->pitch, copy->start };
            micros[newId] = copy->micro;
        }
    }

    // The same maps now carry the new ids, so dragBlockMove moves the copies with no special case.
    block.origins = std::move (origins);
    block.micros = std::move (micros);
    block.duplicated = true;

    // The selection has to follow the copies, because dragBlockMove hands the selected ids to the
    // tuning snap and finds the previewed note through the primary id.
    ctx.selection.clearNotes();

    for (const auto& entry : block.copyIds)
        ctx.selection.selectNote (entry.second);

    if (! block.copyIds.empty())
        ctx.selection.setPrimaryId (block.copyIds.begin()->second);

    ctx.document.syncNotesFromStore();

    // Lane points that follow the notes travel with the copies from now on: captured afresh under them
    block.laneFollowPoints.clear();
    block.laneFollowApplied = 0.0;
    block.laneFollowCaptured = false;
}

//==============================================================================
void RollNoteDrags::captureBlockLanePoints()
{
    auto& block = gesture.noteDrags().blockMove;
    // Set before the checks below, so a missing lane is looked up once and not again on each drag
    // event.
    block.laneFollowCaptured = true;
    block.laneFollowPoints.clear();
    block.laneFollowApplied = 0.0;
    block.laneFollowLaneId = parts.expressionPanel.laneFollowingNotes();

    if (block.laneFollowLaneId < 0 || ctx.document.getStore() == nullptr)
        return;

    // The spans of the moved notes where they were at the press, overlapping ones merged
    std::vector<std::pair<double, double>> spans;

    for (const auto& [id, origin] : block.origins)
        if (const auto* n = ctx.document.findWorkingNote (id); n != nullptr && std::isfinite (n->length))
            spans.emplace_back (origin.second, origin.second + std::max (0.0, n->length));

    std::sort (spans.begin(), spans.end());
    std::vector<std::pair<double, double>> merged;

    for (const auto& span : spans)
    {
        // Merging keeps a point under two notes from being collected, and later moved, twice.
        // Spans [0, 2], [1, 3] and [5, 6] become [0, 3] and [5, 6]; touching spans join as well.
        if (! merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max (merged.back().second, span.second);
        else
            merged.push_back (span);
    }

    for (const auto& [from, to] : merged)
        for (const auto& point :
             ctx.document.getStore()->getCCLanes().lanePointsInRange (block.laneFollowLaneId, from, to))
            block.laneFollowPoints.push_back (point);
}

// Takes the total offset since the press, not the step since the last event; laneFollowApplied
// remembers the offset the lane already has.
void RollNoteDrags::moveBlockLanePoints (double beatDelta)
{
    auto& block = gesture.noteDrags().blockMove;

    if (! block.laneFollowCaptured)
    {
        // Capture waits for the first real movement in time, so a purely vertical drag leaves the
        // lane alone. The negated test also turns away NaN.
        if (! (std::abs (beatDelta) > 1.0e-9))
            return;

        captureBlockLanePoints();
    }

    if (block.laneFollowPoints.empty() || block.laneFollowLaneId < 0 || ctx.document.getStore() == nullptr)
        return;

    double earliest = std::numeric_limits<double>::max();

    for (const auto& entry : block.origins)
        earliest = std::min (earliest, entry.second.second);

    // The points stop when the earliest note reaches beat 0: with the earliest at 2, an offset of
    // -3 becomes -2.
    const double delta = block.origins.empty() ? beatDelta : std::max (beatDelta, -earliest);

    if (std::abs (delta - block.laneFollowApplied) <= 1.0e-12)
        return;

    ctx.document.getStore()->getCCLanes().moveLanePoints (block.laneFollowLaneId, block.laneFollowPoints,
                                                          block.laneFollowApplied, delta);
    block.laneFollowApplied = delta;
}

void RollNoteDrags::dragBlockMove (const juce::MouseEvent& e)
{
    auto& block = gesture.noteDrags().blockMove;
    const float x = e.position.x, y = e.position.y;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // Shift at the press: the selection is copied once the pointer is 5 px away, and the copies move
    if (block.duplicatePending && ! block.duplicated)
    {
        if (juce::Point<float> (x, y).getDistanceFrom ({ block.pressX, block.pressY }) < 5.0f)
            return;

        duplicateBlockForDrag();
    }

    // The offset is snapped, not the note starts, so notes off the grid keep their distance from
    // it: a start of 1.1 moved by 0.5 lands on 1.6.
    double beatDelta = ctx.viewport.xToBeat (x) - block.pressBeat;

    if (! e.mods.isAltDown())
        beatDelta = snapToGrid (beatDelta);

    if (! std::isfinite (beatDelta))
        return;

    const bool edo = ctx.keyScale.usesEdoGrid();
    const double step = ctx.keyScale.getEdoStepSemitones();
    int semitones = 0, steps = 0;

    if (edo)
    {
        // The whole block stops where its highest or lowest note would leave the MIDI range
        double highest = -1.0e9, lowest = 1.0e9;

        for (const auto& [id, origin] : block.origins)
        {
            const double exact = origin.first + block.micros[id];
            highest = std::max (highest, exact);
            lowest = std::min (lowest, exact);
        }

        const double raw = std::round ((ctx.viewport.yToPitch (y) - block.pressPitch) / step);

        if (! std::isfinite (raw) || block.origins.empty())
            return;

        // With a step of 0.5, a highest note at 126.2 leaves floor(1.6) = 1 step up, and a lowest
        // note at 1.2 leaves ceil(-2.4) = -2 steps down. The 1e-9 keeps an exact fit from being
        // lost to rounding.
        const int up = (int) std::floor ((127.0 - highest) / step + 1.0e-9);
        const int down = (int) std::ceil ((0.0 - lowest) / step - 1.0e-9);
        // Keeping the bounds on either side of 0 gives std::clamp a low bound no greater than the
        // high one, even when a note already lies past the range.
        steps = (int) std::clamp (raw, (double) std::min (down, 0), (double) std::max (up, 0));
    }
    else
    {
        semitones = ctx.viewport.yToNoteNumber (y) - block.pressNote;
    }

    struct Target
    {
        int id, pitch;
        double start, micro;
    };

    std::vector<Target> targets;
    targets.reserve (block.origins.size());
    bool changed = false;

    for (const auto& [id, origin] : block.origins)
    {
        // Without the EDO grid each note is held to 0..127 and to beat 0 by itself. As targets
        // start from the origins, the old spacing returns when the pointer comes back.
        Target t { id, std::clamp (origin.first + semitones, 0, 127), std::max (0.0, origin.second + beatDelta),
                   block.micros[id] };

        if (edo)
        {
            // edoTransposedPitch works on a note, so a temporary one carries the pitch and micro
            // offset from the press, which is also where steps is counted from.
            NoteData initial;
            initial.pitch = origin.first;
            initial.micro = t.micro;
            const auto transposed = parts.pitchSnapping.edoTransposedPitch (initial, steps);
            t.pitch = std::clamp (transposed.first, 0, 127);
            t.micro = transposed.second;
        }

        // The working copy holds the result of the previous event, so this asks whether the
        // targets differ from what is already written. Micro offsets count only with the EDO grid,
        // as they are not written otherwise.
        if (const auto* n = ctx.document.findWorkingNote (id))
            changed = changed || n->pitch != t.pitch || std::abs (n->start - t.start) > 1.0e-12
                      || (edo && std::abs (n->micro - t.micro) > 1.0e-12);

        targets.push_back (t);
    }

    // One change per event, and none while the block stays where it is
    if (changed)
    {
        // Moves, micro offsets and the tuning snap share this batch, which closes before the lane
        // edit and the sync.
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (const auto& t : targets)
            if (NoteEdits::moveNote (*ctx.document.getStore(), t.id, t.pitch, t.start) && edo)
                NoteEdits::setNoteMicro (*ctx.document.getStore(), t.id, t.micro);

        parts.tuningCommands.snapMovedNotesToTuning (ctx.selection.getNoteIds());
    }

    // Lane points that follow the notes move in their own lane publish
    moveBlockLanePoints (beatDelta);
    ctx.document.syncNotesFromStore();

    // The chord preview sounds where the block now is
    previews.bendChordPreview (edo ? steps * step : (double) semitones);

    // A lone selected note that sounds follows its new pitch
    if (ctx.selection.noteCount() == 1 && previews.auditionNote >= 0)
        if (const auto* primary = ctx.document.findWorkingNote (ctx.selection.getPrimaryId()))
            previews.followPreviewPitch (
                primary->pitch + (primary->pitchPoints.empty() ? 0.0 : std::round (primary->pitchPoints.front().value)),
                primary->velocity);

    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    finishDragWithAutoScroll (x, y, false);
}

} // namespace velmora::ui

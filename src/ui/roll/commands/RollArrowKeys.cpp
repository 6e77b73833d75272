/*
 * Turns arrow key presses into scrolling, nudging, transposing, duplicating and pitch point moves,
 * and also fits the view to the notes. route picks one action from the modifiers, the selection
 * and any held fragment. The edits read notes from the working copy in the context but write to
 * the store, so they end by syncing the working copy and repainting. Most refusals happen before
 * pushUndoState, so that a rejected key leaves no undo step behind. The ids and time of the last
 * duplication are kept between presses to recognise a quick repeat.
 */
#include "ui/roll/commands/RollArrowKeys.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollHeldFragment.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** How long a second Ctrl+Shift+Up/Down may follow the first to move the copies instead of copying again. */
constexpr juce::uint32 arrowDuplicateRepeatMs = 1499;

// Lower limit in beats for a note's length when nudgeSelection drags one of its end points towards
// the other.
constexpr double arrowShortestNote = 1.0 / 64.0;

using ArrowPointSet = std::set<std::pair<int, int>>;

/** The selected notes plus the primary note. */
std::set<int> arrowTargetIds (const RollSelection& selection)
{
    std::set<int> ids = selection.getNoteIds();

    if (selection.hasPrimary())
        ids.insert (selection.getPrimaryId());

    return ids;
}

/** The selected pitch points plus both end points of every selected segment. */
ArrowPointSet arrowPointSet (const RollSelection& selection)
{
    ArrowPointSet set = selection.getPoints();

    // Segment k joins points k and k + 1. Segments 2 and 3 of one note give points 2, 3 and 4; the
    // set holds the shared point 3 once, so it is later moved once.
    for (const auto& [id, first] : selection.getSegments())
    {
        set.insert ({ id, first });
        set.insert ({ id, first + 1 });
    }

    return set;
}

/** The next pitch of the scale from pitch in the direction (pitch itself when it is in the scale); -1 when the
    search leaves 0..127.
*/
int arrowScaleStep (const RollKeyScale& scale, int pitch, int direction) noexcept
{
    // In C major, 61 going up gives 62 and going down gives 60. The range is tested before the
    // scale, so isPitchInScale is never asked about a pitch outside 0..127.
    while (pitch >= 0 && pitch <= 127 && ! scale.isPitchInScale (pitch))
        pitch += direction;

    return pitch >= 0 && pitch <= 127 ? pitch : -1;
}
} // namespace

//==============================================================================
juce::uint32 RollArrowKeys::now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }

RollArrowKeys::RollArrowKeys (Parts partsToUse)
    : parts (std::move (partsToUse))
{
}

// Does not ask whether tuning snap is on; movePitchPoints checks that before calling. Without a
// store or points it does nothing.
void RollArrowKeys::snapPointsToTuning (const RollContext& ctx, const std::set<std::pair<int, int>>& points)
{
    if (auto* store = ctx.document.getStore(); store != nullptr && ! points.empty())
        parts.tuningSnap.snapPitchPointsToTuning (*store, points);
}

// leaveOut holds the notes the caller has just moved and already snapped by id, so that this call
// for the span passes over them.
void RollArrowKeys::snapSpanToTuning (const RollContext& ctx, double from, double to, const std::set<int>& leaveOut)
{
    if (auto* store = ctx.document.getStore())
        parts.tuningSnap.snapNotesToTuning (*store, from, to, leaveOut);
}

//==============================================================================
bool RollArrowKeys::route (const RollContext& ctx, const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;

    if (! (up || down || left || right))
        return false;

    // Keeps only the Shift, Ctrl and Alt bits, so a mouse button held during the key press does
    // not make held differ from 0.
    const int held = key.getModifiers().getRawFlags() & 7;
    const bool shift = (held & KeyMap::shiftBit) != 0, ctrl = (held & KeyMap::ctrlBit) != 0,
               alt = (held & KeyMap::altBit) != 0;
    const auto& selection = ctx.selection;
    const bool anyCurveParts = selection.hasPoints() || selection.hasSegments();
    // Selected points or segments count as a selection too; otherwise Left and Right would scroll
    // instead of moving them.
    const bool nothingSelected = selection.isNothingSelected() && ! anyCurveParts;

    if (left || right)
    {
        if (alt)
            return false;

        const double sign = left ? -1.0 : 1.0;

        if (nothingSelected)
        {
            if (ctrl)
                return false;

            // With nothing selected the view scrolls, by one beat unit or, with Shift, by a whole
            // bar.
            const double beats = shift ? ctx.snapping.getBeatsPerBar() : ctx.snapping.getBeatUnitLength();
            parts.viewMoves.scrollBeatsBy ((float) (sign * beats));
            return true;
        }

        const double grid = ctx.getGridStepBeats();
        // On a grid of 0.25 beats the plain key moves 0.25, Ctrl 0.0625 and Shift a full beat;
        // Shift wins when both are held.
        const double step = shift ? 1.0 : (ctrl ? grid * 0.25 : grid);
        nudgeSelection (ctx, sign * step);
        // The key counts as used even if the nudge was refused, for example at beat 0, so it is
        // not passed on to another handler.
        return true;
    }

    const int direction = up ? 1 : -1;

    // A held fragment takes Up and Down first (while it is held and nothing is selected, or it asks to)
    if (parts.heldFragment.takesArrowKeys())
    {
        parts.heldFragment.transposeHeldFragment (direction);
        return true;
    }

    if (held == 0)
    {
        // Row positions grow downwards, from high pitches to low ones, hence the minus: Up scrolls
        // towards row 0. This happens with a selection as well, since changing pitch needs a
        // modifier.
        parts.viewMoves.scrollRowsBy ((float) -direction);
        return true;
    }

    // Must come before the two branches below, which also accept Ctrl and Shift together and would
    // move the selected notes instead of copying them.
    if (ctrl && shift && ! alt)
    {
        if (parts.heldFragment.handleAuditionTransposeKey (direction))
            return true;

        if (selection.hasNotes() || selection.hasPrimary())
        {
            duplicateAndMove (ctx, direction);
            return true;
        }
    }

    if ((shift || ctrl || (alt && anyCurveParts)) && ! arrowPointSet (selection).empty())
    {
        // In semitones: Alt gives a fine 0.1, Ctrl an octave and Shift alone one step of the
        // tuning grid. Alt wins over the others.
        const double step = alt ? 0.1 : (ctrl ? 12.0 : ctx.keyScale.getEdoStepSemitones());
        movePitchPoints (ctx, step * direction);
        return true;
    }

    // Reached with notes selected or with nothing selected; in the second case transpose takes
    // every note of the document.
    if ((shift || ctrl) && ! anyCurveParts)
    {
        transpose (ctx, direction, shift, ctrl);
        return true;
    }

    return false;
}

//==============================================================================
bool RollArrowKeys::transpose (const RollContext& ctx, int direction, bool shift, bool octave)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    std::set<int> ids = arrowTargetIds (ctx.selection);

    // An empty target set means the whole document, so Shift+Up with no selection raises all
    // notes.
    if (ids.empty())
        for (const auto& n : ctx.document.notes)
            ids.insert (n.id);

    const bool edo = ctx.keyScale.usesEdoGrid();
    const bool scaleLock = ctx.keyScale.snapsToScale() && ! edo;
    // On an EDO grid Shift moves by an EDO step, even with Ctrl held, while Ctrl alone stays an
    // octave. Scale lock is left out there because the grid decides the step.
    const bool useEdo = edo && shift;
    const RollPitchSnapping pitchSnapping (ctx);

    struct Move
    {
        int id, oldPitch, newPitch;
        double start, micro;
    };

    std::vector<Move> moves;

    // First pass: every new pitch must stay in range, or nothing moves
    for (const int id : ids)
    {
        const auto* note = ctx.document.findWorkingNote (id);

        if (note == nullptr)
            continue;

        Move move { id, note->pitch, note->pitch, note->start, note->micro };

        if (useEdo)
        {
            const auto [pitch, micro] = pitchSnapping.edoTransposedPitch (*note, direction);
            move.newPitch = pitch;
            move.micro = micro;
        }
        else if (octave)
        {
            // Octave moves skip the scale search, and micro keeps its old value.
            move.newPitch = note->pitch + 12 * direction;
        }
        else
        {
            move.newPitch = note->pitch + direction;

            // The semitone step comes first, then the search goes on in the same direction: in C
            // major 60 going up tries 61 and lands on 62.
            if (scaleLock)
                move.newPitch = arrowScaleStep (ctx.keyScale, move.newPitch, direction);
        }

        // Also catches the -1 of a failed scale search. One note at the limit stops them all: with
        // 60 and 127 selected, Up moves neither, which keeps the chord's shape.
        if (move.newPitch < 0 || move.newPitch > 127)
            return false;

        moves.push_back (move);
    }

    if (moves.empty())
        return false;

    // Taken only now that every note is known to fit.
    store->pushUndoState();
    int oldLow = 127, oldHigh = 0, newLow = 127, newHigh = 0;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& move : moves)
        {
            NoteEdits::moveNote (*store, move.id, move.newPitch, move.start);

            if (edo)
                NoteEdits::setNoteMicro (*store, move.id, move.micro);

            oldLow = std::min (oldLow, move.oldPitch);
            oldHigh = std::max (oldHigh, move.oldPitch);
            newLow = std::min (newLow, move.newPitch);
            newHigh = std::max (newHigh, move.newPitch);
        }
    }

    // Under scale lock notes can move by different amounts: in C major 60 goes to 62 but 64 to 65.
    // The first note's change, here 2, stands for all. On an EDO grid it can be 0 when just micro
    // changed, and the view then stays put.
    const int change = moves.front().newPitch - moves.front().oldPitch;

    if (change != 0 && ctx.viewport.shouldFollowTransposition (oldLow, oldHigh, newLow, newHigh))
        followMove (ctx, change, oldLow, newLow);

    parts.snapNotesToTuning (ids);
    // The sync follows the snap, so the working copy already holds the snapped notes when the
    // audition starts.
    ctx.document.syncNotesFromStore();
    parts.previews.auditionTransposedSelection();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollArrowKeys::duplicateAndMove (const RollContext& ctx, int direction)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    std::set<int> targets;

    // Ids without a working note are dropped here, which is what lets the loop below dereference
    // findWorkingNote unchecked.
    for (const int id : arrowTargetIds (ctx.selection))
        if (ctx.document.findWorkingNote (id) != nullptr)
            targets.insert (id);

    if (targets.empty())
        return false;

    const juce::uint32 pressTime = now();
    // A press is a repeat when the targets are exactly the notes the last press left selected.
    // With note 5 at pitch 60, the first Up adds a copy, say 9, at 61; a second in time moves 9 to
    // 62, a later one copies 9. The unsigned subtraction stays right when the millisecond counter
    // wraps.
    const bool repeat = ! lastDuplicateIds.empty() && lastDuplicateIds == targets
                        && pressTime - lastDuplicateTime <= arrowDuplicateRepeatMs;
    const bool edo = ctx.keyScale.usesEdoGrid();
    const RollPitchSnapping pitchSnapping (ctx);

    std::vector<std::pair<NoteData, std::pair<int, double>>> moves;
    int low = 127, high = 0;

    for (const int id : targets)
    {
        const auto& note = *ctx.document.findWorkingNote (id);
        const auto target = edo ? pitchSnapping.edoTransposedPitch (note, direction)
                                : std::make_pair (note.pitch + direction, note.micro);

        // Returns before the undo step and before the repeat memory changes, so a refused press
        // has no effect.
        if (target.first < 0 || target.first > 127)
            return false;

        low = std::min (low, note.pitch);
        high = std::max (high, note.pitch);
        moves.push_back ({ note, target });
    }

    store->pushUndoState();
    std::set<int> result;

    {
        const NoteSequence::ScopedBatch batch (*store);
        // One remap context serves all copies of this press; it must stay outside the loop so
        // their link ids are remapped with shared state.
        NoteRemapContext remap;
        remap.store = store;
        remap.inPlace = true;

        for (const auto& [note, target] : moves)
        {
            if (repeat)
            {
                NoteEdits::moveNote (*store, note.id, target.first, note.start);

                if (edo)
                    NoteEdits::setNoteMicro (*store, note.id, target.second);

                result.insert (note.id);
                continue;
            }

            auto copy = NoteEdits::takeNote (*store, note);
            // The copy starts from stack group 0 instead of staying in the original's group.
            copy.stackGroup = 0;
            remapNoteLinkIds (remap, copy);
            copy.pitch = target.first;
            copy.micro = target.second;

            // A negative id means the note was not added, so it must not get into the selection.
            if (const int id = store->addNote (copy); id >= 0)
                result.insert (id);
        }
    }

    if (parts.tuningSnap.isOn())
        parts.snapNotesToTuning (result);

    auto& selection = ctx.selection;
    // Selecting the results is what makes the next press find the same targets and count as a
    // repeat. Curve parts are cleared because the selection now consists of whole notes.
    selection.setNoteIds (result);
    selection.setPrimaryId (result.empty() ? -1 : *result.begin());
    selection.clearCurveParts();
    lastDuplicateIds = result;
    // Renewed by repeats too, so a run of quick presses keeps moving the same copies however long
    // it lasts.
    lastDuplicateTime = pressTime;

    if (high >= low && ctx.viewport.shouldFollowTransposition (low, high, low + direction, high + direction))
        followMove (ctx, direction, low, low + direction);

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollArrowKeys::movePitchPoints (const RollContext& ctx, double step)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    const auto points = arrowPointSet (ctx.selection);
    std::set<int> moved;
    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& [id, index] : points)
        {
            const auto* note = ctx.document.findWorkingNote (id);

            // Indices can lie past the end of the curve, since a segment always contributes its
            // first point plus one.
            if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size())
                continue;

            const auto& point = note->pitchPoints[(size_t) index];
            // Only the value changes; the point keeps its place in time.
            NoteEdits::movePitchPoint (*store, id, index, point.t, point.value + step);
            moved.insert (id);
        }
    }

    if (parts.tuningSnap.isOn())
    {
        // The flatness test below reads the working copy, which must first receive the moved
        // values.
        ctx.document.syncNotesFromStore();
        std::set<int> flat;
        ArrowPointSet curved;

        for (const int id : moved)
        {
            const auto* note = ctx.document.findWorkingNote (id);

            if (note == nullptr || note->pitchPoints.empty())
                continue;

            // A note whose points all share one value sounds at a steady pitch and is snapped as a
            // whole; otherwise just the moved points are snapped. Moving all points from 0 to 1
            // leaves the note flat, while moving one of three makes it curved.
            const double first = note->pitchPoints.front().value;
            const bool isFlat =
                std::all_of (note->pitchPoints.begin(), note->pitchPoints.end(),
                             [first] (const CurvePoint& p) { return std::abs (p.value - first) <= 1e-6; });

            if (isFlat)
                flat.insert (id);
            else
                for (const auto& point : points)
                    if (point.first == id)
                        curved.insert (point);
        }

        parts.snapNotesToTuning (flat);
        snapPointsToTuning (ctx, curved);
    }

    // Runs after the snap so that both calls see the final curve; they may change the store, hence
    // the second sync.
    for (const int id : moved)
    {
        parts.editHooks.noteEdited (id);
        NoteEdits::updateStackGroup (*store, id);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollArrowKeys::followMove (const RollContext& ctx, int change, int lowBefore, int lowAfter)
{
    auto* view = &parts.view;

    if (view->hasFoldedRows())
    {
        // With folded rows a pitch step need not equal a row step, so the distance is measured
        // between row positions.
        const double shift = view->pitchToRowPosition (lowAfter) - view->pitchToRowPosition (lowBefore);
        view->setScrollRow (view->clampVerticalScroll (view->getScrollRow() + (float) shift));
    }
    else
    {
        const float rows = view->getVisibleRowCount();
        // From row 40, a transposition by +12 scrolls to row 28. The inner max keeps the upper
        // limit at 0 or more when over 128 rows are visible, as std::clamp needs ordered bounds.
        view->setScrollRow (std::clamp (view->getScrollRow() - (float) change, 0.0f, std::max (0.0f, 128.0f - rows)));
    }

    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollArrowKeys::nudgeSelection (const RollContext& ctx, double beats)
{
    auto* store = ctx.document.getStore();

    // Also stops a NaN, infinite or practically zero step before it can reach the notes.
    if (store == nullptr || ! std::isfinite (beats) || std::abs (beats) < 1e-9)
        return false;

    const auto points = arrowPointSet (ctx.selection);

    if (! points.empty())
    {
        std::map<int, std::set<int>> byNote;

        // Curves with fewer than two points are left out, so index 0 and the last index are
        // different points below.
        for (const auto& [id, index] : points)
            if (const auto* note = ctx.document.findWorkingNote (id); note != nullptr && note->pitchPoints.size() > 1)
                byNote[id].insert (index);

        if (byNote.empty())
            return false;

        store->pushUndoState();

        for (const auto& [id, selected] : byNote)
        {
            // Copied by value, because the sync at the end of each round refreshes the working
            // copy that the pointer leads into.
            const auto note = *ctx.document.findWorkingNote (id);
            const int last = (int) note.pitchPoints.size() - 1;
            const double s = note.start, l = note.length, e = s + l;
            const bool first = selected.count (0) != 0, lastSelected = selected.count (last) != 0;
            auto curve = note.pitchPoints;

            {
                const NoteSequence::ScopedBatch batch (*store);

                if (first && lastSelected)
                {
                    // With both ends selected the whole note moves. Point times are fractions of
                    // the length, so the inner points travel along unchanged.
                    NoteEdits::resizeNote (*store, id, std::max (0.0, s + beats), l);
                }
                else if (first || lastSelected)
                {
                    const double newStart = first ? std::max (0.0, s + beats) : s;
                    // Dragging one end resizes the note while the other end stays: start 4, length
                    // 2 and the last point moved by +1 give length 3. The max stops the ends from
                    // crossing.
                    const double newLength = first ? std::max (arrowShortestNote, e - newStart)
                                                   : std::max (e + beats, s + arrowShortestNote) - s;

                    for (int i = 0; i <= last; ++i)
                    {
                        // Goes through absolute beats so that unselected points keep their time:
                        // in that example a point at t 0.5 sits on beat 5 and becomes (5 - 4) / 3,
                        // about 0.33.
                        const double time = s + l * curve[(size_t) i].t + (selected.count (i) != 0 ? beats : 0.0);
                        curve[(size_t) i].t = std::clamp ((time - newStart) / newLength, 0.0, 1.0);
                    }

                    // Pins the dragged end exactly to the note's edge, which rounding or the
                    // shortest length could have shifted.
                    if (first)
                        curve.front().t = 0.0;
                    else
                        curve.back().t = 1.0;

                    NoteEdits::setPitchPoints (*store, id, curve);
                    NoteEdits::moveNote (*store, id, note.pitch, newStart);
                    NoteEdits::setNoteLength (*store, id, newLength);
                }
                else
                {
                    for (const int i : selected)
                        if (i >= 0 && i <= last)
                            curve[(size_t) i].t =
                                std::clamp (curve[(size_t) i].t + beats / std::max (l, 1e-9), 0.0, 1.0);

                    NoteEdits::setPitchPoints (*store, id, curve);
                }
            }

            ctx.document.syncNotesFromStore();
            NoteEdits::refreshPitchLfos (*store, id);
            NoteEdits::updateStackGroup (*store, id);
        }

        ctx.document.syncNotesFromStore();
        parts.pitchLfoBinding.syncLfoDialogToNote();
        ctx.services.repaintCanvas();
        return true;
    }

    std::vector<NoteData> notes;

    for (const int id : arrowTargetIds (ctx.selection))
        if (const auto* note = ctx.document.findWorkingNote (id))
            notes.push_back (*note);

    if (notes.empty())
        return false;

    // The span is measured before the move, as snapSpanToTuning is later given the place the notes
    // came from.
    double earliest = notes.front().start, latest = notes.front().start + notes.front().length;

    for (const auto& note : notes)
    {
        // One note that would start before beat 0 stops the whole nudge, which preserves the
        // spacing: notes at 0 and 4 both stay on Left. The tolerance lets rounding errors through,
        // and the max below turns them into 0.
        if (note.start + beats < -1e-9)
            return false;

        earliest = std::min (earliest, note.start);
        latest = std::max (latest, note.start + note.length);
    }

    store->pushUndoState();
    std::set<int> ids;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : notes)
        {
            NoteEdits::resizeNote (*store, note.id, std::max (0.0, note.start + beats), note.length);
            NoteEdits::updateStackGroup (*store, note.id);
            ids.insert (note.id);
        }
    }

    // The moved notes are snapped first; the span call then leaves them out.
    parts.snapNotesToTuning (ids);
    snapSpanToTuning (ctx, earliest, latest, ids);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollArrowKeys::zoomToFit (const RollContext& ctx)
{
    auto* view = &parts.view;
    const auto& notes = ctx.document.notes;

    if (notes.empty())
        return;

    const bool onlySelected = ! ctx.selection.isNothingSelected();
    double s = 0.0, e = 0.0;
    int low = 127, high = 0;
    bool any = false;

    for (const auto& n : notes)
    {
        if (onlySelected && ! ctx.selection.isNoteSelected (n.id))
            continue;

        // The first note seeds the range. Starting from the initial 0.0 would stretch a phrase at
        // beats 16 to 20 back to beat 0.
        s = any ? std::min (s, n.start) : n.start;
        e = any ? std::max (e, n.start + n.length) : n.start + n.length;
        any = true;
        low = std::min (low, n.pitch);
        high = std::max (high, n.pitch);

        for (const auto& p : n.pitchPoints)
        {
            // Bends widen the range to whole pitches: pitch 60 with points at -1.5 and 2.2 covers
            // 58 to 63, held within 0..127.
            low = std::min (low, std::max (0, n.pitch + (int) std::floor (p.value)));
            high = std::max (high, std::min (127, n.pitch + (int) std::ceil (p.value)));
        }
    }

    if (! any || ! (e > s) || high < low)
        return;

    // Counts rows between the highest and lowest pitch; low minus high is positive for row
    // positions because they grow downwards.
    const double span = view->hasFoldedRows()
                            ? std::ceil (view->pitchToRowPosition (low) - view->pitchToRowPosition (high))
                            : (double) (high - low);

    // The 2 adds a beat on each side: notes from 8 to 14 on a 64 beat timeline give 64 / 8 = zoom
    // 8, with the scroll at beat 7.
    view->setZoomX (
        std::clamp ((float) ((double) view->getTimelineBeats() / (e - s + 2.0)), 1.0f, view->getMaxZoomX()));
    // Pitches 60 to 67 have span 7, so the zoom is 128 / 12, about 10.7.
    view->setZoomY (std::clamp ((float) (128.0 / (span + 5.0)), 1.0f, 42.0f));
    view->setScrollBeat ((float) std::max (0.0, s - 1.0));
    // Starts two rows above the highest note. It follows setZoomY so that the clamp works with the
    // new zoom.
    view->setScrollRow (view->clampVerticalScroll ((float) (view->pitchToRowPosition (high) - 2.0)));
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui

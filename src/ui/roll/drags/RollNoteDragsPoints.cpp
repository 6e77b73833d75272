/*
 * Drags pitch points and curve segments, within one note or as a group across notes. Arming syncs
 * the working copy and records the press: times as fractions of the note, values as semitone
 * offsets from its pitch. Drag events then work out new times and values, resize the note when an
 * end point moves, and rewrite its points. Because times are fractions, a change of length means
 * rescaling the other points so that they keep their beats. The undo step waits until something
 * moves, tracked by pointMove.undoPushed, which segment drags share.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Lower bound, in beats, for the length of a note resized here.
constexpr double minNoteLength = 1.0 / 64.0;

// Returns a pointer into the list, valid only until the list changes; the drag methods copy the
// note before they edit for that reason.
const NoteData* findNoteIn (const std::vector<NoteData>& list, int id) noexcept
{
    const auto it = std::find_if (list.begin(), list.end(), [id] (const NoteData& n) { return n.id == id; });
    return it != list.end() ? &*it : nullptr;
}

/** The least length that keeps a point at `beats` from the fixed edge strictly inside the note. */
double keepInside (double beats) noexcept { return std::max (beats / 0.998, beats + 1.0 / 128.0); }
} // namespace

//==============================================================================
int RollNoteDrags::getDragBendRange() const { return 48; }

// Holds an offset in semitones to the MIDI range, then to the bend range. bendLimited reports only
// the second cut: pitch 60 with 50 gives 48 and true, while pitch 100 with 50 gives 27 and false,
// because the MIDI edge cut it first.
double RollNoteDrags::limitPointValue (int pitch, double value, bool& bendLimited) const
{
    const double range = (double) getDragBendRange();
    const double inMidi = std::clamp (value, (double) -pitch, 127.0 - pitch);
    const double limited = std::clamp (inMidi, -range, range);
    bendLimited = limited != inMidi;
    return limited;
}

//==============================================================================
void RollNoteDrags::armPointDrag (int index, int x, int y, bool groupArmed)
{
    // Arming writes nothing to the store. The note comes from the selection's primary id, which
    // must be set beforehand; a missing note or an index out of range returns with the earlier
    // record untouched.
    auto& pointDrag = gesture.noteDrags().pointMove;

    ctx.document.syncNotesFromStore();
    const auto* note = findNoteIn (ctx.document.notes, ctx.selection.getPrimaryId());

    if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size())
        return;

    pointDrag.active = true;
    pointDrag.index = index;
    pointDrag.pressX = x;
    pointDrag.pressY = y;
    pointDrag.startT = note->pitchPoints[(size_t) index].t;
    pointDrag.startValue = note->pitchPoints[(size_t) index].value;
    // Decides the case of exactly two selected points; dragPointMove treats three or more as a
    // group without it.
    pointDrag.groupArmed = groupArmed;
    pointDrag.undoPushed = false;

    pointDrag.originalPoints.clear();
    pointDrag.originalSpans.clear();
    pointDrag.snapshot.clear();

    for (const auto& [id, i] : ctx.selection.getPoints())
        if (const auto* n = findNoteIn (ctx.document.notes, id);
            n != nullptr && i >= 0 && i < (int) n->pitchPoints.size())
        {
            // Indices were checked against the fresh working copy, so a stale selection entry
            // stays out of these records.
            pointDrag.originalPoints[{ id, i }] = n->pitchPoints[(size_t) i];
            pointDrag.originalSpans[id] = { n->start, n->length };
            pointDrag.snapshot[id] = *n;
        }
}

// Arms a drag of the piece between the point at index and the next one; the last point has no next
// one and is refused.
void RollNoteDrags::armSegmentMove (int noteId, int index, float x, float y)
{
    auto& segmentDrag = gesture.noteDrags().segmentMove;

    ctx.document.syncNotesFromStore();
    const auto* note = findNoteIn (ctx.document.notes, noteId);

    if (note == nullptr || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return;

    segmentDrag.active = true;
    segmentDrag.noteId = noteId;
    segmentDrag.indexA = index;
    segmentDrag.indexB = index + 1;
    segmentDrag.pressX = x;
    segmentDrag.pressY = y;
    segmentDrag.startValueA = note->pitchPoints[(size_t) index].value;
    segmentDrag.startValueB = note->pitchPoints[(size_t) index + 1].value;
    segmentDrag.startTA = note->pitchPoints[(size_t) index].t;
    segmentDrag.startTB = note->pitchPoints[(size_t) index + 1].t;
    // The span is frozen here because the drag may resize the note, while each event has to start
    // from the press again.
    segmentDrag.noteStart = note->start;
    segmentDrag.noteLength = note->length;
    // The segment drag borrows this flag from pointMove. Without the reset, an earlier point drag
    // could leave it set and no undo step would be taken.
    gesture.noteDrags().pointMove.undoPushed = false;

    // Kept as beats, which stay valid when the note's span changes: start 4, length 2 and t 0.25
    // give beat 4.5.
    segmentDrag.pointBeats.clear();
    for (const auto& p : note->pitchPoints)
        segmentDrag.pointBeats.emplace_back (note->start + p.t * note->length, p.value);
}

//==============================================================================
void RollNoteDrags::dragPointMove (const juce::MouseEvent& e)
{
    // Time comes from where the pointer stands over the note, value from its travel since the
    // press. An end point resizes the note, a middle point moves within it, and a group goes to
    // moveSelectedPointGroup.
    auto& pointDrag = gesture.noteDrags().pointMove;

    if (ctx.document.getStore() == nullptr)
        return;

    const auto* found = findNoteIn (ctx.document.notes, ctx.selection.getPrimaryId());

    if (found == nullptr || pointDrag.index < 0 || pointDrag.index >= (int) found->pitchPoints.size())
        return;

    // A copy, because found points into the working copy, and the code below needs the note as it
    // was before this event's edits.
    const NoteData note = *found;
    const auto mods = e.mods;
    const float x = e.position.x;
    const float y = e.position.y;
    const double ppb = ctx.viewport.getPixelsPerBeat();

    if (! (ppb > 0.0) || note.length <= 0.0)
        return;

    // t leaves 0..1 when the pointer is beyond the note; the branches for the end points read that
    // as lengthening.
    double t = (x - ctx.viewport.beatToX (note.start)) / (ppb * note.length);

    // Snapping happens in beats and is turned back into a fraction: in a note at 4 with length 2,
    // a snap to beat 5 gives t 0.5.
    if (! mods.isAltDown())
        t = (ctx.snapBeat (note.start + t * note.length, false) - note.start) / note.length;

    double v = pointDrag.startValue + ctx.viewport.heightToPitchSpanLinear (y - (float) pointDrag.pressY);

    if (! mods.isCtrlDown() && ctx.snapping.isPitchSnapEnabled())
        v = snapPitchOffsetToEdo (note.pitch + note.micro, v);

    bool bendLimited = false;
    v = limitPointValue (note.pitch, v, bendLimited);

    if (bendLimited)
        gesture.hintText() = "Max bend reached: +/-" + juce::String (getDragBendRange()) + " st from "
                             + ctx.services.getRowLabel (note.pitch) + " - drag the note's body to move the whole note";
    else
        gesture.hintText().clear();

    // The offset is first cut to whole semitones, so 2.7 above pitch 60 asks the scale about 62.
    if (ctx.keyScale.isHighlighted() && ctx.keyScale.isLocked() && ! ctx.keyScale.usesEdoGrid() && ! mods.isCtrlDown())
        v = (double) (ctx.keyScale.snapPitchToScale (note.pitch + (int) std::trunc (v)) - note.pitch);

    // Comes after the snapping and limiting, which could otherwise change the value in a drag that
    // moves in time alone.
    if (pointDrag.timeOnly)
        v = pointDrag.startValue;

    const auto& points = note.pitchPoints;
    const int count = (int) points.size();
    // restoreMode, set by pressSelectionEndPoint, makes even one point a group; otherwise it takes
    // three points, or two with groupArmed.
    const bool groupMove = (ctx.tools.currentTool == RollTool::pencil || ctx.tools.currentTool == RollTool::point)
                           && ctx.selection.hasPoints() && ! pointDrag.timeOnly
                           && (pointDrag.restoreMode || ctx.selection.pointCount() > 2
                               || (ctx.selection.pointCount() == 2 && pointDrag.groupArmed));

    // Until the point leaves its place at the press nothing is written (and no undo state taken)
    if (! pointDrag.undoPushed && std::abs (v - pointDrag.startValue) < 1.0e-9
        && std::abs (t - pointDrag.startT) < 1.0e-9)
    {
        finishDragWithAutoScroll (x, y, false);
        return;
    }

    // Once this has run, the check above no longer holds events back, so dragging to the press
    // position again is written like any other move.
    pushDragUndoOnce (pointDrag.undoPushed);
    // No path may return between here and endBatch, or the batch would stay open.
    ctx.document.getStore()->beginBatch(); // the event's move, tuning snap and fold publish once, before the sync below

    if (groupMove)
    {
        moveSelectedPointGroup (e, note, v);
    }
    else if (pointDrag.index == count - 1 && count >= 2)
    {
        // The last point moves the note's end; the other points keep their beats
        const double end0 = note.start + note.length;
        double length = std::max (minNoteLength, t * note.length);
        // Shortening stops just after the previous point. With length 4 and that point 3 beats in,
        // dragging the end to 2 beats is held at keepInside(3) = 3 + 1/128.
        const double beforeLast = points[(size_t) count - 2].t * note.length;

        if (t <= 1.0)
            length = std::max (length, keepInside (beforeLast));

        CurvePointList rebuilt;
        for (int i = 0; i < count - 1; ++i)
        {
            auto p = points[(size_t) i];
            // Rescaled to stay on its beat: t 0.5 of length 4 becomes 0.25 of length 8. The
            // handles' x parts take the same factor, which keeps their width in beats.
            const double tt = (p.t * note.length) / length;

            if (tt > 0.999 && length < note.length)
                continue;

            p.t = std::clamp (tt, 0.0, 0.999);
            p.setInX (p.inX() * (note.length / length));
            p.setOutX (p.outX() * (note.length / length));
            rebuilt.push_back (p);
        }

        auto last = points.back();
        last.t = 1.0;
        last.value = v;
        last.setAuto (false);
        last.setInX (last.inX() * (note.length / length));
        last.setOutX (last.outX() * (note.length / length));
        rebuilt.push_back (last);

        juce::ignoreUnused (end0);
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        // The length goes first: the rebuilt times are fractions of the new length and must
        // replace whatever the resize did to the points.
        NoteEdits::setNoteLengthScaled (*ctx.document.getStore(), note.id, length);
        NoteEdits::setPitchPoints (*ctx.document.getStore(), note.id, rebuilt);
    }
    else if (pointDrag.index == 0 && count >= 2)
    {
        // The first point moves the note's start; the end stays
        const double end = note.start + note.length;
        // To the left the start stops at beat 0, to the right it stops short of the second point.
        // For a note from 4 to 8 with that point at beat 5, keepInside(3) is 3 + 1/128, so the
        // start gets no further than 5 - 1/128.
        double newStart = note.start + t * note.length;

        if (t < 0.0)
            newStart = std::max (0.0, newStart);
        else
            newStart = std::min (newStart, end - keepInside (end - (note.start + points[1].t * note.length)));

        const double length = std::max (minNoteLength, end - newStart);
        CurvePointList rebuilt;
        auto first = points.front();
        first.t = 0.0;
        first.value = v;
        rebuilt.push_back (first);

        for (int i = 1; i < count; ++i)
        {
            auto p = points[(size_t) i];
            // Absolute beats are needed because the start itself moves. In a note from 4 to 8, t
            // 0.5 is beat 6, which becomes 4/6 once the start is at 2.
            const double beat = note.start + p.t * note.length;
            const double tt = (beat - newStart) / length;

            if (tt < 0.001 && newStart > note.start)
                continue;

            // The lower bound keeps later points off the first one at t 0.
            p.t = std::clamp (tt, 0.001, 1.0);
            p.setInX (p.inX() * (note.length / length));
            p.setOutX (p.outX() * (note.length / length));
            rebuilt.push_back (p);
        }

        NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::resizeNote (*ctx.document.getStore(), note.id, newStart, length);
        NoteEdits::setPitchPoints (*ctx.document.getStore(), note.id, rebuilt);
    }
    else
    {
        // A middle point stays between its neighbours unless Alt frees the order
        if (! mods.isAltDown() && pointDrag.index > 0 && pointDrag.index < count - 1)
            t = std::clamp (t, points[(size_t) pointDrag.index - 1].t + 0.0001,
                            points[(size_t) pointDrag.index + 1].t - 0.0001);

        // A note with a single point comes here too; its index 0 fails the test above, so no
        // neighbour is read.
        const int newIndex = NoteEdits::movePitchPoint (*ctx.document.getStore(), note.id, pointDrag.index, t, v);

        // With Alt a point can pass its neighbour and change index. Storing the new index lets the
        // next event hold the same point, and a lone selected point is carried along.
        if (newIndex >= 0 && newIndex != pointDrag.index)
        {
            if (ctx.selection.pointCount() == 1 && ctx.selection.containsPoint (note.id, pointDrag.index))
                ctx.selection.setPoints ({ { note.id, newIndex } });

            pointDrag.index = newIndex;
        }
    }

    parts.tuningCommands.snapDraggedPitchPoints (RollGestureQueries (gesture));

    // Whole semitones of the start offset go into the note's pitch under the "first point" rule
    if (! groupMove && pointDrag.index == 0 && ! mods.isCtrlDown() && note.bendMode == 0)
    {
        // Folding changes the pitch that offsets are counted from, so startValue shifts the other
        // way. If pitch 60 with offset 2.3 folds to 62 with 0.3, startValue goes from 0 to -2, and
        // the same pointer position yields 0.3 next time.
        const int pitchBefore = note.pitch;

        if (NoteEdits::foldPitchOffset (*ctx.document.getStore(), note.id))
            if (const auto folded = NoteEdits::findNote (*ctx.document.getStore(), note.id))
                pointDrag.startValue -= folded->pitch - pitchBefore;
    }

    // The sounding note bends to the dragged point's pitch
    if (previews.auditionNote >= 0 && ctx.rollHost != nullptr)
    {
        // note is the copy from before the fold and v is relative to its pitch, so their sum is
        // the pitch the pointer asks for. Pitch bend has 14 bits centred on 8192: one semitone at
        // 4096 units gives 12288, sent as low part 0 and high part 96.
        const int bend = std::clamp (
            (int) std::lround (ctx.getBendUnitsPerSemitone() * (note.pitch + v - previews.auditionNote)) + 8192, 0,
            16383);
        previews.sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f));
    }

    ctx.document.getStore()->endBatch();
    ctx.document.syncNotesFromStore();
    finishDragWithAutoScroll (x, y, false);
}

//==============================================================================
void RollNoteDrags::dragSegmentMove (const juce::MouseEvent& e)
{
    // Both ends of the segment take the same offsets, and the note's points are rebuilt from the
    // beats stored at the press, so repeated events do not add up.
    auto& segmentDrag = gesture.noteDrags().segmentMove;

    if (ctx.document.getStore() == nullptr)
        return;

    ctx.document.syncNotesFromStore();
    const auto* found = findNoteIn (ctx.document.notes, segmentDrag.noteId);

    if (found == nullptr || segmentDrag.indexB >= (int) found->pitchPoints.size())
        return;

    const NoteData note = *found;
    const auto mods = e.mods;
    const double ppb = ctx.viewport.getPixelsPerBeat();

    if (! (ppb > 0.0))
        return;

    double dv = ctx.viewport.heightToPitchSpanLinear (e.position.y - segmentDrag.pressY);
    const bool freePitch = mods.isCtrlDown() || ! ctx.snapping.isPitchSnapEnabled();

    // The travel is rounded, not the values, so a segment that began between semitones keeps its
    // fraction.
    if (! freePitch)
        dv = std::round (dv);

    double db = (e.position.x - segmentDrag.pressX) / ppb;

    if (! mods.isAltDown())
        db = snapToGrid (db);

    const double a = std::max (0.0, segmentDrag.noteStart + segmentDrag.noteLength * segmentDrag.startTA + db);
    const double b = std::max (0.0, segmentDrag.noteStart + segmentDrag.noteLength * segmentDrag.startTB + db);

    const double range = (double) getDragBendRange();
    // changed stays true once either value is cut, by the bend range or by the MIDI range, so the
    // hint covers both cases here.
    const auto limit = [&] (double value, bool& changed)
    {
        const double limited = std::clamp (std::clamp (value, -range, range), (double) -note.pitch, 127.0 - note.pitch);
        changed = changed || limited != value;
        return limited;
    };

    bool changed = false;
    double vA = limit (segmentDrag.startValueA + dv, changed);
    double vB = limit (segmentDrag.startValueB + dv, changed);
    gesture.hintText() =
        changed ? "Max pitch bend range reached (+/-" + juce::String (getDragBendRange()) + "st)" : juce::String();

    if (ctx.keyScale.isHighlighted() && ctx.keyScale.isLocked() && ! ctx.keyScale.usesEdoGrid() && ! freePitch)
    {
        vA = (double) (ctx.keyScale.snapPitchToScale (note.pitch + (int) std::round (vA)) - note.pitch);
        vB = (double) (ctx.keyScale.snapPitchToScale (note.pitch + (int) std::round (vB)) - note.pitch);
    }

    const int count = (int) segmentDrag.pointBeats.size();

    // If points were added or removed since the press, the stored beats no longer match by index,
    // and the event is dropped.
    if (count != (int) note.pitchPoints.size())
        return;

    // The span covers both moved points and every other point where it was at the press
    double start = segmentDrag.indexA == 0 ? a : segmentDrag.noteStart;
    double end = segmentDrag.indexB == count - 1 ? b : segmentDrag.noteStart + segmentDrag.noteLength;
    // A moved end point takes the note's edge with it, and a segment moved past an edge widens the
    // note. With points at 4, 5 and 8, moving the first segment by 1 puts its ends at 5 and 6, so
    // the note runs from 5 to 8.
    start = std::min ({ start, a, b });
    end = std::max ({ end, a, b });

    for (int i = 0; i < count; ++i)
        if (i != segmentDrag.indexA && i != segmentDrag.indexB)
        {
            // Points outside the segment hold the span open, since they have to stay on their
            // beats.
            start = std::min (start, segmentDrag.pointBeats[(size_t) i].first);
            end = std::max (end, segmentDrag.pointBeats[(size_t) i].first);
        }

    start = std::max (0.0, start);
    const double length = std::max (minNoteLength, end - start);

    // Nothing is written (and no undo state taken) until the segment leaves its place
    if (! gesture.noteDrags().pointMove.undoPushed && std::abs (dv) < 1.0e-9 && std::abs (db) < 1.0e-9)
        return;

    pushDragUndoOnce (gesture.noteDrags().pointMove.undoPushed);
    // Starting from the current points keeps what else they carry, such as handles; time and value
    // are then set from the press.
    CurvePointList rebuilt = note.pitchPoints;

    for (int i = 0; i < count; ++i)
    {
        double beat = segmentDrag.pointBeats[(size_t) i].first;
        double value = segmentDrag.pointBeats[(size_t) i].second;

        if (i == segmentDrag.indexA)
        {
            beat = a;
            value = vA;
        }
        else if (i == segmentDrag.indexB)
        {
            beat = b;
            value = vB;
        }

        // In a span from 5 to 8, beat 6 becomes t 1/3.
        rebuilt[(size_t) i].t = std::clamp ((beat - start) / length, 0.0, 1.0);
        rebuilt[(size_t) i].value = value;
    }

    {
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        // The resize goes before the points, whose times refer to the new span.
        NoteEdits::resizeNote (*ctx.document.getStore(), note.id, start, length);
        NoteEdits::setPitchPoints (*ctx.document.getStore(), note.id, rebuilt);
    }

    ctx.document.syncNotesFromStore();
    finishDragWithAutoScroll (e.position.x, e.position.y, false);
}

//==============================================================================
void RollNoteDrags::moveSelectedPointGroup (const juce::MouseEvent& e, const NoteData& note, double v)
{
    // One offset in time and value is applied to the selected points of the notes recorded at the
    // press. dragPointMove has already taken the undo step and opened a batch.
    auto& pointDrag = gesture.noteDrags().pointMove;

    const auto mods = e.mods;
    const double ppb = ctx.viewport.getPixelsPerBeat();
    double beatDelta = (e.position.x - (float) pointDrag.pressX) / ppb;
    const double pressBeat = note.start + pointDrag.startT * note.length;

    if (! mods.isAltDown())
        beatDelta = ctx.snapBeat (pressBeat + beatDelta, false) - pressBeat;

    double valueDelta = v - pointDrag.startValue;

    if (pointDrag.restoreMode)
    {
        // The raw travel replaces v, which was limited and snapped for the pressed note and would
        // pass that note's limits on to the others.
        const double raw = ctx.viewport.heightToPitchSpanLinear (e.position.y - (float) pointDrag.pressY);

        if (mods.isCtrlDown() || ! ctx.snapping.isPitchSnapEnabled())
            valueDelta = raw;
        else
        {
            // 12 divisions give a step of 1 semitone and 24 give 0.5, where a travel of 0.7 rounds
            // to 0.5. The max guards the division against 0.
            const double step = 12.0 / std::max (1, ctx.keyScale.getEdoDivisions());
            valueDelta = std::round (raw / step) * step;
        }
    }

    NoteSequence::ScopedBatch batch (*ctx.document.getStore());

    if (pointDrag.restoreMode)
    {
        // Every note starts again from the press so that the total offsets apply once
        for (const auto& [id, snapshot] : pointDrag.snapshot)
            ctx.document.getStore()->replaceNoteById (id, snapshot);

        ctx.document.syncNotesFromStore();

        if (pointDrag.groupPoint != RollGesture::GroupPoint::inner)
        {
            // This resizes the notes without points and, with Shift, stretches the others too,
            // which completes the event. Without Shift the loop below still has to move the
            // points.
            applyGroupEndPointMove (mods.isShiftDown(), beatDelta, valueDelta, mods.isCtrlDown());

            if (mods.isShiftDown())
                return;
        }
    }

    for (const auto& entry : pointDrag.originalSpans)
    {
        // A plain copy of the key: the lambdas below capture it, which C++17 allows for no structured binding
        const auto id = entry.first;
        const auto& span = entry.second;
        const auto snapshot = pointDrag.snapshot.find (id);

        if (snapshot == pointDrag.snapshot.end() || ! NoteEdits::hasNote (*ctx.document.getStore(), id))
            continue;

        // Times and values below start from the snapshot, not from the note as it is now, because
        // the offsets are totals since the press.
        const auto& base = snapshot->second;
        const auto& points = base.pitchPoints;
        const int count = (int) points.size();
        const double s0 = span.first;
        const double l0 = span.second;
        const auto selected = [&] (int i) { return ctx.selection.containsPoint (id, i); };
        const auto limited = [&] (double value)
        {
            bool hit = false;
            return limitPointValue (base.pitch, value, hit);
        };

        // Notes without points have nothing to move here, and l0 is a divisor further down.
        if (count == 0 || l0 <= 0.0)
            continue;

        const bool firstSelected = selected (0);
        // A single point counts as first, not as last.
        const bool lastSelected = count > 1 && selected (count - 1);
        const bool timeMoves = std::abs (beatDelta) > 0.001;

        if (firstSelected && lastSelected && timeMoves)
        {
            // The whole note moves; its selected points take the value offset
            NoteEdits::resizeNote (*ctx.document.getStore(), id, std::max (0.0, s0 + beatDelta), l0);
            // Times stay as they are, because the points travel with the note; adding beatDelta
            // here as well would move them twice.
            std::vector<NoteSequence::PitchPointEdit> edits;

            for (int i = 0; i < count; ++i)
                if (selected (i))
                    edits.push_back ({ i, points[(size_t) i].t, limited (points[(size_t) i].value + valueDelta) });

            NoteEdits::setPitchPointValues (*ctx.document.getStore(), id, edits);
            continue;
        }

        if ((firstSelected || lastSelected) && timeMoves && count > 1)
        {
            // One end moves in time, the other stays; unselected points keep their beats
            const double end0 = s0 + l0;
            double newStart = s0;
            double newLength = l0;

            if (firstSelected)
            {
                // Selected points next to the moving end travel with it, so the limit is the first
                // point that stays. With points at beats 4, 5, 6 and 8 and the first two selected,
                // that is beat 6: d is 2 and the start may not pass 6 - 1/128.
                int firstFixed = 1;
                while (firstFixed < count && selected (firstFixed))
                    ++firstFixed;

                const double d = firstFixed < count ? end0 - (s0 + points[(size_t) firstFixed].t * l0) : 0.0;
                newStart = std::min (std::max (0.0, s0 + beatDelta), end0 - keepInside (d));
                newLength = std::max (minNoteLength, end0 - newStart);
            }
            else
            {
                // The mirror case: o is the distance from the start to the last point that stays,
                // and the length may not shrink past it.
                int lastFixed = count - 2;
                while (lastFixed >= 0 && selected (lastFixed))
                    --lastFixed;

                const double o = lastFixed >= 0 ? points[(size_t) lastFixed].t * l0 : 0.0;
                newLength = std::max ({ minNoteLength, l0 + beatDelta, keepInside (o) });
            }

            CurvePointList rebuilt = points;

            for (int i = 0; i < count; ++i)
            {
                auto& p = rebuilt[(size_t) i];
                // In a note from 4 to 8 whose last point moves by 2, the new length is 6, and an
                // unselected point at beat 6 goes from t 0.5 to 1/3.
                const double beat = s0 + p.t * l0 + (selected (i) ? beatDelta : 0.0);
                p.t = std::clamp ((beat - newStart) / newLength, 0.0, 1.0);

                if (selected (i))
                    p.value = limited (p.value + valueDelta);
            }

            // Pinned to the edges, because the limits above can make the moved end travel less
            // than beatDelta.
            rebuilt.front().t = 0.0;
            rebuilt.back().t = 1.0;
            NoteEdits::resizeNote (*ctx.document.getStore(), id, newStart, newLength);
            NoteEdits::setPitchPoints (*ctx.document.getStore(), id, rebuilt);
            continue;
        }

        // What remains are inner points, notes with a single point and moves in pitch alone. The
        // span stays, so the offset in beats becomes a fraction: one beat in a note of length 4
        // adds 0.25 to t.
        std::vector<NoteSequence::PitchPointEdit> edits;

        for (int i = 0; i < count; ++i)
            if (selected (i))
                edits.push_back ({ i, std::clamp (points[(size_t) i].t + beatDelta / l0, 0.0, 1.0),
                                   limited (points[(size_t) i].value + valueDelta) });

        NoteEdits::setPitchPointValues (*ctx.document.getStore(), id, edits);
    }
}

} // namespace velmora::ui

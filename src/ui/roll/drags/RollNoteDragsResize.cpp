/*
 * Turns pointer movement into new starts, lengths and end bends while a note's edge is dragged,
 * for the pressed note and the notes resized with it. Each event derives one change from the
 * pressed note and applies it to the values held from the press, so rounding does not build up
 * from event to event. The first event also copies the notes and settles how their curves are
 * treated; later events refit the curves from those copies. A right-edge drag that does not
 * stretch the curves also bends the note ends towards the pointer's height. The copies later show
 * whether the drag changed anything.
 */
#include "ui/roll/drags/RollNoteDrags.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteCurveRefit.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The floor for a resized length, 0.015625 beats, at either edge. A shared change that would take
// a shorter note below it leaves that note at the floor, so no length becomes zero or negative.
constexpr double shortestLength = 1.0 / 64.0;

/** The bend range of the output in semitones; 48 without a processor. */
double outputBendRange (const RollHost* host)
{
    if (host == nullptr)
        return 48.0;

    const int range = host->output().isSingleChannelOutput() ? host->output().getSingleChannelBendRange()
                                                             : host->output().getMpeBendRange();
    // A negative setting counts as 0, which keeps -range from exceeding range: std::clamp in
    // bendResizedEnds is undefined when its bounds are reversed. With a range of 0 the end bends
    // are held at 0.
    return (double) std::max (0, range);
}
} // namespace

//==============================================================================
void RollNoteDrags::dragNoteResize (const juce::MouseEvent& e)
{
    auto& resize = gesture.noteDrags().resize;
    const float x = e.position.x, y = e.position.y;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The working copy is refreshed before the lookup, so a note removed from the store since the
    // last event is found missing here.
    ctx.document.syncNotesFromStore();
    const auto* pressed = ctx.document.findWorkingNote (resize.noteId);

    // The pressed note was deleted meanwhile: the drag changes nothing more
    if (pressed == nullptr)
        return;

    const bool alt = e.mods.isAltDown();
    double b = ctx.viewport.xToBeat (x) + (resize.fromStart ? 0.0 : resize.grabOffset);

    if (! alt)
        b = ctx.snapBeat (b, false);

    // A non-finite beat stops here, before it can enter the arithmetic that sets starts and
    // lengths.
    if (! std::isfinite (b))
        return;

    // The first event decides Keep or Stretch for the whole gesture and keeps the notes as they were
    if (resize.originalNotes.empty())
    {
        // The comparison works as an exclusive or: with the setting on, Shift turns stretching
        // off, and with it off, Shift turns stretching on. Shift pressed later in the drag has no
        // effect, because originalNotes is filled by then.
        resize.stretch = getAppSettings().getBool ("resizeStretchCurves") != e.mods.isShiftDown();

        for (const auto& entry : resize.originalLengths)
            if (const auto* n = ctx.document.findWorkingNote (entry.first))
                resize.originalNotes[entry.first] = *n;

        if (resize.stretch)
            ctx.services.showToast ("Resize: Stretch",
                                    "The curves scale with the note. Keep | Stretch: the lane header; Shift flips it.");

        // The end bend measures every note's curve from where it ended before the resize
        if (! resize.fromStart)
            for (const auto& [id, original] : resize.originalNotes)
                if (! original.pitchPoints.empty())
                    resize.endOffsets[id] = original.pitchOffsetAtT (1.0);
    }

    const auto lengthAtPress = [&resize] (int id)
    {
        const auto found = resize.originalLengths.find (id);
        // A note without a recorded length counts as a quarter of a beat long, so the sums below
        // still have a value to work with.
        return found != resize.originalLengths.end() ? found->second : 0.25;
    };

    if (resize.fromStart)
    {
        const auto startFound = resize.originalStarts.find (resize.noteId);
        const double start0 = startFound != resize.originalStarts.end() ? startFound->second : pressed->start;
        const double length0 = lengthAtPress (resize.noteId);
        // The pressed note's start may go from beat 0 up to 1/64 before its old end. For a note at
        // 4 with length 1, a pointer at beat 3 gives a delta of -1, and a pointer at 9 is held at
        // 4.984375, a delta of 0.984375.
        const double delta = std::clamp (b, 0.0, std::max (0.0, start0 + length0 - shortestLength)) - start0;

        bool changed = false;

        for (const auto& [id, start] : resize.originalStarts)
            if (const auto* n = ctx.document.findWorkingNote (id))
            {
                // The old end stays put while the length is above the floor. With a delta of -1, a
                // note at 0.5 with length 1 stops at beat 0 and gets length 1.5, not 2, because
                // its start could move only half a beat.
                const double newStart = std::max (0.0, start + delta);
                const double newLength = std::max (shortestLength, start + lengthAtPress (id) - newStart);
                changed =
                    changed || std::abs (n->start - newStart) > 1.0e-12 || std::abs (n->length - newLength) > 1.0e-12;
            }

        if (changed)
        {
            // The batch opens only when some start or length differs, so pointer movement within
            // one snap step writes nothing. It groups the writes for all the resized notes.
            const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

            for (const auto& [id, start] : resize.originalStarts)
            {
                const double newStart = std::max (0.0, start + delta);
                const double newLength = std::max (shortestLength, start + lengthAtPress (id) - newStart);

                // The refit runs only after the resize succeeded, and it works from the copy taken
                // at the first event. Refitting the already refitted curve would add up changes
                // over the drag.
                if (NoteEdits::resizeNote (*ctx.document.getStore(), id, newStart, newLength))
                    if (const auto original = resize.originalNotes.find (id); original != resize.originalNotes.end())
                        NoteEdits::refitCurvesAfterResize (*ctx.document.getStore(), id, original->second,
                                                           resize.stretch);
            }
        }

        ctx.services.repaintCanvas();
        return;
    }

    // The right edge: the pressed note's new length gives every resized note the same change
    const double s = pressed->start;
    double length = b - s;

    if (! alt)
        length = ctx.snapBeat (length + s, false) - s;

    length = std::max (shortestLength, length);
    // The change is measured from the length at the press, not from the last event. Dragging the
    // pressed note from 1 to 1.5 gives 0.5, so a note of 0.25 becomes 0.75; dragging it to 0.5
    // gives -0.5, and the same note stops at 1/64.
    const double delta = length - lengthAtPress (resize.noteId);

    bool changed = false;

    for (const auto& [id, length0] : resize.originalLengths)
        if (const auto* n = ctx.document.findWorkingNote (id))
            changed = changed || std::abs (n->length - std::max (shortestLength, length0 + delta)) > 1.0e-12;

    // The lengths and the end bend reach the audio thread as one change
    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        // Every resized note in one walk over the store, its curves laid out again from its copy
        if (changed)
        {
            // The lock covers the walk and the publish, and ends with this block. bendResizedEnds
            // takes the same mutex itself, so it has to be called after the block.
            const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());
            auto& list = ctx.document.getStore()->liveNotesLocked();

            for (size_t i = 0; i < list.size(); ++i)
            {
                const auto length0 = resize.originalLengths.find (list[i].id);

                // Notes that are not part of the resize are passed over before edit is called on
                // them.
                if (length0 == resize.originalLengths.end())
                    continue;

                auto& n = list.edit (i);
                n.length = std::max (shortestLength, length0->second + delta);

                if (const auto original = resize.originalNotes.find (n.id); original != resize.originalNotes.end())
                    refitCurvesAfterResize (n, original->second, resize.stretch);
            }

            ctx.document.getStore()->publish();
        }

        // This stands outside the length check, so moving the pointer only up or down still
        // changes the end bend. Stretched curves get no end bend.
        if (! resize.stretch)
            bendResizedEnds (e);
    }

    // The pitch LFOs were laid out with the curves; the LFO dialog follows the note it shows
    if (const int lfoNoteId = parts.toolWindows.lfoDialog != nullptr ? parts.toolWindows.lfoDialogNoteId : -1;
        changed && lfoNoteId >= 0 && resize.originalLengths.count (lfoNoteId) != 0)
    {
        if (const auto live = NoteEdits::findNote (*ctx.document.getStore(), lfoNoteId))
            parts.pitchLfoBinding.followNoteInLfoDialog (live->id, live->length);

        parts.editHooks.noteEdited (lfoNoteId);
    }

    // The working copy takes over the new lengths and bends before the repaint is asked for.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollNoteDrags::bendResizedEnds (const juce::MouseEvent& e)
{
    auto& resize = gesture.noteDrags().resize;

    // A pending change to a note's end: either the point at index moves to the end, or a new point
    // is inserted there. It holds ids and indices, not pointers into the store, because the edits
    // are applied after the lock is released.
    struct Edit
    {
        int id, index;
        double target;
        bool freezeLast, insert;
        double lastValue;
    };

    std::vector<Edit> edits;

    // The store is read directly: the batch this runs in has not published the new lengths yet
    {
        const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());
        const auto* pressed = std::as_const (*ctx.document.getStore()).findNoteLocked (resize.noteId);

        if (pressed == nullptr || pressed->pitchPoints.empty())
            return;

        // The pointer's height over the pressed note's row is the offset its curve ends at
        const double exact = pressed->exactPitch();
        // The middle of the note's row stands for offset 0, so the bend is measured from there and
        // not from the row's edge.
        const float centre = ctx.viewport.pitchToY (exact) + ctx.viewport.getRowHeight() * 0.5f;
        const bool snapPitch = ! e.mods.isCtrlDown() && ctx.snapping.isPitchSnapEnabled();
        const auto snapped = [this, snapPitch] (double basePitch, double offset)
        { return snapPitch ? snapPitchOffsetToEdo (basePitch, offset) : offset; };

        const double pointer = snapped (exact, ctx.viewport.heightToPitchSpan (exact, e.position.y - centre));

        if (! std::isfinite (pointer))
            return;

        const double range = outputBendRange (ctx.rollHost);
        const auto pressedEnd = resize.endOffsets.find (resize.noteId);
        // A pressed note without a recorded end offset counts as having ended at 0, as do the
        // other notes below.
        const double pressedEndOffset = pressedEnd != resize.endOffsets.end() ? pressedEnd->second : 0.0;

        for (const auto& entry : resize.originalLengths)
        {
            const int id = entry.first;
            const auto* n = std::as_const (*ctx.document.getStore()).findNoteLocked (id);

            if (n == nullptr || n->pitchPoints.empty())
                continue;

            double target = pointer;

            if (id != resize.noteId)
            {
                const auto own = resize.endOffsets.find (id);
                // The other notes shift by as much as the pressed note's end did, so their ends
                // keep their distances, apart from snapping and limits. If the pressed curve ended
                // at 1 and the pointer is at 3, a note that ended at -1 goes to 1.
                target = snapped (n->exactPitch(),
                                  (pointer - pressedEndOffset) + (own != resize.endOffsets.end() ? own->second : 0.0));
            }

            // The note's own pitch limits the bend first, then the output's range does. At pitch
            // 120 the offset may go from -120 to 7; a range of 2 narrows that to -2 to 2.
            target = std::clamp (target, (double) -n->pitch, 127.0 - n->pitch);
            target = std::clamp (target, -range, range);

            const auto& points = n->pitchPoints;
            const int last = (int) points.size() - 1;

            // The curves are laid out again from their copies whenever the length changes, so the end point is
            // placed again then; between such events the end point placed before is moved
            if (points.back().t >= 0.999)
            {
                // A note that already ended on a point of its own gets no end bend
                if (resize.endPointIndex.count (id) == 0)
                    continue;

                // An end point already in place at the target value is left alone, so a repeated
                // event adds no edit.
                if (std::abs (points.back().t - 1.0) > 1.0e-12 || std::abs (points.back().value - target) > 1.0e-12)
                    edits.push_back ({ id, last, target, false, false, 0.0 });

                continue;
            }

            // The curve stops short of the note's end here, so an end point is inserted. If the
            // last point is automatic, its present value is carried along to be set first.
            edits.push_back ({ id, last, target, points.back().isAuto(), true, points.back().value });
        }
    }

    // Each note has at most one edit in the list, so applying one does not shift the index stored
    // for another note.
    for (const auto& edit : edits)
    {
        if (! edit.insert)
        {
            // In this method the map's key is what counts: it marks the end point as placed by
            // this drag, so that later events may move it.
            resize.endPointIndex[edit.id] =
                NoteEdits::movePitchPoint (*ctx.document.getStore(), edit.id, edit.index, 1.0, edit.target);
            continue;
        }

        // This has to come before the insertion: it fixes the value the last point had when the
        // edits were collected, while index still refers to it.
        if (edit.freezeLast)
            NoteEdits::setPitchPointValue (*ctx.document.getStore(), edit.id, edit.index, edit.lastValue);

        resize.endPointIndex[edit.id] =
            NoteEdits::insertPitchPoint (*ctx.document.getStore(), edit.id, 1.0, edit.target);
    }
}

bool RollNoteDrags::resizeLeftNotesAsTheyWere() const
{
    const auto& resize = gesture.noteDrags().resize;

    // Without copies no drag event got as far as taking them, so there is nothing to compare. The
    // caller then relies on its comparison of store versions.
    if (ctx.document.getStore() == nullptr || resize.originalNotes.empty())
        return false;

    for (const auto& [id, original] : resize.originalNotes)
    {
        const auto now = NoteEdits::findNote (*ctx.document.getStore(), id);

        // A note deleted during the drag counts as a change, and one differing note is enough to
        // keep the undo step.
        if (! now.has_value() || ! (*now == original))
            return false;
    }

    return true;
}

} // namespace velmora::ui

/*
 * Decides which note anchors the chord tool, follows the ghost chord under the pointer, and writes
 * chords and saved stamps into the note store. A press starts a placement, pointer moves update
 * it, and the release works out a length and places the chord; an anchored chord is written by its
 * own commit instead. The stored anchor id is only a candidate, checked against tool, panel and
 * selection each time it is asked for. Each write opens one store edit, adds and tunes its notes,
 * commits, and only then syncs the working copy and repaints.
 */
#include "ui/roll/stamp/RollChordPlacement.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/ChordEngine.h"
#include "model/tuning/Tuning.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/stamps/SavedStamp.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Handles within this of 0 are no handles: the point keeps zero handles and a clear broken flag. */
constexpr double stampHandleFloor = 1.0e-4;

// Each of the four handle components is tested alone, and one above the floor is enough: an outX
// of 0.01 with the rest at 0 counts as handles, while 0.00005 in all four does not.
bool stampPointHasHandles (const CurvePoint& p) noexcept
{
    return std::abs (p.inX()) > stampHandleFloor || std::abs (p.inY()) > stampHandleFloor
           || std::abs (p.outX()) > stampHandleFloor || std::abs (p.outY()) > stampHandleFloor;
}

/** A stamp's pitch curve as the placed note holds it: each point, in stored order, goes in after every point of
    a t not above its own (so points of equal t keep their stored order), with its own handles and broken flag
    when it has handles and with none otherwise; no point is automatic.
*/
CurvePointList placedStampPitchCurve (const CurvePointList& stored)
{
    CurvePointList placed;
    placed.reserve (stored.size());

    for (const auto& p : stored)
    {
        CurvePoint point { p.t, p.value };

        if (stampPointHasHandles (p))
        {
            point.setInX (p.inX());
            point.setInY (p.inY());
            point.setOutX (p.outX());
            point.setOutY (p.outY());
            point.setBroken (p.isBroken());
        }

        // The search needs the list sorted by t, which each insertion here keeps. Stored times 0,
        // 0.5, 0.5, 0.25 end as 0, 0.25, 0.5, 0.5, with the two points at 0.5 in their stored
        // order.
        const auto after = std::upper_bound (placed.begin(), placed.end(), point.t,
                                             [] (double t, const CurvePoint& q) { return t < q.t; });
        placed.insert (after, point);
    }

    return placed;
}

} // namespace

RollChordPlacement::RollChordPlacement (const RollContext& context, RollChordTool& chordTool, RollChordBuilder& builder,
                                        RollTuningSnap& tuningSnap) noexcept
    : ctx (context)
    , chords (chordTool)
    , chordBuilder (builder)
    , tuning (tuningSnap)
{
}

RollChordPlacement::~RollChordPlacement() = default;

//==============================================================================
bool RollChordPlacement::isStampTool() const noexcept { return ctx.tools.currentTool == RollTool::stamp; }

// Without the hook the mode reads as 0, the one mode in which an anchored chord can exist.
int RollChordPlacement::panelMode() const { return hooks.stampPanelMode != nullptr ? hooks.stampPanelMode() : 0; }

bool RollChordPlacement::isCustomChordEditorOpen() const
{
    return hooks.isCustomChordEditorOpen != nullptr && hooks.isCustomChordEditorOpen();
}

bool RollChordPlacement::panelContains (float x, float y) const
{
    return hooks.stampPanelContains != nullptr && hooks.stampPanelContains (x, y);
}

const SavedStamp* RollChordPlacement::chosenStamp() const
{
    return hooks.getChosenStamp != nullptr ? hooks.getChosenStamp() : nullptr;
}

const NoteData* RollChordPlacement::getChordToolAnchorNote() const
{
    // An id left over from an earlier selection does no harm, because it must still be the primary
    // note each time. A running placement also hides the anchor, so the ghost and an anchored
    // chord are not both in force.
    if (! isStampTool() || panelMode() != 0 || chordAnchorNoteId < 0 || chordPlacementActive
        || isCustomChordEditorOpen() || chords.getSelectedChordIntervals().size() < 2
        || ctx.selection.getPrimaryId() != chordAnchorNoteId)
        return nullptr;

    const auto& ids = ctx.selection.getNoteIds();

    // The selection may be empty beside the primary or hold just the anchor; a further selected
    // note ends the anchored state.
    if (! ids.empty() && ! (ids.size() == 1 && *ids.begin() == chordAnchorNoteId))
        return nullptr;

    // The result points into the working copy, so callers that edit the store take a copy of the
    // note first.
    return ctx.document.findWorkingNote (chordAnchorNoteId);
}

bool RollChordPlacement::updateChordAnchorFocus()
{
    // Read before the id is changed below, since the return value reports only the step from no
    // anchor to an anchor, not an anchor that was already there.
    const bool hadAnchor = getChordToolAnchorNote() != nullptr;

    if (! isStampTool() || panelMode() != 0 || isCustomChordEditorOpen() || chordPlacementActive
        || (hooks.isBoxSelecting != nullptr && hooks.isBoxSelecting()))
        return false;

    const int primary = ctx.selection.getPrimaryId();
    const auto& ids = ctx.selection.getNoteIds();

    if (primary < 0 || ids.size() > 1 || (ids.size() == 1 && *ids.begin() != primary))
    {
        // Once the selection is no longer a single primary note, the dismissal is forgotten, so
        // choosing the same note again can anchor it.
        dismissedChordAnchorId = -1;
        return false;
    }

    if (primary == dismissedChordAnchorId)
    {
        // A dismissed note stays a plain note while the settings hash is the one remembered at
        // dismissal. A changed hash lifts the dismissal, and the note becomes the candidate again
        // below.
        if (settingsHash() == dismissedChordSettingsHash)
            return false;

        dismissedChordAnchorId = -1;
    }

    chordAnchorNoteId = primary;
    return ! hadAnchor && getChordToolAnchorNote() != nullptr;
}

std::uint64_t RollChordPlacement::settingsHash() const { return chordBuilder.getChordSettingsHash(); }

std::vector<double> RollChordPlacement::getStampChordPitches()
{
    std::vector<double> pitches;

    // During a stamp note drag or with the custom chord editor open the list is empty, as it is
    // outside the stamp tool's chord mode.
    if (! isStampTool() || panelMode() != 0 || stampNoteDragActive || isCustomChordEditorOpen())
        return pitches;

    std::vector<NoteData> notes;

    if (const auto* anchor = getChordToolAnchorNote())
    {
        const NoteData a = *anchor;
        const auto chord = chordBuilder.getChordNotesFor (a);
        chordBuilder.assembleChordWithAnchor (a, chord, notes);
    }
    else if (ctx.viewport.getNoteArea().contains (pointer) && ! panelContains (pointer.x, pointer.y))
    {
        const int id = ctx.services.noteIdAt (pointer.x, pointer.y, false, false);
        const auto* hovered = id >= 0 ? ctx.document.findWorkingNote (id) : nullptr;

        // A hovered note serves as the chord's root unless it belongs to a selection of several
        // notes; then the preview chord from the hook is used.
        if (hovered != nullptr && ! (ctx.selection.noteCount() > 1 && ctx.selection.containsNote (id)))
        {
            notes = chordBuilder.makeChordNotesFromAnchor (*hovered);
            // The chord made from a note leaves that note out, so it is added here. Unlike the
            // anchored branch, this one runs no tuning pass.
            notes.push_back (*hovered);
        }
        else if (hooks.buildChordPreviewNotes != nullptr)
        {
            notes = hooks.buildChordPreviewNotes();
        }
    }

    // The pitch listed is the one at the note's start: pitch 60 with micro 0.25 and a curve
    // starting at 0.5 gives 60.75.
    for (const auto& n : notes)
        pitches.push_back (n.pitch + n.micro + (n.pitchPoints.empty() ? 0.0 : evalPitchCurve (n.pitchPoints, 0.0)));

    std::sort (pitches.begin(), pitches.end());
    std::vector<double> kept;

    // Each pitch is compared with the last one kept, which works only on the sorted list: 60,
    // 60.00005 and 64 give 60 and 64.
    for (const double p : pitches)
        if (kept.empty() || p - kept.back() > 1.0e-4)
            kept.push_back (p);

    // The list is in rising order, so the cut keeps the eight lowest pitches.
    if (kept.size() > 8)
        kept.resize (8);

    return kept;
}

//==============================================================================
void RollChordPlacement::focusAnchorFromPress (int noteId)
{
    // The anchor is set and its dismissal cleared before the preview hook runs, so a preview that
    // asks for the anchor finds the pressed note, even one dismissed earlier.
    chordAnchorNoteId = noteId;
    dismissedChordAnchorId = -1;

    if (hooks.previewChord != nullptr)
        hooks.previewChord();
}

bool RollChordPlacement::dismissAnchor()
{
    const auto* anchor = getChordToolAnchorNote();

    if (anchor == nullptr)
        return false;

    // The note stays selected, so updateChordAnchorFocus would take it up again on its next call.
    // Remembering the id together with the settings hash prevents that until a setting changes.
    // The id is read before the anchor is cleared and the hook runs.
    dismissedChordAnchorId = anchor->id;
    dismissedChordSettingsHash = settingsHash();
    chordAnchorNoteId = -1;

    if (hooks.cancelChordPreview != nullptr)
        hooks.cancelChordPreview();

    ctx.services.repaintCanvas();
    return true;
}

bool RollChordPlacement::dropAnchor()
{
    if (getChordToolAnchorNote() == nullptr)
        return false;

    // No dismissal is recorded here: the selection is cleared as well, which leaves
    // updateChordAnchorFocus no primary note to take up.
    chordAnchorNoteId = -1;
    ctx.selection.clearNotes();
    ctx.selection.clearPrimary();
    ctx.services.repaintCanvas();
    return true;
}

void RollChordPlacement::beginChordPlacement (float x, float y)
{
    chordPlacementStartBeat = ctx.snapBeatClamped (ctx.viewport.xToBeat (x), false);
    // The row is clamped, so a press above or below the key range still starts a chord on a valid
    // pitch.
    chordPlacementPitch = std::clamp (ctx.viewport.yToNoteNumber (y), 0, 127);
    chordPlacementActive = true;
    stampNoteDragActive = false;
    pointer = { x, y };
    ctx.services.repaintCanvas();
}

void RollChordPlacement::trackPointer (juce::Point<float> position)
{
    if (! chordPlacementActive)
        return;

    pointer = position;
    ctx.services.repaintCanvas();
}

bool RollChordPlacement::finishChordPlacement (float x)
{
    if (! chordPlacementActive)
        return false;

    // The placement ends before the notes are written, whether or not the chord can be placed.
    chordPlacementActive = false;
    // The length runs from the pressed beat to the released one, both snapped: 4 to 5.5 gives 1.5.
    // A release to the left gives a negative length, which fails the test below, as a non-finite
    // one does, and the chord takes the ghost's length like a plain click.
    double length = ctx.snapBeatClamped (ctx.viewport.xToBeat (x), false) - chordPlacementStartBeat;
    // (A quarter beat dragged counts as one whatever the rounding of the pointer's beats)
    const bool dragged = std::isfinite (length) && length >= shortestDraggedLength - 1.0e-9;

    if (! dragged)
        length = chordGhostLength;

    placeChordAt (chordPlacementPitch, chordPlacementStartBeat, length);

    // A dragged length becomes the ghost's and the roll's length for new notes
    if (dragged)
    {
        chordGhostLength = length;
        ctx.tools.noteLengthSetting = length;
    }

    ctx.services.repaintCanvas();
    return true;
}

std::vector<NoteData> RollChordPlacement::chordNotesAt (int pitch, double start, double length) const
{
    return chordBuilder.makeChordNotesAt (pitch, start, length);
}

model::ChordBuildInputs RollChordPlacement::buildInputs() const { return chordBuilder.getBuildInputs(); }

int RollChordPlacement::placeChordAt (int pitch, double startBeat, double lengthBeats)
{
    auto* store = ctx.document.getStore();
    const auto notes = chordNotesAt (pitch, startBeat, lengthBeats);

    // The notes are built before the edit opens, so a missing store or an empty chord returns 0
    // and leaves the selection as it was.
    if (store == nullptr || notes.empty())
        return 0;

    std::set<int> added;
    {
        // One store edit: one undo step and one publish for the whole chord
        auto edit = store->edit();
        // The old selection goes first, so that only the new notes are selected and the first one
        // added can be recognised as primary by the negative id.
        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
        ctx.selection.clearCurveParts();

        for (const auto& note : notes)
        {
            const int id = store->addNote (note);

            // A note the store refuses is skipped and the rest of the chord still goes in; the
            // returned count covers accepted notes only.
            if (id < 0)
                continue;

            ctx.services.applyMpeDefaultsToNote (id);
            ctx.services.applyActiveDesignToNote (id);

            if (hooks.applyRowColourToNote != nullptr)
                hooks.applyRowColourToNote (id, note.pitch);

            // Written after the MPE defaults and the active design have been applied, so the
            // velocity from the chord is the one that stands.
            NoteEdits::setNoteVelocity (edit, id, note.velocity);
            added.insert (id);
            ctx.selection.selectNote (id);

            if (ctx.selection.getPrimaryId() < 0)
                ctx.selection.setPrimaryId (id);
        }

        // The new chord's first note is selected, but it becomes an anchor only once a setting changes
        if (ctx.selection.getPrimaryId() >= 0)
        {
            dismissedChordAnchorId = ctx.selection.getPrimaryId();
            dismissedChordSettingsHash = settingsHash();
        }

        // Tuning needs the notes in the store and must come before the commit, so that it belongs
        // to the same undo step.
        if (tuning.isOn() && ! added.empty())
            tuning.snapSelectionToTuning (*store, added);

        edit.commit();
    }

    // The sync waits until the edit is committed and its scope has closed, so the working copy
    // takes over the finished chord.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return (int) added.size();
}

bool RollChordPlacement::commitChordBuild()
{
    const auto* anchorNote = getChordToolAnchorNote();
    auto* store = ctx.document.getStore();

    if (anchorNote == nullptr || store == nullptr)
        return false;

    // The anchor is copied because its id and curve are still needed after the selection is
    // cleared and the note itself may have been removed from the store.
    const NoteData anchor = *anchorNote;
    // This copy matters too: the loop below shifts bent notes in place, which must not reach the
    // builder's cached list.
    auto chordNotes = chordBuilder.getChordNotesFor (anchor);

    if (chordNotes.empty())
        return false;

    {
        auto edit = store->edit();
        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
        ctx.selection.clearCurveParts();

        const bool replaces = chordBuilder.chordArpReplacesAnchor();

        // When the arpeggio stands in for the anchor, the anchor leaves the pattern within the
        // same edit, so one undo brings it back.
        if (replaces)
            store->removeNoteById (anchor.id);
        else
            ctx.selection.selectNote (anchor.id);

        // The load comes before the grid question below and may fail, which is why the loop asks
        // again whether a tuning is loaded.
        if (tuning.isOn() && ! tuning.isTuningLoaded())
            tuning.loadActiveTuning();

        const bool tuned = tuning.isOn() && tuning.edoGridMatchesTuning();
        std::set<int> flat;

        // A kept anchor with a flat curve is tuned together with the flat chord notes at the end;
        // a bent anchor is left as it is.
        if (! replaces && model::hasFlatPitchCurve (anchor))
            flat.insert (anchor.id);

        for (auto& note : chordNotes)
        {
            // Decided before the note is shifted, this splits the chord in two: bent notes are
            // moved at once by their offset in semitones, so 14 cents down is -0.14, while flat
            // ones are collected and snapped together once all are in the store.
            const bool flatCurve = model::hasFlatPitchCurve (note);

            // A note bent like its anchor keeps the bend and moves by the tuning's step against the anchor
            if (tuned && tuning.isTuningLoaded() && ! flatCurve)
                model::shiftBentChordNote (note, chordBuilder.chordNoteTuningOffset (anchor, note));

            const int id = store->addNote (note);

            if (id < 0)
                continue;

            if (hooks.applyRowColourToNote != nullptr)
                hooks.applyRowColourToNote (id, note.pitch);

            ctx.selection.selectNote (id);

            if (flatCurve)
                flat.insert (id);

            if (ctx.selection.getPrimaryId() < 0)
                ctx.selection.setPrimaryId (id);
        }

        // This replaces the first chord note set as primary in the loop. Without the anchor, that
        // first accepted note stays primary.
        if (! replaces)
            ctx.selection.setPrimaryId (anchor.id);

        if (tuned && ! flat.empty())
            tuning.snapSelectionToTuning (*store, flat);

        edit.commit();
    }

    // The candidate is let go after the commit. While several notes of the chord are selected,
    // updateChordAnchorFocus does not take it up again.
    chordAnchorNoteId = -1;
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollChordPlacement::placeStamp (double anchorBeat, int anchorPitch)
{
    const auto* stamp = chosenStamp();
    return stamp != nullptr && placeStampAt (*stamp, anchorBeat, anchorPitch);
}

bool RollChordPlacement::placeStampAt (const SavedStamp& stamp, double beat, int note)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || stamp.notes.empty())
        return false;

    // A negative or non-finite beat becomes 0, so -1.5 puts the stamp's origin at the start of the
    // pattern.
    const double anchorBeat = std::isfinite (beat) ? std::max (0.0, beat) : 0.0;
    std::set<int> added;
    {
        // One store edit for the whole stamp: one undo step, one publish, so no block plays it partly placed
        auto edit = store->edit();

        for (const auto& sn : stamp.notes)
        {
            NoteData n;
            // Notes beyond the key range land on its edge instead of being dropped: a stamp at 120
            // with an offset of 12 would reach 132 and is placed at 127.
            n.pitch = std::clamp (note + sn.pitchOffset, 0, 127);
            n.start = anchorBeat + sn.beatOffset;
            n.length = sn.lengthBeats;
            n.velocity = std::clamp (sn.velocity, 1, 127);
            // Limited to half a semitone either way, while a non-finite value counts as no detune.
            n.micro = std::isfinite (sn.microPitch) ? std::clamp (sn.microPitch, -0.5, 0.5) : 0.0;
            n.pitchPoints = placedStampPitchCurve (sn.pitchPoints);

            // A lane the stamp holds replaces the note's default curve and counts as edited
            const CurvePointList* lanes[] = { &sn.pressure, &sn.slide, &sn.pan };

            // The lane index must match the order of the array above: 0 pressure, 1 slide, 2 pan.
            // An empty lane is left alone, so the note keeps its default curve there and is not
            // marked as edited.
            for (int lane = 0; lane < 3; ++lane)
                if (const auto& from = *lanes[lane]; ! from.empty())
                {
                    n.lanePoints (lane) = from;
                    n.setLaneEdited (lane, true);
                }

            const int id = store->addNote (n);

            // The first refused note ends the stamp, unlike in placeChordAt, but the notes added
            // before it are still tuned and committed, and the call then returns true.
            if (id < 0)
                break;

            ctx.services.applyActiveDesignToNote (id);

            if (hooks.applyRowColourToNote != nullptr)
                hooks.applyRowColourToNote (id, n.pitch);

            added.insert (id);
        }

        // Runs while the edit is open, so the tuning shares the stamp's undo step.
        tuneNewNotes (added);
        edit.commit();
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return ! added.empty();
}

void RollChordPlacement::tuneNewNotes (const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    // The order of the tests matters: the tuning is loaded only for a snap that is on, and the
    // grid is compared only once a tuning is there.
    if (store == nullptr || ids.empty() || ! tuning.isOn() || ! tuning.ensureLoaded()
        || ! tuning.edoGridMatchesTuning())
        return;

    // One copy of the notes, taken before the first is retuned, serves as context for the whole
    // set. Reading the store again inside the loop would let each snapped note influence the next,
    // and the result would depend on id order.
    const auto context = store->copyNotes();
    const int root = tuning.tuningRootPitchClass();

    for (const int id : ids)
        tuning.snapNoteToTuning (*store, id, context, root, nullptr);
}

//==============================================================================
bool RollChordPlacement::pointerMoved (juce::Point<float> position)
{
    // Taken before the pointer is overwritten, so that the move which leaves the note area also
    // returns true and the caller learns that the ghost has to go.
    const bool before = ghostFollowsPointer();
    pointer = position;
    return before || ghostFollowsPointer();
}

double RollChordPlacement::ghostTuningOffset (int pitch, int rootPitchClass) const
{
    if (! tuning.isOn() || ! tuning.isTuningLoaded() || ctx.keyScale.usesEdoGrid())
        return 0.0;

    const double cents =
        Tuning::centsOffset (tuning.getLoadedTuning(), pitch, rootPitchClass, tuning.getReferencePitchHz());
    // Cents become semitones here: -14 gives -0.14. A non-finite result counts as no offset.
    return std::isfinite (cents) ? cents / 100.0 : 0.0;
}

bool RollChordPlacement::ghostFollowsPointer() const
{
    // A negative x counts as no pointer over the roll, so no ghost follows it.
    if (! isStampTool() || stampNoteDragActive || pointer.x < 0.0f)
        return false;

    return ctx.viewport.getNoteArea().contains (pointer) && ! panelContains (pointer.x, pointer.y);
}

RollChordPlacement::GhostSpan RollChordPlacement::ghostSpanAt (juce::Point<float> position) const
{
    GhostSpan span;

    // While a placement runs, pitch and start stay where the press put them and only the length
    // follows the position.
    if (chordPlacementActive)
    {
        span.pitch = chordPlacementPitch;
        span.start = chordPlacementStartBeat;
        const double dragged = ctx.snapBeatClamped (ctx.viewport.xToBeat (position.x), false) - span.start;
        // The ghost shows the dragged length from shortestShownLength up, a limit separate from
        // the one finishChordPlacement applies on release; below it, or after a drag to the left,
        // the ghost's own length is shown.
        span.length = std::isfinite (dragged) && dragged >= shortestShownLength ? dragged : chordGhostLength;
        return span;
    }

    span.pitch = std::clamp (ctx.viewport.yToNoteNumber (position.y), 0, 127);
    span.start = ctx.snapBeatClamped (ctx.viewport.xToBeat (position.x), false);
    span.length = chordGhostLength;
    return span;
}

juce::String RollChordPlacement::ghostCardHint() const
{
    return chordPlacementActive ? "Release to place | drag to set length"
                                : "Scroll: Chord | Ctrl+Scroll: Family | Shift+Scroll: Inversion";
}

juce::String RollChordPlacement::inversionName (int inversion)
{
    switch (inversion)
    {
        case 1:
            return "1st Inv";
        case 2:
            return "2nd Inv";
        case 3:
            return "3rd Inv";
        // Inversion 0 ends here, and so does each number without a name of its own, such as 4 or
        // -1.
        default:
            return "Root";
    }
}

} // namespace velmora::ui

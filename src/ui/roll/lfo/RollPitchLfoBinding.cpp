/*
 * Lays the LFO window's settings as a live preview on a span of one note's pitch curve and turns
 * that preview into a kept, baked, deleted or cancelled result. Each preview strips what the last
 * one placed, puts the displaced LFOs back and places anew, so previews replace each other. The
 * placed LFOs are the last lfoSlots.size() entries of the note's list, and lfoDisplaced holds what
 * they pushed out; these two must match the list in the store. Closing forgets both, so the
 * preview has to be reverted or committed first. The store is changed inside a batch, and the
 * working copy is synced after the batch has ended.
 */
#include "ui/roll/lfo/RollPitchLfoBinding.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tools/NoteSortOrders.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollLfoDialogSync.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoSpanScale.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A following LFO whose end offset sits on its end anchor point of these points. */
bool carriesEndOffset (const NoteLfo& l, const CurvePointList& points) noexcept
{
    // The index checks stand before the lookup, so an LFO without anchors or with a stale ai1
    // gives false and reads nothing out of range. The 1e-9 tolerance on t tells whether the end
    // still sits on that very point.
    return l.followOffset != 0.0 && l.followEnd && l.tied && ! l.ce && l.ai0 >= 0 && l.ai0 < l.ai1
           && l.ai1 < (int) points.size() && std::abs (points[(size_t) l.ai1].t - l.t1) < 1.0e-9;
}
} // namespace

// The window slot can also be filled while the note id is -1; such a window is not bound to a
// pitch span, and showLfoDialog ends it through its own onCancel.
bool RollPitchLfoBinding::isOpenOnPitch() const noexcept
{
    return windows.lfoDialog != nullptr && windows.lfoDialogNoteId >= 0;
}

//==============================================================================
NoteLfo RollPitchLfoBinding::lfoFromDialog() const
{
    // Without a window the result is a default NoteLfo.
    const auto* window = windows.lfoDialog.get();

    if (window == nullptr)
        return {};

    // The window's wave, speed and modes; the span and its values are the placement's
    auto lfo = lfowindow::buildLfo (window->getSettings());
    // A default NoteLfo supplies neutral span values, so nothing of the window's own span leaks
    // into an LFO that is later laid on another span or note.
    const NoteLfo unplaced;
    lfo.t0 = unplaced.t0;
    lfo.t1 = unplaced.t1;
    lfo.p0 = unplaced.p0;
    lfo.p1 = unplaced.p1;
    return lfo;
}

// Gives the note's list as it would be without the preview, without writing it. Example: the list
// was A, B, C and the preview displaced B for X, so it now reads A, C, X. One slot means one entry
// is dropped from the end, leaving A, C, and B goes back in at index 1.
std::vector<NoteLfo> RollPitchLfoBinding::stripPreviewLfos (const NoteData& note) const
{
    auto copy = note;
    // The smaller of the two sizes keeps the subtraction below from wrapping when the list has
    // become shorter than the slots say.
    const auto placed = std::min (copy.lfos.size(), lfoSlots.size());
    copy.lfos.resize (copy.lfos.size() - placed);

    auto displaced = lfoDisplaced;
    // The inserts need the lowest index first, since each old index counts the entries before it.
    // With A (0) and C (2) taken from A, B, C, D, inserting A and then C into B, D restores the
    // order; C first would end as A, B, D, C.
    NoteOrders::byFormerIndex (displaced, [] (const DisplacedLfo& d) { return d.index; });

    // An index past the end of a shortened list is clamped, so that LFO is appended instead of
    // inserted out of range.
    for (const auto& d : displaced)
        copy.lfos.insert (copy.lfos.begin() + std::clamp (d.index, 0, (int) copy.lfos.size()), d.lfo);

    // Anchors follow points moved meanwhile; an LFO whose ends sit on no point keeps the anchors it had
    const auto unanchored = copy.lfos;
    copy.reanchorPitchLfos();

    for (std::size_t i = 0; i < copy.lfos.size(); ++i)
        if (copy.lfos[i].ai0 < 0 || copy.lfos[i].ai1 < 0)
            copy.lfos[i] = unanchored[i];

    return copy.lfos;
}

// Works out the new list, the displaced LFOs and the slots without writing to the store. The
// caller must store all three together. The main LFO comes first among the placed ones and the
// further spans follow without a gap, so placed LFO i is at editedIndex + i.
PitchLfoPlacement RollPitchLfoBinding::placePitchLfo (const NoteData& note)
{
    // This has to run while lfoSlots still describes the note's list, because the spans are read
    // from the anchors of the LFOs placed last time.
    refreshLfoSlotSpans (note);
    PitchLfoPlacement placement;
    const auto kept = stripPreviewLfos (note);
    const int count = (int) note.pitchPoints.size();

    // When the main span no longer names two points of the curve, nothing is placed: the kept list
    // goes back whole, slots and displaced stay empty and editedIndex stays -1.
    if (! (lfoSpanStart >= 0 && lfoSpanStart < lfoSpanEnd && lfoSpanEnd < count))
    {
        placement.lfos = kept;
        return placement;
    }

    const double from = note.pitchPoints[(size_t) lfoSpanStart].t;
    const double to = note.pitchPoints[(size_t) lfoSpanEnd].t;

    for (int i = 0; i < (int) kept.size(); ++i)
    {
        // The index stored with a displaced LFO counts in the list without the preview, the same
        // list lfoEditIndex counts in and stripPreviewLfos rebuilds.
        const auto& o = kept[(size_t) i];

        // Strict comparisons let neighbours touch. For a span of 0.25 to 0.5, an LFO on 0.5 to
        // 0.75 stays, while one on 0.4 to 0.75 is displaced. The edited LFO goes aside even when
        // it no longer overlaps.
        if (i == lfoEditIndex || (to > o.t0 && from < o.t1))
            placement.displaced.push_back ({ i, o });
        else
            placement.lfos.push_back (o);
    }

    // The curve without the end offsets of the LFOs on the note now, with those of the kept ones
    auto points = note.pitchPoints;

    // Example: an end point at 2.0 with an offset of 0.5 goes back to 1.5. If its LFO is kept, the
    // next loop raises it to 2.0 again; if it was placed by the last preview or is displaced now,
    // the new LFO is anchored to 1.5. Without this, offsets would pile up from preview to preview.
    for (const auto& l : note.lfos)
        if (carriesEndOffset (l, points))
            points[(size_t) l.ai1].value -= l.followOffset;

    for (const auto& l : placement.lfos)
        if (carriesEndOffset (l, points))
            points[(size_t) l.ai1].value += l.followOffset;

    const auto lfo = lfoFromDialog();
    auto main = lfo;
    main.ai0 = lfoSpanStart;
    main.ai1 = lfoSpanEnd;
    main.t0 = from;
    main.t1 = to;
    main.followOffset = 0.0;
    // Taken before the push, so it is the index the main LFO is about to get.
    placement.editedIndex = (int) placement.lfos.size();
    placement.lfos.push_back (anchorLfoToCurve (points, main));
    placement.slots.push_back (0);

    // The further marked spans get the same LFO, at the main span's speed when SAME SPEED is on; one that would
    // overlap an LFO already there is left out
    const double rate = matchedLfoRate();

    // Entry 0 of the table is the main span, already placed above, so the further ones start at 1.
    for (int v = 1; v < (int) lfoSpanTable.size(); ++v)
    {
        const auto [a, b] = lfoSpanTable[(size_t) v];

        if (! (a >= 0 && a < b && b < count))
            continue;

        auto extra = lfo;
        extra.ai0 = a;
        extra.ai1 = b;
        extra.t0 = points[(size_t) a].t;
        extra.t1 = points[(size_t) b].t;
        extra.followOffset = 0.0;

        // The span's share of the note times its length gives beats. At 2 cycles per beat, a span
        // of 0.25 to 0.625 on an 8-beat note is 3 beats and gets 6 cycles.
        if (rate > 0.0)
            extra.cycles = matchedCycles ((extra.t1 - extra.t0) * note.length * rate, extra.speedAnchor);

        extra = anchorLfoToCurve (points, extra);

        // The list holds the kept LFOs, the main one and the extras placed so far, so an earlier
        // marked span wins over a later one. Displaced LFOs are not in it and block nothing.
        if (std::any_of (placement.lfos.begin(), placement.lfos.end(),
                         [&extra] (const NoteLfo& x) { return extra.t1 > x.t0 && extra.t0 < x.t1; }))
            continue;

        placement.lfos.push_back (std::move (extra));
        // The table index is kept, not the running count, because spans left out make the two
        // differ.
        placement.slots.push_back (v);
    }

    return placement;
}

// Callers open the batch around this; it writes the list, may refresh the curve and ends by
// reading the note back.
void RollPitchLfoBinding::previewPitchLfo()
{
    auto* store = ctx.document.getStore();
    const int noteId = windows.lfoDialogNoteId;

    if (store == nullptr || ! isOpenOnPitch())
        return;

    const auto note = NoteEdits::findNote (*store, noteId);

    if (! note)
        return;

    auto placement = placePitchLfo (*note);

    if (placement.editedIndex >= 0)
    {
        // The span view and the refresh test below read the lists that are moved away further
        // down, so they have to come first.
        const auto& main = placement.lfos[(size_t) placement.editedIndex];
        lfoSpanView = { main.t0, main.t1, main.p0, main.p1 };
    }

    // A following LFO's end offset rides on the curve: any on the note, placed or displaced, lays them all anew
    const auto follows = [] (const std::vector<NoteLfo>& list)
    { return std::any_of (list.begin(), list.end(), [] (const NoteLfo& l) { return l.followEnd; }); };
    const bool refresh = follows (note->lfos) || follows (placement.lfos)
                         || std::any_of (placement.displaced.begin(), placement.displaced.end(),
                                         [] (const DisplacedLfo& d) { return d.lfo.followEnd; });

    NoteEdits::setPitchLfos (*store, noteId, std::move (placement.lfos));
    // From here on the bookkeeping describes the list just written; if either were left at its old
    // state, the next strip would drop or reinsert the wrong LFOs.
    lfoDisplaced = std::move (placement.displaced);
    lfoSlots = std::move (placement.slots);

    if (refresh)
        NoteEdits::refreshPitchLfos (*store, noteId);

    // The note is read again because the refresh can change its points. Caching them as they are
    // now lets syncLfoDialogToNote see the preview's own changes as no change, so it does not
    // preview again.
    if (const auto now = NoteEdits::findNote (*store, noteId))
        lfoCachedPoints = now->pitchPoints;
}

// Restores the list only; cancel() and deleteEdited() lay the end offsets anew with
// refreshPitchLfos afterwards.
void RollPitchLfoBinding::revertPitchLfoPreview()
{
    auto* store = ctx.document.getStore();
    const int noteId = windows.lfoDialogNoteId;

    if (store != nullptr && noteId >= 0)
        if (const auto note = NoteEdits::findNote (*store, noteId))
            NoteEdits::setPitchLfos (*store, noteId, stripPreviewLfos (*note));

    // Cleared even when the note is gone. A second call then finds nothing to drop or reinsert.
    lfoDisplaced.clear();
    lfoSlots.clear();
}

PitchLfoCommit RollPitchLfoBinding::commitPitchLfo()
{
    PitchLfoCommit commit;
    auto* store = ctx.document.getStore();
    // The window's values are gathered before any early return, so a commit for a note that has
    // vanished still carries the window's LFO, with no new indices.
    commit.noteId = windows.lfoDialogNoteId;
    commit.lfo = lfoFromDialog();
    commit.rate = matchedLfoRate();
    commit.otherNotes = lfoOtherNotes;

    if (store == nullptr || ! isOpenOnPitch())
        return commit;

    const auto note = NoteEdits::findNote (*store, commit.noteId);

    if (! note)
        return commit;

    // The undo step holds the note without the preview; the final list is written after it
    auto placement = placePitchLfo (*note);
    revertPitchLfoPreview();
    store->pushUndoState();
    NoteEdits::setPitchLfos (*store, commit.noteId, placement.lfos);

    // With three kept LFOs and two further spans placed, the indices are 3, 4 and 5. When nothing
    // was placed, slots is empty and the editedIndex of -1 is not used.
    for (std::size_t i = 0; i < placement.slots.size(); ++i)
        commit.newIndices.push_back (placement.editedIndex + (int) i);

    if (placement.editedIndex >= 0)
        commit.lfo = placement.lfos[(size_t) placement.editedIndex];

    return commit;
}

//==============================================================================
void RollPitchLfoBinding::showLfoDialog (int noteId, int startIndex, int endIndex)
{
    if (canvas.lfoBlockedByExpressionTool())
        return;

    canvas.lfoHideQuickStart();
    // Closing an open window below clears lfoSpanTable, so the spans set for this call are moved
    // out first.
    auto spans = std::move (lfoSpanTable);

    // An open window gives its note back before it goes
    if (windows.lfoDialog != nullptr)
    {
        if (isOpenOnPitch())
            cancel();
        else if (windows.lfoDialog->onCancel)
            windows.lfoDialog->onCancel();

        closePitchLfoDialog();
    }

    // The cancel above may have changed the note, so the working copy is synced before the indices
    // are checked against it.
    ctx.document.syncNotesFromStore();
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr || startIndex < 0 || endIndex >= (int) note->pitchPoints.size() || startIndex >= endIndex)
        return;

    const auto& start = note->pitchPoints[(size_t) startIndex];
    const auto& end = note->pitchPoints[(size_t) endIndex];
    lfoSpanStart = startIndex;
    lfoSpanEnd = endIndex;
    lfoNoteLength = note->length;
    lfoCachedPoints = note->pitchPoints;
    lfoEditIndex = -1;

    // A table left for another span is not trusted: {(0, 2), (4, 6)} is kept for a call with (0,
    // 2), but a call with (1, 3) replaces it with {(1, 3)}.
    if (spans.empty() || spans.front() != std::make_pair (startIndex, endIndex))
        spans = { { startIndex, endIndex } };

    lfoSpanTable = std::move (spans);
    lfoOtherNotes.clear();
    lfoOtherPreviews.clear();

    if (pendingEdit)
    {
        // If the LFO is no longer in the list, for instance because it was itself a preview the
        // cancel took away, the index is -1: the window then lays a new LFO with its settings.
        const auto found = std::find (note->lfos.begin(), note->lfos.end(), *pendingEdit);
        lfoEditIndex = found != note->lfos.end() ? (int) (found - note->lfos.begin()) : -1;
    }
    else
        for (int i = 0; i < (int) note->lfos.size(); ++i)
            if (std::abs (note->lfos[(size_t) i].t0 - start.t) <= 0.005
                && std::abs (note->lfos[(size_t) i].t1 - end.t) <= 0.005)
            {
                // Both ends lie within 0.005 of the note's length from the marked points; the
                // first such LFO is taken.
                lfoEditIndex = i;
                break;
            }

    // Laying a new LFO, the other selected notes get it too
    if (lfoEditIndex < 0 && ! pendingEdit && ctx.selection.containsNote (noteId))
        for (const int id : ctx.selection.getNoteIds())
            if (id != noteId)
                lfoOtherNotes.push_back (id);

    windows.lfoDialog = std::make_unique<LFODialog>();
    windows.lfoDialogNoteId = noteId;
    auto& window = *windows.lfoDialog;
    window.setApplyKeyText (getKeyBindingMap().getKeyText (KeyMap::quickLFO));
    window.setSpan (start.t, start.value, end.t, end.value);
    // The edited note counts as a target too, hence the extra one.
    window.setTargetCount ((int) lfoOtherNotes.size() + 1);
    window.setMultiTarget (! lfoOtherNotes.empty() || lfoSpanTable.size() >= 2);
    lfoSpanView = { start.t, end.t, start.value, end.value };
    window.setNoteBeats (note->length);

    if (const auto* host = ctx.rollHost)
    {
        window.setTempo (tempoFollowedBy (host));
        window.setEngineRate (host->transport().getEngineSampleRate(), host->transport().getEngineBlockSize());
    }

    // The lambda owns a copy of the points, because the window keeps it while later syncs change
    // the working copy.
    window.setBaseCurve ([points = note->pitchPoints] (double t) { return evalPitchCurve (points, t); });

    if (lfoEditIndex >= 0)
        window.setLfo (note->lfos[(size_t) lfoEditIndex]);
    else if (pendingEdit)
        window.setLfo (*pendingEdit);

    window.setEditingExisting (lfoEditIndex >= 0);

    // The callbacks are set after the window has been filled, so setSpan and setLfo above cannot
    // preview half-set values. It also matters for the note pointer, as a preview syncs the
    // working copy it points into.
    window.onPreview = [this] (CurvePointList)
    {
        if (auto* store = ctx.document.getStore())
        {
            NoteSequence::ScopedBatch batch (*store);
            previewPitchLfo();
        }

        // The batch has ended with its scope, so this sync sees the preview; the other notes'
        // previews are then computed from the synced working copy.
        ctx.document.syncNotesFromStore();
        previewLfoOnOtherNotes();
        ctx.services.repaintCanvas();
    };
    window.onApply = [this] { apply (false); };
    window.onDelete = [this] { deleteEdited(); };
    window.onCancel = [this] { cancel(); };
    window.onBake = [this] { apply (true); };
    window.onShapeChosen = [this] (int shape)
    {
        if (shape == 5)
            canvas.lfoTutorialAction ("dome");
    };

    canvas.lfoShowWindow (window);

    // The first preview
    window.updateReadouts();
}

void RollPitchLfoBinding::apply (bool bake)
{
    if (! bake)
        canvas.lfoTutorialAction ("lfoapply");

    PitchLfoCommit commit;

    if (auto* store = ctx.document.getStore())
    {
        // One batch spans the revert, the undo step, the final lists and the baking of all notes.
        NoteSequence::ScopedBatch batch (*store);
        commit = commitPitchLfo();

        if (commit.noteId >= 0)
        {
            NoteEdits::refreshPitchLfos (*store, commit.noteId);

            // BAKE writes every placed wave into the pitch points, the last first so the earlier indices hold
            if (bake)
                for (auto it = commit.newIndices.rbegin(); it != commit.newIndices.rend(); ++it)
                    NoteEdits::bakePitchLfo (*store, commit.noteId, *it);

            NoteEdits::updateStackGroup (*store, commit.noteId);

            // The further notes: a note without a curve gets its points at the ends first
            for (const int id : commit.otherNotes)
                if (const auto other = NoteEdits::findNote (*store, id); other && other->pitchPoints.size() < 2)
                    NoteEdits::addPitchStartPoint (*store, id);

            for (const int id : commit.otherNotes)
            {
                // Read again after the loop above, which may have given the note its first curve.
                const auto other = NoteEdits::findNote (*store, id);

                if (! other)
                    continue;

                // The new LFOs are taken to follow the ones already there. With 2 before and 3
                // added, BAKE handles 4, 3 and then 2.
                const int before = (int) other->lfos.size();
                const int added = applyLfoToOtherNote (*other, commit.lfo, commit.rate);

                if (bake)
                    for (int i = before + added - 1; i >= before; --i)
                        NoteEdits::bakePitchLfo (*store, id, i);

                NoteEdits::updateStackGroup (*store, id);
            }
        }
    }

    rememberLastLfo (commit);
    closePitchLfoDialog();
    auto& selection = ctx.selection;
    selection.clearPrimary();
    selection.clearNotes();
    selection.clearPoints();
    finish();
}

void RollPitchLfoBinding::rememberLastLfo (const PitchLfoCommit& commit)
{
    if (commit.noteId < 0)
        return;

    // An LFO without a shape does not become the default, but it is still remembered for quickLfo.
    if (! commit.lfo.shape.empty())
        if (const auto* note = ctx.document.findWorkingNote (commit.noteId))
            RollLfoEdit::rememberPitchLfoDefaults (commit.lfo, note->length);

    copyNoteLfo (lastLfo, commit.lfo);
    lastLfoRate = commit.rate;
    hasLast = true;
}

void RollPitchLfoBinding::editPitchLfo (int noteId, int lfoIndex, int startIndex, int endIndex)
{
    ctx.document.syncNotesFromStore();
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr || lfoIndex < 0 || lfoIndex >= (int) note->lfos.size())
        return;

    // The named LFO is edited whatever its ends sit on, on its span alone. It is found again by value: an open
    // window's preview, taken back first, may move it in the list
    lfoSpanTable.clear();
    // Set just for the call below and copied by value. closePitchLfoDialog leaves it alone, since
    // showLfoDialog may run that before it looks the LFO up.
    pendingEdit = note->lfos[(size_t) lfoIndex];
    showLfoDialog (noteId, startIndex, endIndex);
    pendingEdit.reset();
}

void RollPitchLfoBinding::selectLfoDialogSpan (int noteId, int lfoIndex)
{
    auto* window = windows.lfoDialog.get();
    const auto* store = ctx.document.getStore();

    if (window == nullptr || ! window->isVisible() || ! isOpenOnPitch() || noteId != windows.lfoDialogNoteId
        || store == nullptr)
        return;

    const auto note = NoteEdits::findNote (*store, noteId);

    if (! note)
        return;

    // Only the LFOs the preview placed: the last ones of the note's list
    const int count = (int) note->lfos.size();
    const int placed = std::min (count, (int) lfoSlots.size());

    // With five LFOs and two slots, only indices 3 and 4 load their settings.
    if (lfoIndex >= count - placed && lfoIndex < count)
        window->loadLfoShape (note->lfos[(size_t) lfoIndex]);
}

void RollPitchLfoBinding::deleteEdited()
{
    const int noteId = windows.lfoDialogNoteId;
    const int index = lfoEditIndex;

    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        revertPitchLfoPreview();

        // Laying a new LFO there is nothing to delete, so no undo step either
        if (noteId >= 0 && index >= 0)
        {
            store->pushUndoState();
            // The index counts in the list without the preview, so it is right only after the
            // revert; the undo step in between holds the LFO that is removed here.
            NoteEdits::removePitchLfo (*store, noteId, index);
        }

        if (noteId >= 0)
            NoteEdits::refreshPitchLfos (*store, noteId);
    }

    closePitchLfoDialog();
    finish();
}

void RollPitchLfoBinding::cancel()
{
    const int noteId = windows.lfoDialogNoteId;

    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        revertPitchLfoPreview();

        if (noteId >= 0)
            NoteEdits::refreshPitchLfos (*store, noteId);
    }

    closePitchLfoDialog();
    finish();
}

void RollPitchLfoBinding::finish()
{
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Does not put the note's list back: it drops lfoDisplaced and lfoSlots, after which the displaced
// LFOs cannot be restored. The remembered last LFO survives for quickLfo.
void RollPitchLfoBinding::closePitchLfoDialog()
{
    if (windows.lfoDialog != nullptr)
        windows.lfoDialog->setVisible (false);

    canvas.lfoCloseWindow (windows.lfoDialog);
    windows.lfoDialogNoteId = -1;
    lfoEditIndex = -1;
    lfoSpanStart = lfoSpanEnd = -1;
    lfoDisplaced.clear();
    lfoSlots.clear();
    lfoSpanTable.clear();
    lfoOtherNotes.clear();
    lfoOtherPreviews.clear();
    lfoCachedPoints.clear();
}

void RollPitchLfoBinding::followNoteInLfoDialog (int noteId, double newLength)
{
    if (! isOpenOnPitch() || noteId != windows.lfoDialogNoteId || lfoNoteLength <= 1.0e-9 || newLength <= 1.0e-9)
        return;

    // Example: when 4 beats become 8, r is 0.5 and a displaced LFO on 0.5 to 1.0 moves to 0.25 to
    // 0.5, still beats 2 to 4. When 4 become 2, r is 2 and both its ends clamp to 1.0.
    const double r = lfoNoteLength / newLength;

    if (std::abs (r - 1.0) < 1.0e-12)
        return;

    lfoNoteLength = newLength;

    // Displaced LFOs are off the note's list, so a change to the note itself does not reach them.
    for (auto& d : lfoDisplaced)
        rolllfo::rescaleSpan (d.lfo.t0, d.lfo.t1, d.lfo.renderedPoints, r);

    windows.lfoDialog->setNoteBeats (newLength);
}

void RollPitchLfoBinding::syncLfoDialogToNote()
{
    const auto* store = ctx.document.getStore();
    const int noteId = windows.lfoDialogNoteId;

    if (store == nullptr || ! isOpenOnPitch())
        return;

    auto note = NoteEdits::findNote (*store, noteId);

    if (! note)
        return;

    // The length comes first, so the displaced LFOs are at their new places before a preview tests
    // them for overlap.
    if (std::abs (note->length - lfoNoteLength) > 1.0e-9)
        followNoteInLfoDialog (noteId, note->length);

    if (RollLfoDialogSync::samePoints (note->pitchPoints, lfoCachedPoints))
        return;

    // The spans follow the placed LFOs' anchors; the window gets the new curve and span and previews again
    refreshLfoSlotSpans (*note);
    // Cached before the window is touched, since setSpan below already runs a preview that updates
    // this again.
    lfoCachedPoints = note->pitchPoints;
    auto& window = *windows.lfoDialog;
    window.setBaseCurve ([points = note->pitchPoints] (double t) { return evalPitchCurve (points, t); });
    const int count = (int) note->pitchPoints.size();

    // If the main span's points are gone, the window still previews through updateReadouts;
    // placePitchLfo then places nothing and the displaced LFOs return to the note.
    if (0 <= lfoSpanStart && lfoSpanStart < lfoSpanEnd && lfoSpanEnd < count)
    {
        const auto& start = note->pitchPoints[(size_t) lfoSpanStart];
        const auto& end = note->pitchPoints[(size_t) lfoSpanEnd];
        window.setSpan (start.t, start.value, end.t, end.value); // renders, so previews
    }
    else
        window.updateReadouts();
}

} // namespace velmora::ui

/*
 * Turns the Chop window's settings into chop records on the selected notes and settles them when
 * the run ends. showChopDialog copies the selected notes into chopSourceNotes, the record of how
 * they were at launch, and previewChop then writes the window's chop into the live notes by id.
 * Apply, Bake and Cancel begin by putting the launch chops back from those copies, so the copies
 * have to last until closeChopWindow clears them. Apply and Bake also store the settings that
 * quickChop later uses without a window. Writes to the store happen inside a ScopedBatch, and
 * refresh follows once the batch has closed.
 */
#include "ui/roll/tools/RollChopLauncher.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tools/ChopEngine.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/tools/ChopDialog.h"
#include "ui/widgets/AppSettingsDesktop.h"

#include <algorithm>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::size_t chopPitchKeepAbove = 12, chopLaneKeepAbove = 16;
constexpr double chopPitchTolerance = 0.02, chopLaneTolerance = 0.01;

/** The t of a note's pitch point, or -1 when it has no such point. */
double chopPointT (const NoteData& note, int index)
{
    return index >= 0 && index < (int) note.pitchPoints.size() ? note.pitchPoints[(std::size_t) index].t : -1.0;
}

/** Writes a chop into the live note of an id and carries it to the note's stack mates. The store is locked. */
void writeChopLocked (NoteEdits::Scope scope, int id, bool on, const NoteChop& chop)
{
    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        // Compared before the two assignments, because afterwards the old values
                        // are gone. The result tells editNote whether this note really changed, so
                        // writing the same chop twice reports no change the second time.
                        const bool changed = n.hasChop != on || n.chop != chop;
                        n.hasChop = on;
                        n.chop = chop;
                        return changed;
                    });

    if (NoteEdits::updateStackGroupLocked (scope.store(), id))
        scope.publish();
}

/** Copies of the live notes of these ids, by id (an id no longer there is left out). */
template <typename Notes>
std::map<int, NoteData> chopLiveNotesOf (const NoteSequence& store, const Notes& notes)
{
    // Keyed by id, so a later write finds its note whatever the order of the list. The values come
    // from the store, not from the passed notes, which may be older copies; of two entries with
    // the same id the first is kept.
    std::map<int, NoteData> byId;

    for (const auto& n : notes)
        if (auto live = NoteEdits::findNote (store, n.id))
            byId.emplace (n.id, std::move (*live));

    return byId;
}
} // namespace

//==============================================================================
RollChopLauncher::RollChopLauncher (const RollContext& context, RollToolWindows& windows,
                                    juce::Component& canvasComponent, RollToolLaunchers& owner)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , launchers (owner)
{
}

RollChopLauncher::~RollChopLauncher() = default;

void RollChopLauncher::refresh()
{
    // The working copy is brought up to date before the repaint, so the canvas draws the notes
    // just written. Callers get here after their batch has closed.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
RollChopLauncher::Segment RollChopLauncher::chooseSegment (int a, int b)
{
    // The default, 0 to 1 with both points -1, means the whole note. It is the answer for several
    // selected notes, for a note missing from the working copy and for ranges that cannot be used.
    Segment whole;
    const auto& selected = ctx.selection.getNoteIds();

    if (selected.size() != 1)
        return whole;

    const int id = *selected.begin();
    const auto& notes = ctx.document.notes;
    const auto found = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });

    if (found == notes.end())
        return whole;

    const auto& note = *found;
    const int count = (int) note.pitchPoints.size();
    // Turns two point indices into a segment, but only when they enclose some time. With points at
    // t 0, 0.25, 0.6 and 1, indices 1 and 2 give 0.25 to 0.6. Two points at the same t, or a
    // single index used twice, give nothing, and the caller falls back to the whole note.
    const auto between = [&note, count] (int first, int last) -> std::optional<Segment>
    {
        if (first >= 0 && last < count && chopPointT (note, first) < chopPointT (note, last))
            return Segment { chopPointT (note, first), chopPointT (note, last), first, last };

        return std::nullopt;
    };

    // Points named by the caller win over anything selected. The higher index must exist: a = 2
    // and b = 5 need at least six pitch points, and with five the whole note is chopped. With -1
    // and -1 the test fails and the selection decides.
    if (a >= 0 && a < b)
        return count > b ? Segment { chopPointT (note, a), chopPointT (note, b), a, b } : whole;

    const auto runs = RollHeaderMetrics::collectIdRuns (ctx.selection.getSegments(), id);

    if (runs.size() > 1)
        ctx.services.showToast ("Chop applies to the first selected segment",
                                "Select a single segment range for full control", 0.0f);

    // Selected segments come before selected points. Only the first run counts, even when there
    // are several, which is what the message above tells the user.
    if (! runs.empty())
        return between (runs.front().first, runs.front().second).value_or (whole);

    std::vector<int> points;

    for (const auto& [noteId, index] : ctx.selection.getPoints())
        if (noteId == id)
            points.push_back (index);

    // One point bounds nothing, so two are needed. The lowest and highest index form the range and
    // the points between them belong to it, selected or not: 4, 1 and 2 give the range 1 to 4.
    if (points.size() >= 2)
        return between (*std::min_element (points.begin(), points.end()),
                        *std::max_element (points.begin(), points.end()))
            .value_or (whole);

    return whole;
}

void RollChopLauncher::showChopDialog (int a, int b)
{
    auto* store = ctx.document.getStore();

    if (launchers.blockedByOpenTool ("Chop") || store == nullptr || ! ctx.selection.hasNotes())
        return;

    launchers.hideQuickStart();

    auto& slot = toolWindows.chopDialog;

    // A run still open is cancelled first, so that its preview never stays on the notes without an undo step
    if (slot != nullptr)
        cancelChop();

    // Has to follow the cancel above. Synced earlier, the working copy would still hold the old
    // run's previewed chops, and the new run would take them for the chops at launch and restore
    // them on Cancel.
    ctx.document.syncNotesFromStore();
    segment = chooseSegment (a, b);
    // Records whether the range came from the caller or the selection, before a stored chop can
    // replace it further down. A chosen range wins over the one saved in the note.
    const bool segmentChosen = segment.firstPoint >= 0 || segment.t0 > 0.0 || segment.t1 < 1.0;

    chopSourceNotes.clear();

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
            chopSourceNotes.push_back (note);

    if (chopSourceNotes.empty())
        return;

    slot = std::make_unique<ChopDialog>();
    auto& window = *slot;

    const auto& sources = chopSourceNotes;
    window.hasVelocityExpression =
        std::any_of (sources.begin(), sources.end(),
                     [] (const NoteData& n)
                     {
                         return std::any_of (n.exprLayers.begin(), n.exprLayers.end(),
                                             [] (const ExprLayer& l) { return l.target == 3 && ! l.shape.empty(); });
                     });
    window.showShapeRow =
        std::any_of (sources.begin(), sources.end(),
                     [] (const NoteData& n)
                     {
                         return std::any_of (n.exprLayers.begin(), n.exprLayers.end(),
                                             [] (const ExprLayer& l) { return l.target < 3 && ! l.disabled; });
                     });
    window.wholeEach = lastChopWholeShape;
    // The first source note stands for all of them here. The lower bounds keep a zero or negative
    // value out of the window: a length of 0 becomes 0.01 and a tempo of 0 becomes 1.
    window.regionBeats = std::max (sources.front().length, 0.01);
    window.tempoBpm = std::max (tempoFollowedBy (ctx.rollHost), 1.0);
    window.updateCurveVisibility();

    // A note that is chopped already lends the window its settings (and, alone, its segment)
    if (const auto chopped =
            std::find_if (sources.begin(), sources.end(), [] (const NoteData& n) { return n.hasChop; });
        chopped != sources.end())
    {
        const NoteChop& c = chopped->chop;
        window.setSlices (c.slices);
        window.setGap (c.gap);
        window.followCurve = c.followCurve;
        window.wholeEach = c.exprWhole;

        // An envelope of fewer than two points describes no curve, so the canvas keeps the points
        // it already has. The same holds for the other two envelopes.
        if (c.speedEnv.size() >= 2)
            window.getSpeedCanvas().setPoints (c.speedEnv);

        if (c.gapEnv.size() >= 2)
            window.getGapCanvas().setPoints (c.gapEnv);

        if (c.velocityEnv.size() >= 2)
            window.getVelocityCanvas().setPoints (c.velocityEnv);

        // The stored values are clamped before use, as the note's record may hold anything: a mode
        // of 3 becomes 1 and a rate of 12 becomes 8. The mode is set first so that
        // updateModeVisibility works from the new one.
        window.mode = std::clamp (c.mode, 0, 1);
        window.updateModeVisibility();
        window.setRate (std::clamp (c.rhythmRate, 0.1, 8.0));

        // Only a single note can lend its range, since one segment is shared by all source notes.
        // With several notes the settings come from the first chopped one and the segment stays as
        // chosen.
        if (sources.size() == 1 && ! segmentChosen)
            segment = { c.rangeStart, c.rangeEnd, c.ra0, c.ra1 };
    }

    window.setChopKeyText (getKeyBindingMap().getKeyText (KeyMap::chop));

    // A closed window may still deliver a change before its posted deletion: only the open window previews
    window.onPreview = [safe = juce::WeakReference<RollChopLauncher> (this), open = &window] (std::vector<double>)
    {
        if (auto* l = safe.get(); l != nullptr && l->toolWindows.chopDialog.get() == open)
            l->previewChop (l->segment, false);
    };
    // The callbacks are connected only after the window has been filled, so none of the setters
    // above can write a half-filled chop into the notes.
    window.onApply = [this] { applyChop(); };
    window.onBake = [this] { bakeChop(); };
    window.onCancel = [this] { cancelChop(); };

    const float scale = uiScaleLeftFor (canvas); // 1 under the editor's transform, which scales the roll
    window.setBounds (RollToolLaunchers::placeBottomRight (canvas.getWidth(), canvas.getHeight(),
                                                           juce::roundToInt (ChopDialog::baseWidth * scale),
                                                           juce::roundToInt (373.0f * scale)));
    // The position was worked out for a height of 373 times the scale. setSize keeps the top left
    // corner, so a different height for the mode moves only the bottom edge. It relies on the mode
    // having been set above.
    window.setSize (window.getWidth(), window.windowHeightForMode());
    canvas.addAndMakeVisible (window);
    window.toFront (true);

    // The window shows one chop, but several notes may each have their own. Opening it on more
    // than one note therefore leaves those already chopped alone, while a single note takes the
    // window's chop at once. Later changes in the window pass false and overwrite every source
    // note.
    previewChop (segment, sources.size() > 1);
}

//==============================================================================
NoteChop RollChopLauncher::chopFromWindow (const Segment& s) const
{
    NoteChop chop;
    const auto* window = toolWindows.chopDialog.get();

    if (window != nullptr)
    {
        chop.mode = window->mode;
        chop.slices = window->getSlices();
        chop.gap = window->getGapFraction();
        chop.followCurve = window->followCurve;
        chop.exprWhole = window->wholeEach;
        chop.speedEnv = window->getSpeedPoints();
        chop.velocityEnv = window->getVelocityPoints();
        chop.gapEnv = window->getGapPoints();
        chop.slicePositions = window->computeCutPositions();

        // The rhythm fields are filled only for modes above 0; in mode 0 they keep the record's
        // defaults. Without a selected rhythm the length falls back to 4.
        if (chop.mode > 0)
        {
            chop.rhythmRanges = window->computeRhythmSlices();
            const auto* rhythm = window->getSelectedRhythm();
            chop.rhythmLength = chop.mode == 1 && rhythm != nullptr ? rhythm->rhythm.length : 4.0;
            chop.rhythmRate = window->rate;
        }
    }

    // The range comes from the caller's segment, not from the window, so it is filled in even when
    // no window is open.
    chop.rangeStart = s.t0;
    chop.rangeEnd = s.t1;
    chop.ra0 = s.firstPoint;
    chop.ra1 = s.lastPoint;
    return chop;
}

void RollChopLauncher::previewChop (const Segment& s, bool keepExisting)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || toolWindows.chopDialog == nullptr)
        return;

    // Built once, before the store is touched, so every note of this preview gets the same record.
    const auto chop = chopFromWindow (s);

    {
        NoteSequence::ScopedBatch batch (*store);
        NoteEdits::Scope scope (*store);

        // The test looks at the copy made at launch, not at the live note. The live note has a
        // chop after any preview, so it could no longer show which notes were chopped before.
        for (const auto& source : chopSourceNotes)
            if (! (keepExisting && source.hasChop))
                writeChopLocked (scope, source.id, true, chop);
    }

    refresh();
}

void RollChopLauncher::restoreSourceChops()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // Notes chopped at launch get their old record back, the others lose the chop. The scope is
    // this method's own; callers put a batch around it so that the restore and what follows reach
    // listeners together.
    NoteEdits::Scope scope (*store);

    for (const auto& source : chopSourceNotes)
    {
        if (source.hasChop)
            writeChopLocked (scope, source.id, true, source.chop);
        else if (NoteEdits::resetNoteChop (scope, source.id) && NoteEdits::updateStackGroupLocked (*store, source.id))
            scope.publish();
    }
}

void RollChopLauncher::rememberSettings()
{
    const auto* window = toolWindows.chopDialog.get();

    if (window == nullptr)
        return;

    // Mode, rate and followCurve are not kept, so a quick chop runs in mode 0 with followCurve on,
    // whatever the window last showed. Cancel does not come through here and leaves the earlier
    // settings in place.
    lastChopSlices = window->getSlices();
    lastChopWholeShape = window->wholeEach;
    lastChopGap = window->getGapFraction();
    lastChopSpeed = window->getSpeedPoints();
    lastChopGapCurve = window->getGapPoints();
    lastChopVelocity = window->getVelocityPoints();
    hasLastChopSettings = true;
}

void RollChopLauncher::applyChop()
{
    auto* store = ctx.document.getStore();

    if (toolWindows.chopDialog == nullptr || store == nullptr)
        return;

    rememberSettings();

    // The undo step holds the chops as they were at launch: they go back for the snapshot and the previewed chops
    // go on again (a chop the first preview kept stays), all in one publish; a run that changed nothing gives its
    // step back
    {
        NoteSequence::ScopedBatch batch (*store);
        // Must be read before the restore, which wipes the preview from the live notes. For a note
        // without a chop at launch and previewed with 8 slices, this copy holds the 8 slices, the
        // undo step holds no chop, and the loop below puts the 8 slices back.
        const auto previewed = chopLiveNotesOf (*store, chopSourceNotes);
        restoreSourceChops();
        store->pushUndoState();
        const auto serial = store->newestUndoSerial();
        const auto before = chopLiveNotesOf (*store, chopSourceNotes);

        {
            NoteEdits::Scope scope (*store);

            // Each note gets back its own previewed record instead of one fresh from the window,
            // which would overwrite the chops that the first preview kept. Notes that have left
            // the store are not in the map and are skipped.
            for (const auto& [id, note] : previewed)
                writeChopLocked (scope, id, note.hasChop, note.chop);
        }

        giveBackUnchangedUndoStep (store, serial, before);
    }

    // Comes last because it clears the source notes that the restore and both copies depend on. It
    // also refreshes the canvas.
    closeChopWindow();
}

void RollChopLauncher::bakeChop()
{
    auto* store = ctx.document.getStore();

    if (toolWindows.chopDialog == nullptr || store == nullptr)
        return;

    rememberSettings();
    std::set<int> pieces;

    // Each note is cut by the chop the preview left on it (a chop the first preview kept included)
    {
        NoteSequence::ScopedBatch batch (*store);
        const auto previewed = chopLiveNotesOf (*store, chopSourceNotes);
        restoreSourceChops();
        store->pushUndoState();
        const auto serial = store->newestUndoSerial();
        const auto before = chopLiveNotesOf (*store, chopSourceNotes);

        {
            NoteEdits::Scope scope (*store);

            for (const auto& source : chopSourceNotes)
            {
                const auto found = previewed.find (source.id);

                if (found == previewed.end())
                    continue;

                // The chop has to be on the live note before expandChop, which is given only the
                // id. The restore above took it off for the undo snapshot.
                writeChopLocked (scope, source.id, found->second.hasChop, found->second.chop);
                const auto ids = NoteEdits::expandChop (scope, source.id);
                pieces.insert (ids.begin(), ids.end());
            }
        }

        // Runs after the scope above has ended, since it opens its own, but still inside the
        // batch, so cutting and thinning belong to one change and one undo step.
        tidyChopPieces (pieces);

        if (pieces.empty())
            giveBackUnchangedUndoStep (store, serial, before);
    }

    selectPieces (pieces);
    closeChopWindow();
}

void RollChopLauncher::cancelChop()
{
    if (auto* store = ctx.document.getStore())
    {
        // Cancel takes no undo step: the restore brings the notes back to their launch chops, so
        // there is nothing to undo. The window is closed even when there is no store.
        NoteSequence::ScopedBatch batch (*store);
        restoreSourceChops();
    }

    closeChopWindow();
}

void RollChopLauncher::cancelOpenRun()
{
    if (toolWindows.chopDialog != nullptr)
        cancelChop();
}

void RollChopLauncher::selectPieces (const std::set<int>& pieces)
{
    auto& selection = ctx.selection;
    // The pieces replace the old note selection. The set is sorted, so the primary note is the
    // piece with the lowest id; with no pieces the selection ends up empty and no primary is set.
    selection.setNoteIds (pieces);

    if (! pieces.empty())
        selection.setPrimaryId (*pieces.begin());
}

void RollChopLauncher::closeChopWindow()
{
    chopSourceNotes.clear();
    auto& slot = toolWindows.chopDialog;

    if (slot != nullptr)
    {
        // A closed window lives on until its deferred deletion; nothing it still sends may reach the launcher
        slot->onPreview = nullptr;
        slot->onApply = nullptr;
        slot->onBake = nullptr;
        slot->onCancel = nullptr;
        // Apply, Bake and Cancel arrive through the window's own callbacks, so the window object
        // has to outlast this call.
        releaseChildAsync (canvas, slot);
    }

    refresh();
}

//==============================================================================
void RollChopLauncher::quickChop()
{
    auto* store = ctx.document.getStore();

    if (launchers.blockedByOpenTool ("Chop") || store == nullptr || ! ctx.selection.hasNotes())
        return;

    if (! hasLastChopSettings)
    {
        showChopDialog (-1, -1);
        return;
    }

    ctx.document.syncNotesFromStore();

    // No positions (a Speed curve whose total stays below 0.001): nothing is chopped and no undo step is taken
    const auto positions = chopSlicePositions (lastChopSlices, lastChopSpeed);

    if (positions.empty())
        return;

    Segment quick;
    const auto& selected = ctx.selection.getNoteIds();

    if (selected.size() == 1)
    {
        const int id = *selected.begin();
        std::vector<int> points;

        for (const auto& [noteId, index] : ctx.selection.getPoints())
            if (noteId == id)
                points.push_back (index);

        const auto& notes = ctx.document.notes;
        const auto found = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });

        if (found != notes.end() && points.size() >= 2)
        {
            const int lo = *std::min_element (points.begin(), points.end());
            const int hi = *std::max_element (points.begin(), points.end());

            // The strict comparison rejects points at the same t, and the whole note is then
            // chopped. Selected points 1 and 3 at t 0.2 and 0.7 give the range 0.2 to 0.7.
            // Selected segments are not looked at here.
            if (hi < (int) found->pitchPoints.size() && chopPointT (*found, lo) < chopPointT (*found, hi))
                quick = { chopPointT (*found, lo), chopPointT (*found, hi), -1, -1 };
        }
    }

    NoteChop chop;
    chop.mode = 0;
    chop.slices = lastChopSlices;
    chop.gap = lastChopGap;
    chop.followCurve = true;
    chop.exprWhole = lastChopWholeShape;
    chop.speedEnv = lastChopSpeed;
    chop.gapEnv = lastChopGapCurve;
    chop.velocityEnv = lastChopVelocity;
    // The positions are worked out from the same slice count and speed curve that go into the
    // record, so the three agree. There is no window here to compute them.
    chop.slicePositions = positions;
    chop.rangeStart = quick.t0;
    chop.rangeEnd = quick.t1;

    std::set<int> pieces;

    {
        NoteSequence::ScopedBatch batch (*store);
        // No preview is on the notes here, so the step can be taken straight away, without the
        // restore that Apply and Bake need first. It must still come before the first write.
        store->pushUndoState();
        const auto serial = store->newestUndoSerial();
        std::vector<NoteData> targets;

        for (const auto& note : ctx.document.notes)
            if (ctx.selection.containsNote (note.id))
                targets.push_back (note);

        // Read from the store before the first write. It serves both the rollback when nothing is
        // cut and the check for an unchanged step.
        const auto before = chopLiveNotesOf (*store, targets);

        {
            NoteEdits::Scope scope (*store);

            for (const auto& note : targets)
            {
                writeChopLocked (scope, note.id, true, chop);
                const auto ids = NoteEdits::expandChop (scope, note.id);
                pieces.insert (ids.begin(), ids.end());
            }
        }

        tidyChopPieces (pieces);

        if (pieces.empty())
        {
            // Nothing was cut: the chops go back as they were and the step is given back
            NoteEdits::Scope scope (*store);

            for (const auto& [id, note] : before)
                writeChopLocked (scope, id, note.hasChop, note.chop);
        }

        giveBackUnchangedUndoStep (store, serial, before);
    }

    selectPieces (pieces);
    refresh();
}

//==============================================================================
void RollChopLauncher::tidyChopPieces (const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ids.empty())
        return;

    NoteEdits::Scope scope (*store);

    for (const int id : ids)
    {
        const auto* note = store->findNoteLocked (id);

        if (note == nullptr)
            continue;

        // The curve is written only when thinning really removed points, so a curve that stays
        // whole causes no edit. The note pointer is not used again after this write; the lanes
        // below are reached through the id.
        if (auto pitch = thinChopPieceCurve (note->pitchPoints, chopPitchKeepAbove, chopPitchTolerance);
            pitch.size() < note->pitchPoints.size())
            NoteEdits::setPitchPoints (scope, id, std::move (pitch));

        scope.editNote (id,
                        [] (NoteData& n)
                        {
                            // Each lane is judged alone: if one drops from 40 points to 18 and the
                            // other two keep theirs, only that lane is replaced and marked as
                            // edited, and the edit reports a change. When no lane shrinks it
                            // reports none.
                            bool changed = false;
                            for (int lane = 0; lane < 3; ++lane)
                            {
                                auto& points = n.lanePoints (lane);

                                if (auto kept = thinChopPieceCurve (points, chopLaneKeepAbove, chopLaneTolerance);
                                    kept.size() < points.size())
                                {
                                    points = std::move (kept);
                                    n.setLaneEdited (lane, true);
                                    changed = true;
                                }
                            }

                            return changed;
                        });
    }
}

} // namespace velmora::ui

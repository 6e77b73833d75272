/*
 * Runs two kinds of Simplify window over the roll, one for pitch curves and one that reduces
 * expression or CC lane curves to a point count, while the result is previewed live in the note
 * store itself. Opening a run copies the original curves into backup members, and each change in
 * the window works out new curves from those backups, not from the last preview. Apply puts the
 * originals back, takes an undo step holding them and writes the previewed curves again, so a
 * single undo returns to the state before the window opened. Cancel only puts the originals back.
 * An occupied window slot marks a run as open, so the backups have to be filled before the window
 * is made and are needed until it closes.
 */
#include "ui/roll/tools/RollSimplify.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/SimplifyDialog.h"
#include "ui/widgets/AppSettingsDesktop.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The note curve a lane kind names (1 pressure, 2 slide, 3 pan); null for the others. */
const CurvePointList* laneCurveOf (const NoteData& note, int kind) noexcept
{
    // Kinds count from 1 but lanePoints counts from 0, so kind 2 reads lanePoints (1). The pointer
    // leads into the note passed in and must not be kept longer than that note.
    return kind >= 1 && kind <= 3 ? &note.lanePoints (kind - 1).list() : nullptr;
}

// Point count of the fullest of the three expression curves, 0 when all are empty;
// simplifySelection uses it to tell whether any lane has the 3 points that make simplifying
// worthwhile.
int largestLaneCount (const NoteData& note) noexcept
{
    return (int) std::max ({ note.pressurePoints.size(), note.slidePoints.size(), note.panPoints.size() });
}

/** Apply of a window whose kept curves are back in the store: takes the undo step that holds them, writes the
    previewed curves again (writePreviewed) and gives the step back when the notes came out as they were.
*/
template <typename WritePreviewed>
void keepPreviewAsOneStep (NoteSequence& store, const std::map<int, CurvePointList>& previewed,
                           WritePreviewed&& writePreviewed)
{
    // The step records the store as it is now, so the caller must have put the original curves
    // back before this. The serial is read straight after the push so that it names this very step
    // when it may be given back.
    store.pushUndoState();
    const auto serial = store.newestUndoSerial();
    std::map<int, NoteData> before;

    // Whole notes are copied, not just curves, to compare against once the preview is back on. A
    // note deleted while the window was open is left out.
    for (const auto& entry : previewed)
        if (const auto live = NoteEdits::findNote (store, entry.first))
            before.emplace (entry.first, *live);

    writePreviewed();
    giveBackUnchangedUndoStep (&store, serial, before);
}

/** Closes a Simplify window without its callbacks; the keys go back to the roll when the window had them (Ctrl+Z
    right after Apply).
*/
template <typename Slot>
void detachWindow (juce::Component& canvas, Slot& slot)
{
    if (slot == nullptr)
        return;

    // The window is deleted later, not here, so its callbacks are cut first; otherwise it could
    // still report into a run that has ended.
    slot->onChange = nullptr;
    slot->onApply = nullptr;
    slot->onCancel = nullptr;
    // Asked before the window leaves the canvas, since afterwards the answer would be lost. The
    // argument true also counts focus held by a child of the window, such as a field in it.
    const bool hadFocus = slot->hasKeyboardFocus (true);
    releaseChildAsync (canvas, slot);

    // JUCE expects a component to be showing when it grabs the focus, so a hidden roll is skipped.
    if (hadFocus && canvas.isShowing())
        canvas.grabKeyboardFocus();
}
} // namespace

RollSimplify::RollSimplify (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                            RollToolLaunchers& launchers)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , launcherFrame (launchers)
{
}

RollSimplify::~RollSimplify() = default;

bool RollSimplify::isPitchWindowOpen() const noexcept { return toolWindows.pitchSimplifyDialog != nullptr; }

bool RollSimplify::isCountWindowOpen() const noexcept { return toolWindows.simplifyDialog != nullptr; }

// Call after each write to the store: it brings the working notes in line and repaints. Callers
// pass true when a CC lane was written, which invalidates the document before the sync, and false
// when only note curves changed.
void RollSimplify::refresh (bool lanes)
{
    if (lanes)
        ctx.document.invalidate();

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
int RollSimplify::initialSimplifyTarget (int count, int remembered) noexcept
{
    // The highest target is 64 however long the curve is. A remembered target wins but is capped
    // by the curve: 20 remembered on 10 points gives 10. A value below 2 counts as nothing
    // remembered.
    const int k = std::clamp (count, 2, 64);

    if (remembered >= 2)
        return std::min (k, remembered);

    // With nothing remembered the start is three quarters of the points: 10 points give 7.5,
    // rounded to 8, and 100 points are first capped to 64 and give 48.
    return std::clamp ((int) std::round (0.75 * (double) k), 2, k);
}

// Places the window near the bottom right corner, 20 from the right edge and 70 from the bottom.
// In a small roll the top left corner wins: a height of 350 with a window of 300 gives y = -20,
// which becomes 30.
juce::Rectangle<int> RollSimplify::pitchSimplifyWindowBounds (int rollWidth, int rollHeight, int scalePercent,
                                                              int windowHeight) noexcept
{
    const int w = (int) (PitchSimplifyDialog::baseWidth * scalePercent / 100.0);
    int x = rollWidth - w - 20;
    int y = rollHeight - windowHeight - 70;

    if (x < 10)
        x = 10;

    if (y < 30)
        y = 30;

    return { x, y, w, windowHeight };
}

// Centres the window across the roll and puts its middle at 72% of the height, kept inside: with a
// window 200 high, a roll of 1000 gives y = 620, while a roll of 300 gives 116, limited to 100.
// The inner max keeps the upper limit from dropping below 0, which std::clamp does not allow; a
// roll shorter than the window gives y = 0.
juce::Rectangle<int> RollSimplify::simplifyWindowBounds (int rollWidth, int rollHeight, int scalePercent) noexcept
{
    const int w = (int) (SimplifyDialog::baseWidth * scalePercent / 100.0);
    const int h = (int) (SimplifyDialog::baseHeight * scalePercent / 100.0);
    const int x = std::max (0, (rollWidth - w) / 2);
    const int y = std::clamp ((int) std::round (rollHeight * 0.72) - h / 2, 0, std::max (0, rollHeight - h));
    return { x, y, w, h };
}

//==============================================================================
void RollSimplify::runSimplifyCommand (int laneKind, int laneId, bool exprPointsSelected)
{
    // The cases are tried from the most specific to the most general: a CC lane with no note
    // selected or focused, then selected pitch points under the point tool, then the selected
    // notes. One or two points on a single note match no point case and fall through to the notes.
    auto& selection = ctx.selection;

    if (laneKind == ccLane && laneId >= 0 && ! selection.hasNotes() && ! selection.hasPrimary())
        return showSimplifyForActiveLane (laneKind, laneId);

    if (ctx.tools.currentTool == RollTool::point && selection.hasPoints())
    {
        // A set, because several points of one note must count as one owner.
        std::set<int> owners;

        for (const auto& point : selection.getPoints())
            owners.insert (point.first);

        if (owners.size() == 1 && selection.pointCount() >= 3)
            return showPitchSimplifyDialog (*owners.begin(), selection.getPoints());

        // Points on several notes do not form one stretch, so the notes that own them are selected
        // and their whole curves are simplified.
        if (owners.size() >= 2)
        {
            for (const int id : owners)
                selection.selectNote (id);

            return simplifySelection (laneKind);
        }
    }

    // The focused note joins an empty selection, as for the quick actions; without anything else to work on the
    // selection's run says why nothing is simplified
    if (! selection.hasNotes() && selection.hasPrimary())
        selection.selectNote (selection.getPrimaryId());

    if ((selection.hasNotes() || selection.hasPrimary()) && exprPointsSelected)
        showExpressionSimplifyDialog (laneKind);
    else
        simplifySelection (laneKind);
}

void RollSimplify::simplifySelection (int laneKind)
{
    // The fullest curve in the selection decides: 3 or more pitch points on any note open the
    // pitch window, otherwise 3 or more points in any expression lane lead to the expression
    // window, otherwise a message says there is nothing to do.
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    ctx.document.syncNotesFromStore();
    int withPitch = 0;
    std::size_t largestPitch = 0;
    int largestLane = 0;

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
        {
            if (! note.pitchPoints.empty())
                ++withPitch;

            largestPitch = std::max (largestPitch, note.pitchPoints.size());
            largestLane = std::max (largestLane, largestLaneCount (note));
        }

    if (withPitch > 0 && largestPitch >= 3)
    {
        // Both checks come before the backups are cleared, because a run that is already open
        // still needs its own backups for Cancel.
        if (isPitchWindowOpen() || launcherFrame.blockedByOpenTool ("Simplify"))
            return;

        pitchSimplifyBackup.clear();
        pitchKeptNotes.clear();
        pitchKeptSamples.clear();

        // Notes with only one or two pitch points join the run too, as long as one selected note
        // has 3. The curve samples are taken once here and reused by every preview, as the
        // original curve does not change during the run.
        for (const auto& note : ctx.document.notes)
            if (ctx.selection.containsNote (note.id) && ! note.pitchPoints.empty())
            {
                pitchSimplifyBackup.emplace (note.id, note.pitchPoints);
                pitchKeptNotes.emplace (note.id, note);
                pitchKeptSamples.emplace (note.id, samplePitchCurveForStats (note.pitchPoints));
            }

        // -1 marks a run over whole curves; a note id here would limit it to the stretch between
        // stretchFirst and stretchLast.
        stretchNoteId = -1;
        selectionNoteCount = withPitch;
        openPitchWindow();
        return;
    }

    if (largestLane >= 3)
    {
        ctx.services.showStatusMessage ("Pitch is already simple - opening Expression Simplify", 4000);
        showExpressionSimplifyDialog (laneKind);
        return;
    }

    ctx.services.showStatusMessage ("Nothing to simplify: selection has fewer than 3 pitch points", 4000);
}

void RollSimplify::showPitchSimplifyDialog (int noteId, const PointSet& points)
{
    std::vector<int> indices;

    for (const auto& [id, index] : points)
        if (id == noteId)
            indices.push_back (index);

    // Sorted so that front and back are the ends of the stretch. Points 3, 5 and 9 give the
    // stretch 3 to 9, and the unselected points between them are simplified along with it.
    std::sort (indices.begin(), indices.end());

    if (indices.size() < 3 || isPitchWindowOpen() || ctx.document.getStore() == nullptr)
        return;

    ctx.document.syncNotesFromStore();
    const auto* note = ctx.document.findWorkingNote (noteId);

    // The selected indices may not fit the curve as just synced. Since they are sorted, checking
    // the first and the last covers the ones between.
    if (note == nullptr || note->pitchPoints.empty() || indices.back() >= (int) note->pitchPoints.size()
        || indices.front() < 0)
        return;

    if (launcherFrame.blockedByOpenTool ("Simplify"))
        return;

    // No samples are stored for a stretch: pitchPreview looks them up only when it simplifies a
    // whole curve.
    pitchSimplifyBackup.clear();
    pitchKeptNotes.clear();
    pitchKeptSamples.clear();
    pitchSimplifyBackup.emplace (noteId, note->pitchPoints);
    pitchKeptNotes.emplace (noteId, *note);
    stretchNoteId = noteId;
    stretchFirst = indices.front();
    stretchLast = indices.back();
    selectionNoteCount = 1;
    openPitchWindow();
}

void RollSimplify::openPitchWindow()
{
    // Expects the backups and the stretch members to be set already, because the first preview at
    // the end reads them and writes to the store.
    auto& slot = toolWindows.pitchSimplifyDialog;
    slot = std::make_unique<PitchSimplifyDialog>();
    auto& window = *slot;

    if (hasSavedPitchSimplifySettings)
        window.settings = savedPitchSimplifySettings;

    window.syncTimeSnapFromSettings();
    window.edoMode = ctx.keyScale.usesEdoGrid();
    window.edoStep = window.edoMode ? ctx.keyScale.getEdoStepSemitones() : 1.0;

    // A remembered step that quantizeIndex does not find falls back to one step of the present
    // grid, 1.0 semitone without an EDO grid. A step of 0 is left as it is.
    if (window.settings.quantizeStep > 0.0 && window.quantizeIndex() < 0)
        window.settings.quantizeStep = window.edoStep;

    // A closed window may still deliver a change before its posted deletion: only the open window previews
    const auto safe = juce::WeakReference<RollSimplify> (this);
    // This pointer is only compared with the slot and never followed, so it may outlive the
    // window. The weak reference is tested first, as the slot can be read only while the owner
    // exists.
    const auto* open = &window;
    const auto ifOpen = [safe, open] (auto&& action)
    {
        return [safe, open, action]
        {
            if (auto* s = safe.get(); s != nullptr && s->toolWindows.pitchSimplifyDialog.get() == open)
                (s->*action)();
        };
    };
    window.onChange = ifOpen (&RollSimplify::previewPitch);
    window.onApply = ifOpen (&RollSimplify::applyPitch);
    window.onCancel = ifOpen (&RollSimplify::cancelPitch);

    // 1 under the editor's transform, which scales the roll
    const float scale = uiScaleLeftFor (canvas);
    window.setUiScale (scale);
    window.setBounds (pitchSimplifyWindowBounds (canvas.getWidth(), canvas.getHeight(),
                                                 juce::roundToInt (scale * 100.0f),
                                                 PitchSimplifyDialog::preferredHeight (scale)));
    canvas.addAndMakeVisible (window);
    window.toFront (true);
    window.grabKeyboardFocus();
    // The result is on the notes, and the window's figures are filled in, before the user touches
    // a control.
    previewPitch();
}

std::map<int, CurvePointList> RollSimplify::pitchPreview (PitchSimplifyStats& totals, double& sumSquares, int& notes)
{
    // Only computes and writes nothing to the store. The figures are added to what the caller
    // passes in, so they must start at zero; without a window or a store the result is empty.
    std::map<int, CurvePointList> result;
    const auto* window = toolWindows.pitchSimplifyDialog.get();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr)
        return result;

    const auto& keys = ctx.keyScale;

    for (const auto& [id, saved] : pitchSimplifyBackup)
    {
        const auto live = NoteEdits::findNote (*store, id);

        if (! live.has_value())
            continue; // deleted meanwhile

        // A copy for each note, as the offset differs between them: on an EDO grid, pitch 62 with
        // micro 0.5 and a reference of 60 gives 2.5.
        auto settings = window->settings;
        settings.pitchOffset =
            keys.usesEdoGrid() ? (double) live->pitch + live->micro - keys.getEdoReferencePitch() : 0.0;
        PitchSimplifyStats stats;

        if (stretchNoteId == id)
        {
            if (stretchLast >= (int) saved.size())
                continue;

            // The stretch is simplified as if it were a note of its own, with its ends moved to 0
            // and 1. For ends at 0.2 and 0.6 the width is 0.4, so a point at 0.3 becomes 0.25 and
            // later returns as 0.25 * 0.4 + 0.2 = 0.3.
            const double f = saved[(std::size_t) stretchFirst].t, g = saved[(std::size_t) stretchLast].t;
            // The lower limit prevents a division by zero when both ends sit at the same position.
            const double h = std::max (g - f, 1e-6);
            NoteData sub;
            sub.pitch = live->pitch;
            // The temporary note covers the same span of time as the stretch does in the real
            // note, so its start and length have to be scaled along with the points.
            sub.start = live->start + live->length * f;
            sub.length = std::max (live->length * h, 1e-6);

            for (int i = stretchFirst; i <= stretchLast; ++i)
            {
                auto p = saved[(std::size_t) i];
                p.t = (p.t - f) / h;
                // Handle x values are scaled but not shifted, since they are distances from their
                // own point.
                p.setInX (p.inX() / h);
                p.setOutX (p.outX() / h);
                sub.pitchPoints.push_back (p);
            }

            // The new curve is the untouched head, the simplified stretch and the untouched tail:
            // for 12 points and a stretch of 3 to 9, points 0 to 2 and 10 to 11 stay exactly as
            // saved.
            CurvePointList curve (saved.begin(), saved.begin() + stretchFirst);

            for (auto p : simplifyNotePitchPoints (sub, settings, &stats))
            {
                p.t = p.t * h + f;
                p.setInX (p.inX() * h);
                p.setOutX (p.outX() * h);
                curve.push_back (p);
            }

            curve.insert (curve.end(), saved.begin() + stretchLast + 1, saved.end());
            result.emplace (id, std::move (curve));
        }
        else
        {
            // The note as it was at opening (its LFO and chop anchors name the kept points), where it is now
            auto& kept = pitchKeptNotes.at (id);
            // Only these four values follow the live note. The kept curve, LFOs and chop must stay
            // as they were at opening, because restoreKeptPitch writes them back.
            kept.pitch = live->pitch;
            kept.micro = live->micro;
            kept.start = live->start;
            kept.length = live->length;
            const auto samples = pitchKeptSamples.find (id);
            result.emplace (id,
                            simplifyNotePitchPoints (kept, settings, &stats,
                                                     samples != pitchKeptSamples.end() ? &samples->second : nullptr));
        }

        totals.pointsBefore += stats.pointsBefore;
        totals.pointsAfter += stats.pointsAfter;
        totals.maxErrorCents = std::max (totals.maxErrorCents, stats.maxErrorCents);
        // RMS values cannot simply be added, so their squares are summed and previewPitch takes
        // the root of the mean: notes with 3 and 4 cents give sqrt (25 / 2), about 3.5. Each note
        // weighs the same, whatever its length.
        sumSquares += stats.rmsErrorCents * stats.rmsErrorCents;
        ++notes;
    }

    return result;
}

void RollSimplify::writePitchCurves (const std::map<int, CurvePointList>& curves)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    NoteEdits::Scope scope (*store);

    // LFOs are refreshed only on notes whose curve was really set and that have any, after the new
    // points are in place.
    for (const auto& [id, points] : curves)
        if (NoteEdits::setPitchPoints (scope, id, points))
            if (const auto* live = store->findNoteLocked (id); live != nullptr && ! live->lfos.empty())
                NoteEdits::refreshPitchLfos (scope, id);
}

void RollSimplify::restoreKeptPitch()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The curve with the LFOs and the chop anchored on it, exactly as they were; a note deleted meanwhile stays
    // deleted
    NoteEdits::Scope scope (*store);

    // Pitch, start and length are not among the restored fields, so a note moved while the window
    // was open keeps its new place. The capture gives the structured binding a name of its own, as
    // C++17 cannot capture it directly.
    for (const auto& [id, kept] : pitchKeptNotes)
        scope.editNote (id,
                        [&kept = kept] (NoteData& n)
                        {
                            n.pitchPoints = kept.pitchPoints;
                            n.lfos = kept.lfos;
                            n.hasChop = kept.hasChop;
                            n.chop = kept.chop;
                            return true;
                        });
}

void RollSimplify::previewPitch()
{
    auto* window = toolWindows.pitchSimplifyDialog.get();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr)
        return;

    // Remembered at every preview, not just on Apply, so the next window starts with the last
    // settings even after a Cancel.
    savedPitchSimplifySettings = window->settings;
    hasSavedPitchSimplifySettings = true;

    PitchSimplifyStats totals;
    double sumSquares = 0.0;
    int notes = 0;
    const auto curves = pitchPreview (totals, sumSquares, notes);

    {
        // The inner block ends the batch before the window's figures and the refresh, so the
        // refresh sees the finished write.
        NoteSequence::ScopedBatch batch (*store);
        writePitchCurves (curves);
    }

    window->statNotes = stretchNoteId >= 0 ? 1 : selectionNoteCount;
    window->statPointsBefore = totals.pointsBefore;
    window->statPointsAfter = totals.pointsAfter;
    window->statMaxCents = totals.maxErrorCents;
    // No note is counted when all of them were deleted meanwhile, hence the guard against dividing
    // by zero.
    window->statRmsCents = notes > 0 ? std::sqrt (sumSquares / notes) : 0.0;
    window->repaint();
    refresh (false);
}

void RollSimplify::applyPitch()
{
    auto* store = ctx.document.getStore();

    if (store != nullptr && isPitchWindowOpen())
    {
        // The previewed curves, written again over the kept ones after the undo step took those
        std::map<int, CurvePointList> previewed;

        // Read from the store instead of being computed anew, so what gets applied is exactly what
        // the preview showed. This has to happen before the restore below overwrites it.
        for (const auto& [id, saved] : pitchSimplifyBackup)
            if (const auto live = NoteEdits::findNote (*store, id))
                previewed.emplace (id, live->pitchPoints);

        NoteSequence::ScopedBatch batch (*store);
        restoreKeptPitch();
        keepPreviewAsOneStep (*store, previewed, [this, &previewed] { writePitchCurves (previewed); });
    }

    // Point indices changed with the stretch
    if (stretchNoteId >= 0)
    {
        ctx.selection.clearPoints();
        ctx.selection.clearSegments();
    }

    closePitchWindow();
}

// Takes no undo step, since the curves return to what they were before the run. The window closes
// even when there is no store.
void RollSimplify::cancelPitch()
{
    if (auto* store = ctx.document.getStore(); store != nullptr && isPitchWindowOpen())
    {
        NoteSequence::ScopedBatch batch (*store);
        restoreKeptPitch();
    }

    closePitchWindow();
}

// Ends a pitch run after Apply or Cancel. The store must already hold the wanted curves, because
// the backups are gone after this.
void RollSimplify::closePitchWindow()
{
    pitchSimplifyBackup.clear();
    pitchKeptNotes.clear();
    pitchKeptSamples.clear();
    stretchNoteId = -1;
    detachWindow (canvas, toolWindows.pitchSimplifyDialog);

    refresh (false);
}

//==============================================================================
void RollSimplify::showSimplifyForNoteLane (int laneKind)
{
    // Velocity and CC lanes are not among the three note curves this window works on.
    if (laneKind != velocityLane && laneKind != ccLane)
        showExpressionSimplifyDialog (laneKind);
}

void RollSimplify::showExpressionSimplifyDialog (int laneKind)
{
    auto* store = ctx.document.getStore();

    // Only the kinds from pressure to pan have a curve in laneCurveOf; anything else is ignored
    // without a message.
    if (laneKind < pressureLane || laneKind > panLane || store == nullptr)
        return;

    // A run still open is cancelled first, so that its preview never stays on the notes without an undo step
    if (isCountWindowOpen())
        cancelCount();
    else if (launcherFrame.blockedByOpenTool ("Simplify"))
        return;

    // Has to follow the possible cancel above, so that the counts and backups come from the
    // restored curves and not from an old preview.
    ctx.document.syncNotesFromStore();
    int counted = 0, largest = 0, total = 0;
    std::map<int, CurvePointList> kept;
    std::map<int, bool> flags;

    for (auto note : ctx.document.notes)
        if (ctx.selection.isNoteSelected (note.id))
            if (const auto* curve = laneCurveOf (note, laneKind); curve != nullptr && curve->size() >= 3)
            {
                // Notes of 10 and 5 points give 2 notes, a largest of 10 and a total of 15; a note
                // with fewer than 3 points is neither counted nor changed.
                ++counted;
                largest = std::max (largest, (int) curve->size());
                total += (int) curve->size();
                kept.emplace (note.id, *curve);
                // The preview marks the lane as edited, so the earlier flag is kept for Cancel and
                // for the undo step.
                flags.emplace (note.id, note.isLaneEdited (laneKind - 1));
            }

    if (counted == 0 || largest < 3)
        return;

    // The members change only once there is something to simplify. Clearing the lane id marks this
    // as a run over notes, which preview, Apply and Cancel all test.
    exprSimplifyBackup = std::move (kept);
    exprEditedBackup = std::move (flags);
    exprLaneKind = laneKind;
    laneSimplifyBackup.clear();
    laneSimplifyLaneId = -1;

    const int maxTarget = std::min (largest, 64);
    int first = 2;

    // Gives the same start value as initialSimplifyTarget, here for the fullest of the selected
    // curves.
    if (savedSimplifyTarget >= 2)
        first = std::min (savedSimplifyTarget, maxTarget);
    else if (const int r = (int) std::round (0.75 * maxTarget); r >= 2)
        first = r;

    openCountWindow (maxTarget, counted, total, first);
}

void RollSimplify::showSimplifyForActiveLane (int laneKind, int laneId)
{
    auto* store = ctx.document.getStore();

    if (laneKind != ccLane || laneId < 0 || store == nullptr)
        return;

    if (isCountWindowOpen())
        cancelCount();
    else if (launcherFrame.blockedByOpenTool ("Simplify"))
        return;

    CCAutomationLane lane;

    // An unknown lane id or a lane with fewer than 3 points opens nothing.
    if (! store->getCCLanes().getLane (laneId, lane) || lane.points.size() < 3)
        return;

    const int count = (int) lane.points.size();
    // The note backups are emptied so that only one kind of run is set up at a time; the lane id
    // of 0 or more then selects the CC branch.
    exprSimplifyBackup.clear();
    exprEditedBackup.clear();
    laneSimplifyBackup = lane.points;
    laneSimplifyLaneId = laneId;
    openCountWindow (std::min (count, 64), 1, count, initialSimplifyTarget (count, savedSimplifyTarget));
}

void RollSimplify::openCountWindow (int maxTarget, int noteCount, int totalPoints, int firstTarget)
{
    auto& slot = toolWindows.simplifyDialog;
    slot = std::make_unique<SimplifyDialog>();
    auto& window = *slot;
    // Keeps the range 2 to maxTarget valid for the clamp further down.
    window.maxTarget = std::max (2, maxTarget);
    window.target = std::min (window.target, window.maxTarget);
    window.noteCount = noteCount;
    window.totalPoints = totalPoints;

    const auto safe = juce::WeakReference<RollSimplify> (this);
    const auto* open = &window;
    // Gives the owner only while this same window is still in the slot, so a late callback from a
    // closed window finds null and does nothing.
    const auto isOpen = [safe, open]
    { return safe.get() != nullptr && safe->toolWindows.simplifyDialog.get() == open ? safe.get() : nullptr; };
    window.onChange = [isOpen] (int target)
    {
        if (auto* s = isOpen())
            s->previewCount (target);
    };
    window.onApply = [isOpen]
    {
        if (auto* s = isOpen())
            s->applyCount();
    };
    window.onCancel = [isOpen]
    {
        if (auto* s = isOpen())
            s->cancelCount();
    };

    const float scale = uiScaleLeftFor (canvas); // 1 under the editor's transform, which scales the roll
    window.setUiScale (scale);
    window.setBounds (simplifyWindowBounds (canvas.getWidth(), canvas.getHeight(), juce::roundToInt (scale * 100.0f)));
    canvas.addAndMakeVisible (window);
    window.toFront (true);
    window.grabKeyboardFocus();

    // The start target is previewed right away, so the curves already match the number shown when
    // the window appears.
    window.target = std::clamp (firstTarget, 2, window.maxTarget);
    previewCount (window.target);
}

std::map<int, CurvePointList> RollSimplify::countPreviewCurves (int target) const
{
    std::map<int, CurvePointList> result;

    // Always starts from the saved curve, so raising the target again brings points back. A curve
    // shorter than the target keeps its count: 5 points with a target of 8 are reduced to 5.
    for (const auto& [id, saved] : exprSimplifyBackup)
        result.emplace (id, reduceCurveToPointCount (saved, std::min ((int) saved.size(), target)));

    return result;
}

void RollSimplify::writeLaneCurves (const std::map<int, CurvePointList>& curves, bool restoreFlags)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    NoteEdits::Scope scope (*store);
    const int kind = exprLaneKind;

    for (const auto& [id, points] : curves)
    {
        const auto flag = exprEditedBackup.find (id);
        // A preview marks the lane as edited; with restoreFlags the flag saved at opening comes
        // back, and a note without a saved one counts as edited.
        const bool edited = restoreFlags && flag != exprEditedBackup.end() ? flag->second : true;
        const auto& kept = points; // a lambda captures no structured binding before C++20
        scope.editNote (id,
                        [&kept, kind, edited] (NoteData& n)
                        {
                            n.lanePoints (kind - 1) = kept;
                            n.setLaneEdited (kind - 1, edited);
                            return true;
                        });
    }
}

void RollSimplify::previewCount (int target)
{
    auto* window = toolWindows.simplifyDialog.get();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr)
        return;

    // Stored for the next run, also by the first preview at opening: 20 remembered on a curve of
    // 10 points becomes 10.
    savedSimplifyTarget = target;

    if (laneSimplifyLaneId >= 0)
    {
        // A target at or above the saved count puts the original points back unreduced.
        store->getCCLanes().replaceLanePoints (laneSimplifyLaneId,
                                               target < (int) laneSimplifyBackup.size()
                                                   ? reduceCurveToPointCount (laneSimplifyBackup, target)
                                                   : laneSimplifyBackup);
        refresh (true);
        return;
    }

    {
        NoteSequence::ScopedBatch batch (*store);
        writeLaneCurves (countPreviewCurves (target), false);
    }

    refresh (false);
}

void RollSimplify::applyCount()
{
    auto* store = ctx.document.getStore();

    if (store != nullptr && isCountWindowOpen())
    {
        NoteSequence::ScopedBatch batch (*store);

        if (laneSimplifyLaneId >= 0)
        {
            CCAutomationLane lane;

            if (store->getCCLanes().getLane (laneSimplifyLaneId, lane))
            {
                // The previewed points are held here while the originals go back in, because the
                // undo step must be taken with the originals in the store.
                const auto previewed = lane.points;
                store->getCCLanes().replaceLanePoints (laneSimplifyLaneId, laneSimplifyBackup);
                // Read back after the write, so that the comparison below is between two lists
                // that both came out of the store.
                store->getCCLanes().getLane (laneSimplifyLaneId, lane);
                const auto kept = lane.points;

                // Equal lists mean the run changed nothing: no undo step is taken, and the lane
                // already holds the right points.
                if (kept != previewed)
                {
                    store->pushUndoState();
                    store->getCCLanes().replaceLanePoints (laneSimplifyLaneId, previewed);
                }
            }
        }
        else
        {
            std::map<int, CurvePointList> previewed;

            for (const auto& [id, saved] : exprSimplifyBackup)
                if (const auto live = NoteEdits::findNote (*store, id))
                    previewed.emplace (id, live->lanePoints (exprLaneKind - 1));

            std::map<int, CurvePointList> kept;

            // Limited to the notes that still exist, as previewed was filled only from those.
            for (const auto& entry : previewed)
                kept.emplace (entry.first, exprSimplifyBackup[entry.first]);

            // Curves and edited flags both return first, so the undo step brings back the flags as
            // well.
            writeLaneCurves (kept, true);
            // The previewed curves go on again with the flags their preview set
            keepPreviewAsOneStep (*store, previewed, [this, &previewed] { writeLaneCurves (previewed, false); });
        }
    }

    closeCountWindow();
}

void RollSimplify::cancelCount()
{
    if (auto* store = ctx.document.getStore(); store != nullptr && isCountWindowOpen())
    {
        if (laneSimplifyLaneId >= 0)
        {
            store->getCCLanes().replaceLanePoints (laneSimplifyLaneId, laneSimplifyBackup);
        }
        else
        {
            NoteSequence::ScopedBatch batch (*store);
            writeLaneCurves (exprSimplifyBackup, true);
        }
    }

    closeCountWindow();
}

void RollSimplify::closeCountWindow()
{
    // Noted before the id is reset below, as the refresh at the end still has to know whether a CC
    // lane was written.
    const bool lane = laneSimplifyLaneId >= 0;
    exprSimplifyBackup.clear();
    exprEditedBackup.clear();
    laneSimplifyBackup.clear();
    laneSimplifyLaneId = -1;
    detachWindow (canvas, toolWindows.simplifyDialog);

    refresh (lane);
}

// Cancels whichever run is open, so no previewed curve stays in the store; does nothing when both
// windows are closed.
void RollSimplify::cancelOpenRun()
{
    if (isPitchWindowOpen())
        cancelPitch();

    if (isCountWindowOpen())
        cancelCount();
}

} // namespace velmora::ui

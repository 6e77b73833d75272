/*
 * Opens the Tune window on the selection, applies the chosen tuning to the store and can repeat it
 * without a window. Opening records a run: the ids of notes to tune whole, the single points to
 * tune, and note copies for finding roots. The window calls back into applyTune or cancelTune, and
 * both end in closeTuneWindow, which wipes the run. A successful Apply also stores the tuning's
 * name, root and reference, which repeatLastTune later looks up and uses on whatever is selected
 * then.
 */
#include "ui/roll/tools/RollTuneLauncher.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/UserTunings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "model/tuning/TuningSnap.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/tuning/TuneDialog.h"
#include "ui/widgets/AppSettingsDesktop.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr const char* edoGridMessage =
    "Tune works on the 12-note grid. On an EDO grid, use Tuning Snap with a scale of the grid's size";

// Linear search by id. The result points into the vector passed in, so that vector must stay alive
// and unchanged while the pointer is used; null means that the note is gone.
const NoteData* findNote (const std::vector<NoteData>& notes, int id)
{
    for (const auto& n : notes)
        if (n.id == id)
            return &n;

    return nullptr;
}
} // namespace

RollTuneLauncher::RollTuneLauncher (const RollContext& context, RollToolWindows& windows,
                                    juce::Component& canvasComponent)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
{
}

RollTuneLauncher::~RollTuneLauncher() = default;

void RollTuneLauncher::refresh()
{
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

std::set<int> RollTuneLauncher::tuneTargetIds() const
{
    // Collecting into a set keeps a note once, even if it is selected itself and also has several
    // selected points.
    auto ids = ctx.selection.getNoteIds();

    for (const auto& [id, index] : ctx.selection.getPoints())
        ids.insert (id);

    return ids;
}

//==============================================================================
void RollTuneLauncher::showTuneDialog()
{
    const auto ids = tuneTargetIds();
    auto* store = ctx.document.getStore();

    if (ids.empty() || store == nullptr)
        return;

    // Refused before closeTuneWindow, so a window that is already open stays as it is.
    if (ctx.keyScale.usesEdoGrid())
    {
        ctx.services.showStatusMessage (edoGridMessage, 4000);
        return;
    }

    // This must come before the run is filled in below, because closing clears the run's ids,
    // points and note copies.
    closeTuneWindow();
    std::vector<NoteData> kept;

    for (const auto& n : store->copyNotes())
        if (ids.count (n.id) > 0)
            kept.push_back (n);

    // The selection can name ids that the store no longer holds; with none left there is nothing
    // to open a window on.
    if (kept.empty())
        return;

    // A selected note is tuned whole; only the points of notes that are not selected are tuned one by one
    pointsOnly = false;
    // With note 4 selected and points (4, 1) and (7, 0), the run holds note 4 whole and the single
    // point (7, 0), while the window shows notes 4 and 7.
    runNoteIds = ctx.selection.getNoteIds();
    runPoints.clear();

    for (const auto& pair : ctx.selection.getPoints())
        if (runNoteIds.count (pair.first) == 0)
            runPoints.push_back (pair);

    runNotes = kept;
    openWindow (std::move (kept));
}

void RollTuneLauncher::showTuneDialogForPoints()
{
    auto* store = ctx.document.getStore();

    if (! ctx.selection.hasPoints() || store == nullptr)
        return;

    closeTuneWindow();
    const auto all = store->copyNotes();
    std::vector<NoteData> proxies;

    // One stand-in per point: the semitone it sounds, at its beat, without length
    for (const auto& [id, index] : ctx.selection.getPoints())
        if (const auto* note = findNote (all, id);
            note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
        {
            const auto& point = note->pitchPoints[(size_t) index];
            NoteData proxy;
            proxy.id = id;
            // A point's value is in semitones relative to its note, and its t is a fraction of the
            // note's length. Pitch 60 with value 1.6 gives 61.6, rounded to 62; start 4, length 2
            // and t 0.5 give beat 5.
            proxy.pitch = (int) std::lround ((double) note->pitch + point.value);
            proxy.start = point.t * note->length + note->start;
            proxy.length = 0.0;
            proxies.push_back (proxy);
        }

    if (proxies.empty())
        return;

    pointsOnly = true;
    runNoteIds.clear();
    runPoints.assign (ctx.selection.getPoints().begin(), ctx.selection.getPoints().end());
    runNotes = all;
    openWindow (std::move (proxies));
}

void RollTuneLauncher::openWindow (std::vector<NoteData> windowNotes)
{
    auto& slot = toolWindows.tuneDialog;
    slot = std::make_unique<TuneDialog>();
    auto& window = *slot;
    window.setNotes (std::move (windowNotes));

    // The window is deleted later than it is closed and belongs to toolWindows, so the callbacks
    // hold a weak reference and do nothing once the launcher is gone.
    const juce::WeakReference<RollTuneLauncher> safe (this);
    window.onApply = [safe]
    {
        if (auto* l = safe.get())
            l->applyTune();
    };
    window.onCancel = [safe]
    {
        if (auto* l = safe.get())
            l->cancelTune();
    };
    window.onStatusMessage = [safe] (const juce::String& text, int ms)
    {
        if (auto* l = safe.get())
            l->ctx.services.showStatusMessage (text, ms);
    };

    const float s = uiScaleLeftFor (canvas); // 1 under the editor's transform, which scales the roll
    const int w = (int) ((float) TuneDialog::baseWidth * s);
    const int h = (int) ((float) TuneDialog::baseHeight * s);
    const int rollW = canvas.getWidth();
    const int rollH = canvas.getHeight();
    // Placed 20 pixels from the right edge and centred vertically if there is room. A roll 1000
    // wide with a window 400 wide gives x = 580; a roll 420 wide leaves 20, less than 30, so x
    // falls back to 10. The y position does not go below 30.
    window.setBounds (rollW - w >= 30 ? rollW - w - 20 : 10, (rollH - h) / 2 >= 30 ? (rollH - h) / 2 : 30, w, h);
    canvas.addAndMakeVisible (window);
    window.toFront (false);
}

//==============================================================================
void RollTuneLauncher::retunePoints (NoteSequence& store, const PointPairs& pairs, const TuningPreset& tuning,
                                     bool autoRoot, int root, double refHz)
{
    // One copy taken before the first move, so the note pointers found in it stay valid while
    // movePitchPoint changes the store.
    const auto live = store.copyNotes();

    for (const auto& [id, index] : pairs)
    {
        const auto* note = findNote (live, id);

        // The window can stay open while notes change, so a recorded note or point that has
        // disappeared is skipped.
        if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size())
            continue;

        const auto& point = note->pitchPoints[(size_t) index];
        const int p = (int) std::lround ((double) note->pitch + point.value);
        int r = root;

        if (autoRoot && tuning.rootDependent)
        {
            // A point at the very end of its note looks at the notes ending there, not at those starting there
            const double beat = note->start + point.t * note->length;
            const bool atEnd = note->length > 0.0 && beat >= note->start + note->length - 1e-9;
            // The root is searched in the copies made when the window opened, so notes retuned
            // earlier in the same Apply do not influence it.
            r = tuningsnap::bassPitchClassAt (runNotes, beat, id, 0.0, atEnd);
        }

        const double cents = Tuning::centsOffset (tuning, p, r, refHz);
        // The new value is the nearest semitone relative to the note, plus the tuning's offset.
        // For pitch 60 and value 1.6, p is 62; an offset of -14 cents gives 2 - 0.14 = 1.86. The
        // point keeps its time.
        NoteEdits::movePitchPoint (store, id, index, point.t, (double) (p - note->pitch) + cents / 100.0);
    }
}

void RollTuneLauncher::applyTune()
{
    auto* window = toolWindows.tuneDialog.get();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr)
        return;

    const auto* chosen = window->getChosenTuning();

    // On an equal-division grid the notes' Apply waits: the window stays open
    if (chosen == nullptr || (! pointsOnly && ctx.keyScale.usesEdoGrid()))
        return;

    const TuningPreset tuning = *chosen;
    // A run on points alone uses the root pitch class set in the window, even if the window's
    // automatic root is on.
    const bool autoRoot = window->isAutoRoot() && ! pointsOnly;
    const int root = window->getRootPitchClass();
    const double refHz = window->getReferenceHz();

    {
        // Whole notes and single points share this edit, which makes them one undo step. The block
        // ends it before the window closes and the working copy is refreshed.
        auto edit = store->edit (NoteSequence::UndoStep::take);

        if (! runNoteIds.empty())
            tuningsnap::applyTuningToNotes (*store, runNoteIds, tuning, ! autoRoot, root, refHz);

        if (! runPoints.empty())
            retunePoints (*store, runPoints, tuning, autoRoot, root, refHz);

        edit.commit();
    }

    // Must run before closeTuneWindow, which releases the window that is still asked for its root
    // mode here.
    remember (tuning, root, refHz, ! window->isAutoRoot());
    closeTuneWindow();
    refresh();
}

void RollTuneLauncher::remember (const TuningPreset& tuning, int root, double refHz, bool fixedRoot)
{
    lastTuneValid = true;
    lastTuneName = tuning.name;
    lastTuneRoot = root;
    lastTuneReferenceHz = refHz;
    lastTuneFixedRoot = fixedRoot;
}

void RollTuneLauncher::cancelTune()
{
    if (toolWindows.tuneDialog == nullptr)
        return;

    closeTuneWindow();
    ctx.services.repaintCanvas();
}

void RollTuneLauncher::closeTuneWindow()
{
    auto& slot = toolWindows.tuneDialog;
    runNoteIds.clear();
    runPoints.clear();
    runNotes.clear();

    if (slot == nullptr)
        return;

    // The window outlives this call until its deferred deletion, so its links to the launcher are
    // cut first.
    slot->onApply = nullptr;
    slot->onCancel = nullptr;
    slot->onStatusMessage = nullptr;
    releaseChildAsync (canvas, slot);
}

//==============================================================================
void RollTuneLauncher::repeatLastTune()
{
    auto* store = ctx.document.getStore();
    const auto ids = tuneTargetIds();

    if (! lastTuneValid || store == nullptr || ids.empty())
        return;

    // Looked up by name: an import or a delete since the Apply shifts the list, never the tuning
    const auto builtIns = builtInTunings();
    const auto users = engine::loadUserTunings();
    const int index = findTuningIndexByName (builtIns, users, lastTuneName);

    if (index < 0)
    {
        ctx.services.showStatusMessage ("The tuning \"" + lastTuneName + "\" is no longer in the tuning library", 4000);
        return;
    }

    // The index counts through the built-in tunings first and then the user's: with 10 built-ins,
    // index 12 is users[2].
    const auto& tuning =
        index < (int) builtIns.size() ? builtIns[(size_t) index] : users[(size_t) index - builtIns.size()];

    {
        auto edit = store->edit (NoteSequence::UndoStep::take);
        // Notes that merely have selected points are tuned whole here, whereas the window's Apply
        // moves just those points.
        tuningsnap::applyTuningToNotes (*store, ids, tuning, lastTuneFixedRoot, lastTuneRoot, lastTuneReferenceHz);
        edit.commit();
    }

    ctx.services.showStatusMessage ("Tuned " + juce::String ((int) ids.size()) + " notes to " + tuning.name, 3000);
    refresh();
}

void RollTuneLauncher::runTuneCommand()
{
    if (! ctx.selection.hasNotes() && ! ctx.selection.hasPoints())
        return;

    // A selection of points without notes opens the window even if a last tuning is remembered.
    if (lastTuneValid && ctx.selection.hasNotes())
        repeatLastTune();
    else
        showTuneDialog();
}

} // namespace velmora::ui

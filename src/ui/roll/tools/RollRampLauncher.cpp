/*
 * Bends the pitch of the selected notes into a ramp, either live from a window or at once from
 * remembered settings. Opening the window copies the selected notes into rampSources, and a
 * preview recomputes from those copies, so repeated previews do not pile up. Apply writes the
 * copies back, takes the undo snapshot and ramps again; Cancel just writes them back. Both then
 * empty rampSources, close the window and refresh the canvas. Quick ramp shares the per-note step
 * but works on its own local list and leaves rampSources alone.
 */
#include "ui/roll/tools/RollRampLauncher.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/RampDialog.h"

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollRampLauncher::RollRampLauncher (const RollContext& context, RollToolWindows& windows,
                                    juce::Component& canvasComponent, RollToolLaunchers& owner)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , launchers (owner)
{
}

RollRampLauncher::~RollRampLauncher() = default;

//==============================================================================
double RollRampLauncher::depthFactorFor (const RampSettings& settings, std::uint32_t key, std::uint32_t seed) noexcept
{
    // Without random depth the key and seed play no part and the ramp keeps its full depth.
    return settings.randomDepth ? rampDepthFactor (key, seed) : 1.0;
}

RampSettings RollRampLauncher::lastRampSettings() const
{
    // The seed is not remembered from Apply: quick ramp passes its own 0 to depthFactorFor, so a
    // note's id alone tells its depth apart.
    RampSettings s;
    s.depth = lastRampDepth;
    s.time = lastRampTime;
    s.extendMidi = lastRampExtend;
    s.rampOut = lastRampAtEnd;
    s.randomDepth = lastRampRandomDepth;
    s.seed = 0;
    s.shape = lastRampShape;
    return s;
}

std::vector<int> RollRampLauncher::sourceIds() const
{
    // Empty once Apply or Cancel has ended the run.
    std::vector<int> ids;

    for (const auto& s : rampSources)
        ids.push_back (s.id);

    return ids;
}

void RollRampLauncher::refresh()
{
    // The working copy has to follow the store before the repaint, or the canvas would draw the
    // notes as they were before the edit.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollRampLauncher::rampOneNote (NoteSequence& store, const RampSource& source, const RampSettings& settings,
                                    double factor)
{
    // The input is the source copy, not the note in the store, so a second call with other
    // settings replaces the first ramp. Start and length are written back along with the points
    // because the ramp may change them too.
    const auto ramped = makeRampedPitchPoints ({ source.start, source.length, source.pitchPoints }, settings, factor);

    // Ids no longer in the store are skipped by both edits
    NoteEdits::resizeNote (store, source.id, ramped.start, ramped.length);
    NoteEdits::setPitchPoints (store, source.id, ramped.points);
}

void RollRampLauncher::restoreSources (NoteSequence& store)
{
    // Puts back just what rampOneNote writes: start, length and pitch points. If that step ever
    // changes another property, RampSource must keep it and this loop must restore it.
    for (const auto& source : rampSources)
    {
        NoteEdits::resizeNote (store, source.id, source.start, source.length);
        NoteEdits::setPitchPoints (store, source.id, source.pitchPoints);
    }
}

void RollRampLauncher::rampSourcesFromWindow (NoteSequence& store)
{
    // Without a window there are no settings to read, so the store stays as it is. Apply therefore
    // has to call this before it closes the window.
    const auto* window = toolWindows.rampDialog.get();

    if (window == nullptr)
        return;

    const auto settings = window->getSettings();

    // The key for random depth is the place in rampSources, so the list must keep its order from
    // preview to Apply for the notes to keep their depths.
    for (std::size_t i = 0; i < rampSources.size(); ++i)
        rampOneNote (store, rampSources[i], settings,
                     depthFactorFor (settings, (std::uint32_t) i, (std::uint32_t) settings.seed));
}

//==============================================================================
void RollRampLauncher::showRampDialog()
{
    auto* store = ctx.document.getStore();

    if (launchers.blockedByOpenTool ("Ramp") || store == nullptr || ! ctx.selection.hasNotes())
        return;

    launchers.hideQuickStart();
    ctx.document.syncNotesFromStore();
    // Emptied before the loop, so copies from an earlier run cannot be written over notes of this
    // one.
    rampSources.clear();

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
            rampSources.push_back ({ note.id, note.pitchPoints, note.start, note.length });

    if (rampSources.empty())
        return;

    // The first selected note in working-copy order sets the length and start pitch the window
    // shows; the others are still ramped from their own values. This refers into rampSources, so
    // the list must not change while it is in use.
    const auto& reference = rampSources.front();

    // A window still there (hidden) goes at once: what its last preview wrote is in the sources already
    closeRampWindow();
    auto& slot = toolWindows.rampDialog;
    slot = std::make_unique<RampDialog>();
    auto& window = *slot;

    window.noteLength = reference.length;
    window.noteStartValue = evalPitchCurve (reference.pitchPoints, 0.0);

    // A ramp time longer than the reference note is cut to its length: with a time of 0.25 and a
    // note of 0.1 beat it becomes 0.1. The slider is set without a notice so that this does not
    // count as a user's change.
    if (window.noteLength < window.time)
    {
        window.time = window.noteLength;
        window.getTimeSlider().setValue (window.time, juce::dontSendNotification);
    }

    window.updateTimeLabel();
    window.regenerate();

    // The label is written a second time once the host's tempo is in; without a host the window
    // keeps its own tempo.
    if (ctx.rollHost != nullptr)
    {
        window.tempoBpm = tempoFollowedBy (ctx.rollHost);
        window.updateTimeLabel();
    }

    window.setRampKeyText (getKeyBindingMap().getKeyText (KeyMap::quickRamp));

    // A closed window may still deliver a slider notice before its posted deletion: only the open window previews
    const juce::WeakReference<RollRampLauncher> safe (this);
    window.onPreview = [safe, open = &window] (CurvePointList)
    {
        if (auto* l = safe.get(); l != nullptr && l->toolWindows.rampDialog.get() == open)
            l->previewRamp();
    };
    // The weak reference turns the call into nothing when the launcher is gone before the window.
    window.onApply = [safe]
    {
        if (auto* l = safe.get())
            l->applyRamp();
    };
    window.onCancel = [safe]
    {
        if (auto* l = safe.get())
            l->cancelRamp();
    };

    window.setBounds (RollToolLaunchers::placeBottomRight (canvas.getWidth(), canvas.getHeight(), RampDialog::baseWidth,
                                                           RampDialog::baseHeight));
    canvas.addAndMakeVisible (window);
    window.toFront (false);
}

void RollRampLauncher::previewRamp()
{
    auto* store = ctx.document.getStore();

    // A late call after the run has ended finds no sources or no window and does nothing.
    if (store == nullptr || rampSources.empty() || toolWindows.rampDialog == nullptr)
        return;

    {
        NoteSequence::ScopedBatch batch (*store);
        rampSourcesFromWindow (*store);
    }

    refresh();
}

void RollRampLauncher::applyRamp()
{
    auto* store = ctx.document.getStore();
    auto* window = toolWindows.rampDialog.get();

    // Kept before the notes are touched, so quick ramp repeats these settings even if this run
    // ends up changing nothing.
    if (window != nullptr)
    {
        const auto settings = window->getSettings();
        lastRampDepth = settings.depth;
        lastRampTime = settings.time;
        lastRampExtend = settings.extendMidi;
        lastRampAtEnd = settings.rampOut;
        lastRampRandomDepth = settings.randomDepth;
        lastRampShape = settings.shape;
    }

    if (store != nullptr && window != nullptr && ! rampSources.empty())
    {
        std::map<int, NoteData> before;
        std::uint64_t undoSerial = 0;

        {
            // The sources go back for the snapshot and are ramped again under it, in one publish
            NoteSequence::ScopedBatch batch (*store);
            // Must come before pushUndoState: the store still holds the last preview, and undo
            // would otherwise return to that ramp instead of the notes as they were at launch.
            restoreSources (*store);

            for (const auto& source : rampSources)
                if (const auto note = NoteEdits::findNote (*store, source.id))
                    before.emplace (source.id, *note);

            store->pushUndoState();
            // Read right after the push, while the newest step is still the one taken here;
            // giveBackUnchangedUndoStep uses it to name that step.
            undoSerial = store->newestUndoSerial();
            rampSourcesFromWindow (*store);
        }

        giveBackUnchangedUndoStep (store, undoSerial, before);
    }

    // Done last, since the ramp above needs both the copies and the window's settings.
    rampSources.clear();
    closeRampWindow();
    refresh();
}

void RollRampLauncher::cancelRamp()
{
    if (auto* store = ctx.document.getStore(); store != nullptr && ! rampSources.empty())
    {
        // No undo step is taken: the previews took none either, so writing the copies back is
        // enough.
        NoteSequence::ScopedBatch batch (*store);
        restoreSources (*store);
    }

    rampSources.clear();
    closeRampWindow();
    refresh();
}

void RollRampLauncher::closeRampWindow()
{
    auto& slot = toolWindows.rampDialog;

    if (slot == nullptr)
        return;

    // The callbacks go first because the window outlives this call. Its deletion is posted rather
    // than immediate, as Apply and Cancel arrive here from the window's own callbacks.
    slot->onPreview = nullptr;
    slot->onApply = nullptr;
    slot->onCancel = nullptr;
    slot->setVisible (false);
    releaseChildAsync (canvas, slot);
}

//==============================================================================
void RollRampLauncher::quickRamp()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ! ctx.selection.hasNotes())
        return;

    ctx.document.syncNotesFromStore();
    const auto settings = lastRampSettings();
    std::vector<RampSource> targets;

    // Unlike the window, this skips very short notes: 0.0005 beat is left out, 0.001 is taken. The
    // copies hold the notes as they stand now, with whatever ramp they already carry.
    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id) && note.length >= 0.001)
            targets.push_back ({ note.id, note.pitchPoints, note.start, note.length });

    // Notes all under 0.001 beat leave no undo step
    if (targets.empty())
        return;

    std::map<int, NoteData> before;
    std::uint64_t undoSerial = 0;

    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& target : targets)
            if (const auto note = NoteEdits::findNote (*store, target.id))
                before.emplace (target.id, *note);

        store->pushUndoState();
        undoSerial = store->newestUndoSerial();

        // Keyed by note id with a fixed seed, so a note's random depth does not depend on which
        // other notes are selected.
        for (const auto& target : targets)
            rampOneNote (*store, target, settings, depthFactorFor (settings, (std::uint32_t) target.id, 0u));
    }

    giveBackUnchangedUndoStep (store, undoSerial, before);
    refresh();
}

} // namespace velmora::ui

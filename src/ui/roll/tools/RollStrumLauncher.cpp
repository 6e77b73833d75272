/*
 * Strums notes by computing new starts and lengths from copies and writing them to the store's
 * live notes by id. strumNotes is the shared worker and records no undo step itself; applyStrum
 * and quickStrum wrap it in an edit that does. While a window run is open, strumSources holds the
 * notes as they were at launch. Preview and Apply write those back before strumming, so settings
 * replace each other instead of adding up. Apply and Cancel both clear the copies, close the
 * window and refresh the working copy and canvas.
 */
#include "ui/roll/tools/RollStrumLauncher.h"

#include "model/notes/sequence/NoteCurveRefit.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tools/StrumEngine.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/StrumDialog.h"

#include <algorithm>
#include <unordered_map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An open run uses the ids of its kept copies, so changing the roll's selection meanwhile does not
// change which notes are strummed.
std::set<int> strumSourceIds (const std::vector<NoteData>& sources)
{
    std::set<int> ids;

    for (const auto& n : sources)
        ids.insert (n.id);

    return ids;
}

// Preview and Apply share this conversion, so both read the window's controls in the same way.
// Only end mode 0 maintains the ends.
StrumOptions strumOptionsOf (const StrumDialog& window)
{
    StrumOptions options;
    options.amount = window.amount;
    options.direction = strumDirectionFromIndex (window.direction);
    options.maintainEnds = window.endMode == 0;
    options.shape = window.getShape();
    options.seed = (std::uint32_t) window.seed;
    return options;
}
} // namespace

bool strumNotes (NoteSequence& store, const std::vector<NoteData>& notes, const std::set<int>& selectedIds,
                 const StrumOptions& options)
{
    auto moves = strumMoves (notes, selectedIds, options);
    std::unordered_map<int, const NoteData*> given;

    // The pointers refer into notes and are used only by the filter below, before the store is
    // edited.
    for (const auto& n : notes)
        given.emplace (n.id, &n);

    // A note whose timing stays (the first of an Up chord, a zero share) is not written, so a strum that moves
    // nothing changes nothing
    moves.erase (std::remove_if (moves.begin(), moves.end(),
                                 [&given] (const StrumMove& m)
                                 {
                                     // Relies on each move carrying an id found in notes; at()
                                     // throws for an unknown one.
                                     const auto* n = given.at (m.id);
                                     // The comparison is with the given copy, not the live note,
                                     // so callers must make sure the store matches the copies
                                     // first.
                                     return n->start == m.start && n->length == m.length;
                                 }),
                 moves.end());

    // Leaves before an edit is opened on the store.
    if (moves.empty())
        return false;

    // One pass over the live notes finds every moved note (a missing id is skipped), one publish for them all
    auto edit = store.edit (NoteSequence::UndoStep::none);
    const NoteEdits::Scope scope (edit);
    auto& live = scope.notes();
    std::unordered_map<int, std::size_t> liveIndex;

    // Positions are looked up once per note instead of searching the list for each move. They stay
    // valid because the loop below resizes notes in place and neither adds nor removes any.
    for (std::size_t i = 0; i < live.size(); ++i)
        liveIndex.emplace (live[i].id, i);

    bool changed = false;

    // The resize call stands to the left of the || on purpose: with changed first,
    // short-circuiting would skip every note after the first one that changed.
    for (const auto& move : moves)
        if (const auto found = liveIndex.find (move.id); found != liveIndex.end())
            changed = resizeNoteKeepingCurveBeats (live.edit (found->second), move.start, move.length) || changed;

    if (changed)
        scope.publish();

    edit.commit();
    return changed;
}

//==============================================================================
RollStrumLauncher::RollStrumLauncher (const RollContext& context, RollToolWindows& windows,
                                      juce::Component& canvasComponent, RollToolLaunchers& owner)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , launchers (owner)
{
}

RollStrumLauncher::~RollStrumLauncher() = default;

// A window that exists but is hidden counts as not showing here, whereas showStrumDialog and
// cancelStrum test only whether it exists.
StrumDialog* RollStrumLauncher::getShowingWindow() const noexcept
{
    auto* window = toolWindows.strumDialog.get();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void RollStrumLauncher::refresh()
{
    // The sync comes first so that the repaint draws the notes just written.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollStrumLauncher::showStrumDialog()
{
    // A run still open ends first: its kept notes go back, so a relaunch never leaves an unrecorded preview behind
    if (toolWindows.strumDialog != nullptr)
        cancelStrum();

    // These checks follow the cancel above, so a relaunch that is refused here has still closed
    // the earlier run.
    if (launchers.blockedByOpenTool ("Strum") || ctx.document.getStore() == nullptr || ! ctx.selection.hasNotes())
        return;

    launchers.hideQuickStart();
    // Syncing before copying makes the kept notes match the store, since they are what Cancel
    // writes back.
    ctx.document.syncNotesFromStore();
    strumSources.clear();

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
            strumSources.push_back (note);

    // The selection may hold ids that the synced working copy no longer has, so it can be
    // non-empty while nothing was collected.
    if (strumSources.empty())
        return;

    auto& slot = toolWindows.strumDialog;
    slot = std::make_unique<StrumDialog>();
    auto& window = *slot;
    window.tempoBpm = tempoFollowedBy (ctx.rollHost);
    window.updateAmountLabel();
    window.setStrumKeyText (getKeyBindingMap().getKeyText (KeyMap::strum));

    // The slider's first notice arrives on the message loop, maybe after the window closed or the roll went:
    // only the open window of a living launcher previews
    window.onPreview = [safe = juce::WeakReference<RollStrumLauncher> (this), open = &window]
    {
        // The captured window pointer is only compared, never dereferenced, so it may outlive its
        // window.
        if (auto* l = safe.get(); l != nullptr && l->toolWindows.strumDialog.get() == open)
            l->previewStrum();
    };
    // These two capture this directly; closeStrumWindow clears them before it gives the window up.
    window.onApply = [this] { applyStrum(); };
    window.onCancel = [this] { cancelStrum(); };

    window.setBounds (RollToolLaunchers::placeBottomRight (canvas.getWidth(), canvas.getHeight(),
                                                           StrumDialog::baseWidth, StrumDialog::baseHeight));
    canvas.addAndMakeVisible (window);
    window.toFront (true);
}

void RollStrumLauncher::writeSourcesBack()
{
    // A note deleted meanwhile stays deleted
    if (auto* store = ctx.document.getStore(); store != nullptr && ! strumSources.empty())
        store->replaceNotesById (strumSources);
}

void RollStrumLauncher::previewStrum()
{
    auto* store = ctx.document.getStore();
    const auto* window = toolWindows.strumDialog.get();

    if (store == nullptr || window == nullptr || strumSources.empty())
        return;

    // The kept notes go back and are strummed again from them, in one publish
    {
        // The batch ends with this block, so both writes are finished before refresh reads the
        // store.
        NoteSequence::ScopedBatch batch (*store);
        // Needed even though the strum works from the copies: strumNotes skips a move that equals
        // the kept timing. Without this, a note shifted by the previous preview and left alone by
        // the new settings would keep its old shift.
        writeSourcesBack();
        strumNotes (*store, strumSources, strumSourceIds (strumSources), strumOptionsOf (*window));
    }

    refresh();
}

void RollStrumLauncher::applyStrum()
{
    auto* store = ctx.document.getStore();
    const auto* window = toolWindows.strumDialog.get();

    // The settings are remembered even when there is no store or no kept note to strum.
    if (window != nullptr)
    {
        const auto options = strumOptionsOf (*window);
        auto& last = ctx.tools.strum;
        last.amount = options.amount;
        // Stored as an integer that quickStrum passes to strumDirectionFromIndex, so the enum's
        // values must match the indices that function accepts.
        last.direction = (int) options.direction;
        last.keep = options.maintainEnds;
        lastStrumShape = options.shape;
        lastStrumSeed = options.seed;
        hasLastStrumSettings = true;

        // Back to the launch notes, then the strum under one undo step (taken only when a note moved), in one
        // publish
        if (store != nullptr && ! strumSources.empty())
        {
            NoteSequence::ScopedBatch batch (*store);
            // This must precede the undo edit: the step then holds the launch notes rather than
            // the last preview.
            writeSourcesBack();
            auto edit = store->edit (NoteSequence::UndoStep::take);
            strumNotes (*store, strumSources, strumSourceIds (strumSources), options);
            edit.commit();
        }
    }

    strumSources.clear();
    closeStrumWindow();
    refresh();
}

void RollStrumLauncher::cancelStrum()
{
    // Either a window or leftover copies is enough to go on, so a half-ended run is still cleaned
    // up.
    if (toolWindows.strumDialog == nullptr && strumSources.empty())
        return;

    // Must run before the copies are cleared, as they are the only record of the launch timing.
    writeSourcesBack();
    strumSources.clear();
    closeStrumWindow();
    refresh();
}

void RollStrumLauncher::closeStrumWindow()
{
    auto& slot = toolWindows.strumDialog;

    if (slot == nullptr)
        return;

    // The callbacks go before the window is handed over for release, so nothing it still sends
    // reaches the launcher.
    slot->onPreview = nullptr;
    slot->onApply = nullptr;
    slot->onCancel = nullptr;
    releaseChildAsync (canvas, slot);
}

//==============================================================================
void RollStrumLauncher::quickStrum()
{
    auto* store = ctx.document.getStore();

    if (launchers.blockedByOpenTool ("Strum") || store == nullptr || ! ctx.selection.hasNotes())
        return;

    ctx.document.syncNotesFromStore();
    const auto& last = ctx.tools.strum;
    StrumOptions options;
    options.amount = last.amount;
    options.direction = strumDirectionFromIndex (last.direction);
    options.maintainEnds = last.keep;
    options.shape = lastStrumShape;

    // Every quick strum in Random order differs
    if (options.direction == StrumDirection::random)
        lastStrumSeed = (std::uint32_t) juce::Random::getSystemRandom().nextInt();

    // For the other directions this is the seed of the last Apply, or of a Random quick strum made
    // since then.
    options.seed = lastStrumSeed;

    {
        auto edit = store->edit (NoteSequence::UndoStep::take);
        // Starts from the current notes rather than kept copies, so a second quick strum works on
        // the result of the first.
        strumNotes (*store, ctx.document.notes, ctx.selection.getNoteIds(), options);
        edit.commit();
    }

    refresh();
}

void RollStrumLauncher::runStrumCommand()
{
    // An open window takes precedence over a quick strum, even when settings from an earlier Apply
    // exist.
    if (auto* window = getShowingWindow())
    {
        window->toFront (true);
        return;
    }

    if (! ctx.selection.hasNotes())
        return;

    if (hasLastStrumSettings)
        quickStrum();
    else
        showStrumDialog();
}

} // namespace velmora::ui

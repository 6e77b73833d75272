/*
 * Replaces notes with their unison voices, either live from a window or at once with the last
 * settings. Unlike tools that keep a note's id, this one takes the source out of the store and
 * adds the voices as new notes. The window path therefore holds the source note with its index,
 * and the ids of the previewed voices, until apply or cancel settles them. Apply also remembers
 * the window's values, which the path without a window uses for each selected note.
 */
#include "model/tools/UnisonEngine.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/UnisonDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// Unison: one note becomes its detuned voices, written as fresh notes while the window is open
void RollToolLaunchers::showUnisonDialog()
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (blockedByExpressionTool ("Unison") || store == nullptr)
        return;

    // The window works on one note: the primary if there is one, otherwise the first id of the
    // selection.
    int sourceId = selection.getPrimaryId();

    if (sourceId < 0)
    {
        if (! selection.hasNotes())
            return;

        sourceId = *selection.getNoteIds().begin();
    }

    if (sourceId < 0)
        return;

    auto& slot = toolWindows.unisonDialog;

    // An open window is kept, and this test must come before the store is touched, as the fields
    // below still describe that window's source.
    if (slot != nullptr)
    {
        slot->toFront (true);
        return;
    }

    const auto all = store->copyNotes();
    const auto found =
        std::find_if (all.begin(), all.end(), [sourceId] (const NoteData& n) { return n.id == sourceId; });

    if (found == all.end())
        return;

    unisonSourceId = sourceId;
    unisonPreviewIds.clear();
    // The note is saved with its index in the sequence before it is removed, so that cancel has
    // both to put it back. The iterator points into the local copy and stays valid after the
    // removal.
    unisonSourceNote = { { (std::size_t) std::distance (all.begin(), found), *found } };
    store->removeNoteById (sourceId);

    slot = std::make_unique<UnisonDialog>();
    auto& window = *slot;
    window.sourceNote = *found;
    window.setUnisonKeyText (getKeyBindingMap().getKeyText (KeyMap::unison));
    // The window may still deliver a slider change after it closed (it is deleted on the message loop, maybe
    // after the roll): only the open window of a living roll previews
    window.onPreview =
        [safe = juce::WeakReference<RollToolLaunchers> (this), open = &window] (std::vector<NoteData> voices)
    {
        // The window's address is only compared, never followed, so a window that is already gone
        // does no harm here.
        if (auto* l = safe.get(); l != nullptr && l->toolWindows.unisonDialog.get() == open)
            l->previewUnison (std::move (voices));
    };
    window.onApply = [this] { applyUnison(); };
    window.onCancel = [this] { cancelUnison(); };

    window.setBounds (
        placeBottomRight (canvas.getWidth(), canvas.getHeight(), UnisonDialog::baseWidth, UnisonDialog::baseHeight));
    canvas.addAndMakeVisible (window);
    window.toFront (true);

    // The first preview: the source never stands absent from the store while the window shows
    window.regenerate();
}

void RollToolLaunchers::previewUnison (std::vector<NoteData> voices)
{
    // The ids of the voices are tracked in unisonPreviewIds, through which apply and cancel find
    // them later.
    writeFreshPreview (unisonPreviewIds, std::move (voices));
}

void RollToolLaunchers::applyUnison()
{
    // These values are taken while the window is still held; quickUnison builds its voices from
    // them.
    if (auto* window = toolWindows.unisonDialog.get())
    {
        lastUnisonVoices = window->getVoices();
        lastUnisonDetune = window->getDetuneSemitones();
        lastUnisonDepth = window->getEnvelope();
        hasLastUnisonSettings = true;
    }

    commitFreshPreview (unisonPreviewIds, unisonSourceNote);

    // Selecting must come before the ids are cleared below, or nothing would be selected.
    selectPreview (unisonPreviewIds);

    unisonSourceNote.clear();
    unisonSourceId = -1;
    unisonPreviewIds.clear();
    closeWindow (toolWindows.unisonDialog.get());
    refresh();
}

void RollToolLaunchers::cancelUnison()
{
    takeBackFreshPreview (unisonPreviewIds, unisonSourceNote);

    auto& selection = ctx.selection;
    // The source note becomes the selection again. With no source, the id of -1 gives an empty
    // selection and no primary.
    selection.setNoteIds (unisonSourceId >= 0 ? std::set<int> { unisonSourceId } : std::set<int> {});
    selection.setPrimaryId (unisonSourceId);

    unisonSourceNote.clear();
    unisonSourceId = -1;
    closeWindow (toolWindows.unisonDialog.get());
    refresh();
}

//==============================================================================
// Unison without its window
void RollToolLaunchers::quickUnison()
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (blockedByExpressionTool ("Unison") || store == nullptr)
        return;

    // The loop runs on this copy, so removing notes from the store does not disturb it.
    const auto sources = selectedWorkingNotes();

    if (sources.empty())
        return;

    std::set<int> voiceIds;
    int primary = -1;

    {
        NoteSequence::ScopedBatch batch (*store);
        // Saved before the first removal, so one undo brings back all the sources, however many
        // there are.
        store->pushUndoState();

        for (const auto& source : sources)
        {
            store->removeNoteById (source.id);

            // Only voices that the store accepted, with an id above 0, join the new selection. Two
            // sources of three voices each leave six selected notes, and the first one added
            // becomes the primary.
            for (const auto& voice : makeUnisonNotes (source, lastUnisonVoices, lastUnisonDetune, lastUnisonDepth))
                if (const int id = store->addNote (voice); id > 0)
                {
                    voiceIds.insert (id);

                    if (primary < 0)
                        primary = id;
                }
        }
    }

    selection.setNoteIds (voiceIds);
    selection.setPrimaryId (primary);
    refresh();
}

} // namespace velmora::ui

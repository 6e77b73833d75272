/*
 * Solos a note, or the whole selection when the note belongs to it, and ends solos again. The menu
 * label and the toggle both start from soloTargets and look for an unsoloed target, so the text
 * matches what a click does. The commands write the flags to the store first, then report the
 * count to the processor, re-read the document's notes and repaint.
 */
#include "ui/roll/playback/RollNoteSolo.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
std::set<int> RollNoteSolo::soloTargets (int noteId) const
{
    // With notes 3 and 5 selected, id 5 gives {3, 5} while id 8 gives just {8}.
    if (ctx.selection.containsNote (noteId))
    {
        auto targets = ctx.selection.getNoteIds();
        targets.insert (noteId);
        return targets;
    }

    return { noteId };
}

juce::String RollNoteSolo::soloMenuLabel (int noteId) const
{
    const auto targets = soloTargets (noteId);
    // Stays true when no note of the document is a target, so the label then reads "Unsolo".
    bool allSoloed = true;

    for (const auto& n : ctx.document.notes)
        if (targets.count (n.id) != 0 && ! n.solo)
            allSoloed = false;

    return juce::String (allSoloed ? "Unsolo " : "Solo ")
           + (targets.size() == 1 ? juce::String ("Note") : juce::String ((int) targets.size()) + " notes");
}

void RollNoteSolo::toggleNoteSolo (int noteId)
{
    const auto targets = soloTargets (noteId);

    // One unsoloed target is enough to solo them all: targets {3, 5} with only 3 soloed end up
    // both soloed.
    for (const auto& n : ctx.document.notes)
        if (targets.count (n.id) != 0 && ! n.solo)
        {
            soloNotes (targets);
            return;
        }

    // This ends solos outside the targets too.
    clearSolo();
}

void RollNoteSolo::soloNotes (const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (ctx.rollHost == nullptr || store == nullptr)
        return;

    NoteEdits::setSoloSet (*store, ids);
    // The count is read back from the store, so it must follow the write.
    ctx.rollHost->output().soloChanged (NoteEdits::countSoloedNotes (*store));
    ctx.document.syncNotesFromStore();

    ctx.services.showStatusMessage (ids.size() == 1
                                        ? juce::String ("Solo: every other note is muted. Right-click to unsolo.")
                                        : "Solo " + juce::String ((int) ids.size())
                                              + " notes: every other note is muted. Right-click to unsolo.",
                                    3000);
    ctx.services.repaintCanvas();
}

void RollNoteSolo::clearSolo()
{
    auto* store = ctx.document.getStore();

    if (ctx.rollHost == nullptr || store == nullptr)
        return;

    NoteEdits::setSoloSet (*store, {});
    ctx.rollHost->output().soloChanged (0);
    ctx.document.syncNotesFromStore();
    ctx.services.showStatusMessage ("Solo off", 1500);
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui

#include "ui/roll/PianoRollEditor.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
std::set<int> PianoRollEditor::soloTargets (int noteId) const
{
    if (selection.containsNote (noteId))
    {
        auto targets = selection.getNoteIds();
        targets.insert (noteId);
        return targets;
    }

    return { noteId };
}

juce::String PianoRollEditor::soloMenuLabel (int noteId) const
{
    const auto targets = soloTargets (noteId);
    bool allSoloed = true;

    for (const auto& n : document.notes)
        if (targets.count (n.id) != 0 && ! n.solo)
            allSoloed = false;

    return juce::String (allSoloed ? "Unsolo " : "Solo ")
           + (targets.size() == 1 ? juce::String ("Note") : juce::String ((int) targets.size()) + " notes");
}

void PianoRollEditor::toggleSolo (int noteId)
{
    const auto targets = soloTargets (noteId);

    for (const auto& n : document.notes)
        if (targets.count (n.id) != 0 && ! n.solo)
        {
            soloNotes (targets);
            return;
        }

    clearSolo();
}

void PianoRollEditor::soloNotes (const std::set<int>& ids)
{
    if (rollHost == nullptr || document.getStore() == nullptr)
        return;

    NoteEdits::setSoloSet (*document.getStore(), ids);
    rollHost->setSoloCount (NoteEdits::countSoloedNotes (*document.getStore()));
    document.syncNotesFromStore();

    showStatusMessage (ids.size() == 1 ? juce::String ("Solo: every other note is muted. Right-click to unsolo.")
                                       : "Solo " + juce::String ((int) ids.size())
                                             + " notes: every other note is muted. Right-click to unsolo.",
                       3000);
    repaint();
}

void PianoRollEditor::clearSolo()
{
    if (rollHost == nullptr || document.getStore() == nullptr)
        return;

    NoteEdits::setSoloSet (*document.getStore(), {});
    rollHost->setSoloCount (0);
    document.syncNotesFromStore();
    showStatusMessage ("Solo off", 1500);
    repaint();
}

} // namespace velmora::ui

/*
 * Builds the context menu of a pitch LFO, shows it without blocking and carries out the chosen
 * item. The note id and LFO index travel by value through the menu's callback, so the result
 * handler looks the note up again before it opens an LFO for editing.
 */
#include "PianoRollEditor.h"

#include "RollNoteCommands.h"

namespace
{
namespace pitchlfomenu
{
// Ids start at 1 because JUCE reports 0 when a menu is dismissed, which lands in the handler's
// default case.
enum : int
{
    edit = 1,
    bake = 2,
    remove = 3
};
} // namespace pitchlfomenu
} // namespace

//==============================================================================
RollMenu PianoRollEditor::buildPitchLfoMenu()
{
    RollMenu menu;
    menu.addItem (pitchlfomenu::edit, "Edit LFO")
        .addItem (pitchlfomenu::bake, "Bake LFO to Points")
        .addSeparator()
        .addItem (pitchlfomenu::remove, "Delete LFO");
    return menu;
}

void PianoRollEditor::showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<float> position)
{
    const auto screen = localPointToGlobal (position.roundToInt());
    // The editor may be deleted while the menu is open; the callback then finds a null pointer and
    // does nothing.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    buildPitchLfoMenu().toPopupMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
        [safe, noteId, lfoIndex] (int result)
        {
            if (auto* roll = safe.getComponent())
                roll->handlePitchLfoMenuResult (noteId, lfoIndex, result);
        });
}

void PianoRollEditor::handlePitchLfoMenuResult (int noteId, int lfoIndex, int result)
{
    switch (result)
    {
        case pitchlfomenu::edit:
        {
            // The note may have changed while the menu was up, so the index is checked against
            // fresh notes.
            syncNotesFromStore();

            // The LFO window opens on this LFO once the roll has it; until then the LFO opens on the canvas
            if (const auto* note = findWorkingNote (noteId);
                note != nullptr && lfoIndex >= 0 && lfoIndex < (int) note->lfos.size())
                setLfoEditTarget (noteId, lfoIndex);

            repaint();
            break;
        }
        case pitchlfomenu::bake:
            RollNoteCommands::bakeLfo (*this, noteId, lfoIndex);
            break;
        case pitchlfomenu::remove:
            RollNoteCommands::deleteLfo (*this, noteId, lfoIndex);
            break;
        default:
            break;
    }
}

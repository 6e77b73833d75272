/*
 * Opens the two right-click menus of the roll, one for a single note and one for a selection. Each
 * gathers the facts its items depend on, builds the menu from them and shows it without blocking.
 * The choice arrives later in a callback, which hands it to the matching result handler if the
 * editor still exists.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNoteMenuIds.h"
#include "ui/roll/RollSelectionMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::showNoteContextMenu (int noteId, juce::Point<float> position)
{
    // A negative id means no note was hit.
    if (noteId < 0)
        return;

    NoteMenuContext context;
    NoteMenuFacts facts;
    gatherNoteMenu (*this, noteId, position, context, facts);

    const auto options = RollMenu::optionsAt (*this, position);

    // The callback takes the context by value, since the local one is gone when the user picks an
    // item. Its editor pointer turns null if the roll is deleted meanwhile.
    buildNoteMenu (facts).toPopupMenu().showMenuAsync (options,
                                                       [context] (int result)
                                                       {
                                                           if (auto* roll = context.editor.getComponent())
                                                               roll->handleNoteMenuResult (result, context);
                                                       });
}

//==============================================================================
void PianoRollEditor::showSelectionMenu (int thisNoteId, juce::Point<float> position)
{
    const auto facts = gatherSelectionMenu (getContext(), *clipboard, thisNoteId);

    buildSelectionMenu (facts).toPopupMenu().showMenuAsync (
        RollMenu::optionsAt (*this, position),
        [safe = juce::Component::SafePointer<PianoRollEditor> (this), thisNoteId] (int result)
        {
            // A result of 0 means the menu was dismissed, so the handler receives real choices
            // only.
            if (auto* roll = safe.getComponent(); roll != nullptr && result != 0)
                roll->handleSelectionMenuResult (result, thisNoteId);
        });
}

} // namespace velmora::ui

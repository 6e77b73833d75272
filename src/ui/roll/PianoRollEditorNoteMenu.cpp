#include "engine/settings/AppSettings.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNoteMenuIds.h"

//==============================================================================
void PianoRollEditor::showNoteContextMenu (int noteId, juce::Point<float> position)
{
    if (noteId < 0)
        return;

    NoteMenuContext context;
    NoteMenuFacts facts;
    gatherNoteMenu (*this, noteId, position, context, facts);

    const auto screen = localPointToGlobal (position.roundToInt());
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ screen.x, screen.y, 1, 1 });

    buildNoteMenu (facts).toPopupMenu().showMenuAsync (options,
                                                       [context] (int result)
                                                       {
                                                           if (auto* roll = context.editor.getComponent())
                                                               roll->handleNoteMenuResult (result, context);
                                                       });
}

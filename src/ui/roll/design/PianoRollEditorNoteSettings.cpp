/*
 * Opens the Note Settings card for a keyboard row and carries out its result. A right press on a
 * key finds the row and shows the card, and the card's callbacks act only while it is still the
 * one in the tool windows' slot. Applying changes the row table first, then the key strip and the
 * processor's copy, and with Auto Color also the notes in the store, after which the working copy
 * is synced from it.
 */
#include "ui/roll/design/PianoRollEditorNoteSettings.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The card's top for a press at y: centred on it, kept below the header and above the roll's bottom. */
int noteSettingsTop (const PianoRollEditor& roll, float y, int height)
{
    const int header = (int) roll.getViewport().getNoteArea().getY();
    const int top = (int) (y - (float) height / 2.0f);

    if (top < header)
        return header;

    // The header limit is applied last, so in a roll too short for the card the top stays visible
    // and the bottom runs over. In a roll 600 high, a card of 200 pressed at y 580 would start at
    // 480 and is moved up to 396.
    return std::max (header, std::min (roll.getHeight() - height - 4, top));
}

} // namespace

//==============================================================================
void showCustomNoteSettings (PianoRollEditor& roll, int noteNumber, float y)
{
    auto& slot = roll.getToolWindows().customNoteSettingsDialog;
    // A card already open is released first, because assigning over it in the slot would delete it
    // at once.
    releaseChildAsync (roll, slot);

    const auto& rows = roll.getPaintPass().getHeaderChrome().getRowSettings();
    // A row without an entry opens the card with the defaults of RowSetting.
    RowSetting row;

    if (const auto found = rows.find (noteNumber); found != rows.end())
        row = found->second;

    slot = std::make_unique<CustomNoteSettingsDialog> (noteNumber, formatNoteName (roll.getKeyScale(), noteNumber),
                                                       row.customName, row.autoColour, row.colour);
    auto& card = *slot;

    // A card that has closed may still be called before its posted deletion: only the open card of a living roll
    // acts
    const auto forOpenCard =
        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), open = &card] (auto&& action)
    {
        if (safe != nullptr && safe->getToolWindows().customNoteSettingsDialog.get() == open)
            action (*safe);
    };

    card.onApply = [forOpenCard, noteNumber] (const CustomNoteSettingsDialog::Result& result)
    {
        forOpenCard (
            [&] (PianoRollEditor& owner)
            {
                // The result is used up before the card is dropped, as it is only a reference
                // handed in by the card.
                applyCustomNoteSettings (owner, noteNumber, result);
                owner.getCommands().getPostedCalls().dropCustomNoteSettingsLater();
            });
    };
    card.onCancel = [forOpenCard] {
        forOpenCard ([] (PianoRollEditor& owner)
                     { owner.getCommands().getPostedCalls().dropCustomNoteSettingsLater(); });
    };
    card.onAutoColourChanged = [forOpenCard, open = &card] (bool shown)
    {
        forOpenCard (
            [&] (PianoRollEditor& owner)
            {
                const int height = CustomNoteSettingsDialog::customNoteSettingsHeight (shown);
                // noteSettingsTop centres on its y, so half the new height is added to get the
                // present top back: a card at 300 growing to 240 passes 420 and stays at 300. It
                // moves up only when the new height would not fit above the bottom.
                const int top = noteSettingsTop (owner, (float) open->getY() + (float) height / 2.0f, height);
                open->setBounds (open->getX(), top, open->getWidth(), height);
            });
    };

    const int height = CustomNoteSettingsDialog::customNoteSettingsHeight (row.autoColour);
    card.setBounds (roll.getViewport().getKeyWidth() + 4, noteSettingsTop (roll, y, height),
                    CustomNoteSettingsDialog::customNoteSettingsWidth, height);
    roll.addAndMakeVisible (card);
    card.toFront (false);
    card.getNameField().grabKeyboardFocus();
}

bool pressCustomNoteSettingsKey (PianoRollEditor& roll, float x, float y)
{
    const auto area = roll.getViewport().getNoteArea();

    // Written as a negated test so that a NaN coordinate, which fails every comparison, counts as
    // no key.
    if (! (x >= 0.0f && x < area.getX() && y >= area.getY() && y < area.getBottom()))
        return false;

    const int key = roll.getViewport().yToNoteNumber (y);

    if (key < 0 || key > 127)
        return false;

    showCustomNoteSettings (roll, key, y);
    return true;
}

void applyCustomNoteSettings (PianoRollEditor& roll, int noteNumber, const CustomNoteSettingsDialog::Result& result)
{
    auto& rows = roll.getPaintPass().getHeaderChrome().getRowSettings();

    // A colour alone does not keep an entry: without Auto Color and without a name the row is
    // erased even if a colour was chosen.
    if (result.clear || (! result.autoColour && result.name.isEmpty()))
        rows.erase (noteNumber);
    else
        rows[noteNumber] = { result.name, result.autoColour, result.colour };

    auto& commands = roll.getCommands().getTuningCommands();
    commands.updateKeyStripWidth();
    commands.syncRowTableToProcessor();

    auto& document = roll.getWorkingCopy();
    auto* store = document.getStore();

    // Clearing a row or switching Auto Color off leaves the notes' colours as they are, so no undo
    // step is made.
    if (result.clear || ! result.autoColour || store == nullptr)
    {
        roll.repaint();
        return;
    }

    // Every note on the row takes the colour as one undo step; a row whose notes have it already keeps no step
    store->pushUndoState();
    // Taken after the undo push, so that only the replacements below can make the version differ.
    const auto before = store->getVersion();

    {
        const NoteSequence::ScopedBatch batch (*store);

        // The loop runs over the working copy, which stays unchanged while notes are replaced in
        // the store.
        for (const auto& working : document.notes)
        {
            if (working.pitch != noteNumber)
                continue;

            if (auto live = NoteEdits::findNote (*store, working.id))
            {
                auto recoloured = *live;
                takeRowColour (recoloured, result.colour);

                // Colour stops or a design default on the live note count as a change even when
                // both colours already match, so such notes are replaced too.
                if (recoloured.colourTop != live->colourTop || recoloured.colourBottom != live->colourBottom
                    || recoloured.customColours != live->customColours || ! live->colourStops.empty()
                    || live->designDefault)
                    store->replaceNoteById (working.id, recoloured);
            }
        }
    }

    // Compared after the inner scope has ended the batch. An equal version means no note was
    // replaced, and the step pushed above is taken back.
    if (store->getVersion() == before)
        store->revertToLastUndoState();

    document.syncNotesFromStore();
    roll.repaint();
}

} // namespace velmora::ui

/*
 * Carries out the item picked in the note menu or the selection menu. Both handlers give up
 * without a store and sync the working notes first, since the notes may have changed while the
 * menu was open. They then settle which notes the command is for and dispatch on the item id,
 * mostly to shared command helpers. The note menu has to weigh the clicked note against the
 * selection, and its commands differ in how they do so; the selection menu mostly takes the
 * selection as it is.
 */
#include "model/notes/NoteEdits.h"
#include "model/notes/PitchText.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PitchCurveCleanup.h"
#include "ui/roll/RollClipboard.h"
#include "ui/roll/RollLinkedNotes.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNoteMenuIds.h"
#include "ui/roll/RollSelectionMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The cleanup commands take a vector. Copying from a set gives them ids in ascending order without
// duplicates.
std::vector<int> toVector (const std::set<int>& ids) { return { ids.begin(), ids.end() }; }
} // namespace

// namespace

void PianoRollEditor::handleNoteMenuResult (int result, const NoteMenuContext& context)
{
    // The first test also covers a deleted editor, whose pointer is null and so never equals this.
    if (context.editor.getComponent() != this || document.getStore() == nullptr)
        return;

    // The extension runtime gets the note context and the first look at the result once it exists

    // A note deleted while the menu was open must not be acted on
    syncNotesFromStore();
    const int clicked = context.clickedNoteId;
    // Has to follow the sync above; before it, the lookup could still find a note that is already
    // deleted.
    const bool clickedExists = document.findWorkingNote (clicked) != nullptr;
    // The wider of two target sets: the whole selection and the clicked note as well. With 3 and 5
    // selected and 8 clicked it holds 3, 5 and 8.
    std::set<int> selectionPlusClicked = selection.getNoteIds();

    if (clickedExists)
        selectionPlusClicked.insert (clicked);

    // The narrower set: the selection if the click was inside it, otherwise the clicked note
    // alone. With 3 and 5 selected, clicking 5 gives 3 and 5, while clicking 8 gives just 8. It is
    // empty if the clicked note is gone and not selected.
    const std::set<int> focusTargets = selection.containsNote (clicked) ? selection.getNoteIds()
                                       : clickedExists                  ? std::set<int> { clicked }
                                                                        : std::set<int>();
    // Makes the clicked note the selection and the primary note, unless it is already selected. A
    // click inside a larger selection therefore keeps that selection whole.
    auto selectIfNeeded = [this, clicked, clickedExists]
    {
        if (clickedExists && ! selection.containsNote (clicked))
        {
            selection.setNoteIds ({ clicked });
            selection.setPrimaryId (clicked);
        }
    };

    switch (result)
    {
        case notemenu::copy:
        case notemenu::cut:
        {
            // Attached notes are added to the selection so that they travel with it. The clicked
            // note plays no part unless the result is empty.
            auto ids = NoteEdits::withAttachedNotes (*document.getStore(), selection.getNoteIds());

            if (ids.empty() && clickedExists)
                ids = { clicked };

            if (result == notemenu::copy)
                RollNoteCommands::copyNotes (getContext(), *clipboard, ids);
            else
                RollNoteCommands::cutNotes (getContext(), *clipboard, ids);

            break;
        }
        case notemenu::paste:
            clipboard->paste (false);
            break;
        case notemenu::duplicate:
        case notemenu::duplicateLinked:
            // A selection wins outright: with 3 and 5 selected and 8 clicked, 8 is not duplicated.
            // Both items share this call and differ only in the last argument.
            RollNoteCommands::duplicateNotes (getContext(),
                                              selection.hasNotes() ? selection.getNoteIds() : std::set<int> { clicked },
                                              result == notemenu::duplicateLinked);
            break;
        case notemenu::deleteNotes:
            // Acts on the selection alone; the clicked note is not added.
            RollNoteCommands::deleteNotes (getContext(), selection.getNoteIds());
            break;
        case notemenu::copyPitch:
            RollNoteCommands::copyPitch (getContext(), clicked);
            break;
        case notemenu::pastePitch:
            RollNoteCommands::pastePitch (getContext(), selectionPlusClicked);
            break;
        case notemenu::polishTake:
            // Uses the narrower set, so polishing a note outside the selection leaves the selected
            // notes untouched.
            PitchCurveCleanup::polishNotes (getContext(), toVector (focusTargets));
            repaint();
            break;
        case notemenu::captureVibrato:
            PitchCurveCleanup::captureVibrato (getContext(), toVector (focusTargets), clicked);
            break;
        case notemenu::alignNoteOn:
            RollNoteCommands::alignNoteOn (getContext(), selectionPlusClicked);
            break;
        case notemenu::removePitchPoints:
            PitchCurveCleanup::removePitchPoints (getContext(), toVector (focusTargets));
            repaint();
            break;
        case notemenu::convertToMidi:
            // Takes the wider set, unlike the two curve cleanups above, so selected notes are
            // converted together with a clicked note outside the selection.
            PitchCurveCleanup::convertToStandardMidi (getContext(), toVector (selectionPlusClicked));
            break;
        case notemenu::removeDuplicates:
            // Looking for duplicates within a single note makes no sense, so with fewer than two
            // notes selected an empty list is passed instead of the selection.
            PitchCurveCleanup::removeDuplicateNotes (
                getContext(), selection.noteCount() > 1 ? toVector (selection.getNoteIds()) : std::vector<int>());
            break;
        case notemenu::newLfo:
            // A negative span start means the context has no span for an LFO. The note must also
            // still exist, because the steps below edit it.
            if (context.lfoSpanStart < 0 || ! clickedExists)
                break;

            if (context.needsCurve)
            {
                // The undo state is pushed before the start point is added, so that undo can
                // return to the note without it. The sync afterwards brings the new point into the
                // working notes before the dialog opens.
                document.getStore()->pushUndoState();
                NoteEdits::addPitchStartPoint (*document.getStore(), clicked);
                syncNotesFromStore();
            }

            showLfoDialog (clicked, context.lfoSpanStart, context.lfoSpanEnd);
            break;
        case notemenu::bakeLfo:
            // The index was taken when the menu opened and says which of the clicked note's LFOs
            // is meant; the selection does not matter here.
            RollNoteCommands::bakeLfo (getContext(), clicked, context.lfoIndex);
            break;
        case notemenu::deleteLfo:
            RollNoteCommands::deleteLfo (getContext(), clicked, context.lfoIndex);
            break;
        case notemenu::bakeChop:
            RollNoteCommands::bakeChop (getContext(), clicked);
            break;
        case notemenu::deleteChop:
            RollNoteCommands::deleteChop (getContext(), clicked);
            break;
        case notemenu::quantize:
            // The dialog is opened without any note ids, so the selection has to be settled first.
            // The arpeggio and unison items follow the same order.
            selectIfNeeded();
            showQuantizeDialog();
            break;
        case notemenu::arpeggiate:
            selectIfNeeded();
            showArpDialog();
            break;
        case notemenu::unison:
            selectIfNeeded();
            showUnisonDialog();
            break;
        case notemenu::chop:
        case notemenu::simplify:
        case notemenu::adjustTiming:
        case notemenu::saveStamp:
        case notemenu::saveChopRhythm:
            // These open their tool windows once they exist
            selectIfNeeded();
            repaint();
            break;
        case notemenu::editChop:
            // Narrows the selection to the clicked note even if it was part of a larger one, which
            // selectIfNeeded would have kept.
            if (clickedExists)
            {
                selection.setNoteIds ({ clicked });
                selection.setPrimaryId (clicked);
            }

            repaint();
            break;
        case notemenu::defaultDesign:
            RollNoteCommands::useDefaultDesign (getContext(), selectionPlusClicked);
            break;
        case notemenu::opacity100:
        case notemenu::opacity75:
        case notemenu::opacity50:
        case notemenu::opacity25:
        case notemenu::opacity10:
        case notemenu::opacityReset:
        {
            // Indexed by the distance from opacity100, so the six ids must stay consecutive and in
            // the order of the case labels. The third, opacity50, gives index 2 and level 0.5; the
            // reset item is last and gives full opacity.
            static constexpr float levels[] = { 1.0f, 0.75f, 0.5f, 0.25f, 0.1f, 1.0f };
            RollNoteCommands::setOpacity (getContext(), selectionPlusClicked, levels[result - notemenu::opacity100]);
            break;
        }
        case notemenu::ghost:
            RollNoteCommands::toggleGhost (getContext(), selection.getNoteIds());
            break;
        case notemenu::solo:
            // Solo goes by the clicked note alone, whereas ghost above goes by the selection.
            toggleSolo (clicked);
            break;
        case notemenu::follow:
            RollNoteCommands::toggleFollow (getContext(), getFollow(), clicked);
            break;
        case notemenu::tuneFrom:
            showJiRatioDialog (selectionPlusClicked);
            break;
        case notemenu::removeRatioKeep:
        case notemenu::removeRatioSnap:
            // Both items run the same command, and the flag is true only for the snap variant.
            conformNotesToGrid (selectionPlusClicked, result == notemenu::removeRatioSnap);
            break;
        case notemenu::selectUnderneath:
            // The id was stored when the menu opened, with a negative value for none. It is looked
            // up again because that note may have been deleted since.
            if (context.underneathNoteId >= 0 && document.findWorkingNote (context.underneathNoteId) != nullptr)
            {
                selection.setNoteIds ({ context.underneathNoteId });
                selection.setPrimaryId (context.underneathNoteId);
                showStatusMessage ("Selected the note underneath (it draws on top while selected)", 4000);
                repaint();
            }

            break;
        default:
            // The channel items form one run of ids, and the offset into it is the channel
            // argument: channelAuto passes 0, the id after it 1. The ids must stay consecutive for
            // this to hold.
            if (result >= notemenu::channelAuto && result <= notemenu::channelLast)
                RollNoteCommands::setChannel (getContext(), selectionPlusClicked, result - notemenu::channelAuto,
                                              false);

            // Set Pitch, the Tune window, LFO editing, arpeggio, unison, transform, join, design and key triggers open their
            // windows and panels once those exist
            break;
    }
}

// Takes nonzero results only, as the menu callback drops 0. The clicked note matters just for solo
// and the link items.
void PianoRollEditor::handleSelectionMenuResult (int result, int thisNoteId)
{
    if (document.getStore() == nullptr)
        return;

    syncNotesFromStore();
    // This is a copy, so the ids handed to a command stay the same even if the command changes the
    // selection while it runs.
    const auto selected = selection.getNoteIds();

    switch (result)
    {
        case selectionmenu::deleteNotes:
            RollNoteCommands::deleteNotes (getContext(), selected);
            break;
        case selectionmenu::ghost:
            RollNoteCommands::toggleGhost (getContext(), selected);
            break;
        case selectionmenu::defaultDesign:
            RollNoteCommands::useDefaultDesign (getContext(), selected);
            break;
        // With 3 and 5 selected the ids are 3 and 5, whichever note is primary. With nothing
        // selected and 7 as the primary note they are just 7, and with neither the set is empty.
        case selectionmenu::copy:
        case selectionmenu::cut:
        {
            // The selection (or the primary note) grows by the notes attached to its leads
            const auto ids =
                selected.empty() && selection.hasPrimary() ? std::set<int> { selection.getPrimaryId() } : selected;

            if (result == selectionmenu::copy)
                RollNoteCommands::copyNotes (getContext(), *clipboard, ids);
            else
                RollNoteCommands::cutNotes (getContext(), *clipboard, ids);

            break;
        }
        case selectionmenu::paste:
            clipboard->paste (false);
            break;
        case selectionmenu::convertToMidi:
            PitchCurveCleanup::convertToStandardMidi (getContext(), toVector (selected));
            break;
        case selectionmenu::polishTake:
            PitchCurveCleanup::polishNotes (getContext(), toVector (selected));
            repaint();
            break;
        case selectionmenu::removePitchPoints:
            PitchCurveCleanup::removePitchPoints (getContext(), toVector (selected));
            repaint();
            break;
        case selectionmenu::deleteLfos:
            PitchCurveCleanup::deleteNoteLfos (getContext(), toVector (selected));
            repaint();
            break;
        case selectionmenu::setPitch:
            showSetPitchPrompt (getContext(), selected);
            break;
        case selectionmenu::arpeggiate:
            // Opened with the selection as it stands; thisNoteId is not selected first, as the
            // note menu would do.
            showArpDialog();
            break;
        case selectionmenu::unison:
            showUnisonDialog();
            break;
        case selectionmenu::solo:
            toggleSolo (thisNoteId);
            break;
        case selectionmenu::tuneFrom:
            showJiRatioDialog (selected);
            break;
        case selectionmenu::removeRatioKeep:
        case selectionmenu::removeRatioSnap:
            conformNotesToGrid (selected, result == selectionmenu::removeRatioSnap);
            break;
        // The link items are told apart by their offset from linkFirst, so their order in the id
        // list must not change.
        case selectionmenu::linkFirst:
            linkedNotes->linkNotesAsSmartCopies (thisNoteId);
            break;
        case selectionmenu::linkFirst + 2:
        case selectionmenu::linkFirst + 3:
            // Offsets 2 and 3 attach the selected notes to the clicked one, and the flag is true
            // only for offset 3.
            linkedNotes->attachSelectedNotesTo (thisNoteId, result == selectionmenu::linkFirst + 3);
            break;
        default:
            // Same offset rule as in the note menu, but the last argument is true here and the
            // targets are the selected notes only.
            if (result >= selectionmenu::channelAuto && result <= selectionmenu::channelLast)
                RollNoteCommands::setChannel (getContext(), selected, result - selectionmenu::channelAuto, true);

            // The link items belong to the linked-notes commands; the tool launchers open their windows once those
            // exist
            break;
    }
}

} // namespace velmora::ui

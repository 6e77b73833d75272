/*
 * Carries out the item chosen in the note menu or in the selection menu. Both handlers do nothing
 * without a note store. Apart from extension entries, they first bring the working copy up to date
 * with the store, then work out which notes the item is for and hand the work to the note
 * commands, the curve cleanup, the tool launchers or one of the parts. The note menu handler also
 * gets the context captured when the menu was built, so it looks the clicked note up again before
 * it forms its target sets.
 */
#include "ui/roll/commands/RollNoteMenu.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/PitchCurveCleanup.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/tools/RollChopRhythmSaver.h"
#include "ui/roll/tools/RollFlipTools.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollSetPitch.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/roll/tools/RollTuningCommands.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A set iterates in ascending order without repeats, so the vector the curve cleanup gets is
// sorted and unique.
std::vector<int> toVector (const std::set<int>& ids) { return { ids.begin(), ids.end() }; }
} // namespace

// Prepares three ways to name the target before the switch: the selection with the clicked note
// added, the focus targets, and a lambda that can make the clicked note the selection. Each case
// uses the one its command needs. With notes 3 and 5 selected and note 8 clicked, they give 3, 5
// and 8, then 8 alone, then a new selection of just 8.
void RollNoteMenu::handleNoteMenuResult (int result, const NoteMenuContext& context)
{
    if (ctx.document.getStore() == nullptr)
        return;

    // An extension entry runs with the clicked place as its context's "clicked" (the place exists for this run only)
    if (result >= 30000 && result <= 31999)
    {
        // The click place has to be set before the entry runs and cleared right after it;
        // otherwise an entry started later by another route would still see this note and beat.
        // This branch returns before the sync below, so the clicked id is passed on as it was
        // captured.
        extensions.setExtensionClickContext (context.clickedNoteId, context.beatAtPointer, context.noteNumberAtPointer);
        extensions.handleExtensionMenuResult (result);
        extensions.setExtensionClickContext (-1, 0.0, 0);
        return;
    }

    // A note deleted while the menu was open must not be acted on
    ctx.document.syncNotesFromStore();
    const int clicked = context.clickedNoteId;
    const bool clickedExists = ctx.document.findWorkingNote (clicked) != nullptr;
    // This is a copy, so adding the clicked note to it leaves the real selection untouched.
    std::set<int> selectionPlusClicked = ctx.selection.getNoteIds();

    if (clickedExists)
        selectionPlusClicked.insert (clicked);

    // The focus is the whole selection when the clicked note belongs to it, otherwise the clicked
    // note alone, and it is empty when that note is gone and not selected. Clicking 5 with 3 and 5
    // selected gives both; clicking 8 gives only 8.
    const std::set<int> focusTargets = ctx.selection.containsNote (clicked) ? ctx.selection.getNoteIds()
                                       : clickedExists                      ? std::set<int> { clicked }
                                                                            : std::set<int>();
    // Meant for tools that are given no note ids. A clicked note inside the selection leaves it as
    // it is, so the tool can still run on many notes; a note outside it replaces the selection and
    // becomes the primary note. A deleted note changes nothing.
    auto selectIfNeeded = [this, clicked, clickedExists]
    {
        if (clickedExists && ! ctx.selection.containsNote (clicked))
        {
            ctx.selection.setNoteIds ({ clicked });
            ctx.selection.setPrimaryId (clicked);
        }
    };

    switch (result)
    {
        case notemenu::copy:
        case notemenu::cut:
        {
            // Takes the selection together with its attached notes and falls back to the clicked
            // note only when that set is empty. A clicked note outside a non-empty selection is
            // not added here.
            auto ids = NoteEdits::withAttachedNotes (*ctx.document.getStore(), ctx.selection.getNoteIds());

            if (ids.empty() && clickedExists)
                ids = { clicked };

            if (result == notemenu::copy)
                RollNoteCommands::copyNotes (ctx, clipboard, ids);
            else
                RollNoteCommands::cutNotes (ctx, clipboard, ids);

            break;
        }
        case notemenu::paste:
            clipboard.paste (false);
            break;
        case notemenu::duplicate:
        case notemenu::duplicateLinked:
            // An existing selection takes precedence and the clicked note is not added to it. The
            // last argument is true only for the linked variant.
            RollNoteCommands::duplicateNotes (
                ctx, ctx.selection.hasNotes() ? ctx.selection.getNoteIds() : std::set<int> { clicked },
                result == notemenu::duplicateLinked);
            break;
        case notemenu::deleteNotes:
            RollNoteCommands::deleteNotes (ctx, ctx.selection.getNoteIds());
            break;
        case notemenu::setPitch:
            parts.setPitchPanel.openSetPitchPanel ({}, selectionPlusClicked);
            break;
        // Copying reads the clicked note alone, while pasting below writes to the selection and
        // also to a clicked note that lies outside it.
        case notemenu::copyPitch:
            RollNoteCommands::copyPitch (ctx, clicked);
            break;
        case notemenu::pastePitch:
            RollNoteCommands::pastePitch (ctx, selectionPlusClicked);
            break;
        case notemenu::polishTake:
            // An open LFO window on one of the notes follows its settled curve
            if (PitchCurveCleanup::polishNotes (ctx, toVector (focusTargets)) > 0)
                parts.pitchLfo.syncLfoDialogToNote();

            // Repaints whatever the result was; the result only decides whether the LFO window is
            // refreshed.
            ctx.services.repaintCanvas();
            break;
        case notemenu::captureVibrato:
            PitchCurveCleanup::captureVibrato (ctx, toVector (focusTargets), clicked);
            break;
        case notemenu::alignNoteOn:
            RollNoteCommands::alignNoteOn (ctx, selectionPlusClicked);
            break;
        case notemenu::removePitchPoints:
            PitchCurveCleanup::removePitchPoints (ctx, toVector (focusTargets));
            ctx.services.repaintCanvas();
            break;
        case notemenu::convertToMidi:
            PitchCurveCleanup::convertToStandardMidi (ctx, toVector (selectionPlusClicked));
            break;
        case notemenu::removeDuplicates:
            // Two or more selected notes are passed as the notes to look at. With none or one
            // selected the list is empty instead, because a single note has no partner it could be
            // a duplicate of.
            PitchCurveCleanup::removeDuplicateNotes (
                ctx, ctx.selection.noteCount() > 1 ? toVector (ctx.selection.getNoteIds()) : std::vector<int>());
            break;
        case notemenu::newLfo:
            // The span was captured when the menu was built. A negative start means there is none
            // to cover, so nothing is edited and no window opens.
            if (context.lfoSpanStart < 0 || ! clickedExists)
                break;

            if (context.needsCurve)
            {
                // The undo state is pushed before the start point is added, so undoing brings back
                // the curve as it was. The sync afterwards puts the new point into the working
                // copy; without it the LFO window would open while that copy still held the old
                // curve.
                ctx.document.getStore()->pushUndoState();
                NoteEdits::addPitchStartPoint (*ctx.document.getStore(), clicked);
                ctx.document.syncNotesFromStore();
            }

            parts.pitchLfo.showLfoDialog (clicked, context.lfoSpanStart, context.lfoSpanEnd);
            break;
        case notemenu::editLfo:
            // An index of -1 means that the pointer was over no pitch LFO when the menu was built.
            if (clickedExists && context.lfoIndex >= 0)
                parts.pitchLfoMenu.editLfo (clicked, context.lfoIndex);
            break;
        case notemenu::bakeLfo:
            RollNoteCommands::bakeLfo (ctx, clicked, context.lfoIndex);
            break;
        case notemenu::deleteLfo:
            RollNoteCommands::deleteLfo (ctx, clicked, context.lfoIndex);
            break;
        case notemenu::bakeChop:
            RollNoteCommands::bakeChop (ctx, clicked);
            break;
        case notemenu::deleteChop:
            RollNoteCommands::deleteChop (ctx, clicked);
            break;
        case notemenu::quantize:
            // The dialog gets no note ids, so the clicked note has to be in the selection before
            // it opens. The same holds for the other tool cases that make this call first.
            selectIfNeeded();
            toolLaunchers.showQuantizeDialog();
            break;
        case notemenu::arpeggiate:
            selectIfNeeded();
            toolLaunchers.showArpDialog();
            break;
        case notemenu::unison:
            selectIfNeeded();
            toolLaunchers.showUnisonDialog();
            break;
        case notemenu::ramp:
            selectIfNeeded();
            toolLaunchers.showRampDialog();
            break;
        // Works on selected points and not on notes, so the note selection is left as it is.
        case notemenu::joinPoints:
            toolLaunchers.getJoinTool().joinSelectedPoints();
            break;
        case notemenu::chop:
            selectIfNeeded();
            toolLaunchers.showChopDialog (-1, -1);
            break;
        case notemenu::simplify:
            selectIfNeeded();
            // The tab is read when the item is carried out, so it is the one the expression panel
            // shows now and not a value captured with the menu.
            toolLaunchers.getSimplify().simplifySelection (parts.exprPanel.getTab());
            ctx.services.repaintCanvas();
            break;
        case notemenu::adjustTiming:
            selectIfNeeded();
            ctx.services.showAdjustTiming (0);
            break;
        case notemenu::saveStamp:
            selectIfNeeded();
            // Shows the selection that the line above may have changed before the card opens.
            ctx.services.repaintCanvas();
            parts.saveStampCard.openSaveStampCard();
            break;
        case notemenu::saveChopRhythm:
            selectIfNeeded();
            ctx.services.repaintCanvas();
            toolLaunchers.getChopRhythmSaver().saveSelectionAsChopRhythm();
            break;
        case notemenu::editChop:
            if (clickedExists)
            {
                // Unlike selectIfNeeded, this narrows the selection even if the clicked note was
                // one of several selected, so the chop window opens with this note alone selected.
                ctx.selection.setNoteIds ({ clicked });
                ctx.selection.setPrimaryId (clicked);
                toolLaunchers.showChopDialog (-1, -1);
            }

            ctx.services.repaintCanvas();
            break;
        case notemenu::changeDesign:
            if (clickedExists)
                parts.noteDesign.openNoteDesignPanel (clicked);

            break;
        case notemenu::defaultDesign:
            parts.noteDesign.resetDesignOfNotes (selectionPlusClicked);
            break;
        case notemenu::opacity100:
        case notemenu::opacity75:
        case notemenu::opacity50:
        case notemenu::opacity25:
        case notemenu::opacity10:
        case notemenu::opacityReset:
        {
            // The index is the distance from opacity100, so the order here must match the ids:
            // opacity25 is 33, 33 - 30 = 3, and levels[3] is 0.25. The last entry gives the reset
            // item the same 1.0 as full opacity. A new level needs an id in the run and an entry
            // at the same place.
            static constexpr float levels[] = { 1.0f, 0.75f, 0.5f, 0.25f, 0.1f, 1.0f };
            RollNoteCommands::setOpacity (ctx, selectionPlusClicked, levels[result - notemenu::opacity100]);
            break;
        }
        case notemenu::ghost:
            RollNoteCommands::toggleGhost (ctx, ctx.selection.getNoteIds());
            break;
        case notemenu::solo:
            parts.noteSolo.toggleNoteSolo (clicked);
            break;
        case notemenu::keyFromAny:
        case notemenu::keyFromOwn:
        case notemenu::keyAddToPlaying:
            // Three items share this call and differ in its two flags: keyFromAny passes true and
            // false, keyFromOwn passes false twice, and keyAddToPlaying passes false and true.
            if (clickedExists)
                triggers.addGestureTrigger (clicked, result == notemenu::keyFromAny,
                                            result == notemenu::keyAddToPlaying);
            break;
        case notemenu::follow:
            RollNoteCommands::toggleFollow (ctx, parts.follow, clicked);
            break;
        case notemenu::tuneJust:
            toolLaunchers.getTuneLauncher().showTuneDialog();
            break;
        case notemenu::tuneFrom:
            // The owner may leave this callback unset, and the item then has no effect.
            if (links.showJiRatioDialog != nullptr)
                links.showJiRatioDialog (selectionPlusClicked);
            break;
        case notemenu::removeRatioKeep:
        case notemenu::removeRatioSnap:
            // Both items use the same notes; the flag is true only for the snap variant.
            parts.tuningCommands.conformNotesToGrid (selectionPlusClicked, result == notemenu::removeRatioSnap);
            break;
        case notemenu::transform:
            selectIfNeeded();
            parts.freeTransform.startStretch();
            break;
        case notemenu::selectUnderneath:
            // The hidden note was found when the menu was built, so it is looked up again in the
            // freshly synced working copy. Without this check the id of a deleted note could
            // become the selection.
            if (context.underneathNoteId >= 0 && ctx.document.findWorkingNote (context.underneathNoteId) != nullptr)
            {
                ctx.selection.setNoteIds ({ context.underneathNoteId });
                ctx.selection.setPrimaryId (context.underneathNoteId);
                ctx.services.showStatusMessage ("Selected the note underneath (it draws on top while selected)", 4000);
                ctx.services.repaintCanvas();
            }

            break;
        default:
            // A channel item is read from its offset to channelAuto: 9100 gives 0 and 9103 gives
            // 3. Results outside the range, including the 0 of a dismissed menu, end here without
            // effect.
            if (result >= notemenu::channelAuto && result <= notemenu::channelLast)
                RollNoteCommands::setChannel (ctx, selectionPlusClicked, result - notemenu::channelAuto, false);

            break;
    }
}

// The targets here are the selection alone. The note the menu was opened on matters only to items
// that need one particular note, such as solo, the design panel and some of the link items, and it
// may be -1.
void RollNoteMenu::handleSelectionMenuResult (int result, int thisNoteId)
{
    if (ctx.document.getStore() == nullptr)
        return;

    ctx.document.syncNotesFromStore();
    // This copy is taken after the sync, so a command that changes the selection while it runs
    // does not change the set it was given.
    const auto selected = ctx.selection.getNoteIds();

    switch (result)
    {
        case selectionmenu::deleteNotes:
            RollNoteCommands::deleteNotes (ctx, selected);
            break;
        case selectionmenu::ghost:
            RollNoteCommands::toggleGhost (ctx, selected);
            break;
        case selectionmenu::changeDesign:
        {
            // The panel opens on the note the menu was opened on, else the primary note, else the first selected
            int designNote =
                ctx.document.findWorkingNote (thisNoteId) != nullptr ? thisNoteId : ctx.selection.getPrimaryId();

            // For a menu opened on no note, with a primary note that no longer exists and notes 4
            // and 9 selected, this picks 4, the lowest id. With an empty selection the lookup
            // below fails and no panel opens.
            if (ctx.document.findWorkingNote (designNote) == nullptr && ! selected.empty())
                designNote = *selected.begin();

            if (ctx.document.findWorkingNote (designNote) != nullptr)
                parts.noteDesign.openNoteDesignPanel (designNote);

            break;
        }
        case selectionmenu::defaultDesign:
            parts.noteDesign.resetDesignOfNotes (selected);
            break;
        // The primary note stands in only when nothing is selected.
        case selectionmenu::copy:
        case selectionmenu::cut:
        {
            // The selection (or the primary note) grows by the notes attached to its leads
            const auto ids = selected.empty() && ctx.selection.hasPrimary()
                                 ? std::set<int> { ctx.selection.getPrimaryId() }
                                 : selected;

            if (result == selectionmenu::copy)
                RollNoteCommands::copyNotes (ctx, clipboard, ids);
            else
                RollNoteCommands::cutNotes (ctx, clipboard, ids);

            break;
        }
        case selectionmenu::paste:
            clipboard.paste (false);
            break;
        // The tool cases of this menu start straight away, without the selectIfNeeded step of the
        // note menu, because the selection is already their target.
        case selectionmenu::simplify:
            toolLaunchers.getSimplify().simplifySelection (parts.exprPanel.getTab());
            ctx.services.repaintCanvas();
            break;
        case selectionmenu::simplifyLane:
            toolLaunchers.getSimplify().showExpressionSimplifyDialog (parts.exprPanel.getTab());
            ctx.services.repaintCanvas();
            break;
        case selectionmenu::convertToMidi:
            PitchCurveCleanup::convertToStandardMidi (ctx, toVector (selected));
            break;
        case selectionmenu::polishTake:
            if (PitchCurveCleanup::polishNotes (ctx, toVector (selected)) > 0)
                parts.pitchLfo.syncLfoDialogToNote();

            ctx.services.repaintCanvas();
            break;
        case selectionmenu::removePitchPoints:
            PitchCurveCleanup::removePitchPoints (ctx, toVector (selected));
            ctx.services.repaintCanvas();
            break;
        case selectionmenu::deleteLfos:
            PitchCurveCleanup::deleteNoteLfos (ctx, toVector (selected));
            ctx.services.repaintCanvas();
            break;
        case selectionmenu::setPitch:
            // Opens a prompt for the selection, where the note menu opens the Set Pitch panel.
            RollSetPitch::showSetPitchPrompt (ctx, selected);
            break;
        case selectionmenu::arpeggiate:
            toolLaunchers.showArpDialog();
            break;
        case selectionmenu::unison:
            toolLaunchers.showUnisonDialog();
            break;
        case selectionmenu::strum:
            toolLaunchers.showStrumDialog();
            break;
        case selectionmenu::ramp:
            toolLaunchers.showRampDialog();
            break;
        case selectionmenu::join:
            toolLaunchers.quickJoin();
            break;

        case selectionmenu::transform:
            parts.freeTransform.startStretch();
            break;

        case selectionmenu::chop:
            toolLaunchers.showChopDialog (-1, -1);
            break;
        case selectionmenu::saveChopRhythm:
            toolLaunchers.getChopRhythmSaver().saveSelectionAsChopRhythm();
            break;
        case selectionmenu::saveStamp:
            parts.saveStampCard.openSaveStampCard();
            break;

        case selectionmenu::flipHorizontal:
        case selectionmenu::flipVertical:
            if (result == selectionmenu::flipHorizontal)
                toolLaunchers.getFlipTools().flipSelectionHorizontal();
            else
                toolLaunchers.getFlipTools().flipSelectionVertical();

            break;
        case selectionmenu::timeStretch:
            toolLaunchers.getFlipTools().showTimeStretchDialog();
            break;
        case selectionmenu::adjustTiming:
            ctx.services.showAdjustTiming (0);
            break;
        case selectionmenu::solo:
            parts.noteSolo.toggleNoteSolo (thisNoteId);
            break;
        case selectionmenu::tune:
            toolLaunchers.getTuneLauncher().showTuneDialog();
            break;
        case selectionmenu::tuneFrom:
            if (links.showJiRatioDialog != nullptr)
                links.showJiRatioDialog (selected);
            break;
        case selectionmenu::removeRatioKeep:
        case selectionmenu::removeRatioSnap:
            parts.tuningCommands.conformNotesToGrid (selected, result == selectionmenu::removeRatioSnap);
            break;
        // The link items are told apart by offset: 90 links, 91 unlinks, 92 and 93 attach, 94
        // detaches and 95 deals with keyswitches. The same offsets must be used where the menu is
        // built, or a label would start another action.
        case selectionmenu::linkFirst:
            linkedNotes.linkNotesAsSmartCopies (thisNoteId);
            break;
        case selectionmenu::linkFirst + 1:
            linkedNotes.unlinkSelectedNotes();
            break;
        case selectionmenu::linkFirst + 2:
        case selectionmenu::linkFirst + 3:
            // The flag is true for linkFirst + 3 alone, which is all that separates the two attach
            // items here.
            linkedNotes.attachSelectedNotesTo (thisNoteId, result == selectionmenu::linkFirst + 3);
            break;
        case selectionmenu::linkFirst + 4:
            linkedNotes.detachSelectedNotes();
            break;
        case selectionmenu::linkLast:
            linkedNotes.attachKeyswitchesToTheirNotes (thisNoteId);
            break;
        default:
            // The offset is the channel, as in the note menu, so 9115 gives 15. The last argument
            // is true here and false there.
            if (result >= selectionmenu::channelAuto && result <= selectionmenu::channelLast)
                RollNoteCommands::setChannel (ctx, selected, result - selectionmenu::channelAuto, true);

            break;
    }
}

} // namespace velmora::ui

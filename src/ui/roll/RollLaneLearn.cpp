/*
 * Applies the results of the lane menus and pickers to the roll. Lane changes go to the note
 * sequence's lane store first and are then copied into the document, from which the roll takes the
 * lane to show. A learn spans two calls: handleAddLaneResult adds a placeholder lane and records
 * its id and the message counter in the menu state, and completeLearn later fills that lane in.
 * The two pickers write a lane id into notes through RollNoteCommands.
 */
#include "ui/roll/RollLaneLearn.h"

#include "model/notes/ModelHelpers.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNoteCommands.h"

namespace
{
void makeActive (PianoRollEditor& roll, int laneId) { roll.getExpressionPanel().showCCLane (laneId); }
} // namespace

void RollLaneLearn::handleAddLaneResult (PianoRollEditor& roll, int code, const MidiLearnSlot* learnSource)
{
    auto* store = roll.getNoteSequence();

    if (store == nullptr)
        return;

    auto& state = roll.getMenuState();

    if (code == -99)
    {
        // Controller 1 and this name are placeholders until completeLearn overwrites them with
        // those of the received message.
        store->getCCLanes().addLane (1, "Learning...");
        roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

        if (! roll.getDocument().ccLanes.empty())
        {
            // The new lane is taken to be the last one in the copied list, so this relies on the
            // store appending lanes.
            makeActive (roll, roll.getDocument().ccLanes.back().id);
            state.learnTargetLaneId = roll.getDocument().ccLanes.back().id;

            // The counter at this moment is the baseline: if it reads 7 now, completeLearn keeps
            // returning false until it reads something else. Without a source the earlier baseline
            // stays.
            if (learnSource != nullptr)
                state.learnBaseline = (int) learnSource->getCounter();
        }
    }
    else if (code < -999)
    {
        // The hosted synth's parameter names are not reachable from the roll yet
        const int slot = -code - 1000;
        // Code -1000 is slot 0 and is named "Param 1"; code -1003 is slot 3 and is named "Param
        // 4".
        const juce::String name = "Param " + juce::String (slot + 1);
        int laneId = -1;

        // A lane that already carries this code is reused, so choosing the same parameter again
        // selects its lane instead of adding another.
        for (const auto& lane : store->getCCLanes().copyLanes())
            if (lane.cc == code)
            {
                laneId = lane.id;
                break;
            }

        if (laneId < 0)
        {
            laneId = store->getCCLanes().addLane (code, name);
            store->getCCLanes().setLaneName (laneId, name);
        }

        roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

        // The lane is made active by its id, not as the last in the list, because a reused lane
        // can stand anywhere.
        if (! roll.getDocument().ccLanes.empty())
            makeActive (roll, laneId);
    }
    else
    {
        // No search for an existing lane is made here, unlike for parameter slots.
        store->getCCLanes().addLane (code, controllerName (code));
        roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

        if (! roll.getDocument().ccLanes.empty())
            makeActive (roll, roll.getDocument().ccLanes.back().id);
    }

    roll.repaint();
}

bool RollLaneLearn::completeLearn (PianoRollEditor& roll, const MidiLearnSlot::Value& last)
{
    auto& state = roll.getMenuState();

    // A negative target id means that no learn is waiting. The counter is only tested for being
    // different, not for being larger.
    if (state.learnTargetLaneId < 0 || (int) last.counter == state.learnBaseline)
        return false;

    if (auto* store = roll.getNoteSequence())
    {
        store->getCCLanes().findLaneForEdit (state.learnTargetLaneId,
                                             [&last] (CCAutomationLane& lane)
                                             {
                                                 lane.cc = last.number;
                                                 lane.channel = last.channel;
                                                 lane.name = controllerName (last.number);
                                             });
        // The edit is published before the lanes are copied, so that the document receives the
        // learned controller.
        store->getCCLanes().publishLanesIfChanged();
        roll.getDocument().ccLanes = store->getCCLanes().copyLanes();
    }

    // The target is cleared even when there is no note sequence, so the learn ends with the first
    // new message and later ones leave the lane alone.
    state.learnTargetLaneId = -1;
    roll.repaint();
    return true;
}

namespace
{
/** The notes a lane picker sets: the chosen notes and the note panel's note. */
std::vector<int> pickerTargets (const std::set<int>& noteIds, int panelNoteId)
{
    // The set drops duplicates, so a panel note that is also selected is edited once: notes 4 and
    // 9 with panel note 4 give 4 and 9. A negative panel id means no panel note.
    auto targets = noteIds;

    if (panelNoteId >= 0)
        targets.insert (panelNoteId);

    return { targets.begin(), targets.end() };
}
} // namespace

void RollLaneLearn::applyWidthSourceLane (PianoRollEditor& roll, int itemId, const std::set<int>& noteIds,
                                          int panelNoteId)
{
    // A popup menu reports 0 when it is dismissed. Item ids are therefore one above the lane id,
    // which lets lane 0 be chosen as item 1.
    if (itemId <= 0)
        return;

    const int laneId = itemId - 1;
    RollNoteCommands::editEachNote (roll, pickerTargets (noteIds, panelNoteId), RollNoteCommands::everyNote,
                                    [laneId] (NoteData& n)
                                    {
                                        // The source kind and the lane id are set together, since
                                        // the id only matters to a note whose width comes from a
                                        // CC lane.
                                        n.widthSource = toInt (NoteExprSource::ccLane);
                                        n.widthCCLane = laneId;
                                        n.widthRange = juce::jlimit (0, 2, n.widthRange);
                                        return true;
                                    });

    // The note panel closes here once it exists
    roll.repaint();
}

void RollLaneLearn::applyExprColourLane (PianoRollEditor& roll, int itemId, const std::set<int>& noteIds,
                                         int panelNoteId)
{
    if (itemId <= 0)
        return;

    const int laneId = itemId - 1;
    RollNoteCommands::editEachNote (roll, pickerTargets (noteIds, panelNoteId), RollNoteCommands::everyNote,
                                    [laneId] (NoteData& n)
                                    {
                                        // Only the lane id changes here; unlike the width picker,
                                        // no source kind is switched.
                                        n.exprCCLane = laneId;
                                        return true;
                                    });

    roll.repaint();
}

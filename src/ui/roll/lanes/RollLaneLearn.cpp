/*
 * Applies the choice made in the add-lane menu and carries a controller learn from start to
 * finish. Lanes are edited in the document's store first, then copied back into
 * ctx.document.ccLanes, which the rest of the roll's code here reads. A learn is held in ctx.menus
 * as a waiting lane id and a counter stamp; it ends once completeLearn sees a counter that differs
 * from the stamp.
 */
#include "ui/roll/lanes/RollLaneLearn.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void makeActive (const RollContext& ctx, int laneId) { ctx.services.showCCLane (laneId); }
} // namespace

void RollLaneLearn::handleAddLaneResult (const RollContext& ctx, int code, const MidiLearnSlot* learnSource)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    auto& state = ctx.menus;

    if (code == -99)
    {
        // The controller number and name are placeholders that completeLearn overwrites with those
        // of the learned message.
        store->getCCLanes().addLane (1, "Learning...");
        ctx.document.ccLanes = store->getCCLanes().copyLanes();

        if (! ctx.document.ccLanes.empty())
        {
            // The last lane of the fresh copy is taken as the one just added, so the copy has to
            // be refreshed before this.
            makeActive (ctx, ctx.document.ccLanes.back().id);
            state.learningLaneId = ctx.document.ccLanes.back().id;

            // Stamping the current counter keeps a message that arrived before the learn from
            // ending it at once.
            if (learnSource != nullptr)
                state.learnStamp = (int) learnSource->getCounter();
        }
    }
    else if (code < -999)
    {
        // Code -1000 is slot 0 and -1003 is slot 3, whose fallback name is "Param 4".
        const int slot = -code - 1000;
        juce::String name = ctx.rollHost != nullptr ? ctx.rollHost->lanes().mappedParameterName (slot) : juce::String();

        if (name.isEmpty())
            name = "Param " + juce::String (slot + 1);

        int laneId = -1;

        // A parameter lane stores the menu code itself as its cc, so choosing the same slot again
        // finds the existing lane instead of adding a second one.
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

        ctx.document.ccLanes = store->getCCLanes().copyLanes();

        if (! ctx.document.ccLanes.empty())
            makeActive (ctx, laneId);
    }
    else
    {
        store->getCCLanes().addLane (code, controllerName (code));
        ctx.document.ccLanes = store->getCCLanes().copyLanes();

        if (! ctx.document.ccLanes.empty())
            makeActive (ctx, ctx.document.ccLanes.back().id);
    }

    ctx.services.repaintCanvas();
}

const MidiLearnSlot* RollLaneLearn::learnSourceOf (const RollContext& ctx)
{
    return ctx.rollHost != nullptr ? ctx.rollHost->lanes().getControllerLearn() : nullptr;
}

void RollLaneLearn::startLearn (const RollContext& ctx, int laneId)
{
    ctx.menus.learningLaneId = laneId;

    if (const auto* source = learnSourceOf (ctx))
        ctx.menus.learnStamp = (int) source->getCounter();
}

bool RollLaneLearn::completeLearnFromHost (const RollContext& ctx)
{
    const auto* source = learnSourceOf (ctx);
    // The lane id is tested before the source, so the slot is read only while a learn is waiting.
    return ctx.menus.learningLaneId >= 0 && source != nullptr && completeLearn (ctx, source->read());
}

bool RollLaneLearn::completeLearn (const RollContext& ctx, const MidiLearnSlot::Value& last)
{
    auto& state = ctx.menus;

    // Any change of the counter counts, not just an increase. Both sides have gone through the
    // same cast to int, so they compare alike.
    if (state.learningLaneId < 0 || (int) last.counter == state.learnStamp)
        return false;

    if (auto* store = ctx.document.getStore())
    {
        store->getCCLanes().findLaneForEdit (state.learningLaneId,
                                             [&last] (CCAutomationLane& lane)
                                             {
                                                 lane.cc = last.number;
                                                 lane.channel = last.channel;
                                                 lane.name = controllerName (last.number);
                                             });
        store->getCCLanes().publishLanesIfChanged();
        // Copied after the edit, so the roll's own lanes show the new number, channel and name.
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
    }

    // Runs without a store as well, so the learn ends either way and later messages leave the lane
    // alone.
    state.learningLaneId = -1;
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"

#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
int PianoRollEditor::showParameterLane (int index, const juce::String& name)
{
    auto* store = stateParts->document.getStore();

    if (store == nullptr || index < 0 || index >= 128)
        return -1;

    auto& lanes = store->getCCLanes();
    const int controller = lanecc::laneNumberForParameter (index);
    int laneId = -1;

    for (const auto& lane : lanes.copyLanes())
        if (lane.cc == controller)
            laneId = lane.id;

    if (laneId < 0)
    {
        // An unnamed lane takes the name of the synth parameter the slot is mapped to, else the slot's number
        auto laneName = name;

        if (laneName.isEmpty() && stateParts->rollHost != nullptr)
            laneName = stateParts->rollHost->lanes().mappedParameterName (index);

        if (laneName.isEmpty())
            laneName = "Param " + juce::String (index + 1);

        lanes.addLane (controller, laneName);
        const auto added = lanes.copyLanes();

        if (added.empty())
            return -1;

        laneId = added.back().id;
        lanes.setLaneName (laneId, laneName);
    }

    getServices().showCCLane (laneId);

    // A closed lane panel opens to show it (it slides in on the heartbeat)
    if (! stateParts->exprPanel.isOpen())
    {
        stateParts->exprPanel.setOpen (true);
        getPlayback().kickAnimation (juce::Time::getMillisecondCounter());
    }

    repaint();
    return laneId;
}

} // namespace velmora::ui

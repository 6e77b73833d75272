#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollConnectCard.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollRecordArmPanel& PianoRollEditor::Panels::getRecordArmPanel()
{
    if (canvas.commandParts->recordArmPanel == nullptr)
    {
        canvas.commandParts->recordArmPanel =
            std::make_unique<RollRecordArmPanel> (canvas.stateParts->exprPanel.getRecArmLanes());

        if (const auto* host = canvas.getContext().rollHost)
            canvas.commandParts->recordArmPanel->followRecorder (*host, canvas.getWorkingCopy().ccLanes);
    }

    return *canvas.commandParts->recordArmPanel;
}

RollRecordPanel& PianoRollEditor::Panels::getRecordPanel()
{
    if (canvas.commandParts->recordPanel == nullptr)
    {
        canvas.commandParts->recordPanel =
            std::make_unique<RollRecordPanel> (*canvas.commandParts->openPanels, getRecordArmPanel());
        canvas.commandParts->recordPanel->onOpenMidiSettings = [this] { canvas.getHost().onShowMidiSettings(); };
    }

    return *canvas.commandParts->recordPanel;
}

RollConnectCard& PianoRollEditor::Panels::getConnectCard()
{
    if (canvas.commandParts->connectCard == nullptr)
        canvas.commandParts->connectCard = std::make_unique<RollConnectCard> (*canvas.commandParts->openPanels);

    return *canvas.commandParts->connectCard;
}

PianoRollEditor::RecordCards& PianoRollEditor::Panels::getRecordCards() noexcept
{
    return canvas.commandParts->recordCards;
}

void PianoRollEditor::RecordCards::openMpeRecordModal()
{
    canvas.getPanels().getRecordPanel().openMpeRecordModal();
    canvas.repaint();
}

void PianoRollEditor::RecordCards::closeMpeRecordModal()
{
    canvas.getPanels().getRecordPanel().closeMpeRecordModal();
    canvas.repaint();
}

/** The open record-arm card, then the REC ARMED pill above it: a press on either is taken. An add-lane chip adds
    the lane to the pattern, arms it and shows it in the lane panel (opening the panel when it is closed). A right
    press on the pill opens the Recording panel and leaves the card as it is; another press shows or hides the card.
*/
bool PianoRollEditor::RecordCards::pressRecordArmCards (juce::Point<float> p, bool popupMenu)
{
    auto& arms = canvas.getPanels().getRecordArmPanel();
    auto* host = canvas.getContext().rollHost;
    auto& document = canvas.getWorkingCopy();

    if (const auto press = arms.pressRecArmPanel (p, document.ccLanes, host); press.consumed)
    {
        if (press.addLane)
        {
            if (auto* store = document.getStore())
            {
                const int laneId = store->getCCLanes().addLane (
                    press.addController, RollRecordArmPanel::addedLaneName (press.addController));
                document.ccLanes = store->getCCLanes().copyLanes();

                for (const auto& lane : document.ccLanes)
                    if (lane.id == laneId)
                        arms.setLaneArm (lane, true, host);

                canvas.getServices().showCCLane (laneId);

                // A closed lane panel opens to show it (it slides in on the heartbeat)
                if (! canvas.getExpressionPanel().isOpen())
                {
                    canvas.getExpressionPanel().setOpen (true);
                    canvas.getPlayback().kickAnimation (canvas.getPointerRouter().getGestureQueries().holdNow());
                }
            }
        }

        canvas.repaint();
        return true;
    }

    if (bool openRecording = false; arms.pressRecArmPill (p, popupMenu, openRecording))
    {
        if (openRecording)
            openMpeRecordModal();
        else if (arms.recArmPanelOpen && host != nullptr)
            arms.followRecorder (*host, document.ccLanes);

        canvas.repaint();
        return true;
    }

    return false;
}

} // namespace velmora::ui

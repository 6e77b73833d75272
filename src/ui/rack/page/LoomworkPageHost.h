#pragma once

#include "processor/rack/page/LoomworkMenu.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the rack page asks of the editor. The page owns no rack state: it reads the rack through getSnapshot and
    ends every gesture in one of these calls; the editor carries it out through the processor, and the page shows
    the result with its next snapshot. Each call does nothing (or answers empty) until the editor overrides it.
    Layers are 0..7; an effect target is a layer, or 100 + a bus (0 main, 1..15 the pairs, 16 the FX return).
    Integer points and rectangles are screen positions, float points canvas positions. Message thread.
*/
class LoomworkPageHost
{
public:
    virtual ~LoomworkPageHost() = default;

    // The rack as the page shows it, and where the user put its cards
    virtual LoomworkPageTypes::Snapshot getSnapshot() { return {}; }
    virtual std::map<juce::String, juce::Point<float>> getCardPositions() { return {}; }
    virtual void onCardMoved (const juce::String& /*cardId*/, juce::Point<float> /*position*/) {}
    virtual void onResetCardPositions() {}
    /** Several cards moved by one gesture (one undo step). */
    virtual void onCardsMoved (const std::map<juce::String, juce::Point<float>>& positions)
    {
        for (const auto& [id, position] : positions)
            onCardMoved (id, position);
    }
    virtual void onStatus (const juce::String& /*text*/) {}

    /** Shows one of the page's own menus at a screen area; the picked id (never 0) goes to the callback, later. */
    virtual void showMenu (const LoomworkMenu& /*menu*/, juce::Rectangle<int> /*area*/,
                           std::function<void (int)> /*onPick*/)
    {
    }

    // The header
    virtual void onPresetsMenu (juce::Rectangle<int> /*area*/) {}
    virtual void onToggleMulticore() {}
    virtual void onExitRack() {}

    // Opening cards, menus and windows
    virtual void onShowPianoRoll() {}
    virtual void onChooseSynth() {}
    virtual void onOpenLayerWindow (int /*layer*/) {}
    virtual void onOpenCopyWindow (int /*layer*/, int /*copy*/) {}
    virtual void onSwapSynth (int /*layer*/) {}
    virtual void onCopyMenu (int /*layer*/, int /*copy*/, juce::Point<int> /*position*/) {}
    virtual juce::StringArray getCopyTooltip (int /*layer*/, int /*copy*/) { return {}; }
    virtual std::vector<LoomworkCanvas::WheelSection> getCardWheel (const juce::String& /*cardId*/) { return {}; }
    virtual void onCardWheelPick (const juce::String& /*cardId*/, int /*itemId*/) {}
    virtual void onOpenEffectWindow (int /*target*/, int /*slot*/) {}
    virtual void onOpenNodeWindow (const juce::String& /*nodeId*/) {}
    virtual void onEditInputCurve (int /*layer*/, int /*route*/) {}
    virtual void onNoteFilterMenu (int /*layer*/, juce::Rectangle<int> /*area*/) {}
    virtual void onLayerOutputMenu (int /*layer*/, juce::Rectangle<int> /*area*/) {}
    virtual void onAddMenu (juce::Rectangle<int> /*area*/) {}
    virtual void onModuleCardMenu (juce::Point<int> /*position*/, const juce::String& /*cardId*/) {}
    virtual void onModuleNodeMenu (const juce::String& /*definition*/, const juce::String& /*nodeId*/,
                                   const juce::String& /*qualifiedId*/, juce::Point<int> /*position*/)
    {
    }
    virtual void onModuleAddMenu (const juce::String& /*definition*/, juce::Rectangle<int> /*area*/) {}
    virtual bool onDuplicateCards (const juce::StringArray& /*cardIds*/, juce::Point<float> /*position*/)
    {
        return false;
    }

    // Wiring
    virtual void onConnectNodes (const juce::String& /*from*/, const juce::String& /*fromPort*/,
                                 const juce::String& /*to*/, const juce::String& /*toPort*/)
    {
    }
    virtual void onDisconnectNodes (const juce::String& /*from*/, const juce::String& /*to*/,
                                    const juce::String& /*toPort*/)
    {
    }
    virtual void onModuleEdit (const juce::String& /*definition*/, const juce::var& /*command*/) {}
    virtual void onSetLayerInput (int /*layer*/, int /*input*/, bool /*on*/) {}
    virtual void onSetInputRouteParam (int /*layer*/, int /*route*/, int /*setting*/, float /*value*/) {}
    virtual void onSetInputRouteSource (int /*layer*/, int /*route*/, int /*source*/) {}
    virtual void onAddInputRoute (int /*layer*/, int /*routeType*/, int /*source*/, int /*slot*/) {}
    virtual void onWireInputRoute (int /*layer*/, int /*route*/, int /*expression*/, int /*kind*/, bool /*insert*/) {}
    virtual void onInputMenu (int /*layer*/, int /*a*/, int /*b*/, juce::Rectangle<int> /*area*/) {}
    virtual void onSetEffectValue (int /*target*/, int /*slot*/, int /*setting*/, float /*value*/) {}
    virtual void onSetLayerMidiOut (int /*layer*/, int /*route*/, int /*channel*/) {}
    virtual void onSetCopyOutput (int /*layer*/, int /*copy*/, int /*output*/) {}
    virtual void onSetExtraOutputRoute (int /*layer*/, int /*output*/, int /*target*/) {}
    virtual void onSetFxSend (int /*layer*/, float /*amount*/) {}
    virtual void onZoneEdit (int /*zone*/, int /*operation*/, int /*a*/, int /*b*/, int /*c*/) {}
    virtual void onUpdateMonitor (int /*monitor*/, const juce::String& /*nodeId*/, int /*source*/) {}
    virtual void onSetLayerChannels (int /*layer*/, int /*mask*/) {}
    virtual void onSetNotesSplit (bool /*on*/) {}

    // Card controls
    virtual void onToggleLayerOn (int /*layer*/, bool /*mutedNow*/) {}
    virtual void onSetNodeProperty (const juce::String& /*node*/, const juce::String& /*property*/,
                                    const juce::var& /*value*/)
    {
    }
    virtual void onSetLevelDb (int /*layer*/, int /*copy*/, int /*setting*/, float /*value*/) {}
    virtual void onMoveEffect (int /*target*/, int /*fromSlot*/, int /*toSlot*/) {}
    virtual void onSetCopies (int /*layer*/, int /*copies*/) {}
    virtual void onConfirmCopies (int /*layer*/, int /*copies*/) {}
    virtual void onSetOneInstance (int /*layer*/, bool /*on*/) {}
    virtual void onSetBendRange (int /*layer*/, int /*semitones*/) {}

    // Kit pads, port menus and port options of layers, effects to insert and live levels
    virtual void onKitPad (int /*layer*/, int /*action*/, int /*pad*/, int /*output*/) {}
    virtual void onKitPadMenu (int /*layer*/, int /*pad*/, juce::Point<int> /*position*/) {}
    virtual void onKitPadFilesDropped (int /*layer*/, int /*firstPad*/, const juce::StringArray& /*paths*/) {}
    virtual void onOutputPortsMenu (int /*layer*/, juce::Rectangle<int> /*area*/) {}
    virtual void onLayerChannelsMenu (int /*layer*/, juce::Rectangle<int> /*area*/) {}
    virtual void onAddInputMenu (int /*layer*/, juce::Rectangle<int> /*area*/) {}
    virtual void onInputRouteMenu (int /*layer*/, int /*route*/, int /*a*/, juce::Rectangle<int> /*area*/) {}
    virtual void onPendingDest (int /*layer*/, const LoomworkPageTypes::PendingDest& /*dest*/) {}
    virtual void onInsertLayerEffect (int /*layer*/, int /*position*/, juce::Rectangle<int> /*area*/) {}
    virtual void onInsertPerNoteEffect (int /*layer*/) {}
    virtual void onInsertOutputEffect (int /*bus*/, int /*position*/) {}
    virtual void onSetWireLevel (const juce::String& /*node*/, int /*port*/, float /*level*/) {}
    virtual void onSetModuleLevel (const juce::String& /*modulePath*/, const juce::String& /*control*/, float /*value*/)
    {
    }
    virtual void onSetGlideNotes (int /*layer*/, bool /*on*/) {}
    virtual void onSetNoteFilterOn (int /*layer*/, bool /*on*/) {}
    virtual void onSetTransposeOn (int /*layer*/, bool /*on*/) {}
    virtual void onSetTranspose (int /*layer*/, int /*semitones*/) {}
    virtual void onSetExpressionSplit (int /*layer*/, bool /*on*/) {}
    virtual void onSetEachCopyOwnOutput (int /*layer*/, bool /*on*/) {}
    virtual void onSetMixOverride (int /*layer*/, int /*copy*/, bool /*on*/) {}

    // Monitors
    virtual void onAddMonitor (const juce::String& /*nodeId*/, int /*source*/) {}
    virtual void onAddMidiLog (const juce::String& /*nodeId*/, int /*source*/) {}
    virtual void onRemoveMonitor (int /*monitor*/) {}
};

} // namespace velmora::ui

#pragma once

#include "rack/page/LoomworkPageHost.h"

class VelmoraAudioProcessorEditor;

/**
    The editor's side of the rack page: builds the page's snapshots from the processor's rack and carries out
    what the user does on the page through the processor's rack services. The graph edits (wiring, node
    properties, module edits) run through the rack's edit entry, one undo step each. Rack actions that are not
    built yet answer on the status line with "Loomwork: not available yet". Message thread.
*/
class LoomworkPageBridge final : public LoomworkPageHost
{
public:
    explicit LoomworkPageBridge (VelmoraAudioProcessorEditor&);

    LoomworkPageTypes::Snapshot getSnapshot() override;
    std::map<juce::String, juce::Point<float>> getCardPositions() override;
    void onStatus (const juce::String& text) override;
    void onShowPianoRoll() override;

    void onConnectNodes (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                         const juce::String& toPort) override;
    void onDisconnectNodes (const juce::String& from, const juce::String& to, const juce::String& toPort) override;
    void onModuleEdit (const juce::String& definition, const juce::var& command) override;
    void onSetNodeProperty (const juce::String& node, const juce::String& property, const juce::var& value) override;

    // Rack actions still to come
    void onCardMoved (const juce::String&, juce::Point<float>) override {}
    void onResetCardPositions() override { notAvailableYet(); }
    void onPresetsMenu (juce::Rectangle<int>) override { notAvailableYet(); }
    void onToggleMulticore() override { notAvailableYet(); }
    void onExitRack() override { notAvailableYet(); }
    void onChooseSynth() override { notAvailableYet(); }
    void onOpenLayerWindow (int) override { notAvailableYet(); }
    void onOpenCopyWindow (int, int) override { notAvailableYet(); }
    void onSwapSynth (int) override { notAvailableYet(); }
    void onCopyMenu (int, int, juce::Point<int>) override { notAvailableYet(); }
    void onCardWheelPick (const juce::String&, int) override { notAvailableYet(); }
    void onOpenEffectWindow (int, int) override { notAvailableYet(); }
    void onOpenNodeWindow (const juce::String&) override { notAvailableYet(); }
    void onEditInputCurve (int, int) override { notAvailableYet(); }
    void onNoteFilterMenu (int, juce::Rectangle<int>) override { notAvailableYet(); }
    void onLayerOutputMenu (int, juce::Rectangle<int>) override { notAvailableYet(); }
    void onAddMenu (juce::Rectangle<int>) override { notAvailableYet(); }
    void onModuleCardMenu (juce::Point<int>, const juce::String&) override { notAvailableYet(); }
    void onModuleNodeMenu (const juce::String&, const juce::String&, const juce::String&, juce::Point<int>) override
    {
        notAvailableYet();
    }
    void onModuleAddMenu (const juce::String&, juce::Rectangle<int>) override { notAvailableYet(); }
    void onSetLayerInput (int, int, bool) override { notAvailableYet(); }
    void onSetInputRouteParam (int, int, int, float) override { notAvailableYet(); }
    void onSetInputRouteSource (int, int, int) override { notAvailableYet(); }
    void onAddInputRoute (int, int, int, int) override { notAvailableYet(); }
    void onWireInputRoute (int, int, int, int, bool) override { notAvailableYet(); }
    void onInputMenu (int, int, int, juce::Rectangle<int>) override { notAvailableYet(); }
    void onSetEffectValue (int, int, int, float) override { notAvailableYet(); }
    void onSetLayerMidiOut (int, int, int) override { notAvailableYet(); }
    void onSetCopyOutput (int, int, int) override { notAvailableYet(); }
    void onSetExtraOutputRoute (int, int, int) override { notAvailableYet(); }
    void onSetFxSend (int, float) override { notAvailableYet(); }
    void onZoneEdit (int, int, int, int, int) override { notAvailableYet(); }
    void onUpdateMonitor (int, const juce::String&, int) override { notAvailableYet(); }
    void onSetLayerChannels (int, int) override { notAvailableYet(); }
    void onSetNotesSplit (bool) override { notAvailableYet(); }
    void onToggleLayerOn (int, bool) override { notAvailableYet(); }
    void onSetLevelDb (int, int, int, float) override { notAvailableYet(); }
    void onMoveEffect (int, int, int) override { notAvailableYet(); }
    void onSetCopies (int, int) override { notAvailableYet(); }
    void onConfirmCopies (int, int) override { notAvailableYet(); }
    void onSetOneInstance (int, bool) override { notAvailableYet(); }
    void onSetBendRange (int, int) override { notAvailableYet(); }
    void onAddMonitor (const juce::String&, int) override { notAvailableYet(); }
    void onAddMidiLog (const juce::String&, int) override { notAvailableYet(); }
    void onRemoveMonitor (int) override { notAvailableYet(); }

private:
    void notAvailableYet() { onStatus ("not available yet"); }

    VelmoraAudioProcessorEditor& editor;
};

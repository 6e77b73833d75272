#pragma once

#include "processor/LoomworkActions.h"
#include "rack/page/LoomworkPageHost.h"

#include <functional>

class LoomworkPage;
class VelmoraAudioProcessorEditor;

/**
    The editor's side of the rack page: builds the page's snapshots from the processor's rack and carries out
    what the user does on the page through the processor's rack services. The graph edits (wiring, node
    properties, module edits) run through the rack's edit entry, the layer, output and zone actions through its
    LoomworkActions; each gesture is one undo step. Rack actions that are not built yet answer on the status line
    with "Loomwork: not available yet". Message thread.
*/
class LoomworkPageBridge final
    : public LoomworkPageHost
    , private juce::KeyListener
{
public:
    LoomworkPageBridge (VelmoraAudioProcessorEditor&, LoomworkPage&);
    ~LoomworkPageBridge() override;

    /** The rack page's undo keys: Ctrl+Z undoes the last rack edit and Ctrl+Shift+Z redoes it (plug-in states
        come back with it); with nothing to undo or redo the status line says so for 4 seconds. True when the key
        was one of them. */
    bool handleRackUndoKey (const juce::KeyPress& key);

    /** Shows a rack menu below a screen area and hands the picked id (0: dismissed) to the callback; a pop-up menu
        unless replaced (the tests answer it themselves). */
    using MenuLauncher = std::function<void (const LoomworkMenu&, juce::Rectangle<int>, std::function<void (int)>)>;
    MenuLauncher launchMenu;

    LoomworkActions& getActions() noexcept { return actions; }

    /** The editor's rack step: learn, the layers' synth names, skipped plug-ins. */
    void runRackStep();

    LoomworkPageTypes::Snapshot getSnapshot() override;
    std::map<juce::String, juce::Point<float>> getCardPositions() override;
    void onStatus (const juce::String& text) override;
    void onShowPianoRoll() override;

    void onConnectNodes (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                         const juce::String& toPort) override;
    void onDisconnectNodes (const juce::String& from, const juce::String& to, const juce::String& toPort) override;
    void onModuleEdit (const juce::String& definition, const juce::var& command) override;
    void onSetNodeProperty (const juce::String& node, const juce::String& property, const juce::var& value) override;

    // Layers, outputs, zones, cards and the Add menu
    void onCardMoved (const juce::String& cardId, juce::Point<float> position) override;
    void onCardWheelPick (const juce::String& cardId, int itemId) override;
    std::vector<LoomworkCanvas::WheelSection> getCardWheel (const juce::String& cardId) override;
    void onLayerOutputMenu (int layer, juce::Rectangle<int> area) override;
    void onAddMenu (juce::Rectangle<int> area) override;
    void onSetLayerMidiOut (int layer, int route, int channel) override;
    void onSetCopyOutput (int layer, int copy, int output) override;
    void onSetFxSend (int layer, float amount) override;
    void onZoneEdit (int zone, int operation, int a, int b, int c) override;
    void onToggleLayerOn (int layer, bool mutedNow) override;
    void onSetBendRange (int layer, int semitones) override;

    /** The bend range menu of a layer, below a screen area. */
    void showBendRangeMenu (int layer, juce::Rectangle<int> area);

    // Rack actions still to come
    void onResetCardPositions() override { actions.tidyCards(); }
    void onPresetsMenu (juce::Rectangle<int>) override { notAvailableYet(); }
    void onToggleMulticore() override;
    void onExitRack() override { notAvailableYet(); }
    void onChooseSynth() override { notAvailableYet(); }
    void onOpenLayerWindow (int) override { notAvailableYet(); }
    void onOpenCopyWindow (int, int) override { notAvailableYet(); }
    void onSwapSynth (int) override { notAvailableYet(); }
    void onCopyMenu (int, int, juce::Point<int>) override { notAvailableYet(); }
    void onOpenEffectWindow (int, int) override { notAvailableYet(); }
    void onOpenNodeWindow (const juce::String&) override { notAvailableYet(); }
    void onEditInputCurve (int, int) override { notAvailableYet(); }
    void onNoteFilterMenu (int, juce::Rectangle<int>) override { notAvailableYet(); }
    void onModuleCardMenu (juce::Point<int>, const juce::String&) override { notAvailableYet(); }
    void onModuleNodeMenu (const juce::String&, const juce::String&, const juce::String&, juce::Point<int>) override
    {
        notAvailableYet();
    }
    void onModuleAddMenu (const juce::String&, juce::Rectangle<int>) override { notAvailableYet(); }
    void onSetLayerInput (int layer, int input, bool on) override { actions.setLayerSignal (layer, input, on); }
    void onSetInputRouteParam (int, int, int, float) override { notAvailableYet(); }
    void onSetInputRouteSource (int, int, int) override { notAvailableYet(); }
    void onAddInputRoute (int, int, int, int) override { notAvailableYet(); }
    void onWireInputRoute (int, int, int, int, bool) override { notAvailableYet(); }
    void onInputMenu (int, int, int, juce::Rectangle<int>) override { notAvailableYet(); }
    void onSetEffectValue (int, int, int, float) override { notAvailableYet(); }
    void onSetExtraOutputRoute (int, int, int) override { notAvailableYet(); }
    void onUpdateMonitor (int monitor, const juce::String& nodeId, int source) override
    {
        actions.setMonitorSource (monitor, nodeId, source);
    }
    void onSetLayerChannels (int layer, int mask) override { actions.setLayerChannels (layer, (unsigned) mask); }
    void onSetNotesSplit (bool on) override { actions.setLayersByChannel (on); }
    void onSetLevelDb (int layer, int copy, int setting, float value) override
    {
        actions.setMixValue (layer, copy, setting, value);
    }
    void onMoveEffect (int, int, int) override { notAvailableYet(); }
    void onSetCopies (int, int) override { notAvailableYet(); }
    void onConfirmCopies (int, int) override { notAvailableYet(); }
    void onSetOneInstance (int, bool) override { notAvailableYet(); }
    void onAddMonitor (const juce::String& nodeId, int source) override { actions.addMonitor (nodeId, source, 0); }
    void onAddMidiLog (const juce::String& nodeId, int source) override { actions.addMonitor (nodeId, source, 1); }
    void onRemoveMonitor (int monitor) override { actions.removeMonitor (monitor); }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handleRackUndoKey (key); }
    void notAvailableYet() { onStatus ("not available yet"); }
    void installActionHooks();
    void showMenu (const LoomworkMenu&, juce::Rectangle<int> area, std::function<void (int)> onResult);
    static juce::Rectangle<int> mouseArea();

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    juce::Component::SafePointer<juce::Component> keySource; ///< the page, which hands its unused keys on
    LoomworkActions actions;
    LoomworkActions::AddMenuListing wheelListing; ///< what the canvas wheel listed when it opened

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkPageBridge)
};

#pragma once

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "ui/editor/loomwork/LoomworkEffectMenus.h"
#include "ui/editor/loomwork/LoomworkInputMenus.h"
#include "ui/editor/loomwork/LoomworkLayerWindows.h"
#include "ui/editor/loomwork/LoomworkPageKeys.h"
#include "ui/editor/loomwork/LoomworkPageReads.h"
#include "ui/editor/loomwork/LoomworkRackDialogs.h"
#include "ui/editor/loomwork/LoomworkRackStepper.h"
#include "ui/editor/loomwork/LoomworkSynthBrowser.h"
#include "ui/rack/page/LoomworkPageHost.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkPage;
class VelmoraAudioProcessorEditor;

/**
    The editor's side of the rack page: builds the page's snapshots from the processor's rack and carries out
    what the user does on the page through the processor's rack services. The graph edits (wiring, node
    properties, module edits) run through the rack's edit entry, the layer, output and zone actions through its
    LoomworkActions; each gesture is one undo step. Its owned parts carry the rest: the page's reads of the rack
    (LoomworkPageReads), the rack step (LoomworkRackStepper), the page's keys and card copies (LoomworkPageKeys), the
    rack's dialogs (LoomworkRackDialogs), the input menus (LoomworkInputMenus), the effect search, menus and windows
    (LoomworkEffectMenus), the layer and copy windows and the synth browser. Message thread.
*/
class LoomworkPageBridge final : public LoomworkPageHost
{
public:
    LoomworkPageBridge (VelmoraAudioProcessorEditor&, LoomworkPage&);

    /** Shows a rack menu below a screen area and hands the picked id (0: dismissed) to the callback; a pop-up menu
        unless replaced (the tests answer it themselves). */
    using MenuLauncher = std::function<void (const LoomworkMenu&, juce::Rectangle<int>, std::function<void (int)>)>;
    MenuLauncher launchMenu;

    LoomworkActions& getActions() noexcept { return *actions; }
    /** The page's reads of the rack: its snapshots and the card wheel. */
    LoomworkPageReads& getReads() noexcept { return parts.reads; }
    /** The rack's master and copy windows. */
    LoomworkLayerWindows& getLayerWindows() noexcept { return *parts.layerWindows; }
    LoomworkSynthBrowser& getSynthBrowser() noexcept { return parts.synthBrowser; }
    /** The editor's rack step (first in each timer tick and after a rack action) and the Sound page's view. */
    LoomworkRackStepper& getRackStep() noexcept { return parts.rackStep; }
    /** The rack page's undo and card keys. */
    LoomworkPageKeys& getPageKeys() noexcept { return parts.pageKeys; }
    LoomworkInputMenus& getInputMenus() noexcept { return parts.inputMenus; }
    LoomworkEffectMenus& getEffectMenus() noexcept { return parts.effectMenus; }

    LoomworkPageTypes::Snapshot getSnapshot() override;
    std::map<juce::String, juce::Point<float>> getCardPositions() override;
    void onStatus (const juce::String& text) override;
    void showMenu (const LoomworkMenu&, juce::Rectangle<int> area, std::function<void (int)> onResult) override;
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

    void onResetCardPositions() override { actions->tidyCards(); }
    void onCardsMoved (const std::map<juce::String, juce::Point<float>>& positions) override
    {
        actions->moveCards (positions);
    }
    void onToggleMulticore() override;
    void onSetLayerInput (int layer, int input, bool on) override { actions->setLayerSignal (layer, input, on); }
    void onSetExtraOutputRoute (int layer, int output, int target) override
    {
        actions->setChannelTarget (layer, output, target);
    }
    void onUpdateMonitor (int monitor, const juce::String& nodeId, int source) override
    {
        actions->setMonitorSource (monitor, nodeId, source);
    }
    void onSetLayerChannels (int layer, int mask) override { actions->setLayerChannels (layer, (unsigned) mask); }
    void onSetNotesSplit (bool on) override { actions->setLayersByChannel (on); }
    void onSetLevelDb (int layer, int copy, int setting, float value) override
    {
        actions->setMixValue (layer, copy, setting, value);
    }
    void onAddMonitor (const juce::String& nodeId, int source) override { actions->addMonitor (nodeId, source, 0); }
    void onAddMidiLog (const juce::String& nodeId, int source) override { actions->addMonitor (nodeId, source, 1); }
    void onRemoveMonitor (int monitor) override { actions->removeMonitor (monitor); }

    /** Picking the main synth: the Sound page's synth browser shows instead of the rack page until a synth loads. */
    void onChooseSynth() override;

    // Windows, dialogs and menus of the rack that come with their own parts, shown through the actions' hooks
    void onPresetsMenu (juce::Rectangle<int>) override;
    void onExitRack() override;
    void onOpenLayerWindow (int layer) override;
    void onOpenCopyWindow (int layer, int copy) override;
    void onSwapSynth (int layer) override;
    void onCopyMenu (int layer, int copy, juce::Point<int>) override;
    juce::StringArray getCopyTooltip (int layer, int copy) override;
    void onOpenEffectWindow (int target, int slot) override;
    void onOpenNodeWindow (const juce::String& nodeId) override;
    void onEditInputCurve (int layer, int route) override;
    void onNoteFilterMenu (int layer, juce::Rectangle<int>) override;
    void onModuleCardMenu (juce::Point<int>, const juce::String& cardId) override;
    void onModuleNodeMenu (const juce::String&, const juce::String&, const juce::String&, juce::Point<int>) override;
    void onModuleAddMenu (const juce::String&, juce::Rectangle<int>) override;
    bool onDuplicateCards (const juce::StringArray&, juce::Point<float>) override;
    void onSetInputRouteParam (int, int, int, float) override;
    void onSetInputRouteSource (int, int, int) override;
    void onAddInputRoute (int, int, int, int) override;
    void onWireInputRoute (int, int, int, int, bool) override;
    void onInputMenu (int layer, int slot, int source, juce::Rectangle<int>) override;
    void onSetEffectValue (int, int, int, float) override;
    void onMoveEffect (int, int, int) override;
    void onSetCopies (int, int) override;
    void onConfirmCopies (int, int) override;
    void onSetOneInstance (int layer, bool on) override;

    // Kit pads, port menus and options, effects to insert and live levels (LoomworkPageBridgePorts.cpp)
    void onKitPad (int layer, int action, int pad, int output) override;
    void onKitPadMenu (int layer, int pad, juce::Point<int>) override;
    void onKitPadFilesDropped (int layer, int firstPad, const juce::StringArray& paths) override;
    void onOutputPortsMenu (int layer, juce::Rectangle<int> area) override;
    void onLayerChannelsMenu (int layer, juce::Rectangle<int>) override;
    void onAddInputMenu (int layer, juce::Rectangle<int>) override;
    void onInputRouteMenu (int layer, int routeType, int slot, juce::Rectangle<int>) override;
    void onPendingDest (int layer, const LoomworkPageTypes::PendingDest& dest) override;
    void onInsertLayerEffect (int layer, int position, juce::Rectangle<int>) override;
    void onInsertPerNoteEffect (int layer) override;
    void onInsertOutputEffect (int bus, int position) override;
    void onSetWireLevel (const juce::String& node, int port, float level) override;
    void onSetModuleLevel (const juce::String& modulePath, const juce::String& control, float value) override;
    void onSetGlideNotes (int layer, bool on) override { actions->setGlideNotes (layer, on); }
    void onSetNoteFilterOn (int layer, bool on) override { actions->setNoteFilterOn (layer, on); }
    void onSetTransposeOn (int layer, bool on) override { actions->setTransposeOn (layer, on); }
    void onSetTranspose (int layer, int semitones) override { actions->setTranspose (layer, semitones); }
    void onSetExpressionSplit (int layer, bool on) override { actions->setExpressionSplit (layer, on); }
    void onSetEachCopyOwnOutput (int layer, bool on) override { actions->setEachCopyOwnOutput (layer, on); }
    void onSetMixOverride (int layer, int copy, bool on) override { actions->setMixOverride (layer, copy, on); }

private:
    void installHooks();
    void installWindowHooks(); // LoomworkPageBridgeHooks.cpp

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    const std::unique_ptr<LoomworkActions> actions; // made by the editor side on the processor's rack
    /** The bridge's owned parts, made in this order once the actions exist and gone in the reverse order. */
    struct Parts
    {
        Parts (LoomworkPageBridge& bridge, VelmoraAudioProcessorEditor& ownerEditor, LoomworkPage& ownerPage,
               LoomworkActions& rackActions)
            : reads { ownerEditor, rackActions }
            , rackStep { ownerEditor, rackActions }
            , pageKeys { ownerEditor, ownerPage, rackActions }
            , dialogs { ownerEditor, ownerPage, rackActions, [owner = &bridge] { owner->parts.rackStep.run(); } }
            , inputMenus { ownerEditor, ownerPage, rackActions, bridge }
            , effectMenus { ownerEditor, ownerPage, rackActions, bridge }
            , synthBrowser { ownerEditor, ownerPage, rackActions, reads.getMpeCache() }
        {
        }

        LoomworkPageReads reads;
        LoomworkRackStepper rackStep;
        LoomworkPageKeys pageKeys;
        LoomworkRackDialogs dialogs;
        LoomworkInputMenus inputMenus;
        LoomworkEffectMenus effectMenus;
        std::unique_ptr<LoomworkLayerWindows> layerWindows; ///< goes first: closing keeps what copy windows changed
        LoomworkSynthBrowser synthBrowser; ///< adds and swaps synths
    };
    Parts parts { *this, editor, page, *actions };

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkPageBridge)
};

} // namespace velmora::ui

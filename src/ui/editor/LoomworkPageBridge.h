#pragma once

#include "processor/plugin/LoomworkActions.h"
#include "ui/editor/LoomworkLeadLearner.h"
#include "ui/editor/loomwork/LoomworkChannelsInUse.h"
#include "ui/editor/loomwork/LoomworkLayerWindows.h"
#include "ui/editor/loomwork/LoomworkMpeCache.h"
#include "ui/editor/loomwork/LoomworkRackWide.h"
#include "ui/editor/loomwork/LoomworkSynthBrowser.h"
#include "ui/rack/page/LoomworkPageHost.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkInputCurve;
class ConfirmDialog;
class LoomworkEffectWindows;
class LoomworkPage;
class VelmoraAudioProcessorEditor;

/**
    The editor's side of the rack page: builds the page's snapshots from the processor's rack and carries out
    what the user does on the page through the processor's rack services. The graph edits (wiring, node
    properties, module edits) run through the rack's edit entry, the layer, output and zone actions through its
    LoomworkActions; each gesture is one undo step. Message thread.
*/
class LoomworkPageBridge final
    : public LoomworkPageHost
    , private juce::KeyListener
{
public:
    LoomworkPageBridge (VelmoraAudioProcessorEditor&, LoomworkPage&);
    ~LoomworkPageBridge() override;

    /** The rack page's undo keys: Ctrl+Z undoes the last rack edit and Ctrl+Shift+Z redoes it (plug-in states
        come back with it); with nothing to undo or redo the status line says so for 4 seconds. The card keys of
        handleRackClipboardKey come first. True when the key was one of them. */
    bool handleRackUndoKey (const juce::KeyPress& key);

    /** The rack page's card keys, with the command key and neither Shift nor Alt: C copies the selected cards (handled
        only when there was a selection), V pastes them at the mouse, D duplicates them below themselves. True when
        the key was one of them (LoomworkPageBridgeClipboard.cpp). */
    bool handleRackClipboardKey (const juce::KeyPress& key);

    /** Shows a rack menu below a screen area and hands the picked id (0: dismissed) to the callback; a pop-up menu
        unless replaced (the tests answer it themselves). */
    using MenuLauncher = std::function<void (const LoomworkMenu&, juce::Rectangle<int>, std::function<void (int)>)>;
    MenuLauncher launchMenu;

    LoomworkActions& getActions() noexcept { return actions; }
    /** The rack's master and copy windows. */
    LoomworkLayerWindows& getLayerWindows() noexcept { return *layerWindows; }
    LoomworkSynthBrowser& getSynthBrowser() noexcept { return synthBrowser; }

    /** The editor's rack step, first in each timer tick and after a rack action: the page-switch label, a
        parameter learn, the layers' synth names, skipped plug-ins, and whether the rack page or the hosted
        synth's own view fills the Sound page (the first showing of the rack page opens the guide once). */
    void runRackStep();

    /** The user asked for the synth's own view instead of the rack page (a new synth brings the page back). */
    void setRackPageSetAside (bool setAside);
    bool isRackPageSetAside() const noexcept { return rackPageSetAside; }
    /** The rack step hid the hosted synth's view to show the rack page. */
    bool isHostedViewHiddenByRack() const noexcept { return hostedViewHiddenByRack; }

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

    /** The menu of a layer input (LoomworkInputs::buildInputMenu), below a screen area. */
    void showInputMenu (int layer, int slot, int source, int routeType, juce::Rectangle<int> area);
    LoomworkInputCurve* getInputCurve() const noexcept { return inputCurve.get(); }

    /** The bend range menu of a layer, below a screen area. */
    void showBendRangeMenu (int layer, juce::Rectangle<int> area);

    void onResetCardPositions() override { actions.tidyCards(); }
    void onCardsMoved (const std::map<juce::String, juce::Point<float>>& positions) override
    {
        actions.moveCards (positions);
    }
    void onToggleMulticore() override;
    void onSetLayerInput (int layer, int input, bool on) override { actions.setLayerSignal (layer, input, on); }
    void onSetExtraOutputRoute (int layer, int output, int target) override
    {
        actions.setChannelTarget (layer, output, target);
    }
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
    void onAddMonitor (const juce::String& nodeId, int source) override { actions.addMonitor (nodeId, source, 0); }
    void onAddMidiLog (const juce::String& nodeId, int source) override { actions.addMonitor (nodeId, source, 1); }
    void onRemoveMonitor (int monitor) override { actions.removeMonitor (monitor); }

    /** The choice after a new layer was added: "Auto-connect" keeps it wired, "No connections" unwires it. */
    void askLayerConnections (int layer);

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
    /** The menu of an effect card (chain: a layer 0..7 or 100 + a bus; its slot). */
    void onEffectCardMenu (int chain, int slot, juce::Point<int>);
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
    void onSetGlideNotes (int layer, bool on) override { actions.setGlideNotes (layer, on); }
    void onSetNoteFilterOn (int layer, bool on) override { actions.setNoteFilterOn (layer, on); }
    void onSetTransposeOn (int layer, bool on) override { actions.setTransposeOn (layer, on); }
    void onSetTranspose (int layer, int semitones) override { actions.setTranspose (layer, semitones); }
    void onSetExpressionSplit (int layer, bool on) override { actions.setExpressionSplit (layer, on); }
    void onSetEachCopyOwnOutput (int layer, bool on) override { actions.setEachCopyOwnOutput (layer, on); }
    void onSetMixOverride (int layer, int copy, bool on) override { actions.setMixOverride (layer, copy, on); }

    // Effects: the effect search, an effect's menu and its window (LoomworkPageBridgeEffects.cpp)
    /** The effect search titled by where the pick goes (a layer 0..7 in use, a bus 100..116), which inserts it. */
    void describeEffectSlot (int target, int slot, bool perNote);
    /** The page's picker over the catalogue's effects; a pick hands its plug-in file on. */
    void showEffectSearch (const juce::String& title, std::function<void (const juce::String& path)> onPick);
    void showEffectMenu (int target, int index, juce::Rectangle<int> area);
    /** Opens or raises an insert effect's window; "This effect has no window" when its plug-in has no editor. */
    void openInsertEffectWindow (int target, int index);
    /** The same for an effect card of the rack graph (its node path); false when the path names no effect. */
    bool openNodeEffectWindow (const juce::String& nodePath);
    LoomworkEffectWindows& getEffectWindows() noexcept { return *effectWindows; }

private:
    LoomworkClipboard::PageView clipboardView (const juce::StringArray& cardIds) const;
    bool duplicateCardsOnPage (const juce::StringArray& cardIds, juce::Point<float> offset, bool placeBelow);
    /** Makes the page's selection the cards an action made, once the page shows them. */
    void selectNewCards (const juce::StringArray& cardIds);
    // The presets menu's dialogs, Init and leaving the rack (LoomworkPageBridgeFiles.cpp)
    void showRackConfirmation (std::unique_ptr<ConfirmDialog>,
                               std::function<void (LoomworkPageBridge&, const juce::String& typed)> onConfirm);
    void showSavePresetDialog();
    void confirmInitLoomwork();
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handleRackUndoKey (key); }
    void installActionHooks();
    void installWindowHooks();
    void installInputHooks(); // LoomworkPageBridgeInputs.cpp
    void installModuleHooks(); ///< LoomworkPageBridgeModules.cpp
    void installEffectHooks();
    void installLayerWindows();
    void showPageOrSynthView();
    void clearSetAsideOnNewSynth();
    void followLeadLearn();
    void detachLeadLearner();
    static juce::Rectangle<int> mouseArea();

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    juce::Component::SafePointer<juce::Component> keySource; ///< the page, which hands its unused keys on
    std::unique_ptr<LoomworkActions> ownedActions; // made by the editor side on the processor's rack
    LoomworkActions& actions;
    LoomworkActions::AddMenuListing wheelListing; ///< what the canvas wheel listed when it opened
    LoomworkMpeCache mpeCache;
    LoomworkChannelsInUse channelsInUse;
    LoomworkLaneLabels laneLabels;
    bool rackWasDriving = false, rackPageSetAside = false, hostedViewHiddenByRack = false;
    juce::String rackPageSetAsideSynth; ///< the hosted synth's name when the page was set aside
    LoomworkLeadLearner leadLearner; ///< listens to the plug-in of the layer 1..7 a learn runs on
    std::unique_ptr<LoomworkInputCurve> inputCurve; ///< the open curve editor of a layer input
    std::unique_ptr<LoomworkEffectWindows> effectWindows;
    std::unique_ptr<LoomworkLayerWindows> layerWindows; ///< goes first: closing keeps what copy windows changed
    LoomworkSynthBrowser synthBrowser { editor, page, actions, mpeCache }; ///< adds and swaps layer synths

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkPageBridge)
};

} // namespace velmora::ui

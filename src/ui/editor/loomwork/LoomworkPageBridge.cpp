/*
 * Carries the page's gestures to the rack's actions and commands, and gives the actions a way back
 * through hooks. Most gestures are one direct call, with any message going to the status line.
 * Menus take a longer path: the actions build the menu, showMenu opens it, and the picked id comes
 * back later to a handler. The hooks are filled in once by the constructor and let the actions
 * reach the page, the editor and the bridge's own parts.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/loomwork/RackGuideCommands.h"

#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/loomwork/LoomworkMenuPopup.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkPageBridge::LoomworkPageBridge (VelmoraAudioProcessorEditor& e, LoomworkPage& p)
    : editor (e)
    , page (p)
    , actions (e.getSide().makeLoomworkActions())
{
    // Runs in the constructor's body, when the actions and all parts exist: the hooks are stored
    // in the former and use the latter. They capture a bare pointer to the bridge, which owns the
    // actions that hold them.
    installHooks();
    installWindowHooks();
}

void LoomworkPageBridge::installHooks()
{
    auto& h = actions->hooks;
    h.showStatus = [this] (const juce::String& text, int ms) { editor.getServices().showStatus (text, ms); };
    h.showToast = [this] (const juce::String& title, const juce::String& text)
    { editor.getServices().showToast (title, text); };
    h.repaintPage = [this] { page.repaint(); };
    h.showBendRangeMenu = [this] (int layer)
    {
        // The hook brings no screen area, so the menu opens at the mouse.
        showMenu (actions->buildBendRangeMenu (layer), loomworkMouseArea(),
                  [this, layer] (int id) { actions->handleBendRangeResult (layer, id); });
    };
    h.showLayerOutputMenu = [this] (int layer) { onLayerOutputMenu (layer, loomworkMouseArea()); };
    h.showSoundPage = [this] { editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound); };
    h.showRackGuide = [this] { RackGuideCommands::show (editor); };
    h.setLayerInput = [this] (int layer, int input, bool on) { actions->setLayerSignal (layer, input, on); };
    h.setNoteFilterOn = [this] (int layer, bool on) { actions->setNoteFilterOn (layer, on); };
    h.setTransposeOn = [this] (int layer, bool on) { actions->setTransposeOn (layer, on); };
    h.setMixOverride = [this] (int layer, int copy, bool on) { actions->setMixOverride (layer, copy, on); };
    // The last argument is the kind: 0 adds a monitor, 1 a MIDI log. Neither names a card here,
    // and the source is -1.
    h.addMonitor = [this] { actions->addMonitor ({}, -1, 0); };
    h.addMidiLog = [this] { actions->addMonitor ({}, -1, 1); };
    h.lastControllerNumber = [this] { return editor.getSide().getReceivedControls().lastControllerNumber(); };
    // The argument is ignored: the rack step restarts learning without being told a layer.
    h.restartLeadLearn = [this] (int) { parts.rackStep.restartLeadLearn(); };

    // Module cards and the menus inside an opened module: the module actions carry out the picks, the bridge
    // answers what needs the page or the roll (LoomworkPageBridgeModules.cpp)
    auto& modules = actions->moduleActions;
    modules.hooks.openModule = [this] (const juce::String& cardId, const juce::String& defId)
    { page.setViewValue (cardId, defId); };
    modules.hooks.showLaneInRoll = [this] (int laneId) { editor.getPianoRoll().getServices().showCCLane (laneId); };
    modules.hooks.askMacroName =
        [this] (const juce::String& defId, const juce::String& macroId, const juce::String& name)
    { parts.dialogs.askMacroName (defId, macroId, name); };

    auto& cards = actions->cardMenus.hooks;
    cards.openNodeWindow = [this] (const juce::String& nodeId) { onOpenNodeWindow (nodeId); };
    cards.showPianoRoll = [this] { onShowPianoRoll(); };
    cards.showOutputsGuide = [this] (const juce::String& guide)
    { editor.getServices().showAlert ("Loomwork outputs", guide); };

    // The Add menu's lane cards use the same macro lanes.
    h.findFreeMacroLane = [&modules] { return modules.findFreeMacroLane(); };
    // The capture refers to the module actions themselves, not to the local name, so it stays
    // valid after this method returns.
    h.ensureMacroLane = [&modules] (int lane, const juce::String& name) { modules.ensureMacroLane (lane, name, 0.0f); };
}

void LoomworkPageBridge::showMenu (const LoomworkMenu& menu, juce::Rectangle<int> area,
                                   std::function<void (int)> onResult)
{
    // Nothing opens for an empty menu, and the callback is not called either.
    if (menu.isEmpty())
        return;

    // The answer may come after the editor closed: it then reaches nothing.
    juce::WeakReference<LoomworkPageBridge> safe (this);
    // Dismissal gives 0 and is dropped here, so the handlers passed to showMenu see only real
    // picks and need no check of their own.
    auto guarded = [safe, onResult = std::move (onResult)] (int result)
    {
        if (safe.get() != nullptr && result > 0)
            onResult (result);
    };

    // A replaced launcher gets the same guarded callback, so the rules above hold for it too.
    if (launchMenu)
        launchMenu (menu, area, std::move (guarded));
    else
        showLoomworkMenu (menu, area, std::move (guarded));
}

LoomworkPageTypes::Snapshot LoomworkPageBridge::getSnapshot() { return parts.reads.readSnapshot(); }

std::map<juce::String, juce::Point<float>> LoomworkPageBridge::getCardPositions()
{
    auto& side = editor.getSide();
    // The map is returned by value and copied before the lock is released, so the page can read it
    // without the lock.
    const juce::ScopedLock lock (side.getRacks().getRackLock());
    return side.getRacks().getRackDocument().cardPositions;
}

void LoomworkPageBridge::onStatus (const juce::String& text)
{
    editor.getServices().showStatus ("Loomwork: " + text, 3000);
}

void LoomworkPageBridge::onShowPianoRoll() { editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll); }

void LoomworkPageBridge::onConnectNodes (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                                         const juce::String& toPort)
{
    juce::String message;
    const bool wired =
        editor.getSide().getRacks().getRackCommands().wireRackCards (from, fromPort, to, toPort, message);

    // A refused wire says why for a moment; a note on a wire that went in stays as long as other notes.
    if (! wired && message.isNotEmpty())
        editor.getServices().showStatus ("Loomwork: " + message, 2500);
    else if (message.isNotEmpty())
        onStatus (message);
}

void LoomworkPageBridge::onDisconnectNodes (const juce::String& from, const juce::String& to,
                                            const juce::String& toPort)
{
    // A wire is named by its two cards and the input port it enters; the output port it left is
    // not asked for.
    editor.getSide().getRacks().getRackCommands().unwireRackCards (from, to, toPort);
}

void LoomworkPageBridge::onModuleEdit (const juce::String& definition, const juce::var& command)
{
    juce::String message;
    // The message alone decides whether something is shown, whatever the outcome of the edit.
    editor.getSide().getRacks().getRackCommands().applyModuleEditCommand (definition, command, message);

    if (message.isNotEmpty())
        onStatus (message);
}

void LoomworkPageBridge::onSetNodeProperty (const juce::String& node, const juce::String& property,
                                            const juce::var& value)
{
    if (! editor.getSide().getRacks().getRackCommands().setRackNodeProperty (node, property, value))
        onStatus ("that card cannot take this setting");
}

//==================================================================================================================
// Layers, outputs, zones, cards and the Add menu

void LoomworkPageBridge::onCardMoved (const juce::String& cardId, juce::Point<float> position)
{
    actions->moveCard (cardId, position);
}

std::vector<LoomworkCanvas::WheelSection> LoomworkPageBridge::getCardWheel (const juce::String& cardId)
{
    return parts.reads.readCardWheel (cardId);
}

void LoomworkPageBridge::onCardWheelPick (const juce::String& cardId, int itemId)
{
    // Goes to the same part that built the wheel's sections, so the item id is read by the code
    // that gave it out.
    parts.reads.pickFromCardWheel (cardId, itemId);
}

void LoomworkPageBridge::onLayerOutputMenu (int layer, juce::Rectangle<int> area)
{
    // Serves both the page, which passes an area, and the actions' hook, which passes the mouse
    // position. A pick may return a guide text, shown as an alert; an empty one shows nothing.
    showMenu (actions->buildLayerOutputMenu (layer), area,
              [this, layer] (int id)
              {
                  const auto guide = actions->handleLayerOutputResult (layer, id);

                  if (guide.isNotEmpty())
                      editor.getServices().showAlert ("Loomwork outputs", guide);
              });
}

void LoomworkPageBridge::onAddMenu (juce::Rectangle<int> area)
{
    auto listing = actions->listForAddMenu();
    const auto menu = actions->buildAddMenu (listing);
    // The pick is resolved against the very listing the menu was built from. The callback keeps
    // it, because the answer comes after this method has returned. It is moved only once the menu
    // is built.
    showMenu (menu, area, [this, listing = std::move (listing)] (int id) { actions->handleAddMenuPick (id, listing); });
}

void LoomworkPageBridge::onSetLayerMidiOut (int layer, int route, int channel)
{
    actions->setLayerRouting (layer, route, channel);
}

void LoomworkPageBridge::onSetCopyOutput (int layer, int copy, int output)
{
    actions->setCopyOutput (layer, copy, output);
}

void LoomworkPageBridge::onSetFxSend (int layer, float amount) { actions->setLayerSend (layer, amount); }

void LoomworkPageBridge::onZoneEdit (int zone, int operation, int a, int b, int c)
{
    actions->applyZoneCommand (zone, operation, a, b, c);
}

// The present mute state doubles as the new enabled state: a muted layer (true) is switched on, a
// sounding one (false) off.
void LoomworkPageBridge::onToggleLayerOn (int layer, bool mutedNow) { actions->setLayerEnabled (layer, mutedNow); }

// Reuses the menu's handler, so both ways of setting the range act alike. 48 becomes id 148, 120
// is capped at 96 and becomes 196, and 0 or less becomes 1.
void LoomworkPageBridge::onSetBendRange (int layer, int semitones)
{
    // The bend menu's ids: 1 "as sent", 100 + n semitones.
    actions->handleBendRangeResult (layer, semitones <= 0 ? 1 : 100 + juce::jmin (96, semitones));
}

void LoomworkPageBridge::onToggleMulticore()
{
    actions->toggleMulticore();
    // Repainted after the toggle, so the page draws the new state.
    page.repaint();
}

} // namespace velmora::ui

/*
 * Joins the rack page to the processor's rack in both directions: it gathers the snapshots the
 * page draws and passes the page's gestures on to the rack commands or to one shared actions
 * object. That object reaches back to the editor through hooks which the constructor installs. A
 * menu gesture runs in three steps, building the menu, waiting for the pick and handing the id to
 * the matching handler. Add menu and card wheel ids are resolved against the listing taken when
 * the menu opened, so that listing is kept until the pick.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/BlockCallables.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorRacks.h"
#include "processor/plugin/VelmoraDocument.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/loomwork/LoomworkEffectWindows.h"
#include "ui/editor/loomwork/LoomworkInputCurve.h"
#include "ui/editor/loomwork/LoomworkLiveData.h"
#include "ui/editor/loomwork/LoomworkMenuPopup.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"
#include "ui/editor/loomwork/LoomworkWheel.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Members initialise in the order the class declares them, not in the order written here:
// ownedActions has to stay declared before actions, or the reference would be bound through a
// pointer that is not yet set. The synth browser, declared last, takes actions and mpeCache in the
// same way.
LoomworkPageBridge::LoomworkPageBridge (VelmoraAudioProcessorEditor& e, LoomworkPage& p)
    : editor (e)
    , page (p)
    , ownedActions (e.getSide().makeLoomworkActions())
    , actions (*ownedActions)
{
    installActionHooks();
    installWindowHooks();
    installInputHooks();
    installModuleHooks();
    installEffectHooks();
    installLayerWindows();
    keySource = &p;
    keySource->addKeyListener (this);
}

LoomworkPageBridge::~LoomworkPageBridge()
{
    detachLeadLearner();

    // keySource is a SafePointer and reads null once the page has been deleted. If the page still
    // lives, the listener has to come off, or the next key press would call a destroyed bridge.
    if (keySource != nullptr)
        keySource->removeKeyListener (this);
}

bool LoomworkPageBridge::handleRackUndoKey (const juce::KeyPress& key)
{
    // The clipboard keys get the first look; a key they do not take falls through to the undo
    // test.
    if (handleRackClipboardKey (key))
        return true;

    const auto mods = key.getModifiers();

    // Key codes for letters can arrive in either case, so the comparison is made in lower case.
    // Shift is left out of this test because it chooses redo below.
    if (! mods.isCommandDown() || mods.isAltDown()
        || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) != 'z')
        return false;

    const bool redo = mods.isShiftDown();

    if (! editor.getSide().getRacks().undoRackEdit (redo))
        editor.getServices().showStatus (redo ? "Nothing to redo in the rack" : "Nothing to undo in the rack", 4000);

    // The key counts as handled even when nothing was undone, so it does not travel on to other
    // key handlers.
    return true;
}

void LoomworkPageBridge::installActionHooks()
{
    // The lambdas hold a bare this: the actions object that stores them belongs to the bridge and
    // is destroyed with it.
    auto& h = actions.hooks;
    h.showStatus = [this] (const juce::String& text, int ms) { editor.getServices().showStatus (text, ms); };
    h.showToast = [this] (const juce::String& title, const juce::String& text)
    { editor.getServices().showToast (title, text); };
    h.repaintPage = [this] { page.repaint(); };
    h.showBendRangeMenu = [this] (int layer) { showBendRangeMenu (layer, mouseArea()); };
    h.showLayerOutputMenu = [this] (int layer) { onLayerOutputMenu (layer, mouseArea()); };
    h.showSoundPage = [this] { editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound); };
    h.showRackGuide = [this] { editor.showRackGuide(); };
    h.setLayerInput = [this] (int layer, int input, bool on) { actions.setLayerSignal (layer, input, on); };
    h.setNoteFilterOn = [this] (int layer, bool on) { actions.setNoteFilterOn (layer, on); };
    h.setTransposeOn = [this] (int layer, bool on) { actions.setTransposeOn (layer, on); };
    h.setMixOverride = [this] (int layer, int copy, bool on) { actions.setMixOverride (layer, copy, on); };
    // No node is named here and the source is -1. The last argument picks the kind, as in
    // onAddMonitor and onAddMidiLog: 0 for a monitor, 1 for a MIDI log.
    h.addMonitor = [this] { actions.addMonitor ({}, -1, 0); };
    h.addMidiLog = [this] { actions.addMonitor ({}, -1, 1); };
    h.lastControllerNumber = [this] { return editor.getSide().getReceivedControls().lastControllerNumber(); };
    // Detaching first lets followLeadLearn start from no attached plug-in. The layer passed in is
    // ignored.
    h.restartLeadLearn = [this] (int)
    {
        detachLeadLearner();
        followLeadLearn();
    };
}

// A one-pixel area at the pointer lets hooks that know no control's bounds use the same menu calls
// as the page.
juce::Rectangle<int> LoomworkPageBridge::mouseArea()
{
    const auto mouse = juce::Desktop::getMousePosition();
    return { mouse.x, mouse.y, 1, 1 };
}

void LoomworkPageBridge::showMenu (const LoomworkMenu& menu, juce::Rectangle<int> area,
                                   std::function<void (int)> onResult)
{
    // An empty menu shows nothing and never calls onResult, so no caller may count on an answer.
    if (menu.isEmpty())
        return;

    // The answer may come after the editor closed: it then reaches nothing.
    juce::WeakReference<LoomworkPageBridge> safe (this);
    auto guarded = [safe, onResult = std::move (onResult)] (int result)
    {
        // A dismissed menu gives 0 and stops here, so the handlers only see ids of 1 and above.
        if (safe.get() != nullptr && result > 0)
            onResult (result);
    };

    // A replacement launcher receives the guarded callback too, so its answers pass the same
    // checks as a real pick.
    if (launchMenu)
        launchMenu (menu, area, std::move (guarded));
    else
        showLoomworkMenu (menu, area, std::move (guarded));
}

LoomworkPageTypes::Snapshot LoomworkPageBridge::getSnapshot()
{
    // The page asks on every tick: its graph is taken from the running rack at most every 250 ms
    actions.refreshGraphWhenDue (juce::Time::getMillisecondCounterHiRes());

    // The steps below add to the snapshot that buildLoomworkSnapshot returns, so that call has to
    // come first.
    auto& side = editor.getSide();
    auto snapshot = buildLoomworkSnapshot (side, [this] (int layer, const rack::Route& route)
                                           { return actions.getInputs().describeInputSlot (layer, route); });
    readLoomworkLiveData (side, snapshot, getAppSettings().getBool ("rackFlow"));

    const auto& input = side.getRacks().getRackRenderer().input;
    snapshot.inputChannelMask = channelsInUse.compute (side.getDocument().getArrangement(), input.tagsSeen.load());
    // Sources 0 and 1 always exist, source 3 (the host's MIDI) only inside a host; 2 and 3 once they played.
    const bool standalone = side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    // Bits 0 and 1 of sourcesSeen are masked off because the right-hand side sets them anyway.
    // With sourcesSeen at 0b0100 the mask is 0b0111 standalone and 0b1111 inside a host.
    snapshot.inputSourceMask = (int) (input.sourcesSeen.load() & 0b1100u) | (standalone ? 0b0011 : 0b1011);

    snapshot.learnMode = actions.getLearnTarget();
    snapshot.learnLayer = actions.getLearnLayer();
    snapshot.ccLanes = laneLabels.read (side.getDocument().getMainSequence());
    snapshot.scaleText = loomworkKeyLabel (side.getSettings());

    for (auto& layer : snapshot.layers)
    {
        // Without an isMpeReadySynth hook each layer counts as ready.
        layer.mpeReady = actions.hooks.isMpeReadySynth == nullptr || actions.hooks.isMpeReadySynth (layer.synthName);
        layer.openWindowCopyBits = (int) actions.layerCopies.getCopyWindowMask (layer.index);
    }

    return snapshot;
}

// Returns a copy, made before the lock is released, so the caller can read it without holding the
// rack lock. A reference would leave the map open to changes during the read.
std::map<juce::String, juce::Point<float>> LoomworkPageBridge::getCardPositions()
{
    auto& side = editor.getSide();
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
    // The call fills message in both outcomes. A refusal that leaves it empty shows nothing, as
    // neither branch below runs.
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
    editor.getSide().getRacks().getRackCommands().unwireRackCards (from, to, toPort);
}

void LoomworkPageBridge::onModuleEdit (const juce::String& definition, const juce::var& command)
{
    juce::String message;
    editor.getSide().getRacks().getRackCommands().applyModuleEditCommand (definition, command, message);

    // Only the text decides whether the user hears anything; an edit that leaves it empty shows no
    // status.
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
    actions.moveCard (cardId, position);
}

std::vector<LoomworkCanvas::WheelSection> LoomworkPageBridge::getCardWheel (const juce::String& cardId)
{
    // A pick takes the module file or port that the wheel's add items stood for when it opened.
    wheelListing = actions.listForAddMenu();
    return buildLoomworkWheel (editor.getSide(), actions, cardId);
}

// Needs the listing stored by the latest getCardWheel call. Listing afresh here could match itemId
// with a different entry if the modules changed while the wheel was open.
void LoomworkPageBridge::onCardWheelPick (const juce::String& cardId, int itemId)
{
    actions.runCardWheelPick (cardId, itemId, wheelListing);
}

void LoomworkPageBridge::onLayerOutputMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.buildLayerOutputMenu (layer), area,
              [this, layer] (int id)
              {
                  const auto guide = actions.handleLayerOutputResult (layer, id);

                  // Some picks can return guide text, which goes into an alert because it is meant
                  // to be read at leisure; an empty string shows nothing.
                  if (guide.isNotEmpty())
                      editor.getServices().showAlert ("Loomwork outputs", guide);
              });
}

void LoomworkPageBridge::showBendRangeMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.buildBendRangeMenu (layer), area,
              [this, layer] (int id) { actions.handleBendRangeResult (layer, id); });
}

void LoomworkPageBridge::onAddMenu (juce::Rectangle<int> area)
{
    auto listing = actions.listForAddMenu();
    // The menu is built before the listing is moved into the callback. Building it inside the
    // showMenu call could read a listing that had already been emptied, since argument order is
    // not fixed.
    const auto menu = actions.buildAddMenu (listing);
    showMenu (menu, area, [this, listing = std::move (listing)] (int id) { actions.handleAddMenuPick (id, listing); });
}

void LoomworkPageBridge::onSetLayerMidiOut (int layer, int route, int channel)
{
    actions.setLayerRouting (layer, route, channel);
}

void LoomworkPageBridge::onSetCopyOutput (int layer, int copy, int output)
{
    actions.setCopyOutput (layer, copy, output);
}

void LoomworkPageBridge::onSetFxSend (int layer, float amount) { actions.setLayerSend (layer, amount); }

void LoomworkPageBridge::onZoneEdit (int zone, int operation, int a, int b, int c)
{
    actions.applyZoneCommand (zone, operation, a, b, c);
}

// The flag passes through unchanged because it serves as the new enabled state: a layer muted now
// (true) is enabled, a sounding one (false) is disabled.
void LoomworkPageBridge::onToggleLayerOn (int layer, bool mutedNow) { actions.setLayerEnabled (layer, mutedNow); }

// Goes through the menu's own handler, so a direct setting and a menu pick act alike. A value of 0
// or less gives id 1, 48 gives 148, and 120 is capped at 96 and gives 196.
void LoomworkPageBridge::onSetBendRange (int layer, int semitones)
{
    // The bend menu's ids: 1 "as sent", 100 + n semitones.
    actions.handleBendRangeResult (layer, semitones <= 0 ? 1 : 100 + juce::jmin (96, semitones));
}

void LoomworkPageBridge::onToggleMulticore()
{
    actions.toggleMulticore();
    // repaint() only marks the page for redrawing; the drawing itself follows later, after the
    // toggle.
    page.repaint();
}

} // namespace velmora::ui

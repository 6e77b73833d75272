/*
 * Fills the actions' window hooks and passes the page's requests on to the dialogs, browsers,
 * effect menus and rack actions. installWindowHooks() also makes the layer windows, so it has to
 * run before a master or copy window is opened. It sets some hooks outright and three only while
 * they are empty, so an answer installed earlier keeps its place. Opening a layer's window and
 * setting one instance ask their hook first and do the work directly when it is empty; swapping a
 * synth has no such fallback.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/shell/PageStack.h"

#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Calls a hook when it is set; false when it is not. */
template <typename Hook, typename... Args>
bool ask (const Hook& hook, Args... args)
{
    // The result tells only whether the hook was set; what the hook itself returns is dropped. A
    // caller's fallback therefore runs for an empty hook, not for a call that came to nothing.
    if (! hook)
        return false;

    hook (args...);
    return true;
}

/** True when the catalogue lists a plug-in at this file (or folder, for a bundle), or of this LV2 URI. */
bool isCataloguedFile (EditorSide& side, const juce::String& path)
{
    // An absolute path is put into juce::File's full form before the lookup. Anything else, such
    // as an LV2 URI, is looked up as it stands, because juce::File is meant for absolute paths.
    return side.getSoundSources().getPluginCatalog().listsPath (
        juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path);
}
} // namespace

void LoomworkPageBridge::installWindowHooks()
{
    // The lambdas below hold a plain pointer to the bridge, so the hooks may be called only while
    // the bridge lives.
    auto& h = actions->hooks;
    auto& side = editor.getSide();

    h.setFxReturn = [this] (bool on) { actions->setFxReturn (on); };
    h.askLayerConnections = [this] (int layer) { parts.dialogs.askLayerConnections (layer); };
    h.showAddLayerBrowser = [this] { parts.synthBrowser.showAddLayer(); };
    h.showSwapSynthBrowser = [this] (int layer) { parts.synthBrowser.showSwap (layer); };

    // A rack preset that needs its main synth: only a plug-in the catalogue lists is loaded.
    h.loadMainSynth = [this, &side] (const juce::String& path)
    {
        // A path that is not listed ends here with a status text, before the sound page is asked
        // to load anything.
        if (! isCataloguedFile (side, path))
            return onStatus (juce::File (path).getFileNameWithoutExtension()
                             + " is not in the scanned plug-ins - scan it, then load the preset again");

        parts.rackStep.setRackPageSetAside (false);
        editor.getSoundPage().loadHostedPluginFile (path, false);
    };
    actions->getRackFiles().unloadMainSynth = [this] { editor.getSoundPage().unloadHostedPlugin(); };

    // The rack's master and copy windows answer the window hooks nothing else answers.
    LoomworkLayerWindows::Host host;
    // The host is filled in completely before it is moved into the layer windows; a member set on
    // it after that would not reach them.
    host.centreOn = &editor;
    host.showStatus = [this] (const juce::String& text, int ms) { editor.getServices().showStatus (text, ms); };
    host.isHostedEditorFloating = [this] { return editor.getPages().sound->hostedPluginEditor.isEditorDetached(); };
    host.floatHostedEditor = [this] { editor.getPages().sound->hostedPluginEditor.setEditorDetached (true); };
    parts.layerWindows =
        std::make_unique<LoomworkLayerWindows> (actions->layerCopies, side.getRacks(), std::move (host));

    // Each of these three hooks is filled only when empty. The lambda reads parts.layerWindows
    // when it is called, so it uses the windows that exist at that moment.
    if (! h.closeLayerWindows)
        h.closeLayerWindows = [this] (int layer) { parts.layerWindows->closeLayerWindows (layer); };

    if (! h.openMasterWindow)
        h.openMasterWindow = [this] (int layer) { parts.layerWindows->openMasterWindow (layer); };

    if (! h.setOneInstance)
        h.setOneInstance = [this] (int layer, bool on) { actions->layerCopies.setOneInstance (layer, on); };
}

void LoomworkPageBridge::onChooseSynth() { parts.synthBrowser.showChooseSynth(); }

void LoomworkPageBridge::onOpenLayerWindow (int layer)
{
    // The fallback uses parts.layerWindows, which is there only after installWindowHooks() has
    // run.
    if (! ask (actions->hooks.openMasterWindow, layer))
        parts.layerWindows->openMasterWindow (layer);
}

void LoomworkPageBridge::onOpenCopyWindow (int layer, int copy) { parts.layerWindows->openCopyWindow (layer, copy); }

void LoomworkPageBridge::onSwapSynth (int layer)
{
    if (actions->hooks.showSwapSynthBrowser)
        actions->hooks.showSwapSynthBrowser (layer);
}

void LoomworkPageBridge::onOpenNodeWindow (const juce::String& nodeId)
{
    // Only an effect card has a window of its own
    if (! parts.effectMenus.openNodeEffectWindow (nodeId))
        onStatus ("this card has no window");
}

void LoomworkPageBridge::onOpenEffectWindow (int target, int slot)
{
    parts.effectMenus.openInsertEffectWindow (target, slot);
}

bool LoomworkPageBridge::onDuplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset)
{
    // False makes the copies land at the given offset; the duplicate key passes true instead, to
    // place them below the cards.
    return parts.pageKeys.duplicateCards (cardIds, offset, false);
}

void LoomworkPageBridge::onSetInputRouteParam (int layer, int route, int setting, float value)
{
    actions->setInputRouteParam (layer, route, setting, value);
}

void LoomworkPageBridge::onSetInputRouteSource (int layer, int route, int source)
{
    actions->setInputRouteSource (layer, route, source);
}

void LoomworkPageBridge::onSetEffectValue (int target, int slot, int setting, float value)
{
    actions->setEffectValue (target, slot, setting, value);
}
void LoomworkPageBridge::onMoveEffect (int target, int fromSlot, int toSlot)
{
    // A move is passed on as a swap of the two slots, not as a removal followed by an insertion.
    actions->swapEffects (target, fromSlot, toSlot);
}
void LoomworkPageBridge::onSetCopies (int layer, int copies) { actions->setLayerCopies (layer, copies); }

void LoomworkPageBridge::onSetOneInstance (int layer, bool on)
{
    // A set hook takes the place of the direct call, so the setting is made once, by one or the
    // other.
    if (! ask (actions->hooks.setOneInstance, layer, on))
        actions->layerCopies.setOneInstance (layer, on);
}

} // namespace velmora::ui

/*
 * Keeps the windows of the layers' plug-in instances: one master window per layer from 1 up, and
 * copy windows keyed by layer and copy. Layer 0 has no master window here; its requests go to the
 * host's floating editor. Opening and closing is reported to the copies object, where the capture
 * flag says whether changes made in the window are to be kept. Rack callbacks close windows before
 * their instances are replaced or released, and close buttons post the same work as a message.
 */
#include "ui/editor/loomwork/LoomworkLayerWindows.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/loomwork/LoomworkCopies.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/hosting/FloatingSynthWindows.h"
#include "ui/hosting/PluginWindowContent.h"
#include "ui/rack/LoomworkLayerWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// One comparison covers both ends: -1 turns into a huge unsigned number and fails just as 8 does.
bool validLayer (int layer) noexcept { return (unsigned) layer < 8u; }

/** The plug-in's editor, made once and kept by the instance (null when it has none or the call failed). */
std::unique_ptr<juce::Component> editorOf (juce::AudioProcessor& instance)
{
    return std::unique_ptr<juce::Component> (createPluginWindowContent (instance));
}
} // namespace

LoomworkLayerWindows::LoomworkLayerWindows (processor::LoomworkCopies& copiesToUse,
                                            processor::ProcessorRacks& racksToUse, Host hostToUse)
    : copies (copiesToUse)
    , racks (racksToUse)
    , host (std::move (hostToUse))
{
    // These and the rack callbacks below capture a plain this, so the destructor clears them
    // before the members go.
    copies.windows.openCopyWindow = [this] (int layer, int copy) { openCopyWindow (layer, copy); };
    copies.windows.closeCopyWindow = [this] (int layer, int copy) { closeCopyWindow (layer, copy); };
    copies.windows.isMasterWindowOpen = [this] (int layer) { return isMasterWindowOpen (layer); };

    // New copies of a layer: the old copies' windows close while their instances still live; with the same
    // synth what they changed is kept first, so that it reaches the new copies
    racks.rackIO.onCopiesRebuilt = [this] (int layer, const std::vector<std::unique_ptr<juce::AudioProcessor>>& fresh)
    {
        // The copies object still returns the old instance at this point. The first old and first
        // new copy stand for the whole layer: equal names count as the same synth, and a missing
        // one on either side means nothing is captured.
        const auto* old = copies.getCopyInstance (layer, 0);
        const bool sameSynth =
            old != nullptr && ! fresh.empty() && fresh[0] != nullptr && old->getName() == fresh[0]->getName();
        closeCopyWindows (layer, sameSynth);
        // The copy windows are already gone by now, so what remains for this call is the master's
        // window.
        closeWindowsOfLeavingInstances (layer, false);
    };
    racks.rackIO.onLayerRemoved = [this] (int layer) { closeLayerWindows (layer); };

    // Copies about to be replaced or released take their windows with them, and so does a master that goes
    for (int layer = 0; layer < (int) masterWindows.size(); ++layer)
        racks.getRackLayer (layer).onCopiesChanged = [this, layer] (double running)
        { closeWindowsOfLeavingInstances (layer, running <= 0.0); };
}

// Closes the layer's copy windows without capturing, and the master window only if its instance is
// leaving. A running value of 0 arrives here as released and closes the master window in any case.
void LoomworkLayerWindows::closeWindowsOfLeavingInstances (int layer, bool released)
{
    closeCopyWindows (layer, false);

    if (auto* master = getMasterWindow (layer))
    {
        // The processor behind the shown editor tells which instance the window belongs to.
        // Content that is not an AudioProcessorEditor can't be matched, so its window is closed as
        // well.
        const auto* shown = dynamic_cast<juce::AudioProcessorEditor*> (master->getFrame().getContent());

        if (released || shown == nullptr || &shown->processor != copies.getMasterInstance (layer))
            closeMasterWindow (layer);
    }
}

LoomworkLayerWindows::~LoomworkLayerWindows()
{
    // Callbacks are detached first, so closing the windows below can't lead back into this object
    // through them.
    racks.rackIO.onCopiesRebuilt = nullptr;
    racks.rackIO.onLayerRemoved = nullptr;

    for (int layer = 0; layer < (int) masterWindows.size(); ++layer)
        racks.getRackLayer (layer).onCopiesChanged = nullptr;

    copies.windows = {};
    // -1 stands for every layer; what was changed in copy windows still open is captured.
    closeCopyWindows (-1, true);

    // Starts at 1, since opening layer 0 never fills its slot.
    for (int layer = 1; layer < (int) masterWindows.size(); ++layer)
        closeMasterWindow (layer);
}

void LoomworkLayerWindows::noEditor() const
{
    // The host's functions are optional, so each is tested before it is called.
    if (host.showStatus)
        host.showStatus ("This synth has no editor window", 2500);
}

void LoomworkLayerWindows::showNear (LoomworkLayerWindow& window) const
{
    // A component that is hidden can't serve as an anchor, so the window is then centred on its
    // own.
    if (host.centreOn != nullptr && host.centreOn->isShowing())
        window.centreAroundComponent (host.centreOn, window.getWidth(), window.getHeight());
    else
        window.centreWithSize (window.getWidth(), window.getHeight());

    window.setVisible (true);
    window.toFront (true);
}

void LoomworkLayerWindows::openMasterWindow (int layer)
{
    if (layer == 0)
    {
        // Floats the hosted editor unless it floats already; if the host lacks either function,
        // nothing happens.
        if (host.isHostedEditorFloating && ! host.isHostedEditorFloating() && host.floatHostedEditor)
            host.floatHostedEditor();

        return;
    }

    if (! validLayer (layer))
        return;

    // A window already made comes to the front, shown again when it was hidden
    if (auto& open = masterWindows[(size_t) layer])
    {
        open->setVisible (true);
        return open->toFront (true);
    }

    auto* master = copies.getMasterInstance (layer);

    if (master == nullptr)
        return;

    auto content = editorOf (*master);

    if (content == nullptr)
        return noEditor();

    auto window = createLayerWindow (racks.getLayerSynthName (layer) + " - Velmora");
    juce::WeakReference<LoomworkLayerWindows> safe (this);
    // Closing deletes the window, so it is posted and runs after the window's own handler has
    // returned. The weak reference covers this object going away in the meantime.
    window->onClose = [safe, layer]
    {
        juce::MessageManager::callAsync (
            [safe, layer]
            {
                if (auto* windows = safe.get())
                    windows->closeMasterWindow (layer);
            });
    };

    setUpLayerWindow (*window, std::move (content), "LAYER " + juce::String (layer + 1) + "  -  MASTER",
                      "Every copy follows this window");
    // Switched on only once there is an editor to show, so the early returns above leave it alone.
    // closeMasterWindow switches it off again.
    racks.setLayerKeepAlive (layer, true);
    showNear (*window);
    masterWindows[(size_t) layer] = std::move (window);
}

void LoomworkLayerWindows::closeMasterWindow (int layer)
{
    // Turns away layer 0 as well as numbers out of range. A valid layer without a window passes,
    // and the reset then does nothing.
    if (layer < 1 || ! validLayer (layer))
        return;

    racks.setLayerKeepAlive (layer, false);
    masterWindows[(size_t) layer].reset();
}

void LoomworkLayerWindows::openCopyWindow (int layer, int copy)
{
    auto* instance = copies.getCopyInstance (layer, copy);

    if (instance == nullptr)
        return;

    // A second request raises the open window and does not report it as opened again.
    if (auto open = copyWindows.find ({ layer, copy }); open != copyWindows.end())
        return open->second->toFront (true);

    auto content = editorOf (*instance);

    if (content == nullptr)
        return noEditor();

    // Layers and copies count from 0 inside and from 1 on screen: layer 0, copy 2 reads "LAYER 1
    // -  COPY 3".
    const auto shownCopy = juce::String (copy + 1);
    auto window = createLayerWindow (racks.getLayerSynthName (layer) + " - copy " + shownCopy + " - Velmora");
    juce::WeakReference<LoomworkLayerWindows> safe (this);
    window->onClose = [safe, layer, copy]
    {
        juce::MessageManager::callAsync (
            [safe, layer, copy]
            {
                // The window may have been closed before this message runs. The check keeps
                // copyWindowClosed from being called for a window whose closing was already
                // reported.
                if (auto* windows = safe.get(); windows != nullptr && windows->getCopyWindow (layer, copy) != nullptr)
                {
                    // A close by the user captures the copy's changes, and does so before the
                    // window is deleted.
                    windows->copies.copyWindowClosed (layer, copy, true);
                    windows->copyWindows.erase ({ layer, copy });
                }
            });
    };

    setUpLayerWindow (*window, std::move (content), "LAYER " + juce::String (layer + 1) + "  -  COPY " + shownCopy,
                      "What you change here stays on this copy; the master's knob moves still reach it");
    copies.copyWindowOpened (layer, copy);
    showNear (*window);
    copyWindows[{ layer, copy }] = std::move (window);
}

void LoomworkLayerWindows::closeCopyWindow (int layer, int copy)
{
    // Reports the closing only if there was a window to remove, and asks for no capture.
    if (copyWindows.erase ({ layer, copy }) > 0)
        copies.copyWindowClosed (layer, copy, false);
}

// Closes the copy windows of one layer, or of every layer when it is negative, passing the same
// capture choice for each.
void LoomworkLayerWindows::closeCopyWindows (int layer, bool capture)
{
    for (auto it = copyWindows.begin(); it != copyWindows.end();)
    {
        if (layer >= 0 && it->first.first != layer)
        {
            ++it;
            continue;
        }

        // Reported while the entry still exists, because the layer and copy numbers are read from
        // its key.
        copies.copyWindowClosed (it->first.first, it->first.second, capture);
        it = copyWindows.erase (it);
    }
}

void LoomworkLayerWindows::closeLayerWindows (int layer)
{
    closeCopyWindows (layer, false);

    // A negative layer closes every master window. For layer 0 only copy windows close, as the
    // loop begins at 1.
    for (int i = 1; i < (int) masterWindows.size(); ++i)
        if (layer < 0 || layer == i)
            closeMasterWindow (i);
}

bool LoomworkLayerWindows::isMasterWindowOpen (int layer) const
{
    if (layer == 0)
        return host.isHostedEditorFloating && host.isHostedEditorFloating();

    // The range test comes first and guards the array index: layer 9 gives false without touching
    // the array.
    return validLayer (layer) && masterWindows[(size_t) layer] != nullptr;
}

LoomworkLayerWindow* LoomworkLayerWindows::getMasterWindow (int layer) const
{
    return validLayer (layer) ? masterWindows[(size_t) layer].get() : nullptr;
}

LoomworkLayerWindow* LoomworkLayerWindows::getCopyWindow (int layer, int copy) const
{
    const auto it = copyWindows.find ({ layer, copy });
    return it != copyWindows.end() ? it->second.get() : nullptr;
}

} // namespace velmora::ui

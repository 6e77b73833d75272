#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkCopies;
struct ProcessorRacks;
} // namespace velmora::processor

namespace velmora::ui
{

class LoomworkLayerWindow;

/** The rack's layer windows: one master window per layer 1 to 7 (layer 0's master is the hosted synth's own
    editor, floated) and one window per open copy, each a LoomworkLayerWindow around the plug-in's editor. Opening
    a window that is open brings it to the front. A close button posts the close, which runs on a later turn of the
    message loop (a copy window first keeps what it changed as the copy's own settings). Message thread. */
class LoomworkLayerWindows
{
public:
    /** What the registry needs of the editor: where windows open, the status line and the hosted synth's
        floating editor. */
    struct Host
    {
        juce::Component* centreOn = nullptr;
        std::function<void (const juce::String& text, int milliseconds)> showStatus;
        std::function<bool()> isHostedEditorFloating;
        std::function<void()> floatHostedEditor;
    };

    LoomworkLayerWindows (processor::LoomworkCopies& copies, processor::ProcessorRacks& racks, Host host);
    /** Keeps what the open copy windows changed, then closes every window. */
    ~LoomworkLayerWindows();

    void openMasterWindow (int layer);
    void openCopyWindow (int layer, int copy);

    /** Closes the copy windows of a layer (-1: of every layer), keeping what they changed when capture is set. */
    void closeCopyWindows (int layer, bool capture);
    /** Closes one copy's window without keeping what it changed. */
    void closeCopyWindow (int layer, int copy);
    /** Closes every window of a layer (-1: of every layer). */
    void closeLayerWindows (int layer);

    /** Layer 0: the hosted synth's editor floats; layers 1 to 7: the layer's master window is open. */
    bool isMasterWindowOpen (int layer) const;

    LoomworkLayerWindow* getMasterWindow (int layer) const;
    LoomworkLayerWindow* getCopyWindow (int layer, int copy) const;
    int getCopyWindowCount() const noexcept { return (int) copyWindows.size(); }

private:
    void closeMasterWindow (int layer);
    /** Before a layer's copies are replaced or released: their windows close, and the master window when its
        instance is no longer the layer's master (or the layer is emptied). */
    void closeWindowsOfLeavingInstances (int layer, bool released);
    void showNear (LoomworkLayerWindow& window) const;
    void noEditor() const;

    processor::LoomworkCopies& copies;
    processor::ProcessorRacks& racks;
    Host host;
    std::array<std::unique_ptr<LoomworkLayerWindow>, 8> masterWindows;
    std::map<std::pair<int, int>, std::unique_ptr<LoomworkLayerWindow>> copyWindows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkLayerWindows)
    JUCE_DECLARE_NON_COPYABLE (LoomworkLayerWindows)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Which of the hosted plug-in view's scans runs, and the deep-scan question while it is asked. Message thread. */
class HostedScanStatus
{
public:
    bool isQuickScanRunning() const noexcept { return quickRunning; }
    bool isDeepScanRunning() const noexcept { return deepRunning; }
    bool isAnyScanRunning() const noexcept { return quickRunning || deepRunning; }

    void setQuickScanRunning (bool running) noexcept { quickRunning = running; }
    void setDeepScanRunning (bool running) noexcept { deepRunning = running; }

    /** The "Deep Scan?" question the view shows over itself; null when none is asked. */
    juce::Component* getDeepScanPrompt() const noexcept { return prompt.get(); }
    std::unique_ptr<juce::Component>& deepScanPrompt() noexcept { return prompt; }

private:
    bool quickRunning = false, deepRunning = false;
    std::unique_ptr<juce::Component> prompt;
};

/** The docked or floating editor as a native window of its own (see HostedPluginEditor::needsNativeWindow). */
struct HostedNativeWindowState
{
    bool nativeWindowMode = false; ///< the editor is a window of its own attached to its parent
    void* nativeParent = nullptr; ///< the top-level window the native editor is attached to
    void* registeredWindow = nullptr; ///< the native window of the docked or floating editor, in the process's set
};

} // namespace velmora::ui

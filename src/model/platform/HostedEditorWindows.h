#pragma once

#include <functional>
#include <set>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{

/** The native windows of this process that show a hosted plug-in's editor, docked or floating, and the thread
    hooks that go with them (`hostedEditorWindows`). One set for the whole module, shared by every instance.

    Some hosts keep the keyboard focus and the wheel in their own window, so on Windows two hooks of the
    message thread forward them to the plug-in window they belong to: the mouse hook (wheel) and the message
    hook (keys; only in FL Studio and in the standalone application). The first registration in an empty set
    installs them; the release that empties it removes the message hook, then the mouse hook. Other systems
    deliver both to the window under the pointer or with the focus already: there no hook is installed.
    Message thread.
*/
class HostedEditorWindows
{
public:
    using Handle = void*;

    /** The set of the process. */
    static HostedEditorWindows& shared();

    /** How hooks are put in and taken out; the system's by default (none outside Windows). An install answers
        whether a hook is in place afterwards. */
    struct Hooks
    {
        std::function<bool()> installMessageHook, installMouseHook;
        std::function<void()> removeMessageHook, removeMouseHook;

        /** True in FL Studio and in the standalone application: only there keys need the message hook. */
        std::function<bool()> wantsMessageHook;
    };

    HostedEditorWindows();

    /** Adds a window (a null handle is ignored); the first one in an empty set installs the hooks. */
    void registerWindow (Handle window);

    /** Removes a window; the release that empties the set removes the hooks. */
    void releaseWindow (Handle window);

    bool contains (Handle window) const { return windows.count (window) != 0; }
    const std::set<Handle>& getWindows() const noexcept { return windows; }
    bool isMessageHookInstalled() const noexcept { return messageHook; }
    bool isMouseHookInstalled() const noexcept { return mouseHook; }

    Hooks hooks;

private:
    std::set<Handle> windows;
    bool messageHook = false, mouseHook = false;
};

/** Registers the native window that now shows a hosted plug-in editor in the process's set. */
void registerNativeEditorWindow (HostedEditorWindows::Handle window);

} // namespace platform

} // namespace velmora::model

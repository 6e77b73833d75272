/*
 * Keeps a set of editor window handles and ties two hooks to whether it is empty. Installing and
 * removing go through replaceable functions, whose defaults here do nothing and report no hook.
 * Two flags remember what the installs answered, so removal runs only for a hook that is in place.
 */
#include "model/platform/HostedEditorWindows.h"

#include <juce_events/juce_events.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{

HostedEditorWindows& HostedEditorWindows::shared()
{
    static HostedEditorWindows set;
    return set;
}

HostedEditorWindows::HostedEditorWindows()
{
    // The forwarding hooks are Windows thread hooks; nothing here needs them.
    hooks.installMessageHook = [] { return false; };
    hooks.installMouseHook = [] { return false; };
    hooks.removeMessageHook = [] {};
    hooks.removeMouseHook = [] {};
    hooks.wantsMessageHook = []
    {
        if (juce::JUCEApplicationBase::isStandaloneApp())
            return true;

        // FL Studio, as the framework's host detection names it.
        const auto host = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName();
        return host.containsIgnoreCase ("FL Studio") || host.containsIgnoreCase ("FL64")
               || host.containsIgnoreCase ("FLEngine");
    };
}

void HostedEditorWindows::registerWindow (Handle window)
{
    if (window == nullptr)
        return;

    // Read before the insert, which makes the set non-empty; registering a second window therefore
    // installs nothing.
    const auto wasEmpty = windows.empty();
    windows.insert (window);

    if (! wasEmpty)
        return;

    // A refused install leaves the flag false and is tried again only once the set has emptied and
    // filled anew.
    if (! messageHook && hooks.wantsMessageHook != nullptr && hooks.wantsMessageHook()
        && hooks.installMessageHook != nullptr)
        messageHook = hooks.installMessageHook();

    if (! mouseHook && hooks.installMouseHook != nullptr)
        mouseHook = hooks.installMouseHook();
}

void HostedEditorWindows::releaseWindow (Handle window)
{
    // Erasing an unknown handle gives 0, so a repeated release cannot take the hooks out twice.
    if (window == nullptr || windows.erase (window) == 0 || ! windows.empty())
        return;

    if (messageHook && hooks.removeMessageHook != nullptr)
        hooks.removeMessageHook();

    if (mouseHook && hooks.removeMouseHook != nullptr)
        hooks.removeMouseHook();

    messageHook = mouseHook = false;
}

void registerNativeEditorWindow (HostedEditorWindows::Handle window)
{
    HostedEditorWindows::shared().registerWindow (window);
}

} // namespace platform

} // namespace velmora::model

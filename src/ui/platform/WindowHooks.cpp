/*
 * On Windows, a mouse hook on the installing thread catches wheel messages bound for a window
 * outside the plug-in and posts them to the plug-in window under the pointer. All users share one
 * hook through a count, so each install needs one matching removal. The stacking functions work on
 * their own, through native window handles on Windows and through JUCE's component calls
 * elsewhere.
 */
#include "ui/platform/WindowHooks.h"

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
namespace
{
// A plain int without a lock, so installs and removals belong on one thread, the one whose
// messages the hook sees.
int hookCount = 0;

#if JUCE_WINDOWS
HHOOK wheelHook = nullptr;

/** The plug-in's own top-level window that is or contains the window, searched from the last one. */
HWND findOwnWindowHolding (HWND window)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (auto* peer = desktop.getComponent (i)->getPeer())
        {
            auto own = (HWND) peer->getNativeHandle();

            if (own == window || IsChild (own, window))
                return own;
        }
    }

    return nullptr;
}

LRESULT CALLBACK wheelHookProc (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && (wParam == WM_MOUSEWHEEL || wParam == WM_MOUSEHWHEEL))
    {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCTEX*> (lParam);
        HWND under = WindowFromPoint (info->pt);
        HWND own = under != nullptr ? findOwnWindowHolding (under) : nullptr;

        // A message already bound for the own window or a child of it passes through. That also
        // keeps a reposted message from being posted again, because its target is then inside the
        // own window.
        if (own != nullptr && ! (info->hwnd == own || IsChild (own, info->hwnd)))
        {
            // The hook's record has no key flags, so the low word of wParam is rebuilt from the
            // key state, where a negative value means down. Shift and Ctrl held together give 4 |
            // 8 = 12.
            WORD keys = 0;
            keys |= GetKeyState (VK_LBUTTON) < 0 ? 1 : 0;
            keys |= GetKeyState (VK_RBUTTON) < 0 ? 2 : 0;
            keys |= GetKeyState (VK_SHIFT) < 0 ? 4 : 0;
            keys |= GetKeyState (VK_CONTROL) < 0 ? 8 : 0;
            keys |= GetKeyState (VK_MBUTTON) < 0 ? 16 : 0;

            PostMessageA (under, (UINT) wParam, MAKEWPARAM (keys, HIWORD (info->mouseData)),
                          MAKELPARAM (info->pt.x, info->pt.y));
            // A non-zero result swallows the original message, so the wheel does not also act on
            // the window it was sent to.
            return 1;
        }
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

HMODULE ownModule()
{
    HMODULE module = nullptr;

    // Looks the module up by an address inside it, which yields the plug-in's library and not the
    // host's executable. The reference count stays unchanged, so there is nothing to release.
    if (GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR> (&wheelHookProc), &module))
        return module;

    return GetModuleHandleW (nullptr);
}

HWND nativeWindowOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (HWND) peer->getNativeHandle() : nullptr;
}
#endif
} // namespace

void installWheelHook()
{
    if (hookCount++ > 0)
        return;

#if JUCE_WINDOWS
    wheelHook = SetWindowsHookExW (WH_MOUSE, wheelHookProc, ownModule(), GetCurrentThreadId());
#endif
}

void removeWheelHook()
{
    // A removal without an install returns here and cannot push the count below 0.
    if (hookCount <= 0 || --hookCount > 0)
        return;

#if JUCE_WINDOWS
    if (wheelHook != nullptr)
        UnhookWindowsHookEx (wheelHook);

    wheelHook = nullptr;
#endif
}

int getWheelHookCount() noexcept { return hookCount; }

void placeWindowBehind (juce::Component& window, juce::Component& reference)
{
#if JUCE_WINDOWS
    // The reference may sit as a child inside a host's window, so its root is what the window has
    // to go behind.
    if (auto hwnd = nativeWindowOf (window); hwnd != nullptr)
        if (auto ref = nativeWindowOf (reference); ref != nullptr)
            SetWindowPos (hwnd, GetAncestor (ref, GA_ROOT), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#else
    // Stacking goes through the framework's peer: behind the reference's top-level window
    if (window.isOnDesktop())
        if (auto* top = reference.getTopLevelComponent(); top != nullptr && top != &window && top->isOnDesktop())
            window.toBehind (top);
#endif
}

void makeWindowTopmost (juce::Component& window)
{
#if JUCE_WINDOWS
    if (auto hwnd = nativeWindowOf (window); hwnd != nullptr)
        SetWindowPos (hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#else
    // The false leaves the keyboard focus where it is.
    if (window.isOnDesktop())
        window.toFront (false);
#endif
}
} // namespace platform

} // namespace velmora::ui

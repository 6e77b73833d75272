#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport
{
/** A left-button mouse event on a component at a position (pressed at `down`, the same by default). */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p,
                                      std::optional<juce::Point<float>> down = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down.value_or (p), now, 1, false);
}

/** A pointer move over a component at a position, with no button held (what the framework sends a hover). */
inline juce::MouseEvent moveEventAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

/** Puts the window on the desktop and gives it the keyboard focus, as a user's click on it would, waiting (with the
    message loop running) until the framework takes this process for the one in front. A pop-up menu closes itself
    at its first check in a process that is not: whether one is, without this, depends on which of the run's
    windows the pointer last crossed. False when the focus never came.
*/
inline bool showInFront (juce::Component& window, int limitMs = 20000)
{
    if (! window.isOnDesktop())
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);

    window.setVisible (true);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    const auto inFront = [&]
    {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->isFocused() && juce::Process::isForegroundProcess();
    };

    while (! inFront() && juce::Time::getMillisecondCounter() < end)
    {
        // The server refuses the focus until it has mapped the window
        window.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    return inFront();
}

/** Every enabled, unticked leaf item of a menu and its submenus as (id, text): what a menu walk picks. */
inline std::vector<std::pair<int, juce::String>> walkableMenuItems (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem();
            item.itemID > 0 && item.isEnabled && ! item.isTicked && item.subMenu == nullptr)
            items.emplace_back (item.itemID, item.text);

    return items;
}

/** The component and its children painted into an image of its size. */
inline juce::Image paintComponent (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** How many pixels two images differ in by more than `tolerance` in a channel (every pixel of the first when their
    sizes differ); a tolerance absorbs the rounding of a blended layer drawn another way.
*/
inline int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            count += d > tolerance ? 1 : 0;
        }

    return count;
}

/** The bounding box of the pixels two images of one size differ in (empty when none). */
inline juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}
} // namespace testsupport

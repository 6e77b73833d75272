#pragma once

#include "ui/roll/commands/RollMenuModel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
/** The newest pop-up menu window on the desktop, or null. */
inline juce::Component* newestMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->isAlwaysOnTop())
            return c;

    return nullptr;
}

/** Runs the message loop until done() holds; false when it never does within a generous bound. */
inline bool runMessagesUntil (const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}

/** The keys that reach the item of that label in the menu the roll showed last ("9.2"), or empty. */
inline juce::String rollMenuKeysTo (const juce::String& label)
{
    for (const auto& line : velmora::ui::RollMenu::lastShownKeyPaths())
        if (line.fromFirstOccurrenceOf (" ", false, false) == label)
            return line.upToFirstOccurrenceOf (" ", false, false);

    return {};
}

/** Picks the item of that label from the roll's open menu as the keyboard does: Down to it, Right into a submenu
    (which opens on its first item), Return; then waits for the menu to close. Needs a display.
*/
inline void pickFromOpenRollMenu (const juce::String& label)
{
    const auto keys = rollMenuKeysTo (label);
    ASSERT_TRUE (keys.isNotEmpty()) << label << " is not in "
                                    << velmora::ui::RollMenu::lastShownKeyPaths().joinIntoString ("; ");
    ASSERT_TRUE (runMessagesUntil ([] { return newestMenuWindow() != nullptr; })) << "no menu is open";
    auto* window = newestMenuWindow();
    const auto steps = juce::StringArray::fromTokens (keys, ".", {});

    for (int level = 0; level < steps.size(); ++level)
    {
        for (int i = level == 0 ? 0 : 1; i < steps[level].getIntValue(); ++i)
            window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        if (level + 1 < steps.size())
        {
            auto* parent = window;
            window->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
            ASSERT_TRUE (runMessagesUntil ([&] { return newestMenuWindow() != parent; })) << "no submenu opened";
            window = newestMenuWindow();
        }
    }

    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessagesUntil ([] { return newestMenuWindow() == nullptr; })) << "the menu stayed open";
}
} // namespace testsupport

/*
 * Launches two file choosers through one ChooserSlot and checks by window title that the second
 * closes the first and that destroying the slot closes the second, with no callback run for
 * either. The message loop is pumped after each step, so that pending window work is done and a
 * late answer would be counted.
 */
#include "ui/choosers/ChooserSlot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace chooserslottest
{
/** The top-level windows now showing under a name. */
int windowsNamed (const juce::String& name)
{
    int count = 0;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i);
            window != nullptr && window->isShowing() && window->getName() == name)
            ++count;

    return count;
}

void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace chooserslottest

using namespace chooserslottest;

TEST (ChooserSlot, ANewChooserReplacesTheOneHeldAndNoneAnswersOnceTheSlotIsGone)
{
    int answers = 0;
    auto slot = std::make_unique<ChooserSlot>();
    const auto count = [&answers] (const juce::File&) { ++answers; };

    slot->launch (makeChooserRequest ("First chooser", {}, "*.vl", ChooserMode::open), count);
    pumpMessages();
    EXPECT_EQ (windowsNamed ("First chooser"), 1);
    // Only tested for null: once the next launch replaces this chooser, the pointer must not be
    // used.
    auto* first = slot->getChooser();
    ASSERT_NE (first, nullptr);

    slot->launch (makeChooserRequest ("Second chooser", {}, "*.vl", ChooserMode::saveConfirmOverwrite), count);
    pumpMessages();
    EXPECT_EQ (windowsNamed ("First chooser"), 0) << "the first chooser went with its replacement";
    EXPECT_EQ (windowsNamed ("Second chooser"), 1);

    slot.reset();
    pumpMessages();
    EXPECT_EQ (windowsNamed ("Second chooser"), 0);
    EXPECT_EQ (answers, 0) << "a replaced or abandoned chooser never answers";
}

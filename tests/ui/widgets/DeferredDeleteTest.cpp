// A window closed from inside one of its own callbacks is deleted on a later message, never inside the call.

#include <ui/widgets/DeferredDelete.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct CountedComponent final : juce::Component
{
    explicit CountedComponent (int& deletions)
        : deleted (deletions)
    {
    }
    ~CountedComponent() override { ++deleted; }

    int& deleted;
};
} // namespace

TEST (DeferredDelete, TheComponentGoesOnTheNextMessageAndNotInsideTheCall)
{
    int deletions = 0;
    juce::Component parent;
    auto child = std::make_unique<CountedComponent> (deletions);
    parent.addAndMakeVisible (*child);
    parent.removeChildComponent (child.get());

    deleteLater (std::move (child));
    EXPECT_EQ (deletions, 0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (deletions, 1);

    deleteLater (nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (deletions, 1);
}

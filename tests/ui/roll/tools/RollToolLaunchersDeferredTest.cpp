// A tool window's close-down posted from one of its own callbacks runs after the callback has returned, and never
// on a window that is gone by then; the Expression tool holds other tools back only while it shows.

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rolltoollaunchersdeferredtest
{
using velmora::ui::RollToolLaunchers;

/** A window whose button posts its own close-down, as a tool window's Apply does. */
struct PostingWindow final : juce::Component
{
    std::function<void()> onButton;
    std::vector<juce::String>* log = nullptr;

    void pressButton()
    {
        log->push_back ("button");
        onButton();
        log->push_back ("button returned");
    }
};

TEST (RollToolLaunchersDeferred, ThePostedActionRunsAfterTheCallbackInPostingOrderAndSkipsAGoneTarget)
{
    std::vector<juce::String> log;
    juce::Component roll;
    auto window = std::make_unique<PostingWindow>();
    window->log = &log;
    roll.addAndMakeVisible (*window);
    window->onButton = [&]
    {
        RollToolLaunchers::postAfterCallback (roll,
                                              [&]
                                              {
                                                  log.push_back ("close-down");
                                                  roll.removeChildComponent (window.get());
                                                  window.reset();
                                              });
        RollToolLaunchers::postAfterCallback (roll, [&] { log.push_back ("repaint"); });
    };

    window->pressButton();
    EXPECT_EQ (log, (std::vector<juce::String> { "button", "button returned" })) << "nothing runs inside the call";
    EXPECT_NE (window, nullptr);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (log, (std::vector<juce::String> { "button", "button returned", "close-down", "repaint" }));
    EXPECT_EQ (window, nullptr);

    // The target deleted before the message runs: the action is skipped
    bool ran = false;
    auto gone = std::make_unique<juce::Component>();
    RollToolLaunchers::postAfterCallback (*gone, [&ran] { ran = true; });
    gone.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (ran);
}

TEST (RollToolLaunchersGuards, AHiddenExpressionToolHoldsNothingBackAndAShownOneNamesTheWaitingTool)
{
    using namespace velmora::ui;
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);
    auto& launchers = roll.getToolLaunchers();
    auto& expression = roll.getToolWindows().expressionTool;
    expression = std::make_unique<ExpressionToolDialog>();
    roll.addChildComponent (*expression);

    EXPECT_FALSE (launchers.blockedByExpressionTool ("Chop"));
    EXPECT_FALSE (launchers.blockedByOpenTool ("Flip"));
    EXPECT_TRUE (roll.getToast().getTitle().isEmpty()) << "nothing is said";

    expression->setVisible (true);
    EXPECT_TRUE (launchers.blockedByExpressionTool ("Chop"));
    EXPECT_EQ (roll.getToast().getTitle(), "Chop waits while Expression is open");
    EXPECT_EQ (roll.getToast().getText(), "Apply or Cancel first.");
    EXPECT_TRUE (launchers.blockedByOpenTool ("Flip"));

    releaseChildAsync (roll, expression);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace rolltoollaunchersdeferredtest

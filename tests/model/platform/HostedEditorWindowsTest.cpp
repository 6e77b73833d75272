#include "model/platform/HostedEditorWindows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

namespace
{
/** A window set whose hooks write what happens to them into a log. */
struct LoggedWindows
{
    platform::HostedEditorWindows set;
    std::vector<const char*> log;
    bool messageHookWanted = true;

    LoggedWindows()
    {
        set.hooks.installMessageHook = [this] { return log.push_back ("+message"), true; };
        set.hooks.installMouseHook = [this] { return log.push_back ("+mouse"), true; };
        set.hooks.removeMessageHook = [this] { log.push_back ("-message"); };
        set.hooks.removeMouseHook = [this] { log.push_back ("-mouse"); };
        set.hooks.wantsMessageHook = [this] { return messageHookWanted; };
    }
};

int windowA = 0, windowB = 0;
} // namespace

TEST (HostedEditorWindows, TheHooksFollowTheSetsEmptiness)
{
    LoggedWindows w;
    w.set.registerWindow (nullptr); // no window: nothing
    EXPECT_TRUE (w.log.empty());

    // Two editors open in two instances: the first installs the hooks, the message hook first.
    w.set.registerWindow (&windowA);
    w.set.registerWindow (&windowB);
    w.set.registerWindow (&windowA);
    EXPECT_EQ (w.set.getWindows().size(), 2u);
    EXPECT_EQ (w.log, (std::vector<const char*> { "+message", "+mouse" }));
    EXPECT_TRUE (w.set.isMessageHookInstalled());
    EXPECT_TRUE (w.set.isMouseHookInstalled());

    // Closing one leaves the hooks; a window never registered changes nothing; closing the second removes them.
    w.set.releaseWindow (&windowA);
    w.set.releaseWindow (&windowA);
    EXPECT_EQ (w.log.size(), 2u);
    EXPECT_TRUE (w.set.contains (&windowB));
    w.set.releaseWindow (&windowB);
    EXPECT_EQ (w.log, (std::vector<const char*> { "+message", "+mouse", "-message", "-mouse" }));
    EXPECT_FALSE (w.set.isMouseHookInstalled());
    EXPECT_TRUE (w.set.getWindows().empty());
}

TEST (HostedEditorWindows, OutsideTheHostsThatKeepTheFocusOnlyTheMouseHookIsInstalled)
{
    LoggedWindows w;
    w.messageHookWanted = false;
    w.set.registerWindow (&windowA);
    EXPECT_EQ (w.log, (std::vector<const char*> { "+mouse" }));
    EXPECT_FALSE (w.set.isMessageHookInstalled());
    w.set.releaseWindow (&windowA);
    EXPECT_EQ (w.log, (std::vector<const char*> { "+mouse", "-mouse" }));
}

TEST (HostedEditorWindows, TheProcessSetStartsEmptyAndNeedsNoHooksHere)
{
    auto& shared = platform::HostedEditorWindows::shared();
    EXPECT_TRUE (shared.getWindows().empty());
    platform::registerNativeEditorWindow (&windowA);
    EXPECT_TRUE (shared.contains (&windowA));
    EXPECT_FALSE (shared.isMouseHookInstalled()); // the system delivers the wheel to the window under the pointer
    shared.releaseWindow (&windowA);
    EXPECT_TRUE (shared.getWindows().empty());
}

// The notice of the start-up folder move: when it shows, what it says, and when it comes back, on a clock and
// covers the test sets.

#include "ui/editor/files/FolderMoveNotice.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The hooks capture this struct, so a test changes now, covered or rollShown and the notice sees
// it on its next tick. It must outlive the notice and stay where it is once hooks() has been
// called.
struct NoticeWindow
{
    double now = 1000.0;
    bool covered = false, rollShown = true;
    juce::StringArray toasts;

    FolderMoveNotice::Hooks hooks()
    {
        return { [this] { return now; }, [this] { return covered; }, [this] { return rollShown; },
                 [this] (const juce::String& title, const juce::String& text, float level)
                 { toasts.add (title + "|" + text + "|" + juce::String (level, 1)); } };
    }
};
} // namespace

TEST (FolderMoveNotice, ShowsOnceNothingCoversTheRollFromTwoPointNineSecondsAndComesBackAfterAnEarlyCover)
{
    NoticeWindow window;
    FolderMoveNotice notice (window.hooks(), true);
    const juce::String shown =
        "Your Velmora files moved to Documents > Harrowfen > Velmora|File > Show Velmora Folder opens it|8.0";

    // Times count from the window's opening at 1000 ms, and each row carries on from the state the
    // rows before it left. The first toast comes at 4100, so a card at 12000 is 7900 ms later and
    // makes the notice pending again. The second comes at 12100, so a card at 20100 is a full 8000
    // ms later and brings nothing back.
    const struct
    {
        const char* step;
        double at;
        bool covered, rollShown;
        int toasts;
        bool pending;
    } steps[] {
        { "too soon after the window opened", 2899.0, false, true, 0, true },
        { "a card covers the window", 3900.0, true, true, 0, true },
        { "the Sound page shows", 4000.0, false, false, 0, true },
        { "the roll shows, nothing covers it", 4100.0, false, true, 1, false },
        { "shown once", 4200.0, false, true, 1, false },
        { "a card opens 7.9 s after it showed", 12000.0, true, true, 1, true },
        { "the card closed", 12100.0, false, true, 2, false },
        { "a card opens 8 s after it showed again", 20100.0, true, true, 2, false },
        { "that card closed", 20200.0, false, true, 2, false },
    };

    for (const auto& s : steps)
    {
        window.now = 1000.0 + s.at;
        window.covered = s.covered;
        window.rollShown = s.rollShown;
        notice.timerTick();
        EXPECT_EQ (window.toasts.size(), s.toasts) << s.step;
        EXPECT_EQ (notice.isPending(), s.pending) << s.step;
    }

    EXPECT_EQ (window.toasts, juce::StringArray (shown, shown));
}

TEST (FolderMoveNotice, AWindowWithoutTheMarkerNeverShowsIt)
{
    NoticeWindow window;
    FolderMoveNotice notice (window.hooks(), false);

    // At 60000 the delay is long past and nothing covers the roll, so the missing marker alone
    // keeps the toast away.
    for (const double at : { 0.0, 3000.0, 60000.0 })
    {
        window.now = at;
        notice.timerTick();
    }

    EXPECT_TRUE (window.toasts.isEmpty());
    EXPECT_FALSE (notice.hasShown());
}

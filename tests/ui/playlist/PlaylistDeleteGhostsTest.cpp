/*
 * Checks the fading ghosts that deleted clips leave behind: which clips get one, in what order
 * they start, how they are labelled and when they end. The fixture keeps a source of clips and a
 * list of painted areas apart, because spawn needs a clip in both before it makes a ghost. A
 * settable clock fixes the start times, and retireAt and fadeOf take the time as an argument, so
 * only the last test waits for real time.
 */
#include "ui/playlist/PlaylistDeleteGhosts.h"
#include "ui/playlist/FakePlaylistSource.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct DeleteGhosts : ::testing::Test
{
    DeleteGhosts()
    {
        // Time stands still at nowMs, so the expected start times are exact.
        ghosts.clock = [this] { return nowMs; };
        source.addPattern (1, 4, 0, "Bass");
    }

    /** A clip of the source painted at x = 10 * its start. */
    void addPaintedClip (int id, double start, int patternId = 1)
    {
        source.addClip (0, id, start, 4, -1, patternId);
        hits.push_back ({ id, 0, (float) (10 * start), 30, 40, 31 });
    }

    void spawn (const std::vector<int>& ids, bool enabled = true)
    {
        ghosts.spawn (
            ids, hits, source, [] (const PlaylistClipInfo&) { return juce::Colours::red; }, enabled);
    }

    double nowMs = 1000.0;
    FakePlaylistSource source;
    std::vector<ClipHitRect> hits;
    PlaylistDeleteGhosts ghosts;
};
} // namespace

TEST_F (DeleteGhosts, RunFromLeftToRightTwelveMillisecondsApart)
{
    addPaintedClip (1, 8);
    addPaintedClip (2, 0);
    addPaintedClip (3, 4);
    spawn ({ 1, 2, 3 });

    const auto& list = ghosts.getGhosts();
    ASSERT_EQ (list.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        // The clips were painted at x = 80, 0 and 40 and spawned in that order; the ghosts come
        // out sorted by x as 0, 40 and 80.
        EXPECT_EQ (list[i].area.getX(), 40.0f * (float) i);
        EXPECT_EQ (list[i].startMs, 1000.0 + 12.0 * (double) i);
        EXPECT_EQ (list[i].colour, juce::Colours::red);
    }

    EXPECT_TRUE (ghosts.isRunning());
    // A ghost lives 240 ms with the end included: the one started at 1000 is still there at 1240
    // and goes at 1241.
    EXPECT_FALSE (ghosts.retireAt (1240.0));
    EXPECT_TRUE (ghosts.retireAt (1241.0));
    EXPECT_EQ (ghosts.getGhosts().size(), 2u);
    EXPECT_EQ (ghosts.getGhosts().front().startMs, 1012.0) << "the others keep their order";
    // list refers to the live ghosts, so its front is now the one started at 1012. At 1132 it is
    // 120 of 240 ms old, half faded.
    EXPECT_FLOAT_EQ (PlaylistDeleteGhosts::fadeOf (list.front(), 1132.0), 0.5f);
}

TEST_F (DeleteGhosts, SpawnOnlyForPaintedExistingClipsOfSmallDeletions)
{
    struct Case
    {
        const char* what;
        int clips;
        int extraAreas; ///< clips painted twice
        bool enabled;
        size_t expected;
    };

    const Case cases[] = {
        { "64 clips", 64, 0, true, 64 },
        { "64 clips, two with a second area", 64, 2, true, 66 },
        { "65 clips", 65, 0, true, 0 },
        { "animation off", 3, 0, false, 0 },
    };

    for (const auto& c : cases)
    {
        // A new object for each case, so that ghosts of an earlier case are not counted.
        PlaylistDeleteGhosts fresh;
        source.tracks.clear();
        hits.clear();
        std::vector<int> ids;

        for (int i = 0; i < c.clips; ++i)
        {
            addPaintedClip (i + 1, i);
            ids.push_back (i + 1);
        }

        // The limit of 64 counts clips, not areas: two clips painted twice still pass and give 66
        // ghosts.
        for (int i = 0; i < c.extraAreas; ++i)
            hits.push_back ({ i + 1, 0, 0, 80, 40, 31 });

        fresh.spawn (ids, hits, source, {}, c.enabled);
        EXPECT_EQ (fresh.getGhosts().size(), c.expected) << c.what;
        EXPECT_EQ (fresh.isRunning(), c.expected > 0) << c.what;
    }
}

TEST_F (DeleteGhosts, LeaveNoneForUnpaintedOrMissingClipsAndNameThemAfterTheirPattern)
{
    addPaintedClip (1, 0);
    source.addClip (0, 2, 4, 4); // scrolled out of view: never painted
    hits.push_back ({ 3, 0, 0, 80, 40, 31 }); // painted, but no longer in the arrangement
    addPaintedClip (4, 8, 9); // its pattern is gone
    // A clip's own name wins over its pattern's name, "Bass", which is used once the name is
    // empty.
    source.tracks[0].clips[0].name = "Verse";
    spawn ({ 1, 2, 3, 4 });

    const auto& list = ghosts.getGhosts();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].label, "Verse");
    EXPECT_EQ (list[1].label, "");

    source.tracks[0].clips[0].name = {};
    PlaylistDeleteGhosts again;
    again.spawn ({ 1 }, hits, source, {}, true);
    ASSERT_EQ (again.getGhosts().size(), 1u);
    EXPECT_EQ (again.getGhosts()[0].label, "Bass");
}

TEST_F (DeleteGhosts, TheTimerEmptiesTheListAndStops)
{
    // With the fixed clock the ghost would never grow old, so it is removed to let real time pass.
    ghosts.clock = nullptr;
    addPaintedClip (1, 0);
    int ticks = 0;
    ghosts.onChanged = [&ticks] { ++ticks; };
    spawn ({ 1 });
    ASSERT_TRUE (ghosts.isRunning());

    // The timer needs a running message loop. The loop gives up after about two seconds, so a
    // timer that never stops fails the test instead of hanging it.
    for (int i = 0; i < 100 && ghosts.isRunning(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_TRUE (ghosts.getGhosts().empty());
    EXPECT_FALSE (ghosts.isRunning());
    EXPECT_GT (ticks, 1);
}

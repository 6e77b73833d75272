#include "ui/editor/header/TimelineCursor.h"
#include "model/arrangement/Arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace timelinecursortest
{
namespace
{
struct ClipSpec
{
    int track = 0, pattern = 1;
    double start = 8.0, length = 8.0, offset = 0.0;
    int loopCount = 1;
    bool muted = false;
};

constexpr double none = -1.0e9;
} // namespace

// Where the song position lies inside a pattern: tracks and clips in order, muted ones skipped, a clip's end
// exclusive, a clip that plays its pattern once up to the pattern's end, a looped pattern or a repeating clip through its passes, the next clip when the first has no pass there.
TEST (TimelineCursor, FindsThePatternBeatUnderTheTimelinePlayhead)
{
    struct Row
    {
        const char* name;
        std::vector<ClipSpec> clips;
        double beat;
        double expected; ///< none: no clip answers
        bool playing = true;
        bool loopedPattern = false; ///< pattern 1 loops over its beats 0..2
        bool muteFirstTrack = false;
        int pattern = 1; ///< the pattern asked about
    };

    const ClipSpec plain { 0, 1, 8.0, 8.0, 2.0 };
    ClipSpec muted = plain;
    muted.muted = true;
    const ClipSpec later { 1, 1, 8.0, 8.0, 1.0 }; // at beat 10: 3
    const ClipSpec otherPattern { 0, 2, 8.0, 8.0, 0.0 };
    const ClipSpec twice { 0, 1, 0.0, 16.0, 0.0, 2 }; // passes 0..4 and 4..8 of the 4-beat pattern, then nothing
    const ClipSpec looping { 0, 1, 8.0, 8.0, 0.0, 0 };
    const ClipSpec missing { 0, 99, 8.0, 8.0, 2.0 };

    const Row rows[] = {
        { "not playing", { plain }, 10.0, none, false },
        { "inside, through the offset", { plain }, 10.0, 4.0 },
        { "at the start", { plain }, 8.0, 2.0 },
        { "at the end (exclusive)", { plain }, 16.0, none },
        { "a clip that plays its pattern once: at the pattern's end", { plain }, 10.0, 4.0 },
        { "past the pattern's end of a clip that plays it once", { plain }, 12.0, none },
        { "past its pattern's end, a later clip answers", { plain, later }, 11.0, 4.0 },
        { "before the clip", { plain }, 7.5, none },
        { "a muted clip never answers", { muted }, 10.0, none },
        { "a muted clip, an unmuted one further on does", { muted, later }, 10.0, 3.0 },
        { "the first clip in the order answers", { plain, later }, 10.0, 4.0 },
        { "a clip on a muted track never answers", { plain }, 10.0, none, true, false, true },
        { "a muted track, the next track's clip answers", { plain, later }, 10.0, 3.0, true, false, true },
        { "a clip of another pattern", { otherPattern }, 10.0, none },
        { "a repeating clip after its passes, the next clip answers", { twice, later }, 10.0, 3.0 },
        { "a repeating clip in its second pass", { twice }, 5.0, 1.0 },
        { "a looped pattern wraps at its loop", { looping }, 11.0, 1.0, true, true },
        { "a looped pattern even when the clip plays once", { plain }, 11.5, 1.5, true, true },
        { "a clip whose pattern is gone: through its offset", { missing }, 10.0, 4.0, true, false, false, 99 },
        { "not a number", { plain }, std::nan (""), none },
    };

    for (const auto& row : rows)
    {
        Arrangement arrangement;
        arrangement.clear (4.0);
        arrangement.addPattern ("Two", 4.0);
        arrangement.tracks.push_back ({});

        if (row.loopedPattern)
        {
            auto& loop = arrangement.findPattern (1)->loop;
            loop.present = loop.on = true;
            loop.start = 0.0;
            loop.end = 2.0;
        }

        arrangement.tracks[0].muted = row.muteFirstTrack;

        for (const auto& spec : row.clips)
        {
            auto& clip =
                arrangement.addClip (arrangement.tracks[(size_t) spec.track], spec.pattern, spec.start, spec.length);
            clip.patternOffset = spec.offset;
            clip.loopCount = spec.loopCount;
            clip.muted = spec.muted;
        }

        TimelineCursor cursor;
        cursor.timelineBeat = row.beat;
        cursor.playing = row.playing;
        const auto beat = cursor.patternBeatAt (row.pattern, arrangement);

        if (row.expected == none)
            EXPECT_FALSE (beat.has_value()) << row.name << ": " << beat.value_or (0.0);
        else
            EXPECT_EQ (beat, std::optional (row.expected)) << row.name;
    }
}

TEST (TimelineCursor, FollowingTheTimelineSetsTheSource)
{
    TimelineCursor follow;
    EXPECT_EQ (follow.source, TimelineCursor::patternSource);
    follow.followTimeline();
    EXPECT_EQ (follow.source, TimelineCursor::timelineSource);
    follow.followTimeline();
    EXPECT_EQ (follow.source, 1);
}
} // namespace timelinecursortest

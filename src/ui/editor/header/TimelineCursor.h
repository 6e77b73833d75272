#pragma once

#include <cstdint>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
} // namespace velmora::model

namespace velmora::ui
{

/** What the editor's playback follows and where the playlist's timeline playhead is.

    The source says whether playback follows the pattern in the roll (0) or the playlist's timeline (1, the
    Scrivet's "plSrc"); the editor's timer writes the timeline beat and whether it is live on every tick, and asks
    where inside the pattern the roll shows the timeline playhead lies, so that the roll shows the song position in
    its own pattern. A plain record; message thread only.
*/
struct TimelineCursor
{
    static constexpr std::int32_t patternSource = 0;
    static constexpr std::int32_t timelineSource = 1;

    std::int32_t source = patternSource;
    double timelineBeat = 0.0;
    bool playing = false;

    /** Playback follows the timeline from now on (going back to the pattern is the editor's). */
    void followTimeline() noexcept { source = timelineSource; }

    /** The beat of the pattern sounding at the timeline beat: none unless playing. The tracks are searched in order
        (muted ones skipped), in each its clips of that pattern in order (muted ones skipped); a clip holds the beat
        from its start up to, not including, its end. The first clip that answers gives the beat: straight through its
        offset when it plays the pattern once and the pattern does not loop, else through the pattern's passes (a clip
        between or after its passes does not answer and the search goes on). A clip whose pattern is gone answers
        straight through its offset.
    */
    std::optional<double> patternBeatAt (int patternId, model::Arrangement& arrangement) const;
};

} // namespace velmora::ui

#include "ui/editor/header/TimelineCursor.h"

#include <algorithm>

#include "model/arrangement/Arrangement.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::optional<double> TimelineCursor::patternBeatAt (int patternId, Arrangement& arrangement) const
{
    if (! playing)
        return std::nullopt;

    const double b = timelineBeat;
    auto* pattern = arrangement.findPattern (patternId);

    for (const auto& track : arrangement.tracks)
    {
        if (track.muted)
            continue;

        for (const auto& clip : track.clips)
        {
            // A beat that is not a number lies in no clip
            if (clip.muted || clip.patternId != patternId || ! (clip.start <= b && b < clip.start + clip.length))
                continue;

            if (pattern == nullptr)
                return b - (clip.start - clip.patternOffset);

            const auto& loop = pattern->loop;
            const bool looped = loop.present && loop.on && loop.start >= 0.0 && loop.end > loop.start + 1.0e-6;

            // A clip that plays its pattern once plays nothing past the pattern's end (its length or its last
            // note's end): there the playhead leaves the pattern rather than running on past its end
            if (! looped && clip.loopCount == 1)
            {
                const double beat = b - (clip.start - clip.patternOffset);
                pattern->refreshExtent();

                if (beat <= std::max (pattern->length, pattern->contentEnd) + 1.0e-9)
                    return beat;

                continue;
            }

            if (const auto beat = pattern->patternBeatAt (clip, b))
                return beat;
        }
    }

    return std::nullopt;
}

} // namespace velmora::ui

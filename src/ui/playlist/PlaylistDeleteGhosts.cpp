#include "ui/playlist/PlaylistDeleteGhosts.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PlaylistDeleteGhosts::~PlaylistDeleteGhosts() { stopTimer(); }

bool PlaylistDeleteGhosts::isAnimationOn() { return getAppSettings().getBool ("deleteAnimation"); }

double PlaylistDeleteGhosts::now() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

void PlaylistDeleteGhosts::spawn (const std::vector<int>& clipIds, const std::vector<ClipHitRect>& hits,
                                  const PlaylistSource& source,
                                  const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf, bool enabled)
{
    if (! enabled || clipIds.empty() || (int) clipIds.size() > maxClips)
        return;

    struct Record
    {
        double beat;
        PlaylistDeleteGhost ghost;
    };

    std::vector<Record> records;

    const auto findClip = [&source] (int clipId, PlaylistClipInfo& out)
    {
        for (int t = 0; t < source.getNumTracks(); ++t)
        {
            const int numClips = source.getNumClips (t);

            for (int i = 0; i < numClips; ++i)
            {
                auto clip = source.getClip (t, i);

                if (clip.id == clipId)
                {
                    out = std::move (clip);
                    return true;
                }
            }
        }

        return false;
    };

    for (const int id : clipIds)
    {
        PlaylistClipInfo clip;
        bool known = false, found = false;

        for (const auto& hit : hits)
        {
            if (hit.clipId != id)
                continue;

            if (! known)
            {
                known = true;
                found = findClip (id, clip);
            }

            if (! found)
                break;

            PlaylistDeleteGhost ghost;
            ghost.area = hit.getBounds();
            ghost.colour = colourOf ? colourOf (clip) : juce::Colours::grey;
            ghost.label = clip.name;

            if (ghost.label.isEmpty())
            {
                PlaylistPatternInfo pattern;

                if (source.findPattern (clip.patternId, pattern))
                    ghost.label = pattern.name;
            }

            records.push_back ({ clip.start, std::move (ghost) });
        }
    }

    std::stable_sort (records.begin(), records.end(),
                      [] (const Record& a, const Record& b) { return a.beat < b.beat; });

    const double start = now();

    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].ghost.startMs = start + staggerMs * (double) i;
        ghosts.push_back (std::move (records[i].ghost));
    }

    if (! ghosts.empty() && ! isTimerRunning())
        startTimer (tickMs);
}

bool PlaylistDeleteGhosts::retireAt (double nowMs)
{
    const auto before = ghosts.size();
    ghosts.erase (std::remove_if (ghosts.begin(), ghosts.end(),
                                  [nowMs] (const PlaylistDeleteGhost& g) { return nowMs - g.startMs > lifeMs; }),
                  ghosts.end());
    return ghosts.size() != before;
}

float PlaylistDeleteGhosts::fadeOf (const PlaylistDeleteGhost& ghost, double nowMs) noexcept
{
    return (float) juce::jlimit (0.0, 1.0, (nowMs - ghost.startMs) / lifeMs);
}

void PlaylistDeleteGhosts::timerCallback()
{
    retireAt (now());

    if (onChanged)
        onChanged();

    if (ghosts.empty())
        stopTimer();
}

} // namespace velmora::ui

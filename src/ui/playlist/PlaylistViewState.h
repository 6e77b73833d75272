#pragma once

#include <juce_core/juce_core.h>

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The playlist's gesture in progress; the numbers are stable. */
enum class PlaylistDragMode
{
    idle = 0,
    moveClips = 1,
    trimLeft = 2,
    trimRight = 3,
    scrubRuler = 4,
    dragPattern = 5,
    pan = 6,
    resizeHeight = 7,
    cut = 8,
    marquee = 9,
    paintClips = 10,
    rightPressPending = 11,
    erase = 12,
    dragThumb = 13,
    loopDrag = 14,
    resizeList = 15
};

/** The selected clips and the primary clip (the one that resizes, renames and anchors), by id. */
class PlaylistSelection
{
public:
    const std::set<int>& getSelectedIds() const noexcept { return selected; }
    int getPrimaryClipId() const noexcept { return primaryClipId; }

    bool isSelected (int clipId) const noexcept { return clipId == primaryClipId || selected.count (clipId) > 0; }
    bool isEmpty() const noexcept { return primaryClipId < 0 && selected.empty(); }

    void setPrimaryClipId (int clipId) noexcept { primaryClipId = clipId; }
    void select (int clipId) { selected.insert (clipId); }

    /** Selects exactly these ids; the smallest becomes the primary clip (-1 when there is none). */
    void selectAll (std::set<int> ids)
    {
        selected = std::move (ids);
        primaryClipId = selected.empty() ? -1 : *selected.begin();
    }

    void clear() noexcept
    {
        selected.clear();
        primaryClipId = -1;
    }

private:
    std::set<int> selected;
    int primaryClipId = -1;
};

/** What the playlist shows of playback: the playing flag, the playhead, the clips under it, and when the
    view last followed the playhead.
*/
class PlaylistPlayback
{
public:
    static constexpr juce::uint32 followHoldMs = 200;

    bool isPlaying() const noexcept { return playing; }
    void setPlaying (bool isNowPlaying) noexcept { playing = isNowPlaying; }

    double getPlayheadBeat() const noexcept { return playheadBeat; }
    void setPlayheadBeat (double beat) noexcept { playheadBeat = beat; }

    const std::set<int>& getPlayingClipIds() const noexcept { return playingClipIds; }
    void setPlayingClipIds (std::set<int> ids) { playingClipIds = std::move (ids); }

    void markFollowed (juce::uint32 nowMs) noexcept { followTimeMs = nowMs; }

    /** True within 200 ms after the last follow scroll. */
    bool wasFollowedSince (juce::uint32 nowMs) const noexcept
    {
        return followTimeMs != 0 && nowMs - followTimeMs < followHoldMs;
    }

    bool isFollowHeld() const noexcept { return followHold; }
    void setFollowHeld (bool held) noexcept { followHold = held; }

    /** Playback forgotten after the processor's state was replaced. */
    void reset() noexcept
    {
        playing = false;
        playheadBeat = -1.0;
        playingClipIds.clear();
    }

private:
    bool playing = false;
    double playheadBeat = -1.0;
    std::set<int> playingClipIds;
    juce::uint32 followTimeMs = 0;
    bool followHold = false;
};

/** The horizontal scroll bar's reveal after wheel scrolling: how long it shows strongly, whether a fade is
    already scheduled, and whether the pointer is over it.
*/
class PlaylistScrollbarState
{
public:
    static constexpr double revealMs = 700.0;
    static constexpr int fadeDelayMs = 720;

    double getVisibleUntil() const noexcept { return visibleUntilMs; }
    void revealUntil (double timeMs) noexcept { visibleUntilMs = timeMs; }
    bool isShownAt (double nowMs) const noexcept { return nowMs < visibleUntilMs; }

    bool isFadePending() const noexcept { return fadePending; }
    void setFadePending (bool pending) noexcept { fadePending = pending; }

    bool isHovered() const noexcept { return hovered; }
    void setHovered (bool isHovered) noexcept { hovered = isHovered; }

private:
    double visibleUntilMs = 0.0;
    bool fadePending = false;
    bool hovered = false;
};

} // namespace velmora::ui

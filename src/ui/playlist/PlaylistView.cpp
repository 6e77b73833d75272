#include "ui/playlist/PlaylistView.h"

#include "engine/settings/AppSettings.h"
#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PlaylistView::PlaylistView()
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    viewport.setListWidth (getAppSettings().getInt ("playlistListW"));
    wirePatternList();
}

PlaylistView::~PlaylistView() = default;

void PlaylistView::setSource (const PlaylistSource* newSource)
{
    source = newSource;
    repaint();
}

int PlaylistView::openPatternId() const { return getOpenPatternId ? getOpenPatternId() : -1; }

//==============================================================================
void PlaylistView::layoutTrack (int trackIndex, PlaylistRowLayout& layout) const
{
    std::vector<PlaylistClipSpan> spans;
    const int numClips = source->getNumClips (trackIndex);
    spans.reserve ((size_t) numClips);

    for (int i = 0; i < numClips; ++i)
    {
        const auto clip = source->getClip (trackIndex, i);
        spans.push_back ({ clip.start, clip.length, clip.row });
    }

    layout.layout (spans);
}

int PlaylistView::countTrackRows (int trackIndex) const
{
    if (source == nullptr || trackIndex < 0 || trackIndex >= source->getNumTracks())
        return 0;

    PlaylistRowLayout layout;
    layoutTrack (trackIndex, layout);
    return layout.countTrackRows();
}

int PlaylistView::rowAtY (double y) const { return viewport.rowAtY (y, countTrackRows (0)); }

int PlaylistView::rowOfClip (int clipId) const
{
    if (source == nullptr)
        return -1;

    PlaylistRowLayout layout;

    for (int t = 0; t < source->getNumTracks(); ++t)
    {
        const int numClips = source->getNumClips (t);

        for (int i = 0; i < numClips; ++i)
        {
            if (source->getClip (t, i).id == clipId)
            {
                layoutTrack (t, layout);
                return layout.getRow (i);
            }
        }
    }

    return -1;
}

int PlaylistView::getMaxVerticalScroll() const { return viewport.getMaxVerticalScroll (countTrackRows (0)); }

int PlaylistView::getMaxListScroll() const
{
    return viewport.getMaxListScroll (source != nullptr ? source->getNumPatterns() : 0);
}

int PlaylistView::getPreferredHeight() const
{
    if (source == nullptr)
        return 76;

    const int patterns = juce::jlimit (1, 6, source->getNumPatterns());
    int tracks = 0;

    for (int t = 0; t < source->getNumTracks(); ++t)
        tracks += countTrackRows (t) * PlaylistViewport::rowHeight;

    if (source->getNumTracks() == 0)
        tracks = 44;

    return std::max (std::min (tracks, 200), patterns * PlaylistViewport::listRowHeight + 4) + 32;
}

double PlaylistView::getSnapGrid (const juce::ModifierKeys& mods) const noexcept
{
    return timeline.getSnapGrid (viewport.getPixelsPerBeat(), mods.isAltDown());
}

double PlaylistView::snapToGrid (double beat, const juce::ModifierKeys& mods) const noexcept
{
    return timeline.snapToGrid (beat, viewport.getPixelsPerBeat(), mods.isAltDown());
}

//==============================================================================
void PlaylistView::setTimeline (double barLength, double gridBeats, int firstBarNumber, bool hostLoopKnown,
                                bool hostLooping, double hostLoopStart, double hostLoopEnd)
{
    if (timeline.setTimeline (barLength, gridBeats, firstBarNumber, hostLoopKnown, hostLooping, hostLoopStart,
                              hostLoopEnd))
        repaint();
}

void PlaylistView::setSongLoop (bool on, double start, double end)
{
    if (timeline.setSongLoop (on, start, end))
        repaint();
}

void PlaylistView::setPlayheadBeat (double beat)
{
    const double old = playback.getPlayheadBeat();

    if (std::abs (beat - old) < 1.0e-6)
        return;

    if (old >= 0.0)
        repaint (viewport.getPlayheadColumn (old));

    repaint (viewport.getPlayheadColumn (beat));
    playback.setPlayheadBeat (beat);
    refreshPlayingClips();
}

void PlaylistView::refreshPlayingClips()
{
    constexpr double eps = 1.0e-9;
    std::set<int> now;
    const double playhead = playback.getPlayheadBeat();

    if (source != nullptr && playback.isPlaying() && playhead >= 0.0)
    {
        for (int t = 0; t < source->getNumTracks(); ++t)
        {
            if (source->isTrackMuted (t))
                continue;

            const int numClips = source->getNumClips (t);

            for (int i = 0; i < numClips; ++i)
            {
                const auto clip = source->getClip (t, i);

                if (! clip.muted && clip.start - eps <= playhead && playhead < clip.start + clip.length - eps)
                    now.insert (clip.id);
            }
        }
    }

    const auto& before = playback.getPlayingClipIds();

    if (now == before)
        return;

    for (const auto& hit : clipHitList)
        if ((now.count (hit.clipId) > 0) != (before.count (hit.clipId) > 0))
            repaint (hit.getBounds().expanded (3.0f).getSmallestIntegerContainer());

    repaint (0, PlaylistViewport::rulerHeight, viewport.getListWidth(), getHeight() - PlaylistViewport::rulerHeight);
    playback.setPlayingClipIds (std::move (now));
}

void PlaylistView::followPlayhead (double beat, double anchorX)
{
    playback.markFollowed (juce::Time::getMillisecondCounter());
    const int left = viewport.getListWidth();
    const int width = getWidth();

    if (! (anchorX > left + 20 && anchorX < width - 20))
        anchorX = left + (width - left) / 2.0;

    const double scroll = beat - (anchorX - left) / viewport.getPixelsPerBeat();

    if (std::abs (scroll - viewport.getScrollBeat()) > 1.0e-6)
    {
        viewport.setScrollBeat (scroll);
        clampScroll (0.5);
        repaint();
    }
}

bool PlaylistView::wasAutoScrolledRecently() const noexcept
{
    return playback.wasFollowedSince (juce::Time::getMillisecondCounter());
}

void PlaylistView::resetInteraction()
{
    selection.clear();
    viewport.setVerticalScroll (0);
    dragMode = PlaylistDragMode::idle;
    renameEditor.end (false);
    playback.reset();
    repaint();
}

//==============================================================================
void PlaylistView::resized()
{
    viewport.setSize (getWidth(), getHeight());
    patternList.setListWidth (viewport.getListWidth());
    patternList.setBounds (0, 0, viewport.getListWidth(), getHeight());
}

void PlaylistView::visibilityChanged()
{
    if (! isVisible())
        backgroundCache.drop();
}

} // namespace velmora::ui

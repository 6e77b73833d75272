/*
 * Holds the core of the playlist component: its geometry queries, snapping, playhead updates and
 * reset, all working on the state kept in parts. Arrangement data is read afresh from the source
 * on each query, and a track's rows are worked out again each time instead of being stored. The
 * timeline setters repaint only when the timeline reports a change. Playhead movement invalidates
 * narrow columns and then the clips whose playing state flipped, found through the hit list of the
 * last paint.
 */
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
    // An opaque component lets JUCE skip drawing what lies behind it, so paint must cover the
    // whole area.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    parts.viewport.setListWidth (getAppSettings().getInt ("playlistListW"));
    wirePatternList();
}

PlaylistView::~PlaylistView() = default;

// The pointer is kept and read by later queries and paints, so the source must stay alive until
// another one, or null, is set here.
void PlaylistView::setSource (const PlaylistSource* newSource)
{
    parts.source = newSource;
    repaint();
}

int PlaylistView::openPatternId() const { return callbacks.getOpenPatternId ? callbacks.getOpenPatternId() : -1; }

//==============================================================================
void PlaylistView::layoutTrack (int trackIndex, PlaylistRowLayout& layout) const
{
    std::vector<PlaylistClipSpan> spans;
    const int numClips = parts.source->getNumClips (trackIndex);
    spans.reserve ((size_t) numClips);

    for (int i = 0; i < numClips; ++i)
    {
        const auto clip = parts.source->getClip (trackIndex, i);
        spans.push_back ({ clip.start, clip.length, clip.row });
    }

    layout.layout (spans);
}

int PlaylistView::countTrackRows (int trackIndex) const
{
    if (parts.source == nullptr || trackIndex < 0 || trackIndex >= parts.source->getNumTracks())
        return 0;

    PlaylistRowLayout layout;
    layoutTrack (trackIndex, layout);
    return layout.countTrackRows();
}

int PlaylistView::rowAtY (double y) const { return parts.viewport.rowAtY (y, countTrackRows (0)); }

int PlaylistView::rowOfClip (int clipId) const
{
    if (parts.source == nullptr)
        return -1;

    PlaylistRowLayout layout;

    for (int t = 0; t < parts.source->getNumTracks(); ++t)
    {
        const int numClips = parts.source->getNumClips (t);

        for (int i = 0; i < numClips; ++i)
        {
            if (parts.source->getClip (t, i).id == clipId)
            {
                // A clip's row depends on the other clips in its track, so the whole track is laid
                // out, but only once the clip is found.
                layoutTrack (t, layout);
                return layout.getRow (i);
            }
        }
    }

    return -1;
}

int PlaylistView::getMaxVerticalScroll() const { return parts.viewport.getMaxVerticalScroll (countTrackRows (0)); }

int PlaylistView::getMaxListScroll() const
{
    return parts.viewport.getMaxListScroll (parts.source != nullptr ? parts.source->getNumPatterns() : 0);
}

int PlaylistView::getPreferredHeight() const
{
    if (parts.source == nullptr)
        return 76;

    // No patterns still count as one row and more than six count as six, so ten patterns ask for
    // the height of six.
    const int patterns = juce::jlimit (1, 6, parts.source->getNumPatterns());
    int tracks = 0;

    for (int t = 0; t < parts.source->getNumTracks(); ++t)
        tracks += countTrackRows (t) * PlaylistViewport::rowHeight;

    if (parts.source->getNumTracks() == 0)
        tracks = 44;

    // Only the tracks' share is capped: 500 pixels of rows count as 200, which gives at least 232
    // with the fixed 32 added.
    return std::max (std::min (tracks, 200), patterns * PlaylistViewport::listRowHeight + 4) + 32;
}

double PlaylistView::getSnapGrid (const juce::ModifierKeys& mods) const noexcept
{
    return parts.timeline.getSnapGrid (parts.viewport.getPixelsPerBeat(), mods.isAltDown());
}

double PlaylistView::snapToGrid (double beat, const juce::ModifierKeys& mods) const noexcept
{
    return parts.timeline.snapToGrid (beat, parts.viewport.getPixelsPerBeat(), mods.isAltDown());
}

double PlaylistView::snapBeat (double beat, const juce::ModifierKeys& mods) const noexcept
{
    return parts.timeline.snapBeat (beat, mods.isAltDown());
}

//==============================================================================
void PlaylistView::setTimeline (double barLength, double gridBeats, int firstBarNumber, bool hostLoopKnown,
                                bool hostLooping, double hostLoopStart, double hostLoopEnd)
{
    if (parts.timeline.setTimeline (barLength, gridBeats, firstBarNumber, hostLoopKnown, hostLooping, hostLoopStart,
                                    hostLoopEnd))
        repaint();
}

void PlaylistView::setSongLoop (bool on, double start, double end)
{
    if (parts.timeline.setSongLoop (on, start, end))
        repaint();
}

void PlaylistView::setPlayheadBeat (double beat)
{
    const double old = parts.playback.getPlayheadBeat();

    // The comparison is with the last stored beat, so steps too small to pass add up until they
    // do.
    if (std::abs (beat - old) < 1.0e-6)
        return;

    if (old >= 0.0)
        repaint (parts.viewport.getPlayheadColumn (old));

    repaint (parts.viewport.getPlayheadColumn (beat));
    // Must be stored before the refresh below, which reads the playhead back from the playback
    // state.
    parts.playback.setPlayheadBeat (beat);
    refreshPlayingClips();
}

void PlaylistView::refreshPlayingClips()
{
    constexpr double playingEps = 1.0e-9;
    std::set<int> now;
    const double playhead = parts.playback.getPlayheadBeat();

    if (parts.source != nullptr && parts.playback.isPlaying() && playhead >= 0.0)
    {
        for (int t = 0; t < parts.source->getNumTracks(); ++t)
        {
            if (parts.source->isTrackMuted (t))
                continue;

            const int numClips = parts.source->getNumClips (t);

            for (int i = 0; i < numClips; ++i)
            {
                const auto clip = parts.source->getClip (t, i);

                // Both ends shift by the same tolerance, so clips that abut don't light together:
                // with clips at 4 to 8 and 8 to 12, a playhead at 8 lights only the second.
                if (! clip.muted && clip.start - playingEps <= playhead
                    && playhead < clip.start + clip.length - playingEps)
                    now.insert (clip.id);
            }
        }
    }

    const auto& before = parts.playback.getPlayingClipIds();

    if (now == before)
        return;

    // Clips missing from the last paint's list have no rectangle to invalidate and are passed
    // over.
    for (const auto& hit : parts.clipHitList)
        if ((now.count (hit.clipId) > 0) != (before.count (hit.clipId) > 0))
            repaint (hit.getBounds().expanded (3.0f).getSmallestIntegerContainer());

    repaint (0, PlaylistViewport::rulerHeight, parts.viewport.getListWidth(),
             getHeight() - PlaylistViewport::rulerHeight);
    // Replaced last, because the loop above compares the new set with the old one.
    parts.playback.setPlayingClipIds (std::move (now));
}

void PlaylistView::followPlayhead (double beat, double anchorX)
{
    // Marked even when the scroll turns out unchanged, so each call restarts the period that
    // wasAutoScrolledRecently reports.
    parts.playback.markFollowed (juce::Time::getMillisecondCounter());
    const int left = parts.viewport.getListWidth();
    const int width = getWidth();

    if (! (anchorX > left + 20 && anchorX < width - 20))
        anchorX = left + (width - left) / 2.0;

    // With a list 150 wide, a view 950 wide and 20 pixels per beat, an anchor outside 170 to 930
    // becomes 550, and beat 40 gives a scroll of 40 - 400 / 20 = 20.
    const double scroll = beat - (anchorX - left) / parts.viewport.getPixelsPerBeat();

    if (std::abs (scroll - parts.viewport.getScrollBeat()) > 1.0e-6)
    {
        parts.viewport.setScrollBeat (scroll);
        clampScroll (0.5);
        repaint();
    }
}

bool PlaylistView::wasAutoScrolledRecently() const noexcept
{
    return parts.playback.wasFollowedSince (juce::Time::getMillisecondCounter());
}

void PlaylistView::resetInteraction()
{
    parts.selection.clear();
    parts.viewport.setVerticalScroll (0);
    parts.dragMode = PlaylistDragMode::idle;
    parts.renameEditor.end (false);
    parts.playback.reset();
    repaint();
}

//==============================================================================
void PlaylistView::resized()
{
    parts.viewport.setSize (getWidth(), getHeight());
    parts.patternList.setListWidth (parts.viewport.getListWidth());
    parts.patternList.setBounds (0, 0, parts.viewport.getListWidth(), getHeight());
}

void PlaylistView::visibilityChanged()
{
    // The flag is the component's own, so hiding a parent doesn't drop the image here.
    if (! isVisible())
        parts.painters.backgroundCache.drop();
}

} // namespace velmora::ui

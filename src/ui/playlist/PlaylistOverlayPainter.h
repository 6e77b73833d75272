#pragma once

#include "ui/playlist/PlaylistDeleteGhosts.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/playlist/PlaylistViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlaylistSource;

/** What the gestures in progress show over the timeline: the marquee, the cut preview, the pattern
    dragged from the list and the loop dragged on the ruler.
*/
struct PlaylistOverlayState
{
    juce::Point<float> marqueeStart, marqueeEnd; ///< the marquee's corners (marquee mode)

    double cutBeat = 0.0; ///< the cut line (cut mode)
    int cutRowA = 0, cutRowB = 0;
    std::vector<int> cutClipIds; ///< the clips the cut crosses

    bool dropOverTimeline = false; ///< a pattern dragged from the list is over the timeline
    int dropPatternId = -1;
    double dropBeat = 0.0;
    int dropRow = 0;

    bool loopDragMoved = false; ///< a loop drag on the ruler has moved: its range shows
    double loopDragStart = 0.0, loopDragEnd = 0.0;
};

/** Draws what changes with the pointer and the transport over the static layer: the loop-clear button,
    the highlights of the clips under the playhead, the marquee, the cut preview, the delete ghosts and
    the drop preview. It keeps the rectangles it painted last.
*/
class PlaylistOverlayPainter
{
public:
    struct Inputs
    {
        const PlaylistViewport& view;
        const PlaylistTimeline& timeline;
        const PlaylistPlayback& playback;
        const PlaylistOverlayState& state;
        const std::vector<ClipHitRect>& hits;
        const PlaylistSource* source = nullptr;
        PlaylistDragMode mode = PlaylistDragMode::idle;
        juce::ModifierKeys mods;
        double nowMs = 0.0; ///< high-resolution clock, for the ghosts' fade
        double barLength = 4.0; ///< for the length of a dropped pattern
        const std::vector<PlaylistDeleteGhost>* ghosts = nullptr; ///< the fading ghosts of deleted clips
    };

    /** The cut the held modifiers ask for: 2 with Ctrl (keep the left part), 1 with Shift (keep the
        right part), else 0 (split).
    */
    static int getCutMode (juce::ModifierKeys mods) noexcept;

    /** A ghost's fade at an age: its alpha (cubed), its growth (0..1, full from 96 ms) and its ring's
        progress; alpha 0 from 240 ms on.
    */
    struct GhostFade
    {
        float alpha = 0, growth = 0, remaining = 0;
    };
    static GhostFade getGhostFade (double ageMs) noexcept;

    /** The loop-clear button, unless a loop drag has moved. */
    void paintLoopClearButton (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);

    /** Playing clips, marquee, cut preview and ghosts, clipped to the timeline area. */
    void paintTimelineOverlays (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);

    /** The outline of a pattern dragged from the list, where it would land. */
    void paintDropPreview (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);

    //==============================================================================
    // What the last paint drew, in view coordinates (empty when not drawn)
    juce::Rectangle<float> getLoopClearButton() const noexcept { return loopClearButton; }
    const std::vector<juce::Rectangle<float>>& getPlayingClipRects() const noexcept { return playingRects; }
    juce::Rectangle<float> getMarquee() const noexcept { return marquee; }
    const std::vector<juce::Rectangle<float>>& getCutRemovals() const noexcept { return cutRemovals; }
    juce::Rectangle<float> getCutLine() const noexcept { return cutLine; }
    const std::vector<juce::Rectangle<float>>& getGhostRects() const noexcept { return ghostRects; }
    juce::Rectangle<float> getDropPreview() const noexcept { return dropPreview; }

private:
    void paintPlayingClips (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);
    void paintCutPreview (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);
    void paintGhosts (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);

    juce::Rectangle<float> loopClearButton, marquee, cutLine, dropPreview;
    std::vector<juce::Rectangle<float>> playingRects, cutRemovals, ghostRects;
};

/** Draws the frame over everything else: the horizontal scroll bar, the bottom border and the playhead
    line. It keeps the rectangles it painted last.
*/
class PlaylistChromePainter
{
public:
    struct Inputs
    {
        const PlaylistViewport& view;
        juce::Rectangle<float> thumb; ///< empty: no scroll bar
        bool scrollbarStrong = false; ///< hovered, dragged or recently scrolled
        double playheadBeat = -1.0;
    };

    void paint (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours);

    juce::Rectangle<float> getScrollbarTrack() const noexcept { return track; }
    juce::Rectangle<float> getScrollbarThumb() const noexcept { return thumb; }
    juce::Rectangle<float> getBottomBorder() const noexcept { return border; }
    juce::Rectangle<float> getPlayheadLine() const noexcept { return playhead; }

private:
    juce::Rectangle<float> track, thumb, border, playhead;
};

} // namespace velmora::ui

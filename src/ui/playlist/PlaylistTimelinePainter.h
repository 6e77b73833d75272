#pragma once

#include "model/arrangement/PlaylistRowLayout.h"
#include "ui/playlist/PlaylistTimeline.h"
#include "ui/playlist/PlaylistViewState.h"
#include "ui/playlist/PlaylistViewport.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlaylistClipNotePainter;
class PlaylistSource;
struct PlaylistClipInfo;

/** One visible clip as the last paint placed it: its ids and rectangle (x clipped to the timeline's left
    edge, at least 6 wide), its unclipped left x and its right x.
*/
struct ClipHitRect
{
    int clipId = 0;
    int trackId = 0; ///< the track's index in the arrangement
    float x = 0, y = 0, width = 0, height = 0;
    float unclippedX = 0;
    float rightX = 0;

    juce::Rectangle<float> getBounds() const noexcept { return { x, y, width, height }; }
};

/** The colours of one timeline paint, from the current theme. */
struct PlaylistPaintColours
{
    juce::Colour background, accent, accent2, text, secondaryText, grid, laneBackground;
    juce::Colour songLoop { 0xffef4444 };
    bool light = false;

    /** The colours of the current theme. */
    static PlaylistPaintColours fromTheme();

    /** The colours for a background and accents (the rest derived as the theme would). */
    static PlaylistPaintColours fromColours (juce::Colour background, juce::Colour accent, juce::Colour accent2);

    /** The colour of a clip before muting: its own, else its pattern's, else accent 2 for a trigger or
        take clip, else the accent.
    */
    juce::Colour getUnmutedClipColour (const PlaylistClipInfo& clip, int patternColour) const noexcept;

    /** The colour of a clip: as above, desaturated to 0.15 while it is muted. */
    juce::Colour getClipColour (const PlaylistClipInfo& clip, int patternColour) const noexcept;
};

/** The ruler's quantities at a view and metre: bar width, beats per bar, label step, tick opacities and
    the range of bars in view.
*/
struct PlaylistRulerMetrics
{
    double barPixels = 0;
    int beatsPerBar = 1;
    int labelStep = 4; ///< bars between numbered bars: 4, 8, 16, 32 or 64
    double beatTickOpacity = 0;
    double barTickOpacity = 0;
    int firstBar = 0, lastBar = 0;

    static PlaylistRulerMetrics make (const PlaylistViewport& view, const PlaylistTimeline& timeline, int width);
};

/** Paints the grid of bars and beats over one band of the timeline. */
class TimelineGridPainter
{
public:
    TimelineGridPainter (const PlaylistViewport& view, const PlaylistTimeline& timeline,
                         const PlaylistRulerMetrics& metrics, const PlaylistPaintColours& colours, int width);

    /** Shades every other group of bars, draws the bar and beat lines from top, and with a fade (>= 0)
        dissolves them into the background over that many pixels.
    */
    void paintRange (juce::Graphics& g, float top, float bottom, float fade, juce::Colour base) const;

private:
    const PlaylistViewport& view;
    const PlaylistTimeline& timeline;
    const PlaylistRulerMetrics& metrics;
    const PlaylistPaintColours& colours;
    const int width;
};

/** Draws the static layer of the playlist: background, ruler with bar numbers and loop bands, the tracks
    with their rows and grid, and every clip with its label and pass marks. Everything that follows the
    pointer or the playhead is drawn over it by the view.
*/
class PlaylistTimelinePainter
{
public:
    struct Inputs
    {
        const PlaylistViewport& view;
        const PlaylistTimeline& timeline;
        const PlaylistSelection& selection;
        const PlaylistSource* source = nullptr; ///< null: no tracks
        int openPatternId = -1;
        bool loopDragMoved = false; ///< a loop drag on the ruler has moved: its range shows instead
        double loopDragStart = 0, loopDragEnd = 0;
        PlaylistClipNotePainter* notes = nullptr; ///< draws each clip's note preview; null: none
    };

    PlaylistTimelinePainter (const Inputs& inputs, const PlaylistPaintColours& colours);

    /** Paints width pixels across and the view's height; the clips drawn are appended to hits when given. */
    void paint (juce::Graphics& g, int width, std::vector<ClipHitRect>* hits);

    /** Lists the clips a paint width pixels across would draw, with their rectangles, drawing nothing. */
    void collectHits (int width, std::vector<ClipHitRect>& hits);

    /** The song-loop range shown in this paint, and whether the loop counts as shown. */
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }
    bool isLoopShown() const noexcept { return loopShown; }

    /** The colour a clip is filled with (before its alpha). */
    juce::Colour getClipColour (const PlaylistClipInfo& clip, int patternColour) const;

    /** A clip's label: its name (else the pattern's, else "Clip"), "[T] " before a take, the state's name after. */
    static juce::String makeClipLabel (const PlaylistClipInfo& clip, const juce::String& patternName,
                                       const juce::String& stateName);

private:
    /** Lays out a track's rows into rowLayout; returns the number of clips. */
    int layoutTrack (int trackIndex);

    /** Where a clip in a row of a track starting at trackTop is drawn; false when it lies outside the width. */
    bool placeClip (const PlaylistClipInfo& clip, int trackIndex, float trackTop, int row, int width,
                    ClipHitRect& out) const;

    void paintRuler (juce::Graphics& g, int width);
    float paintTrack (juce::Graphics& g, int trackIndex, float top, int width, const TimelineGridPainter& grid,
                      std::vector<ClipHitRect>* hits);
    void paintClip (juce::Graphics& g, int trackIndex, int clipIndex, const PlaylistClipInfo& clip, float trackTop,
                    int row, int width, std::vector<ClipHitRect>* hits);

    const Inputs& in;
    const PlaylistPaintColours& colours;
    PlaylistRulerMetrics metrics;
    PlaylistRowLayout rowLayout;
    std::vector<PlaylistClipSpan> spans;
    double loopStart = 0, loopEnd = 0;
    bool loopShown = false;
};

} // namespace velmora::ui

/*
 * Turns one frame's Inputs into drawing and keeps the rectangles it drew, so the getters can
 * report them until the next paint. The public methods of the overlay painter first empty the
 * rectangles they own and refill them only for what they draw, so an early return leaves them
 * empty. The three private painters append to lists that paintTimelineOverlays has just cleared,
 * and they draw inside the clip region it sets. Clip geometry comes from the hit rectangles, while
 * the source supplies clip colours and pattern lengths.
 */
#include "ui/playlist/PlaylistOverlayPainter.h"

#include "ui/playlist/PlaylistSource.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float rowHeight = (float) PlaylistViewport::rowHeight;
const juce::Colour cutRed { 0xffff3b3b };

/** The clip a hit entry was made for, looked up in its track; false when it is gone. */
bool findHitClip (const PlaylistSource& source, const ClipHitRect& hit, PlaylistClipInfo& out)
{
    // The track id serves as an index here, so it is checked before any call on the source.
    if (hit.trackId < 0 || hit.trackId >= source.getNumTracks())
        return false;

    const int numClips = source.getNumClips (hit.trackId);

    // Compares ids, not positions, so the clip is still found after others before it were added or
    // removed. On failure out keeps its old value.
    for (int i = 0; i < numClips; ++i)
    {
        auto clip = source.getClip (hit.trackId, i);

        if (clip.id == hit.clipId)
        {
            out = std::move (clip);
            return true;
        }
    }

    return false;
}

// Grows or shrinks about a fixed centre: 100 x 20 by 1.05 becomes 105 x 21, moving the sides by
// 2.5 and top and bottom by 0.5.
juce::Rectangle<float> scaledAboutCentre (juce::Rectangle<float> r, float factor)
{
    return r.withSizeKeepingCentre (r.getWidth() * factor, r.getHeight() * factor);
}
} // namespace

//==============================================================================
int PlaylistOverlayPainter::getCutMode (juce::ModifierKeys mods) noexcept
{
    // Ctrl is tested first, so Ctrl and Shift together give 2.
    return mods.isCtrlDown() ? 2 : mods.isShiftDown() ? 1 : 0;
}

PlaylistOverlayPainter::GhostFade PlaylistOverlayPainter::getGhostFade (double ageMs) noexcept
{
    // The clamp makes a negative age look brand new and any age past the lifetime look finished.
    // Halfway through, p is 0.5, so alpha is 0.125, growth is already 1 and remaining is 0.5.
    const double t = juce::jlimit (0.0, 1.0, ageMs / PlaylistDeleteGhosts::lifeMs);
    const double p = 1.0 - t;
    GhostFade fade;
    fade.alpha = (float) (p * p * p);
    // A quarter sine that reaches 1 at 40% of the lifetime. The min holds it there; without it the
    // sine would fall again and the ghost would shrink.
    fade.growth = (float) std::sin (std::min (t / 0.4, 1.0) * juce::MathConstants<double>::halfPi);
    fade.remaining = (float) p;
    return fade;
}

void PlaylistOverlayPainter::paintLoopClearButton (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours&)
{
    // Emptied before the early returns, so a hidden button leaves no rectangle behind.
    loopClearButton = {};

    if (in.state.loopDragMoved)
        return;

    const auto r =
        in.view.getLoopClearButton (in.timeline.getLoopStart(), in.timeline.getLoopEnd(), in.view.getWidth());

    if (r.isEmpty())
        return;

    loopClearButton = r;
    g.setColour (juce::Colour (0xffef4444).withAlpha (in.timeline.isLoopOn() ? 0.85f : 0.45f));
    g.fillRoundedRectangle (r, 2.0f);

    // The cross covers the middle 40% of the button in both directions.
    const float x0 = r.getX() + r.getWidth() * 0.3f, x1 = r.getX() + r.getWidth() * 0.7f;
    const float y0 = r.getY() + r.getHeight() * 0.3f, y1 = r.getY() + r.getHeight() * 0.7f;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.drawLine (x0, y0, x1, y1, 1.4f);
    g.drawLine (x0, y1, x1, y0, 1.4f);
}

void PlaylistOverlayPainter::paintTimelineOverlays (juce::Graphics& g, const Inputs& in,
                                                    const PlaylistPaintColours& colours)
{
    // The painters below append, so without this the lists would grow with every paint.
    playingRects.clear();
    cutRemovals.clear();
    ghostRects.clear();
    marquee = cutLine = {};

    const auto& view = in.view;
    // Restores the caller's clip region on return, so the limit set next applies to these overlays
    // alone.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (view.getTimelineArea());

    paintPlayingClips (g, in, colours);

    if (in.mode == PlaylistDragMode::marquee)
    {
        // The two-point constructor sorts the corners, so the drag may run in any direction.
        marquee = juce::Rectangle<float> (in.state.marqueeStart, in.state.marqueeEnd);
        g.setColour (colours.accent.withAlpha ((juce::uint8) 31));
        g.fillRect (marquee);
        g.setColour (colours.accent.withAlpha ((juce::uint8) 204));
        g.drawRect (marquee, 1.0f);
    }

    if (in.mode == PlaylistDragMode::cut)
        paintCutPreview (g, in, colours);

    paintGhosts (g, in, colours);
}

void PlaylistOverlayPainter::paintPlayingClips (juce::Graphics& g, const Inputs& in,
                                                const PlaylistPaintColours& colours)
{
    const auto& playing = in.playback.getPlayingClipIds();

    if (! in.playback.isPlaying() || playing.empty() || in.source == nullptr)
        return;

    // Walks the hit rectangles rather than the playing ids, so a playing clip without one gets no
    // highlight.
    for (const auto& hit : in.hits)
    {
        PlaylistClipInfo clip;

        if (playing.count (hit.clipId) == 0 || ! findHitClip (*in.source, hit, clip))
            continue;

        PlaylistPatternInfo pattern;
        // A clip whose pattern is not found passes 0 as its pattern colour.
        const auto colour =
            colours.getClipColour (clip, in.source->findPattern (clip.patternId, pattern) ? pattern.colour : 0);
        const auto r = hit.getBounds();
        playingRects.push_back (r);
        g.setColour (colour.withAlpha ((juce::uint8) 76));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (colour.brighter (0.45f));
        g.drawRoundedRectangle (r, 3.0f, 1.8f);
    }
}

void PlaylistOverlayPainter::paintCutPreview (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours)
{
    const auto& state = in.state;
    const int mode = getCutMode (in.mods);
    const float cutX = (float) in.view.beatToX (state.cutBeat);

    // A plain split removes nothing, so only the line is drawn for it.
    if (mode != 0)
    {
        for (const auto& hit : in.hits)
        {
            if (std::find (state.cutClipIds.begin(), state.cutClipIds.end(), hit.clipId) == state.cutClipIds.end())
                continue;

            const float left = hit.x, right = hit.x + hit.width;
            // For a clip from 100 to 180 cut at 130, mode 1 marks 100 to 130 and mode 2 marks 130
            // to 180. A cut outside the clip would give a negative width, which the next lines
            // raise to 0.
            const float from = mode == 1 ? left : std::max (left, cutX);
            const float to = mode == 1 ? std::min (cutX, right) : right;
            const juce::Rectangle<float> part (from, hit.y, std::max (to - from, 0.0f), hit.height);
            cutRemovals.push_back (part);
            g.setColour (juce::Colour (0xc7ff3b3b));
            g.fillRoundedRectangle (part, 3.0f);
            g.setColour (cutRed);
            g.drawRoundedRectangle (part, 3.0f, 1.0f);
        }
    }

    // The two rows may come in either order, depending on which way the cut was dragged.
    const int top = std::min (state.cutRowA, state.cutRowB), bottom = std::max (state.cutRowA, state.cutRowB);
    const float scroll = (float) in.view.getVerticalScroll();
    const float y0 = (float) top * rowHeight - scroll + 26.0f;
    const float y1 = (float) bottom * rowHeight - scroll + 62.0f;
    cutLine = { cutX - 0.5f, y0, 1.5f, y1 - y0 };
    g.setColour (
        mode != 0 ? cutRed
                  : (colours.light ? juce::Colour (0xff0d1117) : juce::Colours::white).withAlpha ((juce::uint8) 217));
    g.fillRect (cutLine);
}

void PlaylistOverlayPainter::paintGhosts (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours)
{
    if (in.ghosts == nullptr || in.ghosts->empty())
        return;

    const auto accent = colours.accent;
    const float r = accent.getFloatRed(), gr = accent.getFloatGreen(), b = accent.getFloatBlue();
    // A weighted brightness in which green counts most: pure green gives about 0.83 and stays,
    // pure blue gives about 0.26 and is brightened so that the ring stands out.
    const bool dimAccent = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b) < 0.6f;
    const auto ringColour = dimAccent ? accent.brighter (0.5f) : accent;
    const auto labelFont = makeLabelFontSemiBold (10.0f);
    const auto labelColour = colours.light ? juce::Colour (0xff10161f) : juce::Colours::white;

    for (const auto& ghost : *in.ghosts)
    {
        // nowMs and startMs must come from the same clock, or the age means nothing.
        const auto fade = getGhostFade (in.nowMs - ghost.startMs);
        const auto grown = scaledAboutCentre (ghost.area, 1.0f + 0.05f * fade.growth);

        // Below about 1/255 the body would not be visible, so it is neither drawn nor listed;
        // ghostRects can be shorter than the ghost list.
        if (fade.alpha > 0.004f)
        {
            ghostRects.push_back (grown);
            g.setColour (ghost.colour.withAlpha (fade.alpha * 0.34f));
            g.fillRoundedRectangle (grown, 3.0f);
            g.setColour (ghost.colour.withAlpha (fade.alpha * 0.95f));
            g.drawRoundedRectangle (grown, 3.0f, 1.0f);

            if (grown.getWidth() > 26.0f)
            {
                g.setFont (labelFont);
                g.setColour (labelColour.withAlpha (fade.alpha));
                g.drawText (ghost.label,
                            juce::Rectangle<float> (grown.getX() + 5.0f, grown.getY() + 2.0f,
                                                    std::max (grown.getWidth() - 10.0f, 0.0f),
                                                    std::max (grown.getHeight() - 4.0f, 0.0f))
                                .toNearestInt(),
                            juce::Justification::topLeft, false);
            }
        }

        // The ring fades with the square of the remaining life while it spreads from 1.02 to 1.12
        // times the area. At half life its alpha is 0.225 and its scale 1.095.
        const float p2 = fade.remaining * fade.remaining;
        g.setColour (ringColour.withAlpha (0.9f * p2));
        g.drawRoundedRectangle (scaledAboutCentre (ghost.area, 1.02f + 0.1f * (1.0f - p2)), 3.0f, 1.0f);
    }
}

void PlaylistOverlayPainter::paintDropPreview (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours)
{
    dropPreview = {};
    const auto& state = in.state;

    if (in.mode != PlaylistDragMode::dragPattern || ! state.dropOverTimeline)
        return;

    const auto& view = in.view;
    const double length = in.source != nullptr ? in.source->getDisplayLength (state.dropPatternId, in.barLength) : 0.0;
    // Four beats stand in when there is no source or the pattern reports no length.
    const double beats = length > 0.0 ? length : 4.0;
    // The left edge stops at the list, and the width is measured from there, so the right end
    // stays true: 80 pixels starting 20 left of the edge show as 60. At least 6 pixels remain.
    const double x = std::max (view.beatToX (state.dropBeat), (double) view.getListWidth());
    const double width = std::max (view.beatToX (state.dropBeat + beats) - x, 6.0);
    const double y = state.dropRow * (double) rowHeight - view.getVerticalScroll() + 28.0;
    dropPreview = juce::Rectangle<double> (x, y, width, PlaylistViewport::clipHeight).toFloat();

    g.setColour (colours.accent.withAlpha (0.25f));
    g.fillRoundedRectangle (dropPreview, 3.0f);
    g.setColour (colours.accent.withAlpha (0.95f));
    g.drawRoundedRectangle (dropPreview, 3.0f, 1.4f);
}

//==============================================================================
void PlaylistChromePainter::paint (juce::Graphics& g, const Inputs& in, const PlaylistPaintColours& colours)
{
    const auto& view = in.view;
    const int width = view.getWidth(), height = view.getHeight();
    const int listWidth = view.getListWidth();
    // The border is not reset because it is assigned on every paint.
    track = thumb = playhead = {};

    if (! in.thumb.isEmpty())
    {
        thumb = in.thumb;

        if (in.scrollbarStrong)
        {
            track = { (float) listWidth + 6.0f, (float) height - 11.0f + 0.75f, (float) (width - listWidth - 12),
                      1.0f };
            g.setColour (colours.text.withAlpha ((juce::uint8) 26));
            g.fillRect (track);
        }

        g.setColour (colours.text.withAlpha (in.scrollbarStrong ? 0.55f : 0.07f));
        g.fillRoundedRectangle (thumb, thumb.getHeight() / 2.0f);
    }

    border = { 0.0f, (float) height - 1.0f, (float) width, 1.0f };
    g.setColour (colours.grid.withAlpha ((juce::uint8) 230));
    g.fillRect (border);

    if (in.playheadBeat >= 0.0)
    {
        const double x = view.beatToX (in.playheadBeat);

        // A playhead scrolled left of the timeline is not drawn over the list.
        if (x >= listWidth)
        {
            // Rounding down to a whole pixel keeps the line from blurring across two columns.
            playhead = { std::floor ((float) x), 0.0f, 1.0f, (float) height };
            g.setColour (juce::Colour (0xffef4444));
            g.fillRect (playhead);
        }
    }
}

} // namespace velmora::ui

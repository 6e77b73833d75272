/*
 * Draws the playlist's timeline: the ruler, the track blocks with their bar grid, the clips, and
 * the overlays for beats before 0 and the song loop. The ruler metrics are worked out once per
 * paint and used by both ruler and grid, so their ticks agree. layoutTrack fills spans and
 * rowLayout, which hold one track at a time, so a track has to be laid out just before its clips
 * are placed. placeClip gives the rectangle for both painting and hit testing, which keeps the two
 * the same whether hits come from paint or collectHits.
 */
#include "ui/playlist/PlaylistTimelinePainter.h"

#include "engine/settings/ThemeManager.h"
#include "ui/playlist/PlaylistClipNotePainter.h"
#include "ui/playlist/PlaylistSource.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float rulerHeight = (float) PlaylistViewport::rulerHeight;
constexpr float rowHeight = (float) PlaylistViewport::rowHeight;

/** Draws the boundaries between a clip's passes: a line and two small arrowheads at each pass start. */
class ClipPassMarker : public PlaylistPassVisitor
{
public:
    ClipPassMarker (const PlaylistViewport& v, juce::Rectangle<float> r, juce::Graphics& gr, bool isLight,
                    juce::Colour c)
        : view (v)
        , clip (r)
        , g (gr)
        , light (isLight)
        , colour (c)
    {
        // visitPass draws its lines in whatever colour is current, so it has to restore this one
        // after painting arrowheads in another.
        g.setColour (colour.withAlpha (0.5f));
    }

    bool visitPass (const PlaylistClipPass& pass) override
    {
        // Returning false ends the whole walk, not just this pass: a clip looping over less than a
        // sixteenth of a beat gets no marks.
        if (pass.length < 0.0625)
            return false;

        // The first pass starts where the clip starts, which is no boundary between passes.
        if (pass.index == 0)
            return true;

        const double x = view.beatToX (pass.timelineStart);

        // Passes arrive in order, so those after this one lie beyond the right edge too.
        if (x > clip.getRight())
            return false;

        // Starts within 2 pixels of the clip's edges are left unmarked. Those to the left of the
        // painted part are skipped without ending the walk, since later passes may still be in
        // view.
        if (! (x > clip.getX() + 2.0 && x < clip.getRight() - 2.0))
            return true;

        const float px = std::floor ((float) x);
        g.fillRect (px, clip.getY() + 2.0f, 1.0f, clip.getHeight() - 4.0f);

        if (clip.getWidth() > 20.0f)
        {
            // The arrowheads are centred on the one-pixel line: x = 100.7 gives a line from 100 to
            // 101 and arrowheads from 97 to 104.
            const float c = px + 0.5f;
            const float top = clip.getY(), bottom = clip.getBottom();
            juce::Path arrows;
            arrows.addTriangle (c - 3.5f, top, c + 3.5f, top, c, top + 3.5f);
            arrows.addTriangle (c - 3.5f, bottom, c + 3.5f, bottom, c, bottom - 3.5f);
            g.setColour (light ? colour.darker (0.6f) : colour.brighter (0.5f));
            g.fillPath (arrows);
            g.setColour (colour.withAlpha ((juce::uint8) 128));
        }

        return true;
    }

private:
    const PlaylistViewport& view;
    const juce::Rectangle<float> clip;
    juce::Graphics& g;
    const bool light;
    const juce::Colour colour;
};
} // namespace

//==============================================================================
PlaylistPaintColours PlaylistPaintColours::fromTheme()
{
    const auto& theme = getThemeManager().getCurrentTheme();
    // A toolbar colour of 0 counts as unset and falls back to the general background.
    const auto background = juce::Colour (theme.toolbarBg != 0 ? theme.toolbarBg : theme.bg);
    return fromColours (background, juce::Colour (theme.accent), juce::Colour (theme.accent2));
}

PlaylistPaintColours PlaylistPaintColours::fromColours (juce::Colour background, juce::Colour accent,
                                                        juce::Colour accent2)
{
    PlaylistPaintColours c;
    c.background = background;
    // This one test picks the direction of the derived colours: a light background gets dark text
    // and a darker grid and lane, a dark one gets light text and a brighter grid and lane.
    c.light = background.getBrightness() > 0.5f;
    c.accent = accent;
    c.accent2 = accent2;
    c.text = juce::Colour (c.light ? 0xff1b2430 : 0xffcbd5e1);
    c.secondaryText = c.text.withAlpha (c.light ? 0.62f : 0.45f);
    c.grid = c.light ? background.darker (0.4f) : background.brighter (0.55f);
    c.laneBackground = c.light ? background.darker (0.05f) : background.brighter (0.06f);
    return c;
}

juce::Colour PlaylistPaintColours::getUnmutedClipColour (const PlaylistClipInfo& clip, int patternColour) const noexcept
{
    // The clip's own colour wins over the pattern's, and 0 means unset in both. With neither set,
    // trigger clips and takes get the second accent and other clips the first.
    if (clip.colour != 0)
        return juce::Colour ((juce::uint32) clip.colour);

    if (patternColour != 0)
        return juce::Colour ((juce::uint32) patternColour);

    return clip.kind == 1 || clip.isTake ? accent2 : accent;
}

juce::Colour PlaylistPaintColours::getClipColour (const PlaylistClipInfo& clip, int patternColour) const noexcept
{
    const auto colour = getUnmutedClipColour (clip, patternColour);
    // Muting lowers the saturation but keeps the hue, so a muted clip can still be matched to its
    // pattern.
    return clip.muted ? colour.withSaturation (0.15f) : colour;
}

//==============================================================================
PlaylistRulerMetrics PlaylistRulerMetrics::make (const PlaylistViewport& view, const PlaylistTimeline& timeline,
                                                 int width)
{
    PlaylistRulerMetrics m;
    const double ppb = view.getPixelsPerBeat();
    const double bar = timeline.getBarLength();
    m.barPixels = bar * ppb;
    // setTimeline keeps the counted beat between 0.125 and the bar length, so this never divides
    // by zero and the ratio is at least 1. A bar of 3.5 beats counted in 0.5 gives 7.
    m.beatsPerBar = (int) std::round (bar / timeline.getGridBeats());

    if (m.beatsPerBar < 2)
        m.beatsPerBar = 1;

    // The step doubles until labels are at least 96 pixels apart or it reaches 64. Starting from
    // 1, bars 30 pixels wide give 30, 60, then 120, so every fourth bar is labelled.
    while (m.labelStep * m.barPixels < 96.0 && m.labelStep < 64)
        m.labelStep *= 2;

    // Ticks fade in with the zoom instead of popping up: beat ticks go from invisible at 8 pixels
    // per counted beat to full at 20, with 0.5 at 14. Bar ticks do the same between 6 and 18
    // pixels.
    m.beatTickOpacity = juce::jlimit (0.0, 1.0, (timeline.getGridBeats() * ppb - 8.0) / 12.0);
    m.barTickOpacity = juce::jlimit (0.0, 1.0, (m.barPixels - 6.0) / 12.0);
    // The range has a spare bar at both ends and can start below 0 when the view shows beats
    // before the song. The ruler and the grid both clamp the start to bar 0.
    m.firstBar = (int) std::floor (view.xToBeat (view.getListWidth()) / bar) - 1;
    m.lastBar = (int) std::ceil (view.xToBeat (width) / bar) + 1;
    return m;
}

//==============================================================================
TimelineGridPainter::TimelineGridPainter (const PlaylistViewport& v, const PlaylistTimeline& t,
                                          const PlaylistRulerMetrics& m, const PlaylistPaintColours& c, int w)
    : view (v)
    , timeline (t)
    , metrics (m)
    , colours (c)
    , width (w)
{
}

// Paints group shading and grid lines between top and bottom. A negative fade fills the whole
// range; otherwise at most fade pixels are painted and dissolve into the background. From 100 to
// 500 with a fade of 90, painting stops at 190.
void TimelineGridPainter::paintRange (juce::Graphics& g, float top, float bottom, float fade, juce::Colour base) const
{
    const float h = bottom - top;
    const float painted = fade >= 0.0f ? std::min (fade, h) : h;

    if (painted <= 0.0f)
        return;

    const double left = view.getListWidth();
    const double bar = timeline.getBarLength();
    const int step = metrics.labelStep;
    const int firstBar = std::max (metrics.firstBar, 0);
    // The tint is blended into base beforehand, so base has to be the colour already filled
    // beneath, or the shaded groups would stand out in the wrong tone.
    const auto shade = base.overlaidWith (colours.light ? juce::Colours::black.withAlpha (0.085f)
                                                        : juce::Colours::white.withAlpha (0.055f));
    g.setColour (shade);

    // Rounding down to a multiple of step ties the groups to bar 0, so the shading doesn't jump
    // while scrolling. With step 4 and a first bar of 5 the loop starts at 4; groups 0, 8 and 16
    // are shaded, 4 and 12 are not.
    for (int group = firstBar / step * step; group <= metrics.lastBar; group += step)
    {
        if ((group / step) % 2 != 0)
            continue;

        const double x0 = std::max (view.beatToX (group * bar), left);
        const double x1 = std::min (view.beatToX ((group + step) * bar), (double) width);

        if (x1 > x0)
            g.fillRect (juce::Rectangle<double> (x0, top, x1 - x0, painted).toFloat());
    }

    // While beat ticks are invisible, the inner loop runs once per bar, for the bar line alone.
    const int beats = metrics.beatTickOpacity > 0.0 ? metrics.beatsPerBar : 1;

    for (int b = firstBar; b <= metrics.lastBar; ++b)
    {
        for (int j = 0; j < beats; ++j)
        {
            const double x = view.beatToX (b * bar + j * timeline.getGridBeats());

            if (x < left || x > width)
                continue;

            // Labelled bars stay at 0.95 at any zoom. Other bars reach at most 0.6 and beats at
            // most 0.22, both scaled by their zoom fade.
            const double opacity = j > 0           ? metrics.beatTickOpacity * 0.22
                                   : b % step == 0 ? 0.95
                                                   : metrics.barTickOpacity * 0.6;

            if (opacity < 0.01)
                continue;

            g.setColour (colours.grid.withAlpha ((float) opacity));
            g.fillRect (std::floor ((float) x), top, 1.0f, painted);
        }
    }

    // The gradient goes on last because it has to cover the shading and lines: clear at top, full
    // background colour at top + fade.
    if (fade >= 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (colours.background.withAlpha (0.0f), 0.0f, top, colours.background,
                                                 0.0f, top + fade, false));
        g.fillRect (juce::Rectangle<float> ((float) left, top, (float) (width - left), painted));
    }
}

//==============================================================================
PlaylistTimelinePainter::PlaylistTimelinePainter (const Inputs& inputs, const PlaylistPaintColours& c)
    : in (inputs)
    , colours (c)
{
    // A loop being dragged replaces the stored one and is shown even if the song loop is off. The
    // drag may run either way: from beat 12 back to 4 gives 4 to 12.
    if (in.loopDragMoved)
    {
        loopStart = std::min (in.loopDragStart, in.loopDragEnd);
        loopEnd = std::max (in.loopDragStart, in.loopDragEnd);
        loopShown = true;
    }
    else
    {
        loopStart = in.timeline.getLoopStart();
        loopEnd = in.timeline.getLoopEnd();
        loopShown = in.timeline.isLoopOn();
    }
}

// Leaves the mute state out; paintClip takes its desaturated colour from
// PlaylistPaintColours::getClipColour.
juce::Colour PlaylistTimelinePainter::getClipColour (const PlaylistClipInfo& clip, int patternColour) const
{
    return colours.getUnmutedClipColour (clip, patternColour);
}

// The clip's name comes first, then the pattern's, then "Clip". An unnamed take of pattern "Bass"
// playing state "Verse" reads "[T] Bass", a middle dot, then "Verse".
juce::String PlaylistTimelinePainter::makeClipLabel (const PlaylistClipInfo& clip, const juce::String& patternName,
                                                     const juce::String& stateName)
{
    juce::String text = clip.name.isNotEmpty() ? clip.name : patternName.isNotEmpty() ? patternName : "Clip";

    if (clip.isTake)
        text = "[T] " + text;

    // The dot isn't ASCII, so its bytes have to be passed as UTF-8 explicitly; juce::String
    // expects plain literals to be ASCII.
    if (stateName.isNotEmpty())
        text << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7 ")) << stateName;

    return text;
}

void PlaylistTimelinePainter::paint (juce::Graphics& g, int width, std::vector<ClipHitRect>* hits)
{
    const auto& view = in.view;
    const int height = view.getHeight();
    const int left = view.getListWidth();
    // The metrics depend on scroll, zoom and width, so they are renewed before the ruler and the
    // grid read them.
    metrics = PlaylistRulerMetrics::make (view, in.timeline, width);

    g.fillAll (colours.background);
    paintRuler (g, width);

    juce::Graphics::ScopedSaveState saved (g);
    // Clips can reach past the right edge or up under the ruler when scrolled. This clip region
    // keeps them off the ruler and the list column, and it comes after paintRuler, which draws
    // outside it.
    g.reduceClipRegion (left, PlaylistViewport::rulerHeight, width - left, height - PlaylistViewport::rulerHeight);

    const TimelineGridPainter grid (view, in.timeline, metrics, colours, width);
    const int numTracks = in.source != nullptr ? in.source->getNumTracks() : 0;
    float top = rulerHeight - (float) view.getVerticalScroll();
    int firstTrackRows = 0;

    for (int t = 0; t < numTracks && top < (float) height; ++t)
    {
        const float next = paintTrack (g, t, top, width, grid, hits);

        // The row count has to be read before the next track is painted, because that overwrites
        // rowLayout. Without tracks it stays 0.
        if (t == 0)
            firstTrackRows = rowLayout.getRowCount();

        top = next;
    }

    const float belowRows = rulerHeight + (float) firstTrackRows * rowHeight - (float) view.getVerticalScroll();

    if (belowRows < (float) height)
        grid.paintRange (g, belowRows, (float) height, 90.0f, colours.background);

    // This shade goes over the tracks already painted, so the grid and clips before beat 0 are
    // dimmed as well.
    if (view.getScrollBeat() < 0.0)
    {
        const float zeroX = (float) view.beatToX (0.0);
        g.setColour (juce::Colours::black.withAlpha (colours.light ? 0.06f : 0.28f));
        g.fillRect (
            juce::Rectangle<float> ((float) left, rulerHeight, zeroX - (float) left, (float) height - rulerHeight));
        g.setColour (colours.grid.withAlpha (0.9f));
        g.drawLine (zeroX, rulerHeight, zeroX, (float) height);
    }

    // The tint down the tracks needs a loop that is shown; one that is switched off appears
    // faintly in the ruler alone.
    if (loopStart < loopEnd && loopShown)
    {
        const float x0 = (float) view.beatToX (loopStart), x1 = (float) view.beatToX (loopEnd);
        g.setColour (colours.songLoop.withAlpha (0.06f));
        g.fillRect (juce::Rectangle<float> (x0, rulerHeight, x1 - x0, (float) height - rulerHeight));
        g.setColour (colours.songLoop.withAlpha (0.5f));
        g.drawLine (x0, rulerHeight, x0, (float) height);
        g.drawLine (x1, rulerHeight, x1, (float) height);
    }
}

// Replaces the previous track's layout. Spans are added in clip order, so rowLayout.getRow (i)
// belongs to clip i until the next call. The source must not be null; the callers' loops run zero
// times without one.
int PlaylistTimelinePainter::layoutTrack (int trackIndex)
{
    const int numClips = in.source->getNumClips (trackIndex);
    spans.clear();

    for (int i = 0; i < numClips; ++i)
    {
        const auto clip = in.source->getClip (trackIndex, i);
        spans.push_back ({ clip.start, clip.length, clip.row });
    }

    rowLayout.layout (spans);
    return numClips;
}

bool PlaylistTimelinePainter::placeClip (const PlaylistClipInfo& clip, int trackIndex, float trackTop, int row,
                                         int width, ClipHitRect& out) const
{
    const auto& view = in.view;
    const double left = view.getListWidth();
    const double x0 = view.beatToX (clip.start);
    const double x1 = view.beatToX (clip.start + clip.length);

    if (x1 < left || x0 > width)
        return false;

    // The rectangle starts no further left than the list's edge and is at least 6 pixels wide,
    // while the last two fields keep the true ends. With the edge at 168, a clip from 100 to 300
    // gives x = 168 and width 132, and one ending at 170 still gets width 6.
    const double rx = std::max (x0, left);
    out = { clip.id,
            trackIndex,
            (float) rx,
            trackTop + (float) row * rowHeight + PlaylistViewport::clipInset,
            (float) std::max (x1 - rx, 6.0),
            (float) PlaylistViewport::clipHeight,
            (float) x0,
            (float) x1 };
    return true;
}

// Walks the tracks as paint does, without drawing. Hits are appended to the vector, so a caller
// that wants a fresh list has to clear it first.
void PlaylistTimelinePainter::collectHits (int width, std::vector<ClipHitRect>& hits)
{
    const int numTracks = in.source != nullptr ? in.source->getNumTracks() : 0;
    const float height = (float) in.view.getHeight();
    float top = rulerHeight - (float) in.view.getVerticalScroll();

    for (int t = 0; t < numTracks && top < height; ++t)
    {
        const int numClips = layoutTrack (t);
        ClipHitRect hit;

        for (int i = 0; i < numClips; ++i)
            if (placeClip (in.source->getClip (t, i), t, top, rowLayout.getRow (i), width, hit))
                hits.push_back (hit);

        // The step has to equal what paintTrack returns, the track's rows plus one empty row, or
        // hits would drift from the painted clips. Two rows advance by three row heights.
        top += (float) rowLayout.getRowCount() * rowHeight + rowHeight;
    }
}

void PlaylistTimelinePainter::paintRuler (juce::Graphics& g, int width)
{
    const auto& view = in.view;
    const auto& timeline = in.timeline;
    const double left = view.getListWidth();

    g.setColour (colours.light ? colours.background.darker (0.1f) : colours.background.darker (0.35f));
    g.fillRect (0, 0, width, PlaylistViewport::rulerHeight);
    g.setColour (colours.grid);
    g.fillRect ((float) left, rulerHeight - 1.0f, (float) (width - left), 1.0f);
    g.setColour (colours.light ? juce::Colour (0x47000000) : juce::Colours::white.withAlpha (0.1f));
    g.fillRect (0.0f, 0.0f, (float) width, 1.0f);

    // Clamping both ends makes a span that lies wholly off screen collapse to zero width, which
    // the x1 > x0 tests then drop.
    auto visibleSpan = [&] (double start, double end)
    {
        const double x0 = juce::jlimit (left, (double) width, view.beatToX (start));
        const double x1 = juce::jlimit (left, (double) width, view.beatToX (end));
        return std::make_pair (x0, x1);
    };

    if (loopStart < loopEnd)
    {
        const auto [x0, x1] = visibleSpan (loopStart, loopEnd);

        if (x1 > x0)
        {
            g.setColour (colours.songLoop.withAlpha (loopShown ? 0.35f : 0.12f));
            g.fillRect (juce::Rectangle<double> (x0, 0.0, x1 - x0, rulerHeight).toFloat());
        }
    }

    // The host's loop appears only while the stored song loop has no range. A song loop that is
    // switched off but still has a range hides it too.
    if (timeline.isHostLoopKnown() && timeline.isHostLooping()
        && timeline.getHostLoopEnd() > timeline.getHostLoopStart() && timeline.getLoopStart() >= timeline.getLoopEnd())
    {
        const auto [x0, x1] = visibleSpan (timeline.getHostLoopStart(), timeline.getHostLoopEnd());

        if (x1 > x0)
        {
            g.setColour (colours.accent.withAlpha (0.22f));
            g.fillRect (juce::Rectangle<double> (x0, 1.0, x1 - x0, 22.0).toFloat());
            g.setColour (colours.accent.withAlpha (0.9f));
            g.fillRect (juce::Rectangle<double> (x0, 1.0, x1 - x0, 2.0).toFloat());
        }
    }

    const auto labelFont = makeLabelFontSemiBold (10.5f);
    const auto smallFont = makeLabelFontSemiBold (8.5f);

    for (int bar = std::max (metrics.firstBar, 0); bar <= metrics.lastBar; ++bar)
    {
        const double x = view.beatToX (bar * timeline.getBarLength());

        // The 2 pixels of slack keep a bar's number, drawn 3 pixels right of its line, when the
        // line has just passed the list's edge.
        if (x < left - 2.0 || x > width)
            continue;

        const bool labelled = bar % metrics.labelStep == 0;
        const float fx = (float) x;

        if (labelled)
        {
            g.setColour (colours.grid);
            g.drawLine (fx, 7.2f, fx, rulerHeight);
        }
        else if (metrics.barTickOpacity > 0.02)
        {
            g.setColour (colours.grid.withAlpha ((float) (metrics.barTickOpacity * 0.7)));
            g.drawLine (fx, 13.2f, fx, rulerHeight);
        }

        // Bars between labelled ones get a small number once they are 22 pixels wide, enough room
        // for it.
        if (labelled || metrics.barPixels >= 22.0)
        {
            g.setFont (labelled ? labelFont : smallFont);
            g.setColour (labelled ? colours.text.withAlpha (0.9f) : colours.secondaryText);
            // Bars are counted from 0 here and offset for display: with a first bar number of 5,
            // bar 3 reads 8.
            g.drawText (juce::String (bar + timeline.getFirstBarNumber()),
                        juce::Rectangle<float> (fx + 3.0f, 1.0f, 40.0f, 21.0f), juce::Justification::centredLeft, true);
        }

        if (metrics.beatTickOpacity > 0.0 && metrics.beatsPerBar > 1)
        {
            g.setColour (colours.grid.withAlpha ((float) (metrics.beatTickOpacity * 0.5)));

            for (int beat = 1; beat < metrics.beatsPerBar; ++beat)
            {
                const double bx = view.beatToX (bar * timeline.getBarLength() + beat * timeline.getGridBeats());

                if (bx > left && bx < width)
                    g.drawLine ((float) bx, 20.0f, (float) bx, rulerHeight);
            }
        }
    }
}

float PlaylistTimelinePainter::paintTrack (juce::Graphics& g, int trackIndex, float top, int width,
                                           const TimelineGridPainter& grid, std::vector<ClipHitRect>* hits)
{
    const auto& source = *in.source;
    const int left = in.view.getListWidth();
    const int numClips = layoutTrack (trackIndex);
    const int rows = rowLayout.getRowCount();
    const float blockHeight = (float) rows * rowHeight;

    g.setColour (colours.laneBackground);
    g.fillRect (juce::Rectangle<float> ((float) left, top, (float) (width - left), blockHeight));
    // The negative fade paints the full block, and the lane colour is the base because the block
    // was just filled with it.
    grid.paintRange (g, top, top + blockHeight, -1.0f, colours.laneBackground);

    g.setColour (colours.grid.withAlpha (colours.light ? 0.5f : 0.35f));

    // The separator takes the last pixel of its row, so the next row starts right below it.
    for (int k = 1; k <= rows; ++k)
        g.fillRect ((float) left, top + (float) k * rowHeight - 1.0f, (float) (width - left), 1.0f);

    // Clips are painted in list order, so where two overlap the later one ends up on top.
    for (int i = 0; i < numClips; ++i)
        paintClip (g, trackIndex, i, source.getClip (trackIndex, i), top, rowLayout.getRow (i), width, hits);

    return top + blockHeight + rowHeight;
}

void PlaylistTimelinePainter::paintClip (juce::Graphics& g, int trackIndex, int clipIndex, const PlaylistClipInfo& clip,
                                         float trackTop, int row, int width, std::vector<ClipHitRect>* hits)
{
    const auto& view = in.view;
    ClipHitRect hit;

    if (! placeClip (clip, trackIndex, trackTop, row, width, hit))
        return;

    const auto r = hit.getBounds();

    if (hits != nullptr)
        hits->push_back (hit);

    // A clip whose pattern is missing is still drawn, with its own colour or an accent and its own
    // name or "Clip"; the pass marks, state name and notes are left out.
    PlaylistPatternInfo pattern;
    const bool hasPattern = in.source->findPattern (clip.patternId, pattern);
    const bool selected = in.selection.isSelected (clip.id);
    const auto colour = colours.getClipColour (clip, hasPattern ? pattern.colour : 0);

    g.setColour (colour.withAlpha (clip.muted ? 0.2f : 0.34f));
    g.fillRoundedRectangle (r, 3.0f);

    if (clip.isTake)
    {
        g.setColour (colour.withAlpha (0.5f));

        for (float x = r.getX(); x < r.getRight(); x += 7.0f)
            g.drawLine (x, r.getBottom(), x + 7.0f, r.getY(), 1.0f);
    }

    if (selected)
    {
        g.setColour (juce::Colours::white.withAlpha (0.95f));
        g.drawRoundedRectangle (r, 3.0f, 1.8f);
    }
    else
    {
        g.setColour (colour.withAlpha (0.95f));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    if (hasPattern && pattern.length > 0.0)
    {
        ClipPassMarker marker (view, r, g, colours.light, colour);
        // The cap bounds the work for a long clip over a very short pattern; the marker often
        // stops the walk sooner, once a pass starts beyond the clip's right edge.
        in.source->forEachClipPass (trackIndex, clipIndex, 4096, marker);
    }

    if (r.getWidth() > 26.0f)
    {
        // State 0 means the live notes, which have no name to look up.
        const auto stateName =
            clip.state > 0 && hasPattern ? in.source->getStateName (clip.patternId, clip.state) : juce::String();
        g.setFont (makeLabelFontSemiBold (10.0f));
        g.setColour (colours.light ? juce::Colour (0xff10161f) : juce::Colours::white);
        // The last argument turns the ellipsis off, so a long label is cut at the edge and uses
        // the full width.
        g.drawText (makeClipLabel (clip, hasPattern ? pattern.name : juce::String(), stateName),
                    juce::Rectangle<float> (r.getX() + 5.0f, r.getY() + 2.0f, std::max (r.getWidth() - 10.0f, 0.0f),
                                            std::max (r.getHeight() - 4.0f, 0.0f))
                        .toNearestInt(),
                    juce::Justification::topLeft, false);

        if (clip.patternId == in.openPatternId)
        {
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.fillEllipse (r.getRight() - 9.0f, r.getY() + 4.0f, 4.5f, 4.5f);
        }
    }

    // Notes go on after the fill, pass marks and label, and need a wider clip than the label does:
    // one 30 pixels wide shows its label but no notes.
    if (in.notes != nullptr && hasPattern && r.getWidth() > 34.0f)
        in.notes->draw (g, PlaylistClipNotePainter::getNoteArea (r), view, *in.source, trackIndex, clipIndex, clip,
                        colour, selected);
}

} // namespace velmora::ui

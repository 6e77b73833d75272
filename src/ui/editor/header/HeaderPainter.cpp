/*
 * Paints the header strip, the call-out beside the output-mode pill and the bevel, working out
 * each position from the header's last layout and a State the caller fills. paintHeader goes from
 * back to front: background, strip, shadows, transport backdrop, power dot, logo, title, status.
 * The order also carries data: the wordmark is rebuilt before it is drawn, paintLogo sets the
 * logoEnd that paintTitle starts from, and paintPillCallout measures its room from the logoArea of
 * an earlier paintHeader. Rectangles and text ends are stored in members as they are drawn, so hit
 * testing matches the last paint.
 */
#include "ui/editor/header/HeaderPainter.h"

#include "model/platform/BuildInfo.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPaint.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Half of this, 24, is the centre line k that the dot, logo, title and status are placed around.
// It stays 24 even when the window is shorter than the strip.
constexpr float headerPainterStripHeight = 48.0f;

juce::Colour headerPainterArgb (std::uint32_t c) noexcept { return juce::Colour (c); }

/** The monogram's two paths, parsed once per process. */
const std::array<juce::Path, 2>& headerPainterMonogram()
{
    // Built on the first call and shared by every painter afterwards, so a caller that needs a
    // transformed path has to copy it first.
    static const std::array<juce::Path, 2> paths {
        juce::Drawable::parseSVGPath (HeaderPainter::getMonogramPathData (0)),
        juce::Drawable::parseSVGPath (HeaderPainter::getMonogramPathData (1))
    };
    return paths;
}

/** Each drawable shape of the tree, depth first. */
void headerPainterForEachShape (juce::Drawable& d, const std::function<void (juce::DrawableShape&)>& f)
{
    // A matching shape is passed on before its children are visited, and a shape's own children
    // are visited too. Children that are not drawables are skipped.
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&d))
        f (*shape);

    for (auto* child : d.getChildren())
        if (auto* drawable = dynamic_cast<juce::Drawable*> (child))
            headerPainterForEachShape (*drawable, f);
}

bool headerPainterHasWidth (const juce::Component& c) { return c.isVisible() && ! c.getBounds().isEmpty(); }
} // namespace

HeaderPainter::HeaderPainter() = default;
HeaderPainter::~HeaderPainter() = default;

// getBrightness is the largest of the three channels, not a perceived lightness: a pure blue of
// 200 gives 200 / 255 = 0.78 and counts as light. A grey of 127 is still dark, 128 is light.
bool HeaderPainter::isLightHeader()
{
    return headerPainterArgb (getThemeManager().getCurrentTheme().getTopBarColour()).getBrightness() > 0.5f;
}

// The first matching state wins: count-in, own playback, host playback, then idle. When the
// processor and the host both play, the word is PLAYING, not DAW.
HeaderPainter::StatusWord HeaderPainter::makeStatusWord (const State& state, bool shortStatus, bool lightHeader)
{
    StatusWord w;
    juce::String suffix = state.timelineScope ? " TIMELINE" : " PATTERN";

    if (state.plainWithoutPlaylist)
        suffix = {};

    // Taken before shortStatus drops the suffix, so it tells whether the scope has one to show
    // even while the short form is on screen.
    w.suffixKept = suffix.isNotEmpty();

    if (shortStatus)
        suffix = {};

    // The count-in shows only while nothing plays; 0 is a valid count, so the test is against -1
    // and not for a positive number.
    if (state.countInBeatsLeft >= 0 && ! state.ownPlaying && ! state.hostPlaying)
    {
        // Counts from one for the reader: 3 beats left reads COUNT-IN 4 and 0 reads COUNT-IN 1.
        // This word takes no scope suffix.
        w.text = "COUNT-IN " + juce::String (state.countInBeatsLeft + 1);
        w.colour = headerpaint::playColour();
    }
    else if (state.ownPlaying)
    {
        w.text = "PLAYING" + suffix;
        w.colour = headerpaint::playColour();
    }
    else if (state.hostPlaying)
    {
        w.text = "DAW" + suffix;
        w.colour = headerPainterArgb (0xffef4444);
    }
    else
    {
        w.text = "IDLE" + suffix;
        w.colour = headerPainterArgb (lightHeader ? 0xff555555 : 0xff94a3b8);
    }

    return w;
}

//==============================================================================
void HeaderPainter::paintHeader (juce::Graphics& g, int width, int height, EditorHeader& header, const State& state)
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const float w = (float) width;
    const float hh = std::min ((float) height, headerPainterStripHeight);
    const float k = headerPainterStripHeight * 0.5f;
    const bool light = isLightHeader();
    const auto topBar = headerPainterArgb (theme.getTopBarColour());

    // 1. Background, 2. the header strip
    g.fillAll (headerpaint::scaled (headerPainterArgb (theme.getToolbarColour()), 0.952381f));

    // Both ends are kept because paintStatus fills its own patch with the same gradient; a change
    // to one fill without the other would make the patch visible.
    const auto stripTop = headerpaint::towardWhite (topBar, 0.97276264f);
    const auto stripBottom = headerpaint::scaled (topBar, 0.95969284f);
    g.setGradientFill (juce::ColourGradient (stripTop, 0.0f, 0.0f, stripBottom, 0.0f, hh, false));
    g.fillRect (0.0f, 0.0f, w, hh);

    // 3. Shadows, 4.-5. the transport group
    if (! light)
        paintShadows (g, header, state.pillBounds);

    // Comes after the shadows, so that the backdrop covers the part of its own shadow that lies
    // beneath it.
    paintTransportGroup (g, header, state, light);

    // 6. The power dot
    paintPowerDot (g, k, state, light);

    // 7.-9. The wordmark or the monogram
    auto o = light ? juce::Colours::black : juce::Colours::white;
    const auto stops = theme.getNoteColour();
    // A theme without note stops gives p the same value as q, and the accent then gets a flat fill
    // instead of a gradient.
    auto p = headerPainterArgb (stops.empty() ? theme.note : stops.front().colour);
    auto q = headerPainterArgb (theme.note);

    if (light)
    {
        // Note colours are chosen against dark surfaces as well, so on a light strip both ends are
        // darkened before they become part of the wordmark's cache key.
        p = headerPainterArgb (darkenUntilReadable (p.getARGB(), theme.accent));
        q = headerPainterArgb (darkenUntilReadable (q.getARGB(), theme.accent));
    }

    // Has to run before paintLogo, which draws the drawable built here and derives logoEnd from
    // whether it exists.
    rebuildWordmarkIfNeeded (o, p, q, topBar);
    paintLogo (g, k, header, o, p, q);

    // 10.-11. The title block and its measurements
    paintTitle (g, k, header, state, light, o, q);

    // 12.-13. The status word
    paintStatus (g, k, header, state, light, stripTop, stripBottom);
}

// Each shadow is three stacked translucent shapes. They share a top edge 1.5 below the control's
// and grow evenly to the sides, while the extra height all goes downwards. A control 100 x 30 at x
// 10 gets a widest layer of 107 x 37 starting at x 6.5.
void HeaderPainter::paintShadows (juce::Graphics& g, const EditorHeader& header, juce::Rectangle<int> pill)
{
    const auto shadowUnder = [&g] (juce::Rectangle<int> area)
    {
        if (area.isEmpty())
            return;

        const auto r = area.toFloat();
        const struct
        {
            float alpha, dx, dw;
        } layers[] = { { 26.0f, 0.0f, 0.0f }, { 15.0f, 1.5f, 3.0f }, { 9.0f, 3.5f, 7.0f } };

        for (const auto& l : layers)
        {
            const juce::Rectangle<float> s (r.getX() - l.dx, r.getY() + 1.5f, std::max (0.0f, r.getWidth() + l.dw),
                                            std::max (0.0f, r.getHeight() + l.dw));
            g.setColour (juce::Colours::black.withAlpha (l.alpha / 255.0f));
            g.fillPath (makeNotchedRectPath (s, 4.0f, 7.0f));
        }
    };

    // A hidden control yields an empty rectangle, which shadowUnder skips, so callers need no
    // visibility test of their own.
    const auto visibleBounds = [] (const juce::Component& c)
    { return headerPainterHasWidth (c) ? c.getBounds() : juce::Rectangle<int>(); };

    shadowUnder (pill);
    shadowUnder (header.transportGroupArea);
    shadowUnder (visibleBounds (header.bpmDisplay));

    const auto follow = visibleBounds (header.followButton);
    const auto reveal = visibleBounds (header.revealButton);

    // Two visible buttons share one shadow over their union, which avoids a darker overlap between
    // them. With one visible that one is used, and with none the empty rectangle draws nothing.
    if (! follow.isEmpty() && ! reveal.isEmpty())
        shadowUnder (follow.getUnion (reveal));
    else
        shadowUnder (follow.isEmpty() ? reveal : follow);

    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const juce::Component* c :
         { (const juce::Component*) &header.fileButton, (const juce::Component*) &header.undoButton,
           (const juce::Component*) &header.redoButton, (const juce::Component*) &header.playlistNavButton,
           (const juce::Component*) &header.mixerNavButton, (const juce::Component*) &header.synthTabButton,
           (const juce::Component*) &header.settingsButton, (const juce::Component*) &header.fullscreenButton })
        shadowUnder (visibleBounds (*c));
}

void HeaderPainter::paintTransportGroup (juce::Graphics& g, const EditorHeader& header, const State& state,
                                         bool lightHeader)
{
    const auto group = header.transportGroupArea;

    if (group.isEmpty())
        return;

    const auto& tm = getThemeManager();
    const auto r = group.toFloat();
    // Inset by half a unit so that the 1-wide outline stays inside the group: for x 100 and width
    // 200 the path runs from 100.5 to 299.5 and its stroke from 100 to 300.
    const auto shape = makeNotchedRectPath (
        { r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f }, 4.0f, 7.0f);
    g.setGradientFill (juce::ColourGradient (headerPainterArgb (tm.getButtonTextColour (0xf0040810)), 0.0f, r.getY(),
                                             headerPainterArgb (tm.getButtonColour (0xe0080c14)), 0.0f, r.getBottom(),
                                             false));
    g.fillPath (shape);
    g.setColour (headerPainterArgb (tm.getButtonLabelColour (0x15ffffff)));
    g.fillRect (r.getX() + 4.0f, r.getY(), r.getWidth() - 9.0f, 1.0f);
    g.setColour (headerPainterArgb (tm.getButtonHoverColour (0xff475569)));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Separators at the right edges of Sound, Play, Mic (when shown), Record and Metronome
    if (group.getHeight() > 22)
    {
        g.setColour (lightHeader ? juce::Colour (0x24000000) : juce::Colours::white.withAlpha (0.22f));

        for (const juce::Component* c :
             { (const juce::Component*) &header.soundButton, (const juce::Component*) &header.playButton,
               (const juce::Component*) &header.micButton, (const juce::Component*) &header.recordButton,
               (const juce::Component*) &header.metronomeButton })
        {
            if (! headerPainterHasWidth (*c))
                continue;

            // Height and position come from the group, not the button, so the lines match across
            // buttons. They stop 11 short at both ends: a group 36 high gives a line of 14, and
            // the test for more than 22 keeps that length positive.
            g.fillRect ((float) c->getRight(), (float) group.getY() + 11.0f, 1.0f, (float) group.getHeight() - 22.0f);
        }
    }

    // Active underlines
    const float t = 2.0f;
    // The bar lies on the group's bottom edge whatever the button's own height, leaving 1 free for
    // the outline: a group ending at y 42 gets it from 39 to 41. It is 4 shorter than the button
    // on each side.
    const auto underline = [&] (const juce::Component& c, bool active, juce::Colour colour)
    {
        if (! active || ! headerPainterHasWidth (c))
            return;

        g.setColour (colour);
        g.fillRoundedRectangle ((float) c.getX() + 4.0f, (float) group.getBottom() - t - 1.0f,
                                (float) c.getWidth() - 8.0f, t, t);
    };

    const auto play = headerpaint::playColour();
    const auto red = headerPainterArgb (0xffef4444);
    underline (header.playButton, state.ownPlaying, play);
    // Either flag lights the bar, and red wins when both are set.
    underline (header.micButton, state.voiceOn || state.micRed, state.micRed ? red : play);
    underline (header.recordButton, state.recordArmed, red);
    underline (header.metronomeButton, state.metronomeOn, play);
    underline (header.loopButton, state.loopOn && header.loopButton.grouped, play);
}

void HeaderPainter::paintPowerDot (juce::Graphics& g, float k, const State& state, bool lightHeader)
{
    // With k at 24 the dot covers (12, 19.5) to (21, 28.5), and getPowerDotHitArea widens that to
    // (8, 15.5) to (25, 32.5).
    powerDotArea = { 12.0f, k - 4.5f, 9.0f, 9.0f };
    outputEnabledAtPaint = state.outputEnabled;
    drawSegmentButtonBackground (g, powerDotArea.getCentre(), 9.0f * 0.85f, state.outputEnabled,
                                 getThemeManager().getPlayColour(), state.dotHovered, lightHeader);
}

void HeaderPainter::rebuildWordmarkIfNeeded (juce::Colour o, juce::Colour p, juce::Colour q, juce::Colour topBar)
{
    const std::uint32_t colours[4] = { o.getARGB(), p.getARGB(), q.getARGB(), topBar.getARGB() };

    // The four colours are the cache key, compared exactly. A null wordmark is not treated as
    // current, so a build that failed is tried again on the next paint.
    if (wordmark != nullptr && std::equal (std::begin (colours), std::end (colours), std::begin (wordmarkColours)))
        return;

    std::copy (std::begin (colours), std::end (colours), std::begin (wordmarkColours));
    ++wordmarkBuilds;
    // Dropped before parsing, so a failed build leaves no wordmark rather than one in the previous
    // colours.
    wordmark.reset();

    auto xml = juce::parseXML (juce::String (getWordmarkSvg()));

    if (xml == nullptr)
        return;

    // The background plate goes: the header strip shows through
    for (auto* path : xml->getChildWithTagNameIterator ("path"))
        if (path->getStringAttribute ("fill").equalsIgnoreCase ("#000A1D"))
        {
            // This deletes the element the loop stands on, so the loop must end here; stepping on
            // from it would read freed memory.
            xml->removeChildElement (path, true);
            break;
        }

    wordmark = juce::Drawable::createFromSVG (*xml);

    if (wordmark == nullptr)
        return;

    // These must equal the fill values in the embedded artwork. The comparison is exact, so a
    // shape given another fill there would keep that colour in all themes.
    const auto accentRole = juce::Colour (0xff62d230);
    const auto textRole = juce::Colour (0xfffdfdfd);

    // The accent first, so that a text colour equal to the accent's role is not taken for it
    juce::Rectangle<float> accentBounds;
    std::vector<juce::DrawableShape*> accentShapes;
    headerPainterForEachShape (*wordmark,
                               [&] (juce::DrawableShape& s)
                               {
                                   if (s.getFill().isColour() && s.getFill().colour == accentRole)
                                   {
                                       accentShapes.push_back (&s);
                                       accentBounds = accentBounds.isEmpty()
                                                          ? s.getDrawableBounds()
                                                          : accentBounds.getUnion (s.getDrawableBounds());
                                   }
                                   else if (s.getFill().isColour() && s.getFill().colour == textRole)
                                   {
                                       s.setFill (o);
                                   }
                               });

    // Filled in a second pass because the gradient spans the union of the accent shapes, which is
    // known only after the walk. The present artwork has one, from y 188 to 488.
    for (auto* s : accentShapes)
    {
        if (p != q)
            s->setFill (juce::FillType (
                juce::ColourGradient (p, 0.0f, accentBounds.getY(), q, 0.0f, accentBounds.getBottom(), false)));
        else
            s->setFill (q);
    }

    wordmark->replaceColour (juce::Colour (0xff000a1d), topBar);
}

void HeaderPainter::paintLogo (juce::Graphics& g, float k, const EditorHeader& header, juce::Colour o, juce::Colour p,
                               juce::Colour q)
{
    const float x = 12.0f + 9.0f + 9.0f;
    // Scales the artwork so that its letters, 1888 units wide, take about 107.6. The translation
    // below puts their left edge, 144, at x 30 and their centre, 338.5, on k.
    const float u = 11.0f / 193.0f;
    // Cleared first, so that it stays empty when the layout asks for the wordmark but none could
    // be built.
    logoArea = {};

    if (header.layout.wordmarkShown)
    {
        if (wordmark != nullptr)
        {
            wordmark->draw (g, 1.0f, juce::AffineTransform::scale (u).translated (x - 144.0f * u, k - 338.5f * u));
            logoArea = { x, k - 0.9f * 11.0f, 1888.0f * u, 1.8f * 11.0f };
        }
    }
    else
    {
        // 820.06 is the side of the monogram's square (1027.93 - 207.87), so it becomes 22 wide.
        // The translation moves its corner to (30, k - 11), the same square stored in logoArea.
        const float m = 22.0f / 820.06f;
        const auto transform =
            juce::AffineTransform::scale (m).translated (30.0f - 207.87f * m, k - 11.0f - 247.87f * m);
        const auto& paths = headerPainterMonogram();
        g.setColour (o);
        g.fillPath (paths[0], transform);

        // A copy, since the cached path is shared. Transforming it up front also gives the bounds
        // in window units, which the gradient needs.
        auto second = paths[1];
        second.applyTransform (transform);
        const auto b = second.getBounds();
        g.setGradientFill (juce::ColourGradient (p, 0.0f, b.getY(), q, 0.0f, b.getBottom(), false));
        g.fillPath (second);
        logoArea = { 30.0f, k - 11.0f, 22.0f, 22.0f };
    }

    // Depends on the wordmark having been built, not on its being shown: with the monogram on
    // screen this is still 30 + 107.6 + 6 = 143.6, the place where the wordmark would end.
    logoEnd = wordmark != nullptr ? x + 1888.0f * u + 6.0f : 30.0f;
}

void HeaderPainter::paintTitle (juce::Graphics& g, float k, const EditorHeader& header, const State& state,
                                bool lightHeader, juce::Colour o, juce::Colour q)
{
    const auto vFont = makeUiFont (11.0f);
    const auto versionFont = makeUiFontSemiBold (12.5f).withExtraKerningFactor (0.12f);
    const auto badgeFont = makeUiFont (8.0f).withExtraKerningFactor (state.standalone ? 0.16f : 0.34f);
    const juce::String version = getBuildVersion();
    const juce::String badge = state.standalone ? "STANDALONE" : "PLUGIN";

    const float b = logoEnd + 14.0f;
    const float vWidth = getTextWidthWithFallback (vFont, "v");
    const float vw = getTextWidthWithFallback (versionFont, version) + 2.0f;
    const float tw = 2.0f + vWidth + vw;
    // Measured on each paint, even when the title is left out below. With logoEnd 143.6, a "v" of
    // 6 and a version of 40, b is 157.6, tw is 50 and the end is 207.6.
    titleEnd = tw + b;
    versionText.clear();

    if (! header.layout.longTitle)
        return;

    versionText = version;

    const float lineHeight = versionFont.getHeight();
    const float badgeHeight = badgeFont.getHeight();
    // Centres the two lines and the 3 between them on k: heights of 15 and 10 make 28, so the text
    // starts at y 10 and the badge at 28.
    const float top = k - (lineHeight + 3.0f + badgeHeight) * 0.5f;
    const float badgeWidth = getTextWidthWithFallback (badgeFont, badge);

    g.setColour (q);
    drawTextWithFallback (g, "v", vFont, { b - 2.0f, top, vWidth + 1.0f, lineHeight },
                          juce::Justification::centredLeft);
    g.setColour (o);
    drawTextWithFallback (g, version, versionFont, { b + vWidth + 2.0f, top, vw, lineHeight },
                          juce::Justification::centredLeft);

    auto badgeColour = headerPainterArgb (getThemeManager().getPlayheadColour());

    if (lightHeader)
    {
        const float r = badgeColour.getFloatRed(), gr = badgeColour.getFloatGreen(), bl = badgeColour.getFloatBlue();

        // A perceived brightness, weighted towards green. Pure green gives 0.83 and is replaced by
        // near-black, while pure red gives 0.49 and stays.
        if (std::sqrt (0.691f * gr * gr + 0.241f * r * r + 0.068f * bl * bl) > 0.62f)
            badgeColour = headerPainterArgb (0xff111111);
    }

    g.setColour (badgeColour);
    // Centred under the "v" and version together. A badge wider than tw starts left of b: 60
    // against 50 begins 5 before it.
    drawTextWithFallback (g, badge, badgeFont,
                          { (tw - badgeWidth) * 0.5f + b, top + lineHeight + 3.0f, badgeWidth + 4.0f, badgeHeight },
                          juce::Justification::centredLeft);
}

void HeaderPainter::paintStatus (juce::Graphics& g, float k, EditorHeader& header, const State& state, bool lightHeader,
                                 juce::Colour stripTop, juce::Colour stripBottom)
{
    const auto& layout = header.layout;
    auto word = makeStatusWord (state, layout.shortStatus, lightHeader);
    // Stored ahead of the returns below, so both are current whether the word goes to the scope,
    // to the strip or nowhere.
    suffixKept = word.suffixKept;
    statusText = word.text;

    if (layout.scopeShown)
    {
        auto& scope = header.headerScope;

        // Repaints only on a change; an unconditional call would request another paint from inside
        // every paint.
        if (scope.label != word.text || scope.dotColour != word.colour)
        {
            scope.label = word.text;
            scope.dotColour = word.colour;
            scope.repaint();
        }

        return;
    }

    if (! layout.statusShown && ! layout.wordmarkShown)
        return;

    // With the status hidden but the wordmark shown, only the dot remains, on a patch 20 wide.
    if (! layout.statusShown)
        word.text = {};

    const auto font = makeUiFontSemiBold (9.0f);
    const float wordWidth = getTextWidthWithFallback (font, word.text);
    const float x = layout.statusX;
    const float pillWidth = 6.0f + 4.0f + wordWidth + 6.0f + 4.0f;
    // Runs over the full strip height, not the patch's, so the colours line up with the strip
    // behind it in a window at least 48 high.
    g.setGradientFill (juce::ColourGradient (stripTop, 0.0f, 0.0f, stripBottom, 0.0f, headerPainterStripHeight, false));
    g.fillRect (x - 2.0f, k - 11.0f, pillWidth, 22.0f);

    const auto dot = headerPainterArgb (
        ensureContrast (word.colour.getARGB(), getThemeManager().getCurrentTheme().getTopBarColour()));
    g.setColour (dot);
    g.fillEllipse (x, k - 2.0f, 6.0f, 6.0f);
    g.setColour (dot.withMultipliedAlpha (0.85f));
    drawTextWithFallback (g, word.text, font, { x + 10.0f, k - 6.0f, pillWidth - 10.0f, 14.0f },
                          juce::Justification::centredLeft);
}

//==============================================================================
juce::Rectangle<float> HeaderPainter::computeCalloutArea (juce::Rectangle<int> pill, float logoRight)
{
    // The card ends 17 left of the pill, 10 of gap and 7 for the arrow, and starts at least 10
    // right of the logo. With the logo ending at 137.6, a pill at x 500 leaves 335.4, capped to
    // 300; a pill at x 280 leaves 115.4, so there is no card. A negative room fails the same test.
    if (pill.isEmpty())
        return {};

    const float r = (float) pill.getX() - 10.0f - 7.0f;
    const float available = r - (logoRight + 10.0f);
    const float width = std::min (available, 300.0f);

    if (width < 125.0f)
        return {};

    const float h = std::min (40.0f, headerPainterStripHeight - 6.0f);
    return { r - width, (float) pill.getCentreY() - h * 0.5f, width, h };
}

juce::String HeaderPainter::chooseCalloutBody (float width)
{
    static const char* const bodies[] = {
        "Keep this matched to your synth's bend range, or bends won't sound right. PW for non-MPE synths.",
        "Match this to your synth's bend range, or bends sound wrong. PW for non-MPE synths.",
        "Match this to your synth's bend range. PW for non-MPE synths.",
        "Match this to your synth's bend range.",
    };

    const auto font = makeUiFont (10.0f);

    // The longest text comes first. The 0.9 matches the squeeze drawFittedText is allowed in
    // paintPillCallout, so a text 300 wide is accepted for a width of 270; the two factors must
    // change together.
    for (const auto* body : bodies)
        if (getTextWidthWithFallback (font, body) * 0.9f <= width)
            return body;

    return "Match your synth's bend range.";
}

void HeaderPainter::paintPillCallout (juce::Graphics& g, const State& state, bool allowed)
{
    calloutArea = allowed ? computeCalloutArea (state.pillBounds, logoArea.getRight()) : juce::Rectangle<float>();
    // Emptied before the early return, so a close button from an earlier paint cannot still be hit
    // once the card is gone.
    calloutCloseArea = {};

    if (calloutArea.isEmpty())
    {
        calloutArea = {};
        return;
    }

    const auto card = calloutArea;
    const float r = card.getRight();
    const float centre = card.getCentreY();
    const auto accent = headerpaint::accentColour();

    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRoundedRectangle (card.translated (0.0f, 2.0f).expanded (1.5f), 6.0f);
    g.setGradientFill (juce::ColourGradient (headerPainterArgb (0xff060a12), 0.0f, card.getY(),
                                             headerPainterArgb (0xff0e1220), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (accent.withAlpha (0.7f));
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    juce::Path arrow;
    // The base lies on the card's right edge and the tip 7 beyond it, which is the space
    // computeCalloutArea sets aside.
    arrow.addTriangle (r, centre - 7.0f, r + 7.0f, centre, r, centre + 7.0f);
    g.setColour (accent.withAlpha (0.9f));
    g.fillPath (arrow);

    calloutCloseArea = { r - 14.0f - 4.0f, card.getY() + 3.0f, 14.0f, 14.0f };
    g.setColour (headerPainterArgb (0xff94a3b8));
    drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2715), makeUiFont (11.0f),
                          calloutCloseArea, juce::Justification::centred);

    const float textX = card.getX() + 10.0f;
    // The title shares its row with the close cross and stops 4 before it. A card from x 183 to
    // 483 has its cross at 465, leaving 268 for the title.
    const float textWidth = calloutCloseArea.getX() - 4.0f - textX;
    const auto titleFont = makeLabelFontBold (10.5f);
    auto titleColour = accent;

    // The card is dark in every theme, so a dim accent is brightened to keep the title legible.
    if (titleColour.getBrightness() < 0.45f)
        titleColour = titleColour.brighter (0.6f);

    const juce::String title = getTextWidthWithFallback (titleFont, "Output mode & bend range") <= textWidth
                                   ? "Output mode & bend range"
                                   : "Bend range";
    g.setColour (titleColour);
    drawTextWithFallback (g, title, titleFont, { textX, card.getY() + 4.0f, textWidth, 15.0f },
                          juce::Justification::centredLeft);

    // Wider than the title's space, because this row starts 20 below the card's top and the cross
    // ends at 17: 280 for the same card.
    const float bodyWidth = card.getRight() - 10.0f - textX;
    g.setColour (headerPainterArgb (0xffe2e8f0));
    g.setFont (makeUiFont (10.0f));
    g.drawFittedText (chooseCalloutBody (bodyWidth),
                      juce::Rectangle<float> (textX, card.getY() + 20.0f, bodyWidth, 15.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.9f);
}

// Three nested 1-wide rings: a dark frame, then two with light top and left edges and dark bottom
// and right ones, the inner pair fainter. At width 100 the right-hand columns are x 99, 98 and 97.
// The dark edges are drawn after the light ones of their ring, so they lie on top where the two
// meet.
void HeaderPainter::paintBevel (juce::Graphics& g, int width, int height)
{
    const float w = (float) width, h = (float) height;

    g.setColour (headerPainterArgb (0xff01030a));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (0.17f));
    g.fillRect (1.0f, 1.0f, w - 2.0f, 1.0f);
    g.fillRect (1.0f, 1.0f, 1.0f, h - 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.fillRect (1.0f, h - 2.0f, w - 2.0f, 1.0f);
    g.fillRect (w - 2.0f, 1.0f, 1.0f, h - 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (2.0f, 2.0f, w - 4.0f, 1.0f);
    g.fillRect (2.0f, 2.0f, 1.0f, h - 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRect (2.0f, h - 3.0f, w - 4.0f, 1.0f);
    g.fillRect (w - 3.0f, 2.0f, 1.0f, h - 4.0f);
}

} // namespace velmora::ui

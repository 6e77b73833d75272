/*
 * Draws the header bar across the page's top and works out the figures it shows. Each paint reads
 * the Snapshot it is given, turns it into texts and colours through CpuFigures, and refills
 * headerZones with the clickable areas as it draws them. Mouse code asks zoneAt for a zone and
 * hands it to setHoverZone, and the next paint uses that stored zone for its highlights. The width
 * has to be set before painting, because the right-hand control is placed from it. A second pass,
 * paintOverCanvas, runs once the canvas is drawn and adds the shadow strip and, over the CPU cell,
 * the explanation card.
 */
#include "ui/rack/LoomworkPageHeader.h"

#include "engine/settings/ThemeManager.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The logo's width for its height. */
constexpr float headerLogoAspect = 5.3515239f;

/** The left edges of the MULTICORE box (22 right of the logo) and of the figures box (10 right of that one). */
constexpr float headerMulticoreX = 24.0f + 22.0f * headerLogoAspect + 22.0f;
// Both left boxes have fixed positions whatever the page width: 22 * 5.3515 is about 117.7, so
// MULTICORE starts near 163.7 and the figures near 285.7. The 112 here is the MULTICORE box's
// width, repeated in drawMulticore; change the two together.
constexpr float headerFiguresX = headerMulticoreX + 112.0f + 10.0f;

/** The width of the PRESETS / EXIT LOOMWORK control and of its PRESETS half. */
constexpr float headerControlWidth = 252.0f, headerPresetsWidth = 126.0f;

/** The explanation card's width. */
constexpr float headerCardWidth = 340.0f;

/** The notched outline of a header box, half a pixel inside its area. */
juce::Path headerBoxOutline (juce::Rectangle<float> area)
{
    // A one-pixel stroke centred on a half-pixel line fills one whole row of pixels instead of
    // blurring over two. The jmax keeps a box narrower than a pixel from getting a negative size.
    return makeNotchedRectPath ({ area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                  juce::jmax (0.0f, area.getHeight() - 1.0f) },
                                5.0f, 9.0f);
}

/** The white line along a header box's top. */
void drawHeaderBoxHighlight (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The uint8 cast picks the 0 to 255 overload of withAlpha; the float overload takes 0 to 1.
    // 178 is about 70% white, 15 about 6%.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (getRackStyle().isLight ? 178 : 15)));
    // The line starts 6 in from the left and stops 12 short of the right edge (6 + width - 18),
    // which keeps it away from the shaped corners.
    g.fillRect (area.getX() + 6.0f, area.getY() + 1.0f, area.getWidth() - 18.0f, 1.0f);
}

/** Each of red, green and blue times a factor (alpha kept). */
juce::Colour headerScaledChannels (juce::Colour c, float factor)
{
    // The product is limited before the cast, since converting an out-of-range float to uint8 is
    // undefined. The cast drops the fraction: 200 * 0.98 gives 196.
    const auto channel = [factor] (juce::uint8 x) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, x * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** A non-empty VELMORA_NO_RAIL_CACHE draws the strip directly; read on the first paint, once per process. */
bool headerStripImageSwitchedOff()
{
    static const bool off = juce::SystemStats::getEnvironmentVariable ("VELMORA_NO_RAIL_CACHE", {}).isNotEmpty();
    return off;
}

/** The MULTICORE and PRESETS colour: the audio colour, kept legible on light themes. */
juce::Colour headerAccent() { return legibleAccent (getRackStyle().audioColour); }
} // namespace

//==============================================================================
LoomworkPageHeader::CpuFigures LoomworkPageHeader::CpuFigures::of (const Snapshot& s)
{
    CpuFigures f;
    double layersMs = 0.0;

    // A layer without a synth name adds nothing: neither to the layer count, nor to the copies,
    // nor to the summed time.
    for (const auto& l : s.layers)
        if (l.synthName.isNotEmpty())
        {
            ++f.layers;
            f.copies += l.copies;
            layersMs += l.cpuMs;
        }

    // The measured time of the whole render wins when there is one; the sum over the layers stands
    // in while renderMs is zero.
    f.ms = s.renderMs > 0.0 ? s.renderMs : layersMs;

    // Without a valid sample rate and block size there is no block length to divide by, so
    // blockMs, percent and band keep their defaults, and the texts and colours test blockMs > 0
    // before using them.
    if (s.sampleRate > 0.0 && s.blockSize > 0)
    {
        // 512 samples at 48000 Hz last 10.67 ms; a render of 3.2 ms is then 30%, band 1. The lower
        // limit belongs to the higher band, so exactly 25% is band 1 and exactly 60% is band 2.
        f.blockMs = s.blockSize * 1000.0 / s.sampleRate;
        f.percent = f.ms * 100.0 / f.blockMs;
        f.band = f.percent < 0.0 ? -1 : f.percent < 25.0 ? 0 : f.percent < 60.0 ? 1 : 2;
    }

    return f;
}

juce::String LoomworkPageHeader::CpuFigures::valueText() const
{
    // The test is on copies, not on time: a snapshot with a render time but no copies still reads
    // "-".
    if (copies < 1)
        return "-";

    auto text = juce::String (ms, 2) + " ms";

    // The separator is a middle dot given as UTF-8 bytes, which need fromUTF8 because the plain
    // String constructor expects ASCII. The result reads like "3.20 ms  ·  30%".
    if (blockMs > 0.0)
        text << juce::String::fromUTF8 ("  \xc2\xb7  ") << juce::roundToInt (percent) << "%";

    return text;
}

juce::Colour LoomworkPageHeader::CpuFigures::valueColour() const
{
    const auto& theme = getThemeManager();

    // The higher limit has to be tested first, as a time above 0.85 of the block is also above
    // 0.6. In a 10 ms block, 6.1 ms turns amber and 8.6 ms red. These limits are separate from the
    // bands of the explanation card.
    if (blockMs > 0.0 && ms > 0.85 * blockMs)
        return juce::Colour (theme.adaptOverlayColour (0xffef4444));

    if (blockMs > 0.0 && ms > 0.6 * blockMs)
        return juce::Colour (theme.adaptOverlayColour (0xfff59e0b));

    return getRackStyle().textPrimary;
}

juce::String LoomworkPageHeader::CpuFigures::explanationTitle() const
{
    auto title = "CPU / BLOCK  -  " + juce::String (ms, 2) + " ms";

    // Small shares keep one decimal so that they don't all round to a few whole numbers: 0.85 ms
    // of 10.67 ms reads "(8.0%)", while 3.2 ms reads "(30%)".
    if (blockMs > 0.0)
        title << " of " << juce::String (blockMs, 2) << " ms  ("
              << (percent < 10.0 ? juce::String (percent, 1) : juce::String (juce::roundToInt (percent))) << "%)";

    return title;
}

// Pass the same snapshot these figures were made from: the block size and sample rate in the
// sentence come from it, while the copies and milliseconds come from the stored figures.
juce::String LoomworkPageHeader::CpuFigures::explanationIntro (const Snapshot& s) const
{
    auto text = "How long Loomwork takes to make one block of audio - every copy of every synth ("
                + juce::String (copies) + (copies == 1 ? " copy" : " copies") + " now). ";

    if (blockMs > 0.0)
        text << "That block then plays for " << juce::String (blockMs, 2) << " ms (" << s.blockSize << " samples at "
             << juce::String (s.sampleRate / 1000.0, 1) << " kHz) - the time it has to be ready in.";
    else
        text << "It has to be ready before the block before it finishes playing.";

    return text;
}

// The order is fixed: layers, copies, CPU time, which drawFigures reads by index. With no copies
// all three read "-", even if some layers have a synth.
juce::StringArray LoomworkPageHeader::figureTexts (const Snapshot& s)
{
    const auto f = CpuFigures::of (s);

    if (f.copies < 1)
        return { "-", "-", "-" };

    return { juce::String (f.layers), juce::String (f.copies), f.valueText() };
}

juce::String LoomworkPageHeader::multicoreText (const Snapshot& s)
{
    if (! s.multicore)
        return "OFF";

    // The text shows one more than workerThreads, so 3 reads "4 CORES"; zero or less reads "AUTO".
    return s.workerThreads < 1 ? juce::String ("AUTO") : juce::String (s.workerThreads + 1) + " CORES";
}

// The index is the band number from CpuFigures::of, and the limits are written out in the words,
// so a change to the limits there needs a change here too.
const juce::StringArray& LoomworkPageHeader::bandTexts()
{
    static const juce::StringArray texts {
        "Under 25%: plenty of room.", "25 - 60%: fine - keep an eye on it as you add copies or layers.",
        "Over 60%: crackles and dropouts get likely - fewer copies, MULTICORE on, or a bigger buffer in the audio "
        "settings."
    };
    return texts;
}

//==============================================================================
void LoomworkPageHeader::setWidth (int pageWidth) noexcept { width = pageWidth; }

// Edges count on the left and top but not on the right and bottom, so the line where PRESETS meets
// EXIT belongs to EXIT alone. The pointer leads into headerZones, which paint clears and refills:
// use it at once and don't keep it. Before the first paint there are no zones and the result is
// null.
const LoomworkPageHeader::HeaderZone* LoomworkPageHeader::zoneAt (juce::Point<float> p) const
{
    for (const auto& z : headerZones)
        if (p.x >= z.area.getX() && p.x < z.area.getRight() && p.y >= z.area.getY() && p.y < z.area.getBottom())
            return &z;

    return nullptr;
}

// Returns true only when the hover moved to another zone, which tells the caller whether a repaint
// is worthwhile. The zone is stored as a copy, so it outlives the clearing of headerZones; its
// area is not updated while id and extra stay the same.
bool LoomworkPageHeader::setHoverZone (const HeaderZone& zone) noexcept
{
    if (zone.id == hoverZone.id && zone.extra == hoverZone.extra)
        return false;

    hoverZone = zone;
    return true;
}

//==============================================================================
void LoomworkPageHeader::drawHeaderBox (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted) const
{
    const auto& style = getRackStyle();
    const auto path = headerBoxOutline (area);
    g.setColour (highlighted ? style.buttonHover : style.faceFill);
    g.fillPath (path);
    // Drawn between fill and outline, so the fill doesn't hide it and the outline stays on top.
    drawHeaderBoxHighlight (g, area);
    g.setColour (style.controlOutline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void LoomworkPageHeader::drawHeaderStat (juce::Graphics& g, float x, float statWidth, const juce::String& label,
                                         const juce::String& value, juce::Colour valueColour) const
{
    g.setColour (getRackStyle().textFaint);
    g.setFont (makeLabelFontSemiBold (8.5f));
    // The text starts 10 inside the cell and ends 2 before its right edge; longer text is cut with
    // an ellipsis. The label and value rows together fill y 13.5 to 40 of a box that spans 11 to
    // 43.
    g.drawText (label, juce::Rectangle<float> (x + 10.0f, 13.5f, statWidth - 12.0f, 11.0f).toNearestInt(),
                juce::Justification::centredLeft, true);
    g.setColour (valueColour);
    g.setFont (makeLabelFontSemiBold (13.0f));
    g.drawText (value, juce::Rectangle<float> (x + 10.0f, 24.0f, statWidth - 12.0f, 16.0f).toNearestInt(),
                juce::Justification::centredLeft, true);
}

// Clearing the zones first keeps them in step with the drawing: the three helpers below add theirs
// again, and without the clear every repaint would pile up duplicates.
void LoomworkPageHeader::paint (juce::Graphics& g, const Snapshot& snapshot)
{
    const auto& style = getRackStyle();
    const float w = (float) width;
    headerZones.clear();

    const auto& theme = getThemeManager().getCurrentTheme();
    // A header colour of 0 counts as not set and falls back to the theme's background.
    const juce::Colour base (theme.header != 0 ? theme.header : theme.bg);
    const bool lightBase = base.getBrightness() > 0.5f;
    // A light base is darkened slightly by scaling its channels; a dark one is mixed 13% towards a
    // blue grey, because scaling near-black would hardly show.
    g.setColour (lightBase ? headerScaledChannels (base, 0.98039216f)
                           : base.interpolatedWith (juce::Colour (0xff3a4a5c), 0.13f));
    g.fillRect (0.0f, 0.0f, w, 54.0f);
    g.setColour (lightBase ? headerScaledChannels (base, 0.8474576f)
                           : base.interpolatedWith (juce::Colour (0xff3a4555), 0.9f));
    g.fillRect (0.0f, 0.0f, w, 1.0f);

    drawLoomworkLogo (g, { 24.0f, 16.0f, 22.0f * headerLogoAspect, 22.0f }, style.canvasBackground,
                      juce::Justification::centredLeft);

    drawPresetsAndExit (g);
    drawFigures (g, snapshot);
    drawMulticore (g, snapshot);

    g.setColour (style.panelOutline);
    g.fillRect (0.0f, 54.0f, w, 1.0f);
}

void LoomworkPageHeader::drawPresetsAndExit (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    // Placed from the right edge: at a page width of 1000 the control starts at 724, splits at 850
    // and ends at 976.
    const float cx = (float) width - 24.0f - headerControlWidth, half = headerPresetsWidth;
    const juce::Rectangle<float> control (cx, 11.0f, headerControlWidth, 32.0f);
    const juce::Rectangle<float> presets (cx, 11.0f, half, 32.0f);
    const juce::Rectangle<float> exit (cx + half, 11.0f, headerControlWidth - half, 32.0f);
    const int hovered = hoverZone.id;

    const auto path = headerBoxOutline (control);
    g.setColour (style.faceFill);
    g.fillPath (path);

    // The hovered half is filled with the whole control's shape under a clip to that half, so its
    // outer corners keep their notches and its inner edge stays straight. The saved state lifts
    // the clip again before the next drawing.
    for (const auto& [id, area] : { std::pair { 1, presets }, std::pair { 3, exit } })
        if (id == hovered)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (area.toNearestInt());
            g.setColour (style.buttonHover);
            g.fillPath (path);
        }

    drawHeaderBoxHighlight (g, control);
    g.setColour (hovered == 1 || hovered == 3 ? towardsWhite (style.controlOutline, 0.8f) : style.controlOutline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
    g.setColour (style.controlOutline);
    g.fillRect (cx + half, 18.0f, 1.0f, 18.0f);

    // PRESETS: a menu sign, the word and a down triangle
    g.setColour (headerAccent());

    // Three bars 1.5 high, centred on y 23, 27 and 31.
    for (int i = -1; i <= 1; ++i)
        g.fillRect (cx + 14.0f, 27.0f + (float) i * 4.0f - 0.75f, 12.0f, 1.5f);

    g.setFont (makeLabelFontSemiBold (12.5f));
    // The word gets 126 - 30 - 22 = 74 pixels, from the menu sign to just before the triangle.
    g.drawText (
        "PRESETS",
        juce::Rectangle<float> (cx + 30.0f, 11.0f, juce::jmax (0.0f, juce::jmax (0.0f, half - 30.0f) - 22.0f), 32.0f),
        juce::Justification::centred, true);
    juce::Path triangle;
    triangle.addTriangle (cx + half - 20.0f, 25.0f, cx + half - 12.0f, 25.0f, cx + half - 16.0f, 30.0f);
    g.fillPath (triangle);

    // EXIT LOOMWORK: a door left open with an arrow leaving it, and the words
    g.setColour (hovered == 3 ? style.textPrimary : style.textSecondary);
    const float x0 = cx + half + 15.0f, x1 = cx + half + 22.0f, top = 21.0f, bottom = 33.0f;
    const float mid = (top + bottom) * 0.5f;
    // Three open subpaths in one path: the door frame, the arrow's shaft and its head. A single
    // stroke gives them the same width and rounded ends.
    juce::Path sign;
    sign.startNewSubPath (x0 + 4.0f, top);
    sign.lineTo (x0, top);
    sign.lineTo (x0, bottom);
    sign.lineTo (x0 + 4.0f, bottom);
    sign.startNewSubPath (x0 + 3.0f, mid);
    sign.lineTo (x1, mid);
    sign.startNewSubPath (x1 - 2.5f, mid - 2.5f);
    sign.lineTo (x1, mid);
    sign.lineTo (x1 - 2.5f, mid + 2.5f);
    g.strokePath (sign, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setFont (makeLabelFontSemiBold (11.0f));
    g.drawText ("EXIT LOOMWORK",
                juce::Rectangle<float> (cx + half + 32.0f, 11.0f,
                                        juce::jmax (0.0f, headerControlWidth - half - 32.0f - 8.0f), 32.0f),
                juce::Justification::centred, true);

    // The ids are what the hover tests compare with: 1 PRESETS, 2 MULTICORE, 3 EXIT, 4 the CPU
    // cell. A new zone needs an id of its own.
    headerZones.push_back ({ presets, 1, -1 });
    headerZones.push_back ({ exit, 3, -1 });
}

void LoomworkPageHeader::drawFigures (juce::Graphics& g, const Snapshot& snapshot)
{
    const auto& style = getRackStyle();
    const float fx = headerFiguresX;
    const auto f = CpuFigures::of (snapshot);
    const auto texts = figureTexts (snapshot);

    // The three cells have to add up to the box: 56 + 58 + 118 = 232. The dividers below sit on
    // the same offsets.
    drawHeaderBox (g, { fx, 11.0f, 232.0f, 32.0f }, false);
    drawHeaderStat (g, fx, 56.0f, "LAYERS", texts[0], style.textPrimary);
    drawHeaderStat (g, fx + 56.0f, 58.0f, "COPIES", texts[1], style.textPrimary);
    // The CPU cell is the one figure with a zone; its area also anchors the explanation card.
    headerZones.push_back ({ { fx + 114.0f, 11.0f, 118.0f, 32.0f }, 4, -1 });
    drawHeaderStat (g, fx + 114.0f, 118.0f, "CPU / BLOCK", texts[2], f.valueColour());

    g.setColour (style.controlOutline);
    g.fillRect (fx + 56.0f, 18.0f, 1.0f, 18.0f);
    g.fillRect (fx + 114.0f, 18.0f, 1.0f, 18.0f);
}

void LoomworkPageHeader::drawMulticore (juce::Graphics& g, const Snapshot& snapshot)
{
    const auto& style = getRackStyle();
    const float mx = headerMulticoreX;
    const juce::Rectangle<float> box (mx, 11.0f, 112.0f, 32.0f);
    const auto colour = headerAccent();
    const juce::Point<float> centre (mx + 17.0f, 27.0f);

    drawHeaderBox (g, box, hoverZone.id == 2);

    // The faint ring around the dot marks multicore as on; when it is off, the dot stays alone in
    // the faint text colour.
    if (snapshot.multicore)
    {
        const float ring = 14.0f;
        g.setColour (colour.withAlpha ((juce::uint8) 89));
        g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (centre), 1.0f);
    }

    g.setColour (snapshot.multicore ? colour : style.textFaint);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (centre));

    drawHeaderStat (g, mx + 20.0f, 112.0f - 20.0f, "MULTICORE", multicoreText (snapshot),
                    snapshot.multicore ? colour : style.textMuted);
    headerZones.push_back ({ box, 2, -1 });
}

//==============================================================================
juce::Rectangle<float> LoomworkPageHeader::stripArea() const noexcept { return { 0.0f, 55.0f, (float) width, 12.0f }; }

// About 10% black on light themes and 38% on dark ones. The value is part of the strip cache's
// key, so switching between the two redraws the image.
int LoomworkPageHeader::stripAlpha() const { return getRackStyle().isLight ? 26 : 97; }

// Has to be called after the canvas is painted, or the canvas would cover both drawings. The card
// comes after the strip so that the shadow doesn't darken it.
void LoomworkPageHeader::paintOverCanvas (juce::Graphics& g, const Snapshot& snapshot)
{
    drawShadowStrip (g, ! headerStripImageSwitchedOff());

    if (hoverZone.id == 4)
    {
        drawCpuExplanation (g, snapshot, hoverZone.area);
        lastExplanationArea = explanationBounds (snapshot, hoverZone.area);
        ++explanationPaints;
    }
}

void LoomworkPageHeader::drawShadowStrip (juce::Graphics& g, bool fromImage)
{
    const auto strip = stripArea();
    const int alpha = stripAlpha();
    // Both ways of drawing take their gradient from here, so the cached image and the direct fill
    // look the same.
    const auto gradientFor = [&strip, alpha]
    {
        return juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) alpha), 0.0f, strip.getY(),
                                     juce::Colours::transparentBlack, 0.0f, strip.getY() + 12.0f, false);
    };

    if (! fromImage)
    {
        g.setGradientFill (gradientFor());
        g.fillRect (strip);
        return;
    }

    const auto area = strip.getSmallestIntegerContainer();

    // Returns before any image is made when the page has no width or the repaint doesn't touch the
    // strip.
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    // The image is made in physical pixels to stay sharp on scaled displays: a width of 1000 at
    // scale 2 gives 2000 by 24. The limit of 4 bounds its memory.
    const float o = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int imageWidth = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * o));
    const int imageHeight = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * o));
    auto& cache = railCache;

    // Anything that changes the pixels is compared here: size, shadow strength and position. A new
    // input to the gradient has to join this test and the stored values below, or an old image
    // would stay on screen.
    if (! cache.image.isValid() || cache.image.getWidth() != imageWidth || cache.image.getHeight() != imageHeight
        || cache.alpha != alpha || cache.top != strip.getY() || cache.area != area)
    {
        cache.image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
        juce::Graphics ig (cache.image);
        // Moves the strip's corner to the image's origin first, then scales, so the gradient can
        // use page coordinates.
        ig.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (o));
        ig.setGradientFill (gradientFor());
        ig.fillRect (strip);
        cache.alpha = alpha;
        cache.top = strip.getY();
        cache.area = area;
        ++cache.draws;
    }

    // Images are drawn with the context's current opacity, so a translucent colour set earlier
    // would fade the strip.
    g.setOpacity (1.0f);
    // Undoes the scaling and puts the image back at the strip's place: 2000 by 24 pixels cover
    // 1000 by 12 again.
    g.drawImageTransformed (
        cache.image, juce::AffineTransform::scale (1.0f / o).translated ((float) area.getX(), (float) area.getY()));
}

//==============================================================================
int LoomworkPageHeader::countTextLines (const juce::Font& font, const juce::String& text) const
{
    juce::GlyphArrangement glyphs;
    // The wrapping width must equal the one in drawExplanationText, or the counted lines would
    // differ from the drawn ones and the card's height would be wrong.
    glyphs.addJustifiedText (font, text, 0.0f, 0.0f, headerCardWidth - 24.0f, juce::Justification::left);

    if (glyphs.getNumGlyphs() == 0)
        return 0;

    int lines = 1;
    float lastLine = glyphs.getGlyph (0).getBaselineY();

    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
    {
        const float y = glyphs.getGlyph (i).getBaselineY();

        // Glyphs of one line share a baseline, and half a font height tells a new line from a
        // small shift. At height 14, baselines 0, 0, 14, 28 count as three lines.
        if (y > lastLine + font.getHeight() * 0.5f)
        {
            ++lines;
            lastLine = y;
        }
    }

    return lines;
}

float LoomworkPageHeader::drawExplanationText (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                               float x, float y, juce::Colour colour) const
{
    // The step comes from the body font even for the title, so all lines keep one pitch; the
    // leading passed below makes up the difference. With a font height of 14 the step is 18, and
    // two lines from y 100 return 100 + 36 + 4 = 140.
    const float step = makeLabelFont (12.0f).getHeight() + 4.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, text, x, y + font.getAscent() + 2.0f, headerCardWidth - 24.0f,
                             juce::Justification::left, step - font.getHeight());
    g.setColour (colour);
    glyphs.draw (g);
    return y + (float) countTextLines (font, text) * step + 4.0f;
}

juce::Rectangle<float> LoomworkPageHeader::explanationBounds (const Snapshot& snapshot,
                                                              juce::Rectangle<float> cell) const
{
    const auto f = CpuFigures::of (snapshot);
    const auto titleFont = makeLabelFontSemiBold (12.0f), bodyFont = makeLabelFont (12.0f);
    int lines =
        countTextLines (titleFont, f.explanationTitle()) + countTextLines (bodyFont, f.explanationIntro (snapshot));

    for (const auto& t : bandTexts())
        lines += countTextLines (bodyFont, t);

    const float step = bodyFont.getHeight() + 4.0f;
    // Has to match drawCpuExplanation, which starts 8 down and adds 4 after each of five texts, 28
    // in all. The 32 added here leaves 4 more, so 8 remain under the last line, as above the
    // first.
    const float height = (float) lines * step + 10.0f + 6.0f + 4.0f * 4.0f;
    const float cardWidth = headerCardWidth;
    // The card lines up with its cell but keeps 6 from both page edges: at width 700 its left edge
    // is at most 354. On a page too narrow for it, the left margin wins.
    const float x =
        cell.getX() < 6.0f ? 6.0f : juce::jmin (juce::jmax ((float) width - cardWidth - 6.0f, 6.0f), cell.getX());
    return { x, cell.getBottom() + 8.0f, cardWidth, height };
}

void LoomworkPageHeader::drawCpuExplanation (juce::Graphics& g, const Snapshot& snapshot,
                                             juce::Rectangle<float> cell) const
{
    const auto& style = getRackStyle();
    const auto f = CpuFigures::of (snapshot);
    const auto card = explanationBounds (snapshot, cell);
    // A band of -1 falls through to the audio colour here, and in the loop below it matches no
    // line, so none is lit.
    const auto bandColour = [&style] (int band) {
        return band == 2 ? style.warningColour : band == 1 ? style.cautionColour : style.audioColour;
    };

    juce::Path outline;
    outline.startNewSubPath (card.getX(), card.getY());
    outline.lineTo (card.getRight() - 8.0f, card.getY());
    outline.lineTo (card.getRight(), card.getY() + 8.0f);
    outline.lineTo (card.getRight(), card.getBottom());
    outline.lineTo (card.getX(), card.getBottom());
    outline.closeSubPath();
    g.setColour (style.panelFill.withAlpha ((juce::uint8) 247));
    g.fillPath (outline);
    g.setColour (style.panelOutline);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    // A two-pixel bar down the left edge repeats the current band as a colour.
    g.setColour (bandColour (f.band));
    g.fillRect (card.getX(), card.getY(), 2.0f, card.getHeight());

    const auto titleFont = makeLabelFontSemiBold (12.0f), bodyFont = makeLabelFont (12.0f);
    const float x = card.getX() + 12.0f;
    float y = card.getY() + 8.0f;
    // Each call returns where the next text starts. A text added here also has to be counted in
    // explanationBounds.
    y = drawExplanationText (g, titleFont, f.explanationTitle(), x, y, style.textPrimary);
    y = drawExplanationText (g, bodyFont, f.explanationIntro (snapshot), x, y, style.textMuted);

    for (int band = 0; band < bandTexts().size(); ++band)
    {
        // The current band's line is lit and the others stay faint. Band 0 uses the plain text
        // colour here, unlike the bar at the edge.
        const auto lit = band == 2 ? style.warningColour : band == 1 ? style.cautionColour : style.textPrimary;
        y = drawExplanationText (g, bodyFont, bandTexts()[band], x, y, band == f.band ? lit : style.textFaint);
    }
}

} // namespace velmora::ui

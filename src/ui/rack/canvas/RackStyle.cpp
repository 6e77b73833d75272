/*
 * Turns five theme colours into the rack's palette and offers small colour and text helpers for
 * painting with it. getRackStyle reads the current theme and hands its colours to makeRackStyle
 * when they differ from those of the last build; that result stays in one function-local static
 * which callers share by reference. makeRackStyle fills in the surface and text colours first,
 * because pickThemeColour then judges the signal colours against the finished canvas background.
 * legibleAccent also goes through getRackStyle, so it can trigger a rebuild and is bound to the
 * same thread.
 */
#include "ui/rack/canvas/RackStyle.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float perceivedBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    // The weights add up to 1, so a grey yields its own level and white yields 1.
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

juce::Colour pickThemeColour (juce::Colour t, juce::Colour fallback, bool isLight, juce::Colour reference)
{
    // Near-greys carry too little hue to tell one signal from another.
    if (t.getSaturation() < 0.25f)
        return fallback;

    // Brightness is moved before the contrast test: 0.9 becomes 0.70 on a light theme, 0.3 becomes
    // 0.72 on a dark one.
    const float brightness = isLight ? juce::jmin (t.getBrightness(), 0.70f) : juce::jmax (t.getBrightness(), 0.72f);
    const auto adjusted = juce::Colour::fromHSV (t.getHue(), t.getSaturation(), brightness, t.getFloatAlpha());

    // Hue still matters after the clamp: pure blue reaches just sqrt (0.068) = 0.26, so against
    // black it misses 0.28 and the fallback is used.
    if (std::abs (perceivedBrightness (adjusted) - perceivedBrightness (reference)) < 0.28f)
        return fallback;

    return adjusted;
}

juce::Colour legibleAccent (juce::Colour c)
{
    if (! getRackStyle().isLight)
        return c;

    return juce::Colour::fromHSV (c.getHue(), juce::jmin (1.0f, c.getSaturation() * 1.05f),
                                  juce::jmin (c.getBrightness(), 0.62f), c.getFloatAlpha());
}

RackStyle makeRackStyle (juce::Colour background, juce::Colour accent, juce::Colour accent2, juce::Colour note,
                         juce::Colour noteGradientStart)
{
    RackStyle s;
    // HSV brightness is the largest channel alone, so a pure blue background counts as light.
    s.isLight = background.getBrightness() > 0.5f;

    const float hue = background.getHue();
    // A background saturation of 0.45 leaves the dark palette's saturations as written, 0.225
    // halves them, a grey background removes them, and from 0.585 up the gain stays at 1.3.
    const float gain = juce::jlimit (0.0f, 1.3f, background.getSaturation() / 0.45f);
    const auto tint = [hue, gain] (juce::uint32 argb, juce::uint8 alpha = 0xff)
    {
        const juce::Colour c (argb);
        // Brightness comes from the constant, which keeps the steps between surfaces whatever the
        // background's hue. The constant's own alpha is dropped, so a translucent colour must pass
        // its alpha as the second argument too.
        return juce::Colour::fromHSV (hue, juce::jlimit (0.0f, 1.0f, gain * c.getSaturation()), c.getBrightness(), 1.0f)
            .withAlpha (alpha);
    };

    if (s.isLight)
    {
        s.canvasBackground = juce::Colour (0xffd2d8e1);
        s.backgroundGlow = juce::Colour (0x8cf6f8fc);
        s.patternColour = juce::Colour (0xff5f6b7d);
        s.cardTop = juce::Colour (0xffffffff);
        s.cardBottom = juce::Colour (0xfff8fafc);
        s.controlOutline = juce::Colour (0xffd3d9e1);
        s.cardShadow = juce::Colour (0x120f172a);
        s.buttonFill = juce::Colour (0xffffffff);
        s.buttonHover = juce::Colour (0xffeef2f7);
        s.faceFill = juce::Colour (0xfff3f5f8);
        s.pickerFill = juce::Colour (0xffffffff);
        s.pickerScrim = juce::Colour (0x8c0f1625);
        s.meterTrack = juce::Colour (0xffe5e9ef);
        s.panelFill = juce::Colour (0xf0ffffff);
        s.panelOutline = juce::Colour (0xffd3d9e1);
        s.textPrimary = juce::Colour (0xff0f172a);
        s.textSecondary = juce::Colour (0xff1e293b);
        s.textTertiary = juce::Colour (0xff334155);
        s.anyColour = juce::Colour (0xff475569);
        s.textMuted = juce::Colour (0xff5b6676);
        s.textFaint = juce::Colour (0xff8a94a3);
        s.expressionColour = juce::Colour (0xff64748b);
        s.monitorColour = juce::Colour (0xff0e7f93);
        s.cautionColour = juce::Colour (0xffb7791f);
        s.warningColour = juce::Colour (0xffb7791f);
        s.specialLinkColour = juce::Colour (0xff0f8a7a);
    }
    else
    {
        s.canvasBackground = tint (0xff060910);
        // A background with little saturation would give a grey glow, so the accent's hue is used
        // instead.
        s.backgroundGlow =
            background.getSaturation() >= 0.15f
                ? tint (0x3a1a2c56, 0x3a)
                : juce::Colour::fromHSV (accent.getHue(), 0.45f, 0.24f, 1.0f).withAlpha ((juce::uint8) 0x3b);
        s.patternColour = tint (0xff7a96c8);
        s.cardTop = tint (0xff0d1322);
        s.cardBottom = tint (0xff0a0f1b);
        s.controlOutline = tint (0xff22314e);
        s.cardShadow = juce::Colour (0x59000000);
        s.buttonFill = tint (0xff0f1626);
        s.buttonHover = tint (0xff15203a);
        s.faceFill = tint (0xff0a0f1b);
        s.pickerFill = tint (0xff0c1220);
        s.pickerScrim = juce::Colour (0xd9050810);
        s.meterTrack = tint (0xff141b2b);
        s.panelFill = tint (0xeb0a0f1a, 0xeb);
        s.panelOutline = tint (0xff1e293b);
        s.textPrimary = juce::Colour (0xfff1f5f9);
        s.textSecondary = juce::Colour (0xffe2e8f0);
        s.textTertiary = juce::Colour (0xffcbd5e1);
        s.anyColour = juce::Colour (0xff94a3b8);
        s.textMuted = juce::Colour (0xff74849b);
        s.textFaint = juce::Colour (0xff5b6675);
        s.expressionColour = juce::Colour (0xfff2f4f7);
        s.monitorColour = juce::Colour (0xff67e8f9);
        s.cautionColour = juce::Colour (0xfffbbf24);
        s.warningColour = juce::Colour (0xffe8b04a);
        s.specialLinkColour = juce::Colour (0xff5eead4);
    }

    const auto reference = s.canvasBackground;
    s.audioColour =
        pickThemeColour (accent, juce::Colour (s.isLight ? 0xff2e9a1au : 0xff62d230u), s.isLight, reference);
    s.effectColour =
        pickThemeColour (accent2, juce::Colour (s.isLight ? 0xff7c3aedu : 0xffa78bfau), s.isLight, reference);
    // Needs audioColour to be settled already, as that is its fallback.
    s.notesColour = pickThemeColour (note, s.audioColour, s.isLight, reference);
    // When notes and audio share a colour, the wire start takes it as well, so the wire has no
    // gradient into a foreign hue.
    s.notesWireStart = s.notesColour == s.audioColour
                           ? s.audioColour
                           : pickThemeColour (noteGradientStart, s.notesColour, s.isLight, reference);
    return s;
}

const RackStyle& getRackStyle()
{
    static RackStyle style;
    static juce::uint32 keyBackground = 0, keyHash = 0;

    const auto& theme = getThemeManager().getCurrentTheme();
    const juce::uint32 noteStart = theme.getNoteTopColour();
    const juce::uint32 hash = (theme.accent * 31u) ^ (theme.accent2 * 131u) ^ (theme.note * 7u) ^ (noteStart * 17u);

    // A default-constructed colour has alpha 0, which marks the record as not built yet. This
    // relies on makeRackStyle giving the canvas background full alpha in both branches.
    if (style.canvasBackground.getAlpha() != 0 && keyBackground == theme.bg && keyHash == hash)
        return style;

    keyBackground = theme.bg;
    keyHash = hash;
    // Assigned in place, so references handed out earlier show the new colours too.
    style = makeRackStyle (juce::Colour (theme.bg), juce::Colour (theme.accent), juce::Colour (theme.accent2),
                           juce::Colour (theme.note), juce::Colour (noteStart));
    return style;
}

juce::Colour towardsWhite (juce::Colour c, float keep)
{
    // `keep` belongs in 0..1: 1 changes nothing, 0 gives white, and 0.5 takes a channel of 100 to
    // 177 (177.5 cut off). Above 1 a dark channel would fall below the byte's range.
    const auto channel = [keep] (juce::uint8 x) { return (juce::uint8) (255.0f - (255.0f - (float) x) * keep); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour withScaledAlpha (juce::Colour c, float factor)
{
    // Capped before the cast, since 200 x 1.5 = 300 does not fit a byte. The factor must not be
    // negative.
    return c.withAlpha ((juce::uint8) juce::jmin (255.0f, (float) c.getAlpha() * factor));
}

void drawRackText (const juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig)
{
    // Leaves before the costly layout when nothing would show; rounding the area outwards keeps
    // text that touches the clip by a fraction of a pixel.
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    juce::GlyphArrangement arrangement;
    // Laid out at the origin, since justifyGlyphs then moves the line into the area; here just the
    // width counts, for cutting the text short.
    arrangement.addCurtailedLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                               area.getHeight(), justification);
    arrangement.draw (g, {});
}

void drawRackText (const juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification justification, bool useEllipsesIfTooBig)
{
    drawRackText (g, text, area.toFloat(), justification, useEllipsesIfTooBig);
}

} // namespace velmora::ui

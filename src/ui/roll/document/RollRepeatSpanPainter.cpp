/*
 * Draws the repeat span from one Span value and hands back the rectangles that serve for hit
 * testing. paint leaves early with empty rectangles for a hidden, empty, non-finite or out-of-view
 * span. Otherwise it works from back to front: ghost copies, dashed edges, the two handles, the
 * duplicate button and, during a button drag, the label. Colours are read from the theme manager
 * during each paint, so a theme change needs no update here.
 */
#include "ui/roll/document/RollRepeatSpanPainter.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A brightness of exactly 0.5 still counts as dark.
bool isDarkBackground() { return colourmath::brightness (getThemeManager().getCurrentTheme().bg) <= 0.5f; }
} // namespace

juce::String RollRepeatSpanPainter::dragLabel (int pendingCopies)
{
    if (pendingCopies == 0)
        return "drag left / right";

    // The widening to 64 bits comes before std::abs, because the lowest int has no positive
    // counterpart of its own type.
    const juce::String magnitude (std::abs ((juce::int64) pendingCopies));
    // The escaped bytes are the UTF-8 form of the multiplication sign: 3 reads "×3" and -3 reads
    // "before ×3".
    return (pendingCopies < 0 ? "before " : "") + juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + magnitude;
}

void RollRepeatSpanPainter::drawHandle (juce::Graphics& g, float x, float top, bool lit, bool isStart,
                                        juce::Colour accent)
{
    // Must stay the same box that paint returns for this handle, or the clickable area drifts away
    // from the drawn one.
    const juce::Rectangle<float> r (x - 6.5f, top - 7.5f, 13.0f, 15.0f);
    g.setColour (lit ? accent.brighter (0.45f) : accent);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.drawRoundedRectangle (r, 3.0f, 0.8f);

    g.setFont (makeLabelFontSemiBold (12.0f));
    // The bracket turns dark on a light accent, so it stays readable whatever accent the theme
    // has.
    g.setColour (colourmath::perceived (accent.getARGB()) > 0.55f ? juce::Colour (0xff0b1020u) : juce::Colours::white);
    g.drawText (isStart ? "[" : "]", juce::Rectangle<float> (x - 6.5f, top - 8.0f, 13.0f, 15.0f),
                juce::Justification::centred, false);
}

void RollRepeatSpanPainter::drawDuplicateButton (juce::Graphics& g, juce::Rectangle<float> r, bool lit,
                                                 juce::Colour accent)
{
    const auto& themes = getThemeManager();
    juce::Colour icon;

    if (lit)
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (accent.darker (0.2f), r.getY(), accent.darker (0.55f), r.getBottom()));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 46));
        g.fillRect (r.getX() + 5.0f, r.getY(), 20.0f, 1.5f);
        g.setColour (accent.darker (0.7f));
        g.drawRoundedRectangle (r, 5.0f, 0.8f);
        icon = juce::Colours::white;
    }
    else
    {
        const bool dark = isDarkBackground();
        const auto buttonColour = themes.getCurrentTheme().button;
        // A theme button colour of 0 counts as unset and takes the dark or light default. The
        // icon's contrast is judged against this colour further down.
        const auto base = juce::Colour (buttonColour != 0 ? buttonColour : (dark ? 0xff0a0e18u : 0xffe2e8f0u));
        g.setGradientFill (juce::ColourGradient::vertical (
            base, r.getY(), juce::Colour (themes.getButtonTextColour (dark ? 0xff050810u : 0xffcbd5e1u)),
            r.getBottom()));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (juce::Colour (themes.getButtonLabelColour (dark ? 0x15ffffffu : 0x10000000u)));
        g.fillRect (r.getX() + 5.0f, r.getY(), 20.0f, 1.0f);
        g.setColour (juce::Colour (themes.getButtonHoverColour (dark ? 0xff475569u : 0xff94a3b8u)));
        g.drawRoundedRectangle (r, 5.0f, 0.8f);
        icon = juce::Colour (colourmath::perceived (base.getARGB()) > 0.5f ? 0xff1e293bu : 0xffdbe4f0u);
    }

    // The icon reaches from 11 px left of this point to 13 px right of it, which leaves 3 px free
    // on either side of the 30 px wide button.
    const juce::Point<float> c (r.getX() + 14.0f, r.getCentreY());
    g.setColour (icon);
    g.fillRoundedRectangle (c.x - 11.0f, c.y - 4.5f, 7.0f, 3.2f, 1.0f);
    g.fillRoundedRectangle (c.x - 9.5f, c.y + 1.5f, 7.0f, 3.2f, 1.0f);

    juce::Path arrow;
    arrow.startNewSubPath (c.x - 1.5f, c.y);
    arrow.lineTo (c.x + 2.5f, c.y);
    arrow.startNewSubPath (c.x + 0.5f, c.y - 2.2f);
    arrow.lineTo (c.x + 2.8f, c.y);
    arrow.lineTo (c.x + 0.5f, c.y + 2.2f);
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    g.drawRoundedRectangle (c.x + 4.5f, c.y - 4.5f, 7.0f, 3.2f, 1.0f, 1.0f);
    g.drawRoundedRectangle (c.x + 6.0f, c.y + 1.5f, 7.0f, 3.2f, 1.0f, 1.0f);
}

RollRepeatSpanPainter::Rects RollRepeatSpanPainter::paint (juce::Graphics& g, const RollViewport& view,
                                                           const Span& span, const GhostPainter& ghosts)
{
    Rects rects;

    // The negated comparisons reject NaN as well as empty and reversed ranges, since a comparison
    // with NaN is false.
    if (! span.shown || ! (span.start < span.end) || ! (span.contentStart < span.contentEnd))
        return rects;

    const auto area = view.getNoteArea();
    const float rowHeight = view.getRowHeight();
    const float xs = view.beatToX (span.start), xe = view.beatToX (span.end);
    // The button and the label hang off the further of the two ends, so they clear notes that
    // stick out past the span.
    const float E = std::max (view.beatToX (span.selectionEnd), xe);
    const float topY = view.pitchToY (span.highestPitch);
    const float bottomY = view.pitchToY (span.lowestPitch) + rowHeight;

    if (! std::isfinite (xs) || ! std::isfinite (xe) || ! std::isfinite (topY) || ! std::isfinite (bottomY))
        return rects;

    // The 50 px allowance covers the button, which ends at E + 45, so it stays visible when the
    // span itself has scrolled off to the left.
    if (area.getX() > E + 50.0f || std::min (view.beatToX (span.selectionStart), xs) > area.getRight()
        || bottomY < area.getY() || topY > area.getBottom())
        return rects;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    // Ghost copies of the span's notes while the duplicate button is dragged
    if (span.dragPart == 3 && span.pendingCopies != 0 && ghosts != nullptr)
    {
        // The sign sets the direction: a span from beat 4 to 8 with -2 pending copies gives shifts
        // of -4 and -8.
        const double step = (span.end - span.start) * (span.pendingCopies < 0 ? -1.0 : 1.0);
        // The cap bounds the work of a single paint, however far the button is dragged.
        const int count = std::min (std::abs (span.pendingCopies), 1024);

        // The layer fades the ghosts as one picture, so overlapping notes do not add up to a
        // stronger tint.
        g.beginTransparencyLayer (0.4f);

        for (int i = 1; i <= count; ++i)
            ghosts (g, step * i);

        g.endTransparencyLayer();
    }

    // Edges
    const float S0 = std::max (topY - 17.0f, area.getY() + 10.5f);
    const float dashes[] = { 4.0f, 3.0f };
    g.setColour (accent.withAlpha ((juce::uint8) 140));

    for (const float x : { xs, xe })
        g.drawDashedLine ({ x, S0 + 7.5f, x, bottomY + 6.0f }, dashes, 2, 1.0f);

    // Bracket handles
    const auto isLit = [&span] (int part)
    { return span.dragPart == part || (span.dragPart == 0 && span.hoverPart == part); };

    rects.startHandle = { xs - 6.5f, S0 - 7.5f, 13.0f, 15.0f };
    rects.endHandle = { xe - 6.5f, S0 - 7.5f, 13.0f, 15.0f };
    drawHandle (g, xs, S0, isLit (1), true, accent);
    drawHandle (g, xe, S0, isLit (2), false, accent);

    // Duplicate button, kept 14 px inside the note area
    float centreY = (topY + bottomY) * 0.5f;
    // In an area less than 28 px high the upper bound wins, as the outer std::max is applied last.
    centreY = std::max (area.getY() + 14.0f, std::min (centreY, area.getBottom() - 14.0f));
    rects.duplicateButton = { E + 15.0f, centreY - 12.0f, 30.0f, 24.0f };
    drawDuplicateButton (g, rects.duplicateButton, isLit (3), accent);

    if (span.dragPart == 3)
    {
        const auto text = dragLabel (span.pendingCopies);
        const auto font = makeLabelFontSemiBold (11.5f);
        // Starts 6 px right of the button, and its width follows the text with 6 px of padding on
        // each side.
        const juce::Rectangle<float> box (E + 51.0f, centreY - 10.0f, font.getStringWidthFloat (text) + 12.0f, 20.0f);

        g.setColour (juce::Colour (getThemeManager().getFloatingPanelColour()));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 153));
        g.drawRoundedRectangle (box, 4.0f, 0.8f);
        g.setFont (font);
        g.setColour (juce::Colour (isDarkBackground() ? 0xffe2e8f0u : 0xff243130u));
        g.drawText (text, box, juce::Justification::centred, false);
    }

    return rects;
}

} // namespace velmora::ui

/*
 * Draws small shared pieces of the roll (a list's scroll bar, toast text, point halos, dashed
 * lines, a banded gradient) and times paints into numbers the caller owns. The scroll bar works
 * across calls: drawing clamps the offset and stores the geometry, which pressing, dragging and
 * hovering then read, so input acts on the last drawn bar. A press stores the grab distance that
 * dragging needs until the release. The probes read the clock when built and write their result
 * when destroyed, so what they point to must outlive them; with null pointers they do nothing.
 */
#include "ui/roll/paint/RollPaintPrimitives.h"

#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void drawListScrollbar (juce::Graphics& g, RollListScrollbar& bar, float& offset, float trackX, float trackTop,
                        float viewportHeight, float contentHeight, float s, juce::Colour accent)
{
    const float maxScroll = std::max (0.0f, contentHeight - viewportHeight);
    bar.maxScroll = maxScroll;
    // Clamping lets NaN through, so a non-finite offset goes back to the top before it can reach
    // the thumb's position.
    offset = std::isfinite (offset) ? juce::jlimit (0.0f, maxScroll, offset) : 0.0f;

    // Past this check contentHeight is greater than viewportHeight and both are above 0, so the
    // divisions by contentHeight and maxScroll below cannot divide by zero.
    if (! (maxScroll > 0.0f) || ! (viewportHeight > 0.0f))
    {
        bar.clear();
        return;
    }

    // The thumb takes the share of the track that the viewport takes of the content: 200 of 800
    // gives 50. With content 4000 the share would be 10, so 28 x s applies, but never more than
    // the track itself.
    const float thumbLength =
        std::min (viewportHeight, std::max (28.0f * s, viewportHeight * viewportHeight / contentHeight));
    // The offset's share of maxScroll becomes the same share of the free travel: offset 300 of 600
    // with 150 of travel puts the thumb 75 below trackTop.
    const float thumbTop = trackTop + offset / maxScroll * (viewportHeight - thumbLength);
    bar.track = { trackX, trackTop, 8.0f * s, viewportHeight };
    bar.thumb = { trackX, thumbTop, 8.0f * s, thumbLength };

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x28));
    g.fillRoundedRectangle (bar.track, 4.0f * s);

    const auto thumbColour = bar.dragging  ? accent.withAlpha (1.0f)
                             : bar.hovered ? accent.withAlpha ((juce::uint8) 0xd9)
                                           : juce::Colour (0xff475569);
    const auto inset = juce::Rectangle<float> (bar.thumb.getX() + 1.0f, bar.thumb.getY() + 1.0f,
                                               std::max (0.0f, bar.thumb.getWidth() - 2.0f),
                                               std::max (0.0f, bar.thumb.getHeight() - 2.0f));
    g.setColour (thumbColour);
    g.fillRoundedRectangle (inset, std::max (0.0f, 4.0f * s - 1.0f));

    if (bar.dragging || bar.hovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
        g.fillRect (inset.withHeight (std::min (2.0f, inset.getHeight())));
    }
}

bool pressListScrollbar (RollListScrollbar& bar, float& offset, juce::Point<float> p) noexcept
{
    if (bar.track.isEmpty() || ! (bar.maxScroll > 0.0f))
        return false;

    const auto reach = bar.track.expanded (4.0f, 0.0f);

    // Compared by hand because Rectangle::contains leaves out the right and bottom edges, which
    // count as hits here.
    if (! (p.x >= reach.getX() && p.x <= reach.getRight() && p.y >= reach.getY() && p.y <= reach.getBottom()))
        return false;

    // Grabbing the thumb leaves the offset alone, so the list does not jump. The 4 px margin also
    // reaches above the thumb, where grab becomes slightly negative and dragging still works.
    if (bar.thumb.expanded (4.0f).contains (p))
    {
        bar.grab = p.y - bar.thumb.getY();
    }
    else
    {
        bar.grab = bar.thumb.getHeight() * 0.5f;
        // At least 1, since a thumb as long as its track leaves no travel to divide by.
        const float travel = std::max (1.0f, bar.track.getHeight() - bar.thumb.getHeight());
        // With a track from 0 to 200, a thumb of 50 and maxScroll 600, a press at 100 gives (100 -
        // 25) / 150 = 0.5, so offset 300. The clamp holds presses near the ends within the range.
        offset = juce::jlimit (0.0f, 1.0f, (p.y - bar.grab - bar.track.getY()) / travel) * bar.maxScroll;
    }

    bar.dragging = true;
    return true;
}

bool dragListScrollbar (RollListScrollbar& bar, float& offset, float y) noexcept
{
    if (! bar.dragging)
        return false;

    const float travel = std::max (1.0f, bar.track.getHeight() - bar.thumb.getHeight());
    // The inverse of the thumb position in drawListScrollbar. If the list stops scrolling during a
    // drag, clear() has set maxScroll to 0, so the offset becomes 0 while the drag goes on until
    // its release.
    offset = juce::jlimit (0.0f, 1.0f, (y - bar.grab - bar.track.getY()) / travel) * bar.maxScroll;
    return true;
}

bool releaseListScrollbar (RollListScrollbar& bar) noexcept
{
    const bool was = bar.dragging;
    bar.dragging = false;
    return was;
}

bool hoverListScrollbar (RollListScrollbar& bar, juce::Point<float> p) noexcept
{
    // The empty check must come first: a cleared thumb expanded by 4 px would be a hit area around
    // the origin.
    const bool now = ! bar.thumb.isEmpty() && bar.thumb.expanded (4.0f).contains (p);
    const bool changed = now != bar.hovered;
    bar.hovered = now;
    return changed;
}

//==============================================================================
void drawToastLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, float top, float alpha,
                    float centreX, float width, float s)
{
    const juce::Rectangle<float> box (centreX - width * 0.5f, top, width, font.getHeight());

    // The shadow's alpha follows the text's, so both fade together.
    g.setColour (juce::Colours::black.withAlpha (0.7f * alpha));
    drawTextWithFallback (g, text, font, box.translated (2.0f * s, 2.0f * s), juce::Justification::centred);
    g.setColour (juce::Colours::white.withAlpha (alpha));
    drawTextWithFallback (g, text, font, box, juce::Justification::centred);
}

void drawSegmentEndpointHalo (juce::Graphics& g, juce::Point<float> centre)
{
    g.setColour (juce::Colour (0x44fbbf24));
    g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
    g.setColour (juce::Colour (0xfffbbf24));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
}

void strokeDashedCrosshairLine (juce::Graphics& g, juce::Line<float> line, juce::Colour colour, float alpha,
                                float thickness)
{
    static const float dashes[] = { 5.0f, 4.0f };
    // Multiplies the colour's own alpha instead of replacing it: a half transparent colour at
    // alpha 0.5 is drawn at 0.25.
    g.setColour (colour.withMultipliedAlpha (alpha));
    g.drawDashedLine (line, dashes, 2, thickness);
}

juce::Point<float> mapIconPoint (juce::Point<float> origin, float unit, juce::Point<float> designPoint) noexcept
{
    return { origin.x + designPoint.x * unit, origin.y + designPoint.y * unit };
}

float pitchToMarkerY (const RollViewport& view, double pitch) noexcept
{
    return view.pitchToY (pitch) + view.getRowHeight() * 0.5f;
}

float repaintAreaFraction (juce::Rectangle<int> clip, int width, int height) noexcept
{
    const double area = std::max (1.0, (double) width * (double) height);
    // Multiplied as doubles, so large sizes cannot overflow int. The clip is not cut to the
    // component, so a larger one is limited to 1 below.
    const double covered = (double) std::max (0, clip.getWidth()) * (double) std::max (0, clip.getHeight());
    return (float) juce::jlimit (0.0, 1.0, covered / area);
}

//==============================================================================
double paintProbeNowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

PaintAverageProbe::PaintAverageProbe (double* averageMs) noexcept
    : target (averageMs)
    , startMs (averageMs != nullptr ? paintProbeNowMs() : 0.0)
{
}

PaintAverageProbe::~PaintAverageProbe()
{
    if (target == nullptr)
        return;

    // A stored value of 0 or less counts as no average yet. After that an average of 10 and a new
    // time of 20 give 11.
    const double elapsed = paintProbeNowMs() - startMs;
    *target = *target <= 0.0 ? elapsed : *target + 0.1 * (elapsed - *target);
}

PaintSampleProbe::PaintSampleProbe (std::vector<PaintSample>* samples, float value) noexcept
    : list (samples)
    , startMs (samples != nullptr ? paintProbeNowMs() : 0.0)
    , sampleValue (value)
{
}

PaintSampleProbe::~PaintSampleProbe()
{
    // A full list keeps its oldest samples and drops new ones until its owner makes room. Samples
    // are added at the end of the scope, so a nested probe's sample comes before the outer one's.
    if (list == nullptr || list->size() >= maxSamples)
        return;

    list->push_back ({ startMs, (float) (paintProbeNowMs() - startMs), sampleValue });
}

PaintPerfSection::PaintPerfSection (float* peakMs, float* maximumMs) noexcept
    : peak (peakMs)
    , maximum (maximumMs)
    , startMs (peakMs != nullptr || maximumMs != nullptr ? paintProbeNowMs() : 0.0)
{
}

PaintPerfSection::~PaintPerfSection()
{
    if (peak == nullptr && maximum == nullptr)
        return;

    const auto elapsed = (float) (paintProbeNowMs() - startMs);

    // A peak of 10 followed by a paint of 4 becomes 9.95, so one slow paint stays visible for a
    // while; without new peaks it halves in about 138 paints.
    if (peak != nullptr)
        *peak = std::max (*peak * 0.995f, elapsed);

    if (maximum != nullptr && elapsed > *maximum)
        *maximum = elapsed;
}

//==============================================================================
void fillBandedRoundedGradient (juce::Graphics& g, juce::Rectangle<float> card, float corner, juce::Colour top,
                                juce::Colour bottom)
{
    const float middleTop = card.getY() + corner, middleBottom = card.getBottom() - corner;

    // The two corners use up the whole height, so there is no room for bands and the card gets the
    // colour halfway between the ends.
    if (middleBottom <= middleTop)
    {
        g.setColour (top.interpolatedWith (bottom, 0.5f));
        g.fillRoundedRectangle (card, corner);
        return;
    }

    // The ends and the bands meet on whole rows, so fractional edges leave no gap between them
    const int firstRow = juce::roundToInt (middleTop), lastRow = juce::roundToInt (middleBottom);
    // Rounded outwards, so that the clip does not cut off the antialiased outer edges of a card at
    // fractional coordinates.
    const int cardTop = (int) std::floor (card.getY()), cardBottom = (int) std::ceil (card.getBottom());
    const int cardLeft = (int) std::floor (card.getX()), cardRight = (int) std::ceil (card.getRight());

    // Each pass fills the whole rounded card but clips it to one end's rows, which gives the
    // corners their shape. The saved state drops the clip again before the next pass.
    for (const bool upper : { true, false })
    {
        juce::Graphics::ScopedSaveState end (g);
        g.reduceClipRegion (upper
                                ? juce::Rectangle<int> (cardLeft, cardTop, cardRight - cardLeft, firstRow - cardTop)
                                : juce::Rectangle<int> (cardLeft, lastRow, cardRight - cardLeft, cardBottom - lastRow));
        g.setColour (upper ? top : bottom);
        g.fillRoundedRectangle (card, corner);
    }

    // The largest difference of a colour channel sets the number of bands: red 40 to 20 with
    // smaller changes in green and blue gives 20. Equal colours still need one band to fill the
    // middle. Alpha is not counted.
    const int steps = std::max ({ 1, std::abs ((int) top.getRed() - (int) bottom.getRed()),
                                  std::abs ((int) top.getGreen() - (int) bottom.getGreen()),
                                  std::abs ((int) top.getBlue() - (int) bottom.getBlue()) });

    for (int i = 0; i < steps; ++i)
    {
        // A band's y1 is the next band's y0, so rounding leaves neither gaps nor overlaps. With
        // more steps than rows some bands have height 0.
        const int y0 = firstRow + (lastRow - firstRow) * i / steps;
        const int y1 = firstRow + (lastRow - firstRow) * (i + 1) / steps;
        // The colour is taken at the band's centre, measured over the whole card and not just the
        // middle: in a card from 0 to 120, a band from 10 to 15 gets 12.5 / 120, about 0.104.
        const float at = ((float) (y0 + y1) * 0.5f - card.getY()) / std::max (1.0f, card.getHeight());
        g.setColour (top.interpolatedWith (bottom, at));
        g.fillRect (juce::Rectangle<float> (card.getX(), (float) y0, card.getWidth(), (float) (y1 - y0)));
    }
}

} // namespace velmora::ui

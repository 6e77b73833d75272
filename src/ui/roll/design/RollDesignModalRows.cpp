/*
 * Paints the rows of a settings section from top to bottom and measures where a press on them
 * lands. The row painters share the running y, so the order of calls is the order on screen;
 * drawRowLabel and drawDesignButton are handed their place and leave y alone. Slider hit boxes
 * have the same left edge and width as the drawn track but are taller, which lets positionInTrack
 * turn a pointer x back into the position that put the knob there.
 */
#include "ui/roll/design/RollDesignModalRows.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Text colours as 0xAARRGGBB, all opaque, from the brightest to the dimmest. The hint colour also
// fills the knob of a switch that is off.
constexpr juce::uint32 designRowLabelColour = 0xffcbd5e1;
constexpr juce::uint32 designRowSubLabelColour = 0xff94a3b8;
constexpr juce::uint32 designRowNoteColour = 0xff7c8ba1;
constexpr juce::uint32 designRowHintColour = 0xff64748b;

// Infinities and NaN become 0 before the clamp: comparisons with NaN are false, so std::clamp
// would hand it back and it would reach the knob's coordinates. 1.3 gives 1, but positive infinity
// gives 0.
float finitePosition (float position) noexcept
{
    return std::isfinite (position) ? std::clamp (position, 0.0f, 1.0f) : 0.0f;
}

/** The track, its filled part and the knob of a Design modal slider. */
void drawDesignSliderTrack (juce::Graphics& g, juce::Rectangle<float> track, float position, juce::Colour accent,
                            float s)
{
    const float p = finitePosition (position);
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (track, 2.0f * s);
    // The cast picks the withAlpha overload that takes 0..255; the float overload takes 0..1.
    g.setColour (accent.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * p), 2.0f * s);

    const float knob = 10.0f * s;
    // The knob's centre travels the full track, so at 0 and 1 half the knob hangs over the end. A
    // track 200 wide at x 100 with position 0.25 puts the centre at 150.
    const auto knobArea =
        juce::Rectangle<float> (knob, knob).withCentre ({ track.getX() + track.getWidth() * p, track.getCentreY() });
    g.setColour (accent);
    g.fillEllipse (knobArea);
    g.setColour (accent.darker (0.4f));
    g.drawEllipse (knobArea, 1.0f * s);
}
} // namespace

juce::Rectangle<float> DesignModalRows::drawSectionHeader (const juce::String& title, const juce::String& subtitle,
                                                           bool withDivider, bool withResetLink, bool resetHovered)
{
    if (withDivider)
    {
        // The divider adds 34 at scale 1 (16 of space, the 2 high line, 16 of space) to the 24 of
        // the title line, so y moves 58 in total.
        y += 16.0f * s;
        g.setColour (accent.withAlpha ((juce::uint8) 115));
        g.fillRect (x, y, width, 2.0f * s);
        y += 2.0f * s + 16.0f * s;
    }

    const auto titleFont = makeUiFontSemiBold (15.0f * s);
    g.setColour (juce::Colour (0xfff1f5f9));
    drawTextWithFallback (g, title, titleFont, { x, y, width, 18.0f * s }, juce::Justification::centredLeft);
    const float titleWidth = getTextWidthWithFallback (titleFont, title);

    g.setColour (accent);
    drawTextWithFallback (g, subtitle, makeUiFont (11.5f * s),
                          { x + titleWidth + 6.0f * s, y, std::max (0.0f, width - titleWidth - 6.0f * s), 18.0f * s },
                          juce::Justification::centredLeft);

    juce::Rectangle<float> link;

    if (withResetLink)
    {
        const juce::String text ("Reset to theme defaults");
        const auto linkFont = makeUiFont (11.0f * s);
        const float linkWidth = getTextWidthWithFallback (linkFont, text) + 2.0f * s;
        link = { x + width - linkWidth, y, linkWidth, 18.0f * s };
        // The pointer test is folded into the argument so that the text colour and the underline
        // agree. The pointer's default lies far outside the content, which leaves the hover to the
        // argument alone.
        resetHovered = resetHovered || link.contains (pointer);
        g.setColour (juce::Colour (resetHovered ? 0xffe2e8f0 : designRowNoteColour));
        drawTextWithFallback (g, text, linkFont, link, juce::Justification::centredRight);

        if (resetHovered)
            g.fillRect (link.getX(), link.getBottom() - 2.0f * s, link.getWidth(), 1.0f * s);
    }

    y += 24.0f * s;
    return link;
}

void DesignModalRows::drawSubHeader (const juce::String& title, const juce::String& note, float left, float w,
                                     bool topsColumn)
{
    if (! topsColumn)
    {
        // The divider adds 13 at scale 1 (4 + 1 + 8) to the 20 of the title line.
        y += 4.0f * s;
        g.setColour (juce::Colour (0xff222936));
        g.fillRect (left, y, w, 1.0f * s);
        y += 1.0f * s + 8.0f * s;
    }

    const auto titleFont = makeUiFontSemiBold (13.0f * s);
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, title, titleFont, { left, y, w, 16.0f * s }, juce::Justification::centredLeft);
    // Includes the gap of 10 before the note. A title wider than w leaves the note a width of 0,
    // not a negative one.
    const float titleWidth = getTextWidthWithFallback (titleFont, title) + 10.0f * s;

    g.setColour (juce::Colour (designRowNoteColour));
    drawTextWithFallback (g, note, makeUiFont (10.5f * s),
                          { left + titleWidth, y, std::max (0.0f, w - titleWidth), 16.0f * s },
                          juce::Justification::centredLeft);
    y += 20.0f * s;
}

void DesignModalRows::drawRowLabel (const juce::String& label, float left, float w, float rowTop, float rowHeight,
                                    bool indented)
{
    auto area = juce::Rectangle<float> (left, rowTop, labelColumn (w), rowHeight);

    if (indented)
    {
        g.setColour (juce::Colour (0xff2b3240));
        g.fillRect (left + 4.0f * s, rowTop, 1.0f * s, rowHeight);
        // Only the left edge moves in, so the label column ends at the same x and the tracks of
        // indented and plain rows line up.
        area = area.withTrimmedLeft (12.0f * s);
    }

    g.setColour (juce::Colour (indented ? designRowSubLabelColour : designRowLabelColour));
    drawTextWithFallback (g, label, makeUiFont (11.5f * s), area, juce::Justification::centredLeft);
}

juce::Rectangle<float> DesignModalRows::drawSliderRow (const juce::String& label, float position,
                                                       const juce::String& valueText, float left, float w,
                                                       bool indented)
{
    const float rowHeight = 26.0f * s;
    drawRowLabel (label, left, w, y, rowHeight, indented);

    const float trackLeft = left + labelColumn (w);
    // With w 400 at scale 1 the columns take 118 and 58 and the gap 8, leaving 216. A very narrow
    // row, such as w 10, would come out negative and gets 0.
    const float trackWidth = std::max (0.0f, w - labelColumn (w) - valueColumn (w) - 8.0f * s);
    const auto track = juce::Rectangle<float> (trackLeft, y + rowHeight / 2.0f - 2.0f * s, trackWidth, 4.0f * s);
    drawDesignSliderTrack (g, track, position, accent, s);

    g.setColour (accent);
    drawTextWithFallback (g, valueText, makeUiFont (11.0f * s),
                          { left + w - valueColumn (w), y, valueColumn (w), rowHeight },
                          juce::Justification::centredRight);

    // Covers the full row height, not just the 4 high track, and has to be taken before y moves
    // on.
    const auto hit = juce::Rectangle<float> (trackLeft, y, trackWidth, rowHeight);
    y += 28.0f * s;
    return hit;
}

void DesignModalRows::drawChoiceRow (const juce::String& label, const juce::StringArray& choices, int chosen,
                                     float left, float w, bool indented, juce::Array<juce::Rectangle<float>>& segments)
{
    // Emptied first so that index i in segments is choice i of this paint. Without choices it
    // stays empty, and y still advances.
    segments.clearQuick();
    const float rowHeight = 26.0f * s;
    drawRowLabel (label, left, w, y, rowHeight, indented);

    const float segLeft = left + labelColumn (w);
    // No value column here, so the segments reach the right edge: three choices in w 400 at scale
    // 1 get (400 - 118) / 3 = 94 each.
    const float segWidth = choices.isEmpty() ? 0.0f : (w - labelColumn (w)) / (float) choices.size();
    const float segHeight = 22.0f * s;
    const float top = y + (rowHeight - segHeight) / 2.0f;
    const float corner = 4.0f * s;

    for (int i = 0; i < choices.size(); ++i)
    {
        const auto area = juce::Rectangle<float> (segLeft + segWidth * (float) i, top, segWidth, segHeight);
        const bool first = i == 0, last = i == choices.size() - 1;
        juce::Path shape;
        // The flags run top left, top right, bottom left, bottom right. Only the outer ends of the
        // row are rounded, and a single choice gets all four corners.
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, first,
                                   last, first, last);

        // A chosen index outside the list, such as -1, lights no segment.
        const bool lit = i == chosen;

        if (lit)
            g.setGradientFill ({ accent.darker (0.1f), area.getX(), area.getY(), accent.darker (0.4f), area.getX(),
                                 area.getBottom(), false });
        else
            g.setGradientFill ({ juce::Colour (0xe0080c14), area.getX(), area.getY(), juce::Colour (0xf0040810),
                                 area.getX(), area.getBottom(), false });

        g.fillPath (shape);
        g.setColour (lit ? accent.darker (0.5f) : juce::Colour (0xff475569));
        g.strokePath (shape, juce::PathStrokeType (1.0f * s));
        g.setColour (lit ? juce::Colours::white : juce::Colour (designRowSubLabelColour));
        drawTextWithFallback (g, choices[i], makeUiFont (11.0f * s), area, juce::Justification::centred);
        segments.add (area);
    }

    y += 30.0f * s;
}

juce::Rectangle<float> DesignModalRows::drawToggleRow (const juce::String& title, const juce::String& hint, bool on)
{
    const float rowHeight = 22.0f * s;
    g.setColour (juce::Colour (designRowLabelColour));
    drawTextWithFallback (g, title, makeUiFont (11.0f * s), { x, y, 0.4f * width, rowHeight },
                          juce::Justification::centredLeft);
    g.setColour (juce::Colour (designRowHintColour));
    drawTextWithFallback (g, hint, makeUiFont (9.0f * s), { x + 0.4f * width, y, 0.4f * width, rowHeight },
                          juce::Justification::centredLeft);

    const auto track =
        juce::Rectangle<float> (x + width - 32.0f * s, y + (rowHeight - 16.0f * s) / 2.0f, 32.0f * s, 16.0f * s);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (track, 8.0f * s);

    const float knob = 12.0f * s;
    // The knob keeps 2 from the track's end on either side, matching the 2 left above and below it
    // (16 - 12 = 4).
    const float knobX = on ? track.getRight() - 2.0f * s - knob : track.getX() + 2.0f * s;
    g.setColour (on ? accent : juce::Colour (designRowHintColour));
    g.fillEllipse (knobX, track.getCentreY() - knob / 2.0f, knob, knob);

    y += rowHeight;
    // At scale 1 the 32 x 16 switch gets a 52 x 24 hit box, which reaches 1 beyond the 22 high row
    // above and below.
    return track.expanded (10.0f * s, 4.0f * s);
}

juce::Rectangle<float> DesignModalRows::drawLabelledSlider (const juce::String& label, const juce::String& valueText,
                                                            float position, float left, float w, bool advance)
{
    const auto font = makeUiFont (11.0f * s);
    g.setColour (juce::Colour (designRowLabelColour));
    drawTextWithFallback (g, label, font, { left, y, w * 0.7f, 14.0f * s }, juce::Justification::centredLeft);
    g.setColour (accent);
    drawTextWithFallback (g, valueText, font, { left + w * 0.5f, y, w * 0.5f, 14.0f * s },
                          juce::Justification::centredRight);

    drawDesignSliderTrack (g, { left, y + 15.0f * s, w, 4.0f * s }, position, accent, s);

    const auto hit = juce::Rectangle<float> (left, y, w, 24.0f * s);

    // Without the advance y stays put, so the next slider can be drawn beside this one with
    // another left.
    if (advance)
        y += 24.0f * s;

    return hit;
}

void DesignModalRows::drawDesignButton (juce::Rectangle<float> area, const juce::String& text)
{
    g.setColour (juce::Colour (0xff0d1117));
    g.fillRoundedRectangle (area, 4.0f * s);
    g.setColour (juce::Colour (0xff334155));
    // The outline is centred on its path, so moving in by half its thickness keeps it inside area.
    g.drawRoundedRectangle (area.reduced (0.5f * s), 4.0f * s, 1.0f * s);
    g.setColour (juce::Colour (designRowLabelColour));
    drawTextWithFallback (g, text, makeUiFont (11.0f * s), area, juce::Justification::centred);
}

float DesignModalRows::positionInTrack (juce::Rectangle<float> hitBox, float px) noexcept
{
    // Written as a negated comparison so that a NaN width returns here too, along with the zero
    // width a narrow slider row can have.
    if (! (hitBox.getWidth() > 0.0f))
        return 0.0f;

    // A hit box at x 100 and 200 wide gives 0.25 for px 150. A px beyond either end gives 0 or 1,
    // so a drag that leaves the track holds at its end.
    return finitePosition ((px - hitBox.getX()) / hitBox.getWidth());
}

} // namespace velmora::ui

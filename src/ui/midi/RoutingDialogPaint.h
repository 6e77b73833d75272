#pragma once

// The MIDI Settings dialog's palette and small drawing pieces, shared by its tab files.

#include <juce_graphics/juce_graphics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace routingpaint
{
inline const juce::Colour backdrop { 0xcc000000 }, panelTop { 0xf2141418 }, panelBottom { 0xf20a0a0e },
    outline { 0xff334155 }, highlight { 0x12ffffff }, bright { 0xffffffff }, label { 0xffe2e8f0 }, hint { 0xff64748b },
    dim { 0xff8b97a8 }, faint { 0xff555568 }, unselected { 0xff94a3b8 }, switchOff { 0xff5b6675 }, note { 0xff475569 },
    warningRed { 0xfff87171 }, warningAmber { 0xfffbbf24 }, control { 0xe00c1018 }, controlHover { 0xe0121620 },
    controlOutline { 0xff222a36 }, dotOff { 0xff39404d }, segmentTop { 0xe0080c14 }, segmentBottom { 0xf0040810 },
    segmentOutline { 0xff475569 }, softText { 0xffcbd5e1 }, stepFill { 0xff0d1320 };

/** Fills and outlines a segment (or chip) shape, selected in the accent's gradient or unselected. */
inline void drawSegment (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, bool selected,
                         juce::Colour accent, float outlineWidth = 0.8f)
{
    if (selected)
        g.setGradientFill (
            juce::ColourGradient::vertical (accent.darker (0.1f), r.getY(), accent.darker (0.4f), r.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (segmentTop, r.getY(), segmentBottom, r.getBottom()));

    g.fillPath (shape);
    g.setColour (selected ? accent.darker (0.5f) : segmentOutline);
    g.strokePath (shape, juce::PathStrokeType (outlineWidth));
}

/** A rectangle with only the chosen corners rounded. */
inline juce::Path roundedCorners (juce::Rectangle<float> r, float radius, bool topLeft, bool topRight, bool bottomLeft,
                                  bool bottomRight)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, topLeft, topRight,
                           bottomLeft, bottomRight);
    return p;
}

/** The index of the first area that holds the point, or -1. */
template <size_t count>
int hitIndex (const std::array<juce::Rectangle<float>, count>& areas, juce::Point<float> p)
{
    for (size_t i = 0; i < count; ++i)
        if (areas[i].contains (p))
            return (int) i;

    return -1;
}

/** A filled control box with a 0.8 outline on the box reduced by half a pixel, corner 3. */
inline void drawBox (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour line)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (line);
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 0.8f);
}
} // namespace routingpaint

} // namespace velmora::ui

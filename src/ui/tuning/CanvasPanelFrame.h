#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll's painted in-canvas panels share: the dimmed backdrop, the framed card, the placement of a
    panel that can grow taller than the roll, and the rule that a control's rectangle of zero size is absent.

    The panels are not components: the roll paints them over its content and hands them its presses. Each paint
    stores the rectangles of the visible controls, and the next press, move or wheel acts on those.
*/
namespace canvaspanel
{
/** The one vertical scroll offset that the tall panels share (owner: 1 playback settings, 2 tuning snap). */
struct SharedScroll
{
    float panelScroll = 0.0f;
    int panelScrollOwner = 0;
    bool panelScrollable = false;

    /** The roll's paint calls this while no tall panel is open. */
    void reset() noexcept { panelScroll = 0.0f; }
};

/** Owner numbers of SharedScroll. */
constexpr int playbackSettingsScrollOwner = 1;
constexpr int tuningSnapScrollOwner = 2;

/** The panel's top for a panel of the given height: centred when it fits (offset 0), else 10 - offset with the
    offset clamped to the overflow. A panel that paints while another owns the offset takes it and starts at 0.
*/
float placeScrolled (SharedScroll& scroll, int owner, float panelHeight, float rollHeight) noexcept;

/** True when r has a size and holds p: a rectangle of zero size is never hit. */
bool hits (juce::Rectangle<float> r, juce::Point<float> p) noexcept;

/** Fills the whole roll with the backdrop before a panel. */
void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> roll);

/** The card: a shadow when shadowAlpha is above 0 (the panel grown by 1.5 px each side, shadowDrop lower, corner
    shadowCorner), the opaque gradient fill (nothing under the card shows through it), the border drawn inside by half
    its width and the top highlight.
*/
struct FrameStyle
{
    float corner = 5.0f;
    float borderWidth = 1.0f;
    float shadowAlpha = 0.0f;
    float shadowCorner = 6.0f;
    float shadowDrop = 3.0f;
    float highlightInset = 5.0f;
};

void paintFrame (juce::Graphics& g, juce::Rectangle<float> panel, const FrameStyle& style);
} // namespace canvaspanel

} // namespace velmora::ui

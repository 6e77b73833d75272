#pragma once

#include "ui/roll/pointer/RollHover.h"

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Lays out and paints the roll's delayed explanation card: a title, a wrapped description and an optional
    wrapped tip line on a dark rounded card, above its control with the right edges aligned (below it when there
    is no room above), kept 4 px inside the roll.

    A card with a placement rectangle takes that rectangle's position and width (and moves above it when it would
    run off the roll's bottom); without one the card is as wide as its texts need, from 170 to 300 units.
*/
namespace RollHoverCardPainter
{
/** The laid-out card: its rectangle and the rows inside it (all empty when there is no card). */
struct Layout
{
    juce::Rectangle<float> card, title, body, tipRule, tip;
    juce::StringArray bodyLines, tipLines;
    float lineHeightBody = 0.0f, lineHeightTip = 0.0f;
};

/** Lays out the card in a roll of the given size; an empty card rectangle when the card has no title. */
Layout layout (const RollHover::HoverHint& card, float rollWidth, float rollHeight, float uiScale);

/** Paints the card at the given opacity (nothing at 0 or below). */
void paint (juce::Graphics& g, const RollHover::HoverHint& card, float rollWidth, float rollHeight, float uiScale,
            float opacity);
} // namespace RollHoverCardPainter

} // namespace velmora::ui

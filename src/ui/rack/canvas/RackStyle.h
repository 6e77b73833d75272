#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The one record of rack colours: the canvas, its cards and wires, the rack page, the parameter picker and
    the rack's menus all take their colours from it. Light themes get a fixed palette; dark themes the dark
    palette tinted with the hue and saturation of the theme's background. The signal colours come from the
    theme's accent, second accent and note colours when those read on the canvas background, else from fixed
    fallbacks.
*/
struct RackStyle
{
    bool isLight = false;

    juce::Colour canvasBackground, backgroundGlow, patternColour, cardTop, cardBottom, controlOutline, cardShadow,
        buttonFill, buttonHover, faceFill, pickerFill, pickerScrim, meterTrack, panelFill, panelOutline, textPrimary,
        textSecondary, textTertiary, anyColour, textMuted, textFaint, notesColour, expressionColour, audioColour,
        monitorColour, cautionColour, warningColour, notesWireStart, effectColour, specialLinkColour;
};

/** The shared record, up to date with the current theme (recomputed only when the colours it reads change).
    Message thread only.
*/
const RackStyle& getRackStyle();

/** The record for a theme's colours (what getRackStyle caches). */
RackStyle makeRackStyle (juce::Colour background, juce::Colour accent, juce::Colour accent2, juce::Colour note,
                         juce::Colour noteGradientStart);

/** On light themes the colour with its brightness capped at 0.62 and its saturation x 1.05; on dark ones as is. */
juce::Colour legibleAccent (juce::Colour c);

/** A theme colour when it reads on the reference background, else the fallback. */
juce::Colour pickThemeColour (juce::Colour themeColour, juce::Colour fallback, bool isLight, juce::Colour reference);

/** sqrt (0.241 r² + 0.691 g² + 0.068 b²), channels 0..1. */
float perceivedBrightness (juce::Colour c);

/** Each channel moved towards white, keeping `keep` of its distance from it (alpha kept). */
juce::Colour towardsWhite (juce::Colour c, float keep);

/** The colour with its alpha times a factor (at most opaque). */
juce::Colour withScaledAlpha (juce::Colour c, float factor);

/** As juce::Graphics::drawText, laid out afresh each time: the framework keeps the last 128 layouts of all drawing,
    fewer than the texts of a full canvas, so there every text missed that cache and paid for its upkeep. */
void drawRackText (const juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig);
void drawRackText (const juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification justification, bool useEllipsesIfTooBig);

} // namespace velmora::ui

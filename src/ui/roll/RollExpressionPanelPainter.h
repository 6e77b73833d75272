#pragma once

#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollLanePainters.h"

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    Paints the expression panel's frame from the panel's last layout: the "EXPRESSION" tab, the lane
    tabs, the header buttons, Strike / Release, RESIZE and the ruler. The body is left to the lane views.
*/
namespace rollpanelpaint
{
/** A CC lane's tab. */
struct CCTab
{
    int id = 0;
    juce::String label;
    juce::Colour colour;
};

/** What the frame shows besides the layout. */
struct FrameInput
{
    const RollExpressionPanel* panel = nullptr;
    const RollViewport* viewport = nullptr;
    LanePalette palette;
    float uiScale = 1.0f;
    float rollWidth = 0.0f, rollHeight = 0.0f;
    bool expanded = false;

    std::array<juce::String, 4> fixedLabels;
    std::array<juce::Colour, 4> fixedColours;
    std::array<bool, 4> lockedTabs {};
    std::vector<CCTab> ccTabs;
    int learningLaneId = -1;
    bool resizeStretch = false;
    juce::Point<float> pointer { -1.0e6f, -1.0e6f };

    // Ruler
    juce::Rectangle<float> ruler;
    int meterNumerator = 4, meterDenominator = 4;
    double contentEndBeat = 0.0;
    bool hasFocusedNote = false;
    double focusedStart = 0.0, focusedEnd = 0.0;

    /** The ruler's marked range and cursor marker, in beats (already mapped from t for the focused note). */
    bool hasRange = false, hasMarker = false;
    double rangeStart = 0.0, rangeEnd = 0.0, markerBeat = 0.0;
};

/** The header colour H: the theme's button colour, else the lane colour when dark, else 0xff0a0e18. */
juce::Colour getPanelHeaderColour (const LanePalette& palette);

/** The control accent: the theme accent, a bright one replaced by 0xff1b2432 on light themes. */
juce::Colour getControlAccent (const LanePalette& palette);

void drawHeaderTabShape (juce::Graphics& g, juce::Rectangle<float> r, float radius, bool extendEdge, juce::Colour fill,
                         juce::Colour edge);
juce::Path makeLaneTabPath (juce::Rectangle<float> r, float radius, bool closed);
void drawPanelPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, juce::Colour c,
                    float fontHeight, bool withDot, bool hover, float s);
void drawLaneTab (juce::Graphics& g, juce::Rectangle<float> r, float headerBottom, const juce::String& text,
                  bool active, juce::Colour c, float fontHeight, bool hover, float s);
void drawSegmentButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, juce::Colour c,
                        float fontHeight, bool roundLeft, bool roundRight, bool hover, float s);

/** Paints the header row, and while expanded the body's background fill, the tabs and the ruler. */
void paintFrame (juce::Graphics& g, const FrameInput& in);
} // namespace rollpanelpaint

} // namespace velmora::ui

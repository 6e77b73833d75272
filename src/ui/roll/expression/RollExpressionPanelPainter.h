#pragma once

#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLanePainters.h"

#include <array>
#include <optional>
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

struct RollContext;
class RollCanvasLayout;
class RollLanePresses;
class RollLaneRuler;
class RollModePills;
class RollNoteLayer;
class RollSongLength;

/**
    The painter of the expression panel under the roll on a RollContext: its header row, tabs and ruler (laid out
    on the panel as they are painted), and the lane view of its body for the shown tab (velocity stems, a note's
    expression curve or a CC lane) with the drags, hovers and point selections of the lane presses and the menus.
    Message thread only.
*/
class RollExpressionPanelPainter
{
public:
    /** Paints over canvas (the pointer is read over it and its keys); the ruler strip is the layout's, the
        mini-maps' length the song length's and the press-and-hold ring the note layer's (all must outlive it).
    */
    RollExpressionPanelPainter (const RollContext& context, RollExpressionPanel& panel, const RollModePills& modePills,
                                const RollLaneRuler& laneRuler, const RollLanePresses& lanePresses,
                                const juce::Component& canvas, const RollCanvasLayout& canvasLayout,
                                RollSongLength& songLength, RollNoteLayer& noteLayer) noexcept;

    /** Paints the expression panel: its header row, ruler and the lane view of its body. */
    void drawVelocityPanel (juce::Graphics& g);

    /** The lane view of the expression panel's body for the shown tab. */
    void paintLaneView (juce::Graphics& g, const LanePalette& palette);
    /** The lane's notice, over the top of the value area, while the instrument does not hear the lane. */
    void paintNotHeardNotice (juce::Graphics& g, juce::Rectangle<float> body, const LanePalette& palette);

    /** The expression panel's body under its header row and ruler (lane point holds are drawn in it). */
    juce::Rectangle<float> getBodyBounds() const;

    /** Where the panel's header tab ended in the last paint (the mode pills sit right of it); 0 before. */
    float getHeaderTabRight() const noexcept { return headerTabRight; }

private:
    const RollContext& ctx;
    RollExpressionPanel& exprPanel;
    const RollModePills& modePills;
    const RollLaneRuler& laneRuler;
    const RollLanePresses& lanePresses;
    const juce::Component& canvas;
    const RollCanvasLayout& rollLayout;
    RollSongLength& songLength;
    RollNoteLayer& noteLayer;
    float headerTabRight = 0.0f;
};

} // namespace velmora::ui

#pragma once

#include "ui/roll/lanes/RollLanePainters.h"

#include <array>
#include <functional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct CCAutomationLane;
struct CurvePoint;
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollSelection;
class RollViewport;

/**
    The lane views that fill the expression panel's body: note velocities as stems, a note's pressure,
    slide or pan curve, and a CC lane. Each paints from a LaneViewContext the roll fills per paint, so
    a view can be painted into an image without a roll.
*/
struct LaneViewContext
{
    const RollViewport* viewport = nullptr;
    const std::vector<NoteData>* notes = nullptr;
    const std::vector<CCAutomationLane>* lanes = nullptr;
    const RollSelection* selection = nullptr;
    const std::set<int>* expressionToolNotes = nullptr; ///< the notes the Expression tool works on

    LanePalette palette;
    juce::Rectangle<float> body; ///< the panel's body
    float uiScale = 1.0f;
    float rollWidth = 0.0f, rollHeight = 0.0f;
    float keyWidth = 0.0f;

    int tab = 0; ///< 0 velocity, 1 pressure, 2 slide, 3 pan, 4 CC lane
    int selectedLaneId = -1;
    int velocitySubTab = 0;
    int velocityHoverNoteId = -1;
    bool showValues = false; ///< the setting "exprShowValues"
    bool playing = false;
    bool tripletGrid = false;
    double beatsPerBar = 4.0;

    /** The lane value point under the pointer: owner (note or lane id) and index, -1 none. */
    int pointHoverOwner = -1, pointHoverIndex = -1;

    /** The selected lane points: owner (note or lane id) and indices. */
    int pointSelectionOwner = -1;
    std::vector<int> pointSelection;

    /** A point or group move in progress (owner and grabbed index) and a segment bend (owner and the
        segment's first point); the points next to them show their handles.
    */
    int pointDragOwner = -1, pointDragIndex = -1;
    int bendOwner = -1, bendIndex = -1;

    /** The rubber band over lane points while it is dragged (empty: none). */
    juce::Rectangle<float> marquee;

    /** The range on the focused note, 0..1 across the note (shown while set). */
    bool hasNoteRange = false;
    double noteRangeStart = 0.0, noteRangeEnd = 0.0;

    /** The active lane's value texts: the grid labels, and a point's own value. */
    std::function<juce::String (double)> displayText;
    std::function<juce::String (double)> valueText;

    /** The CC lane's format shows its 0 % label (values shown, or a low label set). */
    bool showsZeroLabel = false;

    /** The label column's right edge: max (x of beat 0 - 4, keys - 2). */
    float getLabelRight() const noexcept;
};

namespace rolllanes
{
/** The fixed lanes' colours (velocity, pressure, slide, pan), through the colour overrides. */
std::array<juce::Colour, 4> fixedLaneColours();

/** The velocity lane: stems of every visible note, chop slices, shaped notes and group curves. */
void paintVelocityLane (juce::Graphics& g, const LaneViewContext& c);

/** The pressure, slide or pan curves of the focused and selected notes, with the focused note's points. */
void drawNoteExpressionLane (juce::Graphics& g, const LaneViewContext& c);

/** The CC lane shown: its grid, curve, continuations and points. */
void drawCCLaneView (juce::Graphics& g, const LaneViewContext& c);

/** The vertical beat and bar lines of a lane body; sub-beat lines at minorAlpha. */
void paintLaneBeatLines (juce::Graphics& g, const LaneViewContext& c, float minorAlpha);

/** True when a lane point shows its Bezier handles: it has one and is hovered, selected or next to a drag. */
bool showsLaneHandles (const CurvePoint& p, bool hovered, bool selected, bool nearDrag) noexcept;

/** A lane point's in- and out-handles (each when set): a 1 px line from the point, dashed when the point is
    broken, and a star at its end. A handle's x is scaled by xScale (note width or pixels per beat), its y by
    the body's height / 1.1.
*/
void paintLaneHandles (juce::Graphics& g, const CurvePoint& p, juce::Point<float> at, float xScale, float bodyHeight,
                       juce::Colour laneColour);

/** The rubber band over lane points while it is dragged. */
void paintLaneMarquee (juce::Graphics& g, juce::Rectangle<float> r);
} // namespace rolllanes

} // namespace velmora::ui

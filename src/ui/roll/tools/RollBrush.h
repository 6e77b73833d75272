#pragma once

#include "model/tools/BrushEngine.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/tools/RollBrushPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;
class RollHeaderChrome;
class RollPreviews;
struct RollStripPress;

/**
    The Brush tool's strokes: a pitch stroke in the note area becomes notes (one per run of the stroke), heard on
    channel 16 while it is drawn; a lane stroke in the expression panel rewrites the pressure, slide or pan curve
    of the notes under it, or the CC lane on show.

    The pitch stroke's points live in the strip press record the Brush press fills; the lane stroke's press is
    armed by the lane presses (the gesture's lane stroke) and its points are kept here. A stroke that adds or
    changes nothing leaves no undo step; each stroke writes the store in one edit (one publish).
    Message thread only.
*/
class RollBrush
{
public:
    /** Paints on the context's document, sounds its stroke through the previews and colours its notes by the
        header chrome's rows (all must outlive it).
    */
    RollBrush (const RollContext& context, RollGesture& gestureState, RollPreviews& previewVoices,
               const RollHeaderChrome& rows, RollStripPress& strip) noexcept;

    /** A drag of a running pitch or lane stroke; false when no stroke runs. */
    bool drag (const juce::MouseEvent& e);

    /** The left button's release ends a pitch stroke: its audition stops and its notes are placed. True when a
        pitch stroke ran.
    */
    bool release (const juce::MouseEvent& e);

    //==============================================================================
    /** Adds the pitch stroke's point under (x, y) (locked to the last point's semitone when asked) and bends the
        auditioned note to it.
    */
    void addPitchStrokePoint (float x, float y, bool lockPitch);

    /** The stroke's notes, placed in one undo step, coloured and selected; the stroke is cleared. Returns their
        ids (none for a stroke of fewer than two points).
    */
    std::vector<int> finishPitchStroke();

    //==============================================================================
    /** Starts a lane stroke at (x, y) over the lane area: kind 1 pressure, 2 slide, 3 pan, 4 the CC lane laneId. */
    void beginLaneStroke (float x, float y, int kind, int laneId, juce::Rectangle<float> laneArea);
    void addLaneStrokePoint (float x, float y);

    /** Writes the stroke into the curves it covers; true when a curve changed. The stroke is cleared. */
    bool finishLaneStroke();

    bool isLaneStrokeActive() const noexcept { return laneActive; }
    const brush::Stroke& getLaneStrokePoints() const noexcept { return lanePoints; }

    //==============================================================================
    /** The pitch stroke's path, dot and pitch label, clipped to the note area. */
    void drawBrushPreview (juce::Graphics& g) const;

    /** The lane stroke's path, clipped to its lane area. */
    void drawLaneStrokePreview (juce::Graphics& g) const;

    /** The colour a stroke at that pitch paints: "brushColour" when set, else the row's colour, else the mix of
        the theme's two note colours.
    */
    std::uint32_t brushColourForPitch (int pitch) const;

    /** The floating Brush panel (its settings and colour). */
    RollBrushPanel& getPanel() noexcept { return panel; }

    /** "brushSimplify", clamped to 0.05..1. */
    static double simplifySetting();

private:
    double pitchAt (float x, float y) const;
    bool writeLaneCurves (const brush::Stroke& raster, double beatsPerPixel);
    bool writeCcLane (const brush::Stroke& raster, double beatsPerPixel);

    const RollContext ctx;
    RollGesture& gesture;
    RollPreviews& previews;
    const RollHeaderChrome& headerChrome;
    RollStripPress& stripPress;

    bool laneActive = false;
    int laneKind = 0, laneId = -1;
    juce::Rectangle<float> laneArea;
    brush::Stroke lanePoints;
    RollBrushPanel panel;

    JUCE_DECLARE_NON_COPYABLE (RollBrush)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CurvePoint.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The free curve the roll keeps across the canvas (t in beats, value in rows above the middle of the note area):
    the shape tool's presses that fill it, the Point tool's presses on its points and handles, and the drags of
    its points, handles and pulled-out handles. It lives in the roll, outside the notes, so it keeps its own
    history: each gesture that changed it is one undo step, in the one order of every history's serials
    (nextHistorySerial). Message thread only.
*/
class RollFreeCurve
{
public:
    /** Works on the context's view, snapping and canvas services (the context's references must outlive it). */
    explicit RollFreeCurve (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** A drag of one of the curve's handles, or a pull of new handles out of a point without any. */
    struct HandleDrag
    {
        bool active = false;
        int index = -1;
        bool isOut = false;
        bool pull = false; ///< the press was on a point without handles: nothing happens for the first 8 px
        juce::Point<float> pressPos;
    };

    std::vector<CurvePoint> shapeCurvePoints;
    int selectedIndex = -1;
    int shapePointDragIndex = -1; ///< the point a drag moves, -1 none
    HandleDrag shapeCurveDrag;

    /** Where a point of the curve is on screen. */
    juce::Point<float> pointPosition (const CurvePoint& p) const;

    /** The Point tool's press on the curve: a handle (its point breaks), a point with handles (they go) or a point
        without (a pull of new handles). True when the press was on the curve.
    */
    bool pressPoint (float x, float y);

    /** The shape tool's left press: the first point within 12 px is picked up, else a point is added there
        (snapped unless Alt, at beat 0 or later) and picked up. False for a position that is not a number.
    */
    bool pressShapeTool (const juce::MouseEvent& e, float x, float y);

    /** The point nearest a position within 14 px (-1 none), and its removal (true when one went; one undo step). */
    int pointNear (float x, float y) const;
    bool removeNearestPoint (float x, float y);

    /** Continues a point or handle drag; true when one is running. */
    bool drag (const juce::MouseEvent& e);
    /** Ends the drag; the gesture becomes one undo step when it changed the curve. */
    void endDrag();

    /** The serial of the step an undo (or redo) would take, 0 when there is none. */
    std::uint64_t newestSerial (bool redo) const noexcept;
    /** Takes one step back (or forward); false when the history is empty. */
    bool stepHistory (bool redo);
    int getNumUndoSteps() const noexcept { return (int) undoSteps.size(); }

private:
    struct Step
    {
        std::uint64_t serial = 0;
        std::vector<CurvePoint> points;
    };

    void dragPoint (const juce::MouseEvent& e);
    void dragHandle (const juce::MouseEvent& e);
    void beginEdit();
    void commitEdit();

    const RollContext ctx;
    std::vector<CurvePoint> editStart; ///< the curve when the gesture began
    bool editOpen = false;
    std::vector<Step> undoSteps, redoSteps;

    JUCE_DECLARE_NON_COPYABLE (RollFreeCurve)
};

} // namespace velmora::ui

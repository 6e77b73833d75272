#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/CurvePoint.h"

#include <vector>

class PianoRollEditor;

/**
    The free curve the roll keeps across the canvas (t in beats, value in rows above the middle of the note area):
    the Point tool's presses on its points and handles, and the drags of its points, handles and pulled-out
    handles. It lives in the roll, outside the notes, so its edits take no undo step. Message thread only.
*/
class RollFreeCurve
{
public:
    explicit RollFreeCurve (PianoRollEditor& owner) noexcept
        : roll (owner)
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

    /** The point nearest a position within 14 px (-1 none), and its removal (true when one went). */
    int pointNear (float x, float y) const;
    bool removeNearestPoint (float x, float y);

    /** Continues a point or handle drag; true when one is running. */
    bool drag (const juce::MouseEvent& e);
    void endDrag() noexcept;

private:
    void dragPoint (const juce::MouseEvent& e);
    void dragHandle (const juce::MouseEvent& e);

    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollFreeCurve)
};

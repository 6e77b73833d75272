#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollEditHooks;
class RollGesture;
class RollHitTest;
class RollPointHold;
class RollSimplify;
class RollSpanLfoBinding;
struct RollMenuState;

/**
    Presses in the value area of the expression panel under the roll: velocity painting, the Brush on a lane,
    and the points, handles, segments and rubber bands of the note lanes (a note's pressure, slide and pan
    curves, t 0..1 across the note) and of the CC lanes (points at beats), with their point and segment menus.

    Keeps what a press arms for the drag and the release; the point selections and value clipboards are the
    roll's menu state, the handle drags the roll's gesture. Message thread only.
*/
class RollLanePresses
{
public:
    /** Edits the context's document; the handle drags and the hold are the gesture's and the point hold's, the
        point selections and clipboards the menu state's. The velocity stems under the pointer are the hit
        test's, an edit is reported to the edit hooks, the lane LFO windows are the span LFO binding's, the lane
        LFO menus, the point and the segment menus open over the menu owner; the point
        menu's "Simplify" opens the simplify window (all must outlive it).
    */
    RollLanePresses (const RollContext& context, RollGesture& gestureState, RollPointHold& hold, RollMenuState& menus,
                     const RollHitTest& hits, RollEditHooks& hooks, RollSpanLfoBinding& spanLfoBinding,
                     RollSimplify& simplifyPart, juce::Component& menuOwner) noexcept
        : ctx (context)
        , gesture (gestureState)
        , pointHold (hold)
        , menuState (menus)
        , hitTest (hits)
        , editHooks (hooks)
        , spanLfo (spanLfoBinding)
        , simplify (simplifyPart)
        , menuTarget (menuOwner)
    {
    }

    /** What the panel shows, as a press reads it. */
    struct View
    {
        int tab = 0; ///< 0 velocity, 1 pressure, 2 slide, 3 pan, 4 a CC lane
        int laneId = -1; ///< the CC lane shown on tab 4
        int velocityMode = 0; ///< 1: the velocity lane edits release velocity
        bool snapOn = false; ///< SNAP of the panel
        juce::Rectangle<float> body; ///< the value area
    };

    /** Velocity painting and the bar pressed last (its value before the press, for the double click). */
    struct Velocity
    {
        bool painting = false;
        float lastX = -1.0f;
        int lastValue = -1;
        int barNoteId = -1;
        bool undoPushed = false;
        int undoNote = -1;
        int undoValue = 0;
        std::uint64_t undoSerial = 0; ///< the store's newest undo state right after the press
        std::uint64_t storeVersion = 0; ///< the store's version right after the press's change
        std::vector<int> layerNoteIds; ///< notes whose velocity comes from an Expression-tool layer
    };

    /** A point or a group of points moved by the drag. */
    struct PointDrag
    {
        bool active = false;
        int target = -1; ///< note id or CC lane id
        int index = -1;
    };

    struct GroupDrag
    {
        bool active = false;
        int target = -1;
        int index = -1;
        std::vector<std::pair<double, double>> originals; ///< every point's position and value at the press
        double pressPosition = 0.0, pressValue = 0.0;
    };

    struct SegmentBend
    {
        bool active = false;
        int target = -1;
        int segment = -1;
        int kind = 0;
        juce::Point<float> pressPos;
    };

    struct Marquee
    {
        bool active = false;
        juce::Point<float> start, current;
        bool keptTaken = false; ///< the selection the band adds to is taken at the first drag event
        std::vector<int> kept;
    };

    /** The notes and lanes as a press here found them, so that a gesture that changed nothing gives back the
        undo step it took.
    */
    struct UndoCheck
    {
        bool armed = false;
        std::uint64_t serial = 0; ///< the store's newest undo state before the press
        std::vector<NoteData> notes;
        std::vector<CCAutomationLane> lanes;
    };

    /** The press in the value area; every press there ends the press dispatch (always true). */
    bool press (const View& view, const juce::MouseEvent& e);

    /** One drag event of velocity painting or of a single bar; false when neither runs. */
    bool dragVelocity (const View& view, float x, float y);

    /** One drag event of a lane point, a group of points, a segment's curve, a handle or a rubber band;
        false when none of them runs. Positions that are not finite are ignored.
    */
    bool drag (const View& view, const juce::MouseEvent& e);

    /** What the release commits for the gestures armed here (and the lane handle drags of the roll's
        gesture): the rubber bands' selections, the clicks on handles and segments, the refresh a throttled
        drag skipped, and the undo step of a gesture that changed nothing. True when one of them took the
        release; the state itself is reset by endGesture.
    */
    bool release (const View& view, const juce::MouseEvent& e, int releaseDistance);

    /** The release: ends whatever the press armed here. */
    void endGesture() noexcept;

    /** True while any drag armed here runs. */
    bool isGestureActive() const noexcept;

    /** The double click's first step on the velocity lane: gives back the velocity change of the click before
        it, and its undo step when nothing came after it. Returns the value to put back when no entry opens
        (-1 when there is nothing to put back).
    */
    int takeBackVelocityPress (int velocityMode);

    /** Puts back what takeBackVelocityPress took when the double click opened nothing: the first click's
        change stands, with its undo step.
    */
    void restoreVelocityPress (int noteId, int value, int velocityMode);

    /** The point menu for the selected points of a curve (note id and kind 1..3, or a CC lane with kind 4). */
    void showPointMenu (int target, int kind, std::vector<int> indices);

    /** The segment menu ("Add LFO...") of a curve's segment. */
    void showSegmentMenu (int target, int kind, int segment);
    /** The segment menu's "Add LFO...": the LFO window on segment's two points (kind 4: a CC lane). */
    void openSegmentLfo (int target, int kind, int segment);

    /** The point menu's model for N selected points; note lanes get items 5 and 6, whose Simplify names simplifyKey. */
    static juce::PopupMenu buildPointMenu (int selected, bool noteLane, double value, double clipboard,
                                           const juce::String& simplifyKey = "Ctrl+Q");

    /** The value step of a snapped lane value: 0.25 below 180 px of value area, 0.1 from 180, 0.05 from 300. */
    static double valueSnapStep (float bodyHeight) noexcept;

    /** The panel's resize from its top edge: the press y and the value area's height then. */
    struct PanelResize
    {
        bool active = false;
        float pressY = 0.0f;
        int heightAtPress = 0;
    };

    PanelResize panelResize;
    Velocity velocity;
    PointDrag noteLanePoint, ccPoint;
    GroupDrag noteLaneGroup, ccGroup;
    SegmentBend noteLaneSegment, ccSegment;
    Marquee noteLaneMarquee, ccMarquee;
    std::vector<std::pair<int, int>> addedLanePoints; ///< (note id, index) added on the other selected notes
    UndoCheck undoCheck;
    bool refreshPending = false; ///< a throttled drag wrote the store without refreshing the roll

private:
    const CCAutomationLane* findLane (int laneId) const;

    const RollContext ctx;
    RollGesture& gesture;
    RollPointHold& pointHold;
    RollMenuState& menuState;
    const RollHitTest& hitTest;
    RollEditHooks& editHooks;
    RollSpanLfoBinding& spanLfo;
    RollSimplify& simplify;
    juce::Component& menuTarget;

    /** Shows a menu at the pointer over the menu owner; onResult is called with the choice while it exists. */
    void showMenuAtPointer (juce::PopupMenu menu, std::function<void (int)> onResult);
    /** The point menu's choice for the selected points of a curve (kind 1..3) or of a CC lane (kind 4). */
    void pointMenuChosen (int target, int kind, const std::vector<int>& indices, int result);

    void pressVelocity (const View& view, const juce::MouseEvent& e);
    void pressNoteLane (const View& view, const juce::MouseEvent& e);
    void pressCcLane (const View& view, const juce::MouseEvent& e);
    void addNoteLanePoint (const View& view, const juce::MouseEvent& e);
    void pressPoint (const View& view, const juce::MouseEvent& e, int target, int index, bool noteLane);
    void armUndoCheck();
    void giveBackUnchangedUndo();
    void dragCcPoint (const View& view, juce::Point<float> p, bool alt);
    void dragCcGroup (const View& view, juce::Point<float> p, bool alt);
    void dragNoteLanePoint (const View& view, juce::Point<float> p, bool alt);
    void dragNoteLaneGroup (const View& view, juce::Point<float> p);
    void dragSegment (const View& view, juce::Point<float> p, bool noteLane);
    void dragMarquee (const View& view, juce::Point<float> p, bool noteLane);
    bool dragHandle (const View& view, juce::Point<float> p, bool shift, bool noteLane);
    void writeNoteCurve (int noteId, int kind, CurvePointList curve, bool due);
    void releaseMarquee (const View& view, bool noteLane);
    void releaseClick (const View& view, bool click);
    void releaseVelocityShape();
    void resetOrPullHandles (const View& view, const juce::MouseEvent& e, int target, int index, bool noteLane);

    JUCE_DECLARE_NON_COPYABLE (RollLanePresses)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/CCAutomationLane.h"
#include "model/notes/CurvePoint.h"
#include "model/notes/NoteData.h"

#include <cstdint>
#include <utility>
#include <vector>

class PianoRollEditor;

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
    bool press (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);

    /** One drag event of velocity painting or of a single bar; false when neither runs. */
    bool dragVelocity (PianoRollEditor& roll, const View& view, float x, float y);

    /** One drag event of a lane point, a group of points, a segment's curve, a handle or a rubber band;
        false when none of them runs. Positions that are not finite are ignored.
    */
    bool drag (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);

    /** What the release commits for the gestures armed here (and the lane handle drags of the roll's
        gesture): the rubber bands' selections, the clicks on handles and segments, the refresh a throttled
        drag skipped, and the undo step of a gesture that changed nothing. True when one of them took the
        release; the state itself is reset by endGesture.
    */
    bool release (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e, int releaseDistance);

    /** The release: ends whatever the press armed here. */
    void endGesture() noexcept;

    /** True while any drag armed here runs. */
    bool isGestureActive() const noexcept;

    /** The double click's first step on the velocity lane: gives back the velocity change of the click before
        it, and its undo step when nothing came after it. Returns the value to put back when no entry opens
        (-1 when there is nothing to put back).
    */
    int takeBackVelocityPress (PianoRollEditor& roll, int velocityMode);

    /** Puts back what takeBackVelocityPress took when the double click opened nothing: the first click's
        change stands, with its undo step.
    */
    void restoreVelocityPress (PianoRollEditor& roll, int noteId, int value, int velocityMode);

    /** The point menu for the selected points of a curve (note id and kind 1..3, or a CC lane with kind 4). */
    static void showPointMenu (PianoRollEditor& roll, int target, int kind, std::vector<int> indices);

    /** The segment menu ("Add LFO...") of a curve's segment. */
    static void showSegmentMenu (PianoRollEditor& roll, int target, int kind, int segment);
    /** The segment menu's "Add LFO...": the LFO window on segment's two points (kind 4: a CC lane). */
    static void openSegmentLfo (PianoRollEditor& roll, int target, int kind, int segment);

    /** The point menu's model for N selected points; note lanes get items 5 and 6. */
    static juce::PopupMenu buildPointMenu (int selected, bool noteLane, double value, double clipboard);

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
    void pressVelocity (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);
    void pressNoteLane (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);
    void pressCcLane (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);
    void addNoteLanePoint (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e);
    void pressPoint (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e, int target, int index,
                     bool noteLane);
    void armUndoCheck (const PianoRollEditor& roll);
    void giveBackUnchangedUndo (PianoRollEditor& roll);
    void dragCcPoint (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool alt);
    void dragCcGroup (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool alt);
    void dragNoteLanePoint (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool alt);
    void dragNoteLaneGroup (PianoRollEditor& roll, const View& view, juce::Point<float> p);
    void dragSegment (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool noteLane);
    void dragMarquee (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool noteLane);
    bool dragHandle (PianoRollEditor& roll, const View& view, juce::Point<float> p, bool shift, bool noteLane);
    void writeNoteCurve (PianoRollEditor& roll, int noteId, int kind, CurvePointList curve, bool due);
    void releaseMarquee (PianoRollEditor& roll, const View& view, bool noteLane);
    void releaseClick (PianoRollEditor& roll, const View& view, bool click);
    void releaseVelocityShape (PianoRollEditor& roll);
    void resetOrPullHandles (PianoRollEditor& roll, const View& view, const juce::MouseEvent& e, int target, int index,
                             bool noteLane);
};

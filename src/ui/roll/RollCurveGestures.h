#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollLfoEdit.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The presses, drags and releases on what is drawn on the notes' pitch curves: pull-up rails, pitch LFO
    bands, speed posts and depth points, Bezier handles, segment bends and the pick-up of pitch points, with
    the curve's one undo step per gesture. Their state is the roll's gesture records. Message thread only.
*/
class RollCurveGestures
{
public:
    explicit RollCurveGestures (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    /** The press on what is drawn on the notes' pitch curves, before a note is picked up or placed: a pull-up
        rail (makes an LFO), an LFO's speed post or band, a Bezier handle, an Alt press on a point or segment.
        True when one of them took the press.
    */
    bool pressPitchCurve (const juce::MouseEvent& e, float x, float y);
    bool pressPullUpRail (const PullUpRailHit& rail, float y);
    /** A right press on a pitch LFO's region: that LFO's menu. True when it opened. */
    bool pressPitchLfoMenu (float x, float y);
    /** The pitch segment under the pointer, or else the plain curve's segment under an LFO's wave. */
    std::pair<int, int> segmentUnder (float x, float y) const;

    /** The one undo step of a pitch-curve press, with the notes it may change as they are now (the given notes
        and every note with selected points); the release gives the step back when they are unchanged.
    */
    void takeCurveUndo (std::initializer_list<int> noteIds);

    /** Arms the bend of a pitch segment (note id, index of its first point) pressed at a position: one undo step
        for the note, the segment and both its end points selected (added to the curve parts with addToSelection).
    */
    void beginSegmentBend (std::pair<int, int> segment, juce::Point<float> position, bool addToSelection);
    void giveBackUnchangedCurveUndo();

    /** The presses on the pitch curve's segments and points that come after the handles and Alt presses: the
        Pencil on a segment, the pick-up of a pitch point and the Point tool on a note with selected points.
        True when one of them armed a point drag.
    */
    bool pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y);
    bool pressPencilSegment (const juce::MouseEvent& e, float x, float y);
    bool pickUpPitchPoint (const juce::MouseEvent& e, float x, float y);
    bool pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y);

    /** Writes the curve's value into the given automatic points (one undo step, one publish); true when any
        point changed.
    */
    bool freezeAutoPitchPoints (const RollSelection::PointSet& points);
    bool armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed, bool undoTaken);
    void auditionPickedPoint (const NoteData& note, int index);

    /** Takes the curve undo step and arms pulling new handles out of a pitch point (the first drag pixels pick
        the side).
    */
    void armPointHandlePull (std::pair<int, int> point, float x, float y);

    /** Continues a handle, segment bend or pitch LFO drag; true when one is running. */
    bool dragPitchCurve (const juce::MouseEvent& e);
    void dragNewLfoDepth (float y);
    void dragLfoSpan (const juce::MouseEvent& e);
    void dragPitchHandle (const juce::MouseEvent& e);
    void dragSegmentBend (const juce::MouseEvent& e);

    /** A pitch point just placed by the Add Pitch Points press: after 8 px it becomes a pull of new handles.
        True when the event ends here.
    */
    bool dragArmedHandlePull (const juce::MouseEvent& e);

    /** A press on a curve segment not yet dragged: after 4 px it becomes the segment bend (false, so the bend
        runs at once) or, with Shift and several points selected, adds the segment to the selection. True when
        the event ends here.
    */
    bool dragPendingSegmentPress (const juce::MouseEvent& e);

    /** Screen position of depth point `point` of a pitch LFO (false for an invalid LFO or point). */
    bool lfoPointPosition (const RollViewport& view, const NoteData& note, int lfo, int point,
                           juce::Point<float>& pos) const;

    /** Drags of the open LFO's depth points (side 0), their handles (-1 in, 1 out) and speed points: the press
        takes the curve undo step and arms them; the drag writes the LFO once per event.
    */
    bool armLfoPointDrag (int point, int side, juce::Point<float> pressPos);
    bool armLfoSpeedPointDrag (int speedPoint, juce::Point<float> pressPos);
    bool dragLfoPoints (const juce::MouseEvent& e);
    bool dragLfoDepthHandle (const NoteData& note, int lfo, juce::Point<float> pos);
    bool dragLfoDepthPoint (const NoteData& note, int lfo, const juce::MouseEvent& e);
    bool dragLfoSpeedPoint (const NoteData& note, int lfo, const juce::MouseEvent& e);
    bool releaseLfoPoints();

    /** Finishes a handle, segment bend or pitch LFO gesture; true when one was running. */
    bool releasePitchCurve (const juce::MouseEvent& e, int releaseDistance);
    bool releaseNewLfo (const juce::MouseEvent& e);
    bool releaseLfoSpan (int releaseDistance);

    /** The clicks on the pitch curve the release commits: a segment pressed without a drag becomes the selection,
        a quick right-click deletes a point, an Add Pitch Points click adds one, the points box selects what it
        spans, and a middle or Alt click on a Bezier handle clears or breaks it. The release goes on after the
        segment click and the point add; the others end it.
    */
    void releaseSegmentClick (const juce::MouseEvent& e);
    /** A Shift click on a segment: a selected segment leaves the selection with the end points no other selected
        segment of its note shares, another joins it with both end points.
    */
    void toggleSegmentSelection (int noteId, int segmentIndex);
    /** The tutorial's step that asks for a bend with the Point tool goes on with the Pencil. */
    void handBackToPencil();
    bool releasePointRightClick();
    bool releasePointAdd (const juce::MouseEvent& e);
    bool releasePointSelectionBox (const juce::MouseEvent& e);
    void clickPitchHandle (const juce::MouseEvent& e, int releaseDistance);
    void foldDraggedStartOffsets();

private:
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollCurveGestures)
};

} // namespace velmora::ui

/*
 * Adapts the piano roll to the interface the note drags work through, covering snapping, hit
 * tests, view movement and the follow-up after an edit. A drag calls in here, and the call goes
 * straight on to whichever helper of the roll owns the matter. The adapter keeps no drag state, so
 * values such as scroll limits or the LFO window's note are current at each call. Its only member
 * is a reference to the roll.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPitchSnapping.h"
#include "ui/roll/RollScrollLimits.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/roll/RollViewMoves.h"

#include "ui/UiNamespace.h"
#include "ui/roll/RollViewZoom.h"
#include "ui/roll/RollViewport.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the note drags: its tuning snap, scale snaps, pitch point hit test, view scrolling and
    zoom, tool cursor, the lane that follows the notes and the LFO window. */
class NoteDragCanvas final : public RollNoteDragCanvas
{
public:
    explicit NoteDragCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool dragTuningSnapIsOn() const override { return roll.getTuningSnap().isOn(); }
    void dragSnapMovedNotesToTuning (const std::set<int>& ids) override
    {
        // The ids come from the drag itself, so the snap covers the notes it names and does not
        // depend on the selection.
        roll.getCommands().getTuningCommands().snapMovedNotesToTuning (ids);
    }
    void dragSnapPitchPointsToTuning() override
    {
        // No points are passed in by the drag. They are found through the pointer router's gesture
        // queries, so the call has to come while the router still holds that gesture.
        roll.getCommands().getTuningCommands().snapDraggedPitchPoints (roll.getPointerRouter().getGestureQueries());
    }

    double dragSnapPitchOffsetToScale (int basePitch, double offset) const override
    {
        return roll.getPitchSnapping().snapPitchOffsetToScale (basePitch, offset);
    }

    std::pair<int, double> dragEdoTransposedPitch (const NoteData& note, int steps) const override
    {
        return roll.getPitchSnapping().edoTransposedPitch (note, steps);
    }

    std::pair<int, int> dragPitchPointAt (float x, float y) const override
    {
        return roll.getHitTest().pitchPointHit (x, y);
    }

    void dragAutoScrollAtEdges (float x, float y, bool horizontalOnly) override
    {
        roll.getViewMoves().autoScrollAtEdges (x, y, horizontalOnly);
    }

    void dragZoomHorizontalAt (float x, float factor) override
    {
        // Horizontal zoom needs the song length as well as the width, while the vertical zoom
        // below needs only the height. In both, the pointer position is passed along with the
        // factor.
        zoomViewHorizontallyAt (roll.getViewport(), roll.getWidth(), roll.getSongLength().getSongLengthBeats(), x,
                                factor);
    }
    void dragZoomVerticalAt (float y, float factor) override
    {
        zoomViewVerticallyAt (roll.getViewport(), roll.getHeight(), y, factor);
    }

    float dragMaxHorizontalScroll() const override { return roll.getViewMoves().getMaxHorizontalScroll(); }

    float dragClampHorizontalScroll (float beat, float maxScroll) const override
    {
        // The caller supplies the limit here, so a drag can read dragMaxHorizontalScroll once and
        // hold to that value while it runs.
        return clampHorizontalScroll (roll.getViewport(), beat, maxScroll);
    }

    void dragScrollViewTo (float beat, float row) override
    {
        // Writes both scroll values and leaves the zoom alone. The beat is not passed through
        // clampHorizontalScroll at this point, so a drag that needs that bound applies
        // dragClampHorizontalScroll first.
        roll.getViewport().setScrollBeat (beat);
        roll.getViewport().setScrollRow (row);
    }

    void dragRestoreToolCursor() override { roll.restoreToolCursor(); }
    int dragLaneFollowingNotes() const override { return roll.getExpressionPanel().laneFollowingNotes(); }

    int dragLfoWindowNoteId() const override
    {
        const auto& windows = roll.getToolWindows();
        // The stored note id counts only while the window exists. With the window closed the
        // answer is -1, whatever id is still stored.
        return windows.lfoWindow != nullptr ? windows.lfoNoteId : -1;
    }

    void dragFollowNoteInLfoDialog (int noteId, double newLength) override
    {
        roll.getTools().getPitchLfoBinding().followNoteInLfoDialog (noteId, newLength);
    }

    void dragNoteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }

private:
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the returned object and must release it before the canvas goes away, since it
// refers back to the canvas.
std::unique_ptr<RollNoteDragCanvas> PianoRollEditor::CanvasSides::makeNoteDragCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<NoteDragCanvas> (canvas);
}

} // namespace velmora::ui

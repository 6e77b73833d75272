#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSongLength.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The canvas presses' side of a canvas that only keeps what they hand it: nothing lies under the pointer. */
struct RecordingCanvasPressCanvas : RollCanvasPressCanvas
{
    bool isPitchCellOccupied (double, double) const override { return false; }
    double yToRowCentrePitch (float) const override { return 0.0; }
    void armPencilDraw (int noteId) override { pencilDraws.push_back (noteId); }
    void setLoopRange (bool on, double start, double end) override { loops.emplace_back (on, start, end); }
    /** A range dragged open is a loop turned on with its end placed by hand: kept with the others. */
    void setDraggedLoop (double start, double end) override { loops.emplace_back (true, start, end); }

    std::vector<int> pencilDraws;
    std::vector<std::tuple<bool, double, double>> loops;
};

class RollCanvasPressesFixture : public RollContextFixture
{
protected:
    RollGesture gesture;
    RollBoxGestures boxGestures;
    RollPreviews previews { context };
    RollFreeCurve freeCurve { context };
    RollHeaderChrome rowChrome;
    // The tuning commands are a roll's, with Tuning Snap off: they leave the notes and keys as they are
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    RollSongLength songLength { context };
    RollHeaderBands headerBands; ///< the ruler's strip 26 px high
    RollCanvasLayout layout { surface, viewport, headerBands };
    RollHover hover;
    RecordingCanvasPressCanvas canvasSide;
    RollCanvasPresses presses {
        context,    gesture, boxGestures, previews, freeCurve, rowChrome, roll.getCommands().getTuningCommands(),
        songLength, layout,  headerBands, hover,    canvasSide
    };
};

TEST_F (RollCanvasPressesFixture, APencilPressOnEmptySpacePlacesOneSnappedNoteInOneUndoStepWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    tools.currentTool = RollTool::pencil;
    tools.noteLengthSetting = 2.0;
    ASSERT_TRUE (document.notes.empty());
    auto& row64 = rowChrome.getRowSettings()[64];
    row64.autoColour = true;
    row64.colour = 0xff3366ccu;

    // A press at beat 3.3 on key 64's row places a note of the remembered length at beat 3
    const float y = viewport.pitchToY (64.0) + viewport.getRowHeight() * 0.5f;
    presses.handleNoteAreaPress (eventAt ({ xOf (3.3), y }), xOf (3.3), y);

    ASSERT_EQ (document.notes.size(), 1u);
    const auto note = document.notes.front();
    EXPECT_EQ (note.pitch, 64);
    EXPECT_DOUBLE_EQ (note.start, 3.0);
    EXPECT_DOUBLE_EQ (note.length, 2.0);
    EXPECT_EQ (NoteEdits::findNote (store, note.id)->start, 3.0) << "the note is in the store";

    // It is the selection, the canvas arms its draw and colours it by its row
    EXPECT_EQ (selection.getPrimaryId(), note.id);
    EXPECT_TRUE (selection.isNoteSelected (note.id));
    EXPECT_EQ (canvasSide.pencilDraws, std::vector<int> { note.id });
    const auto coloured = NoteEdits::findNote (store, note.id);
    ASSERT_TRUE (coloured.has_value());
    EXPECT_EQ (coloured->colourTop, 0xff3366ccu) << "the note takes its row's colour";
    EXPECT_EQ (coloured->colourBottom, 0xff3366ccu);
    EXPECT_TRUE (coloured->customColours);
    EXPECT_EQ (gesture.noteDrags().pencilDraw.pressPos, juce::Point<float> (xOf (3.3), y));
    EXPECT_GT (services.cursorChanges, 0);

    // One undo step takes the whole placement back
    ASSERT_TRUE (store.canUndo());
    store.undo();
    document.syncNotesFromStore();
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollCanvasPressesFixture, TheRouterHandsTheRulerItsRangeSelectionUntilTheReleaseWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    viewport.setHeaderHeight (40);
    tools.currentTool = RollTool::highlight;
    const float rulerY = (float) viewport.getNoteArea().getY() - 10.0f;
    RollPointerRouter router;

    // A press in the ruler band starts a range at its snapped beat; the presses now own the pointer
    ASSERT_TRUE (router.pressOn (presses, eventAt ({ xOf (2.2), rulerY })));
    EXPECT_TRUE (router.isOwnedBy (presses));
    EXPECT_TRUE (presses.getStripPress().rangeSelectActive);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::rulerRange);
    ASSERT_EQ (canvasSide.loops.size(), 1u);
    EXPECT_EQ (canvasSide.loops.back(), std::make_tuple (true, 2.0, 2.0));

    // Its drags span the range from the anchor, either way
    ASSERT_TRUE (router.drag (eventAt ({ xOf (5.8), rulerY })));
    EXPECT_EQ (canvasSide.loops.back(), std::make_tuple (true, 2.0, 6.0));
    ASSERT_TRUE (router.drag (eventAt ({ xOf (0.6), rulerY })));
    EXPECT_EQ (canvasSide.loops.back(), std::make_tuple (true, 1.0, 2.0));

    // The release ends the range drag and the ownership; a press below the ruler is not the ruler's
    router.release (eventAt ({ xOf (0.6), rulerY }));
    EXPECT_EQ (router.getOwner(), nullptr);
    EXPECT_FALSE (presses.getStripPress().rangeSelectActive);
    EXPECT_FALSE (router.drag (eventAt ({ xOf (3.0), rulerY })));
    const auto loops = canvasSide.loops.size();
    EXPECT_FALSE (router.pressOn (presses, eventAt ({ xOf (3.0), rulerY + 30.0f })));
    EXPECT_EQ (canvasSide.loops.size(), loops);
}
} // namespace

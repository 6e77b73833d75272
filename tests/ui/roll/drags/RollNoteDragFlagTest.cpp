// The processor's note-drag flag follows the roll's note moves: up while a note is dragged, down at the release.

#include "ui/roll/drags/RollNoteDragFlag.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollViewMoves.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollnotedragflagtest
{
namespace
{
// Positions are relative to the component, which is both the target and the originator. The press
// and the event share one time and count as a single click; the last argument tells whether the
// mouse has moved since the press.
juce::MouseEvent leftEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, dragged);
}
} // namespace

TEST (RollNoteDragFlag, OnlyNoteMovesAndResizesRaiseTheFlag)
{
    VelmoraAudioProcessor processor;
    auto& host = processor.getRollHost();
    using Mode = RollGesture::DragMode;

    const std::vector<std::pair<Mode, bool>> cases {
        { Mode::noteMove, true },     { Mode::noteResize, true }, { Mode::none, false },
        { Mode::rubberBand, false },  { Mode::playhead, false },  { Mode::pitchPoints, false },
        { Mode::brushStroke, false }, { Mode::lanePoint, false },
    };

    for (const auto& [mode, raised] : cases)
    {
        SCOPED_TRACE ((int) mode);
        // The flag is raised before each case, so a mode that expects false has to lower it; a
        // call that did nothing would fail.
        syncNoteDragFlag (&host, Mode::noteMove);
        syncNoteDragFlag (&host, mode);
        EXPECT_EQ (host.activity().isNoteDragActive(), raised);
    }

    syncNoteDragFlag (nullptr, Mode::noteMove); // no processor: nothing to write
}

class RollNoteDragFlagFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&processor.getRollHost());
        roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
    }

    void TearDown() override
    {
        // The processor is a member of this class and is destroyed before the base's roll, so the
        // roll must let go of the host here.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    testsupport::TemporaryFolder temp;
    // Order matters: the folders need the temporary root, and the processor is built after them
    // and destroyed before them.
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    VelmoraAudioProcessor processor;
};

TEST_F (RollNoteDragFlagFixture, DraggingANoteRaisesTheFlagUntilTheRelease)
{
    const int id = NoteEdits::addNoteAt (store, 80, 4.0, 1.0);
    // The note went straight into the store, so the working copy has to be synced before the press
    // can find it.
    roll.getWorkingCopy().syncNotesFromStore();
    const auto& view = roll.getViewport();
    // The middle of the note, which spans beats 4 to 5, at half the height of its row.
    const juce::Point<float> down { view.beatToX (4.5), view.pitchToY (80) + view.getRowHeight() * 0.5f };
    // Called through the base type, where the mouse handlers are public.
    auto& component = static_cast<juce::Component&> (roll);
    const auto& flag = processor.getRollHost();

    EXPECT_FALSE (flag.activity().isNoteDragActive());
    component.mouseDown (leftEvent (roll, down, down, false));
    EXPECT_TRUE (flag.activity().isNoteDragActive()) << "the press arms the move";

    const auto to = down.translated (view.getPixelsPerBeat() * 2.0f, 0.0f);
    // Both moves are measured from the press and do not add up: 4 px first, then two beats' width
    // in all.
    component.mouseDrag (leftEvent (roll, down, down.translated (4.0f, 0.0f), true));
    component.mouseDrag (leftEvent (roll, down, to, true));
    ASSERT_EQ (roll.getPointerRouter().inspectRecords().getDragMode(), RollGesture::DragMode::noteMove);
    EXPECT_TRUE (flag.activity().isNoteDragActive());
    // From beat 4 a move of two beats gives 6; the tolerance leaves room for about a quarter beat
    // of snapping.
    EXPECT_NEAR (NoteEdits::findNote (store, id)->start, 6.0, 0.26);

    component.mouseUp (leftEvent (roll, down, to, true));
    EXPECT_FALSE (flag.activity().isNoteDragActive());
}

} // namespace rollnotedragflagtest

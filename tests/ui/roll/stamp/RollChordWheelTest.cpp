/*
 * Sends wheel events through the roll's own mouseWheelMove and checks where they end up: in the
 * chord tool, the viewport or the animation timer. With the Stamp tool over the notes, a plain
 * wheel steps the chord, Ctrl the family and Shift the inversion; Alt, the key strip and the
 * pencil leave the chord alone. The last test follows a choice made by compact bar steps into the
 * notes the chord builder makes from it.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteEdits.h"

#include <string>

namespace rollchordwheeltest
{
using namespace velmora::ui;

/** The known view with the Stamp tool chosen. */
class RollChordWheelTest : public KnownViewFixture
{
protected:
    // The base must run first: this override replaces its set-up, and the fixed coordinates below
    // rely on the known view.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getToolState().currentTool = RollTool::stamp;
    }

    void wheel (float x, float y, float dx, float dy, juce::ModifierKeys mods = {}, bool smooth = false,
                bool inertial = false)
    {
        // The struct gives its fields no defaults, so all five are set here.
        juce::MouseWheelDetails details;
        details.deltaX = dx;
        details.deltaY = dy;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = inertial;
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll,
                                      now, { x, y }, now, 1, false);
        // Called through the base class, where the method is public; being virtual, it still runs
        // the roll's override.
        static_cast<juce::Component&> (roll).mouseWheelMove (event, details);
    }

    std::string chosen() { return roll.getTools().getChordTool().getSelectedChordType().name; }
};
} // namespace rollchordwheeltest

using rollchordwheeltest::RollChordWheelTest;

TEST_F (RollChordWheelTest, TheStampToolsWheelStepsTheChordFamilyAndInversion)
{
    auto& tool = roll.getTools().getChordTool();
    // A copy, so it keeps the zoom and scroll from before the wheel events.
    const auto view = roll.getViewport();

    wheel (500.0f, 300.0f, 0.0f, 1.0f);
    EXPECT_EQ (chosen(), "Minor");
    wheel (500.0f, 300.0f, 0.0f, -1.0f);
    // Two notches down from "Minor" (index 1): the first gives "Major", the second wraps to the
    // last triad.
    wheel (500.0f, 300.0f, 0.0f, -1.0f);
    EXPECT_EQ (chosen(), "Sus4");

    wheel (500.0f, 300.0f, 0.0f, 1.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (tool.chordFamilyIndex, 3);
    EXPECT_EQ (chosen(), "MinMaj7"); // Sus4's index 5 in 7ths

    // Shift with the larger horizontal delta uses that one
    wheel (500.0f, 300.0f, 1.0f, 0.2f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (tool.chordInversion, 1);
    // With no horizontal delta, Shift uses the vertical one.
    wheel (500.0f, 300.0f, 0.0f, -1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (tool.chordInversion, 0);

    // The chord steps leave the view where it was, start the animation timer and leave chordSettingsChanged
    EXPECT_EQ (roll.getViewport().getZoomX(), view.getZoomX());
    EXPECT_EQ (roll.getViewport().getScrollRow(), view.getScrollRow());
    // A timer that is not running reports an interval of 0.
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0);
    EXPECT_FALSE (tool.chordSettingsChanged);

    // Momentum events change nothing
    wheel (500.0f, 300.0f, 0.0f, 1.0f, {}, true, true);
    EXPECT_EQ (chosen(), "MinMaj7");
}

TEST_F (RollChordWheelTest, AltTheKeyStripAndOtherToolsScrollTheViewInstead)
{
    const auto rowBefore = roll.getViewport().getScrollRow();
    const auto zoomBefore = roll.getViewport().getZoomY();

    // Alt zooms the rows as always
    wheel (500.0f, 300.0f, 0.0f, 1.0f, juce::ModifierKeys::altModifier);
    EXPECT_EQ (chosen(), "Major");
    EXPECT_NE (roll.getViewport().getZoomY(), zoomBefore);

    // Over a key of the strip the wheel scrolls the rows
    EXPECT_TRUE (roll.isStampKeyClick (20.0f, 300.0f));
    EXPECT_FALSE (roll.isStampKeyClick (43.0f, 300.0f)); // the strip's edge band
    EXPECT_FALSE (roll.isStampKeyClick (20.0f, 40.0f)); // the header
    // The same point that counted as a key just above.
    wheel (20.0f, 300.0f, 0.0f, 1.0f);
    EXPECT_EQ (chosen(), "Major");
    EXPECT_NE (roll.getViewport().getScrollRow(), rowBefore);

    roll.getToolState().currentTool = RollTool::pencil;
    EXPECT_FALSE (roll.isStampKeyClick (20.0f, 300.0f));
    wheel (500.0f, 300.0f, 0.0f, 1.0f);
    EXPECT_EQ (chosen(), "Major");
}

TEST_F (RollChordWheelTest, TheCompactBarsStepAndTheBuilderWorkThroughTheRoll)
{
    // 0 steps the family and 1 the chord, in the compact bar's numbering.
    roll.stepChordToolSelection (0, 1);
    EXPECT_EQ (roll.getTools().getChordTool().chordFamilyIndex, 3);
    EXPECT_TRUE (roll.getTools().getChordTool().chordSettingsChanged);
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0);

    // From index 0 the step wraps to the last of the 7ths, index 8.
    roll.stepChordToolSelection (1, -1);
    EXPECT_EQ (chosen(), "Min6");

    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
    // The note was added to the store alone. Without this sync the working copy would not hold it,
    // and the lookup below, whose result is dereferenced unchecked, would find nothing.
    roll.getWorkingCopy().syncNotesFromStore();
    const auto anchor = *roll.getWorkingCopy().findWorkingNote (id);
    const auto chord = roll.getTools().getChordBuilder().getChordNotesFor (anchor);
    // The anchor is left out: intervals 3, 7 and 9 over pitch 60 give three more notes.
    ASSERT_EQ (chord.size(), 3u); // 63 67 69
    EXPECT_EQ (chord[0].pitch, 63);

    std::vector<NoteData> sounding;
    roll.getTools().getChordBuilder().assembleChordWithAnchor (anchor, chord, sounding);
    EXPECT_EQ (sounding.size(), 4u);
    // No anchor note exists here, so the root is made as well and the count is four.
    EXPECT_EQ (roll.getTools().getChordBuilder().makeChordNotesAt (48, 0.0, 1.0).size(), 4u);
    // Only getChordNotesFor adds to the count; assembling from its result and making a chord at a
    // pitch do not.
    EXPECT_EQ (roll.getTools().getChordBuilder().getChordNotesRebuilds(), 1);
}

#include "support/RollContextFixture.h"

#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/panels/RollPatternSwitch.h"

using namespace velmora::ui;

namespace
{
class RollPatternSwitchContextTest : public velmora::test::RollContextFixture
{
};
} // namespace

// Showing another store (or the same at another offset) ends the canvas's transient edits once, takes the store and
// the offset, reads its notes into the working copy and repaints; showing what is already shown does nothing. The
// loop and the trigger mark go to the playback state, each with a repaint
TEST_F (RollPatternSwitchContextTest, APatternSwitchEndsTheEditsOnceAndLoadsTheOtherStore)
{
    RollLfoEdit lfoEdit;
    int ends = 0;
    RollPatternSwitch patterns { context, playback, lfoEdit };
    patterns.endTransientEdits = [&ends] { ++ends; };

    patterns.setSequence (store, 0.0);
    EXPECT_EQ (ends, 0);
    EXPECT_EQ (services.repaints, 0);

    NoteSequence other;
    NoteData note;
    note.start = 2.0;
    note.length = 1.0;
    note.pitch = 64;
    other.addNote (note);

    patterns.setSequence (other, 16.0);
    EXPECT_EQ (ends, 1);
    EXPECT_EQ (document.getStore(), &other);
    ASSERT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.notes.front().pitch, 64);
    EXPECT_DOUBLE_EQ (patterns.getPatternOffset(), 16.0);
    EXPECT_EQ (services.repaints, 1);

    patterns.setSequence (other, 16.0);
    EXPECT_EQ (ends, 1);
    patterns.setSequence (other, 8.0);
    EXPECT_EQ (ends, 2);
    EXPECT_DOUBLE_EQ (patterns.getPatternOffset(), 8.0);

    RollPatternLoop loop;
    loop.start = 4.0;
    loop.handSetEnd = 8.0;
    loop.endSetByHand = true;
    loop.off = false;
    patterns.setPatternLoop (loop);
    EXPECT_TRUE (playback.getPatternLoop() == loop);
    patterns.setTriggerPatternMark (true);
    EXPECT_TRUE (playback.isTriggerPattern());
    EXPECT_EQ (services.repaints, 4);

    document.setStore (store); // the store the fixture's document keeps
}

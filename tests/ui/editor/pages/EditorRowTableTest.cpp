/*
 * Checks that a newly opened editor takes the saved row table and the fold to scale from the
 * processor, and that its timer keeps the key strip at the user's width. The first two tests
 * change the processor between closing one window and opening the next, then look at the new roll.
 * The timer test needs no second window: it changes an app setting and runs the tick by hand.
 */
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <functional>

using namespace velmora::ui;
using namespace editortest;

namespace
{
struct EditorRowTable : EditorFixture
{
    /** A new editor on the fixture's processor, as a host opens the window again; beforeOpening changes the
        processor once the old window has written its state back.
    */
    void reopenEditor (const std::function<void()>& beforeOpening)
    {
        editor.reset();
        beforeOpening();
        editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        // The fixture's services were installed in the editor that is now gone, so the new one
        // needs them too.
        services.install (*editor);
    }
};

TEST_F (EditorRowTable, TheSavedRowTableComesBackIntoTheRollAndWidensItsKeyStrip)
{
    reopenEditor (
        [this]
        {
            auto lists = processor.getScrivetState().getLists();
            lists.customNotes = { { 36, { "Kick drum left hand", true, 0xff3366ffu } } };
            processor.getScrivetState().setLists (lists);
        });

    auto& roll = editor->getPianoRoll();
    const auto& rows = roll.getPaintPass().getHeaderChrome().getRowSettings();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows.at (36).customName, "Kick drum left hand");
    EXPECT_TRUE (rows.at (36).autoColour);
    EXPECT_EQ (rows.at (36).colour, 0xff3366ffu);
    // 46 is the strip's width when the user has set none, as the timer test below shows. The long
    // name has to push it wider.
    EXPECT_GT (roll.getViewport().getKeyWidth(), 46);

    // Restoring the roll left the processor's saved list as it was
    EXPECT_EQ (processor.getScrivetState().getLists().customNotes.size(), 1u);
}

TEST_F (EditorRowTable, ASavedFoldToScaleFoldsTheRollAtItsFirstPaint)
{
    reopenEditor (
        [this]
        {
            auto& settings = processor.getSettings();
            settings.scaleHighlight.store (true);
            settings.scaleRoot.store (0);
            settings.scaleMode.store (0);
            settings.scaleFold.store (true);
        });

    auto& roll = editor->getPianoRoll();
    roll.setSize (1000, 600);
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    juce::Graphics g (image);
    // The roll is painted into an image, so no window is needed. The fold is looked at only after
    // this paint.
    roll.paintEntireComponent (g, false);

    EXPECT_TRUE (roll.getKeyScale().isFolded());
    // A seven-note scale such as C major keeps 75 of the 128 MIDI notes: ten whole octaves give
    // 70, and notes 120 to 127 add C, D, E, F and G.
    EXPECT_EQ (roll.getViewport().getRowCount(), 75);
}
TEST_F (EditorRowTable, TheTimerKeepsTheKeyStripToTheUsersWidth)
{
    auto& roll = editor->getPianoRoll();
    getAppSettings().setInt ("pianoKeyUserWidth", 90, false);
    editor->runTimerTick();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 90);

    // A width of 0 means the user has set none, and the strip goes back from 90 to 46.
    getAppSettings().setInt ("pianoKeyUserWidth", 0, false);
    editor->runTimerTick();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 46);
}

} // namespace

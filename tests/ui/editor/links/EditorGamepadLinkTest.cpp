// The standalone window hands the game controller's polls to its roll: a press of A on the showing roll places a
// note; while the roll is not showing the polls go nowhere. A plug-in's window leaves the controller alone.

#include "ui/editor/shell/StandaloneEditorTestSupport.h"

#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/platform/GamepadManager.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
class EditorGamepadLink : public editortest::StandaloneEditorFixture
{
protected:
    /** Holds A for eleven polls and lets it go, as the poller reports it. */
    static void pressA()
    {
        auto& pad = GamepadManager::getInstance();
        ASSERT_TRUE (pad.onUpdate != nullptr);
        GamepadState state;
        state.connected = true;

        for (int poll = 0; poll < 12; ++poll)
        {
            const bool down = poll < 11;
            ButtonEdges edges;
            edges.aPressed = down && ! state.buttonA;
            edges.aReleased = ! down && state.buttonA;
            state.buttonA = down;
            pad.onUpdate (state, edges);
        }
    }

    size_t standaloneNoteCount() { return standalone->getDocument().getMainSequence().copyNotes().size(); }
};

TEST_F (EditorGamepadLink, APressOfAOnTheShowingRollPlacesANoteAndNothingWhileItIsHidden)
{
    openStandalone (2, 0);
    standaloneEditor->setSize (1400, 850);

    // Not on screen: the roll is not showing, the press goes nowhere
    const auto before = standaloneNoteCount();
    pressA();
    EXPECT_EQ (standaloneNoteCount(), before);

    standaloneEditor->addToDesktop (0);
    standaloneEditor->setVisible (true);
    ASSERT_TRUE (standaloneEditor->getPianoRoll().isShowing());

    pressA();
    EXPECT_EQ (standaloneNoteCount(), before + 1);

    // The window that goes takes its callback with it
    standaloneEditor.reset();
    EXPECT_TRUE (GamepadManager::getInstance().onUpdate == nullptr);
}

TEST_F (EditorGamepadLink, APluginsWindowLeavesTheControllerAlone)
{
    // The fixture's own editor runs as a plug-in
    EXPECT_TRUE (GamepadManager::getInstance().onUpdate == nullptr);
}
} // namespace

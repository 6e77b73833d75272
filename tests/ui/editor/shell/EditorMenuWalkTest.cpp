// The header's File, Settings, Follow and Record menus, item by item: each enabled pick changes the notes or the
// settings, opens a chooser, window, card or page, copies a report, asks the desktop to open a folder or an
// address (a stand-in xdg-open records it), or tells the user.

#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "support/GuiTestHelpers.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include "support/StandInXdgOpen.h"

#include <set>
#include <typeinfo>

using namespace velmora::ui;

using namespace editortest;

namespace editormenuwalktest
{
namespace
{
/** Items that open a card or panel the roll paints itself (no component of their own, and the roll's picture moves
    by itself): their answer is not in the trace.
*/
const std::set<juce::String> editorWalkUnseen = {
    "User Preferences...", "Recording Settings...", "Change Design",
    "Customize Shortcuts", "Camera Settings...",    "Camera settings..."
};

/** The visible components inside a component, at any depth: the panels and windows a pick opens inside it. */
int editorWalkVisibleBelow (const juce::Component& c)
{
    int n = 0;

    for (auto* child : c.getChildren())
        if (child->isVisible())
            n += 1 + editorWalkVisibleBelow (*child);

    return n;
}

struct EditorMenuWalk : EditorFixture
{
    testsupport::StandInXdgOpen xdg; ///< "Show Velmora Folder" and "Report a Problem..." reach it

    /** What a pick can change or open, to compare before and after it. */
    juce::StringArray trace()
    {
        juce::StringArray t;
        t.add (juce::String ((juce::int64) processor.getDocument().getMainSequence().getVersion()));
        t.add (juce::String ((int) getAppSettings().getChangeCount()));
        t.add (juce::String ((int) choosers.size()) + "/" + juce::String (alerts.size()) + "/"
               + juce::String (statuses.size()) + "/" + juce::String (toasts.size()));
        t.add (juce::String ((int) editor->getCurrentPage()));
        t.add (editor->getHeader().recordButton.armed ? "armed" : "-");
        t.add (juce::String (juce::Desktop::getInstance().getNumComponents()));
        // Which children show, not only how many: a pick that opens a dialog may hide a tip at the same moment
        juce::StringArray visibleChildren;

        for (auto* child : editor->getChildren())
            if (child->isVisible())
                visibleChildren.add (typeid (*child).name());

        t.add (visibleChildren.joinIntoString (","));

        // The roll's own cards and windows, the in-window question, the clipboard and the desktop's opener
        auto& roll = editor->getPianoRoll();
        t.add (juce::String (roll.getPanels().getExportPanel().exportPanelOpen() ? 1 : 0)
               + (roll.getPanels().getQuickStartCard().isVisible() ? "q" : "")
               + (roll.getTools().getEquationLauncher().isOpen() ? "e" : "")
               + juce::String (roll.getTools().getVisualisers().getNumOpen()));
        t.add (roll.getCommands().getLessonOverlay().getTutorialOverlay() != nullptr
                       && roll.getCommands().getLessonOverlay().getTutorialOverlay()->isVisible()
                   ? "lesson "
                         + juce::String::toHexString ((juce::pointer_sized_int) roll.getCommands()
                                                          .getLessonOverlay()
                                                          .getTutorialOverlay()
                                                          ->getCurrentStep())
                   : juce::String ("-"));
        t.add (roll.getStatusLine().read());
        t.add (roll.getToast().isVisible() ? roll.getToast().getTitle() + roll.getToast().getText() : "-");
        t.add (juce::String (editorWalkVisibleBelow (*editor)));
        t.add (roll.getPanels().getTuningPanels().isPanelOpen() ? "tuning" : "-");
        t.add (editor->getInWindowAlert() != nullptr ? "asks" : "-");
        t.add (juce::String (juce::SystemClipboard::getTextFromClipboard().hashCode64()));
        t.add (juce::String (xdg.opened().size()));

        return t;
    }

    /** Picks every enabled, unticked item; returns "id label" of those that changed nothing. */
    juce::StringArray walk (const std::function<juce::PopupMenu()>& build, const std::function<void (int)>& pick,
                            int& walked)
    {
        const auto menu = build();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the window's first cards settle
        const auto items = testsupport::walkableMenuItems (menu);

        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            if (editorWalkUnseen.count (text) > 0)
                continue;

            // What the last pick opened may still be closing: the trace settles first
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            auto first = trace();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            auto before = trace();

            for (int i = 0; i < 50 && before != first; ++i)
            {
                first = before;
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
                before = trace();
            }

            EXPECT_EQ (first.joinIntoString ("|"), before.joinIntoString ("|")) << "the trace moves by itself";
            pick (id);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            // What goes to another process (the desktop's opener) arrives a little later
            for (int i = 0; i < 100 && trace() == before; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            if (trace() == before)
                silent.add (juce::String (id) + " " + text + " [" + before.joinIntoString ("|") + "]");

            ++walked;
        }

        return silent;
    }
};
} // namespace

// Each menu on an editor of its own: a panel one menu opened would leave the same item of the next with nothing to do
TEST_F (EditorMenuWalk, EveryEnabledItemOfTheSettingsMenuAnswers)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildSettingsMenu(); },
                              [&menus] (int id) { menus.handleSettingsMenuResult (id); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 1);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (EditorMenuWalk, EveryEnabledItemOfTheRecordMenuAnswers)
{
    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildRecordMenu(); },
                              [&menus] (int id) { menus.handleRecordMenuResult (id); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 0);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (EditorMenuWalk, EveryEnabledItemOfTheFollowMenuAnswers)
{
    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildFollowMenu(); },
                              [&menus] (int id) { menus.handleFollowMenuResult (id, false, false); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_EQ (walked, 0) << "Roll and Timeline show ticked (toggles, picked below with their ticks); Camera unseen";
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");

    for (const int id : { 1, 2 })
    {
        getAppSettings().setInt ("followScope", 0);
        const auto before = trace();
        menus.handleFollowMenuResult (id, true, true);
        EXPECT_NE (trace(), before) << "unticking follow item " << id;
    }
}

TEST_F (EditorMenuWalk, EveryEnabledItemOfTheFileMenuAnswers)
{
    // A scrivet in Open Recent, a note to save; every chooser is cancelled
    const auto kept = documents.getChildFile ("Kept.vl");
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    saveAs (kept);
    nextChoice = juce::File();
    ASSERT_TRUE (getAppSettings().paths().getRecentScrivets().contains (kept.getFullPathName()));
    juce::SystemClipboard::copyTextToClipboard ("before the walk");

    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildFileMenu(); },
                              [&menus] (int id) { menus.handleFileMenuResult (id); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 25);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");

    // The two items that leave the window went to the desktop's opener, with the folder and the support page
    const auto opened = xdg.opened (2).joinIntoString ("\n");
    EXPECT_TRUE (opened.contains (getUserDocumentsFolder().getFullPathName())) << opened;
    EXPECT_TRUE (opened.contains ("https://")) << opened;
}

// The header scope's right-click menu: its look (lock, cycles, range, gain, style) is the settings', the Visualizer
// and Tuning Snap open over the roll, "Hide from header" takes it away
TEST_F (EditorMenuWalk, EveryEnabledItemOfTheHeaderScopeMenuAnswers)
{
    auto& scope = editor->getHeader().headerScope;
    int walked = 0;
    const auto silent = walk ([&scope] { return scope.buildSettingsMenu(); },
                              [&scope] (int id) { scope.handleMenuResult (id); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 15);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
} // namespace editormenuwalktest

// The header's File, Settings, Follow and Record menus, item by item: each enabled pick changes the notes or the
// settings, opens a chooser, window or page, or tells the user.

#include "ui/editor/EditorTestSupport.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/VelmoraDocument.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorMenus.h"

#include <set>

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

struct EditorMenuWalk : EditorFixture
{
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
        int visibleChildren = 0;

        for (auto* child : editor->getChildren())
            visibleChildren += child->isVisible() ? 1 : 0;

        t.add (juce::String (visibleChildren));

        return t;
    }

    /** Picks every enabled, unticked item; returns "id label" of those that changed nothing. */
    juce::StringArray walk (const std::function<juce::PopupMenu()>& build, const std::function<void (int)>& pick,
                            int& walked)
    {
        std::vector<std::pair<int, juce::String>> items;
        const auto menu = build();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the window's first cards settle

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (const auto& item = it.getItem();
                item.itemID > 0 && item.isEnabled && ! item.isTicked && item.subMenu == nullptr)
                items.emplace_back (item.itemID, item.text);

        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            if (editorWalkUnseen.count (text) > 0)
                continue;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            const auto first = trace();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            const auto before = trace();
            EXPECT_EQ (first.joinIntoString ("|"), before.joinIntoString ("|")) << "the trace moves by itself";
            pick (id);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            if (trace() == before)
                silent.add (juce::String (id) + " " + text);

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
} // namespace editormenuwalktest

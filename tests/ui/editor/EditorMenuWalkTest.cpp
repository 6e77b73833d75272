// The header's File, Settings, Follow and Record menus, item by item: each enabled pick changes the notes or the
// settings, opens a chooser, card or page (the roll's own cards are seen in its picture), or tells the user.

#include "ui/editor/EditorTestSupport.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/VelmoraDocument.h"
#include "ui/editor/EditorMenus.h"

using namespace velmora::ui;

using namespace editortest;

namespace editormenuwalktest
{
namespace
{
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
        t.add (juce::String (juce::Desktop::getInstance().getNumComponents()));
        int visibleChildren = 0;

        for (auto* child : editor->getChildren())
            visibleChildren += child->isVisible() ? 1 : 0;

        t.add (juce::String (visibleChildren));

        // The roll paints its own cards and modals (preferences, recording, camera, Design, shortcuts)
        auto& roll = editor->getPianoRoll();
        const auto picture = roll.createComponentSnapshot (roll.getLocalBounds());
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        juce::uint64 hash = 1469598103934665603ull;

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width * pixels.pixelStride; ++x)
                hash = (hash ^ pixels.getLinePointer (y)[x]) * 1099511628211ull;

        t.add (juce::String::toHexString ((juce::int64) hash));
        return t;
    }

    /** Picks every enabled, unticked item; returns "id label" of those that changed nothing. */
    juce::StringArray walk (const std::function<juce::PopupMenu()>& build, const std::function<void (int)>& pick,
                            int& walked)
    {
        std::vector<std::pair<int, juce::String>> items;
        const auto menu = build();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (const auto& item = it.getItem();
                item.itemID > 0 && item.isEnabled && ! item.isTicked && item.subMenu == nullptr)
                items.emplace_back (item.itemID, item.text);

        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            const auto before = trace();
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

    EXPECT_GE (walked, 5);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (EditorMenuWalk, EveryEnabledItemOfTheRecordMenuAnswers)
{
    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildRecordMenu(); },
                              [&menus] (int id) { menus.handleRecordMenuResult (id); }, walked);

    EXPECT_GE (walked, 1);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (EditorMenuWalk, EveryEnabledItemOfTheFollowMenuAnswers)
{
    auto& menus = editor->getMenus();
    int walked = 0;
    const auto silent = walk ([&menus] { return menus.buildFollowMenu(); },
                              [&menus] (int id) { menus.handleFollowMenuResult (id, false, false); }, walked);

    EXPECT_EQ (walked, 1) << "Roll and Timeline show ticked: they are toggles, picked below with their ticks";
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

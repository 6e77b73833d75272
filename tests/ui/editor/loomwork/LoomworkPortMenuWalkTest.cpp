// The rack page's port menus and line-map menus, item by item, on an editor whose rack plays recorders: every
// input and output port of every layer card and every line of the INPUT card's map menu. Each enabled, unticked
// pick changes the rack (the processor's saved state), opens the next menu or a window, or tells the user.

#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

#include <set>

using namespace velmora::ui;

namespace loomworkportmenuwalktest
{
namespace
{
/** One menu the walk opens: where, and how the page opens it. */
struct PortWalkMenu
{
    juce::String name;
    std::function<void()> open;
};

/** The visible components inside a component, at any depth: the windows, editors and pickers a pick opens. */
int portWalkVisibleBelow (const juce::Component& c)
{
    int n = 0;

    for (auto* child : c.getChildren())
        if (child->isVisible())
            n += 1 + portWalkVisibleBelow (*child);

    return n;
}

void portWalkCollectVisible (juce::Component& c, std::set<juce::Component*>& out)
{
    for (auto* child : c.getChildren())
        if (child->isVisible())
        {
            out.insert (child);
            portWalkCollectVisible (*child, out);
        }
}

/** Picks this rack leaves as they are, with the reason. */
const std::set<std::pair<juce::String, int>> portWalkKeeps = {
    // A copy's output menu ticks nothing; its copy plays with the layer already, so that pick keeps it there
    { "L1 out 1", 100 },
};

struct LoomworkPortMenuWalk : editortest::RackEditorFixture
{
    int layer = -1;
    std::vector<LoomworkMenu> shown;
    std::function<void (int)> lastPick;

    void SetUp() override
    {
        RackEditorFixture::SetUp();

        // A recorder layer of two copies, its expression split into lines
        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;
        ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 2, message)) << message;
        bridge().onSetExpressionSplit (layer, true);

        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> pick)
        {
            shown.push_back (menu);
            lastPick = std::move (pick);
        };
        refresh();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }

    /** The page reads the rack again, as its timer does. */
    void refresh()
    {
        page().pollSnapshot();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** The windows on the desktop that show: a pick may show again a window an earlier pick opened and the walk
        hid. */
    static int visibleWindows()
    {
        int count = 0;

        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            count += juce::Desktop::getInstance().getComponent (i)->isVisible() ? 1 : 0;

        return count;
    }

    /** What a pick can change or open, to compare before and after it. */
    juce::String trace()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::StringArray { juce::MD5 (block).toHexString(),
                                   juce::String ((int) shown.size()),
                                   juce::String ((int) choosers.size()) + "/" + juce::String (alerts.size()) + "/"
                                       + juce::String (statuses.size()) + "/" + juce::String (toasts.size()),
                                   juce::String (visibleWindows()),
                                   juce::String ((int) editor->getCurrentPage()),
                                   juce::String (portWalkVisibleBelow (*editor)),
                                   juce::String (portWalkVisibleBelow (page())) }
            .joinIntoString ("|");
    }

    /** The menus of every port of the layer cards, and the INPUT card's line-map menus. */
    std::vector<PortWalkMenu> menus()
    {
        std::vector<PortWalkMenu> list;
        const auto& tables = page().getPortTables();

        for (const auto& [card, roles] : tables.inputPortRoles)
            for (int port = 0; port < (int) roles.size(); ++port)
                if (roles[(size_t) port].kind != 0)
                    list.push_back ({ card + " in " + juce::String (port),
                                      [this, card = card, port] { page().showPortMenu (card, port, false, {}); } });

        for (const auto& [card, roles] : tables.outputPortRoles)
            for (int port = 0; port < (int) roles.size(); ++port)
                list.push_back ({ card + " out " + juce::String (port),
                                  [this, card = card, port] { page().showPortMenu (card, port, true, {}); } });

        for (int source = 1; source <= 6; ++source)
            list.push_back (
                { "line map " + juce::String (source), [this, source] { page().showLineMapMenu (source, {}); } });

        return list;
    }

    /** The enabled, unticked items of the last menu shown. */
    std::vector<std::pair<int, juce::String>> itemsShown() const
    {
        std::vector<std::pair<int, juce::String>> items;
        std::function<void (const std::vector<LoomworkMenu::Item>&)> collect =
            [&items, &collect] (const std::vector<LoomworkMenu::Item>& level)
        {
            for (const auto& item : level)
                if (item.kind == LoomworkMenu::Item::Kind::submenu && item.enabled)
                    collect (item.items);
                else if (item.kind == LoomworkMenu::Item::Kind::item && item.id > 0 && item.enabled && ! item.ticked)
                    items.emplace_back (item.id, item.text);
        };

        if (! shown.empty())
            collect (shown.back().items);

        return items;
    }
};
} // namespace

TEST_F (LoomworkPortMenuWalk, EveryEnabledItemOfThePortAndLineMapMenusAnswers)
{
    int menusWalked = 0, walked = 0;
    juce::StringArray silent;

    for (const auto& menu : menus())
    {
        shown.clear();
        menu.open();

        if (shown.empty())
            continue; // the port opens no menu of its own (a window, or nothing to choose)

        ++menusWalked;

        for (const auto& [id, text] : itemsShown())
        {
            if (portWalkKeeps.count ({ menu.name, id }) > 0)
                continue;

            // The menu again, as the rack is now; an item a pick before took away is not there to pick
            refresh();
            shown.clear();
            menu.open();
            const auto now = itemsShown();

            if (std::find (now.begin(), now.end(), std::make_pair (id, text)) == now.end())
                continue;

            const auto pick = lastPick;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            std::set<juce::Component*> shownBefore;
            portWalkCollectVisible (*editor, shownBefore);
            portWalkCollectVisible (page(), shownBefore); // the page's own, also while another page shows
            const auto before = trace();
            pick (id);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            if (trace() == before)
                silent.add (menu.name + ": " + juce::String (id) + " " + text);

            ++walked;
            juce::PopupMenu::dismissAllActiveMenus();

            // A panel, picker or editor the pick opened inside the window goes, so that the next pick's shows
            std::set<juce::Component*> shownAfter;
            portWalkCollectVisible (*editor, shownAfter);
            portWalkCollectVisible (page(), shownAfter);

            for (auto* c : shownAfter)
                if (shownBefore.count (c) == 0)
                    c->setVisible (false);

            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if (auto* w = dynamic_cast<juce::TopLevelWindow*> (juce::Desktop::getInstance().getComponent (i)))
                    w->setVisible (false);
        }
    }

    ::testing::Test::RecordProperty ("menus", menusWalked);
    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (menusWalked, 6);
    EXPECT_GE (walked, 20);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
} // namespace loomworkportmenuwalktest

// Which notes reach a layer, and which channels it plays, from the rack page as a musician reaches them: a
// right-click on the NOTES wire into the layer and a click on the layer card's NOTES port, through the page and the
// editor's bridge, with the picks changing the layer's note filter.

#include "support/GuiTestHelpers.h"
#include "support/RackTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"

#include <deque>

using namespace velmora::ui;

namespace loomworknotefiltermenubridgetest
{
namespace
{
/** The id of the item with this text, searched through the submenus; 0 when there is none. */
int idOfItem (const std::vector<LoomworkMenu::Item>& items, const juce::String& text)
{
    for (const auto& item : items)
    {
        if (item.kind == LoomworkMenu::Item::Kind::item && item.text == text)
            return item.id;

        if (const int id = idOfItem (item.items, text); id != 0)
            return id;
    }

    return 0;
}

/** An editor on a prepared processor whose rack plays a recorder layer; each menu shown is answered with the
    item whose text waits first in line (dismissed when it has no such item). */
struct LoomworkNoteFilterMenuBridge : editortest::RackEditorFixture
{
    int layer = -1;
    juce::String card;
    std::vector<LoomworkMenu> shown;
    std::deque<juce::String> picks;

    void SetUp() override
    {
        RackEditorFixture::SetUp();

        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;
        ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 1, message)) << message;
        card = "L" + juce::String (layer);

        editor->getLoomworkBridge().launchMenu =
            [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            shown.push_back (menu);
            juce::String text;

            if (! picks.empty())
            {
                text = picks.front();
                picks.pop_front();
            }

            answer (idOfItem (menu.items, text));
        };
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPage& page() { return editor->getLoomworkPage(); }
    LoomworkCanvas& canvas() { return page().getCanvas(); }
    velmora::processor::rack::LayerSettings& settings() { return processor.getRacks().getRackLayer (layer).settings; }

    /** A fresh snapshot, seen at a zoom that shows the ports' menus. */
    void poll()
    {
        page().pollSnapshot();
        canvas().setView (1.0f, {});
    }

    juce::String headerOfLast() const
    {
        return shown.empty() || shown.back().items.empty() ? juce::String() : shown.back().items.front().text;
    }

    /** A press and release of the mouse at a point of the canvas. */
    void click (juce::Point<float> at, bool right)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier
                                                            : juce::ModifierKeys::leftButtonModifier),
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &canvas(), &canvas(), now, at, now, 1, false);
        canvas().mouseDown (e);
        canvas().mouseUp (e);
    }

    /** Right-clicks the middle of the NOTES wire from INPUT into the layer; false when the page shows none. */
    bool rightClickNotesWire (std::initializer_list<juce::String> answers)
    {
        poll();
        const auto& links = canvas().getLinks();

        for (int i = 0; i < (int) links.size(); ++i)
            if (links[(size_t) i].fromCard == "in" && links[(size_t) i].toCard == card)
                if (const auto middle = canvas().getWires().linkMidpoint (i);
                    middle.has_value() && canvas().getHitAreas().linkAt (*middle) == i)
                {
                    picks = answers;
                    click (*middle, true);
                    return true;
                }

        return false;
    }

    /** Clicks the label of the layer card's NOTES port; false when the card shows no menu there. */
    bool clickNotesPort (std::initializer_list<juce::String> answers)
    {
        poll();
        const auto* layerCard = canvas().findCard (card);

        if (layerCard == nullptr || layerCard->inputs.empty() || ! layerCard->inputs.front().hasMenu)
            return false;

        picks = answers;
        click (canvas().getHitAreas().portMenuBounds (*layerCard, 0, false).getCentre(), false);
        return true;
    }
};
} // namespace

TEST_F (LoomworkNoteFilterMenuBridge, TheNotesWireIntoALayerOpensWhichNotesReachItAndItsPicksChangeTheFilter)
{
    poll();
    page().connectPorts ("in", 0, card, 0);

    // From C4 below a highest key of 59 stops at 59
    settings().zhi.store (59);
    ASSERT_TRUE (rightClickNotesWire ({ "Keys / velocities...", "From C4" }))
        << "no NOTES wire into " << card << ": " << statuses.joinIntoString ("|");
    ASSERT_EQ (shown.size(), 2u) << "the wire's menu, then the note filter's";
    EXPECT_NE (idOfItem (shown[0].items, "Insert a note filter  (keys / velocities)"), 0);
    EXPECT_EQ (headerOfLast(), "Which notes reach layer 2");
    EXPECT_EQ (settings().zlo.load(), 59);
    EXPECT_EQ (settings().zhi.load(), 59);

    // Channel 3 alone, then again: no channel left, which is every channel
    const struct
    {
        const char* pick;
        unsigned mask;
    } channels[] = { { "Channel 3", 1u << 3 }, { "Channel 3", 0xffffu } };

    for (const auto& c : channels)
    {
        shown.clear();
        ASSERT_TRUE (rightClickNotesWire ({ "Keys / velocities...", c.pick }));
        ASSERT_EQ (shown.size(), 2u);
        EXPECT_EQ (headerOfLast(), "Which notes reach layer 2");
        EXPECT_EQ (settings().chans.load() & 0xffffu, c.mask) << c.pick;
    }

    // Its last item lets every note through again
    settings().vlo.store (64);
    ASSERT_TRUE (rightClickNotesWire ({ "Keys / velocities...", "Remove the note filter  (every note again)" }));
    EXPECT_EQ (settings().zlo.load(), 0);
    EXPECT_EQ (settings().zhi.load(), 127);
    EXPECT_EQ (settings().vlo.load(), 1);
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkNoteFilterMenuBridge, TheLayersNotesPortOpensWhichChannelsItPlays)
{
    const struct
    {
        const char* pick;
        unsigned mask;
    } cases[] = { { "Channel 3", 1u << 3 }, { "Channel 3", 0xffffu } };

    for (const auto& c : cases)
    {
        shown.clear();
        ASSERT_TRUE (clickNotesPort ({ c.pick })) << card << " shows no NOTES port menu";
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (headerOfLast(), "Which channels layer 2 plays");
        EXPECT_EQ (settings().chans.load() & 0xffffu, c.mask) << c.pick;
    }
}

} // namespace loomworknotefiltermenubridgetest

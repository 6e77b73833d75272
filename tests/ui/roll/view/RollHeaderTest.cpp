#include "ui/roll/view/RollHeader.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/paint/RollCanvasLayers.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollKeyboard.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
class RollHeaderTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        NoteEdits::addNoteAt (store, 70, 1.0, 2.0);
        NoteEdits::addNoteAt (store, 64, 3.5, 1.0);
        roll.getPlayback().setLoop (true, 2.0, 6.0);
    }

    juce::Image blankFrame() const { return { juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true }; }

    juce::Image paintRollOnly()
    {
        auto image = blankFrame();
        juce::Graphics g (image);
        static_cast<juce::Component&> (roll).paint (g);
        return image;
    }

    juce::Image paintWholeTree()
    {
        auto image = blankFrame();
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return image;
    }

    /** The frame as one component painted it before its chrome became children: the roll's paint (the frame's
        work, its background and its first layers), then every later layer of the pass in order into the same
        Graphics. A tree paint afterwards closes the frame the roll's paint opened.
    */
    juce::Image paintInOnePass()
    {
        auto image = blankFrame();
        {
            juce::Graphics g (image);
            static_cast<juce::Component&> (roll).paint (g);
            const auto& layers = roll.getPaintPass().getLayers().getLayers();
            bool afterRollsOwn = false;

            for (const auto& layer : layers)
            {
                afterRollsOwn = afterRollsOwn || juce::String (layer.name) == "drawBeatNumbers";

                if (afterRollsOwn)
                    layer.paint (roll, g);
            }
        }

        paintWholeTree();
        return image;
    }

    template <typename Child>
    Child* findChild()
    {
        for (auto* child : roll.getChildren())
            if (auto* found = dynamic_cast<Child*> (child))
                return found;

        return nullptr;
    }
};
} // namespace

TEST_F (RollHeaderTest, TheHeaderIsAChildThatTakesThePointerOnItsBandsAlone)
{
    const auto area = roll.getViewport().getNoteArea();
    ASSERT_GT (area.getY(), 0.0f);

    enum class Target
    {
        header,
        keyboard,
        roll
    };

    struct Case
    {
        const char* where;
        juce::Point<float> point;
        Target target;
    };

    const float top = area.getY();
    const float left = area.getX();
    const Case cases[] = {
        { "the top band", { 500.0f, 5.0f }, Target::header },
        { "the beat numbers' strip, its last row", { 500.0f, top - 1.0f }, Target::header },
        { "the header's first column right of the keys", { left, 20.0f }, Target::header },
        { "the header's right end (the tool buttons)", { (float) roll.getWidth() - 2.0f, 20.0f }, Target::header },
        { "the corner over the key column", { left - 1.0f, 20.0f }, Target::roll },
        { "the first row of the notes", { 500.0f, top }, Target::roll },
        { "the note area", { 500.0f, 300.0f }, Target::roll },
        { "a key", { 10.0f, 200.0f }, Target::keyboard },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        auto& target = testsupport::deepestComponentAt (roll, c.point);
        EXPECT_EQ (dynamic_cast<RollHeader*> (&target) != nullptr, c.target == Target::header);
        EXPECT_EQ (dynamic_cast<RollKeyboard*> (&target) != nullptr, c.target == Target::keyboard);
        EXPECT_EQ (&target == &roll, c.target == Target::roll);
    }

    // The header and the canvas layers cover the roll, so they paint in its coordinates; the canvas layers take
    // no pointer, and the stages lie in their paint order: header, canvas layers, keyboard
    auto* header = findChild<RollHeader>();
    auto* canvasLayers = findChild<RollCanvasLayers>();
    auto* keyboard = findChild<RollKeyboard>();
    ASSERT_NE (header, nullptr);
    ASSERT_NE (canvasLayers, nullptr);
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (header->getBounds(), roll.getLocalBounds());
    EXPECT_EQ (canvasLayers->getBounds(), roll.getLocalBounds());
    bool canvasLayersClick = true, canvasLayersChildrenClick = true;
    canvasLayers->getInterceptsMouseClicks (canvasLayersClick, canvasLayersChildrenClick);
    EXPECT_FALSE (canvasLayersClick);
    EXPECT_LT (roll.getIndexOfChildComponent (header), roll.getIndexOfChildComponent (canvasLayers));
    EXPECT_LT (roll.getIndexOfChildComponent (canvasLayers), roll.getIndexOfChildComponent (keyboard));

    // The header follows the roll's size
    roll.setSize (900, 500);
    EXPECT_EQ (header->getBounds(), roll.getLocalBounds());
    EXPECT_EQ (canvasLayers->getBounds(), roll.getLocalBounds());
}

TEST_F (RollHeaderTest, TheRollsOwnPaintLeavesTheHeaderBandsToItsHeader)
{
    const auto rollOnly = paintRollOnly();
    const auto tree = paintWholeTree();
    const auto area = roll.getViewport().getNoteArea().toNearestInt();
    const auto bands = juce::Rectangle<int>::leftTopRightBottom (area.getX(), 0, roll.getWidth(), area.getY());
    ASSERT_FALSE (bands.isEmpty());

    int bandPixelsPainted = 0, bandPixels = 0;

    for (int y = bands.getY(); y < bands.getBottom(); y += 3)
    {
        for (int x = bands.getX(); x < bands.getRight(); x += 3)
        {
            ++bandPixels;

            if (rollOnly.getPixelAt (x, y) != tree.getPixelAt (x, y))
                ++bandPixelsPainted;
        }
    }

    EXPECT_GT (bandPixelsPainted, bandPixels / 2)
        << "most of the header's bands are painted by the header, not by the roll's own paint";

    // The header alone paints its bands: painted by itself into an empty frame it leaves the note area empty
    auto* header = findChild<RollHeader>();
    ASSERT_NE (header, nullptr);
    auto alone = blankFrame();
    {
        juce::Graphics g (alone);
        header->paint (g);
    }

    EXPECT_GT (testsupport::differingPixels (alone, blankFrame()), 0);
    EXPECT_EQ (alone.getPixelAt (500, 300).getAlpha(), 0) << "no note-area pixel comes from the header";
}

TEST_F (RollHeaderTest, TheTreePaintsTheFrameTheLayersPaintInOnePass)
{
    // The quick action rail paints its first frame directly and the later ones from its picture: the frames
    // compared are later ones
    paintWholeTree();
    const auto tree = paintWholeTree();
    const auto onePass = paintInOnePass();
    EXPECT_EQ (testsupport::differingPixels (tree, onePass), 0);

    // Painting the tree twice gives the same frame (the roll's frame closes over its header and keyboard each time)
    EXPECT_EQ (testsupport::differingPixels (tree, paintWholeTree()), 0);
}

TEST_F (RollHeaderTest, APressOnTheHeaderGoesToAnOpenPanelBeforeTheHeadersControls)
{
    paintWholeTree();
    const auto trigger = roll.getPointerRouter().getHeaderStripPresses().areas.trigger;
    ASSERT_FALSE (trigger.isEmpty());
    ASSERT_NE (dynamic_cast<RollHeader*> (&testsupport::deepestComponentAt (roll, trigger.getCentre())), nullptr)
        << "the header takes the trigger button's presses";

    const auto click = [this] (juce::Point<float> p)
    {
        testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, p));
        testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, p));
    };

    // The open panel lies over the header: the press is the panel's and the trigger mode stays
    auto& panel = roll.getPanels().getPreferences().getPanelComponent();
    roll.getPanels().getOpenPanels().open (panel);
    click (trigger.getCentre());
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 0);

    // Closed, the same press reaches the header's trigger button
    roll.getPanels().getOpenPanels().close (panel);
    click (trigger.getCentre());
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
}

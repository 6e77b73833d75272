#include "ui/roll/view/RollKeyboard.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

namespace
{
class RollKeyboardTest : public KnownViewFixture
{
protected:
    juce::Image paintRollOnly()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        static_cast<juce::Component&> (roll).paint (g);
        return image;
    }

    juce::Image paintWholeTree()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return image;
    }
};
} // namespace

TEST_F (RollKeyboardTest, TheKeysAreAChildThatTakesThePointerOnTheKeyColumnAlone)
{
    const auto& view = roll.getViewport();
    const auto keys = roll.getLayout().getKeyColumnBounds();
    ASSERT_FALSE (keys.isEmpty());

    struct Case
    {
        const char* where;
        juce::Point<float> point;
        bool onKeys;
    };

    const float noteLeft = view.getNoteArea().getX();
    const Case cases[] = {
        { "a key", { 10.0f, 200.0f }, true },
        { "the column's last pixel", { noteLeft - 1.0f, 200.0f }, true },
        { "the first pixel of the notes", { noteLeft, 200.0f }, false },
        { "the notes under the markers' overhang", { noteLeft + 20.0f, 200.0f }, false },
        { "the header over the column", { 10.0f, (float) view.getHeaderHeight() - 2.0f }, false },
        { "the note area", { 500.0f, 300.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        auto& target = testsupport::deepestComponentAt (roll, c.point);
        EXPECT_EQ (dynamic_cast<RollKeyboard*> (&target) != nullptr, c.onKeys);
        EXPECT_EQ (&target == &roll, ! c.onKeys);
    }

    // The keyboard starts at the roll's corner, so its coordinates are the roll's, and follows the key width
    auto& keyboard = dynamic_cast<RollKeyboard&> (testsupport::deepestComponentAt (roll, { 10.0f, 200.0f }));
    EXPECT_EQ (keyboard.getPosition(), juce::Point<int>());
    EXPECT_EQ (keyboard.getWidth(), view.getKeyWidth() + RollKeyboard::markerOverhang);
    EXPECT_EQ (keyboard.getHeight(), roll.getHeight());
}

TEST_F (RollKeyboardTest, TheRollsOwnPaintLeavesTheKeysToItsKeyboard)
{
    // The quick action rail (a layer of the canvas layers over the header) paints its first frame directly and the
    // later ones from its picture: the frames compared are later ones
    paintWholeTree();
    const auto rollOnly = paintRollOnly();
    const auto tree = paintWholeTree();
    const auto keys = roll.getLayout().getKeyColumnBounds();

    int keyPixelsPainted = 0;

    for (int y = keys.getY(); y < keys.getBottom(); y += 3)
        for (int x = keys.getX(); x < keys.getRight(); x += 3)
            if (rollOnly.getPixelAt (x, y) != tree.getPixelAt (x, y))
                ++keyPixelsPainted;

    EXPECT_GT (keyPixelsPainted, keys.getWidth() * keys.getHeight() / 9 / 2)
        << "most of the key column is painted by the keyboard, not by the roll's own paint";

    // Painting the tree twice gives the same frame (the roll's frame closes over its keyboard each time)
    EXPECT_EQ (testsupport::differingPixels (tree, paintWholeTree()), 0);
}

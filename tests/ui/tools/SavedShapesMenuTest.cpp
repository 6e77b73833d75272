#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/ShapePresets.h"
#include "support/GuiTestHelpers.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace savedshapesmenutest
{
namespace
{
/** The visible button of the window whose text starts with prefix; null when none. */
juce::Button* savedShapesButtonOf (juce::Component& window, const juce::String& prefix)
{
    for (auto* child : window.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->isVisible() && button->getButtonText().startsWith (prefix))
            return button;

        if (auto* inner = savedShapesButtonOf (*child, prefix))
            return inner;
    }

    return nullptr;
}

/** The texts of every item of the pop-up menus now open on the desktop (headers included); the windows the menus
    open from are left out. */
juce::StringArray savedShapesMenuTexts()
{
    juce::StringArray texts;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler())
            if (const auto title = handler->getTitle(); title.isNotEmpty())
                texts.add (title);

        for (auto* child : c.getChildren())
            visit (*child);
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getName() == "menu")
            visit (*c);

    return texts;
}

/** Clicks the button as a click does (its posted click message) and lets the message loop run it until a menu
    shows, for up to 2 s: a loaded machine may take more than one pass of the loop.
*/
void clickSavedShapesButton (juce::Button& button)
{
    button.triggerClick();

    for (int pass = 0; pass < 40; ++pass)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        if (! savedShapesMenuTexts().isEmpty())
            return;
    }
}

struct SavedShapesMenuFixture : ::testing::Test
{
    void SetUp() override
    {
        getAppSettings().scale().setUiScalePercent (100);
        juce::PopupMenu::dismissAllActiveMenus();
        shapelib::getShapesFolder().deleteRecursively();
        juce::File written;
        ASSERT_TRUE (shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), makeSawShapePoints(), false,
                                                     "Saw Line", written)
                         .wasOk());
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        shapelib::getShapesFolder().deleteRecursively();
    }
};
} // namespace

// The LFO window's SAVED button and the expression window's "Saved" button each show the saved-shapes menu; a
// dismissed menu changes nothing in the window
TEST_F (SavedShapesMenuFixture, TheSavedButtonsShowTheSavedShapesMenu)
{
    LFODialog lfo;
    lfo.setSize (lfo.scaledWidth(), lfo.scaledHeight());
    lfo.chooseShape (0);
    ASSERT_TRUE (testsupport::showInFront (lfo));
    auto* lfoSaved = savedShapesButtonOf (lfo, "SAVED");
    ASSERT_NE (lfoSaved, nullptr);
    clickSavedShapesButton (*lfoSaved);
    const auto lfoTexts = savedShapesMenuTexts();
    EXPECT_TRUE (lfoTexts.contains ("Saw Line 01")) << lfoTexts.joinIntoString (" | ");
    EXPECT_TRUE (lfoTexts.contains ("Import shape from file...")) << lfoTexts.joinIntoString (" | ");
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "SAVED shows the saved shapes";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (lfo.getSelectedShape(), 0) << "the dismissed menu chose nothing";

    ExpressionToolDialog expression;
    expression.setAdvancedOpen (false);
    expression.setSize (400, 480);
    ASSERT_TRUE (testsupport::showInFront (expression));
    auto* expressionSaved = savedShapesButtonOf (expression, "Saved");
    ASSERT_NE (expressionSaved, nullptr);
    clickSavedShapesButton (*expressionSaved);
    const auto expressionTexts = savedShapesMenuTexts();
    EXPECT_TRUE (expressionTexts.contains ("Saw Line 01")) << expressionTexts.joinIntoString (" | ");
    EXPECT_FALSE (expressionTexts.contains ("Import shape from file...")) << "the LFO window's items are its own";
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "Saved shows the saved shapes";
}

} // namespace savedshapesmenutest

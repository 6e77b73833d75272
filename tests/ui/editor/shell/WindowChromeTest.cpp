/*
 * Checks the editor's window handling at two levels: free functions that fit a size to a display
 * or delete a child later, and a live editor with its grips, alerts, wheel hook and detached
 * plugin window. The fitting functions work on sizes passed by reference or on a component, and
 * the tests read back what was written. The fixture tests call the handlers directly, partly with
 * made-up mouse events, and read the state they leave. Anything deleted later goes only once the
 * message loop runs, so those tests pump it before counting.
 */
#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFrame.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/platform/WindowHooks.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

using namespace headertest;

TEST (WindowFitting, ASizeIsFittedToTheSpaceLeftOnTheDisplay)
{
    // With x at 100 the space is 1920 - 100 = 1820, and a margin of 20 takes it down to 1800. With
    // x at 1670 only 250 is left, yet a minimum of 1900 still yields 320, so the window may then
    // reach past the display's edge.
    const juce::Rectangle<int> display (0, 0, 1920, 1040);
    const struct
    {
        int x, width, minWidth, margin;
        int expected;
        bool changed;
    } rows[] = {
        { 100, 2000, 0, 0, 1820, true }, // the available width wins
        { 100, 2000, 1900, 0, 1820, true }, // ... over the minimum too
        { 1670, 2000, 1900, 0, 320, true }, // 250 available: at most 320
        { 1670, 200, 0, 0, 200, false },    { 100, 800, 0, 20, 800, false },
        { 100, 1900, 0, 20, 1800, true },   { 100, 300, 600, 0, 600, true }, // raised to the minimum when there is room
    };

    for (const auto& r : rows)
    {
        // Both are read and overwritten by the call, so they start afresh for each row; the height
        // fits and must come back untouched.
        int width = r.width, height = 500;
        EXPECT_EQ (clampSizeToArea (display, { r.x, 0 }, width, height, r.minWidth, 0, r.margin), r.changed) << r.x;
        EXPECT_EQ (width, r.expected) << r.x << " " << r.width;
        EXPECT_EQ (height, 500);
    }

    int width = 800, height = 5000;
    EXPECT_TRUE (clampSizeToArea (display, { 0, 900 }, width, height, 0, 0, 0));
    EXPECT_EQ (height, 140);
    // The previous call wrote 140 here. The same space gives 140 without a minimum and 240 with
    // one, so 240 limits how far a minimum may push and is no lower bound of its own.
    height = 5000;
    EXPECT_TRUE (clampSizeToArea (display, { 0, 900 }, width, height, 0, 1000, 0));
    EXPECT_EQ (height, 240); // 140 available: the minimum gives way at 240

    // Without a window the size is left alone
    juce::Component loose;
    width = 5000;
    EXPECT_FALSE (clampSizeToDisplay (loose, width, height, 0, 0, 0));
    EXPECT_EQ (width, 5000);
    // The width stays 0 rather than becoming 5000: with no window to find a display by, the
    // component is not resized at all.
    resizeToFitDisplay (loose, 5000, 5000, 0, 0, 0);
    EXPECT_EQ (loose.getWidth(), 0);
}

namespace
{
/** Counts its own deletion. */
struct Card : juce::Component
{
    // The counter is held by reference and a card may die in a later message, so the counter has
    // to outlive the pumping that deletes it.
    explicit Card (int& deletionsToCount)
        : deletions (deletionsToCount)
    {
    }
    ~Card() override { ++deletions; }
    int& deletions;
};

// Runs the message loop for 50 ms, which is when deletions posted by the removal functions happen.
void runPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace

TEST (DeferredRemoval, AChildLeavesItsParentAtOnceAndIsDeletedAfterTheCurrentMessage)
{
    juce::Component parent;
    int deletions = 0;
    std::unique_ptr<Card> owned = std::make_unique<Card> (deletions);
    parent.addAndMakeVisible (*owned);
    // The removal empties the holder, so the callback needs its own pointer to look at the card
    // afterwards.
    auto* card = owned.get();
    bool stillAliveInsideCallback = false;

    // Dismissed from inside a callback of its own
    std::function<void()> callback = [&]
    {
        removeOwnedChildAndDeleteLater (parent, owned);
        // The count is tested first: had the card been deleted already, the && stops before the
        // pointer is used.
        stillAliveInsideCallback = deletions == 0 && card->getParentComponent() == nullptr;
    };
    callback();

    EXPECT_TRUE (stillAliveInsideCallback);
    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // The second dismissal finds the holder empty
    removeOwnedChildAndDeleteLater (parent, owned);
    runPostedMessages();
    // Two dismissals but one deletion: a call with an empty holder posts nothing that could delete
    // the card again.
    EXPECT_EQ (deletions, 1);

    // A child of another parent (or of none) is still deleted later
    Card* plain = new Card (deletions);
    juce::Component other;
    other.addChildComponent (plain);
    // The raw pointer is taken by reference and cleared like the owning one, although the card is
    // a child of `other` and not of the parent passed in.
    removeChildAndDeleteLater (parent, plain);
    EXPECT_EQ (plain, nullptr);
    runPostedMessages();
    EXPECT_EQ (deletions, 2);
}

//==============================================================================
namespace
{
struct WindowChrome : editortest::EditorFixture
{
    /** The first direct child of type T of `parent` (the editor when null). */
    template <typename T>
    T* find (juce::Component* parent = nullptr) const
    {
        // Only direct children are searched, so a component nested deeper needs its own parent
        // passed in, as the sound page is for the hosted editor.
        for (auto* c : (parent != nullptr ? *parent : *editor).getChildren())
            if (auto* t = dynamic_cast<T*> (c))
                return t;

        return nullptr;
    }
};
} // namespace

TEST_F (WindowChrome, OutsideAnAudioUnitOnlyTheCornerGripExistsAndItTakesItsTriangle)
{
    int grips = 0;

    for (auto* c : editor->getChildren())
        grips += dynamic_cast<EditorWindowFrame::WindowGrip*> (c) != nullptr ? 1 : 0;

    EXPECT_EQ (grips, 1);
    auto* corner = find<EditorWindowFrame::WindowGrip>();
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->kind, 0);
    EXPECT_TRUE (corner->isAlwaysOnTop());
    EXPECT_EQ (corner->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));

    // The rows straddle the diagonal of an 18 x 18 grip: points with x + y = 13 miss and those
    // with 14 hit, so the upper left part lets clicks through to what lies beneath.
    const struct
    {
        int x, y;
        bool inside;
    } rows[] = { { 2, 2, false }, { 0, 13, false }, { 0, 14, true }, { 9, 4, false }, { 9, 5, true }, { 17, 0, true } };

    corner->setSize (18, 18);

    for (const auto& r : rows)
        EXPECT_EQ (corner->hitTest (r.x, r.y), r.inside) << r.x << "," << r.y;

    // Made by hand, because the editor has no edge grip of its own here. Kind 1 takes its whole
    // rectangle, hence the hit at 0,0.
    auto edge = EditorWindowFrame::createGrip (editor->getWindowFrame(), 1);
    edge->setSize (6, 100);
    EXPECT_TRUE (edge->hitTest (0, 0));
    EXPECT_EQ (edge->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_TRUE (edge->isAlwaysOnTop());

    // An empty grip must still answer a hit test and paint without failing.
    corner->setSize (0, 0);
    EXPECT_TRUE (corner->hitTest (0, 0));
    paintInto (*corner);
}

TEST_F (WindowChrome, DraggingAGripResizesTheWindowAndAnEdgeGripMovesOnlyItsEdge)
{
    // At 100 % the mouse distance and the change in editor size are the same number, which the
    // sums below rely on.
    getAppSettings().scale().setUiScalePercent (100);
    editor->setSize (1000, 700);

    editor->getWindowFrame().beginWindowDrag();
    EXPECT_TRUE (editor->getWindowFrame().getWindowDrag().dragActive);
    editor->getWindowFrame().dragWindowBy (100, 50);
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 750);

    // The limits hold
    editor->getWindowFrame().dragWindowBy (-5000, -5000);
    EXPECT_GE (editor->getWidth(), 300);
    EXPECT_LT (editor->getWidth(), 1000);

    editor->setSize (1000, 700);
    auto edge = EditorWindowFrame::createGrip (editor->getWindowFrame(), 1);
    // The grip needs a parent so that its local points can be converted to and from screen
    // positions.
    editor->addChildComponent (*edge);
    edge->setBounds (0, 0, 6, 100);
    edge->mouseDown (mouseAt (*edge, { 1.0f, 1.0f }));
    const auto press = editor->getWindowFrame().getWindowDrag().dragMouseStart;
    // The target is laid out from the recorded screen position of the press, then converted to the
    // grip's coordinates. Moving by 40,30 gives 1000 + 40 wide, while the 30 down is ignored by an
    // edge grip.
    const auto target = edge->getLocalPoint (nullptr, press + juce::Point<int> (40, 30)).toFloat();
    edge->mouseDrag (mouseAt (*edge, target));
    edge->mouseUp (mouseAt (*edge, target));
    EXPECT_EQ (editor->getWidth(), 1040);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_FALSE (editor->getWindowFrame().getWindowDrag().dragActive);

    // Without a press nothing moves
    editor->getWindowFrame().dragWindowBy (300, 300);
    EXPECT_EQ (editor->getWidth(), 1040);
    editor->removeChildComponent (edge.get());
}

TEST_F (WindowChrome, ASecondAlertReplacesTheFirstAndOkDismissesIt)
{
    editor->showInWindowAlert ("First", "one");
    juce::Component::SafePointer<juce::Component> first (editor->getInWindowAlert());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (first->isVisible());

    editor->showInWindowAlert ("Second", "two");
    EXPECT_EQ (first, nullptr); // deleted at once
    auto* second = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (editor->isAnyOverlayShowing());

    // Deletion clears a SafePointer, whereas the raw pointer would be left dangling after the
    // pump.
    juce::Component::SafePointer<juce::Component> safeSecond (second);
    second->answer (true);
    EXPECT_EQ (editor->getInWindowAlert(), nullptr);
    // The answer runs inside the dialog's own method, so the dialog must leave the editor at once
    // but live until that call has returned. Replacing an alert from outside has no such limit and
    // deletes it directly.
    EXPECT_NE (safeSecond, nullptr);
    EXPECT_EQ (safeSecond->getParentComponent(), nullptr);
    runPostedMessages();
    EXPECT_EQ (safeSecond, nullptr);
}

TEST_F (WindowChrome, TheWheelHookIsCountedPerEditorInsideAHostAndLogsHostScales)
{
    EXPECT_EQ (velmora::ui::platform::getWheelHookCount(), 1);
    {
        VelmoraAudioProcessor second;
        // Declared after its processor, so it is destroyed first; its hook must be released by
        // then for the count to fall back to 1.
        VelmoraAudioProcessorEditor other (second);
        EXPECT_EQ (velmora::ui::platform::getWheelHookCount(), 2);
    }
    EXPECT_EQ (velmora::ui::platform::getWheelHookCount(), 1);

    editor->setScaleFactor (1.5f);
    editor->setScaleFactor (1.0f);
    EXPECT_EQ (editor->getWindowFrame().getHostScaleLog(), "1.500 1.000 ");
}

TEST_F (WindowChrome, ADetachedPluginWindowIsLoweredOverTheEditorUnlessPinnedOnTop)
{
    auto* hosted = find<HostedPluginEditor> (&editor->getSoundPage());
    ASSERT_NE (hosted, nullptr);
    VelmoraAudioProcessorEditor::SmartZOrderListener listener (*editor);
    const auto event = mouseAt (*editor, { 10.0f, 10.0f });

    // Docked: nothing to do
    listener.mouseEnter (event);
    EXPECT_FALSE (hosted->getFloating().zOrderStepPending);

    juce::Component window;
    // Any component will do as the detached window, since a non-null pointer is what marks the
    // plugin as floating. Leaving the editor before the step has run cancels it.
    hosted->getFloating().detachedWindow = &window;
    listener.mouseEnter (event);
    EXPECT_TRUE (hosted->getFloating().zOrderStepPending);
    listener.mouseExit (event);
    EXPECT_FALSE (hosted->getFloating().zOrderStepPending);

    getAppSettings().setBool ("detachedSynthOnTop", true);
    listener.mouseEnter (event);
    EXPECT_FALSE (hosted->getFloating().zOrderStepPending);
    // The pointer refers to a local of this test, so it is cleared before the fixture tears the
    // editor down.
    hosted->getFloating().detachedWindow = nullptr;
}

// A component drawn at twice its size (the editor at a UI scale of 200 %) is fitted by the pixels it covers
TEST (WindowFitting, AScaledComponentIsFittedByThePixelsItCovers)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    const auto user = display->userArea;
    juce::Component top, content;
    top.addAndMakeVisible (content);
    content.setTransform (juce::AffineTransform::scale (2.0f));
    content.setBounds (0, 0, 300, 200);
    // The content's 300 x 200 units cover 600 x 400 pixels at twice the size; the window adds 40 x
    // 30 to that. It goes on the desktop because a component without a window is not fitted.
    top.setBounds (user.getX() + 10, user.getY() + 10, 600 + 40, 400 + 30); // 40 x 30 of frame around it
    top.addToDesktop (0);

    resizeToFitDisplay (content, 5000, 5000, 100, 100, 0);
    // Both rules hold in pixels: the display less the window's frame, and the room right of and below the content
    const int roomW = std::min (user.getRight() - content.getScreenX(), user.getWidth() - 40);
    const int roomH = std::min (user.getBottom() - content.getScreenY(), user.getHeight() - 30);
    EXPECT_LE (content.getWidth() * 2, roomW);
    // One unit of content is two pixels, so rounding down to whole units may leave a pixel over:
    // room for 1871 gives 935 units, or 1870 pixels.
    EXPECT_GE (content.getWidth() * 2, roomW - 2);
    EXPECT_LE (content.getHeight() * 2, roomH);
    EXPECT_GE (content.getHeight() * 2, roomH - 2);

    // A size that fits stays as asked
    resizeToFitDisplay (content, 320, 240, 100, 100, 0);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 320, 240));
    top.removeFromDesktop();
}

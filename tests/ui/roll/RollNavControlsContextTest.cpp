#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "ui/roll/RollGesture.h"
#include "ui/roll/RollNavControls.h"

using namespace velmora::ui;

namespace
{
/** A navigation bar over the whole width, a 32-beat song and the view's own scroll limits; no follow mode. */
struct RecordingNavCanvas : RollNavCanvas
{
    explicit RecordingNavCanvas (const RollViewport& v)
        : view (v)
    {
    }

    bool navBarVisible() const override { return true; }
    juce::Rectangle<float> navBarBounds() const override { return { 40.0f, 0.0f, 1000.0f, 24.0f }; }
    void navDockToggled() override { ++headerRecomputes; }
    double navSongEndBeat() const override { return 32.0; }

    float navClampScrollBeat (float beat) const override
    {
        const float most = std::max (0.0f, (float) view.getTimelineBeats() * (1.0f - 1.0f / view.getZoomX()));
        return juce::jlimit (0.0f, most, beat);
    }

    bool navFollowsPlayhead() const override { return false; }
    void navSetView (float, float, float, float) override { ++viewSets; }
    void navOpenTuningPanel() override { ++tuningPanels; }
    void navShowMenuUnder (juce::PopupMenu menu, juce::Rectangle<int>, std::function<void (int)> onResult) override
    {
        lastMenu = std::move (menu);
        menuResult = std::move (onResult);
    }

    const RollViewport& view;
    int headerRecomputes = 0, viewSets = 0, tuningPanels = 0;
    std::function<void (int)> menuResult;
    juce::PopupMenu lastMenu;
};

class RollNavControlsContextTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();

        // The bar's map spans the 32-beat song over 320 px: 10 px a beat; the view box shows beats 0..16
        viewport.setZoomX (2.0f);
        nav.navAreas.barMap = { 40.0f, 0.0f, 320.0f, 24.0f };
        nav.navAreas.barViewBox = { 40.0f, 2.0f, 160.0f, 20.0f };
        nav.navAreas.barStepForward = { 900.0f, 2.0f, 20.0f, 20.0f };
        nav.navAreas.barSnapButton = { 940.0f, 2.0f, 20.0f, 20.0f };
    }

    RollGesture gesture;
    RecordingNavCanvas canvas { viewport };
    RollNavControls nav { context, viewport, gesture, canvas };
};
} // namespace

// The bar's view box pans the view by the song's beats under the pointer's travel, kept inside the scroll
// limits; its right edge zooms the view to the beats between its left edge and the pointer
TEST_F (RollNavControlsContextTest, TheViewBoxPansAndItsEdgeZoomsTheView)
{
    ASSERT_TRUE (nav.navBarPress (120.0f, 12.0f));
    EXPECT_TRUE (gesture.navigation().panActive);
    EXPECT_EQ (services.repaints, 1);

    EXPECT_TRUE (nav.navBarDrag (170.0f, 12.0f));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 5.0f);
    EXPECT_TRUE (nav.navBarDrag (1000.0f, 12.0f));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 16.0f);
    EXPECT_TRUE (nav.endNavDrag());
    EXPECT_FALSE (nav.endNavDrag());
    EXPECT_FALSE (nav.navBarDrag (300.0f, 12.0f));

    viewport.setScrollBeat (0.0f);
    ASSERT_TRUE (nav.navBarPress (199.0f, 12.0f));
    EXPECT_TRUE (gesture.navigation().edgeDrag);
    EXPECT_TRUE (nav.navBarDrag (120.0f, 12.0f));
    EXPECT_FLOAT_EQ (viewport.getZoomX(), 4.0f);
    EXPECT_FLOAT_EQ (viewport.getVisibleBeatCount(), 8.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 0.0f);
    EXPECT_TRUE (nav.endNavDrag());
    EXPECT_EQ (canvas.viewSets, 0);

    // The step button scrolls by four beats; the snapping menu's items flip the context's snapping
    ASSERT_TRUE (nav.navBarPress (910.0f, 12.0f));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 4.0f);

    const bool timeSnap = snapping.isTimeSnapEnabled();
    ASSERT_TRUE (nav.navBarPress (950.0f, 12.0f));
    ASSERT_TRUE (canvas.menuResult != nullptr);
    canvas.menuResult (1);
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap);
    canvas.menuResult (0);
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap);

    // A press outside every control hands on
    EXPECT_FALSE (nav.navBarPress (600.0f, 12.0f));
    EXPECT_FALSE (nav.navBarPress (600.0f, 100.0f));
}

// The bar's snapping menu, item by item: each pick, answered through the menu's own result, flips its snapping and
// the next menu says so
TEST_F (RollNavControlsContextTest, EveryItemOfTheSnapMenuFlipsItsSnapping)
{
    nav.showNavSnapMenu();
    const auto items = testsupport::walkableMenuItems (canvas.lastMenu);
    ASSERT_EQ (items.size(), 2u);

    for (const auto& [id, text] : items)
    {
        const auto before = std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled());
        nav.showNavSnapMenu();
        ASSERT_TRUE (canvas.menuResult != nullptr);
        canvas.menuResult (id);
        EXPECT_NE (std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()), before) << text;

        nav.showNavSnapMenu();
        EXPECT_NE (testsupport::walkableMenuItems (canvas.lastMenu)[(size_t) id - 1].second, text)
            << "the item names the new state";
    }
}

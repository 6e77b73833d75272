#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"

using namespace velmora::ui;

namespace
{
class RollNavControlsContextTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();

        // The bar shows over the whole 1040 px width, in the layout's band
        surface.setSize (1040, 600);
        bands.setNavBarVisible (true);
        band = layout.getNavBarBounds().toFloat();
        ASSERT_FALSE (band.isEmpty());
        y = band.getCentreY();

        // The bar's map spans the song over 10 px a beat; the view box shows beats 0..16
        viewport.setZoomX (2.0f);
        song = songLength.computeContentEndBeat();
        ASSERT_GT (song, 0);
        const float top = band.getY(), h = band.getHeight();
        nav.navAreas.barMap = { 40.0f, top, (float) song * 10.0f, h };
        nav.navAreas.barViewBox = { 40.0f, top + 2.0f, 160.0f, h - 4.0f };
        nav.navAreas.barStepForward = { 900.0f + (float) song * 10.0f, top + 2.0f, 20.0f, h - 4.0f };
        nav.navAreas.barSnapButton = { 940.0f + (float) song * 10.0f, top + 2.0f, 20.0f, h - 4.0f };
        surface.setSize (1040 + song * 10, 600);
    }

    void TearDown() override
    {
        // A snapping menu a press opened goes, and the message loop deletes its window
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        RollContextFixture::TearDown();
    }

    float stepX() const { return 910.0f + (float) song * 10.0f; }
    float snapX() const { return 950.0f + (float) song * 10.0f; }

    RollGesture gesture;
    RollHeaderBands bands;
    RollCanvasLayout layout { surface, viewport, bands };
    RollSongLength songLength { context };
    RollFollow follow;
    RollViewMoves viewMoves { context, viewport, follow };
    int headerRecomputes = 0, tuningPanels = 0;
    RollNavControls nav {
        context,   viewport, gesture,
        bands,     layout,   songLength,
        viewMoves, surface,  RollNavControls::Links { [this] { ++headerRecomputes; }, [this] { ++tuningPanels; } }
    };
    juce::Rectangle<float> band;
    float y = 0.0f;
    int song = 0;
};
} // namespace

// The bar's view box pans the view by the song's beats under the pointer's travel, kept inside the scroll
// limits; its right edge zooms the view to the beats between its left edge and the pointer
TEST_F (RollNavControlsContextTest, TheViewBoxPansAndItsEdgeZoomsTheView)
{
    ASSERT_TRUE (nav.navBarPress (120.0f, y));
    EXPECT_TRUE (gesture.navigation().panActive);
    EXPECT_EQ (services.repaints, 1);

    EXPECT_TRUE (nav.navBarDrag (170.0f, y));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 5.0f);
    EXPECT_TRUE (nav.navBarDrag (1000.0f + (float) song * 10.0f, y));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 16.0f);
    EXPECT_TRUE (nav.endNavDrag());
    EXPECT_FALSE (nav.endNavDrag());
    EXPECT_FALSE (nav.navBarDrag (300.0f, y));

    // The bar's edge drag zooms without a whole-view set: the rows and their zoom stay as they are
    const auto row = viewport.getScrollRow();
    const auto zoomY = viewport.getZoomY();
    viewport.setScrollBeat (0.0f);
    ASSERT_TRUE (nav.navBarPress (199.0f, y));
    EXPECT_TRUE (gesture.navigation().edgeDrag);
    EXPECT_TRUE (nav.navBarDrag (120.0f, y));
    EXPECT_FLOAT_EQ (viewport.getZoomX(), 4.0f);
    EXPECT_FLOAT_EQ (viewport.getVisibleBeatCount(), 8.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 0.0f);
    EXPECT_TRUE (nav.endNavDrag());
    EXPECT_EQ (viewport.getScrollRow(), row);
    EXPECT_EQ (viewport.getZoomY(), zoomY);

    // The step button scrolls by four beats; the snapping menu's items flip the context's snapping
    ASSERT_TRUE (nav.navBarPress (stepX(), y));
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 4.0f);

    const bool timeSnap = snapping.isTimeSnapEnabled();
    ASSERT_TRUE (nav.navBarPress (snapX(), y));
    const juce::StringArray shownItems { "1 Time Snapping  (" + juce::String (timeSnap ? "On" : "Off") + ")",
                                         "2 Pitch Snapping  ("
                                             + juce::String (snapping.isPitchSnapEnabled() ? "On" : "Off") + ")" };
    EXPECT_EQ (RollMenu::lastShownKeyPaths(), shownItems) << "the press opened the snapping menu";
    nav.handleNavSnapMenuResult (1);
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap);
    nav.handleNavSnapMenuResult (0);
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap);

    // A press outside every control hands on
    EXPECT_FALSE (nav.navBarPress (600.0f + (float) song * 10.0f, y));
    EXPECT_FALSE (nav.navBarPress (600.0f + (float) song * 10.0f, band.getBottom() + 76.0f));
}

// The bar's snapping menu, item by item: each pick, answered through the menu's own result, flips its snapping and
// the next menu says so
TEST_F (RollNavControlsContextTest, EveryItemOfTheSnapMenuFlipsItsSnapping)
{
    const auto items = testsupport::walkableMenuItems (nav.buildNavSnapMenu());
    ASSERT_EQ (items.size(), 2u);

    for (const auto& [id, text] : items)
    {
        const auto before = std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled());
        nav.handleNavSnapMenuResult (id);
        EXPECT_NE (std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()), before) << text;

        EXPECT_NE (testsupport::walkableMenuItems (nav.buildNavSnapMenu())[(size_t) id - 1].second, text)
            << "the item names the new state";
    }
}

#include "ui/lessons/news/UpdateBanner.h"
#include "engine/news/NewsFeedTestSupport.h"
#include "support/GuiTestHelpers.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** The process' update status reporting a release for the life of the object, and what the browser would open. */
struct UpdateBannerFixture : ::testing::Test
{
    newsfeedtest::FreshSettings settings;
    juce::StringArray opened;
    std::function<bool (const juce::String&)> previousLauncher;

    void SetUp() override
    {
        getUpdateStatus().resetForTests();
        previousLauncher = newsBrowserLauncher();
        newsBrowserLauncher() = [this] (const juce::String& address)
        {
            opened.add (address);
            return true;
        };
    }

    void TearDown() override
    {
        newsBrowserLauncher() = previousLauncher;
        getUpdateStatus().resetForTests();
    }

    /** The columns of a row of the picture that are lit (bright text), left to right. */
    static std::vector<int> litColumns (const juce::Image& image, juce::Rectangle<int> area)
    {
        std::vector<int> columns;

        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.45f)
                {
                    columns.push_back (x);
                    break;
                }

        return columns;
    }
};
} // namespace

TEST_F (UpdateBannerFixture, TheTitleNamesTheNewVersionAndTheButtonSitsAfterTheNotice)
{
    EXPECT_EQ (UpdateBanner::titleFor ("1.2.3"), "Update available: v1.2.3");
    EXPECT_EQ (UpdateBanner::titleFor (""), "Update available");
    EXPECT_EQ (UpdateBanner::getNotice(), "Download only at velmora.app");

    getUpdateStatus().setNewerRelease ("1.2.3");
    UpdateBanner banner;
    banner.setSize (1000, 26);
    const auto image = testsupport::paintComponent (banner);

    // The accent bar down the left edge and the dark fill
    EXPECT_EQ (image.getPixelAt (1, 13), juce::Colour (getThemeManager().getAccentColour()));
    EXPECT_EQ (image.getPixelAt (500, 2), juce::Colour (0xFF0F172Au));

    // The title is drawn as wide as its text in its font; the button starts 14 after the notice
    const auto titleFont = makeUiFontSemiBold (11.0f);
    const float tw = getTextWidthWithFallback (titleFont, "Update available: v1.2.3");
    const float nw = getTextWidthWithFallback (makeUiFont (9.5f), UpdateBanner::getNotice());
    const auto lit = litColumns (image, { 10, 6, (int) std::ceil (tw) + 2, 14 });
    ASSERT_FALSE (lit.empty());
    EXPECT_LE (lit.front(), 12);
    EXPECT_NEAR ((float) (lit.back() - lit.front()), tw, 3.0f);

    ASSERT_TRUE (banner.wasNoticeShown());
    EXPECT_FLOAT_EQ (banner.getButtonBounds().getX(), tw + 10.0f + 10.0f + nw + 14.0f);
    EXPECT_EQ (banner.getButtonBounds().getWidth(), 88.0f);
    EXPECT_EQ (banner.getButtonBounds().getHeight(), 18.0f);
}

TEST_F (UpdateBannerFixture, TheNoticeShowsExactlyWhenTheBarIsWiderThanTitleNoticeAndAHundredThirty)
{
    getUpdateStatus().setNewerRelease ("1.2.3");
    const float tw = getTextWidthWithFallback (makeUiFontSemiBold (11.0f), "Update available: v1.2.3");
    const float nw = getTextWidthWithFallback (makeUiFont (9.5f), UpdateBanner::getNotice());
    const int limit = (int) std::floor (tw + nw + 130.0f);

    for (const int width : { limit, limit + 1, 150, 600 })
    {
        UpdateBanner banner;
        banner.setSize (width, 26);
        testsupport::paintComponent (banner);
        const bool shown = (float) width > tw + nw + 130.0f;
        EXPECT_EQ (banner.wasNoticeShown(), shown) << width;

        // Without the notice the button follows the title, never further right than 96 from the right edge
        const float expected = std::min ((float) width - 96.0f, (shown ? tw + 20.0f + nw : tw + 10.0f) + 14.0f);
        EXPECT_FLOAT_EQ (banner.getButtonBounds().getX(), expected) << width;
    }
}

TEST_F (UpdateBannerFixture, APressAnywhereOpensTheDownloadPageAndHoverSwitchesTheButton)
{
    getUpdateStatus().setNewerRelease ("2.0.0");
    UpdateBanner banner;
    banner.setSize (800, 26);
    const auto normal = testsupport::paintComponent (banner);
    const auto button = banner.getButtonBounds();

    banner.mouseMove (testsupport::mouseEventAt (banner, button.getCentre()));
    EXPECT_TRUE (banner.isButtonHovered());
    EXPECT_EQ (banner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    const auto hovered = testsupport::paintComponent (banner);
    EXPECT_GT (testsupport::differingPixels (normal, hovered), 100) << "the hovered button is filled with the accent";
    EXPECT_TRUE (testsupport::changedArea (normal, hovered).toFloat().intersects (button));

    banner.mouseMove (testsupport::mouseEventAt (banner, { 20.0f, 13.0f }));
    EXPECT_FALSE (banner.isButtonHovered());
    EXPECT_EQ (banner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The title area and the button open the same page
    banner.mouseDown (testsupport::mouseEventAt (banner, { 20.0f, 13.0f }));
    banner.mouseDown (testsupport::mouseEventAt (banner, button.getCentre()));
    EXPECT_EQ (opened, juce::StringArray (getDownloadPageUrl(), getDownloadPageUrl()));
    EXPECT_EQ (getDownloadPageUrl(), "https://velmora.app/download");

    // A download page the status names is used instead
    getUpdateStatus().setNewerRelease ("2.0.0", "https://velmora.app/download/2.0.0");
    EXPECT_EQ (getDownloadPageUrl(), "https://velmora.app/download/2.0.0");
}

TEST_F (UpdateBannerFixture, WithoutAVersionTextTheTitleIsShort)
{
    UpdateBanner banner;
    banner.setSize (900, 26);
    const auto shortTitle = testsupport::paintComponent (banner);
    getUpdateStatus().setNewerRelease ("10.20.30");
    const auto longTitle = testsupport::paintComponent (banner);

    // The version text widens the title, and the notice and button move right by its width
    const float extra = getTextWidthWithFallback (makeUiFontSemiBold (11.0f), "Update available: v10.20.30")
                        - getTextWidthWithFallback (makeUiFontSemiBold (11.0f), "Update available");
    const auto changed = testsupport::changedArea (shortTitle, longTitle);
    EXPECT_GT (extra, 20.0f);
    EXPECT_GT (changed.getWidth(), (int) extra);
}

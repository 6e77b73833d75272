#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/design/RollDesignModal.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

using namespace velmora::ui;

namespace
{
/** The Design modal's frame kept as an image against the same frame drawn directly, over a striped roll. */
class RollDesignModalFrameLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        themeBefore = getThemeManager().getCurrentThemeIndex();
        scaleBefore = getAppSettings().scale().getUiScalePercent();
        roll.setSize (1000, 420); // short enough for every tab's content to scroll
        roll.setRollHost (&host);
        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    }

    void TearDown() override
    {
        getAppSettings().scale().setUiScalePercent (scaleBefore);
        getThemeManager().setCurrentThemeIndex (themeBefore);
    }

    RollDesignModal& modal() { return roll.getPanels().getDesignModal(); }
    RollLayerImage& layer() { return modal().getFrameLayer(); }

    /** The modal drawn at a display scale over stripes, so that its translucent body blends with something. */
    juce::Image frame (float scale, juce::Point<float> pointer = { -1.0e6f, -1.0e6f })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1000.0f * scale), juce::roundToInt (420.0f * scale),
                           true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::blue,
                                                 (float) image.getWidth(), (float) image.getHeight(), false));
        g.fillAll();
        g.setColour (juce::Colours::white);

        for (int x = 0; x < image.getWidth(); x += 37)
            g.fillRect (x, 0, 3, image.getHeight());

        g.addTransform (juce::AffineTransform::scale (scale));
        modal().drawDesignModal (g, { 0.0f, 0.0f, 1000.0f, 420.0f }, 1.0f, pointer);
        return image;
    }

    /** A kept frame against a direct one: a blended layer rounds a few edge pixels, a stale one differs in
        hundreds (a tab, a footer button, the accent).
    */
    void expectSameAsDirect (float scale, const juce::String& what, juce::Point<float> pointer = { -1.0e6f, -1.0e6f },
                             int roundedPixels = 16)
    {
        // The first frame after a tab change lays the panel out at the height the tab had: the direct frame
        // starts from the same heights
        const auto heights = modal().getState().tabHeights;
        const auto kept = frame (scale, pointer);
        modal().getState().tabHeights = heights;
        layer().setImageEnabled (false);
        const auto direct = frame (scale, pointer);
        layer().setImageEnabled (true);
        EXPECT_LE (testsupport::differingPixels (kept, direct, 4), roundedPixels) << what << " at " << scale;
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    StubRollHost host;
    PianoRollEditor roll { store };
    int themeBefore = 0;
    int scaleBefore = 100;
};
} // namespace

TEST_F (RollDesignModalFrameLayerTest, AKeptFrameDrawsWhatADirectFrameDrawsOnEveryTabAtBothScales)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        for (int tab = 0; tab < DesignModalState::numTabs; ++tab)
        {
            modal().setDesignTab (tab);
            frame (scale);
            frame (scale); // the panel follows its content's height
            // The THEMES tab's content is kept too: its theme cells' tiny rounded note bars blend a few more corner
            // pixels another way through the image
            expectSameAsDirect (scale, "tab " + juce::String (tab), { -1.0e6f, -1.0e6f }, tab == 0 ? 100 : 16);

            // Switching the image off frees it: one render, then frames that change nothing blit it
            const int renders = layer().getRenderCount();
            frame (scale);
            frame (scale);
            EXPECT_EQ (layer().getRenderCount(), renders + 1) << "tab " << tab << " at " << scale;
        }
    }
}

TEST_F (RollDesignModalFrameLayerTest, ThemeTabHoverScaleAndScrollShowInTheNextFrame)
{
    auto& themes = getThemeManager();
    modal().setDesignTab (0);
    frame (1.0f);
    const auto before = frame (1.0f);

    // The theme's accent lights the chosen UI Scale button
    const int theme = themes.getCurrentThemeIndex();
    const int other = (theme + 1) % themes.getNumThemes();
    ASSERT_NE (themes.getTheme (other).accent, themes.getAccentColour());
    themes.setCurrentThemeIndex (other);
    const auto themed = frame (1.0f);
    EXPECT_GT (testsupport::differingPixels (before, themed, 4), 100) << "the accent shows at once";
    expectSameAsDirect (1.0f, "theme");
    themes.setCurrentThemeIndex (theme);
    expectSameAsDirect (1.0f, "theme back");

    // The chosen UI Scale button
    getAppSettings().scale().setUiScalePercent (scaleBefore == 150 ? 125 : 150);
    expectSameAsDirect (1.0f, "ui scale");
    getAppSettings().scale().setUiScalePercent (scaleBefore);

    // Another tab, a hovered tab
    modal().setDesignTab (3);
    expectSameAsDirect (1.0f, "tab change");
    frame (1.0f);
    expectSameAsDirect (1.0f, "tab's height");
    expectSameAsDirect (1.0f, "hovered tab", modal().getState().areas.tabs[1].getCentre());

    // The display scale
    expectSameAsDirect (2.0f, "display scale change");

    // The scroll: the content moves over the kept frame
    modal().setDesignTab (1);
    frame (1.0f);
    const auto top = frame (1.0f);
    const auto& s = modal().getState();
    ASSERT_GT (s.contentHeight, s.areas.viewport.getHeight()) << "the short roll makes the NOTES tab scroll";
    ASSERT_TRUE (modal().wheel (s.areas.viewport.getCentre(), -0.5f));
    const auto scrolled = frame (1.0f);
    EXPECT_GT (testsupport::differingPixels (top, scrolled, 4), 100) << "the scroll shows at once";
    expectSameAsDirect (1.0f, "scroll");

    // A dragged panel moves its frame with it
    modal().getState().offset += { 37.0f, 11.0f };
    expectSameAsDirect (1.0f, "moved panel");
}

TEST_F (RollDesignModalFrameLayerTest, AtAScaleOfHalfPixelsTheFrameIsDrawnDirectly)
{
    frame (1.0f);
    const int renders = layer().getRenderCount();

    for (const float scale : { 1.25f, 1.5f, 1.75f })
        frame (scale);

    EXPECT_EQ (layer().getRenderCount(), renders) << "a blit would move the frame half a pixel against its texts";

    // Closing frees the image: the next frame paints it again
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    frame (1.0f);
    EXPECT_EQ (layer().getRenderCount(), renders + 1);
}

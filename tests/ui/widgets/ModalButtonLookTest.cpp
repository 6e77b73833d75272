// The notched modal button look painted into images: the emphasised wash and its outline at 75 % alpha (opaque when
// hovered), the neutral outline of a plain one, a colour provider that follows the theme, the text font, and the
// release that leaves no button pointing at a deleted look.

#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ModalButtonLook.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace velmora::ui;

namespace modalbuttonlooktest
{
using namespace velmora::engine;
using Look = VoiceStyle::ModalBtnLF;

namespace
{
constexpr juce::uint32 red = 0xffef4444, grey = 0xff94a3b8;

// Fixture for tests that read theme and settings state shared by the whole process: SetUp swaps in
// a temporary folder and a dark theme, and TearDown puts both back, so one test's theme doesn't
// leak into the next.
struct ModalButtonLook : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    int keptTheme = 0;
    // Outlives the looks, which are locals of the test bodies, so a test that sets one on it must
    // clear it again before returning.
    juce::TextButton button;

    void SetUp() override
    {
        // The override comes before the reset, so it is already in force when the settings are
        // next asked for.
        setFolderOverrideRoot (temp.folder);
        AppSettings::resetInstanceForTests();
        keptTheme = getThemeManager().getCurrentThemeIndex();
        // Guards front() below, which is undefined on an empty vector. A failure here skips the
        // test body but TearDown still runs, hence keptTheme is filled first.
        ASSERT_FALSE (darkThemes().empty());
        getThemeManager().setCurrentThemeIndex (darkThemes().front());
        button.setSize (100, 28);
    }

    void TearDown() override
    {
        // The theme goes back while the temporary folder is still the override; the override is
        // lifted last.
        getThemeManager().setCurrentThemeIndex (keptTheme);
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    // isLightTheme() answers for the current theme, so each index is made current in turn and the
    // starting one restored before returning.
    static std::vector<int> darkThemes()
    {
        auto& themes = getThemeManager();
        const int kept = themes.getCurrentThemeIndex();
        std::vector<int> dark;

        for (int i = 0; i < themes.getNumThemes(); ++i)
        {
            themes.setCurrentThemeIndex (i);

            if (! themes.isLightTheme())
                dark.push_back (i);
        }

        themes.setCurrentThemeIndex (kept);
        return dark;
    }

    /** The button's background in the look over black. */
    juce::Image paint (Look& look, bool hovered)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        // An opaque black ground turns alpha into brightness: a channel of 0xef (239) at 75 %
        // reads back as about 179.
        g.fillAll (juce::Colours::black);
        // The look is called directly, so the button needs no look set and its label isn't painted
        // over the sampled pixels.
        look.drawButtonBackground (g, button, {}, hovered, false);
        return image;
    }

    /** The middle of the top edge, where the outline lies on the straight side. */
    static juce::Colour edge (const juce::Image& image) { return image.getPixelAt (image.getWidth() / 2, 0); }
    static juce::Colour inside (const juce::Image& image) { return image.getPixelAt (12, image.getHeight() / 2); }

    // Compares the three colour channels and leaves alpha out.
    static void expectNear (juce::Colour painted, juce::Colour wanted, int tolerance, const char* what)
    {
        EXPECT_NEAR (painted.getRed(), wanted.getRed(), tolerance) << what;
        EXPECT_NEAR (painted.getGreen(), wanted.getGreen(), tolerance) << what;
        EXPECT_NEAR (painted.getBlue(), wanted.getBlue(), tolerance) << what;
    }
};
} // namespace

TEST_F (ModalButtonLook, AnEmphasisedButtonIsWashedAndOutlinedInItsColour)
{
    Look emphasised (red, true), plain (red, false), plainGrey (grey, false);
    EXPECT_TRUE (emphasised.isEmphasised());
    EXPECT_FALSE (plain.isEmphasised());
    EXPECT_EQ (emphasised.getColour(), red);

    // The outline: 75 % of the colour at rest, the colour itself while hovered
    EXPECT_EQ (emphasised.getOutlineColour (false).getAlpha(), 191);
    EXPECT_EQ (emphasised.getOutlineColour (true).getARGB(), red);
    const auto rest = paint (emphasised, false), hovered = paint (emphasised, true);
    expectNear (edge (hovered), juce::Colour (red), 2, "hovered outline");
    // 0.75 * 239 is 179.25, so about 168 to 191 passes; the hovered edge, at 237 or more, stays
    // clear of that range.
    EXPECT_NEAR (edge (rest).getRed(), 0.75f * 0xef, 12) << "outline at rest";
    EXPECT_LT (edge (rest).getRed(), edge (hovered).getRed() - 30);

    // The wash: the emphasised plate is redder than the plain one, which is the same whatever its colour
    const auto plainRest = paint (plain, false);
    EXPECT_GT (inside (rest).getRed(), inside (plainRest).getRed() + 10);
    EXPECT_GT (inside (rest).getRed(), inside (rest).getBlue());
    EXPECT_EQ (inside (plainRest), inside (paint (plainGrey, false))) << "no wash without the emphasis";
}

TEST_F (ModalButtonLook, APlainButtonHasTheNeutralThemeOutline)
{
    // Built with red on purpose: if the look's own colour reached the outline, the checks below
    // would fail.
    Look plain (red, false);

    for (const bool hovered : { false, true })
    {
        EXPECT_EQ (plain.getOutlineColour (hovered), Look::neutralOutlineColour (hovered)) << hovered;
        expectNear (edge (paint (plain, hovered)), Look::neutralOutlineColour (hovered), 2, "neutral outline");
    }

    EXPECT_NE (Look::neutralOutlineColour (false), Look::neutralOutlineColour (true));
    const auto outline = edge (paint (plain, false));
    // The limit is 48. Pure red differs by 239 - 68 = 171, and even at 75 % by about 128.
    EXPECT_LT (std::abs ((int) outline.getRed() - (int) outline.getGreen()), 0x30) << "grey, not red";
}

TEST_F (ModalButtonLook, AColourProviderFollowsTheTheme)
{
    auto& themes = getThemeManager();
    // Built once, before the themes change, so a colour fixed at construction would fail at the
    // first theme with another accent.
    Look accent (0xff38bdf8, true, [] { return getThemeManager().getAccentColour(); });
    std::set<juce::uint32> seen;

    // The list is made once, before the first pass, so switching themes in the body doesn't
    // disturb it.
    for (const int theme : darkThemes())
    {
        themes.setCurrentThemeIndex (theme);
        const auto wanted = themes.getAccentColour();
        EXPECT_EQ (accent.getColour(), wanted) << theme;
        // Painted hovered because the outline is then the full colour, with no 75 % to allow for.
        expectNear (edge (paint (accent, true)), juce::Colour (wanted), 2, "the accent's outline");
        seen.insert (wanted);
    }

    // Without two different accents the loop would also pass for a colour that never changes.
    EXPECT_GT (seen.size(), 1u) << "the themes give more than one accent";
}

TEST_F (ModalButtonLook, TheTextIsSemiBoldAtElevenAndInTheColour)
{
    Look look (red, true);
    EXPECT_FLOAT_EQ (look.textHeight, 11.0f);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 28).getHeight(), makeUiFontSemiBold (11.0f).getHeight());
    // Changed on a live look: the font is expected to follow the field at the next call.
    look.textHeight = 14.0f;
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 28).getHeight(), makeUiFontSemiBold (14.0f).getHeight());

    // The text's brightest pixels are the colour's
    button.setButtonText ("WWWW");
    button.setLookAndFeel (&look);
    juce::Image image (juce::Image::ARGB, 100, 28, true);
    {
        // The inner scope ends the Graphics before the pixels are read.
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
    }
    // Must come before the local look is destroyed, as the fixture's button would otherwise keep
    // pointing at it.
    button.setLookAndFeel (nullptr);

    int reddest = 0;

    // Samples the middle of the button, away from the outline, which has the same colour. Red must
    // lead blue by more than 64, so greys and whites don't count; with no match reddest stays 0
    // and the test fails.
    for (int y = 4; y < 24; ++y)
        for (int x = 30; x < 70; ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > reddest && p.getRed() > p.getBlue() + 0x40)
                reddest = p.getRed();

    EXPECT_GT (reddest, 0xd0);
}

TEST_F (ModalButtonLook, ReleasingALookResetsTheButtonsThatUseIt)
{
    auto look = std::make_unique<Look> (red, true);
    Look other (grey, false);
    juce::Component panel, unlisted;
    juce::TextButton first, inner, keeps;
    panel.addAndMakeVisible (first);
    panel.addAndMakeVisible (keeps);
    unlisted.addAndMakeVisible (inner);

    first.setLookAndFeel (look.get());
    unlisted.setLookAndFeel (look.get()); // its child only inherits it
    keeps.setLookAndFeel (&other);

    // Covers both ways a look is held: panel has it on a child, unlisted on itself. The call also
    // empties the pointer passed in.
    releaseModalButtonLookAndFeel (look, { &panel, &unlisted });
    EXPECT_EQ (look, nullptr);

    // A component with no look of its own asks its parents and ends at the default, so this
    // address shows that nothing still refers to the released one.
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&first.getLookAndFeel(), &fallback);
    EXPECT_EQ (&inner.getLookAndFeel(), &fallback);
    EXPECT_EQ (&unlisted.getLookAndFeel(), &fallback);
    // A button in a listed panel that uses a different look keeps it.
    EXPECT_EQ (&keeps.getLookAndFeel(), &other);
    keeps.setLookAndFeel (nullptr);

    releaseModalButtonLookAndFeel (look); // an empty pointer: nothing
    EXPECT_EQ (look, nullptr);
}

} // namespace modalbuttonlooktest

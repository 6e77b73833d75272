/*
 * Checks the colour rules that derive text, button, panel, overlay and note colours from the
 * current theme, mostly by exact value and often at both sides of a threshold. A test usually
 * builds a small theme with makeTheme, makes it current with useTheme and then asks the shared
 * ThemeManager, whose answers change with each useTheme call. Other tests work on a Theme object
 * directly to see how its colour fields, gradient pairs and stop lists take precedence over one
 * another. The closing tests cover the text forms of stops and colours, including malformed input.
 */
#include "support/ThemeTestSupport.h"

#include "ui/widgets/NoteStyle.h"

#include <cmath>

using namespace velmora::ui;

using themetest::makeTheme;
using themetest::useTheme;

namespace
{
constexpr std::uint32_t darkBackground = 0xff0f172a;
constexpr std::uint32_t lightBackground = 0xfff3f7f1;
constexpr std::uint32_t brightButton = 0xffe5e7eb; // perceived brightness 0.905
constexpr std::uint32_t darkButton = 0xff28303c; // perceived brightness 0.185

class ThemeRules : public themetest::IsolatedSettings
{
protected:
    ThemeManager& themes() { return getThemeManager(); }
};

// Colours are packed as 0xAARRGGBB, so 0x80e5e7eb gives 0x80.
std::uint32_t alphaOf (std::uint32_t c) { return c >> 24; }
} // namespace

//==============================================================================
TEST_F (ThemeRules, TableHasEighteenThemesWithCustomAtTwelve)
{
    auto& t = themes();
    ASSERT_EQ (t.getNumThemes(), 18);
    EXPECT_EQ (t.getTheme (0).name, "Midnight");
    EXPECT_EQ (t.getTheme (1).name, "Verdant");
    EXPECT_EQ (t.getTheme (ThemeManager::customThemeIndex).name, "Custom");
    EXPECT_FALSE (t.getTheme (0).isLight());
    EXPECT_TRUE (t.getTheme (1).isLight());

    juce::StringArray names;

    for (int i = 0; i < t.getNumThemes(); ++i)
    {
        // addIfNotAlreadyThere returns false for a name it already holds. Names must be unique
        // because looks are stored in the settings by theme name.
        EXPECT_TRUE (names.addIfNotAlreadyThere (t.getTheme (i).name)) << "duplicate name " << t.getTheme (i).name;
        EXPECT_EQ (t.isHiddenTheme (i),
                   t.getTheme (i).name == "Ember" || t.getTheme (i).name == "Slate" || t.getTheme (i).name == "Neon");

        // every built-in theme keeps its text readable: the roll's text colour contrasts with its background
        auto& theme = t.getTheme (i);
        auto textIsDark = theme.isLight();
        // 0.067 is the brightness of the dark text 0xff111111 and 0.96 that of the light text
        // 0xfff1f5f9. A light theme's background must therefore lie above about 0.517 and a dark
        // theme's below about 0.51.
        EXPECT_GT (std::abs (colourmath::perceived (theme.bg) - (textIsDark ? 0.067f : 0.96f)), 0.45f) << theme.name;
    }
}

TEST_F (ThemeRules, SetCurrentThemeIndexIgnoresIndexesOutsideTheTable)
{
    auto& t = themes();
    // A valid index other than 0, so that falling back to the first theme would show up as a
    // failure.
    t.setCurrentThemeIndex (3);

    // 18 is the first index past the table.
    for (int bad : { -1, 18, 1000 })
    {
        t.setCurrentThemeIndex (bad);
        EXPECT_EQ (t.getCurrentThemeIndex(), 3) << bad;
    }

    EXPECT_EQ (getCurrentThemeName(), t.getTheme (3).name);
}

TEST_F (ThemeRules, LightnessAndButtonTestsAtTheirEdges)
{
    struct Case
    {
        std::uint32_t bg, button;
        bool light, brightButton;
    };

    // B 0.5 is 127.5 / 255 (HSB brightness is the largest channel); P 0.55 is grey 140.25
    for (auto c : { Case { 0xff7f7f7f, 0, false, false }, Case { 0xff808080, 0, true, false },
                    Case { 0xff800000, 0, true, false }, // brightness, not perceived brightness
                    Case { 0xff000000, 0xff8c8c8c, false, false }, Case { 0xff000000, 0xff8d8d8d, false, true },
                    Case { 0xffffffff, 0x408d8d8d, true, true } }) // alpha plays no part
    {
        // In numbers, 0x7f is 127 / 255 = 0.498 and 0x80 is 0.502 for the background, while 0x8c
        // is 0.549 and 0x8d is 0.553 for the button. Moving either threshold slightly breaks one
        // of these pairs.
        useTheme (makeTheme (c.bg, c.button));
        EXPECT_EQ (themes().isLightTheme(), c.light) << std::hex << c.bg;
        EXPECT_EQ (themes().getCurrentTheme().hasBrightButton(), c.brightButton) << std::hex << c.button;
    }

    auto theme = makeTheme (darkBackground);
    EXPECT_FALSE (theme.hasLightToolbar());
    // The background stays dark, so a light toolbar is judged by its own colour once it has one.
    theme.toolbarBg = 0xffe0e0e0;
    EXPECT_TRUE (theme.hasLightToolbar());
}

TEST_F (ThemeRules, TextAndSurfaceColoursFollowTheBackground)
{
    // The direction of the change depends on the theme. On the dark background raised surfaces get
    // lighter (red 0x0f becomes 0x24) and sunken ones darker (0x09), while on the light one raised
    // surfaces get darker (0xf3 becomes 0xd8).
    struct Case
    {
        std::uint32_t bg, text, secondary, hint, raised, shaded, sunken;
    };

    for (auto c : { Case { darkBackground, 0xfff1f5f9, 0xffb0bec5, 0xff8896a4, 0xff242c3d, 0xff0d1424, 0xff090e1a },
                    Case { lightBackground, 0xff111111, 0xff555555, 0xff777777, 0xffd8dcd7, 0xffe7ebe5, 0xffeff0f2 } })
    {
        useTheme (makeTheme (c.bg));
        auto& t = themes();
        EXPECT_EQ (t.getTextColour(), c.text);
        EXPECT_EQ (t.getSecondaryTextColour(), c.secondary);
        EXPECT_EQ (t.getHintTextColour(), c.hint);
        EXPECT_EQ (t.getRaisedColour(), c.raised) << std::hex << c.bg;
        EXPECT_EQ (t.getCurrentTheme().getShadedBackground(), c.shaded) << std::hex << c.bg;
        EXPECT_EQ (t.getSunkenColour(), c.sunken) << std::hex << c.bg;
    }

    useTheme (makeTheme (darkBackground));
    // The dark surfaces form a ladder: red goes from 0x0f for the background to 0x24 raised, 0x28
    // lifted and 0x33 tinted.
    EXPECT_EQ (themes().getLiftedBackground(), 0xff282f40u);
    EXPECT_EQ (themes().tintedBackground(), 0xff333a4au);
    EXPECT_EQ (themes().getFloatingPanelColour(), 0xd9000000u);

    useTheme (makeTheme (lightBackground));
    EXPECT_EQ (themes().tintedBackground(), 0xffcdd1ccu);
    EXPECT_EQ (themes().getFloatingPanelColour(), 0xf5f3f5f8u);
}

TEST_F (ThemeRules, ButtonFamilyOverLightAndDarkThemesAndButtons)
{
    // Equal to none of the colours expected from a theme, so a result of d can only be the default
    // passed through.
    constexpr std::uint32_t d = 0x12345678; // the caller's default

    // The columns follow the order of the getters checked in the loop below. Each button colour
    // appears with a dark and a light background and the same expected values, because the
    // button's own brightness picks the rule and the theme's lightness plays no part.
    struct Case
    {
        std::uint32_t bg, button;
        std::uint32_t plain, adjusted, text, hover, hoverShade, label, disabled;
        std::uint32_t navIcon, navIconHovered;
    };

    const Case cases[] = {
        // no button colour: every rule answers the default; nav icons take the dark-theme pair
        { darkBackground, 0, d, d, d, d, d, d, d, 0xffb4b4b4, 0xffffffff },
        { lightBackground, 0, d, d, d, d, d, d, d, 0xffb4b4b4, 0xffffffff },
        // bright button: darkened variants, transparent sheen, dark icons
        { darkBackground, brightButton, brightButton, 0xffdddfe3, brightButton, 0xffc8cace, 0xffdddfe3, 0x00000000,
          0xffadafb2, 0xff3d4a47, 0xff0d1513 },
        { lightBackground, brightButton, brightButton, 0xffdddfe3, brightButton, 0xffc8cace, 0xffdddfe3, 0x00000000,
          0xffadafb2, 0xff3d4a47, 0xff0d1513 },
        // dark button: lifted variants, white sheen
        { darkBackground, darkButton, darkButton, 0xff3f4650, 0xff1d232c, 0xff60666f, 0xff1e242e, 0x15ffffff, d,
          0xffb4b4b4, 0xffffffff },
        { lightBackground, darkButton, darkButton, 0xff3f4650, 0xff1d232c, 0xff60666f, 0xff1e242e, 0x15ffffff, d,
          0xffb4b4b4, 0xffffffff },
    };

    for (auto& c : cases)
    {
        useTheme (makeTheme (c.bg, c.button));
        auto& t = themes();
        // The same button occurs twice in the table, so a failure message needs the background as
        // well to identify the row.
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.bg) + " / "
                      + juce::String::toHexString ((juce::int64) c.button));

        EXPECT_EQ (t.getButtonColour (d), c.plain);
        // With the second argument set, a bright button is darkened (0xe5 becomes 0xdd) and a dark
        // one lifted (0x28 becomes 0x3f), so the change stays visible at both ends.
        EXPECT_EQ (t.getButtonColour (d, true), c.adjusted);
        EXPECT_EQ (t.getButtonTextColour (d), c.text);
        EXPECT_EQ (t.getButtonHoverColour (d), c.hover);
        EXPECT_EQ (t.getButtonHoverShadeColour (d), c.hoverShade);
        EXPECT_EQ (t.getButtonLabelColour (d), c.label);
        EXPECT_EQ (t.getDisabledIconColour (d), c.disabled);
        EXPECT_EQ (t.getNavIconColour (false), c.navIcon);
        EXPECT_EQ (t.getNavIconColour (true), c.navIconHovered);
    }
}

TEST_F (ThemeRules, ButtonRulesKeepTheButtonsAlpha)
{
    // The bright and the dark button again, at half alpha. The getters receive 0 as default, so a
    // rule that wrongly fell back to it would give alpha 0 and fail. The label colour is left out
    // because it is a sheen with an alpha of its own.
    for (auto button : { 0x80e5e7ebu, 0x8028303cu })
    {
        useTheme (makeTheme (darkBackground, button));
        auto& t = themes();

        for (auto c : { t.getButtonColour (0, true), t.getButtonTextColour (0), t.getButtonHoverColour (0),
                        t.getButtonHoverShadeColour (0) })
            EXPECT_EQ (alphaOf (c), 0x80u) << std::hex << button;
    }
}

TEST_F (ThemeRules, DefaultButtonAndFieldColours)
{
    // Without a button colour the default depends on the background. The field colour on light
    // themes is 0xffc5c7ca with or without the bright button, whereas on the dark theme the dark
    // button colour becomes the field colour.
    struct Case
    {
        std::uint32_t bg, button, orDefault, field;
    };

    for (auto c :
         { Case { darkBackground, 0, 0xff0a0e18, 0xff1e293b }, Case { lightBackground, 0, 0xffe2e8f0, 0xffc5c7ca },
           Case { lightBackground, brightButton, brightButton, 0xffc5c7ca },
           Case { darkBackground, darkButton, darkButton, darkButton } })
    {
        useTheme (makeTheme (c.bg, c.button));
        EXPECT_EQ (themes().getCurrentTheme().getButtonOrDefaultColour(), c.orDefault);
        EXPECT_EQ (themes().getFieldColour(), c.field);
    }
}

TEST_F (ThemeRules, ContrastRulesAtTheirEdges)
{
    // ensureContrast: brightness difference 0.3 (76.5 / 255)
    EXPECT_EQ (ensureContrast (0xff4d4d4d, 0xff000000), 0xff4d4d4du); // 0.302
    EXPECT_EQ (ensureContrast (0xff4c4c4c, 0xff000000), 0xffe2e8f0u); // 0.298: light fallback on dark
    // 0xb2 is 178, which is 77 / 255 = 0.302 below white and passes; 0xb3 is only 76 / 255 = 0.298
    // below and is replaced.
    EXPECT_EQ (ensureContrast (0xffb2b2b2, 0xffffffff), 0xffb2b2b2u);
    EXPECT_EQ (ensureContrast (0xffb3b3b3, 0xffffffff), 0xff1e293bu); // dark fallback on light

    // getContrastingPlayColour: play 0xff22c55e has brightness 0.7725; the edge is 0.28
    useTheme (makeTheme (darkBackground));
    auto& t = themes();
    // The greys below are worked out from this play colour, so a different default would make
    // their edges meaningless; the test stops here in that case.
    ASSERT_EQ (t.getPlayColour(), 0xff22c55eu);
    EXPECT_EQ (t.getContrastingPlayColour (0xff7d7d7d), 0xff22c55eu); // difference 0.282
    EXPECT_EQ (t.getContrastingPlayColour (0xff7e7e7e), 0xfff1f5f9u); // 0.278, dark face
    EXPECT_EQ (t.getContrastingPlayColour (0xffc5c5c5), 0xff15171au); // same brightness, light face

    EXPECT_EQ (pickReadableTextColour (0xffffffff), 0xff05070au);
    EXPECT_EQ (pickReadableTextColour (0xff000000), 0xfff1f5f9u);
    EXPECT_EQ (pickReadableTextColour (0xff22c55e), 0xff05070au);
}

TEST_F (ThemeRules, DarkenForLightThemeTerminatesAndReads)
{
    useTheme (makeTheme (darkBackground));
    EXPECT_EQ (themes().darkenForLightTheme (0xffffffff), 0xffffffffu) << "dark themes keep the colour";

    useTheme (makeTheme (lightBackground));
    auto& t = themes();

    // White needs the most steps, black none. The entries with alpha 0x80 and 0 show that
    // transparency neither changes the brightness test nor gets lost.
    for (auto c : { 0xffffffffu, 0x80ffffffu, 0xfffbbf24u, 0xff22c55eu, 0xff000000u, 0x00ffffffu })
    {
        auto adapted = t.darkenForLightTheme (c);
        EXPECT_LE (colourmath::perceived (adapted), 0.42f) << std::hex << c;
        EXPECT_EQ (alphaOf (adapted), alphaOf (c)) << std::hex << c;
        EXPECT_EQ (t.adaptColour (c), adapted);
    }

    // Six steps because five leave white at about 0.437, still above the limit of 0.42. The sixth
    // gives about 0.370, and 0.370 x 255 is about 94, or 0x5e.
    EXPECT_EQ (t.darkenForLightTheme (0xffffffff), 0xff5e5e5eu); // six steps of x 0.8474576
}

TEST_F (ThemeRules, AdaptOverlayColourOnLightThemes)
{
    useTheme (makeTheme (darkBackground));

    for (auto c : { 0x14ffffffu, 0xcc000000u, 0xff0a0e1au, 0xff22c55eu })
        EXPECT_EQ (themes().adaptOverlayColour (c), c) << "dark themes keep every colour";

    useTheme (makeTheme (lightBackground));
    // On a light theme the kind of colour decides its fate: translucent white and translucent
    // black are treated as washes, dark opaque shades as panels, light greys as text, and
    // saturated colours as accents that keep their hue.
    auto& t = themes();

    EXPECT_EQ (t.adaptOverlayColour (0x14ffffff), 0x14000000u) << "a white wash becomes a dark wash";
    // The alpha drops from 102 to 46, since black at full strength weighs more on a light surface.
    EXPECT_EQ (t.adaptOverlayColour (0x66000000), 0x2e000000u) << "a dimmer becomes a softer one";

    auto surface = t.adaptOverlayColour (0xff0a0e1a);
    EXPECT_GT (colourmath::brightness (surface), 0.9f) << "a dark panel becomes a light one";
    EXPECT_EQ (alphaOf (t.adaptOverlayColour (0xcc0a0e1a)), 0xccu);

    auto text = t.adaptOverlayColour (0xffe2e8f0);
    EXPECT_LT (colourmath::perceived (text), 0.2f) << "light text becomes dark text";

    auto accent = t.adaptOverlayColour (0x80fbbf24);
    EXPECT_LE (colourmath::perceived (accent), 0.42f);
    EXPECT_EQ (alphaOf (accent), 0x80u);
    // Darkening works on 8-bit channels, so the hue can shift slightly through rounding; the
    // tolerance allows for that.
    EXPECT_NEAR (juce::Colour (accent).getHue(), juce::Colour (0xfffbbf24).getHue(), 0.02f);
}

TEST_F (ThemeRules, LightnessOffsetMixesTowardWhiteOrBlack)
{
    auto& t = themes();

    struct Case
    {
        float offset;
        std::uint32_t expected;
    };

    // At 0.5 each channel moves halfway to white: 0x20 is 32, and 32 + 223 / 2 = 143.5 rounds to
    // 144, or 0x90. At -0.5 it is halved to 0x10. The alpha of 0x80 stays, 0.0009 changes nothing
    // and 7 acts like 1.
    for (auto c : { Case { 0.0f, 0x80204060 }, Case { 0.0009f, 0x80204060 }, Case { 0.5f, 0x8090a0b0 },
                    Case { -0.5f, 0x80102030 }, Case { 1.0f, 0x80ffffff }, Case { 7.0f, 0x80ffffff } })
    {
        t.setLightnessOffset (c.offset);
        EXPECT_EQ (t.applyLightnessOffset (0x80204060), c.expected) << c.offset;
    }

    // Comparisons with NaN are false, so a plain clamp would let it through and spoil later colour
    // arithmetic. The loop ended with a non-zero offset, hence the 0 below shows that NaN resets
    // the value and is not merely ignored.
    t.setLightnessOffset (std::nanf (""));
    EXPECT_EQ (t.getLightnessOffset(), 0.0f);
}

TEST_F (ThemeRules, LightThemeSubstitutes)
{
    // The half alpha makes it visible which getters keep the caller's transparency and which
    // replace the whole colour. On the light theme the panel and text getters below return fixed
    // opaque colours.
    constexpr std::uint32_t c = 0x80456789;

    useTheme (makeTheme (lightBackground));
    auto& t = themes();
    EXPECT_EQ (t.getPanelTopColour (c), 0xffffffffu);
    EXPECT_EQ (t.getPanelBottomColour (c), 0xfff8fafcu);
    EXPECT_EQ (t.getHoverFillColour (c, true), 0xffeef2f7u);
    EXPECT_EQ (t.getHoverFillColour (c, false), 0xfff3f5f8u);
    EXPECT_EQ (t.getLightThemeTextColour (c), 0xffd3d9e1u);
    EXPECT_EQ (t.getMutedTextColour (c), 0xff5b6675u);
    EXPECT_EQ (t.getDimTextColour (c), 0xff8a94a3u);
    EXPECT_EQ (t.getStrongTextColour (c), 0xff1f2937u);
    EXPECT_EQ (t.getDividerColour (c), 0x1a000000u);
    EXPECT_EQ (t.getHighlightLineColour (c), 0x99ffffffu);
    EXPECT_EQ (t.getShadowColour (0xff000000), 0x4d000000u);

    // t still refers to the same manager, so from here on its answers are those for the dark
    // theme.
    useTheme (makeTheme (darkBackground));
    EXPECT_EQ (t.getStrongTextColour (c), c);
    EXPECT_EQ (t.getDividerColour (c), c);
    EXPECT_EQ (t.getShadowColour (c), c);

    // the tinted ones keep hue, saturation and alpha, at most the background's brightness + 0.06
    auto tinted = t.getPanelTopColour (0xffffffff);
    // The background has brightness 0.165, so white is brought down to about 0.225.
    EXPECT_NEAR (colourmath::brightness (tinted), colourmath::brightness (darkBackground) + 0.06f, 0.01f);
    EXPECT_EQ (alphaOf (t.getMutedTextColour (c)), 0x80u);
    // The limit is only an upper bound: black already lies below it and is not raised.
    EXPECT_EQ (t.tintTowardsBackground (0xff000000), 0xff000000u) << "never brighter than the colour itself";
}

TEST_F (ThemeRules, ReadabilityHelpers)
{
    // a grey is replaced by the fallback, then darkened in steps of 0.9 while too bright
    auto c = darkenUntilReadable (0xffeeeeee, 0xfffbbf24);
    // The fallback supplies the hue because a grey has none of its own; darkening then has to
    // preserve that hue.
    EXPECT_LE (colourmath::perceived (c), 0.55f);
    EXPECT_NEAR (juce::Colour (c).getHue(), juce::Colour (0xfffbbf24).getHue(), 0.02f);

    // With a grey fallback there is no hue to take from either colour.
    EXPECT_EQ (darkenUntilReadable (0xffeeeeee, 0xffcccccc), 0xff111111u) << "two greys give near-black";
    EXPECT_EQ (darkenUntilReadable (0xff1d4ed8, 0), 0xff1d4ed8u) << "already readable";

    // it stops at the first readable step: yellow takes six steps of 0.9
    auto yellow = darkenUntilReadable (0xffffff00, 0);
    EXPECT_LE (colourmath::perceived (yellow), 0.55f);
    // Yellow has a perceived brightness of about 0.965. Five steps leave 0.570, above the limit of
    // 0.55, and the sixth gives 0.513. A loop that went one step too far would end at 0.9 to the
    // power of 7 and miss the tolerance.
    EXPECT_NEAR (juce::Colour (yellow).getBrightness(), std::pow (0.9f, 6.0f), 0.01f);

    // tintToThemeHue: the background's hue, the colour's brightness and alpha
    useTheme (makeTheme (0xff0f172a));
    // Full-brightness red over a dark blue background: only the hue may move to the background's,
    // while brightness stays at 1.
    auto tinted = tintToThemeHue (0x80ff0000);
    EXPECT_NEAR (juce::Colour (tinted).getHue(), juce::Colour (0xff0f172a).getHue(), 0.01f);
    EXPECT_EQ (alphaOf (tinted), 0x80u);
    EXPECT_NEAR (juce::Colour (tinted).getBrightness(), 1.0f, 0.01f);
}

//==============================================================================
TEST_F (ThemeRules, NoteColourListsAreNeverEmpty)
{
    // The fields are filled in one after another to show the precedence: a single colour while the
    // gradient is off, then a pair with a derived lighter top, then an explicit noteTop, and last
    // a stop list that overrides the pair.
    Theme t;
    t.note = 0xff52ba63;

    t.noteGradient = false;
    EXPECT_EQ (t.getNoteColour(), (ColourStopList { { 0.0f, 0xff52ba63 } }));

    t.noteGradient = true;
    EXPECT_EQ (t.getNoteColour(), (ColourStopList { { 0.0f, 0xff6ec57d }, { 1.0f, 0xff52ba63 } }));

    t.noteTop = 0xff112233;
    EXPECT_EQ (t.getNoteColour().front().colour, 0xff112233u);

    ColourStopList three { { 0.0f, 1 }, { 0.5f, 2 }, { 1.0f, 3 } };
    t.noteStops = three;
    EXPECT_EQ (t.getNoteColour(), three);
}

TEST_F (ThemeRules, SetStopsSortsAndKeepsThePair)
{
    Theme t;
    // Given out of order on purpose. After sorting, the stop at 0 becomes noteTop and the one at 1
    // becomes note; without sorting the two would be swapped.
    t.setNoteStops ({ { 1.0f, 0xff000001 }, { 0.0f, 0xff000002 } });
    EXPECT_EQ (t.noteTop, 0xff000002u);
    EXPECT_EQ (t.note, 0xff000001u);
    EXPECT_TRUE (t.noteGradient);
    EXPECT_TRUE (t.noteStops.empty()) << "two stops are kept as the pair only";

    // A single stop is a plain colour, so it goes into note and switches the gradient off.
    t.setNoteStops ({ { 0.0f, 0xff0000aa } });
    EXPECT_FALSE (t.noteGradient);
    EXPECT_EQ (t.note, 0xff0000aau);

    t.setNoteStops ({ { 0.7f, 3 }, { 0.1f, 1 }, { 0.4f, 2 } });
    EXPECT_EQ (t.noteStops, (ColourStopList { { 0.1f, 1 }, { 0.4f, 2 }, { 0.7f, 3 } }));

    // A full copy, so the comparison after the empty list covers the whole theme and not just the
    // stops.
    auto before = t;
    t.setNoteStops ({});
    EXPECT_EQ (t, before) << "an empty list changes nothing";

    // The roll works like the notes, except that its first stop is the theme's background itself.
    // Setting roll stops therefore changes bg, which the lightness test and the text colours
    // depend on.
    t.setRollStops ({ { 1.0f, 0xff101010 }, { 0.0f, 0xff202020 } });
    EXPECT_EQ (t.bg, 0xff202020u);
    EXPECT_EQ (t.rollBottom, 0xff101010u);
    EXPECT_TRUE (t.rollStops.empty());
}

TEST_F (ThemeRules, RollGradientColours)
{
    Theme t;
    t.bg = 0xff000010;

    // rollBottom has not been set yet and is 0, which stands for no second colour, so a single
    // stop is returned.
    EXPECT_EQ (NoteStyle::gradientColours (t), (ColourStopList { { 0.0f, 0xff000010 } }));

    t.rollBottom = t.bg;
    EXPECT_EQ (NoteStyle::gradientColours (t).size(), 1u) << "a bottom equal to the background is no gradient";

    t.rollBottom = 0xff000020;
    EXPECT_EQ (NoteStyle::gradientColours (t), (ColourStopList { { 0.0f, 0xff000010 }, { 1.0f, 0xff000020 } }));

    t.rollStops = { { 0.0f, 1 }, { 0.3f, 2 }, { 1.0f, 3 } };
    EXPECT_EQ (NoteStyle::gradientColours (t), t.rollStops);
}

TEST_F (ThemeRules, NoteHelpersOfTheCurrentTheme)
{
    auto theme = makeTheme (darkBackground);
    theme.note = 0xff52ba63;
    useTheme (theme);

    EXPECT_EQ (getThemeNoteTopColour(), 0xff6ec57du);
    EXPECT_EQ (getThemeNoteBottomColour(), 0xff52ba63u);
    // The list is empty although the note has a two-colour gradient; callers must take the pair
    // from the top and bottom getters in that case.
    EXPECT_TRUE (getThemeNoteStops().empty());
    EXPECT_EQ (getSelectedNoteFillColour(), 0xf2b0dfb8u);

    juce::ColourGradient gradient (juce::Colours::black, 0, 0, juce::Colours::white, 0, 10, false);
    addInteriorColourStops (gradient, { { 0.0f, 0xffff0000 }, { 0.5f, 0xff00ff00 }, { 1.0f, 0xff0000ff } }, 0.5f);
    // Two colours of the gradient itself plus three added ones. The stops at 0 and 1 are moved
    // inwards to 0.001 and 0.999, because adding a colour at exactly 0 makes juce::ColourGradient
    // replace its first colour.
    ASSERT_EQ (gradient.getNumColours(), 5);
    EXPECT_EQ (gradient.getColourPosition (0), 0.0);
    EXPECT_EQ (gradient.getColourPosition (4), 1.0) << "the gradient's own ends stay";
    EXPECT_NEAR (gradient.getColourPosition (1), 0.001, 1e-6);
    EXPECT_NEAR (gradient.getColourPosition (3), 0.999, 1e-6);
    // The factor of 0.5 scales the opaque green of the middle stop: 255 x 0.5 = 127.5, rounded to
    // 128.
    EXPECT_EQ (gradient.getColour (2).getAlpha(), 128);
}

//==============================================================================
TEST_F (ThemeRules, CustomColourKindsAboveFifteenAreNoOps)
{
    auto& t = themes();
    auto before = t.getCustomTheme();

    // Valid kinds run from 0 to 15, so -1 and 16 are the nearest values outside.
    for (int kind : { -1, 16, 17, 1000 })
    {
        t.setCustomColour (kind, 0xff123456);
        EXPECT_EQ (t.getCustomTheme(), before) << kind;
    }

    Theme theme;
    // The Theme methods underneath report an unknown kind with false or 0 and do not index past
    // their fields.
    EXPECT_FALSE (theme.setColour (16, 1));
    EXPECT_EQ (theme.getColour (16), 0u);

    t.setCustomColour (toIndex (ThemeColourKind::rollBottom), 0xfe000001);
    EXPECT_EQ (t.getCustomTheme().rollBottom, 0xfe000001u) << "kind 15 is the roll bottom colour";
}

TEST_F (ThemeRules, NewCustomBackgroundKeepsTheLaneColour)
{
    auto& t = themes();
    // A laneBg of 0 means that the lanes use the shaded background. The shade is noted before the
    // background changes, since the change must store this old value in laneBg for the lanes to
    // keep their look.
    auto shaded = t.getCustomTheme().getShadedBackground();
    ASSERT_EQ (t.getCustomTheme().laneBg, 0u);

    t.setCustomColour (toIndex (ThemeColourKind::background), 0xff303030);
    EXPECT_EQ (t.getCustomTheme().bg, 0xff303030u);
    EXPECT_EQ (t.getCustomTheme().laneBg, shaded);

    t.setCustomColour (toIndex (ThemeColourKind::background), 0xff404040);
    EXPECT_EQ (t.getCustomTheme().laneBg, shaded) << "an existing lane colour is left alone";
}

TEST_F (ThemeRules, ColourKindsMapOneToOne)
{
    Theme t;

    // Every kind gets a different colour, 0xff000001 for kind 0 up to 0xff000010 for kind 15. If
    // two kinds wrote to the same field, the later one would overwrite the earlier and the
    // comparison below would fail.
    for (int kind = 0; kind < numThemeColourKinds; ++kind)
        ASSERT_TRUE (t.setColour (kind, 0xff000000u + (std::uint32_t) kind + 1));

    // Listed in the order of the kind numbers, as the loop uses the kind as index. A new kind
    // needs its field added here at the same position.
    const std::uint32_t fields[] = { t.bg,       t.header,    t.accent,   t.accent2,   t.note,   t.grid,
                                     t.playhead, t.play,      t.button,   t.noteTop,   t.navBar, t.laneBg,
                                     t.rulerBg,  t.toolbarBg, t.topBarBg, t.rollBottom };

    for (int kind = 0; kind < numThemeColourKinds; ++kind)
        EXPECT_EQ (fields[kind], 0xff000000u + (std::uint32_t) kind + 1) << kind;
}

//==============================================================================
TEST (ColourStopsText, RoundTrip)
{
    const ColourStopList stops { { 0.0f, 0xff000000 }, { 0.12345f, 0x0000000a }, { 1.0f, 0xffffffff } };
    auto text = colourStopsToString (stops);
    // Positions are written with four decimals, so 0.12345 becomes 0.1235, and colours without
    // leading zeros, so 0x0000000a becomes "a".
    EXPECT_EQ (text, "0.0000:ff000000,0.1235:a,1.0000:ffffffff");

    auto back = colourStopsFromString (text);
    ASSERT_EQ (back.size(), 3u);
    EXPECT_EQ (back[1].colour, 0x0000000au);
    EXPECT_NEAR (back[1].position, 0.1235f, 1e-6f);
    // Precision is lost only in the first conversion; a position already rounded to four decimals
    // is written the same way again.
    EXPECT_EQ (colourStopsToString (back), text) << "a second round trip is exact";

    EXPECT_EQ (colourStopsToString ({}), "");
    EXPECT_TRUE (colourStopsFromString ("").empty());
    EXPECT_EQ (colourStopsToString ({ { 0.5f, 0 } }), "0.5000:0");
}

TEST (ColourStopsText, MalformedEntriesAreSkippedOrClamped)
{
    struct Case
    {
        const char* text;
        ColourStopList expected;
    };

    // An entry counts once a colon follows at least one character; unreadable parts then become 0,
    // as "abc:zz" shows, and positions are clamped to the range from 0 to 1. Sorting is left to
    // the users of the list, such as the theme file reader.
    const Case cases[] = {
        { ":ff0000ff", {} }, // colon at index 0
        { "no colon here", {} },
        { "1.7:ff", { { 1.0f, 0xff } } },
        { "-3:ff", { { 0.0f, 0xff } } },
        { "nan:1,inf:2", { { 0.0f, 1 }, { 0.0f, 2 } } }, // not numbers: position 0
        { "abc:zz", { { 0.0f, 0 } } },
        { "1:3,0:1,0.5:2", { { 1.0f, 3 }, { 0.0f, 1 }, { 0.5f, 2 } } }, // order kept as written
        { ",,0.5:80000000,,", { { 0.5f, 0x80000000 } } },
        { " 0.25 : ff ", { { 0.25f, 0xff } } },
    };

    for (auto& c : cases)
        EXPECT_EQ (colourStopsFromString (c.text), c.expected) << c.text;

    // a hostile text with a million entries keeps only the first stops
    auto many = juce::String::repeatedString ("0.5:ff,", 1000000);
    // The text holds seven million characters, yet the result stays at the fixed maximum, so the
    // size of a list does not depend on what a file contains.
    EXPECT_EQ ((int) colourStopsFromString (many).size(), maxColourStopsInText);
}

TEST (ColourHexText, WriteAndRead)
{
    EXPECT_EQ (colourToHexText (0), "0");
    EXPECT_EQ (colourToHexText (0xabc), "abc");
    EXPECT_EQ (colourToHexText (0xff0f172a), "ff0f172a");
    EXPECT_EQ (colourToHexText (0x80000000), "80000000");

    // The values from 0x80000000 up do not fit a signed 32-bit integer, so they fail if the reader
    // goes through one.
    for (auto c : { 0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xff0f172au })
    {
        // Starts with a value that is not in the list, so a reader that returns true without
        // writing the result is noticed.
        std::uint32_t back = 12345;
        ASSERT_TRUE (colourFromHexText (colourToHexText (c), back));
        EXPECT_EQ (back, c);
    }

    std::uint32_t c = 7;
    // A leading # or 0x is accepted, and so are capital digits.
    EXPECT_TRUE (colourFromHexText ("#FF00FF00", c));
    EXPECT_EQ (c, 0xff00ff00u);
    EXPECT_TRUE (colourFromHexText ("0x1F", c));
    EXPECT_EQ (c, 0x1fu);

    // Nothing, a bare prefix, letters outside hex, nine digits (36 bits, too many for a colour), a
    // space inside and a sign. A refused text must leave the output at 7, so a caller can preset
    // its default and ignore the failure.
    for (auto bad : { "", "#", "xyz", "123456789", "12 34", "-1" })
    {
        c = 7;
        EXPECT_FALSE (colourFromHexText (bad, c)) << bad;
        EXPECT_EQ (c, 7u);
    }
}

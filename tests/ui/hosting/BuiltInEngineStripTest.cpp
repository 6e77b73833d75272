// The engine strip on its own: its tile geometry at two UI scales, what a release picks, the hover, and the tiles
// painted into images (the chosen outline, the rack's light, the light theme's colours).

#include "ui/hosting/BuiltInEngineStrip.h"

#include "support/GuiTestHelpers.h"
#include "support/ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace builtinenginestriptest
{
namespace
{
// Each test gets a fresh strip whose onPick appends to picks, so a test sees both which tile was
// reported and how often. Tests that set no scale run at the strip's default one.
struct EngineStrip : themetest::IsolatedSettings
{
    BuiltInEngineStrip strip;
    std::vector<int> picks;

    void SetUp() override
    {
        IsolatedSettings::SetUp();
        strip.setSize (1040, 76);
        strip.onPick = [this] (int tile) { picks.push_back (tile); };
    }

    // Calls mouseUp with no mouseDown before it, so a pick can only come from the release. The
    // press position is merely carried in the event.
    void release (juce::Point<float> p, juce::Point<float> down = {})
    {
        strip.mouseUp (testsupport::mouseEventAt (strip, p, down));
    }

    void move (juce::Point<float> p) { strip.mouseMove (testsupport::mouseEventAt (strip, p)); }

    // Passes through the theme manager as the painted colour is expected to, so the comparison
    // follows the theme in use.
    static juce::Colour accent()
    {
        return juce::Colour (getThemeManager().adaptOverlayColour (getThemeManager().getPlayColour()));
    }
};

// Compares each channel on its own and ignores alpha. The channels are promoted to int before the
// subtraction, so a negative difference does not wrap: 0x2c against 0x44 is 24 apart and still
// passes by default.
bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST_F (EngineStrip, TilesShareTheWidthWithFourGapsAtEachScale)
{
    struct Case
    {
        float scale;
        int width, height, index;
        juce::Rectangle<float> tile;
    };

    // At scale 1 the four gaps take 4 * 8 = 32, which leaves (1040 - 32) / 5 = 201.6 per tile and
    // a step of 209.6. At 1.5 it is (1560 - 48) / 5 = 302.4 and a step of 314.4. Below the header
    // the height is 76 - 18 = 58, or 114 - 27 = 87. An index outside 0 to 4 gives an empty
    // rectangle.
    const Case cases[] = {
        { 1.0f, 1040, 76, 0, { 0.0f, 18.0f, 201.6f, 58.0f } },
        { 1.0f, 1040, 76, 4, { 4.0f * 209.6f, 18.0f, 201.6f, 58.0f } },
        { 1.5f, 1560, 114, 0, { 0.0f, 27.0f, 302.4f, 87.0f } },
        { 1.5f, 1560, 114, 2, { 2.0f * 314.4f, 27.0f, 302.4f, 87.0f } },
        { 1.0f, 1040, 76, 5, {} },
        { 1.0f, 1040, 76, -1, {} },
    };

    for (const auto& c : cases)
    {
        strip.scale = c.scale;
        strip.setSize (c.width, c.height);
        const auto r = strip.getTileBounds (c.index);
        EXPECT_NEAR (r.getX(), c.tile.getX(), 1.0e-3) << c.scale << " " << c.index;
        EXPECT_NEAR (r.getY(), c.tile.getY(), 1.0e-3) << c.scale << " " << c.index;
        EXPECT_NEAR (r.getWidth(), c.tile.getWidth(), 1.0e-3) << c.scale << " " << c.index;
        EXPECT_NEAR (r.getHeight(), c.tile.getHeight(), 1.0e-3) << c.scale << " " << c.index;
    }
}

TEST_F (EngineStrip, AReleaseOverATilePicksItAndTheGapsTheHeaderAndOutsidePickNothing)
{
    struct Case
    {
        float scale;
        int width;
        juce::Point<float> at;
        int tile;
    };

    // Tile 0 ends at 201.6 and tile 1 starts at 209.6, so 205 hits neither. The bottom edge is
    // exclusive: y 75 picks, y 76 does not. Widths of 31 at scale 1 and 47 at 1.5 are one short of
    // the four gaps (32 and 48), so no tile has any width.
    const Case cases[] = {
        { 1.0f, 1040, { 10.0f, 40.0f }, 0 },   { 1.0f, 1040, { 205.0f, 40.0f }, -1 }, // the gap after tile 0
        { 1.0f, 1040, { 210.0f, 40.0f }, 1 },  { 1.0f, 1040, { 1039.0f, 75.0f }, 4 },
        { 1.0f, 1040, { 500.0f, 10.0f }, -1 }, { 1.0f, 1040, { 500.0f, 76.0f }, -1 },
        { 1.0f, 1040, { -1.0f, 40.0f }, -1 },  { 1.5f, 1040, { 500.0f, 20.0f }, -1 }, // the header band is 27
        { 1.5f, 1040, { 500.0f, 30.0f }, 2 },  { 1.0f, 31, { 3.0f, 40.0f }, -1 }, // narrower than 32 s
        { 1.5f, 47, { 3.0f, 40.0f }, -1 },     { 1.5f, 47, { 0.0f, 60.0f }, -1 },
    };

    for (const auto& c : cases)
    {
        // Some neighbouring cases change the scale but not the size, and setSize then triggers no
        // resized(). The tiles must therefore follow the current scale: at 1.5 the point (500, 20)
        // is in the header, while bounds kept from scale 1 would give tile 2.
        strip.scale = c.scale;
        strip.setSize (c.width, 76);
        picks.clear();
        EXPECT_EQ (strip.tileAt (c.at), c.tile) << c.scale << " " << c.width << " " << c.at.toString();
        // Where the press started does not matter
        release (c.at, juce::Point<float> (-50.0f, -50.0f));
        // Comparing the whole vector also catches a second pick from one release.
        EXPECT_EQ (picks, c.tile >= 0 ? std::vector<int> { c.tile } : std::vector<int> {}) << c.at.toString();
    }

    // The scale is still 1.5 from the last case. The point (10, 40) lies below the 27 pixel header
    // and on tile 0, so the release does reach a tile while onPick is empty.
    strip.setSize (1040, 76);
    strip.onPick = nullptr;
    release ({ 10.0f, 40.0f }); // no callback: nothing happens
}

TEST_F (EngineStrip, TheHoverFollowsTheTileUnderTheMouseAndLeavesWithIt)
{
    EXPECT_EQ (strip.getHoveredTile(), -1);
    move ({ 10.0f, 40.0f });
    EXPECT_EQ (strip.getHoveredTile(), 0);
    move ({ 100.0f, 60.0f });
    EXPECT_EQ (strip.getHoveredTile(), 0);
    move ({ 205.0f, 40.0f });
    EXPECT_EQ (strip.getHoveredTile(), -1) << "a gap";
    move ({ 900.0f, 40.0f });
    EXPECT_EQ (strip.getHoveredTile(), 4);
    // The exit event's position is still over tile 4, so the hover has to be cleared by the exit
    // itself, not by a hit test.
    strip.mouseExit (testsupport::mouseEventAt (strip, { 900.0f, 40.0f }));
    EXPECT_EQ (strip.getHoveredTile(), -1);
    EXPECT_TRUE (picks.empty()) << "moving picks nothing";
}

TEST_F (EngineStrip, TheTilesPaintTheirFramesIconsAndTheRackLight)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        strip.scale = scale;
        strip.setSize (juce::roundToInt (1040 * scale), juce::roundToInt (76 * scale));
        // The round before leaves tile 1 selected, so both states are reset before the plain
        // reference image is painted.
        strip.rackActive = false;
        strip.selectedTile = -1;
        const auto plain = testsupport::paintComponent (strip);

        const auto tile4 = strip.getTileBounds (4), tile0 = strip.getTileBounds (0);
        // Samples the tile's topmost pixel row at its horizontal centre, where the outline runs:
        // row 18 at scale 1, row 27 at 1.5.
        const auto outline = [] (const juce::Image& image, juce::Rectangle<float> r)
        { return image.getPixelAt ((int) r.getCentreX(), (int) (r.getY() + 0.5f)); };
        // Samples the face near the bottom edge: row 73 at scale 1, row 111 at 1.5.
        const auto inside = [] (const juce::Image& image, juce::Rectangle<float> r)
        { return image.getPixelAt ((int) r.getCentreX(), (int) r.getBottom() - 3); };

        // The unchosen frame and the dark tile face
        EXPECT_TRUE (near (outline (plain, tile4), juce::Colour (0xff2c323d))) << outline (plain, tile4).toString();
        EXPECT_TRUE (near (inside (plain, tile4), juce::Colour (0xff0a0d12), 2)) << inside (plain, tile4).toString();

        // The sine's first crest is drawn in the accent in tile 0's icon box
        const float ix = tile0.getX() + 10.0f * scale, iy = tile0.getY() + 10.0f * scale, c = 16.0f * scale;
        // One pixel within 40 per channel is enough, and the flag in both loop conditions ends the
        // scan there.
        bool accentInIcon = false;

        for (int y = (int) iy; y < (int) (iy + c) && ! accentInIcon; ++y)
            for (int x = (int) ix; x < (int) (ix + c) && ! accentInIcon; ++x)
                accentInIcon = near (plain.getPixelAt (x, y), accent(), 40);

        EXPECT_TRUE (accentInIcon) << scale;

        // The header's text is drawn in its band and nothing in the gaps below it
        EXPECT_GT (testsupport::differingPixels (plain.getClippedImage ({ 0, 0, 200, (int) (14 * scale) }),
                                                 juce::Image (juce::Image::ARGB, 200, (int) (14 * scale), true)),
                   10);
        // The gap's middle is x 205 at scale 1 and 308 at 1.5, and y 50 is below the header at
        // both. Alpha 0 means that nothing, not even a background, was painted there.
        EXPECT_EQ (plain.getPixelAt ((int) (tile0.getRight() + 4.0f * scale), 50).getAlpha(), 0) << "the gap";

        // The rack lights tile 4 with the accent outline, and nothing else changes outside it
        strip.rackActive = true;
        const auto lit = testsupport::paintComponent (strip);
        EXPECT_TRUE (near (outline (lit, tile4), accent())) << outline (lit, tile4).toString();
        // Tile 4 starts at a fractional x (838.4 at scale 1), so one pixel of margin covers the
        // edge pixels its outline shares with the gap.
        EXPECT_TRUE (tile4.expanded (1.0f).contains (testsupport::changedArea (plain, lit).toFloat()));

        // A chosen tile gets the same outline
        strip.rackActive = false;
        // With the rack off again, an accent outline on tile 1 can only come from the selection.
        strip.selectedTile = 1;
        const auto chosen = testsupport::paintComponent (strip);
        EXPECT_TRUE (near (outline (chosen, strip.getTileBounds (1)), accent()));
    }
}

TEST_F (EngineStrip, TheHoveredRackTileTakesTheHoverFaceAndTheChosenOutline)
{
    strip.rackActive = true;
    move ({ 900.0f, 40.0f });
    const auto image = testsupport::paintComponent (strip);
    const auto r = strip.getTileBounds (4);
    // The narrow tolerance matters: the resting face 0a0d12 differs from this one by only 5, 10
    // and 16, which the default of 24 would accept.
    EXPECT_TRUE (near (image.getPixelAt ((int) r.getCentreX(), (int) r.getBottom() - 3), juce::Colour (0xff0f1722), 2));
    EXPECT_TRUE (near (image.getPixelAt ((int) r.getCentreX(), (int) (r.getY() + 0.5f)), accent()));
}

TEST_F (EngineStrip, OnALightThemeTheTileFacesAreAdapted)
{
    // The strip already exists when the theme changes, so its colours have to be looked up after
    // construction.
    themetest::useTheme (themetest::makeTheme (0xfff4f4f6, 0xffe0e0e4));
    ASSERT_TRUE (getThemeManager().isLightTheme());
    const auto image = testsupport::paintComponent (strip);
    const auto r = strip.getTileBounds (2);
    const auto face = juce::Colour (getThemeManager().adaptOverlayColour (0xff0a0d12));
    // If the theme left the colour as it was, the pixel check below would also pass for a face
    // that was never adapted.
    EXPECT_NE (face, juce::Colour (0xff0a0d12));
    EXPECT_TRUE (near (image.getPixelAt ((int) r.getCentreX(), (int) r.getBottom() - 3), face, 2))
        << image.getPixelAt ((int) r.getCentreX(), (int) r.getBottom() - 3).toString();
}

TEST_F (EngineStrip, TheTilesAreNamedAsTheEnginesTheyOffer)
{
    // Rows are in tile order, and the loop indexes them up to numTiles, so a new tile needs a row
    // here or the read runs past the array. The last tile has an empty title and is told by its
    // subtitle alone.
    const std::pair<const char*, const char*> expected[] = {
        { "Synth", "Clean sine to start, per-note MPE" }, { "Sampler", "Drop a sample, play it pitched" },
        { "SF2", "Load any SoundFont (.sf2)" },           { "Kit", "Drum pads, one sound per note" },
        { "", "Any synth as MPE: linked copies" },
    };

    for (int i = 0; i < BuiltInEngineStrip::numTiles; ++i)
    {
        // STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
        // addresses.
        EXPECT_STREQ (BuiltInEngineStrip::getTileTitle (i), expected[i].first);
        EXPECT_STREQ (BuiltInEngineStrip::getTileSubtitle (i), expected[i].second);
    }
}
} // namespace builtinenginestriptest

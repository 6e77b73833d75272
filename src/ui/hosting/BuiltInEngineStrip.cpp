/*
 * Draws a heading and a row of tiles, and reports through onPick which tile the mouse was released
 * over. tileWidth() is the basis of the geometry: getTileBounds() places the painted tiles with it
 * and tileAt() repeats the same sums for the mouse, so the two must be changed together. Mouse
 * moves keep hoveredTile up to date and repaint when it changes. Picking a tile does not select it
 * here; painting just reads selectedTile and rackActive.
 */
#include "ui/hosting/BuiltInEngineStrip.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct TileText
{
    const char* title;
    const char* subtitle;
};

// The order is the tile index that onPick reports and paintIcon() switches on. The last title is
// empty because paint() draws a logo in its place.
constexpr TileText tileTexts[BuiltInEngineStrip::numTiles] = {
    { "Synth", "Clean sine to start, per-note MPE" }, { "Sampler", "Drop a sample, play it pitched" },
    { "SF2", "Load any SoundFont (.sf2)" },           { "Kit", "Drum pads, one sound per note" },
    { "", "Any synth as MPE: linked copies" },
};
} // namespace

BuiltInEngineStrip::BuiltInEngineStrip() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

BuiltInEngineStrip::~BuiltInEngineStrip() = default;

const char* BuiltInEngineStrip::getTileTitle (int index) noexcept
{
    // Covers negative indices as well as those past the end, so callers get an empty text instead
    // of a read outside the table.
    return juce::isPositiveAndBelow (index, numTiles) ? tileTexts[index].title : "";
}

const char* BuiltInEngineStrip::getTileSubtitle (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numTiles) ? tileTexts[index].subtitle : "";
}

// Five tiles with four gaps of 8 units make up the 32: at scale 1 a width of 832 gives tiles of
// 160, starting at 0, 168, 336, 504 and 672. The result is negative when the strip is narrower
// than its gaps.
float BuiltInEngineStrip::tileWidth() const noexcept { return ((float) getWidth() - 32.0f * scale) / 5.0f; }

juce::Rectangle<float> BuiltInEngineStrip::getTileBounds (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, numTiles))
        return {};

    const float tw = tileWidth();
    // The top 18 units are kept for the heading.
    return { (float) index * (tw + 8.0f * scale), 18.0f * scale, tw, (float) getHeight() - 18.0f * scale };
}

int BuiltInEngineStrip::tileAt (juce::Point<float> p) const noexcept
{
    const float tw = tileWidth();

    for (int i = 0; i < numTiles; ++i)
    {
        const float x = (float) i * (tw + 8.0f * scale);

        // Left and top edges belong to the tile, right and bottom ones do not. With tiles of 160
        // at scale 1, x = 164 lies in the first gap and gives -1.
        if (p.x >= x && p.y >= 18.0f * scale && p.x < x + tw && p.y < (float) getHeight())
            return i;
    }

    return -1;
}

void BuiltInEngineStrip::mouseMove (const juce::MouseEvent& e)
{
    const int t = tileAt (e.position);

    if (t != hoveredTile)
    {
        hoveredTile = t;
        repaint();
    }
}

void BuiltInEngineStrip::mouseExit (const juce::MouseEvent&)
{
    hoveredTile = -1;
    repaint();
}

void BuiltInEngineStrip::mouseUp (const juce::MouseEvent& e)
{
    // Where the press started does not matter: releasing over a tile picks it
    const int t = tileAt (e.position);

    // A release in a gap, on the heading or outside the strip gives -1 and picks nothing.
    if (t >= 0 && onPick)
        onPick (t);
}

void BuiltInEngineStrip::paintIcon (juce::Graphics& g, int index, float ix, float iy, juce::Colour accent) const
{
    // The icons are drawn in a square of side c with its top left corner at (ix, iy), and their
    // proportions are fractions of c, so they follow the scale.
    const float s = scale, c = 16.0f * s, cy = iy + c / 2.0f;
    juce::Path path;

    switch (index)
    {
        case 0:
            path.startNewSubPath (ix, cy);

            // One sine period in 24 straight segments. The sine is subtracted because y grows
            // downwards; at scale 1 the peak, at k = 6, lies about 6 pixels above the centre line.
            for (int k = 1; k <= 24; ++k)
                path.lineTo (ix + (float) k / 24.0f * c,
                             cy - std::sin (juce::MathConstants<float>::twoPi * (float) k / 24.0f) * 0.38f * c);
            break;

        case 1:
        {
            constexpr float heights[] = { 0.3f, 0.7f, 1.0f, 0.55f, 0.85f, 0.4f, 0.2f };

            // Seven upright strokes, each centred in a seventh of the width and mirrored about the
            // centre line. The factor 0.45 makes the tallest 0.9 of the square.
            for (int k = 0; k < 7; ++k)
            {
                const float x = ix + ((float) k + 0.5f) * c / 7.0f, hk = 0.45f * c * heights[k];
                path.startNewSubPath (x, cy - hk);
                path.lineTo (x, cy + hk);
            }
            break;
        }

        case 2:
            // Bars start at 0.08, 0.39 and 0.70 of the square and are 0.22 wide, so the last ends
            // at 0.92 and both margins are equal.
            for (int k = 0; k < 3; ++k)
                path.addRectangle (ix + (0.08f + 0.31f * (float) k) * c, iy + 0.12f * c, 0.22f * c, 0.76f * c);
            break;

        case 3:
            // The lowest bit of k picks the column and k >= 2 the row, which gives a 2 x 2 grid of
            // pads.
            for (int k = 0; k < 4; ++k)
                path.addRoundedRectangle (ix + (k % 2 == 1 ? 0.55f * c : 0.0f), iy + (k >= 2 ? 0.55f * c : 0.0f),
                                          0.42f * c, 0.42f * c, 1.5f);
            break;

        default:
            return;
    }

    g.setColour (accent);
    g.strokePath (path, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void BuiltInEngineStrip::paint (juce::Graphics& g)
{
    const float s = scale, tw = tileWidth();
    const auto accent = themeOverlayColour (getThemeManager().getPlayColour());

    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (themeOverlayColour (0xff8a93a3));
    g.drawText ("BUILT IN  -  MPE READY", juce::Rectangle<int> (0, 0, getWidth(), (int) (14.0f * s)),
                juce::Justification::centredLeft, true);

    // Without room for tiles, the heading is all that is painted.
    if (tw <= 0.0f)
        return;

    for (int i = 0; i < numTiles; ++i)
    {
        const auto r = getTileBounds (i);
        // The fifth tile can also be lit by rackActive, so it and the selected tile may be
        // outlined at the same time.
        const bool chosen = i == selectedTile || (i == 4 && rackActive);
        const bool hovered = i == hoveredTile;
        const auto background = themeOverlayColour (hovered ? 0xff0f1722 : 0xff0a0d12);

        g.setColour (background);
        g.fillRoundedRectangle (r, 4.0f);

        // Half a pixel inwards, so that the 1 pixel outline, which is centred on its path, stays
        // within the tile.
        const auto outline = r.reduced (0.5f);

        if (chosen)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (outline, 4.0f, 1.5f);
        }
        else
        {
            g.setColour (hovered ? accent.withAlpha (0.6f) : themeOverlayColour (0xff2c323d));
            g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        }

        const float ix = r.getX() + 10.0f * s, iy = r.getY() + 10.0f * s, c = 16.0f * s;

        if (i < 4)
        {
            paintIcon (g, i, ix, iy, accent);
            g.setFont (makeUiFontSemiBold (14.0f));
            g.setColour (themeOverlayColour (0xffe2e8f0));
            // The title starts 34 units in (margin 10, icon 16, gap 8); taking 42 off the width
            // leaves 8 free on the right.
            g.drawText (tileTexts[i].title,
                        juce::Rectangle<int> ((int) (ix + c + 8.0f * s), (int) (r.getY() + 6.0f * s),
                                              (int) (tw - 42.0f * s), (int) (20.0f * s)),
                        juce::Justification::centredLeft, true);
        }
        else
        {
            drawLoomworkLogo (g, { ix, r.getY() + 8.0f * s, tw - 20.0f * s, 16.0f * s }, background,
                              juce::Justification::centredLeft);
        }

        g.setFont (makeUiFont (11.0f));
        g.setColour (themeOverlayColour (0xff6e7787));
        // Starts 28 units down, below the title or logo, and ends 4 above the tile's bottom edge.
        g.drawText (tileTexts[i].subtitle,
                    juce::Rectangle<int> ((int) ix, (int) (r.getY() + 28.0f * s), (int) (tw - 16.0f * s),
                                          (int) (r.getHeight() - 32.0f * s)),
                    juce::Justification::topLeft, true);
    }
}

} // namespace velmora::ui

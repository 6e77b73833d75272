/*
 * Draws the tool window frame, grip dots, close button, segmented choice, check box and divider
 * lines. Each function looks up the theme, paints at once and keeps nothing for the next call.
 * Later shapes cover earlier ones, so the order of the fills and strokes matters. The colour set
 * last stays set on the Graphics, so callers should choose their own before drawing on.
 */
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawToolWindowFrame (juce::Graphics& g, juce::Rectangle<float> bounds, float scale, float footerY)
{
    const auto& theme = getThemeManager();
    // The lowest 3 scaled pixels are left free for the shadow: bounds 200 high at scale 1 give a
    // body of 197, and the shadow moved down by 3 ends at 200. A dark theme draws no shadow but
    // keeps the same body size.
    const auto body = bounds.withHeight (std::max (bounds.getHeight() - 3.0f * scale, 0.0f));
    // The slanted corner is at most half the shorter side, so a body 12 wide gets a cut of 6
    // instead of 10 and the outline cannot cross itself.
    const float cut = std::min (10.0f * scale, std::min (body.getWidth(), body.getHeight()) / 2.0f);
    juce::Path shape;
    shape.startNewSubPath (body.getX(), body.getY());
    shape.lineTo (body.getRight() - cut, body.getY());
    shape.lineTo (body.getRight(), body.getY() + cut);
    shape.lineTo (body.getRight(), body.getBottom());
    shape.lineTo (body.getX(), body.getBottom());
    shape.closeSubPath();

    // The shadow is the whole shape moved down, so it has to come before the body, which hides all
    // but its lower rim.
    if (theme.isLightTheme())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x24));
        g.fillPath (shape, juce::AffineTransform::translation (0.0f, 3.0f * scale));
    }
    // Alpha is forced to full, otherwise a translucent theme colour would let the shadow show
    // through the body.
    g.setColour (juce::Colour (theme.getCurrentTheme().getShadedBackground()).withAlpha ((juce::uint8) 0xff));
    g.fillPath (shape);

    const juce::Colour raised (theme.getRaisedColour());
    {
        // The clip trims the accent strip at the slanted corner. It ends before the outline is
        // stroked, since it would remove the outer half of that line.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        g.setColour (juce::Colour (theme.getAccentColour()));
        g.fillRect (body.withHeight (3.0f * scale));
        // footerY is in the same coordinates as bounds, not an offset from the body; zero or less
        // means no footer line.
        if (footerY > 0.0f)
        {
            g.setColour (raised.withAlpha ((juce::uint8) 0x99));
            g.fillRect (body.getX(), footerY, body.getWidth(), 1.0f);
        }
    }
    g.setColour (raised);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void drawGripDots (juce::Graphics& g, juce::Rectangle<float> r, float scale)
{
    g.setColour (juce::Colour (getThemeManager().isLightTheme() ? 0xff777777 : 0xff8896a4));
    const auto c = r.getCentre();
    const float size = 2.0f * scale, step = 4.0f * scale;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 3; ++row)
        {
            // The offsets centre the grid on c: at scale 1 the columns lie at -2 and +2 and the
            // rows at -4, 0 and +4, which leaves 2 pixels between dots.
            const float x = c.x + ((float) col - 0.5f) * step, y = c.y + ((float) row - 1.0f) * step;
            g.fillRoundedRectangle (juce::Rectangle<float> (size, size).withCentre ({ x, y }), 1.0f);
        }
}

void drawWindowCloseButton (juce::Graphics& g, juce::Rectangle<float> r, float scale, bool hovered)
{
    const auto& theme = getThemeManager();
    g.setColour (juce::Colour (hovered ? theme.getTextColour() : theme.getSecondaryTextColour()));
    const auto c = r.getCentre();
    // The rectangle gives only the centre. The cross spans 8 scaled pixels however large the
    // rectangle is, so a generous hit area does not enlarge it.
    const float arm = 4.0f * scale, stroke = 1.4f * scale;
    g.drawLine (c.x - arm, c.y - arm, c.x + arm, c.y + arm, stroke);
    g.drawLine (c.x - arm, c.y + arm, c.x + arm, c.y - arm, stroke);
}

void drawSegmentedChoice (juce::Graphics& g, const std::vector<juce::Rectangle<float>>& cells, int selected,
                          const juce::StringArray& labels, const std::vector<juce::Colour>& colours,
                          const juce::Font& font, const std::vector<bool>& enabled, int hovered)
{
    if (cells.empty())
        return;

    const auto& theme = getThemeManager();
    const bool light = theme.isLightTheme();
    const juce::Colour raised (theme.getRaisedColour()), text (theme.getTextColour());

    // The union starts from the first cell, not from an empty rectangle, and also covers gaps
    // between cells, so the backdrop is one piece.
    auto all = cells.front();
    for (const auto& c : cells)
        all = all.getUnion (c);
    g.setColour (raised.withAlpha ((juce::uint8) 0x55));
    g.fillRoundedRectangle (all, 4.0f);

    g.setFont (font);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto cell = cells[i];
        // An empty list enables all cells, but a list that is too short disables the cells it does
        // not reach.
        const bool isOn = enabled.empty() || (i < enabled.size() && enabled[i]);
        // Cells without a colour of their own use the accent.
        const auto colour = i < colours.size() ? colours[i] : juce::Colour (theme.getAccentColour());
        juce::Colour labelColour = text;

        // Selection is tested before hover and without regard to isOn, so a disabled selected cell
        // keeps its tint and only its label fades.
        if ((int) i == selected)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle (cell, 4.0f);
            labelColour = light ? colour.darker (0.4f) : colour;
        }
        else if ((int) i == hovered && isOn)
        {
            g.setColour (text.withAlpha ((juce::uint8) 0x12));
            g.fillRoundedRectangle (cell, 4.0f);
        }

        if (i > 0)
        {
            g.setColour (raised);
            g.fillRect (cell.getX(), cell.getY() + 2.0f, 1.0f, std::max (cell.getHeight() - 4.0f, 0.0f));
        }

        g.setColour (isOn ? labelColour : labelColour.withMultipliedAlpha (0.35f));
        g.drawText (labels[(int) i], cell, juce::Justification::centred, false);
    }
}

void drawCheckBox (juce::Graphics& g, juce::Rectangle<float> r, bool checked, const juce::String& label, float scale,
                   bool hovered)
{
    const auto& theme = getThemeManager();
    const float size = 11.0f * scale;
    const juce::Rectangle<float> box (r.getX(), r.getCentreY() - size / 2.0f, size, size);
    const juce::Colour accent (theme.getAccentColour()), text (theme.getTextColour());

    if (checked)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (box, 2.0f * scale);
    }
    g.setColour (checked ? accent : (hovered ? text : juce::Colour (theme.getSecondaryTextColour())));
    // The box is shrunk by half a pixel so that the 1 pixel stroke stays inside it and the frame
    // is as large as the checked fill.
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f * scale, 1.0f);

    g.setColour (text);
    g.setFont (makeUiFont (11.0f));
    // The label starts after the box and a gap, 32 pixels in at scale 2, and ends in an ellipsis
    // when it does not fit.
    g.drawText (label, r.withTrimmedLeft (size + 5.0f * scale), juce::Justification::centredLeft, true);
}

void drawDividerLines (juce::Graphics& g, float y, float width, float scale)
{
    g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 0x33));
    const float x0 = 12.0f * scale, x1 = width - 12.0f * scale;
    // The margins take 24 scaled pixels together, so a narrower width has no room for lines.
    if (x1 <= x0)
        return;
    g.fillRect (x0, y, x1 - x0, 1.0f);
    g.fillRect (x0, y + 2.0f, x1 - x0, 1.0f);
}

} // namespace velmora::ui

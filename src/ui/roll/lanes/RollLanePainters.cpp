/*
 * Paints the background, grid lines and value labels of a lane and picks the grid's beat step.
 * LanePalette::fromTheme gathers the theme's colours once, and the painters then work from the
 * palette or a colour passed in, without asking the theme again. The geometry of the before-start
 * part and of the split grid lines comes from RollLaneGeometry; the code here only fills it.
 * Labels and grid lines have to be given the same labelRight, or the gap in the line will not
 * match the text.
 */
#include "ui/roll/lanes/RollLanePainters.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/lanes/RollLaneGeometry.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using colourmath::brightness;
using colourmath::scaled;

LanePalette LanePalette::fromTheme (const ThemeManager& themes)
{
    const auto& theme = themes.getCurrentTheme();
    LanePalette p;
    p.light = themes.isLightTheme();
    p.background = theme.bg;
    p.laneBackground = theme.laneBg;
    p.shadedBackground = theme.getShadedBackground();
    p.raised = themes.getRaisedColour();
    p.accent = themes.getAccentColour();
    p.accent2 = themes.getAccent2Colour();
    p.play = themes.getPlayColour();
    p.text = themes.getTextColour();
    p.secondaryText = themes.getSecondaryTextColour();
    p.ruler = theme.getRulerBackground();
    p.button = theme.button;
    p.buttonHover = themes.getButtonHoverColour (0x1a000000u);
    // On a light theme an accent that is itself very light (perceived above 0.7) is swapped for a
    // fixed dark colour before the darkening step; other accents go in unchanged.
    const auto controlAccent = p.light && colourmath::perceived (p.accent) > 0.7f ? 0xff1b2432u : p.accent;
    p.darkenedControlAccent = themes.darkenForLightTheme (controlAccent);
    return p;
}

std::pair<juce::Colour, juce::Colour> LanePalette::getLaneGradient() const noexcept
{
    // A lane background of 0 means the theme sets none. The gradient then comes from the general
    // background with both ends scaled, by about 0.98 and 0.93 when light and 0.91 and 0.72 when
    // dark; a set lane colour is used as it is at the top.
    if (laneBackground != 0)
        return light
                   ? std::pair { juce::Colour (laneBackground), juce::Colour (scaled (laneBackground, 20.0f / 21.0f)) }
                   : std::pair { juce::Colour (laneBackground), juce::Colour (scaled (laneBackground, 10.0f / 13.0f)) };

    return light ? std::pair { juce::Colour (scaled (background, 50.0f / 51.0f)),
                               juce::Colour (scaled (background, 25.0f / 27.0f)) }
                 : std::pair { juce::Colour (scaled (background, 10.0f / 11.0f)),
                               juce::Colour (scaled (background, 50.0f / 69.0f)) };
}

juce::Colour LanePalette::getLaneBeforeStartColour() const noexcept
{
    const auto c = getLaneColour();

    if (light)
        return juce::Colour (scaled (c, 100.0f / 107.0f));

    // A dark theme can still have a bright lane colour; scaling that would leave it bright, so a
    // fixed dark colour is used instead.
    return juce::Colour (brightness (c) > 0.5f ? 0xff10141fu : scaled (c, 20.0f / 27.0f));
}

namespace rolllanes
{
void drawLaneBackground (juce::Graphics& g, juce::Rectangle<float> r, const LanePalette& palette, float beatZeroX,
                         float noteAreaLeft)
{
    if (r.isEmpty())
        return;

    // The gradient runs vertically only: one solid row per pixel row costs far less than a gradient fill
    const auto [top, bottom] = palette.getLaneGradient();
    const float h = r.getHeight();

    // Rows start on whole pixels and are cut to r. With r starting at 10.4, the first row covers
    // 10.4 to 11 and the following ones are whole, so neighbouring rows meet without overlap.
    for (float y = std::floor (r.getY()); y < r.getBottom(); y += 1.0f)
    {
        const auto row = r.getIntersection ({ r.getX(), y, r.getWidth(), 1.0f });

        if (row.isEmpty())
            continue;

        // Sampled at the row's centre: in a lane 100 px high starting on a whole pixel, the first
        // row has t = 0.005 and the last 0.995. The height is above zero here because empty
        // rectangles returned earlier.
        const float t = std::clamp ((row.getCentreY() - r.getY()) / h, 0.0f, 1.0f);
        g.setColour (top.interpolatedWith (bottom, t));
        g.fillRect (row);
    }

    const float v = laneBeforeStartWidth (r.getX(), beatZeroX, noteAreaLeft);

    if (v <= 0.0f)
        return;

    // Goes over the finished gradient, so it has to come after the rows. The 1 px edge line lies
    // inside the right end of this part.
    g.setColour (palette.getLaneBeforeStartColour());
    g.fillRect (r.withWidth (v));
    g.setColour (juce::Colours::black.withAlpha (palette.light ? 0.14f : 0.35f));
    g.fillRect (r.getX() + v - 1.0f, r.getY(), 1.0f, r.getHeight());
}

void drawLaneGridLine (juce::Graphics& g, float y, juce::Rectangle<float> r, float labelRight, juce::Colour colour,
                       float uiScale)
{
    const auto parts = laneGridLineParts (r.getX(), r.getRight(), labelRight, uiScale);

    if (parts.hasPlain)
    {
        g.setColour (colour);
        g.fillRect (parts.plainFrom, y, parts.plainTo - parts.plainFrom, 1.0f);
    }

    if (parts.hasFade)
    {
        // Runs from fully transparent at the left to the full colour where the gap for the label
        // begins.
        g.setGradientFill ({ colour.withAlpha (0.0f), parts.fadeFrom, y, colour, parts.fadeTo, y, false });
        g.fillRect (parts.fadeFrom, y, parts.fadeTo - parts.fadeFrom, 1.0f);
    }
}

void drawLaneValueLabel (juce::Graphics& g, const juce::String& text, float y, juce::Rectangle<float> r,
                         float labelRight, float boxWidth)
{
    if (text.isEmpty() || boxWidth <= 0.0f)
        return;

    // Centres the 12 px box on the line but keeps it 1 px inside r. For r from 0 to 100, y = 98
    // gives 87 instead of 92. The inner max keeps the limits in order when r is too low to hold
    // the box.
    const float top = std::clamp (y - 6.0f, r.getY() + 1.0f, std::max (r.getY() + 1.0f, r.getBottom() - 13.0f));
    g.drawFittedText (text, juce::Rectangle<float> (labelRight - boxWidth, top, boxWidth, 12.0f).toNearestInt(),
                      juce::Justification::centredRight, 1, 0.7f);
}

double laneGridStepBeats (float pixelsPerBeat, double beatsPerBar, bool triplets) noexcept
{
    // The closer the beats, the wider the step: 60 px per beat gives half beats, 30 px whole beats
    // and 10 px one line per bar. The lower limit of 0.25 keeps the step above zero if beatsPerBar
    // is 0.
    double step = pixelsPerBeat >= 120.0f  ? 0.25
                  : pixelsPerBeat >= 60.0f ? 0.5
                  : pixelsPerBeat >= 20.0f ? 1.0
                                           : std::max (beatsPerBar, 0.25);

    // Quarter and half steps become 1/3 and 2/3 of a beat; every wider step, a whole bar included,
    // becomes one beat.
    if (triplets)
        step = step <= 0.25 ? 1.0 / 3.0 : step <= 0.5 ? 2.0 / 3.0 : 1.0;

    return step;
}
} // namespace rolllanes

} // namespace velmora::ui

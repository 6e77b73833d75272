/*
 * Paints the update bar and handles the mouse over it. Painting also does the layout: it measures
 * the title and the notice, places the button after them and stores the button's rectangle, which
 * the hover test then reads. Until the first paint that rectangle is empty, so nothing counts as
 * hovered. A press does not consult it and opens the download page wherever it lands.
 */
#include "ui/lessons/news/UpdateBanner.h"

#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/widgets/Fonts.h"

#include "engine/news/UpdateStatus.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

UpdateBanner::UpdateBanner() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

UpdateBanner::~UpdateBanner() = default;

juce::String UpdateBanner::titleFor (const juce::String& version)
{
    return version.isEmpty() ? juce::String ("Update available") : "Update available: v" + version;
}

juce::String UpdateBanner::getNotice() { return "Download only at " + getMakerWebDomain(); }

void UpdateBanner::updateHover (juce::Point<float> position)
{
    const bool hovered = buttonBounds.contains (position);

    // Mouse moves arrive in quick succession; the bar repaints only when the pointer crosses the
    // button's edge.
    if (hovered == buttonHovered)
        return;

    buttonHovered = hovered;
    setMouseCursor (hovered ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void UpdateBanner::mouseMove (const juce::MouseEvent& e) { updateHover (e.position); }

void UpdateBanner::mouseEnter (const juce::MouseEvent& e) { updateHover (e.position); }

void UpdateBanner::mouseExit (const juce::MouseEvent&)
{
    if (! buttonHovered)
        return;

    buttonHovered = false;
    repaint();
}

void UpdateBanner::mouseDown (const juce::MouseEvent&) { openDownloadPage(); }

void UpdateBanner::paint (juce::Graphics& g)
{
    const float s = getNewsUiScale();
    const float W = (float) getWidth(), H = (float) getHeight();
    auto& themes = getThemeManager();
    const juce::Colour accent (themes.getAccentColour());

    g.fillAll (juce::Colour (0xFF0F172Au));
    g.setColour (accent);
    g.fillRect (0.0f, 0.0f, std::max (2.0f, 3.0f * s), H);

    // The title, cut with an ellipsis when too long
    const auto title = titleFor (getUpdateStatus().getVersionText());
    const auto titleFont = makeUiFontSemiBold (11.0f * s);
    // Rounded down to whole pixels. At s = 1 a bar of 900 x 24 gives x 10, y 5, width 778 and
    // height 14; the 102 keeps room for the button on the right.
    const juce::Rectangle<float> titleBox (std::floor (10.0f * s), std::floor ((H - 14.0f * s) / 2.0f),
                                           std::floor (std::max (20.0f * s, W - 20.0f * s - 102.0f * s)),
                                           std::floor (14.0f * s));
    g.setColour (juce::Colour (themes.getTextColour()));
    drawTextWithFallback (g, title, titleFont, titleBox, juce::Justification::centredLeft, true);

    // The notice where there is room
    const auto notice = getNotice();
    const auto noticeFont = makeUiFont (9.5f * s);
    // The full width of the text, even where the box above cuts it.
    const float tw = getTextWidthWithFallback (titleFont, title);
    const float nw = getTextWidthWithFallback (noticeFont, notice);
    float x = tw + 10.0f * s;
    // The sum is the notice with its gaps, the button and the right margin. At s = 1, a title of
    // 150 and a notice of 200 need a bar wider than 160 + 10 + 200 + 14 + 88 + 8 = 480.
    noticeShown = W > x + 10.0f * s + nw + 14.0f * s + 88.0f * s + 8.0f * s;

    if (noticeShown)
    {
        g.setColour (juce::Colour (themes.getSecondaryTextColour()));
        drawTextWithFallback (g, notice, noticeFont, { x + 10.0f * s, titleBox.getY(), nw + 4.0f, 14.0f * s },
                              juce::Justification::centredLeft, true);
        // From here x is the end of the last text drawn, which the button follows.
        x += 10.0f * s + nw;
    }

    // The button
    const float bw = 88.0f * s, bh = H - 8.0f * s;
    // The button sits 14 after the text, but never closer than 8 to the right edge. With x = 370
    // in a bar of 900 it lands at min (804, 384) = 384; in a bar of 240 with x = 160 and no
    // notice, at min (144, 174) = 144.
    const float bx = std::min (W - bw - 8.0f * s, x + 14.0f * s), by = 4.0f * s;
    // Kept for updateHover, so the hover area matches what is on screen.
    buttonBounds = { bx, by, bw, bh };

    juce::Colour outline;

    if (buttonHovered)
    {
        g.setGradientFill (juce::ColourGradient::vertical (accent, by, accent.darker (0.42f), by + bh));
        g.fillRoundedRectangle (buttonBounds, 5.0f * s);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
        g.fillRect (bx + 5.0f * s, by, bw - 10.0f * s, 1.0f);
        outline = accent.darker (0.55f);
    }
    else
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xFF1B2438u), by, juce::Colour (0xFF121A2Bu), by + bh));
        g.fillRoundedRectangle (buttonBounds, 5.0f * s);
        outline = accent.withAlpha ((juce::uint8) 0x99);
    }

    g.setColour (outline);
    // Moved in by half a pixel so the 1-pixel stroke covers whole pixels; the maximum keeps a very
    // low bar from giving a negative height.
    g.drawRoundedRectangle ({ bx + 0.5f, by + 0.5f, std::max (0.0f, bw - 1.0f), std::max (0.0f, bh - 1.0f) }, 5.0f * s,
                            1.0f);

    g.setColour (buttonHovered ? juce::Colours::white : accent);
    drawTextWithFallback (g, "Get update", makeUiFontSemiBold (11.0f * s), buttonBounds.toNearestInt().toFloat(),
                          juce::Justification::centred, true);
}

} // namespace velmora::ui

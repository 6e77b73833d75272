/*
 * Places, hit-tests and paints the card of a panel that the roll draws for itself. placeScrolled
 * settles the panel's top first, correcting the shared offset on the way, and the painters then
 * take the finished rectangles and keep no state. The backdrop has to be painted before the card,
 * since it covers the whole roll.
 */
#include "ui/tuning/CanvasPanelFrame.h"

#include "ui/UiNamespace.h"
#include "ui/widgets/SoftwareFrame.h"

namespace velmora::ui
{

namespace canvaspanel
{
float placeScrolled (SharedScroll& scroll, int owner, float panelHeight, float rollHeight) noexcept
{
    if (scroll.panelScrollOwner != owner)
    {
        scroll.panelScrollOwner = owner;
        scroll.panelScroll = 0.0f;
    }

    // The 20 is a 10 px margin above and below. A 500 px panel in a 400 px roll overflows by 120,
    // so its top runs from 10 to -110, where its bottom edge sits at 390.
    const float overflow = panelHeight + 20.0f - rollHeight;
    scroll.panelScrollable = overflow > 0.5f;

    if (! scroll.panelScrollable)
    {
        scroll.panelScroll = 0.0f;
        return (rollHeight - panelHeight) * 0.5f;
    }

    scroll.panelScroll = juce::jlimit (0.0f, overflow, scroll.panelScroll);
    return 10.0f - scroll.panelScroll;
}

bool hits (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> roll)
{
    // A translucent fill over the whole roll: the renderer would blend it one pixel at a time
    g.setColour (juce::Colour (0xcc0a0f1au));
    softwareframe::fillRect (g, roll);
}

void paintFrame (juce::Graphics& g, juce::Rectangle<float> panel, const FrameStyle& style)
{
    if (style.shadowAlpha > 0.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (style.shadowAlpha));
        g.fillRoundedRectangle (panel.expanded (1.5f).translated (0.0f, style.shadowDrop), style.shadowCorner);
    }

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0e1220u), panel.getY(),
                                                       juce::Colour (0xff060a12u), panel.getBottom()));
    g.fillRoundedRectangle (panel, style.corner);

    g.setColour (juce::Colour (0xff334155u));
    // A stroke is centred on its outline, so insetting by half the width keeps the border within
    // the panel.
    g.drawRoundedRectangle (panel.reduced (style.borderWidth * 0.5f), style.corner, style.borderWidth);

    g.setColour (juce::Colour (0x12ffffffu));
    // The inset keeps this straight strip clear of the rounded corners.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (panel.getX() + style.highlightInset, panel.getY(),
                                                            panel.getRight() - style.highlightInset,
                                                            panel.getY() + style.borderWidth));
}
} // namespace canvaspanel

} // namespace velmora::ui

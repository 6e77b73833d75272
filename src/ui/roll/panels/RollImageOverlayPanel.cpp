/*
 * Draws the floating image panel and turns presses and drags on it into changes of a
 * RollImageOverlay. Painting records where the sliders and buttons landed in the overlay's
 * panelAreas, and the press, drag and hover functions read those rectangles, so they act on the
 * last painted layout. A press on a slider sets sliderDrag, drags then move that slider, and the
 * release resets it to -1. Slider positions pass as fractions from 0 to 1 between the overlay's
 * own units and the track, through one reading and one writing function that must stay inverse to
 * each other.
 */
#include "ui/roll/paint/RollImageOverlay.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{

// Sizes before the interface scale; drawing multiplies them by s.
constexpr float imagePanelWidth = 150.0f, imagePanelHeight = 210.0f;
constexpr float imageScaleMin = 0.1f, imageScaleMax = 10.0f;
// The Position Y range runs past the 0 to 127 pitches by 20 rows at each end. It spans 167 rows,
// so the middle of the slider is row 63.5.
constexpr float imageRowMin = -20.0f, imageRowMax = 147.0f;

// The index here is the slider number the switches below and panelAreas.sliders use, so the
// labels, the colours and the cases must keep one order.
const char* const imageSliderLabels[] = { "Opacity", "Position X", "Position Y", "Scale W", "Scale H" };
constexpr std::uint32_t imageSliderColours[] = { 0xffa78bfa, 0xff38bdf8, 0xff38bdf8, 0xff22c55e, 0xff22c55e };

// The width counts as at least 1, so an empty rectangle cannot cause a division by zero.
float imagePanelFraction (const juce::Rectangle<float>& r, float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (x - r.getX()) / std::max (1.0f, r.getWidth()));
}

// Linear, not logarithmic: a scale of 1 sits at 0.9 / 9.9, about 0.09 of the track.
float imageScaleFraction (float scale) noexcept { return (scale - imageScaleMin) / (imageScaleMax - imageScaleMin); }
} // namespace

// The beat at the right end of the Position X slider. Fewer than 2 visible beats, or a value that
// is not finite, gives 1, so the result can be divided by: 16 stays 16, 1.5 becomes 1.
float imageOverlayBeatRange (float visibleBeats) noexcept
{
    return std::isfinite (visibleBeats) && visibleBeats >= 2.0f ? visibleBeats : 1.0f;
}

float imageOverlaySliderFraction (const RollImageOverlay& overlay, int slider, float visibleBeats) noexcept
{
    float f = 0.0f;

    switch (slider)
    {
        case 0:
            f = overlay.opacity;
            break;
        case 1:
            f = overlay.beat / imageOverlayBeatRange (visibleBeats);
            break;
        case 2:
            f = (overlay.pitch - imageRowMin) / (imageRowMax - imageRowMin);
            break;
        case 3:
            f = imageScaleFraction (overlay.scaleX);
            break;
        default:
            f = imageScaleFraction (overlay.scaleY);
            break;
    }

    // A NaN would pass through the clamp, hence the test for a finite value first. A value outside
    // the slider's range shows the knob at the nearer end and leaves the overlay as it is.
    return std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : 0.0f;
}

juce::String imageOverlayValueText (const RollImageOverlay& overlay, int slider)
{
    switch (slider)
    {
        case 0:
            // The small addition lifts a product that lands just under a whole number, so 28.99999
            // shows as 29%. Other fractions are cut: 0.505 shows as 50%.
            return juce::String ((int) std::floor (overlay.opacity * 100.0f + 1.0e-4f)) + "%";
        case 1:
            return juce::String (overlay.beat, 1) + "b";
        case 2:
            return juce::String ((int) std::lround (overlay.pitch));
        case 3:
            return juce::String (overlay.scaleX, 2) + "x";
        default:
            return juce::String (overlay.scaleY, 2) + "x";
    }
}

// Writes the fraction back in the overlay's units. With 16 visible beats, 0.25 on Position X gives
// beat 4.
void setImageOverlaySlider (RollImageOverlay& overlay, int slider, float f, float visibleBeats) noexcept
{
    f = std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : 0.0f;
    // Computed ahead of the switch because both scale cases use it; 0.5 gives 0.1 + 9.9 * 0.5 =
    // 5.05.
    const float scale = imageScaleMin + (imageScaleMax - imageScaleMin) * f;

    switch (slider)
    {
        case 0:
            overlay.opacity = f;
            break;
        case 1:
            overlay.beat = f * imageOverlayBeatRange (visibleBeats);
            break;
        case 2:
            overlay.pitch = imageRowMin + (imageRowMax - imageRowMin) * f;
            break;
        case 3:
            overlay.scaleX = scale;
            // The lock makes both scales equal; it does not keep an earlier ratio between them.
            if (overlay.scaleLocked)
                overlay.scaleY = scale;
            break;
        case 4:
            overlay.scaleY = scale;
            if (overlay.scaleLocked)
                overlay.scaleX = scale;
            break;
        default:
            break;
    }
}

// Returns the width the panel takes, or 0 when it is not drawn. Takes the overlay by reference
// because it rewrites the hit areas.
float drawImageOverlayPanel (juce::Graphics& g, RollImageOverlay& overlay, juce::Rectangle<float> noteArea, float s,
                             bool lightTheme, float visibleBeats, juce::Rectangle<float> stackedOn)
{
    // Cleared ahead of the early return, so a hidden panel leaves no rectangles behind that could
    // still take presses.
    overlay.panelAreas = {};

    if (! overlay.shown || ! overlay.image.isValid() || ! overlay.panelOpen)
        return 0.0f;

    const float w = imagePanelWidth * s, h = imagePanelHeight * s;
    const float x = noteArea.getRight() - w - 8.0f * s;
    // With a non-empty rectangle to stack on, the panel hangs 8 scaled pixels below it; otherwise
    // it is centred on the note area's height.
    const float y = stackedOn.getWidth() > 0.0f && stackedOn.getHeight() > 0.0f ? stackedOn.getBottom() + 8.0f * s
                                                                                : noteArea.getCentreY() - h * 0.5f;
    const juce::Rectangle<float> panel (x, y, w, h);

    g.setColour (juce::Colour (0xdd0a1520));
    g.fillRoundedRectangle (panel, 6.0f * s);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (panel, 6.0f * s, s);

    // Title
    auto titleFont = makeUiFont (9.0f * s);
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffa78bfa));
    g.drawText ("IMAGE",
                juce::Rectangle<float> (x + 6.0f * s, y + 4.0f * s, w - 12.0f * s,
                                        std::max (2.0f * s + titleFont.getHeight(), 12.0f * s)),
                juce::Justification::centredLeft, false);

    // Sliders
    const float c = x + 6.0f * s, cw = w - 12.0f * s, r0 = y + 20.0f * s;
    // Rows are 26 apart, except that the last one starts 48 below the fourth to leave room for the
    // lock button at 100.
    const float tops[] = { r0, r0 + 26.0f * s, r0 + 52.0f * s, r0 + 78.0f * s, r0 + 130.0f * s - 4.0f * s };
    const auto labelFont = makeUiFont (8.0f * s);
    const float labelHeight = std::max (2.0f * s + labelFont.getHeight(), 12.0f * s);
    // The track moves down with a taller font, so the label cannot run into it.
    const float trackOffset = std::max (labelHeight + s, 13.0f * s);
    g.setFont (labelFont);

    for (int i = 0; i < 5; ++i)
    {
        const float t = tops[i];
        const float f = imageOverlaySliderFraction (overlay, i, visibleBeats);
        const juce::Rectangle<float> label (c, t, cw, labelHeight);
        g.setColour (juce::Colour (lightTheme ? 0xff555555 : 0xffb0bec5));
        g.drawText (imageSliderLabels[i], label, juce::Justification::centredLeft, false);
        g.drawText (imageOverlayValueText (overlay, i), label, juce::Justification::centredRight, false);

        const juce::Rectangle<float> track (c, t + trackOffset, cw, 6.0f * s);
        g.setColour (juce::Colour (0x33ffffff));
        g.fillRoundedRectangle (track, 3.0f * s);
        g.setColour (juce::Colour (imageSliderColours[i]));
        g.fillRoundedRectangle (track.withWidth (f * cw), 3.0f * s);
        g.setColour (juce::Colour (lightTheme ? 0xff111111 : 0xfff1f5f9));
        g.fillEllipse (c + f * cw - 4.0f * s, t + trackOffset - s, 8.0f * s, 8.0f * s);
        // The hit area is 4 taller than the track above and below, but has the same left edge and
        // width, so a press gives the same fraction as the drawn fill.
        overlay.panelAreas.sliders[(size_t) i] = { c, t + trackOffset - 4.0f * s, cw, 14.0f * s };
    }

    // The aspect lock between the two scale rows
    const auto lockFont = makeUiFont (7.5f * s);
    const juce::Rectangle<float> lock (c + (cw - 40.0f * s) * 0.5f, r0 + 104.0f * s - 4.0f * s, 40.0f * s,
                                       std::max (2.0f * s + lockFont.getHeight(), 14.0f * s));
    g.setColour (juce::Colour (overlay.scaleLocked ? 0x66a78bfa : 0x33ffffff));
    g.fillRoundedRectangle (lock, 3.0f * s);
    g.setColour (juce::Colour (overlay.scaleLocked ? 0xffa78bfa : 0xff64748b));
    g.drawRoundedRectangle (lock, 3.0f * s, 0.5f * s);
    g.setFont (lockFont);
    g.setColour (juce::Colour (lightTheme ? 0xe6111111 : 0xe6f1f5f9));
    g.drawText (overlay.scaleLocked ? "Locked" : "Free", lock, juce::Justification::centred, false);
    overlay.panelAreas.lockButton = lock;

    // "Clear Image"
    const auto clearFont = makeUiFont (8.0f * s);
    const float hb = std::max (4.0f * s + clearFont.getHeight(), 16.0f * s);
    const juce::Rectangle<float> clear (c, panel.getBottom() - hb - 6.0f * s, cw, hb);
    g.setColour (juce::Colour (0x33ff6666));
    g.fillRoundedRectangle (clear, 3.0f * s);
    g.setColour (juce::Colour (0xffff6666));
    g.drawRoundedRectangle (clear, 3.0f * s, 0.5f * s);
    g.setFont (clearFont);
    g.setColour (juce::Colour (0xffff9999));
    g.drawText ("Clear Image", clear, juce::Justification::centred, false);
    overlay.panelAreas.clearButton = clear;

    overlay.panelAreas.panel = panel;
    return w;
}

// Takes a press anywhere inside the panel, even between the controls, and returns false outside it
// or when the panel was not drawn.
bool pressImageOverlayPanel (RollImageOverlay& overlay, juce::Point<float> p, float visibleBeats)
{
    const auto& areas = overlay.panelAreas;

    if (areas.panel.isEmpty() || ! areas.panel.contains (p))
        return false;

    for (int i = 0; i < 5; ++i)
    {
        const auto& r = areas.sliders[(size_t) i];

        if (! r.isEmpty() && r.contains (p))
        {
            // Remembered so that the drag keeps moving this slider after the pointer has left its
            // rectangle.
            overlay.sliderDrag = i;
            setImageOverlaySlider (overlay, i, imagePanelFraction (r, p.x), visibleBeats);
            return true;
        }
    }

    if (areas.lockButton.contains (p))
    {
        overlay.scaleLocked = ! overlay.scaleLocked;

        // Locking copies the width scale over the height scale; unlocking leaves both as they are.
        if (overlay.scaleLocked)
            overlay.scaleY = overlay.scaleX;

        return true;
    }

    if (areas.clearButton.contains (p))
    {
        // The picture, its frames and the panel's rectangles go; a new picture starts from its own defaults
        overlay = RollImageOverlay();
        return true;
    }

    return true;
}

bool dragImageOverlayPanel (RollImageOverlay& overlay, juce::Point<float> p, float visibleBeats)
{
    const int i = overlay.sliderDrag;

    if (i < 0 || i > 4)
        return false;

    const auto& r = overlay.panelAreas.sliders[(size_t) i];

    // The rectangle is empty if the last paint did not draw the panel; the drag then stays taken
    // but changes nothing. A pointer past either end is clamped to that end.
    if (! r.isEmpty())
        setImageOverlaySlider (overlay, i, imagePanelFraction (r, p.x), visibleBeats);

    return true;
}

bool releaseImageOverlayPanel (RollImageOverlay& overlay) noexcept
{
    const bool held = overlay.sliderDrag >= 0;
    overlay.sliderDrag = -1;
    return held;
}

// Unlike a press, this does not count the bare panel between the controls.
bool isOverImageOverlayControl (const RollImageOverlay& overlay, juce::Point<float> p) noexcept
{
    const auto& areas = overlay.panelAreas;

    if (areas.panel.isEmpty() || ! areas.panel.contains (p))
        return false;

    return std::any_of (areas.sliders.begin(), areas.sliders.end(),
                        [p] (const juce::Rectangle<float>& r) { return r.contains (p); })
           || areas.lockButton.contains (p) || areas.clearButton.contains (p);
}

} // namespace velmora::ui

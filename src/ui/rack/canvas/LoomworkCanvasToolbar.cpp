// The bottom bar of the rack canvas: the zoom panel with "+ ADD" beside it, and the view panel (tidy, the
// background choice, its brightness and the flow switch). Where each item lies and what it does is the mouse
// code's (toolbarItemBounds, runToolbarItem); this draws them and registers the help of the slider and switch.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/RackStyle.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Draws the bottom bar in one pass and adds two entries to the canvas's hover help. The zoom panel
// is placed from the canvas's height, the view panel from viewPanelBounds, and the labels from
// toolbarItemBounds. Group frames and separators use offsets written out here, so they have to be
// changed together with those item rectangles. Zoom, background, brightness, flow and the pressed
// item are only read; the one thing written is gesture.tooltipRegions.
const juce::String brightnessHelp ("BRIGHTNESS  -  the background\nDrag to make the canvas lighter or darker. "
                                   "Double-click: back to the middle.");
const juce::String flowHelp ("FLOW  -  show activity on the wires\nNotes, expression and audio move along their wires "
                             "as they play, so you can see what reaches what. Off: still wires (a little lighter on "
                             "the CPU).");

/** A rectangle's 1-px outline drawn on its pixel grid: moved by half a pixel and made a pixel smaller. */
juce::Rectangle<float> onPixels (juce::Rectangle<float> r)
{
    // A rectangle at 10, 20 of 100 x 20 becomes 10.5, 20.5 of 99 x 19, so a stroke one pixel wide
    // fills whole pixels. The floor of zero keeps an empty rectangle from getting a negative size.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}

void frame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (onPixels (r), 4.0f, 1.0f);
}

// Draws in whatever font the caller set last, and shortens text that does not fit with an
// ellipsis.
void label (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (colour);
    g.drawText (text, r.toNearestInt(), juce::Justification::centred, true);
}

// Uses the current colour, so the caller sets it first. The 14 px line leaves 3 px free above and
// below in a 20 px row.
void separator (juce::Graphics& g, float x, float rowY) { g.fillRect (x, rowY + 3.0f, 1.0f, 14.0f); }

juce::Colour scaled (juce::Colour c, float factor)
{
    // The product is cut down, not rounded: 200 times 0.87 gives 174, and 173.9 would give 173.
    // The factor must stay between 0 and 1 for the result to fit in a byte.
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) ((float) v * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

juce::Rectangle<float> LoomworkCanvas::HitAreas::viewPanelBounds() const
{
    const float w = (float) canvas.getWidth(), h = (float) canvas.getHeight();
    // The test comes out as a width below 736. At 736 the view panel starts at x 278, 12 px after
    // the zoom panel ends at 266; at 735 it moves to its own row, 8 px above the zoom panel.
    const bool narrow = w - 12.0f - 446.0f < 278.0f;
    return narrow ? juce::Rectangle<float> (100.0f, h - 84.0f, 446.0f, 32.0f)
                  : juce::Rectangle<float> (w - 458.0f, h - 44.0f, 446.0f, 32.0f);
}

void LoomworkCanvas::Painter::paintToolbar (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    const float h = (float) canvas.getHeight();
    const auto view = canvas.hitAreas->viewPanelBounds();
    // Both rows start 6 px inside their 32 px panels, which centres the 20 px controls. vr follows
    // the view panel when it moves up, while zr stays at the bottom.
    const float b = view.getX(), vr = view.getY() + 6.0f, zr = h - 38.0f;

    for (const auto& panel : { juce::Rectangle<float> (100.0f, h - 44.0f, 166.0f, 32.0f), view })
    {
        g.setColour (style.panelFill);
        g.fillRoundedRectangle (panel, 6.0f);
        g.setColour (style.panelOutline);
        g.drawRoundedRectangle (onPixels (panel), 6.0f, 1.0f);
    }

    // "+ ADD", darker while pressed
    const auto play = juce::Colour (getThemeManager().getPlayColour());
    const auto add = canvas.hitAreas->toolbarItemBounds (4);
    const auto notched = makeNotchedRectPath (add, 4.0f, 7.0f);
    // Item 4 is the add button, here and in toolbarItemBounds; the pressed state is matched by the
    // same number.
    g.setColour (canvas.gesture.pressedToolbarItem == 4 ? scaled (play, 0.86956525f) : play);
    g.fillPath (notched);
    g.setColour (scaled (play, 0.7407407f));
    g.strokePath (notched, juce::PathStrokeType (1.0f));
    g.setFont (makeLabelFontSemiBold (12.0f));
    // The play colour comes from the theme, so the text turns dark on a bright fill and white on a
    // dim one.
    label (g, "+ ADD", add, perceivedBrightness (play) > 0.6f ? juce::Colour (0xff0f172a) : juce::Colours::white);

    // Zoom
    g.setFont (makeLabelFontSemiBold (10.0f));
    frame (g, { 106.0f, zr, 104.0f, 20.0f }, style.controlOutline);
    g.setColour (style.controlOutline);
    // The separators split the 104 px frame into 26, 52 and 26 px for minus, the percentage and
    // plus.
    separator (g, 132.0f, zr);
    separator (g, 184.0f, zr);
    label (g, "-", canvas.hitAreas->toolbarItemBounds (0), style.anyColour);
    label (g, juce::String (juce::roundToInt (canvas.viewState.zoom * 100.0f)) + "%",
           canvas.hitAreas->toolbarItemBounds (1), style.textTertiary);
    label (g, "+", canvas.hitAreas->toolbarItemBounds (2), style.anyColour);
    frame (g, canvas.hitAreas->toolbarItemBounds (3), style.controlOutline);
    label (g, "FIT", canvas.hitAreas->toolbarItemBounds (3), style.anyColour);

    frame (g, canvas.hitAreas->toolbarItemBounds (5), style.controlOutline);
    label (g, "TIDY", canvas.hitAreas->toolbarItemBounds (5), style.anyColour);

    // Background choice
    g.setFont (makeLabelFontSemiBold (8.5f));
    g.setColour (style.textFaint);
    g.drawText ("BACKGROUND", juce::Rectangle<float> (b + 62.0f, vr, 74.0f, 20.0f).toNearestInt(),
                juce::Justification::centredRight, true);

    // Items 8 to 10 stand for background styles 0 to 2. A style out of range is held to the
    // nearest end, so 5 would light up item 10.
    const int current = 8 + juce::jlimit (0, 2, canvas.backgroundStyle);
    g.setColour (style.audioColour.withAlpha (0.14f));
    g.fillRect (canvas.hitAreas->toolbarItemBounds (current).reduced (1.0f));
    frame (g, { b + 140.0f, vr, 148.0f, 20.0f }, style.controlOutline);
    g.setColour (style.controlOutline);
    // These lines divide the 148 px frame into segments of 44, 42 and 62 px, the last one for the
    // longest name.
    separator (g, b + 184.0f, vr);
    separator (g, b + 226.0f, vr);
    // Back to the larger font after the small caption; the FLOW label further down relies on it
    // too.
    g.setFont (makeLabelFontSemiBold (10.0f));
    const char* const names[] = { "DOTS", "GRID", "HORIZON" };

    for (int item = 8; item <= 10; ++item)
        label (g, names[item - 8], canvas.hitAreas->toolbarItemBounds (item),
               item == current ? style.textPrimary : style.anyColour);

    // Brightness
    const float x0 = b + 302.0f, cy = vr + 10.0f;
    g.setColour (style.controlOutline);
    g.fillRoundedRectangle (x0, cy - 1.5f, 68.0f, 3.0f, 1.5f);
    g.setColour (style.audioColour.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (x0, cy - 1.5f, 68.0f * canvas.brightness, 3.0f, 1.5f);
    // Brightness is a fraction of the 68 px track: 0.5 puts the knob's centre 34 px from x0, where
    // the coloured part of the track ends.
    const auto knob = juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ x0 + 68.0f * canvas.brightness, cy });
    g.setColour (style.panelFill);
    g.fillEllipse (knob);
    g.setColour (style.textTertiary);
    g.drawEllipse (knob, 1.2f);

    // Flow
    const auto flow = canvas.hitAreas->toolbarItemBounds (7);
    frame (g, flow, canvas.flowOn ? style.audioColour.withAlpha ((juce::uint8) 178) : style.controlOutline);
    label (g, "FLOW", flow, canvas.flowOn ? style.textPrimary : style.anyColour);

    // The bar's help comes after the cards', so it wins where they meet
    auto& tips = canvas.gesture.tooltipRegions;
    const std::pair<juce::Rectangle<float>, juce::String> help[] = { { canvas.hitAreas->toolbarItemBounds (11),
                                                                       brightnessHelp },
                                                                     { flow, flowHelp } };
    // Takes out the entries an earlier paint added, so repeated paints of the same layout do not
    // pile them up. Rectangle and text must both match, which leaves the cards' own regions in
    // place.
    tips.erase (
        std::remove_if (tips.begin(), tips.end(), [&help] (const auto& t) { return t == help[0] || t == help[1]; }),
        tips.end());
    tips.insert (tips.end(), std::begin (help), std::end (help));
}

} // namespace velmora::ui

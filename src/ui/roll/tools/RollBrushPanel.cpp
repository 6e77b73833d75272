/*
 * Draws the floating settings panel for the brush and handles the mouse on it. Painting also
 * records where each control ended up, and presses are tested against that record, so hit areas
 * match what was last drawn. A press on the slider or the title row starts a drag that later calls
 * to drag() continue and release() ends. The chosen values live in the application settings and
 * are read again at each paint; the panel itself holds its layout, its offset and the drag state.
 */
#include "ui/roll/tools/RollBrushPanel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Uses the same limits and fallback as RollBrush::simplifySetting(), so the number shown is the
// one a stroke is shaped with; change both together.
double simplifyValue()
{
    const double s = getAppSettings().getDouble ("brushSimplify");
    return std::isfinite (s) ? std::clamp (s, 0.05, 1.0) : 0.3;
}

juce::Colour accent() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

// What the second swatch shows: the colour in use, else the first of the recent ones, else the
// theme's lower note colour. It is for display and does not make that colour the active one.
std::uint32_t RollBrushPanel::chosenColour()
{
    auto& settings = getAppSettings();

    if (const auto colour = (std::uint32_t) settings.getBrushColour(); colour != 0)
        return colour;

    const auto recent = settings.getBrushRecentColours();
    return recent.isEmpty() ? getThemeNoteBottomColour() : (std::uint32_t) recent.getFirst();
}

// Black text on bright swatches and white on dark ones, with the switch just above a brightness of
// 0.55.
std::uint32_t RollBrushPanel::swatchTextColour (std::uint32_t argb) noexcept
{
    return juce::Colour (argb).getBrightness() > 0.55f ? 0xff000000u : 0xffffffffu;
}

void RollBrushPanel::drawBrushSwatch (juce::Graphics& g, juce::Rectangle<float> r, std::uint32_t top,
                                      std::uint32_t bottom, bool selected, bool hovered)
{
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (top), r.getY(), juce::Colour (bottom), r.getBottom()));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (0x66000000u));
    g.drawRoundedRectangle (r.reduced (1.5f), 3.0f, 1.0f);
    // Selection wins over hovering, and it alone thickens the outline to two pixels.
    g.setColour (juce::Colour (selected ? 0xffffffffu : hovered ? 0x90ffffffu : 0x40ffffffu));
    g.drawRoundedRectangle (r, 4.0f, selected ? 2.0f : 1.0f);
}

//==============================================================================
void RollBrushPanel::paint (juce::Graphics& g, bool shown, juce::Rectangle<float> component,
                            juce::Rectangle<float> noteArea, juce::Point<float> pointer)
{
    // Cleared before the visibility check, so a hidden panel has empty rectangles and press()
    // finds nothing in them. Recent slots not filled further down stay empty for the same reason.
    layout = {};

    if (! shown)
        return;

    auto& settings = getAppSettings();
    const float s = 1.0f; // logical: the editor's transform scales the roll
    const float width = 236.0f * s, r = 20.0f * s;
    // Must agree with the steps of top below: 5 * 20 + 29 + 93 = 222, while the last hint ends 211
    // pixels down, leaving 11 as the lower margin. A new row needs its height added here.
    const float height = 5.0f * r + 29.0f * s + 93.0f;
    // Without an offset the panel sits 52 pixels from the component's right edge: at a width of
    // 1000 its left is 1000 - 236 - 52 = 712. The limits keep it left of the note area's right
    // edge, and std::max keeps the upper limit from falling below the lower one in a narrow view.
    const float x = juce::jlimit (0.0f, std::max (noteArea.getRight() - width, 0.0f),
                                  component.getWidth() - width - 52.0f * s + offset.x);
    // The panel may hang over the bottom, but its top stays at least 60 pixels above it when there
    // is room, so the title row can still be grabbed.
    const float y = juce::jlimit (noteArea.getY(), std::max (component.getHeight() - 60.0f, noteArea.getY()),
                                  noteArea.getY() + 6.0f + offset.y);
    const juce::Rectangle<float> panel (x, y, width, height);
    layout.panel = panel;
    layout.title = panel.withHeight (18.0f);

    // Body
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 10, { 0, 3 })
        .drawForPath (g,
                      [&]
                      {
                          juce::Path p;
                          p.addRoundedRectangle (panel, 8.0f);
                          return p;
                      }());
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf21a2030u), panel.getY(),
                                                       juce::Colour (0xf2111622u), panel.getBottom()));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffffu));
    g.fillRect (panel.getX() + 8.0f, panel.getY() + 1.0f, panel.getWidth() - 16.0f, 1.0f);

    // The grip: six dots centred 10 px left of the middle of the title row
    g.setColour (juce::Colour (0x28ffffffu));

    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 2; ++row)
            g.fillEllipse (panel.getCentreX() - 10.0f + (float) (c - 1) * 8.0f - 1.25f,
                           panel.getY() + 9.0f + ((float) row - 0.5f) * 6.0f - 1.25f, 2.5f, 2.5f);

    const float left = panel.getX() + 14.0f, w = width - 28.0f;
    // A running cursor: each section moves it down by its own height and gap, so removing or
    // reordering one shifts everything after it.
    float top = panel.getY() + 14.0f;

    g.setColour (accent());
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("BRUSH", juce::Rectangle<float> (left, top, w, r), juce::Justification::centredLeft, false);

    // Simplify, its value and the slider
    top += r + 6.0f;
    const double simplify = simplifyValue();
    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText ("Simplify", juce::Rectangle<float> (left, top, w * 0.6f, r), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff94a3b8u));
    g.setFont (juce::Font (11.0f));
    g.drawText (juce::String (simplify, 2), juce::Rectangle<float> (left + w * 0.6f, top, w * 0.4f, r),
                juce::Justification::centredRight, false);

    top += r;
    const juce::Rectangle<float> track (left, top + 4.0f, w, 6.0f);
    // The hit area is 18 pixels high around a 6 pixel track, to make it easier to catch. Its left
    // edge and width equal the track's, which setSimplifyAt() relies on to turn x into a value.
    layout.slider = juce::Rectangle<float> (left, track.getY() - 5.0f, w, 18.0f);
    g.setColour (juce::Colour (0xff1b2130u));
    g.fillRoundedRectangle (track, 3.0f);
    // The inverse of the mapping in setSimplifyAt(): 0.3 gives 0.25 / 0.95, about 0.26 of the
    // track. Both must change together or the knob leaves the pointer.
    const float f = (float) std::clamp ((simplify - 0.05) / 0.95, 0.0, 1.0);
    // Never narrower than the track is high, so the rounded bar keeps its shape at the lowest
    // setting.
    const float fill = std::max (f * w, 6.0f);
    g.setColour (accent().withAlpha ((juce::uint8) 191));
    g.fillRoundedRectangle (track.withWidth (fill), 3.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 235));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ left + fill, track.getCentreY() }));

    top += 14.0f;
    g.setColour (juce::Colour (0xff64748bu));
    g.setFont (juce::Font (9.0f));
    g.drawText ("Detail", juce::Rectangle<float> (left, top, w * 0.5f, 12.0f), juce::Justification::centredLeft, false);
    g.drawText ("Smooth", juce::Rectangle<float> (left + w * 0.5f, top, w * 0.5f, 12.0f),
                juce::Justification::centredRight, false);

    // Snap start to grid
    top += 10.0f;
    // The full row is the hit area, so a click on the words toggles the box too.
    layout.checkbox = juce::Rectangle<float> (left, top, w, r);
    const bool snap = settings.getBool ("brushSnapStart2");
    const juce::Rectangle<float> box (left, top + (r - 13.0f) * 0.5f, 13.0f, 13.0f);
    g.setColour (snap ? accent().withAlpha ((juce::uint8) 71) : juce::Colour (0x14ffffffu));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (snap ? accent() : juce::Colour (0xff475569u));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (snap)
    {
        juce::Path tick;
        tick.startNewSubPath (box.getX() + 3.0f, box.getY() + 6.5f);
        tick.lineTo (box.getX() + 5.5f, box.getY() + 9.5f);
        tick.lineTo (box.getX() + 10.0f, box.getY() + 3.5f);
        g.strokePath (tick, juce::PathStrokeType (1.6f));
    }

    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (juce::Font (11.0f));
    g.drawText ("Snap start to grid", juce::Rectangle<float> (left + 21.0f, top, w - 21.0f, r),
                juce::Justification::centredLeft, false);

    // Colour: Auto and the chosen colour
    top += r + 12.0f;
    const float column = 52.0f * s, rest = w - column;
    const auto brushColour = (std::uint32_t) settings.getBrushColour();
    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText ("Colour", juce::Rectangle<float> (left, top, column, r), juce::Justification::centredLeft, false);
    // The two swatches share what the label column leaves: 208 - 52 = 156, less a gap of 6, gives
    // 75 each.
    const float swatchW = (rest - 6.0f) / 2.0f;
    layout.autoSwatch = juce::Rectangle<float> (left + column, top + 2.0f, swatchW, r - 4.0f);
    layout.chosenSwatch = layout.autoSwatch.translated (swatchW + 6.0f, 0.0f);
    const auto autoTop = getThemeNoteTopColour(), autoBottom = getThemeNoteBottomColour();
    // The Auto swatch is a gradient, so its text colour is picked against the halfway colour.
    const auto mix = juce::Colour (autoTop).interpolatedWith (juce::Colour (autoBottom), 0.5f).getARGB();
    drawBrushSwatch (g, layout.autoSwatch, autoTop, autoBottom, brushColour == 0, layout.autoSwatch.contains (pointer));
    g.setColour (juce::Colour (swatchTextColour (mix)));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText ("Auto", layout.autoSwatch, juce::Justification::centred, false);
    const auto chosen = chosenColour();
    drawBrushSwatch (g, layout.chosenSwatch, chosen, chosen, brushColour != 0, layout.chosenSwatch.contains (pointer));
    g.setColour (juce::Colour (swatchTextColour (chosen)));
    g.drawText (juce::String::fromUTF8 ("\xe2\x80\xa6"), layout.chosenSwatch, juce::Justification::centred, false);

    // Recent colours
    top += r + 6.0f;
    g.setColour (juce::Colour (0xff94a3b8u));
    g.setFont (juce::Font (11.0f));
    g.drawText ("Recent", juce::Rectangle<float> (left, top, column, r), juce::Justification::centredLeft, false);
    const auto recent = settings.getBrushRecentColours();
    // With 156 pixels left, side is min(22.7, 16) = 16 and step is (156 - 16) / 5 = 28, so the
    // sixth slot starts at 140 and ends flush with the swatches above.
    const float side = std::min ((rest - 20.0f) / 6.0f, r - 4.0f);
    const float step = (rest - side) / 5.0f;

    for (int i = 0; i < 6; ++i)
    {
        const juce::Rectangle<float> slot (left + column + (float) i * step, top + (r - side) * 0.5f, side, side);

        // A stored zero is treated as an empty slot, since zero as the brush colour means Auto.
        if (i < recent.size() && recent[i] != 0)
        {
            const auto c = (std::uint32_t) recent[i];
            layout.recent[(size_t) i] = slot;
            drawBrushSwatch (g, slot, c, c, c == brushColour, slot.contains (pointer));
        }
        else
        {
            g.setColour (juce::Colour (0x14ffffffu));
            g.fillRoundedRectangle (slot, 3.0f);
            g.setColour (juce::Colour (0x28ffffffu));
            g.drawRoundedRectangle (slot, 3.0f, 1.0f);
        }
    }

    // The hints
    top += r + 12.0f;
    g.setColour (juce::Colour (0x1affffffu));
    g.fillRect (left, top, w, 1.0f);
    top += 9.0f;
    g.setColour (juce::Colour (0xff64748bu));
    g.setFont (juce::Font (10.0f));
    g.drawText ("Hold Shift or Right-click: lock pitch", juce::Rectangle<float> (left, top, w, 14.0f * s),
                juce::Justification::centredLeft, false);
    g.drawText ("Ctrl+drag: box select", juce::Rectangle<float> (left, top + 14.0f * s, w, 14.0f * s),
                juce::Justification::centredLeft, false);
}

//==============================================================================
void RollBrushPanel::setSimplifyAt (float x)
{
    const auto& slider = layout.slider;

    // The slider has no width until the panel has been painted while shown; returning here avoids
    // dividing by zero.
    if (slider.getWidth() <= 0.0f)
        return;

    // A pointer beyond either end gives that end's value, so a drag may leave the track: the left
    // end is 0.05 and the right end 1.0.
    const float f = juce::jlimit (0.0f, 1.0f, (x - slider.getX()) / slider.getWidth());
    getAppSettings().setDouble ("brushSimplify", 0.05 + 0.95 * (double) f, false);
}

// Applies a click at once and tells the caller what was hit. Anything inside the panel returns
// something other than none, even where there is no control, so the caller can keep the press from
// the notes beneath.
RollBrushPanel::Hit RollBrushPanel::press (juce::Point<float> p)
{
    if (! layout.panel.contains (p))
        return Hit::none;

    auto& settings = getAppSettings();

    if (layout.slider.contains (p))
    {
        setSimplifyAt (p.x);
        draggingSlider = true;
        return Hit::slider;
    }

    if (layout.checkbox.contains (p))
    {
        settings.setBool ("brushSnapStart2", ! settings.getBool ("brushSnapStart2"), true);
        return Hit::snapStart;
    }

    if (layout.autoSwatch.contains (p))
    {
        settings.setBrushColour (0);
        return Hit::autoColour;
    }

    // Nothing is changed here; the result leaves the choice of a colour to the caller.
    if (layout.chosenSwatch.contains (p))
        return Hit::chosenColour;

    const auto recent = settings.getBrushRecentColours();

    for (int i = 0; i < 6; ++i)
    {
        if (layout.recent[(size_t) i].contains (p))
        {
            // The list is read afresh, and it may have changed since the slots were painted, so
            // the index and the value are checked again before use.
            if (i < recent.size() && recent[i] != 0)
            {
                settings.setBrushColour (recent[i]);
                return Hit::recentColour;
            }

            return Hit::panel;
        }
    }

    if (layout.title.contains (p))
    {
        draggingPanel = true;
        lastPointer = p;
        return Hit::title;
    }

    return Hit::panel;
}

bool RollBrushPanel::drag (juce::Point<float> p)
{
    if (draggingPanel)
    {
        // Adds the movement since the last event, and lastPointer has to move along or the same
        // distance would be counted twice. The limits are applied when the panel is painted.
        offset += p - lastPointer;
        lastPointer = p;
        return true;
    }

    if (draggingSlider)
    {
        setSimplifyAt (p.x);
        return true;
    }

    return false;
}

// True when a drag was running, so a click on the checkbox or a swatch gives false here.
bool RollBrushPanel::release()
{
    if (! draggingPanel && ! draggingSlider)
        return false;

    // The slider passes false to setDouble() on each move and the settings are saved once, here,
    // when the drag ends. Moving the panel changes no setting, so it needs no save.
    if (draggingSlider)
        getAppSettings().save();

    draggingPanel = draggingSlider = false;
    return true;
}

} // namespace velmora::ui

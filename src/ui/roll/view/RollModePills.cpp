/*
 * Turns a snapshot of the roll's state into coloured labels, lays them out in one bar held to the
 * right of the canvas, and draws them. paint() drives it all: it clears the old rectangles, asks
 * buildItems() for the labels, measures them, then draws each one and stores its click area.
 * pillAt(), getPillBounds() and getBarBounds() read only those stored rectangles, so they answer
 * for the last paint and not for a newer state.
 */
#include "ui/roll/view/RollModePills.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t grey = 0xff8a96a8, gold = 0xfffbbf24, dotColour = 0x8064748b;

// Indexed by scaleIndex, which buildItems() clamps to 0..11; a change in the number of names must
// change that clamp too.
const char* const scaleShortNames[] = { "Maj", "Min", "Dor", "Phr", "Lyd", "Mix",
                                        "Loc", "HMi", "MMi", "PMj", "PMn", "Blu" };
} // namespace

std::vector<RollModePills::Item> RollModePills::buildItems (const State& state, std::uint32_t accent,
                                                            std::uint32_t play)
{
    std::vector<Item> items;
    const int n = state.edoDivisions;

    juce::String grid = n == 12 ? juce::String ("12-TET") : juce::String (n) + "-EDO";

    // The reference shows only when it differs from 60: 19 divisions at 60 read "19-EDO", at 62
    // the reference label follows. The tolerance absorbs rounding in the double.
    if (n > 1 && n != 12 && std::abs (state.edoReference - 60.0) > 1.0e-6)
        grid << "  " << state.edoReferenceLabel;

    items.push_back ({ grid, accent, tuningGrid });

    juce::String meterText = juce::String (state.meterNumerator) + "/" + juce::String (state.meterDenominator);

    if (state.followsHostMeter)
        meterText << " DAW";

    items.push_back ({ meterText, accent, meter });

    // A held Alt suspends time snapping, so this pill and the grid division show the state in
    // force, not the stored setting. Ctrl does the same for pitch below.
    const bool timeOn = state.timeSnap && ! state.altHeld;
    items.push_back ({ timeOn ? "Time Snap" : "Time Snap OFF", timeOn ? play : grey, timeSnap });
    items.push_back ({ state.gridLabel, timeOn ? play : grey, gridDivision });

    const bool pitchOn = state.pitchSnap && ! state.ctrlHeld;
    items.push_back ({ pitchOn ? "Pitch Snap" : "Pitch Snap OFF", pitchOn ? play : grey, pitchSnap });

    if (state.tuningSnap && state.tuningLoaded)
    {
        auto name = state.tuningName;

        // A name of 20 characters stays whole; one of 21 becomes its first 18 and an ellipsis.
        if (name.length() > 20)
            name = name.substring (0, 18) + juce::String::charToString ((juce::juce_wchar) 0x2026);

        items.push_back ({ juce::String::charToString ((juce::juce_wchar) 0x266b) + " " + name, gold, tuningPreset });
    }

    Item key;
    key.id = keyScale;

    if (state.scaleHighlight)
    {
        const int index = juce::jlimit (0, 11, state.scaleIndex);
        key.text = state.rootName + " " + scaleShortNames[index];
        key.colour = state.scaleLock ? gold : play;
    }
    else
    {
        key.text = "Scale";
        key.colour = grey;
    }

    // The key pill goes in front although it is built last. The list holds at least six items, so
    // the gap count in paint() never wraps below zero.
    items.insert (items.begin(), key);
    return items;
}

void RollModePills::clear() noexcept
{
    barRect = {};
    pillRects.fill ({});
}

juce::Rectangle<float> RollModePills::getPillBounds (int id) const noexcept
{
    return id >= 0 && id <= maxId ? pillRects[(size_t) id] : juce::Rectangle<float>();
}

int RollModePills::pillAt (juce::Point<float> p) const noexcept
{
    // Starts at 1 because 0 is the answer for no pill.
    for (int id = 1; id <= maxId; ++id)
    {
        const auto& r = pillRects[(size_t) id];

        if (r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p))
            return id;
    }

    return 0;
}

void RollModePills::paint (juce::Graphics& g, const RollViewport& view, const State& state)
{
    // Clearing comes before the early returns, so a bar that is hidden or can't be placed leaves
    // no clickable rectangles behind.
    clear();

    if (state.hidden)
        return;

    const auto& themes = getThemeManager();
    const auto items = buildItems (state, themes.getAccentColour(), themes.getPlayColour());
    const float s = std::isfinite (state.uiScale) && state.uiScale > 0.0f ? state.uiScale : 1.0f;
    const auto font = makeUiFontSemiBold (11.0f);
    const float lockWidth = 13.0f * s;
    const bool keyLocked = state.scaleHighlight && state.scaleLock;

    std::vector<float> widths;
    widths.reserve (items.size());
    float total = 0.0f;

    for (const auto& item : items)
    {
        // The lock's space is part of the key pill's width, so the drawing loop subtracts it again
        // to get the width of the text.
        const float w =
            getTextWidthWithFallback (font, item.text) + (item.id == keyScale && keyLocked ? lockWidth : 0.0f);
        widths.push_back (w);
        total += w;
    }

    // Each gap is 6 + 4 + 6 = 16 px at scale 1, so six pills add 80. The steps of x in the drawing
    // loop must add up to the same.
    total += (6.0f * s + 6.0f * s + 4.0f * s) * (float) (items.size() - 1);

    const auto area = view.getNoteArea();
    const float width = (float) view.getCanvasWidth();
    const float noteRight = area.getRight() - 32.0f * s;
    // At scale 1, a canvas 1000 px wide with its note area ending at 990 gives noteRight 958 and a
    // margin of 56; labels 400 px long then start at 544.
    const float x0 = width - total - std::max (width - noteRight + 14.0f * s, 10.0f * s);
    // The left limit wins over the right margin: the bar never starts left of velocityPanelRight,
    // even if a long one then runs further right.
    float x = std::max (x0, 8.0f * s + state.velocityPanelRight);
    // y is the top of the text. The bar reaches from 4 px above it to 20 px below at scale 1, so
    // its bottom edge lands on bottomControlsBase.
    const float y = state.bottomControlsBase - 4.0f * s - 16.0f * s;

    if (! std::isfinite (x) || ! std::isfinite (y))
        return;

    const juce::Rectangle<float> bar (x - 8.0f * s, y - 4.0f * s, total + 16.0f * s, 24.0f * s);
    barRect = { x - 8.0f * s - 2.0f, y - 4.0f * s, total + 16.0f * s + 4.0f, 24.0f * s + 4.0f };

    fillGlowPill (g, bar, 4.0f * s, 1.0f);
    g.setColour (juce::Colour (themes.getFloatingPanelColour()));
    g.fillRoundedRectangle (bar, 4.0f * s);
    g.setColour (juce::Colour (themes.getFieldColour()));
    g.drawRoundedRectangle (bar.reduced (0.5f), 4.0f * s, 1.0f);

    g.setFont (font);

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const float w = widths[i];
        const bool withLock = item.id == keyScale && keyLocked;
        const float shift = withLock ? lockWidth : 0.0f;

        // Click areas take the bar's full height and 4 px on either side of the label, which
        // leaves 8 px around each dot that belong to no pill (at scale 1).
        pillRects[(size_t) item.id] = { x - 4.0f * s, y - 4.0f * s, w + 8.0f * s, 24.0f * s };

        const auto colour = juce::Colour (themes.darkenForLightTheme (item.colour)).withAlpha (1.0f);
        g.setColour (colour);

        if (withLock)
        {
            const float lx = x + lockWidth * 0.42f, cy = y + 8.0f * s;
            g.fillRoundedRectangle (lx - 3.6f * s, cy - 0.6f * s, 7.2f * s, 5.6f * s, 1.2f * s);

            juce::Path shackle;
            // The arc's angles run clockwise from the top, so this is the upper half; the two
            // short lines below join it to the lock's body.
            shackle.addCentredArc (lx, cy - 1.6f * s, 2.3f * s, 2.6f * s, 0.0f, -juce::MathConstants<float>::halfPi,
                                   juce::MathConstants<float>::halfPi, true);
            shackle.startNewSubPath (lx - 2.3f * s, cy - 1.6f * s);
            shackle.lineTo (lx - 2.3f * s, cy);
            shackle.startNewSubPath (lx + 2.3f * s, cy - 1.6f * s);
            shackle.lineTo (lx + 2.3f * s, cy);
            g.strokePath (shackle, juce::PathStrokeType (1.3f * s));
        }

        const float textX = x + shift;
        // The tuning's note sign and a long name's ellipsis come from the symbol fallback
        drawTextWithFallback (
            g, item.text, font,
            { std::trunc (textX), std::trunc (y), std::trunc (w - shift + 4.0f * s), std::trunc (16.0f * s) },
            juce::Justification::centredLeft);

        if (pillRects[(size_t) item.id].contains (state.pointer))
            g.fillRect (textX, y + 15.0f * s, w - shift, std::max (1.0f, 1.2f * s));

        // x moves to the dot and then to the next label; the last pill has no dot after it.
        if (i + 1 < items.size())
        {
            x += w + 6.0f * s;
            g.setColour (juce::Colour (dotColour));
            g.fillEllipse (x, y + 6.0f * s, 4.0f * s, 4.0f * s);
            x += 4.0f * s + 6.0f * s;
        }
    }
}

} // namespace velmora::ui

/*
 * Draws the card and defines its geometry: drawCustomChordCard works out where the card stands and
 * stores that in customChordDialogBounds, and at() turns card-relative positions into roll
 * coordinates from there. The key, field and button rectangles built on at() serve both the
 * painting and the press and cursor tests, so moving a control here moves its hit area too. The
 * draft chord is only read.
 */
#include "ui/roll/stamp/RollCustomChordCard.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The black keys' places in white-key widths from the keyboard's left edge. */
constexpr std::array<float, 10> chordCardBlackKeyPlaces {
    0.7f, 1.7f, 3.7f, 4.7f, 5.7f, 7.7f, 8.7f, 10.7f, 11.7f, 12.7f
};

const juce::Colour chordCardVeilColour { 0x99000000 };
const juce::Colour chordCardCardTop { 0xff0e1220 }, chordCardCardBottom { 0xff060a12 };
const juce::Colour chordCardCardOutline { 0xff334155 };
const juce::Colour chordCardTopEdge { 0x12ffffff };
const juce::Colour chordCardGripDots { 0x28ffffff };
const juce::Colour chordCardFieldFill { 0xff0f0f14 }, chordCardFieldOutline { 0xff252530 };
const juce::Colour chordCardLabelColour { 0xff94a3b8 };
const juce::Colour chordCardDimText { 0xff64748b };
const juce::Colour chordCardWhiteKeyFill { 0xffe2e8f0 };
const juce::Colour chordCardBlackKeyFill { 0xff1a2236 }, chordCardBlackKeyOutline { 0xff2d3a52 };
const juce::Colour chordCardMessageColour { 0xfff87171 };

/** Each colour channel c brought towards white as 255 - (255 - c) * num / den; alpha kept. */
juce::Colour customChordLighten (juce::Colour c, int num, int den) noexcept
{
    // Multiplies before dividing, as num / den alone would be 0 in whole numbers. With 20 / 23 a
    // channel of 140 becomes 255 - 115 * 20 / 23 = 155, and 255 stays 255. The result stays within
    // a byte as long as num is at most den.
    const auto channel = [num, den] (juce::uint8 v) { return (juce::uint8) (255 - (255 - (int) v) * num / den); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Takes the list by value, so the sort leaves the caller's list alone: { 7, 0, 4 } gives
// "Intervals: 0, 4, 7".
juce::String chordCardIntervalsText (std::vector<int> intervals)
{
    std::sort (intervals.begin(), intervals.end());
    juce::StringArray parts;

    for (int interval : intervals)
        parts.add (juce::String (interval));

    return "Intervals: " + parts.joinIntoString (", ");
}
} // namespace

juce::Colour RollCustomChordCard::lightenedAccent (juce::Colour accent) noexcept
{
    return customChordLighten (accent, 20, 23);
}

//==============================================================================
juce::Rectangle<float> RollCustomChordCard::at (float x, float y, float w, float h) const noexcept
{
    return { customChordDialogBounds.getX() + x, customChordDialogBounds.getY() + y, w, h };
}

// Keys stand 20 apart but are 19 wide, which leaves a one-pixel gap: relative to the card, key 0
// covers x 20 to 39 and key 14 covers 300 to 319.
juce::Rectangle<float> RollCustomChordCard::whiteKeyRect (int k) const noexcept
{
    return at (20.0f + 20.0f * (float) k, 112.0f, 19.0f, 60.0f);
}

// k indexes the place table and blackKeyIntervals alike, so the two must keep the same length and
// order. For k = 0 the left edge is 24 + 20 * 0.7 = 38 and the right edge 50, which overlaps white
// keys 0 and 1.
juce::Rectangle<float> RollCustomChordCard::blackKeyRect (int k) const noexcept
{
    return at (24.0f + 20.0f * chordCardBlackKeyPlaces[(size_t) k], 112.0f, 12.0f, 38.0f);
}

// No interval is in both tables, so the order of the searches does not matter. An unknown interval
// gives an empty rectangle, which contains no point, so a hit test on it simply fails.
juce::Rectangle<float> RollCustomChordCard::keyRect (int interval) const noexcept
{
    for (int k = 0; k < (int) blackKeyIntervals.size(); ++k)
        if (blackKeyIntervals[(size_t) k] == interval)
            return blackKeyRect (k);

    for (int k = 0; k < (int) whiteKeyIntervals.size(); ++k)
        if (whiteKeyIntervals[(size_t) k] == interval)
            return whiteKeyRect (k);

    return {};
}

juce::Rectangle<float> RollCustomChordCard::nameFieldRect() const noexcept { return at (20.0f, 60.0f, 300.0f, 26.0f); }

juce::Rectangle<float> RollCustomChordCard::inversionBoxRect() const noexcept
{
    // Reaches from the box's left edge to the end of its label (40 + 120 = 160), so a press on the
    // words toggles the box too.
    return at (20.0f, 204.0f, 140.0f, 14.0f); // the box and its label
}

juce::Rectangle<float> RollCustomChordCard::cancelRect() const noexcept { return at (128.0f, 228.0f, 90.0f, 28.0f); }

juce::Rectangle<float> RollCustomChordCard::saveRect() const noexcept { return at (230.0f, 228.0f, 90.0f, 28.0f); }

//==============================================================================
void RollCustomChordCard::drawCustomChordCard (juce::Graphics& g, juce::Rectangle<int> roll,
                                               juce::Rectangle<int> panelArea, juce::Colour accent)
{
    // Leaves the bounds of the last paint in place; the press, drag and cursor methods test the
    // open flag before they use them.
    if (! customChordDialogOpen)
        return;

    const auto area = roll.toFloat();
    const auto panel = panelArea.toFloat();
    g.setColour (chordCardVeilColour);
    g.fillRect (area);

    // Centred, moved by the card's drag, kept left of the panel area's right edge and below its top
    float x = area.getCentreX() - cardWidth / 2.0f + customChordDialogOffset.x;
    float y = area.getCentreY() - cardHeight / 2.0f + customChordDialogOffset.y;
    // Only the drawn position is limited, not the stored offset. The inner max keeps the upper
    // limit from falling below the lower one, which jlimit requires, when the space is smaller
    // than the card. With the panel's right edge at 1000, x can reach 660; with it at 300, x is
    // held at 0.
    x = juce::jlimit (0.0f, std::max (panel.getRight() - cardWidth, 0.0f), x);
    y = juce::jlimit (panel.getY(), std::max (area.getBottom() - cardHeight, panel.getY()), y);
    // Must be set before the first use of at() below, since the card's rectangles are measured
    // from it; presses are tested against it until the next paint.
    customChordDialogBounds = { x, y, cardWidth, cardHeight };
    const auto card = customChordDialogBounds;
    const auto light = lightenedAccent (accent);

    g.setGradientFill (
        juce::ColourGradient (chordCardCardTop, 0.0f, card.getY(), chordCardCardBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 3.0f);
    g.setColour (chordCardCardOutline);
    g.drawRoundedRectangle (card.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (chordCardTopEdge);
    g.fillRect (card.getX() + 3.0f, card.getY() + 1.0f, card.getWidth() - 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (16.0f));
    g.drawText (customChordEditIndex < 0 ? "Create Custom Chord" : "Edit Custom Chord",
                at (20.0f, 16.0f, 270.0f, 20.0f), juce::Justification::centredLeft, true);

    g.setColour (chordCardGripDots);

    // Three columns at 310, 318 and 326 and two rows at 10 and 16, inside the strip that starts a
    // drag and right of the title, which ends at 290.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (x + 310.0f + 8.0f * (float) i, y + 10.0f + 6.0f * (float) j, 2.5f, 2.5f);

    g.setColour (chordCardLabelColour);
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Name", at (20.0f, 44.0f, 300.0f, 14.0f), juce::Justification::centredLeft, false);

    // The name's box with the name, or the placeholder while there is none
    g.setColour (chordCardFieldFill);
    g.fillRoundedRectangle (nameFieldRect(), 3.0f);
    g.setColour (chordCardFieldOutline);
    g.drawRoundedRectangle (nameFieldRect().reduced (0.5f), 3.0f, 1.0f);
    const bool named = customChordDraftName.isNotEmpty();
    g.setColour (named ? juce::Colours::white : chordCardDimText);
    g.setFont (makeUiFont (12.0f));
    g.drawText (named ? customChordDraftName : juce::String ("Enter chord name..."),
                nameFieldRect().withTrimmedLeft (8.0f).withTrimmedRight (8.0f), juce::Justification::centredLeft, true);

    g.setColour (chordCardLabelColour);
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Intervals (click to toggle)", at (20.0f, 94.0f, 300.0f, 14.0f), juce::Justification::centredLeft,
                false);

    paintKeyboard (g, light);

    g.setColour (chordCardLabelColour);
    g.setFont (makeUiFont (10.0f));
    g.drawText (chordCardIntervalsText (customChordDraftIntervals), at (20.0f, 184.0f, 300.0f, 14.0f),
                juce::Justification::centredLeft, true);

    // Allow inversions
    const auto box = at (20.0f, 204.0f, 14.0f, 14.0f);
    g.setColour (chordCardBlackKeyFill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (customChordDraftAllowInversions ? light : chordCardBlackKeyOutline);
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);

    if (customChordDraftAllowInversions)
    {
        juce::Path tick;
        tick.startNewSubPath (x + 23.0f, y + 211.0f);
        tick.lineTo (x + 26.0f, y + 214.0f);
        tick.lineTo (x + 31.0f, y + 208.0f);
        g.setColour (light);
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (chordCardWhiteKeyFill);
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Allow inversions", at (40.0f, 204.0f, 120.0f, 14.0f), juce::Justification::centredLeft, false);

    paintButtons (g, light);

    if (customChordDialogMessage.isNotEmpty())
    {
        g.setColour (chordCardMessageColour);
        g.setFont (makeUiFont (10.0f));
        // Sits below the buttons, which end at 256, and has room for up to three lines, as a write
        // failure adds its reason to the text.
        g.drawFittedText (customChordDialogMessage, at (20.0f, 266.0f, 300.0f, 40.0f).toNearestInt(),
                          juce::Justification::topLeft, 3);
    }
}

// White keys are painted first so that the black ones cover them, the reverse of the order in
// which presses are tested.
void RollCustomChordCard::paintKeyboard (juce::Graphics& g, juce::Colour light) const
{
    const auto& list = customChordDraftIntervals;
    const auto isOn = [&list] (int interval) { return std::find (list.begin(), list.end(), interval) != list.end(); };
    const float top = customChordDialogBounds.getY();

    for (int k = 0; k < (int) whiteKeyIntervals.size(); ++k)
    {
        const int interval = whiteKeyIntervals[(size_t) k];
        const auto key = whiteKeyRect (k);
        // The root is lit by its interval alone, whether or not the list holds it, and more
        // faintly than a chosen key (0.3 against 0.5); on leaves it out so that the two looks stay
        // apart.
        const bool root = interval == 0;
        const bool on = ! root && isOn (interval);

        g.setColour (root ? light.withMultipliedAlpha (0.3f)
                     : on ? light.withMultipliedAlpha (0.5f)
                          : chordCardWhiteKeyFill);
        g.fillRoundedRectangle (key, 2.0f);
        g.setColour (on || root ? light : chordCardLabelColour);
        g.drawRoundedRectangle (key.reduced (0.5f), 2.0f, on || root ? 1.5f : 0.5f);

        if (on || root)
        {
            g.setColour (root ? light : chordCardBlackKeyFill);
            g.setFont (makeUiFontSemiBold (8.0f));
            // The label fills the key's last 14 pixels, 158 to 172 from the card's top. The black
            // keys end at 150, so they cannot cover it.
            g.drawText (juce::String (interval),
                        juce::Rectangle<float> (key.getX(), top + 158.0f, key.getWidth(), 14.0f),
                        juce::Justification::centred, false);
        }
    }

    for (int k = 0; k < (int) blackKeyIntervals.size(); ++k)
    {
        const int interval = blackKeyIntervals[(size_t) k];
        const auto key = blackKeyRect (k);
        const bool on = isOn (interval);

        g.setColour (on ? light : chordCardBlackKeyFill);
        g.fillRoundedRectangle (key, 2.0f);
        g.setColour (on ? customChordLighten (light, 10, 13) : chordCardBlackKeyOutline);
        g.drawRoundedRectangle (key.reduced (0.5f), 2.0f, 1.0f);

        if (on)
        {
            g.setColour (juce::Colours::white);
            g.setFont (makeUiFontSemiBold (7.0f));
            g.drawText (juce::String (interval), juce::Rectangle<float> (key.getX(), top + 138.0f, 12.0f, 12.0f),
                        juce::Justification::centred, false);
        }
    }
}

void RollCustomChordCard::paintButtons (juce::Graphics& g, juce::Colour light) const
{
    const auto cancel = cancelRect();
    g.setColour (chordCardFieldFill);
    g.fillRoundedRectangle (cancel, 3.0f);
    g.setColour (chordCardFieldOutline);
    g.drawRoundedRectangle (cancel.reduced (0.5f), 3.0f, 0.5f);
    g.setColour (chordCardLabelColour);
    g.setFont (makeUiFont (12.0f));
    g.drawText ("Cancel", cancel, juce::Justification::centred, false);

    const auto save = saveRect();
    // The same test guards saveCustomChord, so the button looks enabled just when a press on it
    // would try to save.
    const bool enabled = canSaveCustomChord();
    // The cast picks withAlpha's 8-bit form, where 0x4c is 76 of 255, about 30 percent; the float
    // form takes 0 to 1.
    g.setColour (enabled ? light.withAlpha ((juce::uint8) 0x4c) : chordCardFieldFill);
    g.fillRoundedRectangle (save, 3.0f);
    g.setColour (enabled ? light : chordCardFieldOutline);
    g.drawRoundedRectangle (save.reduced (0.5f), 3.0f, enabled ? 1.5f : 0.5f);
    g.setColour (enabled ? light : chordCardDimText);
    g.setFont (enabled ? makeUiFontSemiBold (12.0f) : makeUiFont (12.0f));
    g.drawText ("Save", save, juce::Justification::centred, false);
}

} // namespace velmora::ui

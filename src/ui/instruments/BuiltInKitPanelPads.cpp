/*
 * Draws the kit's pads as a four by four grid and finds which pad lies under a point, on this grid
 * or on the mixer's rows. kitPadCell is the single source of the grid's geometry, shared by
 * painting, hover and lookup. Painting also advances the hit flashes, since updatePadFlash
 * compares the kit's hit counts with those it last saw.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A step less a cell's size leaves a gap of 6 both ways. The last column ends at 372, level with
// the mixer rows.
constexpr float kitGridX = 12.0f, kitGridY = 80.0f, kitCellStepX = 91.5f, kitCellStepY = 76.0f;
constexpr float kitCellW = 85.5f, kitCellH = 70.0f;

juce::Rectangle<float> kitPadCell (int i)
{
    // Fills left to right, then down: pad 6 is column 2, row 1, at (195, 156).
    return { kitGridX + kitCellStepX * (float) (i % 4), kitGridY + kitCellStepY * (float) (i / 4), kitCellW, kitCellH };
}

bool kitPadContains (juce::Rectangle<float> r, juce::Point<float> p)
{
    // Left and top edges count as inside, right and bottom edges as outside, so cells sharing an
    // edge could never both match.
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

void drawKitPadText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification just)
{
    g.drawFittedText (text, r.toNearestInt(), just, 1, 0.75f);
}
} // namespace

/** The tags of a pad's cell: its stereo output pair, choke group, mute and solo. */
juce::String kitPadTags (int output, int choke, bool mute, bool solo)
{
    juce::String tags;

    // Output 0 gets no tag; output 2 shows as 5-6. With choke group 1 and mute the whole text is
    // "5-6 CH1 M".
    if (output > 0)
        tags << (2 * output + 1) << "-" << (2 * output + 2) << " ";

    if (choke > 0)
        tags << "CH" << choke << " ";

    if (mute)
        tags << "M ";

    if (solo)
        tags << "S";

    return tags.trim();
}

// Returns -1 in the gaps between cells and outside them, so callers must test before using the
// result as an index.
int BuiltInKitPanel::padIndexAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < 16; ++i)
    {
        const auto cell =
            mixerPage ? juce::Rectangle<float> (12.0f, 80.0f + 29.0f * (float) i, 360.0f, 27.0f) : kitPadCell (i);

        if (kitPadContains (cell, p))
            return i;
    }

    return -1;
}

// Returns the flash strength, 1 at a new hit falling to 0. It updates the stored count and start
// time, so a hit is noticed only when this is called.
float BuiltInKitPanel::updatePadFlash (int pad)
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, 16))
        return 0.0f;

    const auto t = now();
    const auto i = (size_t) pad;

    // Any change in the count restarts the flash; several hits between two calls give one flash.
    if (const auto hits = kit->getHitCount (pad); hits != audition.padTriggerCount[i])
    {
        audition.padTriggerCount[i] = hits;
        audition.padFlashStart[i] = t;
    }

    // A start of 0 means no hit seen yet. Otherwise it fades evenly over 220 units of now(): 110
    // after the hit gives 0.5.
    return audition.padFlashStart[i] == 0
               ? 0.0f
               : juce::jlimit (0.0f, 1.0f, 1.0f - (float) (t - audition.padFlashStart[i]) / 220.0f);
}

void BuiltInKitPanel::drawPadsPage (juce::Graphics& g)
{
    for (int i = 0; i < 16; ++i)
    {
        const auto& pad = kit->getPad (i);
        const auto cell = kitPadCell (i);
        const bool loaded = pad.hasSample();
        const bool missing = ! loaded && pad.missingFile.isNotEmpty();
        const bool current = i == currentPad;

        const auto flash = updatePadFlash (i);
        // A cell that sounds are being dragged over lights up like a hovered one.
        const bool hover = kitPadContains (cell, pointer.mousePos) || i == pointer.dropTargetPad;
        const auto shape = makeChamferedRectPath (cell, 7.0f);
        const juce::Colour padColour (pad.colour);

        // A missing file outranks selection in both fill and outline colour, so a selected pad
        // with a missing file shows only by its thicker outline. A flash then mixes in at most 45%
        // of the pad's colour.
        auto fill = missing ? juce::Colour (0xff2a1a19)
                            : (current ? juce::Colour (0xff161b26).interpolatedWith (accentColour, 0.16f)
                                       : juce::Colour (0xff161b26));
        fill = fill.interpolatedWith (padColour, 0.45f * flash);
        g.setColour (fill);
        g.fillPath (shape);

        g.setColour (missing ? juce::Colour (0xffa8483f)
                             : (current ? accentColour : juce::Colour (hover ? 0xff46546e : 0xff2a3346)));
        g.strokePath (shape, juce::PathStrokeType (current ? 1.5f : 1.0f));

        g.setColour (padColour.withAlpha (loaded ? 1.0f : 0.35f));
        g.fillRect (cell.getX() + 1.0f, cell.getY() + 7.0f, 3.0f, 62.0f);

        const auto x = cell.getX() + 12.0f, y = cell.getY();
        g.setFont (uiScaledFont (makeUiFontSemiBold (12.0f)));
        g.setColour (juce::Colour (loaded ? 0xffeef1f5 : (missing ? 0xfff0a39a : 0xff7d8a9c)));
        drawKitPadText (g, pad.name, { x, y + 7.0f, 63.5f, 16.0f }, juce::Justification::centredLeft);

        g.setFont (uiScaledFont (makeUiFont (10.0f)));
        g.setColour (juce::Colour (0xff7d8a9c));
        // The sample is dereferenced only when hasSample() was true.
        drawKitPadText (g, loaded ? pad.sample->name : (missing ? "missing" : "empty"), { x, y + 23.0f, 63.5f, 14.0f },
                        juce::Justification::centredLeft);

        // The note, left-aligned, and the tags, right-aligned, share this one strip.
        const auto noteArea = juce::Rectangle<float> (x, y + 50.0f, 63.5f, 13.0f).toNearestInt();
        g.setFont (uiScaledFont (makeLabelFontSemiBold (9.0f)));
        g.drawText (engine::midiNoteName (pad.note, true) + (pad.keyMode == 1 ? "+" : ""), noteArea,
                    juce::Justification::centredLeft, true);

        g.setColour (juce::Colour (0xffe8b04a));
        g.drawText (kitPadTags (pad.output, pad.chokeGroup, pad.mute, pad.solo), noteArea,
                    juce::Justification::centredRight, false);

        addHitRegion (cell, KitRegion::pad, i);
    }

    g.setFont (uiScaledFont (makeUiFont (10.5f)));
    g.setColour (juce::Colour (0xff7d8a9c));
    g.drawFittedText ("Drop sounds on pads (several fill the next pads). Click to hear, double-click to rename, "
                      "right-click for more.",
                      12, 390, 360, 28, juce::Justification::topLeft, 2, 0.8f);

    // The button and its region exist only while samples are missing. Its label holds a non-ASCII
    // character, so it must go through fromUTF8.
    if (kit->countMissingSamples() > 0)
        drawPillButton (g, { 12.0f, 426.0f, 150.0f, 22.0f }, juce::String::fromUTF8 ("FIND MISSING\xe2\x80\xa6"),
                        juce::Colour (0xfff0a39a), true, KitRegion::findMissing, 0);

    drawPillButton (g, { 242.0f, 426.0f, 130.0f, 22.0f }, juce::String::fromUTF8 ("OUTPUTS \xe2\x96\xbe"), accentColour,
                    false, KitRegion::outputsMenu, 0);
}

} // namespace velmora::ui

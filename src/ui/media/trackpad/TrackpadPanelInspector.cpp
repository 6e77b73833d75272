/*
 * Paints the inspector of the selected region from top to bottom and makes the text that names a
 * key. paintInspector keeps a running y, and the row helpers draw at that height and return where
 * the next row starts. The last two numbers of a drawButton call are the kind and value that
 * handleHotSpot in TrackpadPanelMenus.cpp switches on, so a number changed on one side has to
 * change on the other. Nothing here edits the layout.
 */
#include "engine/tuning/NoteNames.h"
#include "model/tuning/ScaleType.h"
#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/media/trackpad/TrackpadPanelParts.h"
#include "ui/widgets/Fonts.h"

namespace velmora::ui
{

using namespace trackpadpanel;

// Finds the scale again by comparing masks, since a region stores a mask and not a scale index.
// The first match in table order wins, and a mask that fits no scale still gets a readable label.
juce::String TrackpadPanel::keyLabel (int root, int mask)
{
    const auto rootName = midiNoteName (root, false);
    for (int i = 0; i < ScaleType::numScales; ++i)
    {
        const auto& scale = ScaleType::get (i);
        if ((int) scale.getPitchClassMask() == mask)
            return rootName + " " + scale.shortName;
    }
    return rootName + " custom";
}

float TrackpadPanel::drawStepperRow (juce::Graphics& g, float y, juce::Rectangle<float> area, const juce::String& label,
                                     const juce::String& valueText, int row)
{
    const float x = area.getX();
    const float w = area.getWidth();

    g.setFont (makeUiFont (11.0f));
    g.setColour (juce::Colour (0xff9fb0c6u));
    g.drawText (label, juce::Rectangle<float> (x, y, 90.0f, 20.0f), juce::Justification::centredLeft, true);

    // Minus gets the even value and plus the odd one, which stepField takes apart again. Row 4
    // sends 8 and 9, and 9 / 2 = 4 with remainder 1 means one step up.
    drawButton (g, { x + 94.0f, y, 22.0f, 20.0f }, "-", false, 5, row * 2);

    g.setFont (makeUiFontSemiBold (11.0f));
    g.setColour (juce::Colour (tpTextBright));
    // The 146 is the 118 to the left of the text plus 28 for the plus button and its gap. With w =
    // 240 the text spans 118 to 212 and the plus button starts at 216. The jmax stops a narrow
    // area from giving a negative width.
    g.drawText (valueText, juce::Rectangle<float> (x + 118.0f, y, juce::jmax (0.0f, w - 146.0f), 20.0f),
                juce::Justification::centred, true);

    drawButton (g, { x + w - 24.0f, y, 22.0f, 20.0f }, "+", false, 5, row * 2 + 1);
    return y + 24.0f;
}

float TrackpadPanel::drawToggleRow (juce::Graphics& g, float y, juce::Rectangle<float> area, const juce::String& label,
                                    bool on, int index)
{
    drawButton (g, { area.getX(), y, area.getWidth(), 20.0f }, label + (on ? ": on" : ": off"), on, 6, index);
    return y + 24.0f;
}

void TrackpadPanel::paintInspector (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The selection can point at nothing: deleting the last region leaves selectedRegion at 0 with
    // an empty list.
    if (selectedRegion < 0 || selectedRegion >= (int) layout.regions.size())
        return;

    const auto& region = layout.regions[(size_t) selectedRegion];
    const float x = area.getX();
    const float w = area.getWidth();
    float y = area.getY();
    const int kind = tpKindOf (region);
    const auto triangle = juce::String::fromUTF8 ("\xe2\x96\xbe");

    static const char* const kindTitles[] = { "PADS", "STRIP", "GESTURES" };
    drawButton (g, { x, y, w, 22.0f }, juce::String (kindTitles[juce::jlimit (0, 2, kind)]) + "  " + triangle, false, 4,
                0);
    y += 30.0f;

    if (kind == tpKindPads)
    {
        y = drawStepperRow (g, y, area, "Columns", juce::String (region.cols), 0);
        y = drawStepperRow (g, y, area, "Rows", juce::String (region.rows), 1);
        y = drawToggleRow (g, y, area, "Notes from the Kit", region.fromKit, 0);
        // The row is left out while the notes come from the Kit, but its number stays 2. Row
        // numbers are fixed per field and do not depend on which rows are visible.
        if (! region.fromKit)
            y = drawStepperRow (g, y, area, "First note", midiNoteName (region.baseNote, true), 2);
        y = drawToggleRow (g, y, area, "Velocity from finger size", region.velMode == 0, 1);
        y = drawToggleRow (g, y, area, "Slide a held pad to bend", region.padBends, 2);
    }
    else if (kind == tpKindStrip)
    {
        // Strip rows carry on from 3 because stepField has one numbering for both kinds of region.
        y = drawStepperRow (g, y, area, "Lowest note", midiNoteName (region.root, true), 3);
        y = drawStepperRow (g, y, area, "Range", juce::String (region.semis) + " st", 4);
        y = drawStepperRow (g, y, area, "Rows", juce::String (region.stripRows), 5);
        y = drawStepperRow (g, y, area, "Row interval", juce::String (region.rowInterval) + " st", 6);

        juce::String keyText;
        // Mode 1 reads the key held by the panel, while mode 2 reads the region's own root and
        // mask.
        if (region.keyMode == 0)
            keyText = "Every semitone";
        else if (region.keyMode == 1)
            keyText = "Roll key: " + keyLabel (rollKeyRoot, rollKeyMask);
        else
            keyText = "Key: " + keyLabel (region.keyRoot, region.keyMask);

        static const char* const slideTexts[] = { "Slide: free", "Slide: steps", "Slide: off" };
        const float half = (w - 4.0f) / 2.0f;
        drawButton (g, { x, y, half, 20.0f }, keyText + " " + triangle, region.keyMode != 0, 12, 0);
        drawButton (g, { x + half + 4.0f, y, half, 20.0f },
                    juce::String (slideTexts[juce::jlimit (0, 2, region.slide)]) + " " + triangle, false, 13, 0);
        y += 24.0f;

        if (region.keyMode == 2)
            y = drawStepperRow (g, y, area, "Key root", midiNoteName (region.keyRoot, false), 7);
        // Anything below half a percent reads as off, not as 0%. Rounding comes before the cast
        // because the cast only truncates: 0.7f is stored slightly below 0.7 and would show as
        // 69%.
        if (region.slide == 0)
            y = drawStepperRow (g, y, area, "Snap zone",
                                region.snapZone < 0.005f
                                    ? juce::String ("Off (fretless)")
                                    : juce::String ((int) tpRoundAway ((double) region.snapZone * 100.0)) + "%",
                                8);
    }

    if (kind != tpKindGestures)
        y = drawToggleRow (g, y, area, "Finger size = pressure", region.sizeToPressure, 3);

    // Regions of every kind can have routes, so this part sits outside the branches on kind.
    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (juce::Colour (0xffa78bfau));
    g.drawText ("GESTURES", juce::Rectangle<float> (x, y + 2.0f, 120.0f, 14.0f), juce::Justification::centredLeft,
                true);
    y += 18.0f;

    // The 46 keeps room for the current row (24) and the add button (20) with 2 to spare. Routes
    // beyond that height get no row.
    for (int i = 0; i < (int) region.routes.size() && y < area.getBottom() - 46.0f; ++i)
    {
        const auto& route = region.routes[(size_t) i];
        // The four buttons of a route share its index i as value and differ in kind: 7 source, 8
        // target, 9 depth, 10 remove.
        drawButton (g, { x, y, 0.36f * w, 20.0f },
                    model::trackpad::kGestureSourceNames[juce::jlimit (0, 9, (int) route.source)], false, 7, i);
        drawButton (g, { x + 0.37f * w, y, 0.36f * w, 20.0f }, model::trackpad::gestureTargetName (route.target), false,
                    8, i);
        // Depth has two units: semitones for bend targets, so 2.0 shows as "2.0 st", and a
        // fraction for the others, so 0.25 shows as "25%" and -1.0 as "-100%".
        const auto depthText = tpIsBendTarget (route.target)
                                   ? juce::String (route.depth, 1) + " st"
                                   : juce::String ((int) tpRoundAway ((double) route.depth * 100.0)) + "%";
        drawButton (g, { x + 0.74f * w, y, 0.18f * w, 20.0f }, depthText, false, 9, i);
        drawButton (g, { x + w - 18.0f, y, 18.0f, 20.0f }, juce::String::fromUTF8 ("\xe2\x9c\x95"), false, 10, i);
        y += 24.0f;
    }

    drawButton (g, { x, y, w, 20.0f }, "+ Add a gesture", false, 11, 0);
}

} // namespace velmora::ui

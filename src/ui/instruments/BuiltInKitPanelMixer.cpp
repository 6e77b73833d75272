/*
 * Draws the kit's mixer as sixteen rows, one per pad, each with name, note, level bar, pan bar and
 * mute and solo pills. Each paint reads the pads afresh and registers hit regions along with the
 * drawing, tagged with the pad's index, so a press arrives with its pad already known. The kit is
 * used without a null test, so it must be set before this page is drawn.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void BuiltInKitPanel::drawMixerPage (juce::Graphics& g)
{
    for (int i = 0; i < 16; ++i)
    {
        const auto& pad = kit->getPad (i);
        const bool loaded = pad.hasSample();
        const bool missing = ! loaded && pad.missingFile.isNotEmpty();
        const juce::Colour padColour (pad.colour);
        // Rows are 27 high and step by 29, so row 15 runs from 515 to 542. padIndexAt repeats
        // these numbers for its own test; change both together.
        const float y = 80.0f + 29.0f * (float) i;

        if (i == currentPad)
            g.setColour (juce::Colour (0xff161b26).interpolatedWith (accentColour, 0.16f));
        else
            g.setColour (juce::Colour ((i % 2) == 1 ? 0x08ffffff : 0x03ffffff));

        g.fillRect (12.0f, y, 360.0f, 27.0f);
        addHitRegion ({ 12.0f, y, 360.0f, 27.0f }, KitRegion::pad, i);

        g.setColour (padColour.withAlpha (loaded ? 1.0f : 0.35f));
        g.fillRect (16.0f, y + 3.0f, 4.0f, 21.0f);

        g.setFont (uiScaledFont (makeUiFontSemiBold (11.5f)));
        g.setColour (juce::Colour (loaded ? 0xffe6eaf0 : (missing ? 0xfff0a39a : 0xff7d8a9c)));
        g.drawFittedText (pad.name, juce::Rectangle<float> (26.0f, y + 3.0f, 96.0f, 21.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.75f);

        g.setFont (uiScaledFont (makeLabelFontSemiBold (9.0f)));
        g.setColour (juce::Colour (0xff7d8a9c));
        g.drawText (engine::midiNoteName (pad.note, true), juce::Rectangle<float> (122.0f, y + 3.0f, 34.0f, 21.0f),
                    juce::Justification::centredLeft, true);

        const float d = y + 10.0f;
        g.setColour (juce::Colour (0xff0a0f1a));
        g.fillRect (156.0f, d, 118.0f, 7.0f);
        g.setColour (juce::Colour (0xff2c3750));
        g.drawRect (156.0f, d, 118.0f, 7.0f, 1.0f);
        // Maps -60 to +12 dB onto 0..1 and pins values outside it: -24 dB gives 36 / 72 = 0.5, a
        // fill 58 wide. dragFaders holds the inverse.
        const auto t = juce::jlimit (0.0f, 1.0f, (pad.level + 60.0f) / 72.0f);
        g.setColour (padColour.withAlpha (pad.mute ? 0.3f : 0.9f));
        g.fillRect (157.0f, d + 1.0f, 116.0f * t, 5.0f);
        g.setColour (juce::Colour (0x66ffffff));
        // The 0 dB tick, at 60 / 72 of the width: about x = 254.3.
        g.fillRect (156.0f + 118.0f * 60.0f / 72.0f, d, 1.0f, 7.0f);
        addHitRegion ({ 156.0f, d - 6.0f, 118.0f, 19.0f }, KitRegion::mixerLevel, i);

        g.setColour (juce::Colour (0xff0a0f1a));
        g.fillRect (282.0f, d, 48.0f, 7.0f);
        g.setColour (juce::Colour (0xff2c3750));
        g.drawRect (282.0f, d, 48.0f, 7.0f, 1.0f);
        const auto p = 282.0f + 48.0f * (pad.pan + 1.0f) / 2.0f;
        g.setColour (padColour);
        // The bar grows from the centre, 306, towards the panned side: -0.5 gives p = 294 and a
        // width of 12. The minimum of 1.5 keeps a mark visible at centre.
        g.fillRect (juce::jmin (p, 306.0f), d + 1.0f, juce::jmax (std::abs (p - 306.0f), 1.5f), 5.0f);
        addHitRegion ({ 282.0f, d - 6.0f, 48.0f, 19.0f }, KitRegion::mixerPan, i);

        drawPillButton (g, { 336.0f, y + 6.0f, 20.0f, 15.0f }, "M", juce::Colour (0xffe8b04a), pad.mute,
                        KitRegion::mixerMute, i);
        drawPillButton (g, { 359.0f, y + 6.0f, 9.0f, 15.0f }, "S", accentColour, pad.solo, KitRegion::mixerSolo, i);
    }
}

} // namespace velmora::ui

/*
 * Computes the mixer panel's rectangles from its width, scale and row and slot counts, working
 * from top to bottom. The strips at the top have fixed heights; the rack rows push the effect
 * chain down, and the chain pushes the master section down. The hit test and the meter area then
 * read the stored rectangles.
 */
#include "ui/hosting/MixerPanelLayout.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

MixerPanelLayout MixerPanelLayout::compute (float W, float s, int numRows, int visibleSlots)
{
    MixerPanelLayout l;
    l.scale = s;
    l.margin = 12.0f * s;
    const auto m = l.margin;
    const auto inner = W - 24.0f * s;

    l.closeButton = { W - 30.0f * s, 5.0f * s, 20.0f * s, 20.0f * s };
    l.mappingRow = { m, 52.0f * s, inner, 26.0f * s };
    l.automationTop = 36.0f * s;
    l.generatorStrip = { m, 90.0f * s, inner, 26.0f * s };
    l.generatorBypass = { W - 74.0f * s, 94.0f * s, 34.0f * s, 18.0f * s };
    l.generatorRemove = { W - 34.0f * s, 95.0f * s, 16.0f * s, 16.0f * s };
    l.sourceStrip = { m, 122.0f * s, inner, 30.0f * s };
    l.sourceKnob = { W - 36.0f * s, 128.0f * s, 18.0f * s, 18.0f * s };
    // A panel narrower than 98 scaled units gets a name of zero width, not a negative one.
    l.sourceName = { m, 122.0f * s, juce::jmax (0.0f, W - 98.0f * s), 30.0f * s };

    numRows = juce::jmax (0, numRows);

    for (int i = 0; i < numRows; ++i)
    {
        // Rows are 24 high with a gap of 4: at scale 1, row 2 starts at 156 + 56 = 212.
        const auto step = 28.0f * s * (float) i;
        l.rows.push_back ({ 26.0f * s, 156.0f * s + step, W - 38.0f * s, 24.0f * s });
        l.rowKnobs.push_back ({ W - 34.0f * s, 160.0f * s + step, 16.0f * s, 16.0f * s });
        l.rowMutes.push_back ({ W - 60.0f * s, 160.0f * s + step, 20.0f * s, 16.0f * s });
    }

    // Without rows the chain starts where the source strip ends, 122 + 30 = 152. With two rows at
    // scale 1 it starts at 154 + 56 = 210, 2 below the last row.
    l.chainTop = numRows == 0 ? 152.0f * s : 154.0f * s + 28.0f * s * (float) numRows;
    // At least one slot is laid out, even for a count of 0.
    const int k = juce::jlimit (1, numSlots, visibleSlots);

    for (int j = 0; j < k; ++j)
    {
        const auto y = l.chainTop + 20.0f * s + 44.0f * s * (float) j;
        l.slots[(size_t) j] = { m, y, inner, 38.0f * s };
        l.mixKnobs[(size_t) j] = { W - 136.0f * s, y + 4.0f * s, 24.0f * s, 24.0f * s };
        l.gainBars[(size_t) j] = { W - 98.0f * s, y + 12.0f * s, 54.0f * s, 7.0f * s };
        l.removeButtons[(size_t) j] = { W - 34.0f * s, y + 11.0f * s, 16.0f * s, 16.0f * s };
    }

    // Each slot takes 38 plus a gap of 6. With no rows and two slots at scale 1 this is 152 + 20 +
    // 88 = 260, which puts the meter at 308.
    l.slotsBottom = l.chainTop + 20.0f * s + 44.0f * s * (float) k;
    l.masterTop = l.slotsBottom + 4.0f * s;
    l.masterFader = { 74.0f * s, l.slotsBottom + 16.0f * s, W - 86.0f * s, 22.0f * s };
    l.masterMeter = { m, l.slotsBottom + 48.0f * s, inner, 24.0f * s };
    return l;
}

int MixerPanelLayout::slotAt (juce::Point<float> p) const noexcept
{
    // A point in the gap between two slots belongs to neither and gives -1.
    for (int i = 0; i < numSlots; ++i)
        if (slots[(size_t) i].contains (p))
            return i;

    return -1;
}

juce::Rectangle<int> MixerPanelLayout::meterArea() const noexcept
{
    // The height grows downwards from the meter's top. At scale 1 a meter at 308 gives an area
    // from 307 to 347; rounding outwards keeps partly covered edge pixels inside.
    return masterMeter.withHeight (masterMeter.getHeight() + 4.0f * scale + 10.0f * scale)
        .expanded (10.0f * scale, 1.0f)
        .getSmallestIntegerContainer();
}

} // namespace velmora::ui

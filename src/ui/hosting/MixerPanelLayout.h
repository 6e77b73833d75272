#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Where everything of the mixer panel lies, for a width W, a unit s, n rack rows and k visible effect rows:
    the header's close button, the AUTOMATION mapping row, the MIDI GEN strip with its bypass pill and remove
    button, the sound source strip with its gain knob and name, one row per rack layer (gain knob and mute pill),
    the FX CHAIN header and its k slot rows (mix knob, gain bar, remove button; the slots past k are empty and hit
    nothing), and the MASTER strip's fader and meter.
*/
struct MixerPanelLayout
{
    static constexpr int numSlots = 4;

    float scale = 1.0f;
    float margin = 12.0f;
    juce::Rectangle<float> closeButton, mappingRow;
    float automationTop = 36.0f;
    juce::Rectangle<float> generatorStrip, generatorBypass, generatorRemove;
    juce::Rectangle<float> sourceStrip, sourceKnob, sourceName;
    std::vector<juce::Rectangle<float>> rows, rowKnobs, rowMutes;
    float chainTop = 152.0f;
    float slotsBottom = 0.0f;
    float masterTop = 0.0f;
    std::array<juce::Rectangle<float>, numSlots> slots, mixKnobs, gainBars, removeButtons;
    juce::Rectangle<float> masterFader, masterMeter;

    /** Every rectangle for a panel width, unit, rack-row count and visible slot count (1..4). */
    static MixerPanelLayout compute (float width, float s, int numRows, int visibleSlots);

    /** The first slot whose row holds the point; -1 none. */
    int slotAt (juce::Point<float> p) const noexcept;

    /** The meter strip with its scale labels below it: what a meter-only repaint covers. */
    juce::Rectangle<int> meterArea() const noexcept;
};

} // namespace velmora::ui

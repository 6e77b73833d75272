#pragma once

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    Sliders of the roll's panels that write straight to the settings: the navigation speeds and the grid's
    appearance. A slider position runs 0..1; values are written without saving (the release saves once).
*/
namespace RollSettingsSliders
{
/** Navigation-speed sliders: 0 trackpad speed (1..5), 1 wheel speed and 2 middle-drag zoom speed (0.25..4 on a
    log scale), 3 the processor's metronome volume (0..2); the last three hold 1 within 0.02 of the middle.
*/
float speedSliderValue (int kind, float position) noexcept;
float speedSliderPosition (int kind, float value) noexcept;

/** Writes a navigation speed to the settings, or kind 3 to the host's metronome volume (nothing without one). */
void setSpeedSlider (int kind, float position, processor::RollHost* host);

/** Grid-appearance sliders 0..13 (beat, sub levels, row, detail, each sub level, each appear level): false
    for an unknown kind, which writes nothing.
*/
bool setGridAppearanceSlider (int kind, float position);
float gridAppearanceSliderPosition (int kind);
} // namespace RollSettingsSliders

} // namespace velmora::ui

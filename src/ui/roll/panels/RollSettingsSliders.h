#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Sliders of the roll's panels that write straight to the settings: the navigation speeds and the grid's
    appearance. A slider position runs 0..1; values are written without saving (the release saves once).
*/
namespace RollSettingsSliders
{
/** Navigation-speed sliders: 0 trackpad speed, 1 wheel speed, 2 middle-drag zoom speed, 3 output volume. */
float speedValue (int kind, float position) noexcept;
float speedPosition (int kind, float value) noexcept;

/** Writes a navigation speed to the settings (kind 3, the output volume, writes nothing). */
void setSpeed (int kind, float position);

/** Grid-appearance sliders 0..13 (beat, sub levels, row, detail, each sub level, each appear level): false
    for an unknown kind, which writes nothing.
*/
bool setGridRowValue (int kind, float position);
float gridAppearancePosition (int kind);
} // namespace RollSettingsSliders

} // namespace velmora::ui

#pragma once

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One sampled trace of a recording slot: positions 0..1 across the slot and values. */
struct RollRecordingTrace
{
    int count = 0;
    std::array<float, 128> position {};
    std::array<float, 128> value {};
};

/** What the processor records on one MIDI channel while recording runs (drawn live over the roll's notes). */
struct RollRecordingSlot
{
    bool active = false;
    int note = 60;
    double start = 0.0, end = 0.0;
    RollRecordingTrace pitch, pressure, slide;
};

} // namespace velmora::ui

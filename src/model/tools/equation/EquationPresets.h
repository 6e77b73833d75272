#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model::EquationGen
{

/** One of the built-in equations the window offers as chips. */
struct Preset
{
    juce::String name; ///< the chip's label
    juce::String text; ///< put into Settings::text
    double a = 1.0; ///< put into Settings::a and b (c and d are left alone)
    double b = 1.0;
    double xFrom = 0.0;
    double xTo = 0.0;
    bool beatsMapping = false; ///< a rhythm preset drawn in beats and octaves
    double lengthBeats = 0.0; ///< rhythm presets: the stretch length to set; 0 keeps the current one
    bool notesMode = false; ///< rhythm presets: the mode to set
};

/** The fourteen presets, in chip order; built once (thread-safe) and never changed. */
const std::vector<Preset>& equationPresets();

} // namespace velmora::model::EquationGen

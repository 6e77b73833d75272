#pragma once

#include "model/tuning/TuningLibrary.h"

/** The user's tunings in their folder: the child "tunings" of the app-data folder. Message thread. */

#include "engine/EngineNamespace.h"

namespace velmora::engine
{
using velmora::model::loadUserTunings;
using velmora::model::saveUserTuning;

/** The tunings folder, created when missing. */
juce::File getTuningsFolder();

/** Every user tuning in the tunings folder, sorted by name (loadUserTunings of TuningLibrary.h). */
std::vector<TuningPreset> loadUserTunings();

/** Saves the tuning into the tunings folder, replacing the file of its name; a failure says what went wrong. */
juce::Result saveUserTuning (const TuningPreset& preset);

} // namespace velmora::engine

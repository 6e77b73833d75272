#pragma once

#include "engine/instruments/synth/BuiltInSynthEngine.h"

using namespace velmora::engine;

namespace synthtests
{
/** The start of a block: where the voices take the settings handed over since the last one. */
inline void startBlock (BuiltInSynthEngine& engine)
{
    juce::AudioBuffer<float> empty (2, 0);
    engine.renderBlock (empty, {});
}
} // namespace synthtests

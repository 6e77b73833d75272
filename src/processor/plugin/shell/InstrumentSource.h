#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What renders the block's audio: the hosted plug-in or one of the built-in instruments (the setting's values). */
enum class InstrumentSource
{
    hostedPlugin = 0,
    builtInSynth = 1,
    sampler = 2,
    soundFont = 3,
    kit = 4
};

} // namespace velmora::processor

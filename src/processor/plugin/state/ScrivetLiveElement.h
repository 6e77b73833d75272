#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The elements of a Scrivet state that belong to the hosted plug-ins and the instance's live parts, which their
    running owners write. */
enum class ScrivetLiveElement
{
    hostedPlugin,
    fxChain,
    midiGenerator,
    voiceRoutes,
    paramMappings,
    synthMacros,
    kit ///< the built-in kit's `BisKit`
};

} // namespace velmora::processor

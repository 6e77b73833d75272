#pragma once

/** The web address of the online extension catalogue's index, from which the Extensions Library's catalogue
    refresh downloads it (`extensionsIndexAddress`). A setting of the build: define VELMORA_EXTENSIONS_INDEX_ADDRESS
    to point a build at another catalogue. The same for the module's whole life. */
#ifndef VELMORA_EXTENSIONS_INDEX_ADDRESS
    #define VELMORA_EXTENSIONS_INDEX_ADDRESS "https://extensions.velmora.app/index.json"
#endif

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

inline constexpr const char* extensionsIndexAddress = VELMORA_EXTENSIONS_INDEX_ADDRESS;

} // namespace velmora::engine

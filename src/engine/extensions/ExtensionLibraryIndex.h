#pragma once

/** The web addresses of the online extension catalogue, settings of the build (CMake cache variables of the same
    names override them; the local test build points them at 127.0.0.1):
    - VELMORA_EXTENSIONS_INDEX_ADDRESS: the catalogue's index, which the Extensions Library's refresh downloads
      (`extensionsIndexAddress`);
    - VELMORA_EXTENSIONS_PAGE_ADDRESS: the extensions web page, to which an extension id is appended for an
      extension without a page of its own (`extensionsPageAddress`);
    - VELMORA_EXTENSIONS_SITE_ADDRESS: the maker's extensions page that "Browse the site" opens
      (`extensionsSiteAddress`);
    - VELMORA_EXTENSIONS_CA_FILE: a certificate file the catalogue's transfers trust instead of the system's
      store; empty (the system's store) unless a test build serves its own catalogue (`extensionsCaFile`).
    The same for the module's whole life. */
#ifndef VELMORA_EXTENSIONS_INDEX_ADDRESS
    #define VELMORA_EXTENSIONS_INDEX_ADDRESS "https://extensions.velmora.app/index.json"
#endif
#ifndef VELMORA_EXTENSIONS_PAGE_ADDRESS
    #define VELMORA_EXTENSIONS_PAGE_ADDRESS "https://velmora.app/extensions/"
#endif
#ifndef VELMORA_EXTENSIONS_SITE_ADDRESS
    #define VELMORA_EXTENSIONS_SITE_ADDRESS "https://velmora.app/extensions"
#endif
#ifndef VELMORA_EXTENSIONS_CA_FILE
    #define VELMORA_EXTENSIONS_CA_FILE ""
#endif

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

inline constexpr const char* extensionsIndexAddress = VELMORA_EXTENSIONS_INDEX_ADDRESS;
inline constexpr const char* extensionsPageAddress = VELMORA_EXTENSIONS_PAGE_ADDRESS;
inline constexpr const char* extensionsSiteAddress = VELMORA_EXTENSIONS_SITE_ADDRESS;
inline constexpr const char* extensionsCaFile = VELMORA_EXTENSIONS_CA_FILE;

} // namespace velmora::engine

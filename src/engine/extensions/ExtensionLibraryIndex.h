#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The web addresses of the online extension catalogue, settings of the build (the CMake cache variables
    VELMORA_EXTENSIONS_INDEX_ADDRESS, VELMORA_EXTENSIONS_PAGE_ADDRESS, VELMORA_EXTENSIONS_SITE_ADDRESS and
    VELMORA_EXTENSIONS_CA_FILE, given to ExtensionLibraryIndex.cpp alone; a local test build points them at
    127.0.0.1). The same for the module's whole life.
*/
/** The catalogue's index, which the Extensions Library's refresh downloads. */
extern const char* const extensionsIndexAddress;
/** The extensions web page, to which an extension id is appended for an extension without a page of its own. */
extern const char* const extensionsPageAddress;
/** The maker's extensions page that "Browse the site" opens. */
extern const char* const extensionsSiteAddress;
/** A certificate file the catalogue's transfers trust instead of the system's store; empty for the system's. */
extern const char* const extensionsCaFile;

/** A local catalogue a test run of the built program points it at instead of the build's one. */
struct ExtensionsTestCatalogue
{
    juce::String index;
    juce::File caFile;
};

/** The test catalogue of an index address and a certificate file: empty (the build's settings hold) unless the
    address is a local test address; the certificate counts only as an absolute path.
*/
ExtensionsTestCatalogue readExtensionsTestCatalogue (const juce::String& index, const juce::String& caFile);

/** readExtensionsTestCatalogue of the environment variables VELMORA_EXTENSIONS_TEST_INDEX and
    VELMORA_EXTENSIONS_TEST_CA, which the Standalone journeys set to their local HTTPS server.
*/
ExtensionsTestCatalogue extensionsTestCatalogueFromEnvironment();

} // namespace velmora::engine

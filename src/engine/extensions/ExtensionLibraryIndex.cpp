/*
 * Fixes the catalogue's addresses at compile time, taking the build's definitions where given and
 * the defaults here otherwise. A test run can name another catalogue through two environment
 * variables, whose values go through the same address and path checks as any other caller's.
 */
#include "engine/extensions/ExtensionLibraryIndex.h"

#include "engine/io/LoopbackAddress.h"

// The build's settings (cmake/VelmoraLayers.cmake gives them to this source alone, so changing one rebuilds one
// file).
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

const char* const extensionsIndexAddress = VELMORA_EXTENSIONS_INDEX_ADDRESS;
const char* const extensionsPageAddress = VELMORA_EXTENSIONS_PAGE_ADDRESS;
const char* const extensionsSiteAddress = VELMORA_EXTENSIONS_SITE_ADDRESS;
const char* const extensionsCaFile = VELMORA_EXTENSIONS_CA_FILE;

ExtensionsTestCatalogue readExtensionsTestCatalogue (const juce::String& index, const juce::String& caFile)
{
    ExtensionsTestCatalogue test;

    // Returning here drops the certificate file too: it counts only together with a local index
    // address.
    if (! isLoopbackAddress (index, false))
        return test;

    test.index = index;

    // A relative path would depend on the working directory, so it leaves caFile empty while the
    // index address still holds.
    if (juce::File::isAbsolutePath (caFile))
        test.caFile = juce::File (caFile);

    return test;
}

ExtensionsTestCatalogue extensionsTestCatalogueFromEnvironment()
{
    return readExtensionsTestCatalogue (juce::SystemStats::getEnvironmentVariable ("VELMORA_EXTENSIONS_TEST_INDEX", {}),
                                        juce::SystemStats::getEnvironmentVariable ("VELMORA_EXTENSIONS_TEST_CA", {}));
}

} // namespace velmora::engine

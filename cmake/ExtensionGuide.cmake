# The documents of the extension developer guide (resources/extensions-sdk), embedded as byte arrays in a small
# library: a generated source with one array per document, in the guide's order, behind the lookup of
# src/ui/extensions/library/ExtensionGuideDocuments.h. Editing a document configures and embeds it again.
set(velmora_guide_folder "${CMAKE_SOURCE_DIR}/resources/extensions-sdk")
set(velmora_guide_documents
    "AGENTS.md"
    "vlm.d.ts"
    "examples/velocity-shape/manifest.json"
    "examples/velocity-shape/main.js"
    "examples/step-grid/manifest.json"
    "examples/step-grid/main.js")

set(velmora_guide_arrays "")
set(velmora_guide_table "")
set(velmora_guide_index 0)

foreach(document IN LISTS velmora_guide_documents)
    set(source "${velmora_guide_folder}/${document}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" bytes HEX)
    string(LENGTH "${bytes}" hex_length)
    math(EXPR byte_count "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(APPEND velmora_guide_arrays
           "static const unsigned char velmoraGuideDocument${velmora_guide_index}[] = { ${bytes} 0 };\n")
    string(APPEND velmora_guide_table
           "    { \"${document}\", velmoraGuideDocument${velmora_guide_index}, ${byte_count} },\n")
    math(EXPR velmora_guide_index "${velmora_guide_index} + 1")
endforeach()

set(velmora_guide_source "${CMAKE_BINARY_DIR}/extension-guide/ExtensionGuideData.cpp")
file(CONFIGURE OUTPUT "${velmora_guide_source}" CONTENT
"// Made by cmake/ExtensionGuide.cmake from resources/extensions-sdk; do not edit.
#include <cstddef>

struct VelmoraGuideDocument
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

${velmora_guide_arrays}
extern const VelmoraGuideDocument velmoraGuideDocuments[];
extern const int velmoraGuideDocumentCount;

const VelmoraGuideDocument velmoraGuideDocuments[] = {
${velmora_guide_table}};
const int velmoraGuideDocumentCount = ${velmora_guide_index};
")

add_library(velmora_extension_guide STATIC "${velmora_guide_source}")
target_compile_features(velmora_extension_guide PRIVATE cxx_std_17)
set_target_properties(velmora_extension_guide PROPERTIES POSITION_INDEPENDENT_CODE ON)

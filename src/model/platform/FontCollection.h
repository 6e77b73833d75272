#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The largest font collection file that is read (bytes). */
constexpr size_t maxFontCollectionBytes = 64u * 1024u * 1024u;

/** The number of fonts in an OpenType / TrueType collection ("ttcf" header); 0 for anything else or a damaged
    header. At most 256.
*/
int countFontsInCollection (const void* data, size_t size);

/**
    One font of a collection as a font file of its own: its table directory with every table it names copied after
    it (each at a 4-byte boundary, the directory's offsets rewritten), so a reader that takes single font files only
    can load it. Empty when the data is not a collection of at most maxFontCollectionBytes, the index is outside it,
    or a table lies outside the data.
*/
juce::MemoryBlock extractFontFromCollection (const void* data, size_t size, int fontIndex);

} // namespace velmora::model

#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The deepest element nesting our readers accept from outside text. */
constexpr int maxSafeXmlDepth = 64;

/** True when XML text can be handed to the framework's parser without risk (a conservative scan of the raw
    text): no element nests deeper than maxDepth (a hostile document could exhaust the parser's stack), no
    processing instruction follows the first element (the parser never returns from some of them), and no
    document type declaration, whose entities could expand without bound. With allowDocumentType, a
    declaration without an internal subset (as SVG files carry) is accepted.
*/
bool isXmlTextSafeToParse (const juce::String& text, int maxDepth, bool allowDocumentType = false);

/** The same check of UTF-8 text that ends in a zero byte. */
bool isXmlTextSafeToParse (const char* text, int maxDepth, bool allowDocumentType = false);

/** Parses XML text when isXmlTextSafeToParse allows it; nothing otherwise or when it does not parse. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth = maxSafeXmlDepth,
                                                  bool allowDocumentType = false);

/** Reads XML from the framework's binary state block ("VC2!", a 32-bit length, the UTF-8 text), parsing it
    with parseXmlSafely. Nothing when the block is malformed, unsafe or does not parse.
*/
std::unique_ptr<juce::XmlElement> xmlFromBinaryStateSafely (const void* data, int sizeInBytes);

} // namespace velmora::model

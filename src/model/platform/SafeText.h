#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** True when the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
    nothing above U+10FFFF, and no zero byte.
*/
bool isStrictUtf8 (const char* data, size_t numBytes) noexcept;

/** Text from bytes that came from outside (files, host state). The framework's strings assume well-formed
    UTF-8 and can overrun their buffers on overlong forms, so any byte that is not part of a well-formed
    character becomes U+FFFD. The text ends at the first zero byte.
*/
juce::String stringFromUtf8Strictly (const char* data, size_t numBytes);

/** The text itself when its bytes are well-formed UTF-8, otherwise its bytes decoded by stringFromUtf8Strictly.
    A string made with fromUTF8 from outside bytes keeps them as they came, and the framework's parsers step past
    the end of a malformed character; our safe readers pass their text through this first.
*/
juce::String withWellFormedUtf8 (const juce::String& text);

/** Reads a text file (UTF-8 with or without a byte-order mark, or UTF-16 with one) through
    stringFromUtf8Strictly. Gives an empty string when the file can't be read or is larger than maxBytes.
*/
juce::String loadTextFileStrictly (const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024);

/** Splits text into lines at LF, CR LF or a lone CR; a text that ends with a line break gives a final empty line. */
juce::StringArray splitLinesAtAnyBreak (const juce::String& text);

} // namespace velmora::model

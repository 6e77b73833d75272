#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Puts a copy of source at destination through a temporary sibling (the destination's name, ".tmp-" and 32 hex
    digits) that then takes the destination's place in one step; the destination's folder is made when missing.
    False, with the destination as it was and no temporary file left, when any step fails, a short write included.
*/
bool copyFileSafely (const juce::File& source, const juce::File& destination);

/** Replaces a file's contents with UTF-8 text through a temporary sibling; a failed or short write leaves the
    old file as it was and no temporary file behind. With lineEndings set, every line break of the text is
    written as it.
*/
bool replaceFileWithTextSafely (const juce::File& file, const juce::String& text, const char* lineEndings = nullptr);

/** Writes bytes as the whole of a file and checks that every one reached it: the stream opened, the flush left
    no error and the file is as long as the data (a short write of a full disk or a file size limit is no error
    to the stream, and the framework's own file helpers drop the error of their last buffered write).
*/
bool writeFileChecked (const juce::File& target, const void* data, size_t size);

/** Writes text as UTF-8 as the whole of a file, checked as writeFileChecked checks; with lineEndings set, every
    line break of the text is written as it.
*/
bool writeTextChecked (const juce::File& target, const juce::String& text, const char* lineEndings = nullptr);

} // namespace velmora::model

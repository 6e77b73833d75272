#pragma once

#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace velmora::model;

/** A fuzz input read as a saved state's XML, through the capped readers a state read uses; null for inputs over
    256 KiB and for text that is not well-formed UTF-8 XML.
*/
inline std::unique_ptr<juce::XmlElement> xmlOfFuzzInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return nullptr;

    return parseXmlSafely (stringFromUtf8Strictly ((const char*) data, size));
}

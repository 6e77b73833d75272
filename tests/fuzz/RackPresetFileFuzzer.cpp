// Feeds arbitrary text to the rack preset reader the way a damaged or hostile ".loomwork" file reaches it, and
// runs the main layer's removal on what it reads: no crash, a refusal says why and changes nothing, and a promoted
// preset has its synth in "Layer1Synth" and a main layer without a synth, state or share of its own.

#include "fuzz/FuzzRequire.h"
#include "processor/rack/graph/RackFiles.h"

#include <cstdint>

using namespace velmora::processor;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto root = rack::parsePresetText (text);

    if (root == nullptr)
        return 0;

    require (root->hasTagName ("LoomworkPreset"));

    const auto before = root->toString();
    juce::String error;

    if (! rack::promoteLowestLayerToMain (*root, error))
    {
        require (error.isNotEmpty());
        require (root->toString() == before);
        return 0;
    }

    require (root->getChildByName ("Layer1Synth")->getChildByName ("PLUGIN") != nullptr);
    const auto* rackElement = root->getChildByName ("Loomwork");
    int promoted = 0;

    for (const auto* layer : rackElement->getChildWithTagNameIterator ("Layer"))
        if (layer->getIntAttribute ("i", 0) == 0 && layer->getChildByName ("PLUGIN") == nullptr
            && ! layer->hasAttribute ("share") && ! layer->hasAttribute ("state"))
            ++promoted;

    require (promoted >= 1);
    return 0;
}

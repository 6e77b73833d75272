/*
 * Gives the rack tests eight layers, a document, a lock and a recording plug-in factory without a
 * host around them. `read` applies XML text to these and `write` returns what would be saved, so a
 * test can go from text to a running rack and back.
 */
#pragma once

#include "support/RackTestSupport.h"

#include "processor/rack/layers/RackElement.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace racktest
{
struct RackUnderTest
{
    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    racktest::RecorderFactory factory;
    // Built from the members above it, so it has to stay declared after them.
    rack::RackElementIO io { doc, layers, lock };

    RackUnderTest()
    {
        io.setFactory (&factory);
        io.setPlaybackDetails (48000.0, 256);
    }

    // Returns a copy, since the parent element dies here, or null when no rack element was
    // written.
    std::unique_ptr<juce::XmlElement> write (bool withStates = true)
    {
        juce::XmlElement parent ("Velmora");
        io.writeRackState (parent, withStates);
        auto* e = parent.getChildByName ("Loomwork");
        return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
    }

    void read (const juce::String& xml)
    {
        auto e = juce::parseXML (xml);
        ASSERT_NE (e, nullptr);
        io.applyRackStateElement (*e);
    }
};

inline juce::String pluginXml (const juce::String& name, const juce::String& file = "/plugins/Recorder.vst3")
{
    return describe (name, file).createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// `share` names the layer whose group this one joins; -1 joins none.
inline juce::String recorderLayer (int i, int copies, int share = -1)
{
    return "<Layer i=\"" + juce::String (i) + "\" copies=\"" + juce::String (copies) + "\" share=\""
           + juce::String (share) + "\">" + pluginXml ("Recorder") + "</Layer>";
}
} // namespace racktest

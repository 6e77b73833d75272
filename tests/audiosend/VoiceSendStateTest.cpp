#include <gtest/gtest.h>

#include "audiosend/VoiceSendProcessor.h"

namespace
{
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

TEST (VoiceSendState, ReadsEachAttributeWithItsDefault)
{
    struct Case
    {
        const char* xml;
        int bus;
        bool enabled;
        float gainDb;
    };

    const Case cases[] = {
        { R"(<VelmoraFX bus="2" enabled="1" gainDb="3.5"/>)", 2, true, 3.5f },
        { R"(<VelmoraFX/>)", 0, true, 0.0f },
        { R"(<VelmoraFX bus="9" enabled="0" gainDb="-40"/>)", 7, false, -40.0f },
        { R"(<VelmoraFX bus="-3" enabled=" yes"/>)", 0, true, 0.0f },
        { R"(<VelmoraFX enabled="false" gainDb="nan"/>)", 0, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        VoiceSendProcessor p;
        const auto block = wrap (c.xml);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getBus(), c.bus) << c.xml;
        EXPECT_EQ (p.enabled.load(), c.enabled) << c.xml;
        EXPECT_FLOAT_EQ (p.gainDb.load(), c.gainDb) << c.xml;
    }
}

TEST (VoiceSendState, IgnoresForeignOrBrokenData)
{
    VoiceSendProcessor p;
    p.setBus (3);

    const auto foreign = wrap (R"(<Velmora bus="1"/>)");
    p.setStateInformation (foreign.getData(), (int) foreign.getSize());
    const char garbage[] = "not a saved state at all";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    p.setStateInformation (nullptr, 0);

    // Text the framework's parser never returns from must be refused before parsing.
    juce::MemoryBlock hostile;
    const juce::String text ("<VelmoraFX bus=\"1\"><??>?");
    hostile.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8() + 1);
    hostile.append (&length, 4);
    hostile.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    p.setStateInformation (hostile.getData(), (int) hostile.getSize());

    EXPECT_EQ (p.getBus(), 3);
}

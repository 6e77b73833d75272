/*
 * Feeds saved states to a VoiceSendProcessor and checks the bus, switch and trim that result,
 * without preparing it for playback. States take the path a host uses: XML packed into binary,
 * handed to setStateInformation and fetched again with getStateInformation. Missing attributes
 * fall back to bus 0, enabled and 0 dB, finite numbers out of range go to the nearest limit, and
 * data that is no such state leaves the processor as it was.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/audiosend/VoiceSendProcessor.h"

#include <limits>

using namespace velmora::ui;

namespace
{
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // Text that does not parse leaves the block empty, so a typing error in a case reaches the
    // processor as no data.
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

    // Bus 9 becomes 7 and -3 becomes 0, while a gain of -40 becomes -12. Both 0 and false turn the
    // switch off.
    const Case cases[] = {
        { R"(<VelmoraFX bus="2" enabled="1" gainDb="3.5"/>)", 2, true, 3.5f },
        { R"(<VelmoraFX/>)", 0, true, 0.0f },
        { R"(<VelmoraFX bus="9" enabled="0" gainDb="-40"/>)", 7, false, -12.0f },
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
        EXPECT_FLOAT_EQ (p.getGainDb(), c.gainDb) << c.xml;
    }
}

TEST (VoiceSendState, IgnoresForeignOrBrokenData)
{
    VoiceSendProcessor p;
    // Bus 3 differs from the default 0 and from the 1 named in the refused states, so the final
    // check shows both a state wrongly read and a reset to defaults.
    p.setBus (3);

    const auto foreign = wrap (R"(<Velmora bus="1"/>)");
    p.setStateInformation (foreign.getData(), (int) foreign.getSize());
    const char garbage[] = "not a saved state at all";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    p.setStateInformation (nullptr, 0);

    // Text the framework's parser never returns from must be refused before parsing.
    juce::MemoryBlock hostile;
    const juce::String text ("<VelmoraFX bus=\"1\"><?\?>?");
    hostile.append ("VC2!", 4);
    // The frame is built by hand: four marker bytes, a little-endian length, then the text. The
    // length here counts the terminating zero, hence the + 1.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8() + 1);
    hostile.append (&length, 4);
    hostile.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    p.setStateInformation (hostile.getData(), (int) hostile.getSize());

    EXPECT_EQ (p.getBus(), 3);
}

TEST (VoiceSendState, GainIsKeptWithinTheTrimRangeSoThatNoInfiniteGainReachesTheBus)
{
    const auto inf = std::numeric_limits<float>::infinity();

    // A saved block from the field: a finite gain too large for a float
    const auto field = testsupport::testDataFile ("ui/audiosend/fixtures/audiosend-gainDb-1e39.bin");
    ASSERT_GT (field.getSize(), 8u);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        float expected;
    };

    // A float ends near 3.4e38, so 1e39 would turn infinite if it were converted without a limit.
    // The exponent with many zeros is still just 1, giving -0.5 * 10 = -5, while 1e7777777777777
    // yields 0 dB and not the upper limit.
    const Case cases[] = {
        { "field block", field, 24.0f },
        { "-1e39", wrap (R"(<VelmoraFX gainDb="-1e39"/>)"), -12.0f },
        { "1e308", wrap (R"(<VelmoraFX gainDb="1e308"/>)"), 24.0f },
        { "-6", wrap (R"(<VelmoraFX gainDb="-6"/>)"), -6.0f },
        // Exponents long enough to overflow an int in the framework's number reader.
        { "0e7777777777777", wrap (R"(<VelmoraFX gainDb="0e7777777777777"/>)"), 0.0f },
        { "-0.5e+00000000000000000000001", wrap (R"(<VelmoraFX gainDb="-0.5e+00000000000000000000001"/>)"), -5.0f },
        { "1e7777777777777", wrap (R"(<VelmoraFX gainDb="1e7777777777777"/>)"), 0.0f },
    };

    for (const auto& c : cases)
    {
        // set, get, set, get
        VoiceSendProcessor first;
        first.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (first.getGainDb(), c.expected) << c.what;

        juce::MemoryBlock saved, savedAgain;
        first.getStateInformation (saved);
        // The second processor starts from its defaults, so its gain can come only from the saved
        // block. Equal bytes after the second save show that repeated saving does not drift.
        VoiceSendProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        second.getStateInformation (savedAgain);
        EXPECT_EQ (second.getGainDb(), c.expected) << c.what;
        EXPECT_EQ (savedAgain, saved) << c.what;
    }

    // Values held at run time are written as the reader takes them.
    for (const auto [held, expected] : { std::pair { inf, 24.0f }, std::pair { -inf, -12.0f },
                                         std::pair { std::numeric_limits<float>::quiet_NaN(), 0.0f } })
    {
        VoiceSendProcessor p;
        p.setGainDb (held);
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        VoiceSendProcessor reloaded;
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (reloaded.getGainDb(), expected) << held;
    }
}

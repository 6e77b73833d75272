/*
 * Runs hostile, malformed and valid XML through the guarded readers and compares each outcome with
 * an expected verdict. Three entry points are covered: one judges text alone, one returns a parsed
 * tree or null, and one takes a binary state block made of a marker, a length and text. The
 * table-driven tests use non-fatal checks, so a failing row prints its input and the next row
 * still runs. The last test makes strings from malformed UTF-8 in two ways and expects the tree
 * reader to treat both alike.
 */
#include <gtest/gtest.h>

#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace velmora::model;

namespace
{
juce::String repeated (const juce::String& s, int n) { return juce::String::repeatedString (s, n); }

// Builds a block in the layout of JUCE's copyXmlToBinary, but with a length the caller chooses
// freely, so that the declared length can disagree with the text really present.
juce::MemoryBlock stateBlock (const juce::String& text, juce::uint32 declaredLength)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    // The length is stored little-endian on any host, so its bytes can be appended as they lie in
    // memory.
    const auto length = juce::ByteOrder::swapIfBigEndian (declaredLength);
    block.append (&length, 4);
    // getNumBytesAsUTF8 leaves out the terminating null, hence the + 1: a text of 20 bytes gives a
    // block of 4 + 4 + 21 = 29.
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return block;
}
} // namespace

TEST (SafeXml, RefusesWhatTheParserCannotSurvive)
{
    struct Case
    {
        juce::String text;
        bool allowDocumentType;
        bool parses;
    };

    const Case cases[] = {
        { "<a b=\"\"><?\?>?", false, false }, // the framework's parser never returns
        { "<4>4><8*\n<4>9<\n<5?<?\?>9<\n<--><:,<\n<@]]>", false, false }, // nor here
        { "<a b=\"x<y\"/>", false, false },
        { repeated ("<a>", 100000), false, false },
        { "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>", true, false },
        { "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><svg/>", false, false },
        { "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><svg/>", true, true },
        { "<?xml version=\"1.0\"?><a>text</a>", false, true },
        { "<r>" + repeated ("<a/>", 10000) + "</r>", false, true },
        { "not xml", false, false },
    };

    // The failure message is cut to 80 characters because the nested row alone is 300000
    // characters long.
    for (const auto& c : cases)
        EXPECT_EQ (parseXmlSafely (c.text, maxSafeXmlDepth, c.allowDocumentType) != nullptr, c.parses)
            << c.text.substring (0, 80);
}

TEST (SafeXml, ReadsTheBinaryStateBlockWithinItsBounds)
{
    const juce::String text ("<VelmoraFX bus=\"2\"/>");

    // A block written by the framework itself comes first, so the reader is held to the real
    // format and not just to the layout stateBlock builds.
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), framework);
    auto xml = xmlFromBinaryStateSafely (framework.getData(), (int) framework.getSize());
    // Fatal on purpose: the next line dereferences the result.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("bus"), 2);

    // A length past the end reads only what is there; a length with the top bit set or zero is refused.
    const auto longer = stateBlock (text, 1000000);
    EXPECT_NE (xmlFromBinaryStateSafely (longer.getData(), (int) longer.getSize()), nullptr);

    // Read as a signed 32-bit number, 0x80000010 is -2147483632, so a signed comparison with the
    // block size would let it through as small.
    for (auto declared : { 0u, 0x80000010u })
    {
        const auto bad = stateBlock (text, declared);
        EXPECT_EQ (xmlFromBinaryStateSafely (bad.getData(), (int) bad.getSize()), nullptr) << declared;
    }

    // Three bytes are fewer than the eight of marker and length, so there is no length to read.
    EXPECT_EQ (xmlFromBinaryStateSafely ("VC2", 3), nullptr);
    EXPECT_EQ (xmlFromBinaryStateSafely (nullptr, 0), nullptr);

    // The text and its null take 14 bytes, so the declared 20 runs past the end. The block must be
    // refused for its content, even when the length is cut to what is there.
    const auto hostile = stateBlock ("<a b=\"\"><?\?>?", 20);
    EXPECT_EQ (xmlFromBinaryStateSafely (hostile.getData(), (int) hostile.getSize()), nullptr);
}

TEST (SafeXml, AcceptsOnlyWellFormedPlainXml)
{
    struct Case
    {
        const char* text;
        bool safe;
    };

    // Many rows sit on either side of a limit. &#xD800; and &#57343; (0xDFFF) are the first and
    // last surrogates, and &#x110000; is one past the highest character, &#x10FFFF;, which passes.
    // A raw \x01 is refused while the reference &#1; is accepted. In the ten-attribute rows the
    // last name repeats the second or is new, so a duplicate must be found far from its first use;
    // the same name on a nested element is no duplicate.
    const Case cases[] = {
        { "<a/>", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b='1' c=\"&lt;&amp;&#65;&#x42;\">t&gt;<b/></a>\n",
          true },
        { "<!-- note --><a><![CDATA[<not><parsed>]]><!-- x --></a><!-- after -->", true },
        { "<a></b>", false },
        { "<a><b></a></b>", false },
        { "<a/><b/>", false },
        { "<a>&unknown;</a>", false },
        { "<a b=c/>", false },
        { "<a b=\"1\"c=\"2\"/>", false },
        { "<a><![CDATA[never closed</a>", false },
        { "<a><!-- never closed</a>", false },
        { "<-->!<4>&>?<![CDATA[?-;>>-><4>!<?`?>2?-;b<-->!<4>&<>?\?-;?\?-;/\x18/", false },
        { "<5/>", false },
        { "<a>", false },
        { "", false },
        // Not well-formed: control characters other than tab, line feed and return, anywhere; U+FFFE and U+FFFF;
        // an attribute named twice; references to characters XML does not allow; a declaration not of its form.
        { "<a>\x01</a>", false },
        { "<a b=\"\x1f\"/>", false },
        { "<a><!-- \x0b --></a>", false },
        { "<a><![CDATA[\x0c]]></a>", false },
        { "<a>\xef\xbf\xbe</a>", false },
        { "<a>\xef\xbf\xbf</a>", false },
        { "<a>\t\r\n\x7f\xef\xbf\xbd</a>", true },
        { "<a b=\"1\" b=\"2\"/>", false },
        { "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\" i=\"8\" j=\"9\" c=\"10\"/>", false },
        { "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\" i=\"8\" j=\"9\" k=\"10\"/>", true },
        { "<a b=\"1\"><a b=\"1\"/></a>", true },
        { "<a>&#0;</a>", false },
        { "<a b=\"&#x0;\"/>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#57343;</a>", false },
        { "<a>&#xFFFE;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#1;&#x1F;&#9;&#xFFFD;&#x10FFFF;</a>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a/>", true },
        { "<?xml version='1.1'?><a/>", true },
        { "<?xml?><a/>", false },
        { "<?xml encoding=\"UTF-8\"?><a/>", false },
        { "<?xml version=1.0?><a/>", false },
        { "<?xml version=\"2.0\"?><a/>", false },
        { "<?xml version=\"1.\"?><a/>", false },
        { "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", false },
        { "<?xml version=\"1.0\" encoding=\"\"?><a/>", false },
        { "<?xml version=\"1.0\" encoding=\"UTF 8\"?><a/>", false },
        { "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", false },
        { "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><a/>", false },
        { "<?xml version=\"1.0\" colour=\"red\"?><a/>", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"<a/>", false },
        { "<?xmlversion=\"1.0\"?><a/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isXmlTextSafeToParse (juce::String::fromUTF8 (c.text), maxSafeXmlDepth), c.safe) << c.text;
}

TEST (SafeXml, TextOfMalformedBytesReadsAsReplacementCharacters)
{
    // Strings made with fromUTF8 keep outside bytes as they came: a cut-short character, an overlong form, a
    // surrogate and a stray continuation byte, each just before a quote, a tag's end or the text's end.
    const char* const malformed[] = { "<a b=\"x\xe2\x82\"/>", "<a b=\"\xc0\xaf\"/>",     "<a>\xed\xa0\x80</a>",
                                      "<a>\x80</a>",          "<a b=\"\xf0\x9f\x98\"/>", "<a/>\xe2" };

    for (auto* bytes : malformed)
    {
        const auto outside = juce::String::fromUTF8 (bytes, (int) std::strlen (bytes));
        const auto strict = stringFromUtf8Strictly (bytes, std::strlen (bytes));
        const auto fromOutside = parseXmlSafely (outside);
        const auto fromStrict = parseXmlSafely (strict);

        // Both strings must parse or both be refused; which of the two is not fixed here. This
        // check also guards the comparison below, which dereferences fromOutside after testing
        // only fromStrict.
        ASSERT_EQ (fromOutside != nullptr, fromStrict != nullptr) << bytes;

        if (fromStrict != nullptr)
            EXPECT_TRUE (fromOutside->isEquivalentTo (fromStrict.get(), false)) << bytes;
    }

    // An array rather than a pointer, so sizeof gives the byte count; the 1 taken off below is the
    // terminating null.
    const char cutShort[] = "<a b=\"x\xe2\x82\"/>";
    const auto attribute = parseXmlSafely (juce::String::fromUTF8 (cutShort, (int) sizeof (cutShort) - 1));
    ASSERT_NE (attribute, nullptr);
    // The two bytes \xe2\x82 begin a three-byte character. Each becomes its own U+FFFD, so the
    // value has three characters, not two.
    EXPECT_EQ (attribute->getStringAttribute ("b"),
               juce::String ("x") + juce::String::charToString (0xfffd) + juce::String::charToString (0xfffd));
}

#include <gtest/gtest.h>

#include "model/platform/SafeText.h"
#include "support/TestSupport.h"

using namespace velmora::model;

TEST (SafeText, StrictUtf8RejectsEveryMalformedForm)
{
    struct Case
    {
        const char* bytes;
        bool wellFormed;
    };

    const Case cases[] = {
        { "plain", true },
        { "\xc3\xa9\xe2\x99\xad\xf0\x9f\x8e\xb5", true }, // é ♭ 🎵
        { "\xc0\xa0", false }, // overlong space
        { "\xe0\x80\xaf", false }, // overlong '/'
        { "\xed\xa0\x80", false }, // surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\x80", false }, // stray continuation byte
        { "\xe2\x99", false }, // cut short
    };

    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;
}

TEST (SafeText, MalformedBytesBecomeReplacementCharacters)
{
    const char bytes[] = "a\xc0\xa0"
                         "b\xe2\x99\xad";
    const auto text = stringFromUtf8Strictly (bytes, sizeof (bytes) - 1);

    EXPECT_EQ (text, juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd"
                                             "b\xe2\x99\xad"));
    EXPECT_EQ (text.trimStart(), text) << "the result is safe to work with";
    EXPECT_EQ (stringFromUtf8Strictly ("ab\0cd", 5), "ab");
    EXPECT_EQ (stringFromUtf8Strictly (nullptr, 4), juce::String());
}

TEST (SafeText, LoadsTextFilesWithTheirByteOrderMarks)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("t.txt");

    const auto write = [&file] (const void* data, size_t size)
    {
        file.deleteFile();
        file.appendData (data, size);
    };

    write ("\xef\xbb\xbf<a/>", 7);
    EXPECT_EQ (loadTextFileStrictly (file), "<a/>");

    const char utf16[] = { '\xff', '\xfe', '<', 0, 'a', 0, '/', 0, '>', 0 };
    write (utf16, sizeof (utf16));
    EXPECT_EQ (loadTextFileStrictly (file), "<a/>");

    write ("x\xc0\xa0", 3);
    EXPECT_EQ (loadTextFileStrictly (file), juce::String::fromUTF8 ("x\xef\xbf\xbd\xef\xbf\xbd"));

    EXPECT_EQ (loadTextFileStrictly (file, 2), juce::String()) << "over the size limit";
    EXPECT_EQ (loadTextFileStrictly (temp.folder.getChildFile ("missing")), juce::String());
}

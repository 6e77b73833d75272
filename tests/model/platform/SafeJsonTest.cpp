#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
juce::var parsed (const juce::String& text)
{
    juce::var result;
    EXPECT_TRUE (parseJsonSafely (text, result).wasOk()) << text;
    return result;
}

TEST (SafeJson, ReadsWhatTheFrameworkReads)
{
    const char* texts[] = {
        R"({"name": "x", "n": 12, "big": 12345678901234, "d": -1.5e3, "list": [1, 2.5, "3", true, false, null],
            "nested": {"a": [], "b": {}}})",
        R"(["\u00e9\n\t\"\\\/", -0, 0.25, 1E2])",
    };

    for (auto* text : texts)
        EXPECT_EQ (juce::JSON::toString (parsed (text)), juce::JSON::toString (juce::JSON::parse (text))) << text;

    const auto object = parsed (juce::String::fromUTF8 (R"({"n": 12, "big": 12345678901234, "d": 2.0, "s": "é"})"));
    EXPECT_TRUE (object["n"].isInt());
    EXPECT_TRUE (object["big"].isInt64());
    EXPECT_TRUE (object["d"].isDouble());
    EXPECT_EQ (object["s"].toString(), juce::String::fromUTF8 ("é"));
    EXPECT_EQ ((int) parsed (R"({"a": 1, "a": 2})")["a"], 2);
    EXPECT_EQ ((int) parsed ("  42  "), 42);
    EXPECT_EQ (parsed (R"(["\ud83c\udfb5"])")[0].toString(), juce::String::charToString (0x1f3b5));
}

TEST (SafeJson, LongStringsKeepEveryCharacterAroundEscapes)
{
    const auto plain = juce::String::fromUTF8 ("abc \xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb9 xyz");
    const auto text = "[\"" + plain + "\\n" + plain + "\\u00e9\\\"" + juce::String::repeatedString (plain, 500) + "\"]";
    const auto expected =
        plain + "\n" + plain + juce::String::fromUTF8 ("\xc3\xa9") + "\"" + juce::String::repeatedString (plain, 500);
    EXPECT_EQ (parsed (text)[0].toString(), expected);

    juce::var result;
    EXPECT_TRUE (parseJsonSafely ("[\"" + plain + "\tx\"]", result).failed()) << "a control character after a run";
    EXPECT_TRUE (parseJsonSafely ("[\"" + plain, result).failed()) << "a string not closed after a run";
}

TEST (SafeJson, RefusesWithTheLine)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "line 1: a value expected" },
        { "{\n\"a\": 1,\n}", "line 3: a member name in double quotes expected" },
        { "[1, 2", "line 1: ',' or ']' expected" },
        { "[1] x", "line 1: unexpected text after the value" },
        { "{'a': 1}", "line 1: a member name in double quotes expected" },
        { "[\"\\ud800\"]", "line 1: a lone surrogate" },
        { "[\"\\u0000\"]", "line 1: a zero character in a string" },
        { "[1e999]", "line 1: a number out of range" },
        { "[01]", "line 1: ',' or ']' expected" },
        { "[tru]", "line 1: unknown word" },
        { "\"open", "line 1: a string is not closed" },
        { "[\"open\\", "line 1: a string is not closed" },
        { "[\"\\q\"]", "line 1: an unknown escape" },
    };

    for (auto& [text, error] : cases)
    {
        juce::var result = 5;
        const auto outcome = parseJsonSafely (text, result);
        EXPECT_TRUE (outcome.failed()) << text;
        EXPECT_EQ (outcome.getErrorMessage(), error) << text;
        EXPECT_TRUE (result.isVoid());
    }
}

TEST (SafeJson, CapsTheNesting)
{
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth); };

    juce::var result;
    EXPECT_TRUE (parseJsonSafely (nested (maxSafeJsonDepth), result).wasOk());
    EXPECT_TRUE (parseJsonSafely (nested (maxSafeJsonDepth + 1), result).failed());
    EXPECT_TRUE (parseJsonSafely (nested (200000), result).failed());
    EXPECT_TRUE (parseJsonSafely (juce::String::repeatedString ("{\"a\":", 100000), result).failed());
    EXPECT_TRUE (parseJsonSafely (nested (3), result, 2).failed());
}
TEST (SafeJson, TextOfMalformedBytesReadsAsReplacementCharacters)
{
    // fromUTF8 keeps outside bytes as they came; each malformed character sits just before a quote or the end.
    const char* const malformed[] = { "{\"a\":\"x\xe2\x82\"}", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\x80\"]",
                                      "{\"\xf0\x9f\x98\":1}",  "[1]\xe2" };

    for (auto* bytes : malformed)
    {
        juce::var fromOutside, fromStrict;
        const auto outside = parseJsonSafely (juce::String::fromUTF8 (bytes, (int) std::strlen (bytes)), fromOutside);
        const auto strict = parseJsonSafely (stringFromUtf8Strictly (bytes, std::strlen (bytes)), fromStrict);

        EXPECT_EQ (outside.wasOk(), strict.wasOk()) << bytes;
        EXPECT_EQ (juce::JSON::toString (fromOutside), juce::JSON::toString (fromStrict)) << bytes;
    }

    const char cutShort[] = "{\"a\":\"x\xe2\x82\"}";
    juce::var object;
    ASSERT_TRUE (parseJsonSafely (juce::String::fromUTF8 (cutShort, (int) sizeof (cutShort) - 1), object).wasOk());
    EXPECT_EQ (object["a"].toString(),
               juce::String ("x") + juce::String::charToString (0xfffd) + juce::String::charToString (0xfffd));
}
} // namespace

/*
 * Checks, mostly in tables, how a field's JSON description becomes a number format, and how that
 * format writes values and reads typed text. The last test covers two colour readers: one for
 * controls, which returns a fallback for text it does not accept, and one for drawing, which
 * reports whether it could read the value. Each row is parsed on its own, so rows do not affect
 * each other, and a failure prints the row's input.
 */
#include "engine/extensions/FieldFormat.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

namespace fieldformattest
{
namespace
{
// Malformed JSON would reach fromDescription as a void var without an error here, so the
// descriptions in the tables must be well formed.
FieldFormat formatOf (const juce::String& description)
{
    return FieldFormat::fromDescription (juce::JSON::parse (description));
}

// U+2212, the typographic minus that format writes for negative numbers. parse takes both this
// sign and the ASCII hyphen.
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
} // namespace

TEST (FieldFormat, DescriptionsAreReadWithTheirLimits)
{
    // Decimals are held to 0..3, so 7 becomes 3 and -2 becomes 0.
    EXPECT_EQ (formatOf ("{\"decimals\": 7}").resolveDecimals(), 3);
    EXPECT_EQ (formatOf ("{\"decimals\": -2}").resolveDecimals(), 0);
    // 16 letters are cut to 12.
    EXPECT_EQ (formatOf ("{\"unit\": \"abcdefghijklmnop\"}").unit, "abcdefghijkl");

    juce::String labels = "{\"labels\": {";

    // 65 labels of 30 characters exceed both limits at once: 64 labels are kept, with 24
    // characters each.
    for (int i = 0; i < 65; ++i)
        labels << (i > 0 ? "," : "") << "\"" << i << "\": \"" << juce::String::repeatedString ("x", 30) << "\"";

    const auto many = formatOf (labels + "}}");
    EXPECT_EQ (many.labels.size(), 64u);
    EXPECT_EQ (many.labels.begin()->second.length(), 24);
}

TEST (FieldFormat, DecimalsFollowTheStep)
{
    struct Case
    {
        const char* description;
        int decimals;
    };

    // Without decimals, the step sets the count: 0.25 needs 2 digits, 0.5 needs 1, and 0.0001
    // stops at 3. With no step it is 2. The int format gives 0 even for a step of 0.01, and
    // explicit decimals win over the step.
    for (const auto& c : std::vector<Case> { { "{}", 2 },
                                             { "{\"step\": 0.25}", 2 },
                                             { "{\"step\": 0.0001}", 3 },
                                             { "{\"step\": 1}", 0 },
                                             { "{\"step\": 0.5}", 1 },
                                             { "{\"format\": \"int\", \"step\": 0.01}", 0 },
                                             { "{\"format\": \"note\"}", 0 },
                                             { "{\"decimals\": 1, \"step\": 0.001}", 1 } })
        EXPECT_EQ (formatOf (c.description).resolveDecimals(), c.decimals) << c.description;
}

TEST (FieldFormat, ValuesAreWritten)
{
    struct Case
    {
        const char* description;
        double value;
        juce::String text;
    };

    // A percent is multiplied by 100 and so needs two decimals fewer than its step: 0.001 gives 3
    // - 2 = 1, and 0.1234 becomes "12.3%". A plain field with the unit "%" is not scaled. Halves
    // round away from zero, so 2.5 gives 3 and -2.5 gives -3. A matching label replaces both
    // number and unit, while the key "x" does not match 0.
    const std::vector<Case> cases {
        { "{\"format\": \"percent\", \"step\": 0.01}", 0.5, "50%" },
        { "{\"format\": \"percent\", \"unit\": \"dB\"}", 0.5, "50%" },
        { "{\"format\": \"percent\", \"step\": 0.001}", 0.1234, "12.3%" },
        { "{\"unit\": \"dB\", \"decimals\": 1}", -3.0, minus + "3.0 dB" },
        { "{\"format\": \"signed\", \"step\": 1}", 2.0, "+2" },
        { "{\"format\": \"signed\", \"step\": 1}", 0.0, "0" },
        { "{\"unit\": \"%\", \"step\": 0.5}", 12.5, "12.5%" },
        { "{\"step\": 1}", 2.5, "3" },
        { "{\"step\": 1}", -2.5, minus + "3" },
        { "{\"labels\": {\"1\": \"One\", \"x\": \"Never\"}, \"unit\": \"dB\"}", 1.0, "One" },
        { "{\"labels\": {\"x\": \"Never\"}}", 0.0, "0.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatOf (c.description).format (c.value), c.text) << c.description;
}

TEST (FieldFormat, TypedTextIsRead)
{
    struct Case
    {
        const char* description;
        juce::String text;
        double value;
    };

    // Notes count 12 to the octave from C0 = 0: C5 is 5 * 12 = 60, d#4 is 48 + 3 = 51 and Bb3 is
    // 36 + 10 = 46. A leading B is the note, a b after the letter is a flat. G without an octave
    // falls in octave 0. Labels match in either case and give the value of their key.
    const std::vector<Case> cases {
        { "{\"format\": \"percent\"}", "50%", 0.5 },
        { "{}", "-5", -5.0 },
        { "{}", minus + "5", -5.0 },
        { "{}", "  2.5 dB ", 2.5 },
        { "{}", "loud", 0.75 },
        { "{\"format\": \"note\"}", "d#4", 51.0 },
        { "{\"format\": \"note\"}", "Bb3", 46.0 },
        { "{\"format\": \"note\"}", "B3", 47.0 },
        { "{\"format\": \"note\"}", "G", 7.0 },
        { "{\"format\": \"note\"}", "C5", 60.0 },
        { "{\"format\": \"note\"}", "A4", 57.0 },
        { "{\"labels\": {\"off\": \"Quiet\", \"2\": \"Two\"}}", "quiet", 0.0 },
        { "{\"labels\": {\"2\": \"Two\"}}", "TWO", 2.0 },
    };

    // 0.75 is the fallback and no other row expects it, so "loud" passes only if the fallback
    // comes back.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (formatOf (c.description).parse (c.text, 0.75), c.value) << c.description << " " << c.text;
}

TEST (FieldFormat, ControlColoursAndDrawingColours)
{
    constexpr std::uint32_t accent = 0xff123456, fallback = 0xff010203;

    struct Case
    {
        const char* text;
        std::uint32_t control;
    };

    // Names are trimmed and matched in either case, and the # is optional. Hex colours are not
    // taken as they stand: ff0000 and 101010 both come out lighter. Eight digits give the
    // fallback.
    for (const auto& c : std::vector<Case> { { "accent", accent },
                                             { " Blue ", 0xff60a5fa },
                                             { "red", 0xfff87171 },
                                             { "pink", 0xfff472b6 },
                                             { "faint", fallback },
                                             { "", fallback },
                                             { "#ff0000", 0xffff2626 },
                                             { "FF0000", 0xffff2626 },
                                             { "#101010", 0xff9e9e9e },
                                             { "ff000080", fallback },
                                             { "wobble", fallback } })
        EXPECT_EQ (resolveControlColour (juce::var (c.text), fallback, accent), c.control) << c.text;

    struct Drawing
    {
        juce::var value;
        bool names;
        std::uint32_t colour;
    };

    // Here hex is kept as given. The last two of eight digits are the alpha, which moves to the
    // front: ff880080 becomes 0x80ff8800. Names have their own values, so red differs from the
    // control's red.
    for (const auto& c : std::vector<Drawing> { { juce::var(), false, 0 },
                                                { "accent", true, accent },
                                                { "RED", true, 0xffef4444 },
                                                { "blue", true, 0xff3b82f6 },
                                                { "well", true, 0xf0040810 },
                                                { "green", false, 0 },
                                                { "#ff8800", true, 0xffff8800 },
                                                { "ff880080", true, 0x80ff8800 },
                                                { "#fff", false, 0 },
                                                { "gg8800", false, 0 } })
    {
        std::uint32_t colour = 0;
        EXPECT_EQ (parseCanvasColour (c.value, accent, colour), c.names) << c.value.toString();

        if (c.names)
            EXPECT_EQ (colour, c.colour) << c.value.toString();
    }
}

} // namespace fieldformattest

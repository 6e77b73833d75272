/*
 * Checks how lane values between 0 and 1 become texts and how typed texts become values again.
 * Tables run each kind through valueText, displayText and parse, with values shown and with
 * percents. Reading tries special forms such as labels, the synth's own reader, pan sides and
 * percents besides a generic number rule, and a result outside the range is clamped to 0 or 1. A
 * text that can't be read returns false and leaves the caller's number untouched, which the tests
 * detect with start values of their own.
 */
#include "ui/roll/lanes/LaneValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
// Labels and callables stay empty, so a test sees the plain rules of the kind until it sets them
// itself.
LaneValueFormat makeFormat (LaneValueKind kind, bool showValues = true)
{
    LaneValueFormat f;
    f.kind = kind;
    f.showValues = showValues;
    return f;
}

struct TextCase
{
    LaneValueKind kind;
    bool showValues;
    double value;
    const char* valueText;
    // Can differ from valueText: pan at 0.0 gives "L64" there and "L" here, and a switch at 0.5
    // gives "On" there and no text here.
    const char* displayText;
};

struct ParseCase
{
    LaneValueKind kind;
    bool showValues;
    const char* text;
    bool ok;
    // Compared only when ok is true; for a refused text the output must keep its start value
    // instead.
    double expected;
};

constexpr auto pct = LaneValueKind::Percent;
constexpr auto midi = LaneValueKind::Midi127;
constexpr auto vel = LaneValueKind::Velocity;
constexpr auto pan = LaneValueKind::Pan;
constexpr auto bend = LaneValueKind::PitchBend;
constexpr auto sw = LaneValueKind::Switch;
constexpr auto synth = LaneValueKind::SynthUnits;
} // namespace

TEST (LaneValueFormatTest, DefaultsAreMidiWithValuesShown)
{
    const LaneValueFormat f;
    EXPECT_EQ (f.kind, LaneValueKind::Midi127);
    EXPECT_TRUE (f.showValues);
    EXPECT_TRUE (f.lowLabel.isEmpty() && f.highLabel.isEmpty());
    // Empty callables test as false, and a synth lane without them is written as a percent.
    EXPECT_FALSE (f.formatValue || f.parseValue);
}

TEST (LaneValueFormatTest, IntegerConversionsRoundHalvesToEven)
{
    // 62.5 and 63.5 both lie halfway and go to the even neighbour; rounding halves up would give
    // 63 for the first.
    EXPECT_EQ (nearestLaneInt (62.5), 62);
    EXPECT_EQ (nearestLaneInt (63.5), 64);
    // Casting a NaN to int is undefined in C++, so the conversion needs a fixed answer for it.
    EXPECT_EQ (nearestLaneInt (std::numeric_limits<double>::quiet_NaN()), 0);
    // 0.5 x 127 = 63.5, a half that goes to the even 64.
    EXPECT_EQ (toMidi127 (0.5), 64);
    EXPECT_EQ (toMidi127 (-3.0), 0);
    EXPECT_EQ (toMidi127 (9.0), 127);
    EXPECT_EQ (formatPercentText (0.125), "12%");
    EXPECT_EQ (formatPercentText (0.5), "50%");
}

TEST (LaneValueFormatTest, TextsOfEveryKind)
{
    // Pan counts from 64: 0.75 x 127 = 95.25, nearest 95, is 31 to the right. Pitch bend counts
    // from 8192: 0.5 x 16383 = 8191.5 goes to the even 8192 and gives 0. Velocity never shows less
    // than 1 while values are shown, but as a percent it may be 0%. A kind outside the enum is
    // written as a percent.
    const TextCase cases[] = {
        { vel, true, 0.0, "1", "1" },
        { vel, true, 1.0 / 127.0, "1", "1" },
        { vel, true, 1.0, "127", "127" },
        { midi, true, 0.5, "64", "64" },
        { midi, true, -1.0, "0", "0" },
        { pan, true, 0.5, "C", "C" },
        { pan, true, 0.0, "L64", "L" },
        { pan, true, 1.0, "R63", "R" },
        { pan, true, 0.75, "R31", "R32" },
        { pan, true, 0.5 + 1.0 / 512.0, "C", "R0" },
        { pan, true, 0.25, "L32", "L32" },
        { bend, true, 0.5, "0", "0" },
        { bend, true, 1.0, "+8191", "+8191" },
        { bend, true, 0.0, "-8192", "-8192" },
        { sw, true, 0.5, "On", "" },
        { sw, true, 0.0, "Off", "Off" },
        { sw, true, 1.0, "On", "On" },
        { sw, true, 0.4, "Off", "" },
        { pct, true, 0.125, "12%", "12%" },
        { synth, true, 0.3, "30%", "30%" },
        { (LaneValueKind) 9, true, 0.25, "25%", "25%" },
        { midi, false, 0.64, "64%", "64%" },
        { vel, false, 0.0, "0%", "0%" },
        { pan, false, 0.5, "50%", "50%" },
        { bend, false, 1.0, "100%", "100%" },
        { sw, false, 0.5, "50%", "50%" },
    };

    for (const auto& c : cases)
    {
        const auto f = makeFormat (c.kind, c.showValues);
        // Names the table row in a failure message, as all rows share the same two checks.
        SCOPED_TRACE (juce::String ((int) c.kind) + " " + juce::String (c.value) + (c.showValues ? " values" : " %"));
        EXPECT_EQ (f.valueText (c.value), c.valueText);
        EXPECT_EQ (f.displayText (c.value), c.displayText);
    }
}

TEST (LaneValueFormatTest, LabelsShowAtTheExtremesAndReadBack)
{
    for (const bool showValues : { true, false })
    {
        auto f = makeFormat (midi, showValues);
        f.lowLabel = "Dark";
        f.highLabel = "Bright";
        // The label already shows a little inside the end of the range, not just at exactly 0 or
        // 1.
        EXPECT_EQ (f.displayText (0.0004), "Dark");
        EXPECT_EQ (f.displayText (0.9996), "Bright");
        EXPECT_NE (f.displayText (0.5), "Dark");
        // Labels belong to displayText; valueText keeps the number even at the extreme.
        EXPECT_EQ (f.valueText (0.0), showValues ? "0" : "0%");

        // Starts between the two labels' values, so a parse that wrote nothing would fail the
        // checks below.
        double out = 0.5;
        EXPECT_TRUE (f.parse ("dark", out));
        EXPECT_EQ (out, 0.0);
        // Labels are matched without regard to case or outer spaces.
        EXPECT_TRUE (f.parse ("  BRIGHT ", out));
        EXPECT_EQ (out, 1.0);
    }
}

TEST (LaneValueFormatTest, SynthUnitsUseTheCallablesWhenSet)
{
    auto f = makeFormat (synth);
    f.formatValue = [] (double v) { return juce::String (v * 20.0, 1) + " kHz"; };
    f.parseValue = [] (const juce::String& t, double& out)
    {
        // Writes its number even when it goes on to return false: "30" leaves 1.5 here, and parse
        // must not let that through.
        out = t.upToFirstOccurrenceOf (" ", false, false).getDoubleValue() / 20.0;
        return t.endsWith ("kHz");
    };

    EXPECT_EQ (f.valueText (0.5), "10.0 kHz");

    double out = 0.0;
    EXPECT_TRUE (f.parse ("5 kHz", out));
    EXPECT_DOUBLE_EQ (out, 0.25);
    // 40 / 20 = 2.0 lies past the top and is clamped to 1.0.
    EXPECT_TRUE (f.parse ("40 kHz", out));
    EXPECT_EQ (out, 1.0);

    // Not the synth's form: the generic rule reads it as a percent
    EXPECT_TRUE (f.parse ("30", out));
    EXPECT_DOUBLE_EQ (out, 0.3);

    // A format callable with no text falls back to a percent
    f.formatValue = [] (double) { return juce::String(); };
    EXPECT_EQ (f.valueText (0.5), "50%");
}

TEST (LaneValueFormatTest, SynthValueThatIsNotFiniteIsRefused)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        auto f = makeFormat (synth);
        f.parseValue = [bad] (const juce::String&, double& out)
        {
            // Claims success with a number that can't be used, so parse has to check the value as
            // well as the returned flag.
            out = bad;
            return true;
        };

        double out = 0.25;
        EXPECT_FALSE (f.parse ("loud", out));
        // The refused value must not reach the caller, not even partly.
        EXPECT_EQ (out, 0.25);

        // A number still reads through the generic rule, never through the synth's answer
        EXPECT_TRUE (f.parse ("40", out));
        EXPECT_DOUBLE_EQ (out, 0.4);
    }
}

TEST (LaneValueFormatTest, ParsesTypedTexts)
{
    // A pan side is counted from 64, so "l20" is (64 - 20) / 127 and "C" is 64/127, slightly above
    // 0.5. A bare number depends on the setting too: 64 is 64/127 for the MIDI kind with values
    // shown and 0.64 with percents. The percent kind with values shown still divides by 127, while
    // synth units divide by 100. Spaces inside a number are dropped, so "1 2 7" is 127.
    const ParseCase cases[] = {
        // Velocity: 0 is the lowest velocity, 0% is zero
        { vel, true, "0", true, 1.0 / 127.0 },
        { vel, false, "0", true, 1.0 / 127.0 },
        { vel, true, "0%", true, 0.0 },
        { vel, true, "127", true, 1.0 },
        // Pan
        { pan, true, "C", true, 64.0 / 127.0 },
        { pan, true, "centre", true, 64.0 / 127.0 },
        { pan, false, "CENTRE", true, 64.0 / 127.0 },
        { pan, true, "Center", true, 64.0 / 127.0 },
        { pan, true, "L64", true, 0.0 },
        { pan, true, "R63", true, 1.0 },
        { pan, true, "l20", true, 44.0 / 127.0 },
        { pan, true, "L 20", true, 44.0 / 127.0 },
        { pan, true, "r 10", true, 74.0 / 127.0 },
        { pan, true, "0", true, 64.0 / 127.0 },
        { pan, true, "-64", true, 0.0 },
        { pan, false, "64", true, 0.64 },
        { pan, true, "L", false, 0.0 },
        // Pitch bend
        { bend, true, "-8192", true, 0.0 },
        { bend, true, "8191", true, 1.0 },
        { bend, true, "+8191", true, 1.0 },
        { bend, true, "0", true, 8192.0 / 16383.0 },
        { bend, false, "64", true, 0.64 },
        // Switch
        { sw, true, "Yes", true, 1.0 },
        { sw, true, "on", true, 1.0 },
        { sw, true, "OFF", true, 0.0 },
        { sw, true, "no", true, 0.0 },
        { sw, false, "on", true, 1.0 },
        { sw, true, "127", true, 1.0 },
        { sw, true, "maybe", false, 0.0 },
        // Percent for every kind, clamped
        { midi, true, "50%", true, 0.5 },
        { pan, true, "50%", true, 0.5 },
        { bend, true, "50%", true, 0.5 },
        { sw, true, "50%", true, 0.5 },
        { synth, true, "50%", true, 0.5 },
        { midi, true, "150%", true, 1.0 },
        { midi, true, "-5%", true, 0.0 },
        { midi, true, " 25 % ", true, 0.25 },
        { midi, true, "%", false, 0.0 },
        { midi, true, "a%", false, 0.0 },
        // Percent kind and plain numbers
        { pct, true, "64", true, 64.0 / 127.0 },
        { midi, false, "64", true, 0.64 },
        { synth, true, "64", true, 0.64 },
        { midi, true, "1 2 7", true, 1.0 },
        { midi, true, "12a", false, 0.0 },
        { midi, true, "", false, 0.0 },
        { midi, true, "   ", false, 0.0 },
        { midi, true, "+", false, 0.0 },
        { midi, true, "-.", false, 0.0 },
        { midi, true, "500", true, 1.0 },
        { midi, true, "-500", true, 0.0 },
        { midi, true, "63.5", true, 63.5 / 127.0 },
        { (LaneValueKind) 42, true, "64", true, 64.0 / 127.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.kind) + " \"" + c.text + "\"" + (c.showValues ? " values" : " %"));
        const auto f = makeFormat (c.kind, c.showValues);
        // Lies outside 0 to 1, so no successful parse can leave it behind and an unchanged output
        // is certain to show.
        double out = -7.0;
        EXPECT_EQ (f.parse (c.text, out), c.ok);

        if (c.ok)
            EXPECT_NEAR (out, c.expected, 1.0e-12);
        else
            EXPECT_EQ (out, -7.0);
    }
}

TEST (LaneValueFormatTest, PlainNumberReader)
{
    double out = 0.0;
    EXPECT_TRUE (parseLaneNumber (" 1 2 7 ", out));
    EXPECT_EQ (out, 127.0);
    EXPECT_TRUE (parseLaneNumber ("-3.5", out));
    EXPECT_EQ (out, -3.5);
    // Reading stops at a sign in the middle, so "4-2" is 4; a letter, as in "1e3", refuses the
    // whole text.
    EXPECT_TRUE (parseLaneNumber ("4-2", out));
    EXPECT_EQ (out, 4.0);

    out = 9.0;
    EXPECT_FALSE (parseLaneNumber ("+", out));
    EXPECT_FALSE (parseLaneNumber ("1e3", out));
    EXPECT_FALSE (parseLaneNumber ("", out));
    // Covers all three failures above: none of them may write to the output.
    EXPECT_EQ (out, 9.0);
}

TEST (LaneValueFormatTest, CopiesAreIndependent)
{
    auto a = makeFormat (synth);
    a.lowLabel = "Low";
    a.formatValue = [] (double) { return juce::String ("x"); };

    auto b = a;
    b.lowLabel = "Other";
    // Clears the callable in the copy only; if the two shared it, a would lose its "x" text and
    // fall back to a percent as b does.
    b.formatValue = nullptr;

    EXPECT_EQ (a.lowLabel, "Low");
    EXPECT_EQ (a.valueText (0.5), "x");
    EXPECT_EQ (b.valueText (0.5), "50%");
}

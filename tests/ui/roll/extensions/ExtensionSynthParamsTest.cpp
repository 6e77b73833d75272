/*
 * Checks how a synth's parameters are offered to extensions: looked up by a reference, described,
 * turned from text back into a value, and listed under a filter. Each test builds its own
 * FakeSynth and hands it, or one of its parameters picked by index, to free functions, so the
 * expected numbers depend on the order of that fake's parameters.
 */
#include "ui/extensions/ExtensionSynthParams.h"
#include "support/FakeSynthPlugin.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (ExtensionSynthParams, ReferencesFindByIdNameCaseAndPattern)
{
    FakeSynth synth;
    struct Case
    {
        const char* reference;
        int index;
    };
    // A leading "~" makes the rest a pattern with "|" between alternatives, so "~nothing|wave"
    // reaches 2 through its second one. Parameter 1 answers to its exact name in either case but
    // not to a pattern, and -1 means nothing was found.
    const Case cases[] = {
        { "cut", 0 },      { "Filter Cutoff", 0 }, { "FILTER CUTOFF", 0 }, { "~|cutoff", 0 }, { "~nothing|wave", 2 },
        { "~secret", -1 }, { "secret", 1 },        { "Secret", 1 },        { "", -1 },        { "missing", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (velmora::ui::extensions::findSynthParameter (synth, c.reference), c.index) << c.reference;
}

TEST (ExtensionSynthParams, DescriptionsOptionsAndGroups)
{
    FakeSynth synth;
    const auto cutoff = velmora::ui::extensions::describeSynthParameter (synth, 0);
    EXPECT_EQ (cutoff["id"].toString(), "cut");
    EXPECT_DOUBLE_EQ ((double) cutoff["value"], 0.25);
    EXPECT_EQ ((int) cutoff["steps"], 0);
    EXPECT_EQ (cutoff["group"].toString(), "");
    EXPECT_EQ (velmora::ui::extensions::describeSynthParameter (synth, 4)["group"].toString(), "Oscillators / Osc");

    const auto options = velmora::ui::extensions::synthParameterOptions (*synth.getParameters()[2]);
    ASSERT_EQ (options.size(), 3);
    EXPECT_DOUBLE_EQ ((double) options[1]["value"], 0.5);
    EXPECT_EQ (options[2]["text"].toString(), "Noise");
    EXPECT_EQ (velmora::ui::extensions::synthParameterOptions (*synth.getParameters()[0]).size(), 0);
}

TEST (ExtensionSynthParams, TextsReadBackToValues)
{
    FakeSynth synth;
    auto& range = *synth.getParameters()[3];
    EXPECT_NEAR (velmora::ui::extensions::synthValueForText (range, "48 semitones"), 0.5, 0.002);
    EXPECT_EQ (velmora::ui::extensions::synthValueForText (range, "sine"), -1.0) << "no digit and no exact probe";
    // Values are normalised: the number 1.5 is clamped to 1.0, while -1.0 is kept for input that
    // gives no reading, such as a void var.
    EXPECT_EQ (velmora::ui::extensions::synthValueForText (range, 1.5), 1.0);
    EXPECT_EQ (velmora::ui::extensions::synthValueForText (range, juce::var()), -1.0);
    auto& wave = *synth.getParameters()[2];
    EXPECT_NEAR (velmora::ui::extensions::synthValueForText (wave, "Square"), 0.5, 1e-6) << "the plug-in's own reading";
    // In lower case the word is matched by probing values upwards, so the answer is where the
    // wording "Square" begins, which lies below its centre at 0.5.
    const auto probed = velmora::ui::extensions::synthValueForText (wave, "square");
    EXPECT_EQ (wave.getText ((float) probed, 128), "Square") << "else the first probe that words it so";
    EXPECT_LT (probed, 0.5);
}

TEST (ExtensionSynthParams, ListsFilterByNameOrGroupWithinTheLimit)
{
    FakeSynth synth;
    const auto options = [] (const char* text) { return juce::JSON::parse (text); };
    EXPECT_EQ (velmora::ui::extensions::listSynthParameters (synth, {}).size(), 4)
        << "the hidden parameter is never listed";
    // A limit of 0 is raised to 1, so one parameter still comes back.
    EXPECT_EQ (velmora::ui::extensions::listSynthParameters (synth, options (R"({"limit": 0})")).size(), 1);
    // The spaces around the filter are trimmed before matching; otherwise " Cut " could not match
    // inside "Filter Cutoff".
    EXPECT_EQ (velmora::ui::extensions::listSynthParameters (synth, options (R"({"filter": " Cut "})")).size(), 1);
    EXPECT_EQ (velmora::ui::extensions::listSynthParameters (synth, options (R"({"filter": "osc"})")).size(), 1)
        << "the group's name counts";
    EXPECT_EQ (
        velmora::ui::extensions::listSynthParameters (synth, options (R"({"filter": "level", "group": "B"})")).size(),
        0);
}

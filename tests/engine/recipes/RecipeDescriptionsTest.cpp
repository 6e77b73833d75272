// The plain lines that describe a recipe: carried modulators with their details, rows with their sources,
// destinations and amounts, settings and host settings, and the numbers and names inside them.

#include "engine/recipes/RecipeDescriptions.h"
#include "engine/recipes/RecipeModelTestSupport.h"

#include <gtest/gtest.h>

namespace recipedescriptionstest
{
using namespace velmora::engine::recipes;
using namespace recipemodeltest;

// JUCE doesn't read a plain char pointer as UTF-8, so the bytes of the arrow and the times sign
// must go through CharPointer_UTF8 to become one character each.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

/** "a → b" with the arrow the lines use. */
juce::String arrow (const juce::String& from, const juce::String& to) { return from + utf8 (" \xe2\x86\x92 ") + to; }

Recipe recipeOfRows (std::initializer_list<juce::MemoryBlock> rows)
{
    Recipe recipe;
    recipe.rows.assign (rows.begin(), rows.end());
    return recipe;
}

TEST (RecipeDescriptions, numbersAndSourceNames)
{
    // Numbers are rounded to one decimal and a zero decimal is dropped: 2.96 gives "3" and 2.94
    // gives "2.9". A small negative must not show as "-0", and 1.0e20 is past a 64-bit integer, so
    // the whole-number form can't be made by way of one.
    const std::pair<double, const char*> numbers[] = { { 100.0, "100" },
                                                       { 2.96, "3" },
                                                       { 2.94, "2.9" },
                                                       { 0.333, "0.3" },
                                                       { -0.01, "0" },
                                                       { -2.5, "-2.5" },
                                                       { 0.5, "0.5" },
                                                       { 1.0e20, "100000000000000000000" },
                                                       { -1.0e20, "-100000000000000000000" } };

    for (const auto& [x, text] : numbers)
        EXPECT_EQ (formatRecipeNumber (x), text) << x;

    // Sources 6 to 15 are LFO 1 to 10, so the shown number is the source minus 5. The neighbours
    // 5, 16 and 35 check that a number without a name falls back to "Source n".
    const std::pair<int, const char*> sources[] = {
        { 6, "LFO 1" },         { 15, "LFO 10" },    { 5, "Source 5" },           { 16, "Source 16" },
        { 34, "Expr X (Pan)" }, { 35, "Source 35" }, { 36, "Expr Z (Pressure)" }, { -1, "Source -1" }
    };

    for (const auto& [n, text] : sources)
        EXPECT_EQ (sourceName (n), text) << n;
}

TEST (RecipeDescriptions, rowLines)
{
    struct RowCase
    {
        CborValue row;
        juce::String line;
    };

    auto withoutAmount = modRow (34, 0);
    // Children are keys and values in turn, so index 9 is the value of the fifth pair, the map
    // that holds the amount. Without an amount the line ends after the destination.
    withoutAmount.children[9] = map ({ { "kParamBipolar", floating (CborKind::singleFloat, 1.0) } });
    auto oneSource = modRow (34, 0);
    // Index 11 is the value of the sixth pair, the [source, aux] list. A list of one number isn't
    // read as a source at all and gives -1.
    oneSource.children[11] = array ({ integer (3) });

    // Oscillators 0 to 2 show as letters, 4 has a name of its own, and 7 falls back to its index
    // plus one, as filters do. The "kParam" prefix is dropped, and a name without it, such as
    // "Detune", is shown as it is. The last case is sound CBOR but not a map, so it gets
    // placeholders and isn't called damaged.
    const RowCase cases[] = {
        { modRow (34, 0, "Oscillator", 0), arrow ("Expr X (Pan)", "Osc A Pan, 100") },
        { modRow (34, 0, "Oscillator", 4), arrow ("Expr X (Pan)", "Sub Pan, 100") },
        { modRow (34, 0, "Oscillator", 7), arrow ("Expr X (Pan)", "Osc 8 Pan, 100") },
        { modRow (34, 0, "Filter", 0), arrow ("Expr X (Pan)", "Filter 1 Pan, 100") },
        { modRow (7, 0), arrow ("LFO 2", "Osc A Pan, 100") },
        { modRow (6, 7), arrow ("LFO 1" + utf8 (" \xc3\x97 ") + "LFO 2", "Osc A Pan, 100") },
        { modRow (36, 0, "Oscillator", 1, "kParamLevel", 2.94), arrow ("Expr Z (Pressure)", "Osc B Level, 2.9") },
        { modRow (34, 0, "Oscillator", 2, "Detune", 0.333), arrow ("Expr X (Pan)", "Osc C Detune, 0.3") },
        { withoutAmount, arrow ("Expr X (Pan)", "Osc A Pan") },
        { oneSource, arrow ("Source -1", "Osc A Pan, 100") },
        { integer (5), arrow ("Source -1", "? 1 ?") },
    };

    for (const auto& c : cases)
    {
        const auto lines = describeRecipe (recipeOfRows ({ cborBlock (c.row) }));
        ASSERT_EQ (lines.size(), 1);
        EXPECT_EQ (lines[0], c.line);
    }

    // A row must end where its block ends. One byte more makes the whole row unreadable, so no
    // part of it is described.
    auto damaged = modRowBlock();
    damaged.append ("\x00", 1);
    EXPECT_EQ (describeRecipe (recipeOfRows ({ damaged }))[0], "(a damaged row)");
    EXPECT_TRUE (describeRecipe (Recipe()).isEmpty());
}

// A source that a carry brings is called "Its LFO". The number appears once there are two carries
// and is the carry's position in the recipe, not its index.
TEST (RecipeDescriptions, carriedModulatorsNameTheirSources)
{
    Recipe recipe;
    recipe.carries.push_back (recipeCarry (0));
    recipe.rows.push_back (modRowBlock (6, 0));
    EXPECT_EQ (describeRecipe (recipe)[1], arrow ("Its LFO", "Osc A Pan, 100"));
    EXPECT_EQ (carryDisplayName (recipe, 0), "LFO");

    recipe.carries.push_back (recipeCarry (3));
    // Source 9 is 6 + 3, the carry of index 3, which is second in the list and so becomes "Its LFO
    // 2". The aux source 6 is the carry of index 0, now "Its LFO 1" where it was "Its LFO" before.
    recipe.rows.push_back (modRowBlock (9, 6));
    const auto lines = describeRecipe (recipe);
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[2], arrow ("Its LFO 1", "Osc A Pan, 100"));
    EXPECT_EQ (lines[3], arrow ("Its LFO 2" + utf8 (" \xc3\x97 ") + "Its LFO 1", "Osc A Pan, 100"));
    EXPECT_EQ (carryDisplayName (recipe, 1), "LFO 2");
    EXPECT_EQ (recipeSourceName (recipe, 7), "LFO 2") << "no carry gives source 7";
}

TEST (RecipeDescriptions, carryLinesListTheirDetails)
{
    Recipe recipe;
    recipe.carries.push_back (recipeCarry (0, true));
    EXPECT_EQ (describeRecipe (recipe)[0], "Brings its own LFO: Rate 2, Mode Sync, its own shape");

    // Ten parameters: the first eight are shown, then the shape.
    auto params = map ({});
    // One value of each kind: integers, floats of all three widths and text are shown, while the
    // negative integer and the boolean give "?". Those two still count towards the eight, so the
    // list ends with parameter 7.
    const CborValue values[] = { integer (4),
                                 floating (CborKind::singleFloat, 0.3),
                                 text ("Up"),
                                 negative (2),
                                 simple (CborKind::trueValue),
                                 floating (CborKind::doubleFloat, 1.0),
                                 floating (CborKind::halfFloat, 3.0),
                                 integer (8),
                                 integer (9),
                                 integer (10) };

    for (int i = 0; i < 10; ++i)
    {
        // A map's children must be added as a key followed by its value, or the pairs shift.
        params.children.push_back (text ("kParam" + juce::String (i)));
        params.children.push_back (values[i]);
    }

    auto lfo = map ({ { "plainParams", params }, { "curveData", map ({ { "x", integer (1) } }) } });
    recipe.carries[0].cbor = cborBlock (lfo);
    EXPECT_EQ (describeRecipe (recipe)[0],
               "Brings its own LFO: 0 4, 1 0.3, 2 Up, 3 ?, 4 ?, 5 1, 6 3, 7 8, its own shape");

    // An empty shape adds nothing, and a damaged map shows no details.
    lfo.children[3] = map ({});
    recipe.carries[0].cbor = cborBlock (lfo);
    EXPECT_FALSE (describeRecipe (recipe)[0].contains ("shape"));
    // The extra byte makes the map unreadable, but the line still names the modulator, since the
    // family is stored outside the CBOR block.
    recipe.carries[0].cbor.append ("\x00", 1);
    EXPECT_EQ (describeRecipe (recipe)[0], "Brings its own LFO");
}

TEST (RecipeDescriptions, settingAndHostSettingLines)
{
    Recipe recipe;
    // A setting shows booleans as on or off and numbers as numbers. Negative integers and text
    // give "(set)", where a carry's details would give "?" for the one and the text itself for the
    // other.
    const std::pair<CborValue, const char*> settings[] = {
        { simple (CborKind::trueValue), "on" },
        { simple (CborKind::falseValue), "off" },
        { integer (12), "12" },
        { negative (2), "(set)" },
        { text ("Saw"), "(set)" },
        { floating (CborKind::singleFloat, 0.5), "0.5" },
    };

    for (const auto& [value, text] : settings)
        recipe.params.push_back (recipeParam ("Global0", "kParamVoices", value));

    recipe.params.push_back ({ "Osc0", "Pitch", juce::MemoryBlock ("\x19", 1) }); // ends inside its head
    // Unlike a row or a carried map, a setting with a byte left over is still described, by its
    // first item.
    auto trailing = cborBlock (integer (3));
    trailing.append ("\xff", 1);
    recipe.params.push_back ({ "Osc0", "Pitch", trailing }); // bytes after the first item don't count

    // The three ways to describe a host setting: following the bend range wins over the value
    // text, the value text wins over the number, and the bare number is rounded like any other,
    // 0.96 to "1".
    recipe.hostParams.push_back (recipeHostParam ("1", "Pitch Bend Range", 0.2f, "48 semitones", true));
    recipe.hostParams.push_back (recipeHostParam ("2", "Polyphony", 0.48387f, "16 voices"));
    recipe.hostParams.push_back (recipeHostParam ("3", "Drive", 0.96f));

    const auto lines = describeRecipe (recipe);
    ASSERT_EQ (lines.size(), 11);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (lines[i], juce::String ("Set Global0 Voices = ") + settings[i].second);

    EXPECT_EQ (lines[6], "Set Osc0 Pitch = (set)");
    EXPECT_EQ (lines[7], "Set Osc0 Pitch = 3");
    EXPECT_EQ (lines[8], "Set Pitch Bend Range = Velmora's bend range");
    EXPECT_EQ (lines[9], "Set Polyphony = 16 voices");
    EXPECT_EQ (lines[10], "Set Drive = 1");
}

TEST (RecipeDescriptions, linesComeInTheOrderOfTheEntries)
{
    auto recipe = fullRecipe();
    // The second carry makes both carry lines numbered, and it moves the rows' lines down by one.
    recipe.carries.push_back (recipeCarry (4));
    recipe.rows.push_back (modRowBlock (34, 0, 3));
    const auto lines = describeRecipe (recipe);

    // 2 carries and 3 rows: the rows are lines 3 to 5 counting from 1.
    ASSERT_EQ (lines.size(), 2 + 3 + 1 + 1);
    EXPECT_TRUE (lines[0].startsWith ("Brings its own LFO 1"));
    EXPECT_TRUE (lines[1].startsWith ("Brings its own LFO 2"));
    EXPECT_EQ (lines[2], arrow ("Expr X (Pan)", "Osc A Pan, 100"));
    EXPECT_EQ (lines[4], arrow ("Expr X (Pan)", "Noise Pan, 100"));
    EXPECT_TRUE (lines[5].startsWith ("Set Global0 Polyphony"));
    EXPECT_TRUE (lines[6].startsWith ("Set Pitch Bend Range"));
}
} // namespace recipedescriptionstest

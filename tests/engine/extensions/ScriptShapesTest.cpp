/*
 * Pins how a script's shape value, a name or a list of points, becomes a CurvePointList, and how
 * single script numbers are read. The shape cases go through read, which supplies a flat default
 * at 0.5 and the label that starts each error message. A first value of 0.5 therefore tells a case
 * that the default came back, and the error text tells it whether that was a failure or simply no
 * shape given.
 */
#include "engine/extensions/ScriptShapes.h"
#include "model/notes/curves/ShapePresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace extensions;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scriptshapestest
{
namespace
{
// fromString also accepts a bare string, number or null, which parse doesn't; shape names arrive
// as bare strings.
juce::var json (const juce::String& text) { return juce::JSON::fromString (text); }

CurvePointList read (const juce::String& text, juce::String& error)
{
    return readScriptShape (json (text), { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) }, error, "lfo's shape");
}
} // namespace

TEST (ScriptShapes, NamesAreNormalised)
{
    juce::String error;
    // Letter case, outer blanks and the choice of space, hyphen or underscore don't matter in a
    // name. Points may be pairs or objects with x and y, and both spellings match the preset of
    // the same form.
    EXPECT_EQ (read ("\"SQUARE\"", error), makeSquareShapePoints());
    EXPECT_EQ (read ("\"  Square \"", error), makeSquareShapePoints());
    EXPECT_EQ (read ("\"pluck-down\"", error), read ("\"pluck\"", error));
    EXPECT_EQ (read ("\"Fade In\"", error), read ("[[0, 0], [1, 1]]", error));
    EXPECT_EQ (read ("[{\"x\":0,\"y\":0},{\"x\":1,\"y\":1}]", error), read ("\"fade_in\"", error));
    EXPECT_TRUE (error.isEmpty());
    // Null means that no shape was given: the default comes back without an error.
    EXPECT_EQ (read ("null", error).front().value, 0.5);
    EXPECT_TRUE (error.isEmpty());
}

TEST (ScriptShapes, FailuresKeepTheDefaultAndSayWhy)
{
    struct Case
    {
        const char* value;
        const char* message;
    };

    // In the last row the time is text, which doesn't count as a number, so that point is dropped
    // and the one left is too few.
    const Case cases[] = {
        { "\"wobble\"", "lfo's shape: no shape called \"wobble\" (sine, triangle, saw, square, pluck, dome, pulse, "
                        "flat, fade_in, fade_out, decay, swell, tent - or points)" },
        { "12", "lfo's shape must be a shape name or points" },
        { "{\"t\":1}", "lfo's shape must be a shape name or points" },
        { "[{\"t\":0.2,\"v\":0}]", "lfo's shape needs at least two points" },
        { "[]", "lfo's shape needs at least two points" },
        { "[{\"t\":\"2\",\"v\":0},{\"t\":0,\"v\":1}]", "lfo's shape needs at least two points" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        const auto points = read (c.value, error);
        EXPECT_EQ (error, c.message) << c.value;
        EXPECT_EQ (points.front().value, 0.5) << c.value;
    }

    juce::String error;
    // An unknown name is cut to 40 characters before it is quoted, so a long one can't swamp the
    // message.
    read ("\"" + juce::String::repeatedString ("x", 60) + "\"", error);
    EXPECT_TRUE (error.contains ("\"" + juce::String::repeatedString ("x", 40) + "\" ("));
}

TEST (ScriptShapes, PointsAreClampedSortedAndCapped)
{
    juce::String error;
    const auto clamped = read ("[{\"t\":0.5,\"v\":20},{\"t\":2,\"v\":-1}]", error);
    ASSERT_EQ (clamped.size(), 2u);
    EXPECT_EQ (clamped[0].value, 8.0);
    EXPECT_EQ (clamped[1].t, 1.0);

    // Two points at 0.3 must keep their given order, 1 before 0, or the direction of the jump
    // would flip. The sort has to be stable.
    const auto sorted = read ("[{\"t\":0.3,\"v\":1},{\"t\":0.1,\"v\":0},{\"t\":0.3,\"v\":0}]", error);
    ASSERT_EQ (sorted.size(), 3u);
    EXPECT_EQ (sorted[0].t, 0.1);
    EXPECT_EQ (sorted[1].value, 1.0);
    EXPECT_EQ (sorted[2].value, 0.0);

    // Handles have limits of their own: inX stops at -1, outX can't go below 0 and outY stops at
    // 8. The list also mixes an object with a pair.
    const auto handles = read ("[{\"t\":0,\"v\":0,\"inX\":-3,\"outX\":-1,\"outY\":12},[1,1]]", error);
    EXPECT_EQ (handles[0].inX(), -1.0);
    EXPECT_EQ (handles[0].outX(), 0.0);
    EXPECT_EQ (handles[0].outY(), 8.0);

    juce::StringArray many;

    for (int i = 0; i < 600; ++i)
        many.add ("[" + juce::String (i / 600.0) + ", 0]");

    // The points past 512 are dropped without an error.
    EXPECT_EQ (read ("[" + many.joinIntoString (",") + "]", error).size(), 512u);
    EXPECT_TRUE (error.isEmpty());
}

TEST (ScriptShapes, ScriptNumbers)
{
    const auto object = json ("{\"a\":true,\"b\":\"2\",\"c\":2.5,\"d\":null}");
    EXPECT_EQ (scriptNumber (object, "a", 0.0), 1.0);
    // Text and null give NaN even where the text is numeric, while a missing key gives the
    // fallback. NaN never equals itself, hence isnan.
    EXPECT_TRUE (std::isnan (scriptNumber (object, "b", 0.0)));
    EXPECT_EQ (scriptNumber (object, "c", 0.0), 2.5);
    EXPECT_TRUE (std::isnan (scriptNumber (object, "d", 0.0)));
    EXPECT_EQ (scriptNumber (object, "e", 7.0), 7.0);
}
} // namespace scriptshapestest

/*
 * Pins how a tool's JSON controls are laid out, given default values, scaled to the range 0 to 1
 * and looked up. buildToolControls turns nested rows into one flat list in which the added keys
 * _row, _rowLabel and _rowShowIf record what the row held. The default, bound and find functions
 * take the original nested JSON instead and go into the rows themselves.
 */
#include "engine/extensions/ScriptToolControls.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scripttoolcontrolstest
{
namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

// Returns the knobs joined by commas without brackets, so that callers can splice them into a
// list.
juce::String knobs (int count)
{
    juce::StringArray items;

    for (int i = 0; i < count; ++i)
        items.add ("{\"type\":\"knob\",\"id\":\"k" + juce::String (i) + "\"}");

    return items.joinIntoString (",");
}
} // namespace

TEST (ToolControls, RowsDissolveIntoLinesOfEight)
{
    const auto flat = buildToolControls (json ("[{\"type\":\"row\",\"label\":\"Mix\",\"controls\":[" + knobs (10)
                                               + "]},{\"type\":\"row\",\"controls\":[" + knobs (1) + "]}]"),
                                         nullptr);

    ASSERT_EQ (flat.size(), 11);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ ((int) flat[i]["_row"], 0);
        EXPECT_EQ (flat[i]["_rowLabel"].toString(), "Mix");
    }

    EXPECT_EQ ((int) flat[8]["_row"], 1);
    // Only a row's first line carries its label; otherwise it would be repeated at each wrap.
    EXPECT_FALSE (flat[9].hasProperty ("_rowLabel"));
    EXPECT_EQ ((int) flat[10]["_row"], 2);
}

TEST (ToolControls, WideAndNestedChildrenLeaveTheRow)
{
    juce::StringArray problems;
    const auto flat =
        buildToolControls (json (R"([{"type":"row","label":"R","showIf":{"mode":1},"controls":[{"type":"knob","id":"a"},
                 {"type":"slider","id":"cut"},{"type":"knob","id":"b"},{"type":"label","style":"heading"},
                 {"type":"row"},{"type":"tab"}]}])"),
                           &problems);

    ASSERT_EQ (flat.size(), 4);
    EXPECT_EQ ((int) flat[0]["_row"], 0);
    EXPECT_EQ (flat[0]["_rowLabel"].toString(), "R");
    EXPECT_EQ (juce::JSON::toString (flat[0]["_rowShowIf"], true), "{\"mode\": 1}");
    EXPECT_EQ (flat[1]["id"].toString(), "cut");
    EXPECT_FALSE (flat[1].hasProperty ("_row"));
    // Outside the row the slider would lose the row's condition, so it receives it as its own
    // showIf.
    EXPECT_EQ (juce::JSON::toString (flat[1]["showIf"], true), "{\"mode\": 1}");
    EXPECT_EQ ((int) flat[2]["_row"], 1);
    EXPECT_FALSE (flat[2].hasProperty ("_rowLabel"));

    // A control without an id is named by its type, as the label is here.
    EXPECT_EQ (problems,
               juce::StringArray ({ "\"cut\" (slider) needs the width: put on its own line",
                                    "\"label\" (label) needs the width: put on its own line",
                                    "a row can't hold a row - left out", "a row can't hold a tab - left out" }));
}

TEST (ToolControls, AtMostTwoHundredControls)
{
    juce::StringArray sliders;

    for (int i = 0; i < 250; ++i)
        sliders.add ("{\"type\":\"slider\",\"id\":\"s" + juce::String (i) + "\"}");

    juce::StringArray problems;
    // The 50 controls past the limit are dropped without a problem being reported.
    EXPECT_EQ (buildToolControls (json ("[" + sliders.joinIntoString (",") + "]"), &problems).size(), 200);
    EXPECT_TRUE (problems.isEmpty());
    // The top level has to be a list; a single control object gives nothing.
    EXPECT_TRUE (buildToolControls (json ("{\"type\":\"slider\"}"), nullptr).isEmpty());
}

TEST (ToolControls, DefaultValues)
{
    // Without a value a slider starts at its min and an xy pad at its middle, x at (-1 + 1) / 2 =
    // 0. An explicit value wins, as 7 does. Canvas and label hold no value and get no key, and the
    // pills inside the row land beside the others.
    const auto state =
        defaultToolValues (json (R"([{"type":"slider","id":"s","min":20},{"type":"xy","id":"p","xMin":-1},
        {"type":"text","id":"t"},{"type":"toggle","id":"g"},{"type":"button","id":"b"},{"type":"canvas","id":"c"},
        {"type":"knob","id":"v","value":7},{"type":"label","id":"l"},{"type":"row","controls":[{"type":"pills","id":"p2"}]}])"));

    EXPECT_EQ (
        juce::JSON::toString (state, true),
        "{\"s\": 20, \"p\": {\"x\": 0.0, \"y\": 0.5}, \"t\": \"\", \"g\": false, \"b\": 0, \"v\": 7, \"p2\": 0}");
}

TEST (ToolControls, UnitValues)
{
    struct Case
    {
        const char* control;
        const char* value;
        const char* axis;
        float expected;
    };

    // The slider gives (10010 - 20) / (20000 - 20) = 0.5, and pills divide the index by the last
    // one, 4 / 4 = 1. A single option or equal min and max would divide by zero and give 0
    // instead. An index far out of range is limited to 1.
    const Case cases[] = {
        { R"({"type":"slider","min":20,"max":20000})", "10010", "x", 0.5f },
        { R"({"type":"pills","options":["a","b","c","d","e"]})", "4", "x", 1.0f },
        { R"({"type":"choice","options":["a"]})", "0", "x", 0.0f },
        { R"({"type":"xy","xMax":10})", R"({"x":3,"y":0.25})", "x", 1.0f },
        { R"({"type":"xy"})", R"({"x":3,"y":0.25})", "y", 0.25f },
        { R"({"type":"toggle"})", "true", "x", 1.0f },
        { R"({"type":"knob","min":5,"max":5})", "5", "x", 0.0f },
        { R"({"type":"pills","options":["a","b"]})", "1e300", "x", 1.0f },
    };

    // The values are parsed with fromString because a bare number or true is not an object or a
    // list.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (controlUnitValue (json (c.control), juce::JSON::fromString (c.value), c.axis), c.expected)
            << c.control;
}

TEST (ToolControls, BoundAndFoundInsideRows)
{
    const auto controls = json (R"([{"type":"row","controls":[{"type":"knob","id":"cut","bind":[{"param":"x"}]},
        {"type":"knob","bind":[]}]},{"type":"slider","id":"res","bind":[]},{"type":"slider","id":"plain"}])");

    juce::Array<juce::var> bound;
    // A control counts as bound if it has an id and a bind list, even an empty one such as res
    // has. The knob without an id and the slider without bind are passed over.
    boundToolControls (controls, bound);
    ASSERT_EQ (bound.size(), 2);
    EXPECT_EQ (bound[0]["id"].toString(), "cut");
    EXPECT_EQ (bound[1]["id"].toString(), "res");

    EXPECT_EQ (findToolControl (controls, "cut")["type"].toString(), "knob");
    EXPECT_TRUE (findToolControl (controls, "nope").isVoid());
}
} // namespace scripttoolcontrolstest

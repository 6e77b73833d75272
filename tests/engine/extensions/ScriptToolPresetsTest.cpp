/*
 * Pins the text format of exported tool presets, the checks on an imported one, and where a tool's
 * presets and interface state live. An import passes through readToolPresetText, which either
 * names a problem or returns a usable name, and uniqueToolPresetName then fits that name among
 * those already there. The state functions return objects shared with the var passed in, so
 * writing to the result changes the state itself.
 */
#include "engine/extensions/ScriptToolPresets.h"
#include "engine/extensions/ExtensionFiles.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scripttoolpresetstest
{
namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }
} // namespace

TEST (ToolPresets, TheFileTextHoldsItsMembersInOrderWithCrLf)
{
    const auto text = buildToolPresetText ("com.x", "arp", "Arp", json (R"({"rate": 4, "mode": "up"})"));

    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair taken out, a line feed that is left would be one without its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto preset = json (text);
    juce::StringArray keys;

    for (const auto& member : preset.getDynamicObject()->getProperties())
        keys.add (member.name.toString());

    EXPECT_EQ (keys.joinIntoString (","), "extension,tool,name,values");
    // The name in the file is built from the tool's title, Arp, with the word preset added.
    EXPECT_EQ (preset["name"].toString(), "Arp preset");
    EXPECT_EQ ((int) preset["values"]["rate"], 4);
}

TEST (ToolPresets, AFileIsTakenOnlyForItsOwnTool)
{
    struct Case
    {
        const char* text;
        ToolPresetProblem problem;
        const char* name;
    };

    // Extension and tool are compared only if the file gives them. An empty extension also skips
    // the tool, so the row with the tool other passes. Values must be an object, and a missing or
    // blank name falls back to the file's stem.
    const std::vector<Case> cases {
        { R"({"extension": "com.x", "tool": "arp", "name": " Wide ", "values": {"a": 1}})", ToolPresetProblem::none,
          "Wide" },
        { R"({"values": {"a": 1}})", ToolPresetProblem::none, "file stem" },
        { R"({"extension": "", "tool": "other", "values": {}})", ToolPresetProblem::none, "file stem" },
        { R"({"extension": "com.x", "values": {}})", ToolPresetProblem::none, "file stem" },
        { R"({"extension": "com.x", "tool": "", "name": "   ", "values": {}})", ToolPresetProblem::none, "file stem" },
        { R"({"extension": "com.y", "tool": "arp", "values": {}})", ToolPresetProblem::otherTool, "" },
        { R"({"extension": "com.x", "tool": "chords", "values": {}})", ToolPresetProblem::otherTool, "" },
        { R"({"extension": "com.x", "values": [1]})", ToolPresetProblem::notAPreset, "" },
        { R"([{"values": {}}])", ToolPresetProblem::notAPreset, "" },
        { "not json", ToolPresetProblem::notAPreset, "" },
        { "", ToolPresetProblem::notAPreset, "" },
    };

    for (const auto& c : cases)
    {
        const auto imported = readToolPresetText (c.text, "com.x", "arp", "file stem");
        EXPECT_EQ (imported.problem, c.problem) << c.text;
        EXPECT_EQ (imported.name, juce::String (c.name)) << c.text;
    }

    // A preset for another tool also reports which extension it was made for, so a message can
    // name it.
    EXPECT_EQ (readToolPresetText (R"({"extension": "com.y", "values": {}})", "com.x", "arp", "s").madeFor, "com.y");
    // With neither a name nor a file stem there is still a last fallback.
    EXPECT_EQ (readToolPresetText (R"({"name": "", "values": {}})", "com.x", "arp", "").name, "Preset");

    const auto longName = juce::String::repeatedString ("n", 80);
    // Imported names are cut to 60 characters.
    EXPECT_EQ (
        readToolPresetText ("{\"name\": \"" + longName + "\", \"values\": {}}", "com.x", "arp", "s").name.length(), 60);

    // Nesting past the reader's depth is no preset, not a crash
    const auto deep = "{\"values\": " + juce::String::repeatedString ("[", 5000) + "}";
    EXPECT_EQ (readToolPresetText (deep, "com.x", "arp", "s").problem, ToolPresetProblem::notAPreset);
}

TEST (ToolPresets, ImportedNamesAreMadeUniqueUpToNinetyNine)
{
    juce::var presets (new juce::DynamicObject());
    EXPECT_EQ (uniqueToolPresetName (presets, "Wide"), "Wide");

    presets.getDynamicObject()->setProperty ("Wide", json ("{}"));
    EXPECT_EQ (uniqueToolPresetName (presets, "Wide"), "Wide 2");

    // Takes Wide 2 to Wide 98, which leaves 99 as the last number to try.
    for (int i = 2; i <= 98; ++i)
        presets.getDynamicObject()->setProperty ("Wide " + juce::String (i), json ("{}"));

    EXPECT_EQ (uniqueToolPresetName (presets, "Wide"), "Wide 99");
    presets.getDynamicObject()->setProperty ("Wide 99", json ("{}"));
    // With all numbers taken the last name is returned although it exists, so the result is not
    // unique in that case and storing under it replaces the preset there.
    EXPECT_EQ (uniqueToolPresetName (presets, "Wide"), "Wide 99");
}

TEST (ToolPresets, UserPresetsAreMadeWhenMissingAndListedInOrder)
{
    auto state = json (R"({"presets": 5})");
    // The 5 is replaced by an object inside state. The names set through presets show up when they
    // are listed from state, which proves that both share one object.
    auto presets = userToolPresets (state);
    ASSERT_TRUE (presets.isObject());
    presets.getDynamicObject()->setProperty ("b", 1);
    presets.getDynamicObject()->setProperty ("a", 2);
    // Names come in the order they were added, not sorted, and the second argument limits how many
    // are returned.
    EXPECT_EQ (userToolPresetNames (state, 99).joinIntoString (","), "b,a");
    EXPECT_EQ (userToolPresetNames (state, 1).joinIntoString (","), "b");
    EXPECT_EQ (toolPresetName ("  x  "), "x");
}

TEST (ToolUiStates, AListWhereAToolsStateBelongsIsReplacedByAnObject)
{
    // A list passes the framework's object test: written to as a tool's state it gave a null object
    for (const auto* text : { R"({"arp": [1, 2]})", R"({"arp": 3})", R"({})" })
    {
        auto states = json (text);
        auto toolState = getToolUiState (states, "arp");
        // An assertion that ends the case, because the next line goes through this pointer.
        ASSERT_NE (toolState.getDynamicObject(), nullptr) << text;
        toolState.getDynamicObject()->setProperty ("tab", 1);
        // Read back through states: a write to a detached copy would not be seen here.
        EXPECT_EQ ((int) states["arp"]["tab"], 1) << text;
        EXPECT_NE (userToolPresets (toolState).getDynamicObject(), nullptr);
    }

    // The state passed in can be a list itself, not just its presets entry.
    auto listState = json ("[]");
    EXPECT_NE (userToolPresets (listState).getDynamicObject(), nullptr);
}
} // namespace scripttoolpresetstest

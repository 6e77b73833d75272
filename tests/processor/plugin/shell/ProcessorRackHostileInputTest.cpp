/*
 * Feeds edit scripts, preset files and module files that are malformed, oversized, deeply nested
 * or self-containing to a rack and checks the exact message each one gets. The first test mixes
 * good and bad lines in one script and expects an answer for every command. The second takes the
 * rack's signature, graph text and undo count as a baseline, then runs a table of inputs and
 * compares all three after each one. The cases share one rack, so a case that left something
 * behind would also fail the cases after it.
 */
#include "processor/plugin/shell/ProcessorRackCommandRack.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace proctest;

namespace
{
/** Box (D1) holds a module of Inner (D2), whose mix names Box; the top level holds a Box card. */
const char* const nestedModules =
    "<Graph><Def id=\"D1\" name=\"Box\"><Node id=\"IN\" type=\"modin\"/><Node id=\"OUT\" type=\"modout\"/>"
    "<Node id=\"G1\" type=\"module\" def=\"D2\"/></Def>"
    "<Def id=\"D2\" name=\"Inner\"><Node id=\"IN\" type=\"modin\"/><Node id=\"OUT\" type=\"modout\"/>"
    "<Node id=\"G1\" type=\"mix\" def=\"D1\"/></Def>"
    "<Node id=\"G1\" type=\"module\" def=\"D1\" name=\"Box\"/></Graph>";

// Opens depth arrays and closes none, so the text is incomplete as well as deep: nestedText (3) is
// "[[[".
juce::String nestedText (int depth) { return juce::String::repeatedString ("[", depth); }

// Closes every level it opens: root "R" at depth 2 gives <R v="1"><a><a></a></a></R>. Because the
// text is well formed, the depth itself is what the reader has to refuse.
juce::String nestedXml (const juce::String& root, int depth)
{
    return "<" + root + " v=\"1\">" + juce::String::repeatedString ("<a>", depth)
           + juce::String::repeatedString ("</a>", depth) + "</" + root + ">";
}

/** What a file-reading case does with a file that holds the text. */
enum class Reader
{
    preset,
    module
};
} // namespace

TEST (ProcessorRackHostileInput, ScriptsAnswerEveryCommandOrItsRefusal)
{
    CommandRack r (nestedModules);
    // The blank line gets no answer, so six lines give five answers. The added mix becomes G2
    // because D1 already holds a G1, and the later lines rely on that id. A refused line does not
    // end the script: the remove after two refusals still answers "ok".
    const auto answers = r.commands.runModuleEditScript ("D1", R"({"op":"add","type":"mix"}

                                                                   {"op":"connect","from":"IN","fp":"in1","to":"G2","tp":"in"}
                                                                   {"op":"fly"}
                                                                   not json
                                                                   {"op":"remove","node":"G2"})");
    EXPECT_EQ (answers, (juce::StringArray { "G2", "ok", "refused: unknown edit",
                                             "refused: that edit is not valid JSON", "ok" }));
}

TEST (ProcessorRackHostileInput, HostileInputGetsAMessageAndChangesNothing)
{
    CommandRack r (nestedModules);
    ASSERT_TRUE (loadSoundFontSynth (r.p));
    r.p.getRacks().resetRackGraph();

    // A valid preset and module file, to cut short.
    const juce::TemporaryFile presetFile (".loomwork"), moduleFile (".vlmodule"), hostile (".xml");
    juce::String error, synthPath;
    ASSERT_TRUE (r.p.getRacks().getRackPresets().saveRackPreset (presetFile.getFile(), error)) << error;
    ASSERT_TRUE (r.commands.exportRackModule ("G1", moduleFile.getFile(), error)) << error;
    const auto presetText = presetFile.getFile().loadFileAsString();
    const auto moduleText = moduleFile.getFile().loadFileAsString();

    // The edit is made on the parsed tree, so the preset stays well formed and differs only in the
    // plug-in's name and file. synth points into outsidePreset, which is turned back into text
    // only when its case runs.
    auto outsidePreset = juce::parseXML (presetText);
    ASSERT_NE (outsidePreset, nullptr);
    auto* synth = outsidePreset->getChildByName ("Layer1Synth")->getChildByName ("PLUGIN");
    synth->setAttribute ("name", "Elsewhere");
    synth->setAttribute ("file", "/outside/the/catalogue/Elsewhere.vst3");

    // The loop below refreshes before it compares, so the baseline is taken after a refresh too.
    // Otherwise a difference could come from the refresh instead of the input.
    r.p.getRacks().refreshRackGraph();
    const auto signature = r.p.getRacks().computeRackStateSignature();
    const auto graph = r.p.getRacks().getRackGraph().toXmlString();
    const auto steps = r.undoSteps();

    // Joins the answers with "|", so a script that gives one answer too many fails the comparison
    // as well.
    const auto script = [&r] (const juce::String& def, const juce::String& text)
    { return r.commands.runModuleEditScript (def, text).joinIntoString ("|"); };

    // Gives the error text on failure and a plain word on success, so an input that is wrongly
    // accepted shows up as "imported" or "loaded" in the failed comparison.
    const auto readFile = [&] (Reader reader, const juce::String& text)
    {
        if (! hostile.getFile().replaceWithText (text))
            return juce::String ("could not write the file");

        // The string is shared by all file cases. Clearing it keeps a failure without a message
        // from passing on the text of the case before.
        error.clear();

        if (reader == Reader::module)
            return r.commands.importRackModule (hostile.getFile(), error).isEmpty() ? error : juce::String ("imported");

        const auto result = r.p.getRacks().getRackPresets().loadRackPreset (hostile.getFile(), synthPath, error);
        return result == rack::RackPresets::LoadResult::failed ? error : juce::String ("loaded");
    };

    const auto tenMegabytes = juce::String::repeatedString ("x", 10 * 1024 * 1024);

    // Each input is built and run only when the loop reaches it, through lambdas that refer to the
    // locals above. In the second case D2's G1 already names D1, so changing its type to module
    // would close the loop D1, D2, D1. The script of 1025 commands is one over the limit of 1024.
    const struct
    {
        const char* what;
        std::function<juce::String()> run;
        juce::String expected;
    } cases[] = {
        { "a definition set to hold itself",
          [&] { return script ("D1", R"({"op":"set","node":"G1","prop":"def","value":"D1"})"); },
          "refused: a module cannot hold itself" },
        { "a definition set to hold one that holds it",
          [&] { return script ("D2", R"({"op":"set","node":"G1","prop":"type","value":"module"})"); },
          "refused: a module cannot hold itself" },
        { "a 10 MB command", [&] { return script ("D1", R"({"op":"add","type":")" + tenMegabytes + R"("})"); },
          "refused: that script is too long" },
        { "a command nested 10,000 deep", [&] { return script ("D1", nestedText (10000)); },
          "refused: that edit is not valid JSON" },
        { "objects nested 10,000 deep",
          [&]
          {
              // These objects are balanced, unlike the brackets above: at depth 2 the text would
              // be {"a":{"a":1}}.
              return script ("D1", juce::String::repeatedString (R"({"a":)", 10000) + "1"
                                       + juce::String::repeatedString ("}", 10000));
          },
          "refused: that edit is not valid JSON" },
        { "an unknown command", [&] { return script ("D1", R"({"op":"explode"})"); }, "refused: unknown edit" },
        { "a command without an op", [&] { return script ("D1", R"({"node":"G1"})"); }, "refused: unknown edit" },
        { "a command that is no object", [&] { return script ("D1", "[1,2,3]"); }, "refused: unknown edit" },
        { "an unknown definition", [&] { return script ("D9", R"({"op":"add","type":"mix"})"); },
          "refused: no such module" },
        { "too many commands",
          [&] { return script ("D1", juce::String::repeatedString ("{\"op\":\"add\",\"type\":\"mix\"}\n", 1025)); },
          "refused: that script has more than 1024 commands" },
        { "a preset naming a library outside the catalogue",
          [&] { return readFile (Reader::preset, outsidePreset->toString()); },
          "Elsewhere is not installed here (/outside/the/catalogue/Elsewhere.vst3)" },
        { "a truncated preset",
          [&] { return readFile (Reader::preset, presetText.substring (0, presetText.length() / 2)); },
          "not a Loomwork preset" },
        { "a preset nested 10,000 deep", [&] { return readFile (Reader::preset, nestedXml ("LoomworkPreset", 10000)); },
          "not a Loomwork preset" },
        { "a 10 MB preset without a synth",
          [&] { return readFile (Reader::preset, "<LoomworkPreset v=\"1\" x=\"" + tenMegabytes + "\"/>"); },
          "the preset has no synth" },
        { "a truncated module file",
          [&] { return readFile (Reader::module, moduleText.substring (0, moduleText.length() / 2)); },
          "not a Velmora module" },
        { "a module file nested 10,000 deep",
          [&] { return readFile (Reader::module, nestedXml ("VelmoraModule", 10000)); }, "not a Velmora module" },
        { "a module file that holds itself",
          [&]
          {
              // The shortest possible loop: the only node in D1 is a module of D1.
              return readFile (Reader::module, "<VelmoraModule v=\"1\" name=\"Loop\"><Def id=\"D1\"><Node id=\"G1\" "
                                               "type=\"module\" def=\"D1\"/></Def></VelmoraModule>");
          },
          "a module cannot hold itself" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.run(), c.expected) << c.what;
        r.p.getRacks().refreshRackGraph();
        EXPECT_EQ (r.p.getRacks().computeRackStateSignature(), signature) << c.what;
        EXPECT_EQ (r.p.getRacks().getRackGraph().toXmlString(), graph) << c.what;
        EXPECT_EQ (r.undoSteps(), steps) << c.what;
        // A refused preset must not stay queued either, which the graph and the signature alone
        // might not show.
        EXPECT_FALSE (r.p.getRacks().getRackPresets().hasPendingPreset()) << c.what;
    }
}

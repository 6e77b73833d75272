/*
 * Runs the rack commands and the rack presets against a small processor and checks what they leave
 * behind. Tests that need a rack build their own CommandRack, so new cards count from G1 and the
 * undo count starts at 0 unless the test's XML brings cards of its own. A command answers through
 * its return value, with an empty id, list or false for a refusal, and through a message whose
 * text is part of what is tested. The outcome is then read back from the graph tree, the undo
 * count, the live layer settings or a saved file. Later steps often depend on ids made by earlier
 * ones, so the order of calls within a test matters.
 */
#include "processor/plugin/shell/ProcessorRackCommandRack.h"
#include "support/ProcessorTestAccess.h"
#include "support/SoundFontSynthTestSupport.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace proctest;

// A refused add must cost no undo step: three cards give three steps, and the failed fourth add
// leaves the count at 3.
TEST (ProcessorRackCommands, NodesAreAddedOneUndoStepEachWithTheEffectTheFileHolds)
{
    CommandRack r;
    juce::String message;

    // A mix takes no plug-in, so the file path is ignored and the new node has no child.
    EXPECT_EQ (r.commands.addRackNode ("mix", "/ignored", message), "G1");
    EXPECT_EQ (r.node ("G1").getNumChildren(), 0);

    const auto fx = r.commands.addRackNode ("fx", "/plugins/Both.vst3", message);
    ASSERT_EQ (fx, "G2") << message;
    const auto effect = r.node (fx);
    EXPECT_EQ ((int) effect["free"], 1);
    EXPECT_EQ ((double) effect["mix"], 1.0);
    // The file lists Synth first and Echo second. Echo is chosen, so an effect wins over an
    // earlier entry that is not one.
    EXPECT_EQ (effect.getChildWithName ("PLUGIN")["name"].toString(), "Echo");

    // Without an effect description in the file, the first entry is taken instead of the add being
    // refused. Only an empty list gives the refusal tested below.
    EXPECT_EQ (r.node (r.commands.addRackNode ("fx", "/plugins/Synths.vst3", message))
                   .getChildWithName ("PLUGIN")["name"]
                   .toString(),
               "First");
    EXPECT_EQ (r.undoSteps(), 3);

    EXPECT_EQ (r.commands.addRackNode ("fx", "/plugins/None.txt", message), "");
    EXPECT_EQ (message, "no effect found in /plugins/None.txt");
    EXPECT_EQ (r.undoSteps(), 3);
}

TEST (ProcessorRackCommands, WiringAnswersWithTheRulesTextsAndUnwiringTakesTheWireAway)
{
    CommandRack r;
    juce::String message;
    ASSERT_EQ (r.commands.addRackNode ("mix", {}, message), "G1");

    // The rows run in order on one rack: the first makes the wire that the second is refused for
    // repeating. An empty refusal text means that the wiring must succeed.
    const struct
    {
        const char *from, *fromPort, *to, *toPort, *refusal;
    } cases[] = {
        { "L2", "audio", "G1", "in", "" },
        { "L2", "audio", "G1", "in", "already wired" },
        { "L6", "audio", "G1", "in", "no such node" },
        { "L2", "notes", "G1", "in", "those ports carry different signals" },
    };

    for (const auto& c : cases)
    {
        // A successful wiring is expected to leave the message empty, so the text of the row
        // before must not linger.
        message.clear();
        EXPECT_EQ (r.commands.wireRackCards (c.from, c.fromPort, c.to, c.toPort, message),
                   juce::String (c.refusal).isEmpty())
            << c.from << " " << c.refusal;
        EXPECT_EQ (message, c.refusal);
    }

    // One step for adding G1 and one for the single wire that was accepted; the three refusals add
    // none. The edge count shows that the repeated request did not double the wire.
    EXPECT_EQ (r.undoSteps(), 2);
    EXPECT_EQ (r.view().edgesInto (r.node ("G1")["uid"].toString(), "in").size(), 1u);

    // The last argument names the kind of signal and not a port: the wire from L2 into G1's "in"
    // goes, as a third undo step.
    r.commands.unwireRackCards ("L2", "G1", "audio");
    EXPECT_TRUE (r.view().edgesInto (r.node ("G1")["uid"].toString(), "in").empty());
    EXPECT_EQ (r.undoSteps(), 3);
}

// Adding a node together with its wire is all or nothing. If the far end is missing the node must
// not stay behind, and its id stays free, which is why the second attempt still gets G1.
TEST (ProcessorRackCommands, AWiredNodeTowardsAMissingCardIsNotAdded)
{
    CommandRack r;
    juce::String message;
    juce::NamedValueSet properties;
    properties.set ("lo", 36);

    EXPECT_EQ (r.commands.addWiredRackNode ("nfilter", properties, "notes", "L5", "notes", message), "");
    EXPECT_EQ (message, "no such node");
    EXPECT_FALSE (r.node ("G1").isValid());

    message.clear();
    // Node, properties and wire together make one undo step, so a single undo would not leave an
    // unwired filter behind.
    const auto id = r.commands.addWiredRackNode ("nfilter", properties, "notes", "L2", "notes", message);
    ASSERT_EQ (id, "G1") << message;
    EXPECT_EQ ((int) r.node (id)["lo"], 36);
    EXPECT_EQ (r.undoSteps(), 1);
}

// The count of 6 further down is made up of two adds, one wire, the grouping, the unique copy and
// the renaming. The refused grouping, the unknown card G77 and its property change contribute
// nothing.
TEST (ProcessorRackCommands, GroupingNodePropertiesAndRemovalAreEachOneStep)
{
    CommandRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;

    // A layer card cannot go into a module; the refusal must come with a text, whose wording is
    // left open here.
    EXPECT_EQ (r.commands.groupRackNodesIntoModule ({ "L2" }, "Pair", message), "");
    EXPECT_FALSE (message.isEmpty());

    message.clear();
    const auto module = r.commands.groupRackNodesIntoModule ({ "G1", "G2" }, "Pair", message);
    ASSERT_FALSE (module.isEmpty()) << message;
    EXPECT_EQ (r.node (module)["type"].toString(), "module");
    // Grouping moves the cards out of the top level into the module's definition, so their old ids
    // no longer resolve there.
    EXPECT_FALSE (r.node ("G1").isValid());

    const auto unique = r.commands.makeRackModuleUnique (module);
    EXPECT_FALSE (unique.isEmpty());
    EXPECT_EQ (r.commands.makeRackModuleUnique ("G77"), "");

    EXPECT_FALSE (r.commands.setRackNodeProperty ("G77", "cc", 7));
    EXPECT_TRUE (r.commands.setRackNodeProperty (module, "name", "Renamed"));
    EXPECT_EQ (r.node (module)["name"].toString(), "Renamed");
    EXPECT_EQ (r.undoSteps(), 6);

    r.commands.removeRackNode (module);
    EXPECT_FALSE (r.node (module).isValid());
    // Undoing the removal must bring the card back as it was just before, with the new name and
    // not the one it was grouped under.
    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_EQ (r.node (module)["name"].toString(), "Renamed");
}

// Module edits are addressed by the definition's id, not by the card's, so the id is read from the
// card's "def" property first.
TEST (ProcessorRackCommands, ModuleCommandsRunTheEditLanguageAndTakeTheEffectOfAFile)
{
    CommandRack r;
    juce::String message;
    r.commands.addRackNode ("mix", {}, message);
    const auto module = r.commands.groupRackNodesIntoModule ({ "G1" }, "One", message);
    ASSERT_FALSE (module.isEmpty()) << message;
    const auto def = r.node (module)["def"].toString();

    // Not const, because the command writes the description of the plug-in it found in the file
    // back into this object.
    auto command = juce::JSON::parse (R"({"op":"add","type":"fx","file":"/plugins/Both.vst3"})");
    const auto added = r.commands.applyModuleEditCommand (def, command, message);
    ASSERT_FALSE (added.isEmpty()) << message;
    EXPECT_TRUE (command["plugin"].toString().contains ("Echo")); // the caller's command gains the plug-in

    auto missing = juce::JSON::parse (R"({"op":"add","type":"fx","file":"/plugins/None.txt"})");
    EXPECT_EQ (r.commands.applyModuleEditCommand (def, missing, message), "");
    EXPECT_EQ (message, "no effect found in /plugins/None.txt");

    // Cleared so that the text of the refusal above cannot satisfy the check that an unknown
    // operation also gives one.
    message.clear();
    auto bad = juce::JSON::parse (R"({"op":"fly"})");
    EXPECT_EQ (r.commands.applyModuleEditCommand (def, bad, message), "");
    EXPECT_FALSE (message.isEmpty());
}

TEST (ProcessorRackCommands, TheLastSegmentOfANodePath)
{
    EXPECT_EQ (rack::lastNodePathSegment ("G3.G1.G7"), "G7");
    EXPECT_EQ (rack::lastNodePathSegment ("G3"), "G3");
    // A path that ends in a dot has an empty last segment; the part before the dot is not used in
    // its place.
    EXPECT_EQ (rack::lastNodePathSegment ("G3."), "");
}

TEST (ProcessorRackCommands, PastedCardsGetFreshIdsPositionsAndTheirInnerEdges)
{
    CommandRack r;
    juce::String message;

    // Nine cards use up G1 to G9, so the pasted ones must be numbered G10 and G11.
    for (int i = 0; i < 9; ++i)
        r.commands.addRackNode ("mix", {}, message);

    ASSERT_TRUE (r.commands.wireRackCards ("G1", "out", "G2", "in", message)) << message;
    ASSERT_TRUE (r.commands.setRackNodeProperty ("G1", "gain", 0.5));

    const rack::CardPositions at { { "G1", { 100.0f, 200.0f } }, { "G2", { 10.0f, 20.0f } } };
    // Only two nodes may result from six names: the repeated G1 counts once, and the layer and the
    // rack's own "in" and "out" are passed over. The wire from G1 to G2 is the one edge carried
    // along.
    const auto clip = r.commands.copyRackCards ({ "G1", "G2", "G1", "L2", "in", "out" }, at);
    ASSERT_EQ (clip.nodes.size(), 2u);
    ASSERT_EQ (clip.edges.size(), 1u);

    const auto steps = r.undoSteps();
    const auto pasted = r.commands.pasteRackCards (clip, { 40.0f, 40.0f }, message);
    ASSERT_EQ (pasted, juce::StringArray ({ "G10", "G11" })) << message;
    // Two cards, their positions and the wire between them are pasted as one undo step.
    EXPECT_EQ (r.undoSteps(), steps + 1);
    EXPECT_EQ ((double) r.node ("G10")["gain"], 0.5);
    EXPECT_EQ (r.view().edgesInto (r.node ("G11")["uid"].toString(), "in").size(), 1u);

    auto layout = r.p.getRacks().getRackGraph().getChildWithName ("Layout");
    const auto record = layout.getChildWithProperty ("id", "G10");
    // A pasted card lands at its copied place plus the offset: 100 + 40 = 140 across and 200 + 40
    // = 240 down.
    EXPECT_EQ ((double) record["x"], 140.0);
    EXPECT_EQ ((double) record["y"], 240.0);

    message.clear();
    // An empty clipboard is told apart from a selection with nothing usable in it: the first says
    // "nothing copied", the second, with a layer and an unknown card, "nothing to duplicate".
    EXPECT_TRUE (r.commands.pasteRackCards ({}, {}, message).isEmpty());
    EXPECT_EQ (message, "nothing copied");

    message.clear();
    EXPECT_TRUE (r.commands.duplicateRackCards ({ "L2", "G99" }, at, {}, message).isEmpty());
    EXPECT_EQ (message, "nothing to duplicate");
}

// Duplicating differs from pasting in that the copy is wired to the surroundings of the original.
// With L2 feeding G1 and G1 feeding G2, the copy G3 gets both wires, so G2 ends up with two
// inputs.
TEST (ProcessorRackCommands, ADuplicatedCardKeepsItsSoundsWayOutButTakesOverNoNotes)
{
    CommandRack r;
    juce::String message;
    r.commands.addRackNode ("mix", {}, message);
    r.commands.addRackNode ("mix", {}, message);
    ASSERT_TRUE (r.commands.wireRackCards ("L2", "audio", "G1", "in", message)) << message;
    ASSERT_TRUE (r.commands.wireRackCards ("G1", "out", "G2", "in", message)) << message;

    const auto copies =
        r.commands.duplicateRackCards ({ "G1" }, { { "G1", { 5.0f, 6.0f } } }, { 30.0f, 0.0f }, message);
    ASSERT_EQ (copies, juce::StringArray ({ "G3" })) << message;

    const auto g = r.view();
    const auto uid = r.node ("G3")["uid"].toString();
    EXPECT_EQ (g.edgesInto (uid, "in").size(), 1u); // fed by layer 2 as the original is
    EXPECT_EQ (g.edgesFrom (uid, "out").size(), 1u); // feeds the same mix with its sound
    EXPECT_EQ (g.edgesInto (r.node ("G2")["uid"].toString(), "in").size(), 2u);

    auto layout = r.p.getRacks().getRackGraph().getChildWithName ("Layout");
    // The call also stores the place it was given for the original, here 5, and puts the copy at
    // that place plus the offset: 5 + 30 = 35.
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G1")["x"], 5.0);
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G3")["x"], 35.0);
}

// Notes are treated differently from sound when a card is duplicated: the copy keeps the wire into
// it but gets none out, so the layer is not sent notes by both filters. The chain built here is G2
// to G1 to L2.
TEST (ProcessorRackCommands, ADuplicatedNoteModuleKeepsItsInputButFeedsNoLayer)
{
    CommandRack r;
    juce::String message;
    ASSERT_EQ (r.commands.addWiredRackNode ("nfilter", {}, "notes", "L2", "notes", message), "G1") << message;
    ASSERT_EQ (r.commands.addRackNode ("nfilter", {}, message), "G2") << message;
    ASSERT_TRUE (r.commands.wireRackCards ("G2", "notes", "G1", "notes", message)) << message;

    ASSERT_EQ (r.commands.duplicateRackCards ({ "G1" }, {}, {}, message), juce::StringArray ({ "G3" })) << message;
    const auto g = r.view();
    const auto copy = r.node ("G3")["uid"].toString();
    EXPECT_EQ (g.edgesInto (copy, "notes").size(), 1u) << "fed by the card that feeds the original";
    EXPECT_TRUE (g.edgesFrom (copy, "notes").empty()) << "the layer's notes stay the original's";
    EXPECT_EQ (g.edgesFrom (r.node ("G1")["uid"].toString(), "notes").size(), 1u);

    // Pasted rather than duplicated, the two cards keep the wire between them and none to the layer
    const auto clip = r.commands.copyRackCards ({ "G2", "G1" }, { { "G1", { 100.0f, 200.0f } } });
    ASSERT_EQ (clip.edges.size(), 3u); // G2 -> G1, G1 -> L2 and G2 -> G3
    // New ids follow the order in which the cards were copied: G2 becomes G4 and G1 becomes G5. Of
    // the three edges in the clip only the one with both ends in the clip is made again.
    ASSERT_EQ (r.commands.pasteRackCards (clip, { 40.0f, 40.0f }, message), juce::StringArray ({ "G4", "G5" }))
        << message;
    const auto after = r.view();
    const auto pastedFilter = r.node ("G5")["uid"].toString();
    EXPECT_EQ (after.edgesInto (pastedFilter, "notes").size(), 1u);
    EXPECT_TRUE (after.edgesFrom (pastedFilter, "notes").empty());
    EXPECT_TRUE (after.edgesFrom (r.node ("G4")["uid"].toString(), "notes").size() == 1u) << "only to G5";

    // A duplicate stores the source card's place again: its older record is replaced, not added to
    for (const auto x : { 7.0f, 9.0f })
        ASSERT_EQ (r.commands.duplicateRackCards ({ "G1" }, { { "G1", { x, 8.0f } } }, {}, message).size(), 1)
            << message;

    auto layout = r.p.getRacks().getRackGraph().getChildWithName ("Layout");
    int records = 0;

    for (const auto& record : layout)
        records += record["id"].toString() == "G1" ? 1 : 0;

    EXPECT_EQ (records, 1);
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G1")["x"], 9.0);
    // The clip keeps the place given when it was copied, 100, so G5 stands at 100 + 40 = 140 even
    // though G1 has since been stored at 7 and then 9.
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G5")["x"], 140.0) << "G1's place moved by the offset";
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G4")["x"], 40.0) << "no place given: the offset";
}

// A module card is only a reference to a definition. Here neither the clip nor the rack holds D42,
// so the card is dropped, and as nothing else is left the paste is refused without an undo step.
TEST (ProcessorRackCommands, AModuleWithoutItsDefinitionIsNotPasted)
{
    CommandRack r;
    rack::RackClipboard clip;
    juce::ValueTree module ("Node");
    module.setProperty ("uid", "n9", nullptr);
    module.setProperty ("type", "module", nullptr);
    module.setProperty ("def", "D42", nullptr);
    // Nodes and positions are parallel lists, so a node added by hand needs a position entry as
    // well.
    clip.nodes.push_back (module);
    clip.positions.push_back ({});

    juce::String message;
    EXPECT_TRUE (r.commands.pasteRackCards (clip, {}, message).isEmpty());
    // The clip does hold a node, hence "nothing to paste" and not the "nothing copied" of an empty
    // clip.
    EXPECT_EQ (message, "nothing to paste");
    EXPECT_EQ (r.undoSteps(), 0);
}

TEST (ProcessorRackCommands, ModuleFilesRoundTripAndStrangeFilesAreRefused)
{
    CommandRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    const auto module = r.commands.groupRackNodesIntoModule ({ "G1", "G2" }, "Pair", message);
    ASSERT_FALSE (module.isEmpty()) << message;

    const juce::TemporaryFile temp (".vlmodule");
    const auto file = temp.getFile();
    ASSERT_TRUE (r.commands.exportRackModule (module, file, message)) << message;
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));

    // Both an unknown id and an existing card that is no module get the same text. The target is
    // the file already written, so that its content can show whether a refusal touches it.
    EXPECT_FALSE (r.commands.exportRackModule ("G77", file, message));
    EXPECT_EQ (message, "no such module");
    EXPECT_FALSE (r.commands.exportRackModule ("L2", file, message));
    EXPECT_EQ (message, "no such module");
    EXPECT_EQ (file.loadFileAsString(), text); // a refused export leaves the file as it was

    // Importing the same file twice must give two independent definitions, both different from the
    // one exported. Otherwise an edit of one imported module would change the others too.
    const auto first = r.commands.importRackModule (file, message);
    const auto second = r.commands.importRackModule (file, message);
    ASSERT_FALSE (first.isEmpty()) << message;
    ASSERT_FALSE (second.isEmpty()) << message;
    EXPECT_EQ (r.node (first)["name"].toString(), "Pair");
    EXPECT_NE (r.node (first)["def"], r.node (second)["def"]);
    EXPECT_NE (r.node (first)["def"], r.node (module)["def"]);

    const auto g = r.view();
    const auto a = rack::graph::findDefinition (g, r.node (first)["def"].toString());
    const auto b = rack::graph::findDefinition (g, r.node (module)["def"].toString());
    ASSERT_TRUE (a.isValid() && b.isValid());
    // Compares only the number of children in the two definitions; their ids are expected to
    // differ.
    EXPECT_EQ (a.getNumChildren(), b.getNumChildren());

    const juce::TemporaryFile other (".xml");
    // Well-formed XML with another root, text that is not XML, and the right tag name cut off
    // before it closes: all three get the same answer.
    const juce::String strange[] = { "<LoomworkPreset v=\"1\"/>", "not xml at all", "<VelmoraModule" };

    for (const auto& s : strange)
    {
        other.getFile().replaceWithText (s);
        message.clear();
        EXPECT_EQ (r.commands.importRackModule (other.getFile(), message), "") << s;
        EXPECT_EQ (message, "not a Velmora module");
    }

    // A module without any definition adds nothing and says nothing; one that holds itself is refused.
    const auto steps = r.undoSteps();
    other.getFile().replaceWithText ("<VelmoraModule v=\"1\" name=\"Empty\"/>");
    message.clear();
    EXPECT_EQ (r.commands.importRackModule (other.getFile(), message), "");
    EXPECT_EQ (message, "");

    // The definition D1 contains a module node that refers to D1 again, so expanding it would
    // never end. It must be refused before anything is added, which the unchanged undo count
    // confirms.
    other.getFile().replaceWithText ("<VelmoraModule v=\"1\" name=\"Loop\"><Def id=\"D1\">"
                                     "<Node id=\"G1\" type=\"module\" def=\"D1\"/></Def></VelmoraModule>");
    EXPECT_EQ (r.commands.importRackModule (other.getFile(), message), "");
    EXPECT_EQ (message, "a module cannot hold itself");
    EXPECT_EQ (r.undoSteps(), steps);
}

// The device cards come from the restored state here, not from commands, and the checks read the
// layer's live settings, which have to be derived from the edges when the rack is built.
TEST (ProcessorRackCommands, DeviceInputCardsSetTheLayersInputMasks)
{
    const auto graph = juce::String ("<Graph><Node id=\"G1\" type=\"devin\" src=\"3\"/><Node id=\"G2\" type=\"devin\"/>"
                                     "<Edge from=\"G1\" fromPort=\"notesch3\" to=\"L2\" toPort=\"notes\"/>"
                                     "<Edge from=\"G1\" fromPort=\"notesch5\" to=\"L2\" toPort=\"notes\"/>"
                                     "<Edge from=\"G2\" fromPort=\"notes\" to=\"in\" toPort=\"notes\"/></Graph>");
    CommandRack r (graph);
    auto& settings = VelmoraAudioProcessorTestAccess::rackLayer (r.p, 2).settings;
    // The node's src of 3 becomes bit 3, so the mask is 8.
    EXPECT_EQ (settings.forcedSources.load(), 1u << 3);
    // Two edges from the same source are joined in one mask and do not replace each other:
    // notesch3 sets bit 3 and notesch5 bit 5, giving 8 + 32 = 40. The number in the port name is
    // the bit number itself, without subtracting one.
    EXPECT_EQ (settings.sourceLaneMasks[3].load(), (1u << 3) | (1u << 5));
    EXPECT_EQ (settings.removedSources.load(), 1u << 3); // G2 (source 1) feeds the main input
}

TEST (ProcessorRackPresets, APresetOfTheLoadedSynthAppliesAtOnceAndAnotherSynthWaits)
{
    CommandRack r;
    juce::String error, synthPath;
    const juce::TemporaryFile temp (".loomwork");
    const auto file = temp.getFile();

    // A preset has to name the synth of the main layer, so saving is refused until one is loaded.
    EXPECT_FALSE (r.p.getRacks().getRackPresets().saveRackPreset (file, error));
    EXPECT_EQ (error, "nothing to save - load a synth in Loomwork first");

    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    ASSERT_TRUE (r.p.getRacks().getRackPresets().saveRackPreset (file, error)) << error;
    auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->hasTagName ("LoomworkPreset"));
    EXPECT_NE (saved->getChildByName ("Layer1Synth")->getChildByName ("PLUGIN"), nullptr);
    EXPECT_TRUE (saved->getChildByName ("Layer1Synth")->hasAttribute ("state"));
    EXPECT_NE (saved->getChildByName ("Loomwork"), nullptr);

    // Switched off by hand so that the check after loading proves that the preset turned it on
    // again.
    r.p.getRacks().getRackDocument().rackDrivesSound.store (false);
    EXPECT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (file, synthPath, error),
               rack::RackPresets::LoadResult::applied);
    EXPECT_TRUE (r.p.getRacks().getRackDocument().rackDrivesSound.load());
    // Lets the message loop run for 50 ms, giving queued messages time to be handled before layer
    // 2 is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (r.p.getRacks().getRackDocument().layers[2].inUse);

    // A preset of another synth waits for it; another synth loading drops it.
    const juce::TemporaryFile otherSynth (".vst3");
    otherSynth.getFile().replaceWithText ("x");
    // Points into the tree owned by saved, which must therefore outlive the later changes. The
    // changes reach the loader only once the tree has been written to the file again.
    auto* plugin = saved->getChildByName ("Layer1Synth")->getChildByName ("PLUGIN");
    plugin->setAttribute ("file", otherSynth.getFile().getFullPathName());
    ASSERT_TRUE (file.replaceWithText (saved->toString()));

    // Only a synth file that a scan folder or the catalogue holds is handed on to be loaded.
    EXPECT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (file, synthPath, error),
               rack::RackPresets::LoadResult::failed);
    // The text begins with the name stored in the preset. Only the file attribute was changed, so
    // it still says SoundFont.
    EXPECT_EQ (error, "SoundFont is not in a scan folder or the catalogue - scan it first");
    EXPECT_FALSE (r.p.getRacks().getRackPresets().hasPendingPreset());
    const auto synthFolder = otherSynth.getFile().getParentDirectory();
    // The folder is captured by value because the host keeps this function and calls it later.
    // With the folder listed, the same preset file passes the check it failed above.
    r.p.getSoundSources().getSynthHost().getScanFolders = [synthFolder]
    { return juce::Array<juce::File> { synthFolder }; };

    // The preset is not applied yet: the caller gets the path of the synth to load, and the preset
    // stays pending until it is applied, after which nothing is pending any more.
    EXPECT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (file, synthPath, error),
               rack::RackPresets::LoadResult::needsSynth);
    EXPECT_EQ (synthPath, otherSynth.getFile().getFullPathName());
    EXPECT_TRUE (r.p.getRacks().getRackPresets().hasPendingPreset());
    r.p.getRacks().getRackPresets().applyPendingPreset();
    EXPECT_FALSE (r.p.getRacks().getRackPresets().hasPendingPreset());

    // A file that does not exist is reported as not installed, a different text from that for an
    // existing file outside the scan folders.
    plugin->setAttribute ("file", "/nowhere/Gone.vst3");
    plugin->setAttribute ("name", "Gone");
    ASSERT_TRUE (file.replaceWithText (saved->toString()));
    EXPECT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (file, synthPath, error),
               rack::RackPresets::LoadResult::failed);
    EXPECT_EQ (error, "Gone is not installed here (/nowhere/Gone.vst3)");

    // The first two rows fail on the root element. The others have the right root but no synth:
    // one lacks the Layer1Synth element, the other has it without a PLUGIN inside.
    const struct
    {
        const char *text, *error;
    } refused[] = {
        { "<VelmoraModule/>", "not a Loomwork preset" },
        { "garbage", "not a Loomwork preset" },
        { "<LoomworkPreset><Loomwork/></LoomworkPreset>", "the preset has no synth" },
        { "<LoomworkPreset><Layer1Synth/></LoomworkPreset>", "the preset has no synth" },
    };

    for (const auto& c : refused)
    {
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (file, synthPath, error),
                   rack::RackPresets::LoadResult::failed);
        EXPECT_EQ (error, c.error) << c.text;
    }
}

// With the main layer left out, the next layer has to take its place, since a preset needs a main
// synth. Layer 2's Recorder is therefore written as Layer1Synth, and the first layer element in
// the rack part gets index 0.
TEST (ProcessorRackPresets, WritingWithoutTheMainLayerPromotesLayerTwoAndTouchesNoOtherFile)
{
    CommandRack r;
    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    // Only picks an unused name in the temporary folder; the directory itself is made by the next
    // step.
    const auto folder = juce::File::createTempFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto destination = folder.getChildFile ("Mine.loomwork");
    const auto neighbour = folder.getChildFile ("Mine-before.xml");
    ASSERT_TRUE (neighbour.replaceWithText ("someone else's"));

    juce::String error;
    ASSERT_TRUE (r.p.getRacks().getRackPresets().writeRackPresetWithoutMainLayer (destination, error)) << error;
    EXPECT_EQ (neighbour.loadFileAsString(), "someone else's");
    // Exactly the preset and its neighbour: no helper or backup file may remain beside the
    // destination.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    auto written = juce::parseXML (destination);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getChildByName ("Layer1Synth")->getChildByName ("PLUGIN")->getStringAttribute ("name"),
               "Recorder");
    EXPECT_EQ (written->getChildByName ("Loomwork")->getChildByName ("Layer")->getIntAttribute ("i", -1), 0);
    folder.deleteRecursively();
}

// A monitor refers to its source card by id, so a copy has to decide what it watches. Pasted with
// its source it follows the new copy, pasted alone it watches nothing, and duplicated it goes on
// watching the original.
TEST (ProcessorRackCommands, PastedMonitorsWatchWhatWasPastedWithThem)
{
    CommandRack r ("<Monitor id=\"1\" from=\"G1\" port=\"0\"/><Monitor id=\"5\" from=\"G1\" port=\"0\"/>"
                   "<Graph><Node id=\"G1\" type=\"mix\"/></Graph>");
    ASSERT_TRUE (r.node ("G1").isValid());
    juce::String message;

    const auto both = r.commands.copyRackCards ({ "G1", "M1" }, {});
    ASSERT_EQ (both.nodes.size(), 2u);
    const auto pasted = r.commands.pasteRackCards (both, {}, message);
    // Monitors are numbered on from the highest id in use: with 1 and 5 present the next is 6, and
    // the gap at 2 is not filled.
    ASSERT_EQ (pasted, juce::StringArray ({ "G2", "M6" })) << message;

    const auto monitorOf = [&r] (int id)
    {
        for (const auto& m : r.view().nodesOfType ("monitor"))
            if ((int) m["id"] == id)
                return m;

        // An invalid tree reads as an empty text and as 0 for a number. The port check of -1 below
        // therefore cannot pass on a monitor that was not found.
        return juce::ValueTree();
    };

    EXPECT_EQ (monitorOf (6)["from"].toString(), "G2");

    const auto alone = r.commands.copyRackCards ({ "M1" }, {});
    ASSERT_EQ (r.commands.pasteRackCards (alone, {}, message), juce::StringArray ({ "M7" })) << message;
    EXPECT_EQ (monitorOf (7)["from"].toString(), "");
    EXPECT_EQ ((int) monitorOf (7)["port"], -1);

    ASSERT_EQ (r.commands.duplicateRackCards ({ "M1" }, {}, {}, message), juce::StringArray ({ "M8" })) << message;
    EXPECT_EQ (monitorOf (8)["from"].toString(), "G1");
}

// The stored state of an effect may be older than what its running plug-in holds. Copying,
// grouping and storing all have to ask the live plug-in, which the test shows by changing the
// state behind the commands' back.
TEST (ProcessorRackCommands, CopiesAndModuleDefinitionsTakeTheEffectsLiveStates)
{
    CommandRack r;
    juce::String message;
    ASSERT_EQ (r.commands.addRackNode ("fx", "/plugins/Both.vst3", message), "G1") << message;

    // Live effects are found by node path: "G1" for a card at the top level, and the module card's
    // id, a dot and the inner id for one inside a module.
    const auto live = [&r] (const juce::String& key)
    {
        const auto& effects = VelmoraAudioProcessorTestAccess::moduleEffects (r.p);
        const auto it = effects.find (key);
        return it != effects.end() ? it->second.plugin.get() : nullptr;
    };

    auto* effect = live ("G1");
    ASSERT_NE (effect, nullptr);
    const juce::String now ("live sound");
    effect->setStateInformation (now.toRawUTF8(), (int) now.getNumBytesAsUTF8());

    const auto clip = r.commands.copyRackCards ({ "G1" }, {});
    ASSERT_EQ (clip.nodes.size(), 1u);
    juce::MemoryBlock copied;
    // The state is kept in the text form of juce::MemoryBlock, which starts with the size and is
    // not standard Base64, so the same class has to decode it.
    ASSERT_TRUE (copied.fromBase64Encoding (clip.nodes[0]["state"].toString()));
    EXPECT_EQ (copied.toString(), now);

    const auto module = r.commands.groupRackNodesIntoModule ({ "G1" }, "Box", message);
    ASSERT_FALSE (module.isEmpty()) << message;
    // Looked up afresh because the effect now lives under a path inside the module; the pointer
    // from before the grouping is not used again.
    auto* inner = live (module + ".G1");
    ASSERT_NE (inner, nullptr);
    const juce::String later ("later sound");
    inner->setStateInformation (later.toRawUTF8(), (int) later.getNumBytesAsUTF8());

    r.commands.storeModulePluginStates ("G77"); // another card: nothing handled
    r.commands.storeModulePluginStates (module);
    const auto def = rack::graph::findDefinition (r.view(), r.node (module)["def"].toString());
    juce::MemoryBlock stored;
    ASSERT_TRUE (stored.fromBase64Encoding (def.getChildWithProperty ("id", "G1")["state"].toString()));
    EXPECT_EQ (stored.toString(), later);
}

// Two cards can share one definition while each runs its own plug-in, but the definition has room
// for one state only. The test fixes whose state is stored when both differ.
TEST (ProcessorRackCommands, OfTwoInstancesOfOneDefinitionTheFirstKeyOrTheNamedCardGivesTheState)
{
    CommandRack r;
    juce::String message;
    ASSERT_EQ (r.commands.addRackNode ("fx", "/plugins/Both.vst3", message), "G1") << message;
    const auto first = r.commands.groupRackNodesIntoModule ({ "G1" }, "Box", message);
    ASSERT_FALSE (first.isEmpty()) << message;
    // The pasted module card keeps the definition of the original, which the assertion on both def
    // properties confirms; a copy with its own definition would defeat the test.
    const auto pasted = r.commands.pasteRackCards (r.commands.copyRackCards ({ first }, {}), {}, message);
    ASSERT_EQ (pasted.size(), 1) << message;
    const auto second = pasted[0];
    ASSERT_EQ (r.node (first)["def"].toString(), r.node (second)["def"].toString()) << "one definition";
    // The "first sound" expected below depends on this order. Keys compare as text, so a longer
    // number need not sort last: "G10" comes before "G2".
    ASSERT_LT (first + ".G1", second + ".G1");

    // Returns nothing because a fatal assertion needs a void function; a failure leaves this
    // lambda and not the test.
    const auto setLive = [&r] (const juce::String& key, const juce::String& text)
    {
        const auto& effects = VelmoraAudioProcessorTestAccess::moduleEffects (r.p);
        const auto it = effects.find (key);
        ASSERT_TRUE (it != effects.end() && it->second.plugin != nullptr) << key;
        it->second.plugin->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    };

    setLive (first + ".G1", "first sound");
    setLive (second + ".G1", "second sound");

    // Reading through the first card is enough for both instances, since they share the
    // definition.
    const auto stored = [&r, &first]
    {
        const auto def = rack::graph::findDefinition (r.view(), r.node (first)["def"].toString());
        juce::MemoryBlock block;
        block.fromBase64Encoding (def.getChildWithProperty ("id", "G1")["state"].toString());
        return block.toString();
    };

    // An empty id stands for every module card, while a given id limits the storing to that card's
    // own instance.
    r.commands.storeModulePluginStates ({});
    EXPECT_EQ (stored(), "first sound") << "the instance whose key comes first";

    r.commands.storeModulePluginStates (second);
    EXPECT_EQ (stored(), "second sound") << "only the named card's instance";
}

// The state says srcs="2", yet bySrc="1" overrules it and the layer takes all sixteen bits,
// 0xffff. That reading must happen once, on restoring; if it were applied again after an edit, the
// new value would be lost.
TEST (ProcessorRackCommands, ARestoredRackRoutedBySourceTakesALayersSourcesEditedAfterwards)
{
    CommandRack r;
    const auto xml = "<Loomwork on=\"1\" bySrc=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\"/>"
                     "<Layer i=\"2\" copies=\"2\" srcs=\"2\" share=\"-1\">"
                     + pluginXml (racktest::describe ("Recorder")) + "</Layer></Loomwork>";
    const auto e = juce::parseXML (xml);
    ASSERT_NE (e, nullptr);
    r.p.applyRackStateElement (*e);
    r.p.getRacks().resetRackGraph();
    ASSERT_EQ (r.p.getRacks().getRackLayer (2).settings.srcs.load(), 0xffffu) << "read by source: every source";

    // The restored rack is the one the graph shows; an edit of the layer's sources afterwards is taken as made
    ASSERT_TRUE (r.commands.setRackNodeProperty ("L2", "srcs", 5));
    EXPECT_EQ (r.p.getRacks().getRackLayer (2).settings.srcs.load(), 5u);

    // Routing by source is never written: the save holds the sources the layers play with
    juce::MemoryBlock block;
    // Goes through the whole processor state as a host would save it, so what is checked is the
    // written form and not the live setting.
    r.p.getStateInformation (block);
    const auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (root, nullptr);
    const auto* saved = root->getChildByName ("Loomwork");
    ASSERT_NE (saved, nullptr);
    EXPECT_FALSE (saved->hasAttribute ("bySrc"));
    ASSERT_NE (saved->getChildByAttribute ("i", "2"), nullptr);
    EXPECT_EQ (saved->getChildByAttribute ("i", "2")->getIntAttribute ("srcs"), 5);
}

TEST (ProcessorRackPresets, APresetAndAModuleFileBringTheRackIntoAFreshInstance)
{
    const juce::TemporaryFile presetFile (".loomwork"), moduleFile (".vlmodule");
    juce::String error, synthPath;
    std::unique_ptr<juce::XmlElement> before;
    juce::String moduleName;

    {
        // The first processor lives only in this block. By the time the second one is built, just
        // the two files and the copied XML remain, so nothing can be carried over through shared
        // objects.
        CommandRack a;
        ASSERT_TRUE (proctest::loadSoundFontSynth (a.p));
        ASSERT_TRUE (a.addTwoWiredMixes (error)) << error;
        const auto module = a.commands.groupRackNodesIntoModule ({ "G1", "G2" }, "Pair", error);
        ASSERT_FALSE (module.isEmpty()) << error;
        ASSERT_TRUE (a.commands.exportRackModule (module, moduleFile.getFile(), error)) << error;
        ASSERT_TRUE (a.p.getRacks().getRackPresets().saveRackPreset (presetFile.getFile(), error)) << error;
        juce::XmlElement parent ("Velmora");
        a.p.writeRackState (parent, false);
        // A deep copy, because the parent element is destroyed at the end of the block.
        before = std::make_unique<juce::XmlElement> (*parent.getChildByName ("Loomwork"));
    }

    CommandRack b;
    ASSERT_TRUE (proctest::loadSoundFontSynth (b.p));
    ASSERT_EQ (b.p.getRacks().getRackPresets().loadRackPreset (presetFile.getFile(), synthPath, error),
               rack::RackPresets::LoadResult::applied)
        << error;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    juce::XmlElement parent ("Velmora");
    b.p.writeRackState (parent, false);
    ASSERT_NE (parent.getChildByName ("Loomwork"), nullptr);
    // An empty description means that no difference was found. The comparison has to come before
    // the module import, which adds a card to the rack.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*before, *parent.getChildByName ("Loomwork"), {}), "");

    const auto imported = b.commands.importRackModule (moduleFile.getFile(), error);
    ASSERT_FALSE (imported.isEmpty()) << error;
    EXPECT_EQ (b.node (imported)["name"].toString(), "Pair");
}

TEST (ProcessorRackCommands, UnwiringTakesTheWiresBetweenTwoCardsOnlyAndMissingOnesChangeNothing)
{
    CommandRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    ASSERT_EQ (r.commands.addRackNode ("mix", {}, message), "G3");
    ASSERT_TRUE (r.commands.wireRackCards ("G1", "out", "G3", "in", message)) << message;
    const auto steps = r.undoSteps();

    // Builds a new view for each question, so the count reflects the edits made so far.
    const auto into = [&r] (const char* id) { return r.view().edgesInto (r.node (id)["uid"].toString(), "in").size(); };

    // G2 and G3 are both fed by G1 but not joined to each other. The call must neither remove
    // those wires nor record an empty undo step.
    r.commands.unwireRackCards ("G2", "G3", "audio"); // no wire between them
    EXPECT_EQ (r.undoSteps(), steps);
    EXPECT_EQ (into ("G2"), 1u);
    EXPECT_EQ (into ("G3"), 1u);

    // Only the wire to G2 goes; the one from the same output to G3 has to survive.
    r.commands.unwireRackCards ("G1", "G2", "audio");
    EXPECT_EQ (into ("G2"), 0u);
    EXPECT_EQ (into ("G3"), 1u);
    EXPECT_EQ (r.undoSteps(), steps + 1);
}

// Each call copies the definition the card uses at that moment, so the second copy is made from
// the first. If the original were D1, the copies would be D2 and D3.
TEST (ProcessorRackCommands, EachUniqueCopyOfAModuleTakesTheNextIdAndOneMoreSuffix)
{
    CommandRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    const auto module = r.commands.groupRackNodesIntoModule ({ "G1", "G2" }, "Pair", message);
    ASSERT_FALSE (module.isEmpty()) << message;
    const auto first = r.node (module)["def"].toString();

    const auto once = r.commands.makeRackModuleUnique (module);
    const auto twice = r.commands.makeRackModuleUnique (module);
    ASSERT_TRUE (once.startsWith ("D") && twice.startsWith ("D"));
    EXPECT_EQ (once.substring (1).getIntValue(), first.substring (1).getIntValue() + 1);
    EXPECT_EQ (twice.substring (1).getIntValue(), once.substring (1).getIntValue() + 1);
    EXPECT_EQ (r.node (module)["def"].toString(), twice);
    // The suffix is appended to the current name and not counted up: "Pair" becomes "Pair 2", then
    // "Pair 2 2".
    EXPECT_EQ (r.node (module)["name"].toString(), "Pair 2 2");

    const auto defs = r.p.getRacks().getRackGraph().getChildWithName ("Defs");
    // Earlier definitions stay in the rack under their own names although the card has moved on to
    // the newest one.
    EXPECT_EQ (defs.getChildWithProperty ("id", once)["name"].toString(), "Pair 2");
    EXPECT_EQ (defs.getChildWithProperty ("id", first)["name"].toString(), "Pair");
}

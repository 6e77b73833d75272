// Module cards on a real processor and rack: the card menu, the module files, the menus inside a module, the
// macros and their ranges, and the macro lanes of the roll.

#include "processor/plugin/shell/ProcessorRackCommandRack.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/loomwork/LoomworkModuleActions.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <gtest/gtest.h>

namespace loomworkmoduleactionstest
{
using namespace velmora::processor;

/** The command rack with the module actions, a record of their status lines and hook calls, and effects with one
    parameter ("Cutoff"). */
struct ModuleRack : proctest::CommandRack
{
    // Both keep the order of arrival; the tests join them with "|" to compare the whole record at
    // once.
    juce::StringArray statuses, calls;
    // The status callback writes into the list above, which is therefore declared first. Its
    // second argument is not recorded.
    LoomworkModuleActions actions { p, [this] (const juce::String& text, int) { statuses.add (text); } };

    ModuleRack()
    {
        // Set before a test adds its first effect, as the effects the factory makes take their
        // parameters from this list.
        factory.effectParameters = { "Cutoff" };
        actions.hooks.openModule = [this] (const juce::String& card, const juce::String& def)
        { calls.add ("open " + card + " " + def); };
        // Neither hook does anything but write a line, so a test sees which card, definition and
        // macro were asked for while the rack stays as it was.
        actions.hooks.askMacroName =
            [this] (const juce::String& def, const juce::String& macro, const juce::String& name)
        { calls.add ("rename " + def + " " + macro + " " + name); };
    }

    /** A module card of one mix named name; its card id. */
    juce::String addMixModule (const juce::String& name)
    {
        juce::String message;
        EXPECT_FALSE (commands.addRackNode ("mix", {}, message).isEmpty()) << message;
        // Takes the last mix in the view for the one just added and groups it by its legacy id.
        const auto card =
            commands.groupRackNodesIntoModule ({ view().nodesOfType ("mix").back()["legacy"] }, name, message);
        EXPECT_FALSE (card.isEmpty()) << message;
        return card;
    }

    /** A module card holding one effect; its card id. */
    juce::String addEffectModule()
    {
        juce::String message;
        // The path stands for a plugin the test factory provides. The id that comes back is
        // grouped at once, so the module holds this effect.
        const auto fx = commands.addRackNode ("fx", "/plugins/Both.vst3", message);
        EXPECT_FALSE (fx.isEmpty()) << message;
        const auto card = commands.groupRackNodesIntoModule ({ fx }, "Box", message);
        EXPECT_FALSE (card.isEmpty()) << message;
        return card;
    }

    // Linked copies are cards with the same "def", so comparing two results tells whether two
    // cards are linked.
    juce::String defOf (const juce::String& card) { return node (card)["def"].toString(); }
    // Looked up anew on each call, so that a test sees the definition as the last command left it.
    juce::ValueTree def (const juce::String& defId) { return rack::graph::findDefinition (view(), defId); }

    // Names run from "Knob 1" to "Knob n" and go through the same JSON command path as other
    // module edits. A failed ASSERT leaves just this helper; the test that called it goes on.
    void addMacros (const juce::String& defId, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::String message;
            auto command = juce::JSON::parse (R"({"op":"macro_add","name":"Knob )" + juce::String (i + 1) + "\"}");
            ASSERT_FALSE (commands.applyModuleEditCommand (defId, command, message).isEmpty()) << message;
        }
    }

    /** The only effect inside modules: its path and its instance. */
    std::pair<juce::String, juce::AudioProcessor*> moduleEffect()
    {
        // The instance belongs to the rack. Counting undo steps makes effects anew, so a test that
        // uses the pointer fetches it after newSteps. Without an effect the pointer is null, which
        // the tests assert on before going further.
        const auto& effects = p.getRacks().routingCompiler.getModuleEffects();
        EXPECT_EQ (effects.size(), 1u);
        return effects.empty() ? std::make_pair (juce::String(), (juce::AudioProcessor*) nullptr)
                               : std::make_pair (effects.begin()->first, effects.begin()->second.plugin.get());
    }

    /** The rack undo steps made since the last call (the history is then forgotten). */
    int newSteps()
    {
        // The count comes before the clearing, or it would be zero. Since the history is gone
        // afterwards, a test can no longer undo what it did before this call.
        const auto n = undoSteps();
        p.getRacks().getRackUndoManager().clearUndoHistory();
        return n;
    }

    /** The first inner node of a definition of this type. */
    juce::String innerNode (const juce::String& defId, const juce::String& type)
    {
        // Looks at the direct children in their order and gives an empty id when none has the
        // type, which the tests use to show that a node is absent or was removed.
        for (const auto& child : def (defId))
            if (child.hasType ("Node") && child["type"].toString() == type)
                return child["id"];

        return {};
    }

    /** A definition as text without its id: what its nodes, wires, macros and maps are. */
    static juce::String describe (const juce::ValueTree& definition)
    {
        // Works on a copy, as removing properties from the live tree would change the rack. The
        // definition's own name goes as well as its id; names further down, such as those of
        // macros, stay and are compared.
        auto copy = definition.createCopy();
        copy.removeProperty ("id", nullptr);
        copy.removeProperty ("name", nullptr);
        return copy.toXmlString (juce::XmlElement::TextFormat().singleLine());
    }
};

//==================================================================================================================
// The module card menu and module files

TEST (LoomworkModuleCardMenu, ListsItsItemsAndAtMostTwentyMacrosToDraw)
{
    ModuleRack r;
    EXPECT_TRUE (r.actions.buildModuleCardMenu ("L2").isEmpty());

    const auto card = r.addMixModule ("Lead");
    // Five more than the menu shows, so that the limit is what ends the list.
    r.addMacros (r.defOf (card), 25);
    const auto menu = r.actions.buildModuleCardMenu (card);

    ASSERT_FALSE (menu.isEmpty());
    EXPECT_EQ (menu.items.front().text, "Module  -  Lead  (its linked copies share it)");

    // A macro's drawing item is 600 + its index: 600 is the first and 619 the twentieth, so 620
    // would be the twenty-first and must be missing.
    for (const auto id : { 1, 2, 3, 4, 5, 600, 619 })
        EXPECT_NE (menu.find (id), nullptr) << id;

    EXPECT_EQ (menu.find (620), nullptr);
    EXPECT_EQ (menu.find (600)->text, "Draw Knob 1 in the roll  (a lane drives it)");
    EXPECT_EQ (menu.find (3)->text, "Save to my modules...");
}

TEST (LoomworkModuleCardMenu, ModuleFilesAreLegalNamesAndNeverOverwritten)
{
    // Used just for a path that is free: the test makes a folder there. The folder gets files in
    // it, so it is deleted with its contents at the end instead of being left to the
    // TemporaryFile.
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* name;
        const char* first;
        const char* second;
    };

    // Characters a file name cannot have are dropped, so "Lead: A/B" becomes "Lead AB"; an empty
    // name becomes "Module". A taken name gets a 2, with an underscore after a digit: "Pad 1"
    // gives "Pad 1_2", as "Pad 12" would look like another pad.
    for (const auto& c :
         { Case { "Lead: A/B", "Lead AB.vlmodule", "Lead AB2.vlmodule" },
           Case { "", "Module.vlmodule", "Module2.vlmodule" }, Case { "Pad 1", "Pad 1.vlmodule", "Pad 1_2.vlmodule" },
           Case { "A/B:C", "ABC.vlmodule", "ABC2.vlmodule" } })
    {
        const auto first = LoomworkModuleActions::chooseModuleFile (folder, c.name);
        EXPECT_EQ (first.getFileName(), c.first) << c.name;
        // The chosen file has to exist before the second call, which otherwise would find the same
        // name free.
        ASSERT_TRUE (first.replaceWithText ("kept"));
        EXPECT_EQ (LoomworkModuleActions::chooseModuleFile (folder, c.name).getFileName(), c.second) << c.name;
    }

    folder.deleteRecursively();
}

TEST (LoomworkModuleCardMenu, ASavedModuleReloadsWithTheSameDefinitionsAndASecondSaveTakesANewName)
{
    ModuleRack r;
    const auto card = r.addMixModule ("Lead: A/B");
    r.addMacros (r.defOf (card), 2);

    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto first = r.actions.saveModuleInto (card, folder);
    EXPECT_EQ (first.getFileName(), "Lead AB.vlmodule");
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Saved to My modules: Lead AB");
    // Kept to show after the second save that the first file was not written again.
    const auto text = first.loadFileAsString();

    const auto second = r.actions.saveModuleInto (card, folder);
    EXPECT_EQ (second.getFileName(), "Lead AB2.vlmodule");
    EXPECT_EQ (first.loadFileAsString(), text); // the first file is left as it was

    juce::String message;
    const auto loaded = r.commands.importRackModule (first, message);
    ASSERT_FALSE (loaded.isEmpty()) << message;
    // The import makes a definition of its own instead of linking to the one in the rack, so the
    // ids differ while the contents, compared without id and name, are the same.
    EXPECT_NE (r.defOf (loaded), r.defOf (card));
    EXPECT_EQ (ModuleRack::describe (r.def (r.defOf (loaded))), ModuleRack::describe (r.def (r.defOf (card))));

    r.statuses.clear();
    // A card that does not exist gives an empty File and a status line, and writes nothing.
    EXPECT_EQ (r.actions.saveModuleInto ("G99", folder), juce::File());
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: no such module");
    folder.deleteRecursively();
}

TEST (LoomworkModuleCardMenu, EachItemIsOneUndoStepAndOpeningChangesNothing)
{
    ModuleRack r;
    const auto card = r.addMixModule ("Pair");
    const auto def = r.defOf (card);
    r.newSteps(); // forget the set-up's steps

    // Opening goes to the hook with the card and its definition; as it edits nothing, it must
    // leave no undo step.
    r.actions.handleModuleCardResult (card, 1);
    EXPECT_EQ (r.calls.joinIntoString ("|"), "open " + card + " " + def);
    EXPECT_EQ (r.newSteps(), 0);

    r.actions.handleModuleCardResult (card, 5);
    EXPECT_EQ (r.def (def).getChildWithName ("Macro")["name"].toString(), "Macro 1");
    EXPECT_EQ (r.newSteps(), 1);

    // The card leaves the shared definition for one of its own and is renamed with it, all in one
    // step.
    r.actions.handleModuleCardResult (card, 2);
    EXPECT_NE (r.defOf (card), def);
    EXPECT_EQ (r.node (card)["name"].toString(), "Pair 2");
    EXPECT_EQ (r.newSteps(), 1);

    r.actions.handleModuleCardResult (card, 4);
    EXPECT_FALSE (r.node (card).isValid());
    EXPECT_EQ (r.newSteps(), 1);

    r.actions.handleModuleCardResult ("G99", 2); // a missing card changes nothing
    // By now the card is gone as well, and 0 is what a dismissed menu gives.
    r.actions.handleModuleCardResult (card, 0);
    EXPECT_EQ (r.newSteps(), 0);
}

//==================================================================================================================
// Inside a module

TEST (LoomworkModuleInside, TheAddMenuAddsEachKindIntoTheDefinition)
{
    ModuleRack r;
    const auto card = r.addMixModule ("Pair");
    const auto def = r.defOf (card);
    const auto menu = LoomworkModuleActions::buildModuleAddMenu();
    EXPECT_EQ (menu.items.front().text, "Into this module  (every linked copy gets it)");
    EXPECT_EQ (menu.find (2)->text, "An effect...");
    EXPECT_NE (menu.findTitled ("A notes node"), nullptr);
    r.newSteps();

    struct Case
    {
        int id;
        const char* type;
    };

    // The module already holds the mix it was made from, so for id 1 it is the counted step that
    // shows the addition; for the notes nodes the new type shows it too.
    for (const auto& c : { Case { 1, "mix" }, Case { 3, "scalelock" }, Case { 4, "nfilter" }, Case { 5, "ntranspose" },
                           Case { 6, "nvelocity" } })
    {
        r.actions.handleModuleAddResult (def, c.id);
        EXPECT_FALSE (r.innerNode (def, c.type).isEmpty()) << c.type;
        EXPECT_EQ (r.newSteps(), 1) << c.type;
    }

    juce::String title;
    // The hook answers at once with a path, so the effect is already in the definition when the
    // handler returns. The title is kept to check what the picker would show.
    r.actions.hooks.pickEffect = [&] (const juce::String& t, std::function<void (const juce::String&)> onPick)
    {
        title = t;
        onPick ("/plugins/Both.vst3");
    };
    r.actions.handleModuleAddResult (def, 2);
    EXPECT_EQ (title, "An effect inside this module");
    EXPECT_FALSE (r.innerNode (def, "fx").isEmpty());

    r.statuses.clear();
    // A path that yields no effect answers false and says so, naming the path.
    EXPECT_FALSE (r.actions.addModuleNode (def, "fx", "/plugins/None.txt"));
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: no effect found in /plugins/None.txt");
}

TEST (LoomworkModuleInside, TheNodeMenuOffersWhatTheNodeHas)
{
    ModuleRack r;
    const auto card = r.addEffectModule();
    const auto def = r.defOf (card);
    const auto [path, effect] = r.moduleEffect();
    ASSERT_NE (effect, nullptr);
    const auto fx = r.innerNode (def, "fx");

    // The module's output node and an empty node id have nothing to offer, so their menus are
    // empty.
    EXPECT_TRUE (r.actions.buildModuleNodeMenu (def, "OUT", card + ".OUT").menu.isEmpty());
    EXPECT_TRUE (r.actions.buildModuleNodeMenu (def, "", {}).menu.isEmpty());
    // The prefix runs through the dot, so that a node id can be appended to it; a path without a
    // dot comes back whole.
    EXPECT_EQ (LoomworkModuleActions::instancePrefix ("m1.in"), "m1.");
    EXPECT_EQ (LoomworkModuleActions::instancePrefix ("m1"), "m1");

    // 5100 + index is a parameter of the effect, so 5100 is "Cutoff". 5001 stands for the
    // parameter moved last; none has been moved, so it is shown but disabled.
    const auto withEffect = r.actions.buildModuleNodeMenu (def, fx, path);
    EXPECT_NE (withEffect.menu.find (1), nullptr);
    EXPECT_NE (withEffect.menu.findTitled ("Map to a macro"), nullptr);
    EXPECT_NE (withEffect.menu.find (2), nullptr);
    EXPECT_EQ (withEffect.menu.find (3), nullptr);
    EXPECT_NE (withEffect.menu.find (5001), nullptr); // "New macro": its last moved parameter, disabled
    EXPECT_FALSE (withEffect.menu.find (5001)->enabled);
    EXPECT_EQ (withEffect.menu.find (5100)->text, "Cutoff");

    // The node is in the definition but no instance answers to this path: what needs a live effect
    // is left out, while removing the node still works.
    const auto unloaded = r.actions.buildModuleNodeMenu (def, fx, card + ".nothing");
    EXPECT_EQ (unloaded.menu.find (1), nullptr);
    EXPECT_EQ (unloaded.menu.findTitled ("Map to a macro"), nullptr);
    EXPECT_EQ (unloaded.menu.find (2)->text, "Remove from this module");

    juce::String opened;
    r.actions.hooks.openEffectWindow = [&] (const juce::String& key) { opened = key; };
    // The handler works from the menu as it was built, which carries the effect's path along; the
    // hook must get that same path.
    r.actions.handleModuleNodeResult (withEffect, 1);
    EXPECT_EQ (opened, path);

    r.newSteps();
    r.actions.handleModuleNodeResult (withEffect, 2);
    EXPECT_TRUE (r.innerNode (def, "fx").isEmpty());
    EXPECT_EQ (r.newSteps(), 1);
}

//==================================================================================================================
// Macros

TEST (LoomworkModuleMacros, TheMacrosMenuListsTwentyMacrosAndNineMaps)
{
    ModuleRack r;
    const auto card = r.addEffectModule();
    const auto def = r.defOf (card);
    r.addMacros (def, 25);
    const auto fx = r.innerNode (def, "fx");

    juce::String message;
    // Twelve maps on the first macro, to go past the nine the menu lists. The first one is on -1,
    // the dry / wet; the others are on parameters 1 to 11, which this effect with its one
    // parameter does not have.
    for (int k = 0; k < 12; ++k)
    {
        auto command = juce::JSON::parse (R"({"op":"macro_map","macro":"M1","node":")" + fx + R"(","param":)"
                                          + juce::String (k == 0 ? -1 : k) + R"(,"pname":"P","lo":0.2,"hi":0.9})");
        ASSERT_FALSE (r.commands.applyModuleEditCommand (def, command, message).isEmpty()) << message;
    }

    // The prefix names the card whose instance is read for the current values, as linked copies
    // share the definition but not their effects.
    const auto menu = r.actions.buildMacroMenu (def, card + ".");
    EXPECT_EQ (menu.macros.size(), 20u);
    EXPECT_EQ (menu.maps.size(), 9u);
    EXPECT_EQ (menu.menu.items.front().text, "Macros  -  knobs on the module card");
    // A macro's items start at 1000 times its number, so 20002 belongs to the twentieth and 21002
    // would belong to the next. Maps add 100 + 10 times their index: 1180 is the ninth map of
    // macro 1 and 1190 would be the tenth.
    EXPECT_NE (menu.menu.find (20002), nullptr);
    EXPECT_EQ (menu.menu.find (21002), nullptr);
    EXPECT_NE (menu.menu.find (1180), nullptr); // the ninth map
    EXPECT_EQ (menu.menu.find (1190), nullptr);
    EXPECT_FALSE (menu.menu.find (2003)->enabled); // "Moves nothing yet"
    EXPECT_TRUE (menu.menu.find (1100)->enabled); // the dry / wet, which the macro at 0 holds at lo
    EXPECT_EQ (menu.menu.find (1100)->text, "Range starts where it is now  (now 20%)");
    EXPECT_FALSE (menu.menu.find (1110)->enabled); // parameter 2 of a one-parameter effect cannot

    EXPECT_TRUE (r.actions.buildMacroMenu ("D99", {}).menu.isEmpty());
}

TEST (LoomworkModuleMacros, RangeRenameAndRemoveSendTheirCommands)
{
    ModuleRack r;
    const auto card = r.addEffectModule();
    const auto def = r.defOf (card);
    r.addMacros (def, 1);
    const auto fx = r.innerNode (def, "fx");
    const auto [path, effect] = r.moduleEffect();
    ASSERT_NE (effect, nullptr);
    juce::String message;
    auto command = juce::JSON::parse (R"({"op":"macro_map","macro":"M1","node":")" + fx
                                      + R"(","param":0,"pname":"Cutoff","lo":0.2,"hi":0.9})");
    ASSERT_FALSE (r.commands.applyModuleEditCommand (def, command, message).isEmpty()) << message;
    // A lambda, not a stored tree, so that each check reads the map after the latest command; it
    // is invalid once the map or its macro is gone.
    const auto map = [&] { return r.def (def).getChildWithName ("Macro").getChildWithName ("Map"); };
    r.newSteps();

    struct Case
    {
        int id;
        double lo, hi;
    };

    // The macro at 0 holds the parameter at the range's start.
    for (const auto& c : { Case { 1102, 0.9, 0.2 }, // Flip the range
                           Case { 1101, 0.9, 0.9 } }) // ends where it is now
    {
        // Built again for each case, since the flip has moved the parameter that the range items
        // read.
        const auto menu = r.actions.buildMacroMenu (def, card + ".");
        r.actions.handleMacroMenuResult (menu, c.id);
        EXPECT_NEAR ((double) map()["lo"], c.lo, 1e-6) << c.id;
        EXPECT_NEAR ((double) map()["hi"], c.hi, 1e-6) << c.id;
        EXPECT_EQ (r.newSteps(), 1) << c.id;
    }

    // A parameter whose value cannot be read: the range items are disabled and a late pick sends nothing.
    const auto unread = r.actions.buildMacroMenu (def, "nowhere.");
    EXPECT_FALSE (unread.menu.find (1100)->enabled);
    r.actions.handleMacroMenuResult (unread, 1100);
    EXPECT_EQ (r.newSteps(), 0);

    const auto menu = r.actions.buildMacroMenu (def, card + ".");
    // Renaming starts with a question: the hook gets the macro's id and its present name, and the
    // rack is not touched until renameMacro is called.
    r.actions.handleMacroMenuResult (menu, 1001);
    EXPECT_EQ (r.calls.joinIntoString ("|"), "rename " + def + " M1 Knob 1");

    // A name of blanks is refused without a step.
    r.actions.renameMacro (def, "M1", "   ");
    EXPECT_EQ (r.newSteps(), 0);
    // The blanks around the name are trimmed first and the rest is cut to 24 characters, so it
    // ends at "x".
    r.actions.renameMacro (def, "M1", "  abcdefghijklmnopqrstuvwxyz1234  ");
    EXPECT_EQ (r.def (def).getChildWithName ("Macro")["name"].toString(), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ (r.newSteps(), 1);

    // The menu was built before the rename, and its ids still find the macro and its map.
    // Unmapping leaves the macro itself in place, which the next pick then removes.
    r.actions.handleMacroMenuResult (menu, 1103); // Unmap
    EXPECT_FALSE (map().isValid());
    EXPECT_EQ (r.newSteps(), 1);

    r.actions.handleMacroMenuResult (menu, 1002);
    EXPECT_FALSE (r.def (def).getChildWithName ("Macro").isValid());
    EXPECT_EQ (r.newSteps(), 1);

    // 5002 would remove a fifth macro, which this menu does not have.
    r.actions.handleMacroMenuResult (menu, 5002); // no such macro
    r.actions.handleMacroMenuResult (menu, 0);
    EXPECT_EQ (r.newSteps(), 0);
}

TEST (LoomworkModuleMacros, MappingStartsWhereTheParameterIsAndRunsToTheFarEnd)
{
    struct Case
    {
        float value;
        int item;
        double lo, hi;
    };

    // 5100: the effect's first parameter; 5002: its dry / wet (at 1.0)
    for (const auto& c : { Case { 0.5f, 5100, 0.5, 0.0 }, Case { 0.2f, 5100, 0.2, 1.0 }, Case { 0.7f, 5100, 0.7, 0.0 },
                           Case { 0.3f, 5002, 1.0, 0.0 } })
    {
        // A new rack for each case, so that the first "Macro" child is the one this mapping made.
        ModuleRack r;
        const auto card = r.addEffectModule();
        const auto def = r.defOf (card);
        const auto fx = r.innerNode (def, "fx");
        r.newSteps(); // (its undo and redo make the effect anew)
        const auto [path, effect] = r.moduleEffect();
        ASSERT_NE (effect, nullptr);
        effect->getParameters()[0]->setValueNotifyingHost (c.value);

        // The last two arguments are the effect and the index of the parameter moved last; none is
        // given here, as neither item asks for it.
        r.actions.applyMapToMacroChoice (def, fx, path, c.item, {}, -1);
        const auto map = r.def (def).getChildWithName ("Macro").getChildWithName ("Map");
        ASSERT_TRUE (map.isValid()) << c.value;
        EXPECT_NEAR ((double) map["lo"], c.lo, 1e-6) << c.value;
        EXPECT_NEAR ((double) map["hi"], c.hi, 1e-6) << c.value;
        EXPECT_EQ (r.statuses.joinIntoString ("|"), "Mapped: " + juce::String (c.item == 5002 ? "Dry / wet" : "Cutoff")
                                                        + " - turn the macro on the module card");
        EXPECT_EQ (r.newSteps(), 1) << c.value; // the new macro and its map together
    }
}

TEST (LoomworkModuleMacros, TheLastMovedParameterCountsOnlyOnItsOwnEffect)
{
    ModuleRack r;
    const auto card = r.addEffectModule();
    const auto def = r.defOf (card);
    const auto fx = r.innerNode (def, "fx");
    const auto [path, effect] = r.moduleEffect();
    r.newSteps();

    // 5001 maps the parameter moved last. It was moved on another effect, so its index says
    // nothing about this one and no macro may be made.
    r.actions.applyMapToMacroChoice (def, fx, path, 5001, card + ".other", 0);
    EXPECT_EQ (r.newSteps(), 0);

    r.actions.applyMapToMacroChoice (def, fx, path, 5001, path, 0);
    EXPECT_EQ ((int) r.def (def).getChildWithName ("Macro").getChildWithName ("Map")["param"], 0);
}

//==================================================================================================================
// Macro lanes

TEST (LoomworkModuleMacros, DrawingAMacroMakesOneLaneAndOneLaneCard)
{
    ModuleRack r;
    const auto first = r.addMixModule ("Lead");
    r.addMacros (r.defOf (first), 2);
    const auto second = r.addMixModule ("Pad");
    const auto shared = r.defOf (first);
    juce::String message;
    ASSERT_TRUE (r.p.getRacks().applyRackEdit (
        [&] (rack::graph::Graph& g, juce::String&)
        {
            // Points the second card at the first one's definition, which turns two separate
            // modules into linked copies; returning true keeps the edit.
            g.findNodeByLegacyId (second).setProperty ("def", shared, nullptr); // linked copies
            return true;
        },
        message));

    const auto list = r.actions.listModuleMacros();
    // Listed card by card, so a definition shared by two cards comes up twice. drawListedMacro
    // takes its index from this list: 2 is "Pad  -  Knob 1".
    EXPECT_EQ (list.labels,
               juce::StringArray ({ "Lead  -  Knob 1", "Lead  -  Knob 2", "Pad  -  Knob 1", "Pad  -  Knob 2" }));

    EXPECT_EQ (r.actions.findFreeMacroLane(), 0);
    int shownLane = -1;
    r.actions.hooks.showLaneInRoll = [&] (int laneId) { shownLane = laneId; };
    r.newSteps();

    // Macro indices count from 0, so 1 is "Knob 2".
    const auto lane = r.actions.wireMacroLane (first, 1);
    ASSERT_FALSE (lane.isEmpty()) << r.statuses.joinIntoString ("|");
    EXPECT_EQ ((int) r.node (lane)["lane"], 0);
    // The hook gets the id of the lane in the roll, which is not the macro lane index 0 checked
    // above; any valid id will do.
    EXPECT_GE (shownLane, 0);
    EXPECT_EQ (r.statuses[r.statuses.size() - 1],
               "Draw Lead Knob 2 in the roll's lane - it moves the knob as it plays");
    EXPECT_EQ (r.actions.findFreeMacroLane(), 1);

    const auto lanes = [&] { return r.p.getDocument().getMainSequence().getCCLanes().copyLanes(); };
    const auto count = lanes().size();
    EXPECT_EQ (r.actions.wireMacroLane (first, 1), lane); // already driven: the same card, no second lane
    EXPECT_EQ (lanes().size(), count);
    // The module has two macros, so index 7 gets no card.
    EXPECT_EQ (r.actions.wireMacroLane (first, 7), "");

    r.actions.drawListedMacro (2);
    EXPECT_EQ (r.actions.findFreeMacroLane(), 2);
    r.actions.drawListedMacro (40); // outside the list
    EXPECT_EQ (r.actions.findFreeMacroLane(), 2);
    // Just the two lanes that were made count. The repeated wiring, the missing macro and the pick
    // outside the list add no step.
    EXPECT_EQ (r.newSteps(), 2);
}

TEST (LoomworkModuleMacros, AllMacroLanesInUseIsSaid)
{
    ModuleRack r;
    const auto card = r.addMixModule ("Lead");
    r.addMacros (r.defOf (card), 1);
    auto& lanes = r.p.getDocument().getMainSequence().getCCLanes();

    // A macro lane's cc is -500 minus its index, so -650 would be index 150. It must not count as
    // one of the lanes 0 to 99.
    lanes.addLane (-650, "far away"); // lane index 150: outside the macro lanes
    EXPECT_EQ (r.actions.findFreeMacroLane(), 0);

    // Takes all hundred lanes. The default of 2.0 is out of range on purpose and must arrive as
    // 1.0; the missing name must become one counted from 1.
    for (int n = 0; n < 100; ++n)
        r.actions.ensureMacroLane (n, {}, 2.0f);

    EXPECT_EQ (r.actions.findFreeMacroLane(), -1);
    EXPECT_EQ (r.actions.wireMacroLane (card, 0), "");
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: all 100 macro lanes are in use");

    juce::String name;
    double value = 0.0;

    // -500 is macro lane 0, the first one made by the loop above.
    for (const auto& lane : lanes.copyLanes())
        if (lane.cc == -500)
            name = lane.name, value = lane.defaultValue;

    EXPECT_EQ (name, "Macro lane 1");
    EXPECT_EQ (value, 1.0);
}

TEST (LoomworkModuleMacros, TheAddMenuListsTheMacroLanesNoLaneCardTakes)
{
    ModuleRack r;
    // The add menu belongs to the rack's actions, not the module's, so both work here on the same
    // processor.
    LoomworkActions rackActions { r.p };
    r.actions.ensureMacroLane (3, "Wobble", 0.0f);
    r.actions.ensureMacroLane (0, {}, 0.0f);
    r.p.getDocument().getMainSequence().getCCLanes().addLane (74, "Brightness"); // no macro lane

    juce::NamedValueSet properties;
    // A lane card on macro lane 0 takes it off the menu, which leaves lane 3 to be offered.
    properties.set ("lane", 0);
    juce::String message;
    ASSERT_FALSE (r.commands.addWiredRackNode ("lane", properties, {}, {}, {}, message).isEmpty()) << message;

    const auto menu = rackActions.buildAddMenu ({});
    const auto* lanes = menu.findTitled ("Add a lane from the roll");
    ASSERT_NE (lanes, nullptr);
    ASSERT_EQ (lanes->items.size(), 2u); // "A new lane" and the lane no card takes
    // The id is 7600 + the macro lane's index, here 3. The ordinary controller lane 74 is not
    // listed.
    EXPECT_EQ (lanes->items[1].id, 7603);
    EXPECT_EQ (lanes->items[1].text, "Wobble");
}
} // namespace loomworkmoduleactionstest

// Extensions reach the editor's recipes through the roll's recipe hook: a command's recipe by name is applied
// between a snapshot and a keep (the undo step then carries the extension's name), a script lists the recipes
// for the loaded synth, a tool panel's bound control is put back by a restore, and an unknown call answers nothing.

#include "support/PianoRollTestSupport.h"
#include "support/RecipeTestSynth.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "engine/recipes/RecipeLibrary.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <gtest/gtest.h>

namespace rollextensionrecipestest
{
using namespace velmora::ui;
namespace recipes = velmora::engine::recipes;

/** A processor stand-in whose hosted synth is the recipes' test synth. */
struct RecipeRollHost : StubRollHost
{
    RecipeTestSynth synth;
    juce::AudioProcessor* getHostedSynthInstance() const override { return const_cast<RecipeTestSynth*> (&synth); }
};

/** An owner that answers the roll's recipe calls with the editor's recipes, and lists the calls. */
struct RecipeOwner : PianoRollEditor::NullHost
{
    RecipeActions* actions = nullptr;
    juce::StringArray calls;

    juce::var onRecipeApiCall (const juce::String& call, const juce::var& args) override
    {
        calls.add (call);
        return actions->handleRecipeApiCall (call, args);
    }
};

class RollExtensionRecipes : public RollWithHostFixture<RecipeRollHost>
{
protected:
    void SetUp() override
    {
        RollWithHostFixture::SetUp();
        host.synth.addTestParameter ("cut", "Filter Cutoff", 0.25f);
        host.synth.stateHoldsValues = true;
        auto owned = std::make_unique<RecipeTestSurroundings>();
        world = owned.get();
        world->synth = &host.synth;
        actions = std::make_unique<RecipeActions> (std::move (owned));
        owner.actions = actions.get();
        roll.setHost (&owner);

        for (const auto& [name, value] :
             std::vector<std::pair<juce::String, float>> { { "Warm", 0.7f }, { "Cold", 0.1f } })
        {
            recipes::Recipe recipe;
            recipe.synth = "Fakesynth";
            recipe.name = name;
            recipe.hostParams = { { "cut", "Filter Cutoff", value, "", false } };
            juce::File target;
            juce::String refusal;
            ASSERT_TRUE (RecipeActions::saveRecipeFile (recipe, "", target, refusal));
        }
    }

    void TearDown() override
    {
        roll.setHost (nullptr);
        RollWithHostFixture::TearDown();
        actions.reset();
    }

    void install (const juce::String& script)
    {
        installApprovedExtension (roll, "synther", R"({"id":"synther","name":"Synther","permissions":["synth"]})",
                                  script);
    }

    float cutoff() { return host.synth.getParameters()[0]->getValue(); }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    RecipeOwner owner;
    RecipeTestSurroundings* world = nullptr;
    std::unique_ptr<RecipeActions> actions;
};

TEST_F (RollExtensionRecipes, ACommandListsTheRecipesAndAppliesOneByNameAsAnUndoStep)
{
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ var list = vlm.synth.recipes();"
             " return {synth: {recipe: list[1].name}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);

    EXPECT_EQ (owner.calls.joinIntoString ("|"), "recipes|snapshot|recipe|keep");
    EXPECT_FLOAT_EQ (cutoff(), 0.7f);
    EXPECT_EQ (roll.getToast().getTitle(), "Synther: \"Warm\" (1 changes)");
    EXPECT_EQ (actions->getUndoName(), "Synther");
    EXPECT_TRUE (actions->getSnapshot().isEmpty());

    // The kept step undoes to the patch before the command
    actions->undoLastRecipe();
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
}

TEST_F (RollExtensionRecipes, AnUnknownRecipeIsReportedAndTheListCarriesEachRecipesLines)
{
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {recipe: 'Hot'}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    EXPECT_EQ (roll.getToast().getText(),
               "Not found: recipe: no recipe called \"Hot\" for Fakesynth. Recipes > Undo puts the synth back.");
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);

    auto hooks = makeRollHostCallbacks (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
    const auto list = hooks.synthRecipes();
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[0]["name"].toString(), "Cold");
    EXPECT_EQ (list[0]["lines"][0].toString(), "Set Filter Cutoff = 0.1");
    EXPECT_FALSE ((bool) list[0]["builtIn"]);

    // Operation names count their letter case: anything else answers the undefined value
    auto& canvas = roll.getInstalledExtensions().getExtensionCanvas();
    EXPECT_TRUE (canvas.callRecipeApi ("Recipes", {}).isVoid());
    EXPECT_TRUE (canvas.callRecipeApi ("undo", {}).isVoid());
}

TEST_F (RollExtensionRecipes, ClosingAToolPanelRestoresTheSynth)
{
    install ("vlm.tool({id:'t', title:'T', controls:[{type:'slider', id:'amt', min:0, max:10, step:1, value:0, "
             "bind:[{param:'cut', from:0.8, to:0.2}]}], preview: function(s, c, e){ return {}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    auto* panel = roll.getToolWindows().extensionPanel.get();
    ASSERT_NE (panel, nullptr);

    ASSERT_TRUE (panel->setControlValue ("amt", 10.0));
    finishScripts (roll);
    EXPECT_NEAR (cutoff(), 0.2f, 1.0e-6);
    EXPECT_FALSE (actions->getSnapshot().isEmpty());

    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
    EXPECT_TRUE (actions->getSnapshot().isEmpty());
    EXPECT_TRUE (actions->getUndoState().isEmpty());
    EXPECT_EQ (owner.calls.joinIntoString ("|"), "snapshot|restore");
}

} // namespace rollextensionrecipestest

// Recipes through the real editor with outside test instruments (tests/plugins): on "Serum 2" a recorded mod-matrix
// row is saved through the Save Recipe dialog, applied to another patch and undone to the very bytes of that patch;
// on "Vital" the built-in recipe sets the bend range to the one the program sends.

#include "support/SynthHostTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/recipes/RecipeApply.h"
#include "engine/recipes/RecipeLibrary.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/recipes/RecipeSaveDialog.h"

#include <gtest/gtest.h>

namespace recipehostingtest
{
using namespace velmora::ui;
namespace recipes = velmora::engine::recipes;

struct RecipeEditor : editortest::EditorFixture
{
    SynthHost& host() { return processor.getSoundSources().getSynthHost(); }
    RecipeActions& actions() { return editor->getRecipes(); }
    juce::AudioProcessor& instance() { return *host().getPluginInstance(); }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        instance().getStateInformation (block);
        return block;
    }

    /** Loads a built test instrument; skips the test when this build has none by that name. */
    bool load (const juce::String& product)
    {
        const auto bundle = testsupport::testPlugin (product);

        if (! bundle.exists())
            return false;

        processor.prepareToPlay (48000.0, 512);
        return testsupport::loadAndWait (host(), bundle.getFullPathName()).ok;
    }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* parameter : instance().getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    void TearDown() override
    {
        editortest::EditorFixture::TearDown();
        processor.releaseResources();
    }
};

TEST_F (RecipeEditor, ARecordedRowIsSavedAppliedToAnotherPatchAndUndoneExactly)
{
    if (! testsupport::testPlugin ("Serum 2").exists())
        GTEST_SKIP() << "this build has no test instrument Serum 2";

    ASSERT_TRUE (load ("Serum 2"));
    const auto plain = state();

    // The change made in the synth: one row of the built-in recipe (Expr X onto Osc A's pan)
    recipes::Recipe change;
    for (const auto& builtIn : recipes::loadBuiltInRecipes())
        if (builtIn.synth == "Serum 2")
            change = builtIn;

    ASSERT_FALSE (change.rows.empty());
    change.rows.resize (1);
    juce::MemoryBlock changed;
    int added = 0, skipped = 0;
    juce::String error;
    ASSERT_TRUE (recipes::applyRecipeToSynthState (plain, change, changed, added, skipped, error)) << error;
    ASSERT_EQ (added, 1);

    actions().startRecipeRecording();
    ASSERT_TRUE (actions().isRecording());
    EXPECT_TRUE (editor->getSoundPage().hostedPluginEditor.getTitleBar().recordingRecipe);
    host().setPluginState (changed.getData(), (int) changed.getSize());
    actions().saveRecipeRecording();

    auto* dialog = actions().getSaveDialog();
    ASSERT_NE (dialog, nullptr) << toasts.joinIntoString ("\n");
    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    ASSERT_EQ (dialog->getLines().size(), 1);
    EXPECT_EQ (dialog->getNameField().getText(), dialog->getLines()[0]);

    // The window's layout keeps giving it the whole area, and the report names its lines
    editor->setSize (editor->getWidth() + 40, editor->getHeight() + 30);
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (actions().isRecording());
    dialog->onSave ("Pan X", "", "Mine", { true });

    EXPECT_EQ (toasts[toasts.size() - 1], "Recipe saved|\"Pan X\" - apply it to any Serum 2 patch from Recipes.");
    EXPECT_FALSE (actions().isRecording());
    EXPECT_FALSE (editor->getSoundPage().hostedPluginEditor.getTitleBar().recordingRecipe);
    const auto saved = recipes::getRecipesFolder().getChildFile ("Mine/Pan X.vlmrecipe");
    ASSERT_TRUE (saved.existsAsFile());

    // Another patch: the plain one. The saved recipe, read back from the disk, applies and undoes exactly
    host().setPluginState (plain.getData(), (int) plain.getSize());
    const auto users = recipes::loadUserRecipes();
    ASSERT_EQ (users.size(), 1u);
    const auto recipe = std::make_shared<recipes::Recipe> (users[0]);
    const auto before = state();

    actions().applyRecipeFromMenu (recipe);
    EXPECT_EQ (toasts[toasts.size() - 1],
               "Applied \"Pan X\"|1 change added (free mod slots only). Recipes > Undo puts it back.");
    EXPECT_NE (state(), before);

    actions().applyRecipeFromMenu (recipe);
    EXPECT_EQ (toasts[toasts.size() - 1], "\"Pan X\" is already in this patch|Nothing changed.");

    actions().undoLastRecipe();
    EXPECT_EQ (toasts[toasts.size() - 1], "Undone|The patch is as it was before \"Pan X\".");
    EXPECT_EQ (state(), before);
    EXPECT_TRUE (actions().getUndoState().isEmpty());
}

TEST_F (RecipeEditor, VitalsBuiltInRecipeFollowsTheBendRangeSent)
{
    ASSERT_TRUE (load ("Vital"));
    auto& settings = editor->getSide().getSettings();
    settings.midiOutputMode.store (0);
    settings.mpePitchBendRange.store (24);

    std::shared_ptr<recipes::Recipe> recipe;
    for (const auto& builtIn : recipes::loadBuiltInRecipes())
        if (builtIn.synth == "Vital")
            recipe = std::make_shared<recipes::Recipe> (builtIn);

    ASSERT_NE (recipe, nullptr);
    auto* bend = parameterNamed ("Pitch Bend Range");
    auto* mpe = parameterNamed ("MPE Enabled");
    ASSERT_NE (bend, nullptr);
    ASSERT_NE (mpe, nullptr);

    // The host switched the synth's MPE on as it loaded it: that one is already there
    actions().applyRecipeFromMenu (recipe);
    EXPECT_EQ (toasts[toasts.size() - 1], "Applied \"MPE ready (MPE on, bend range, 16 voices)\"|2 changes made, 1 "
                                          "already there. Recipes > Undo puts it back.");
    EXPECT_EQ (bend->getText (bend->getValue(), 64), "24");
    EXPECT_EQ (mpe->getText (mpe->getValue(), 64), "On");

    // One pitch wheel for every note sends its own range
    settings.midiOutputMode.store (1);
    settings.monoBendRange.store (12);
    actions().applyRecipeFromMenu (recipe);
    EXPECT_EQ (toasts[toasts.size() - 1], "Applied \"MPE ready (MPE on, bend range, 16 voices)\"|1 change made, 2 "
                                          "already there. Recipes > Undo puts it back.");
    EXPECT_EQ (bend->getText (bend->getValue(), 64), "12");
}

} // namespace recipehostingtest

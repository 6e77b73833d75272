// The editor's recipes over a stand-in synth: recording and saving host settings through the Save Recipe dialog,
// the file names, folders and the reader's limits, applying host settings with one step of undo, and the script
// interface of extensions.

#include "support/RecipeTestSynth.h"
#include "support/TestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/recipes/RecipeLibrary.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeJson.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"

#include <gtest/gtest.h>

namespace recipeactionstest
{
using namespace velmora::ui;
namespace recipes = velmora::engine::recipes;

/** A synth with a cutoff, a hidden setting, a wave and a bend range shown as "±24 st" and the like. */
class RecipeActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velmora::engine::setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        synth.addTestParameter ("cut", "Filter Cutoff", 0.25f);
        synth.addTestParameter ("secret", "Secret", 0.0f, {}, false);
        synth.addTestParameter ("wave", "Wave", 0.0f,
                                [] (float v) {
                                    return juce::StringArray { "Saw", "Square", "Noise" }[juce::roundToInt (v * 2.0f)];
                                });
        synth.addTestParameter ("bend", "Bend Range", 0.0f,
                                [] (float v) {
                                    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1"))
                                           + juce::String (juce::roundToInt (v * 48.0f)) + " st";
                                });
        auto owned = std::make_unique<RecipeTestSurroundings>();
        world = owned.get();
        world->synth = &synth;
        world->parent = &window;
        window.setSize (900, 600);
        actions = std::make_unique<RecipeActions> (std::move (owned));
    }

    void TearDown() override
    {
        actions.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        velmora::engine::setFolderOverrideRoot ({});
    }

    juce::String lastToast() const { return world->toasts[world->toasts.size() - 1]; }

    /** The recipe files under the recipes folder, as paths relative to it. */
    juce::StringArray savedFiles() const
    {
        juce::StringArray files;

        for (const auto& file : recipes::getRecipesFolder().findChildFiles (juce::File::findFiles, true, "*"))
            files.add (file.getRelativePathFrom (recipes::getRecipesFolder()));

        files.sort (false);
        return files;
    }

    /** Starts a recording, moves the cutoff and the wave, and opens the dialog. */
    RecipeSaveDialog& recordTwoChanges()
    {
        actions->startRecipeRecording();
        synth.parameter (0).setValue (0.75f);
        synth.parameter (1).setValue (1.0f);
        synth.parameter (2).setValue (0.5f);
        actions->saveRecipeRecording();
        EXPECT_NE (actions->getSaveDialog(), nullptr);
        return *actions->getSaveDialog();
    }

    testsupport::TemporaryFolder temp;
    RecipeTestSynth synth;
    juce::Component window;
    RecipeTestSurroundings* world = nullptr;
    std::unique_ptr<RecipeActions> actions;
};

TEST (RecipeActionsRules, FormatsSentencesAndBendRangeValues)
{
    for (const auto& [path, format] : std::vector<std::pair<juce::String, juce::String>> {
             { "/usr/lib/vst3/Serum2.vst3", "VST3" },
             { "/Library/Audio/Plug-Ins/Components/Serum 2.COMPONENT", "AU" },
             { "/usr/lib/lv2/synth.lv2", "" },
             { "", "" } })
        EXPECT_EQ (getHostedPluginFormat (path), format) << path;

    EXPECT_EQ (recipeMessageSentence ("nothing changed in the synth since the recording started"),
               "Nothing changed in the synth since the recording started.");

    // "±24 st" reads as 24: the first value that shows the range wins; ties go to the smaller value
    RecipeTestParameter bend ("b", "Bend", 0.0f,
                              [] (float v) {
                                  return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1"))
                                         + juce::String (juce::roundToInt (v * 48.0f)) + " st";
                              });
    EXPECT_FLOAT_EQ (findBendRangeValue (bend, 12.0), 0.240f);
    EXPECT_FLOAT_EQ (findBendRangeValue (bend, 48.0), 0.990f);
    EXPECT_FLOAT_EQ (findBendRangeValue (bend, 500.0), 0.990f);
}

TEST_F (RecipeActionsTest, RecordingStartsOnlyWithAStateAndCancelClearsTheMark)
{
    world->synth = nullptr;
    actions->startRecipeRecording();
    EXPECT_FALSE (actions->isRecording());
    EXPECT_TRUE (world->toasts.isEmpty());

    // A synth that gives an empty state gets no recording and no message
    world->synth = &synth;
    synth.state.reset();
    actions->startRecipeRecording();
    EXPECT_FALSE (actions->isRecording());
    EXPECT_TRUE (world->toasts.isEmpty());

    synth.state = juce::MemoryBlock ("patch", 5);
    actions->startRecipeRecording();
    EXPECT_TRUE (actions->isRecording());
    EXPECT_TRUE (world->mark);
    EXPECT_EQ (actions->getRecordingSynth(), "Fakesynth");
    EXPECT_EQ (lastToast(), "Recording a recipe|Make your change in Fakesynth - e.g. drag Expr X onto a pan - then "
                            "Recipes > Save Recording.|5");

    actions->cancelRecipeRecording();
    EXPECT_FALSE (actions->isRecording());
    EXPECT_FALSE (world->mark);
    EXPECT_TRUE (actions->getBaselineState().isEmpty());
    EXPECT_EQ (world->toasts.size(), 1);
}

TEST_F (RecipeActionsTest, SavingWithoutAChangeOrAfterASynthSwapSaysSo)
{
    // Without a recording nothing happens
    actions->saveRecipeRecording();
    EXPECT_TRUE (world->toasts.isEmpty());

    // A change below 0.0001 and a hidden setting are no change: the recording keeps running
    actions->startRecipeRecording();
    synth.parameter (0).setValue (0.25005f);
    synth.parameter (1).setValue (1.0f);
    actions->saveRecipeRecording();
    EXPECT_EQ (lastToast(), "Nothing to save|No setting changed yet - change one in Fakesynth, then save.|5");
    EXPECT_TRUE (actions->isRecording());
    EXPECT_EQ (actions->getSaveDialog(), nullptr);

    // The same synth in another letter case still saves; another synth ends the recording
    world->name = "FAKESYNTH";
    synth.parameter (0).setValue (0.5f);
    actions->saveRecipeRecording();
    EXPECT_NE (actions->getSaveDialog(), nullptr);
    actions->closeRecipeSaveDialog();

    world->name = "Other";
    actions->saveRecipeRecording();
    EXPECT_EQ (lastToast(), "Recipe not saved|The synth changed while recording - start a new recipe.|5");
    EXPECT_FALSE (actions->isRecording());
    EXPECT_FALSE (world->mark);
}

TEST_F (RecipeActionsTest, SerumTwoRecordsItsPatchExceptAsAnAudioUnit)
{
    // As an AU it records host settings; from a VST3 file or one of another kind it reads its state, which this
    // stand-in's is not
    world->name = "serum 2";

    for (const auto& [path, hostSettings] :
         std::vector<std::pair<juce::String, bool>> { { "/Library/Audio/Plug-Ins/Components/Serum 2.component", true },
                                                      { "/usr/lib/vst3/Serum 2.vst3", false },
                                                      { "/opt/serum/Serum 2.clap", false } })
    {
        world->path = path;
        world->toasts.clear();
        actions->startRecipeRecording();
        synth.parameter (0).setValue (synth.parameter (0).getValue() + 0.25f);
        actions->saveRecipeRecording();

        if (hostSettings)
        {
            ASSERT_NE (actions->getSaveDialog(), nullptr) << path;
            EXPECT_EQ (actions->getSaveDialog()->getLines().size(), 1) << path;
            actions->closeRecipeSaveDialog();
        }
        else
        {
            EXPECT_EQ (actions->getSaveDialog(), nullptr) << path;
            EXPECT_TRUE (lastToast().startsWith ("Nothing to save|")) << lastToast();
            EXPECT_TRUE (lastToast().endsWith (".|5")) << lastToast();
            EXPECT_TRUE (actions->isRecording());
        }

        actions->cancelRecipeRecording();
    }
}

TEST_F (RecipeActionsTest, TheDialogCoversTheWindowAndSavesTheTickedChanges)
{
    auto& dialog = recordTwoChanges();
    EXPECT_EQ (dialog.getParentComponent(), &window);
    EXPECT_EQ (dialog.getBounds(), window.getLocalBounds());
    EXPECT_EQ (world->hides, 1);
    EXPECT_EQ (dialog.getLines(), juce::StringArray ({ "Set Filter Cutoff = 0.750", "Set Wave = Square" }));
    EXPECT_EQ (dialog.getNameField().getText(), "");

    actions->layoutSaveDialog ({ 0, 0, 1000, 700 });
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));

    // Only the second line is ticked: the file holds the wave alone
    ASSERT_NE (dialog.onSave, nullptr);
    dialog.onSave ("Square Wave", "A square", "Leads/ ../.hidden/Mono/Extra/Deep", { false, true });
    EXPECT_EQ (lastToast(), "Recipe saved|\"Square Wave\" - apply it to any Fakesynth patch from Recipes.|4");
    EXPECT_FALSE (actions->isRecording());
    EXPECT_FALSE (world->mark);
    EXPECT_EQ (actions->getSaveDialog(), nullptr);
    EXPECT_EQ (world->shows, 1);
    EXPECT_EQ (savedFiles(), juce::StringArray ({ "Leads/Mono/Extra/Square Wave.vlmrecipe" }));

    const auto file = recipes::getRecipesFolder().getChildFile ("Leads/Mono/Extra/Square Wave.vlmrecipe");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    recipes::Recipe back;
    juce::String message;
    ASSERT_TRUE (recipes::readRecipeJson (juce::JSON::parse (text), back, message)) << message;
    EXPECT_EQ (back.name, "Square Wave");
    EXPECT_EQ (back.description, "A square");
    EXPECT_EQ (back.synth, "Fakesynth");
    ASSERT_EQ (back.hostParams.size(), 1u);
    EXPECT_EQ (back.hostParams[0].id, "wave");
    EXPECT_EQ (back.hostParams[0].name, "Wave");
    EXPECT_FLOAT_EQ (back.hostParams[0].value, 0.5f);
    EXPECT_EQ (back.hostParams[0].valueText, "Square");
    EXPECT_FALSE (back.hostParams[0].followBendRange);
}

TEST_F (RecipeActionsTest, NamesAreNumberedAndCleanedAndFoldersSanitised)
{
    struct Case
    {
        juce::String name, folder, expected;
    };

    for (const auto& c : std::vector<Case> { { "Pad", "", "Pad.vlmrecipe" },
                                             { "Pad", "", "Pad2.vlmrecipe" },
                                             { "Bass 1", " . / .. ", "Bass 1_2.vlmrecipe" },
                                             { "Lead", "Warm:Soft", "WarmSoft/Lead.vlmrecipe" } })
    {
        recipes::Recipe recipe;
        recipe.synth = "Fakesynth";
        recipe.name = c.name;
        recipe.hostParams.push_back ({ "cut", "Filter Cutoff", 0.5f, "0.500", false });

        if (c.name == "Bass 1")
            recipes::getRecipesFolder().getChildFile ("Bass 1.vlmrecipe").replaceWithText ("{}");

        juce::File target;
        juce::String refusal;
        ASSERT_TRUE (RecipeActions::saveRecipeFile (recipe, c.folder, target, refusal)) << c.expected;
        EXPECT_EQ (target.getRelativePathFrom (recipes::getRecipesFolder()), c.expected);
        EXPECT_TRUE (target.existsAsFile());
    }
}

TEST_F (RecipeActionsTest, ARecipeTheReaderWouldRefuseIsNotWrittenAndTheRecordingStays)
{
    // 513 host settings moved: more than a recipe file holds
    for (int i = 0; i < 513; ++i)
        synth.addTestParameter ("p" + juce::String (i), "Knob " + juce::String (i), 0.0f);

    actions->startRecipeRecording();

    for (int i = 0; i < 513; ++i)
        synth.parameter (4 + i).setValue (0.5f);

    actions->saveRecipeRecording();
    ASSERT_NE (actions->getSaveDialog(), nullptr);
    std::vector<bool> ticks (513, true);
    actions->getSaveDialog()->onSave ("Many", "", "", ticks);

    recipes::Recipe probe;
    juce::String expected;
    probe.synth = "Fakesynth";
    probe.name = "Many";
    probe.hostParams.resize (513, { "x", "Knob", 0.5f, "0.500", false });
    ASSERT_FALSE (recipes::readRecipeJson (recipes::writeRecipeJson (probe), probe, expected));

    EXPECT_EQ (lastToast(), "Couldn't save the recipe|" + recipeMessageSentence (expected) + "|6");
    EXPECT_TRUE (savedFiles().isEmpty());
    EXPECT_TRUE (actions->isRecording());
    EXPECT_FALSE (actions->getBaselineState().isEmpty());
    EXPECT_EQ (actions->getSaveDialog(), nullptr);

    // Saving again with fewer lines ticked writes the file
    actions->saveRecipeRecording();
    ASSERT_NE (actions->getSaveDialog(), nullptr);
    ticks.assign (513, false);
    ticks[3] = true;
    actions->getSaveDialog()->onSave ("Many", "", "", ticks);
    EXPECT_EQ (savedFiles(), juce::StringArray ({ "Many.vlmrecipe" }));
    EXPECT_FALSE (actions->isRecording());
}

TEST_F (RecipeActionsTest, ACancelledDialogKeepsTheRecording)
{
    auto& dialog = recordTwoChanges();
    dialog.cancel();
    EXPECT_EQ (actions->getSaveDialog(), nullptr);
    EXPECT_TRUE (actions->isRecording());
    EXPECT_EQ (world->shows, 1);
    EXPECT_TRUE (savedFiles().isEmpty());
}

TEST_F (RecipeActionsTest, HostSettingsFindTheirParameterAndTheirValue)
{
    synth.addTestParameter ("twin1", "Twin", 0.0f);
    synth.addTestParameter ("twin2", "twin", 0.0f);

    recipes::Recipe recipe;
    recipe.synth = "Fakesynth";
    recipe.name = "Mixed";
    recipe.hostParams = {
        { "cut", "Renamed Cutoff", 0.5f, "", false }, // found by its id though its name changed
        { "", "TWIN", 1.0f, "", false }, // two parameters by that name: skipped
        { "", "wave", 0.1f, "Noise", false }, // its text reads back: the text's value
        { "", "Secret", 0.3f, "gone", false }, // a text the synth no longer shows: the stored value
        { "", "Bend Range", 0.0f, "", true }, // the bend range the program sends
        { "", "Missing", 0.5f, "", false },
    };

    world->bendRange = 12;
    int added = 0, skipped = 0;
    juce::String error;
    ASSERT_TRUE (actions->applyRecipeToHostedSynth (recipe, added, skipped, error));
    EXPECT_EQ (added, 4);
    EXPECT_EQ (skipped, 2);
    EXPECT_FLOAT_EQ (synth.parameter (0).getValue(), 0.5f);
    EXPECT_FLOAT_EQ (synth.parameter (2).getValue(), 0.75f);
    EXPECT_FLOAT_EQ (synth.parameter (1).getValue(), 0.3f);
    EXPECT_FLOAT_EQ (synth.parameter (3).getValue(), 0.240f);
    EXPECT_EQ (world->statesSet, 0);

    // No range set aims at 48
    world->bendRange = 0;
    recipe.hostParams = { { "", "Bend Range", 0.0f, "", true } };
    ASSERT_TRUE (actions->applyRecipeToHostedSynth (recipe, added, skipped, error));
    EXPECT_FLOAT_EQ (synth.parameter (3).getValue(), 0.990f);

    world->synth = nullptr;
    EXPECT_FALSE (actions->applyRecipeToHostedSynth (recipe, added, skipped, error));
    EXPECT_EQ (error, "no synth plugin is loaded");
}

TEST_F (RecipeActionsTest, ApplyingFromTheMenuKeepsOneUndo)
{
    auto recipe = std::make_shared<recipes::Recipe>();
    recipe->synth = "Fakesynth";
    recipe->name = "Bright";
    recipe->hostParams = { { "cut", "Filter Cutoff", 0.9f, "", false } };
    const auto before = synth.state;

    actions->applyRecipeFromMenu (recipe);
    EXPECT_EQ (lastToast(), "Applied \"Bright\"|1 change made. Recipes > Undo puts it back.|5");
    EXPECT_EQ (actions->getUndoState(), before);
    EXPECT_EQ (actions->getUndoName(), "Bright");

    // Everything in place: nothing changes and the undo stays with the earlier recipe
    auto second = std::make_shared<recipes::Recipe> (*recipe);
    second->name = "Again";
    second->hostParams.push_back ({ "wave", "Wave", 1.0f, "", false });
    synth.state = juce::MemoryBlock ("later", 5);
    actions->applyRecipeFromMenu (second);
    EXPECT_EQ (lastToast(), "Applied \"Again\"|1 change made, 1 already there. Recipes > Undo puts it back.|5");
    actions->applyRecipeFromMenu (second);
    EXPECT_EQ (lastToast(), "\"Again\" is already in this patch|Nothing changed.|3");
    EXPECT_EQ (actions->getUndoName(), "Again");

    // Undo after another synth was loaded does nothing; with the synth back it restores the state before
    world->name = "Other";
    actions->undoLastRecipe();
    EXPECT_EQ (synth.state, juce::MemoryBlock ("later", 5));
    world->name = "fakesynth";
    synth.state = juce::MemoryBlock ("hand-made", 9);
    actions->undoLastRecipe();
    EXPECT_EQ (synth.state, juce::MemoryBlock ("later", 5));
    EXPECT_EQ (lastToast(), "Undone|The patch is as it was before \"Again\".|3");
    EXPECT_TRUE (actions->getUndoState().isEmpty());

    // Two changes, and a failure without a synth
    recipe->hostParams = { { "cut", "Filter Cutoff", 0.1f, "", false }, { "wave", "Wave", 0.0f, "", false } };
    actions->applyRecipeFromMenu (recipe);
    EXPECT_EQ (lastToast(), "Applied \"Bright\"|2 changes made. Recipes > Undo puts it back.|5");
}

TEST_F (RecipeActionsTest, AFailedApplyNamesTheRecipe)
{
    // A state part on a synth whose state is not the kind recipes read
    auto recipe = std::make_shared<recipes::Recipe>();
    recipe->synth = "Fakesynth";
    recipe->name = "Rows";
    recipe->rows.push_back (juce::MemoryBlock ("\xa0", 1));
    actions->applyRecipeFromMenu (recipe);
    ASSERT_EQ (world->toasts.size(), 1);
    EXPECT_TRUE (lastToast().startsWith ("Couldn't apply \"Rows\"|")) << lastToast();
    EXPECT_TRUE (lastToast().endsWith (".|6")) << lastToast();
    EXPECT_TRUE (actions->getUndoState().isEmpty());
    EXPECT_EQ (world->statesSet, 0);
}

TEST_F (RecipeActionsTest, TheScriptInterfaceSnapshotsRestoresKeepsListsAndApplies)
{
    const auto call = [this] (const juce::String& operation, const juce::var& arguments = {})
    { return actions->handleRecipeApiCall (operation, arguments); };
    const auto named = [] (const juce::String& name)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("name", name);
        return juce::var (object);
    };

    // Restore without a snapshot changes nothing
    EXPECT_TRUE ((bool) call ("restore"));
    EXPECT_EQ (world->statesSet, 0);

    // A second snapshot keeps the first; restore puts it back
    EXPECT_TRUE ((bool) call ("snapshot"));
    synth.state = juce::MemoryBlock ("second", 6);
    call ("snapshot");
    synth.state = juce::MemoryBlock ("third", 5);
    EXPECT_TRUE ((bool) call ("restore"));
    EXPECT_EQ (synth.state, juce::MemoryBlock ("patch", 5));
    EXPECT_TRUE (actions->getSnapshot().isEmpty());

    // Keep makes the change the undo step, its name cut at 60 characters
    call ("snapshot");
    synth.state = juce::MemoryBlock ("kept", 4);
    EXPECT_TRUE ((bool) call ("keep", named (juce::String::repeatedString ("k", 80))));
    EXPECT_EQ (actions->getUndoState(), juce::MemoryBlock ("patch", 5));
    EXPECT_EQ (actions->getUndoName(), juce::String::repeatedString ("k", 60));
    EXPECT_EQ (actions->getUndoSynth(), "Fakesynth");

    // Restore after the synth was swapped drops the snapshot and leaves the new synth alone
    call ("snapshot");
    world->name = "Other";
    const auto setsBefore = world->statesSet;
    call ("restore");
    EXPECT_EQ (world->statesSet, setsBefore);
    EXPECT_TRUE (actions->getSnapshot().isEmpty());
    world->name = "Fakesynth";

    // The user's recipes for this synth, with their folder and lines; the exact name wins over another case
    for (const auto& [name, folder, value] :
         std::vector<std::tuple<juce::String, juce::String, float>> { { "warm", "", 0.6f }, { "Warm", "Pads", 0.7f } })
    {
        recipes::Recipe recipe;
        recipe.synth = "Fakesynth";
        recipe.name = name;
        recipe.description = "About " + name;
        recipe.hostParams = { { "cut", "Filter Cutoff", value, "", false } };
        juce::File target;
        juce::String refusal;
        ASSERT_TRUE (RecipeActions::saveRecipeFile (recipe, folder, target, refusal));
    }

    const auto list = call ("recipes");
    ASSERT_TRUE (list.isArray());
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (
        juce::JSON::toString (list[0], true),
        R"({"name": "warm", "description": "About warm", "builtIn": false, "lines": ["Set Filter Cutoff = 0.6"]})");
    EXPECT_EQ (list[1]["folder"].toString(), "Pads");

    auto answer = call ("recipe", named (" Warm "));
    EXPECT_EQ (juce::JSON::toString (answer, true), R"({"added": 1, "skipped": 0})");
    EXPECT_FLOAT_EQ (synth.parameter (0).getValue(), 0.7f);
    answer = call ("recipe", named ("WARM"));
    EXPECT_FLOAT_EQ (synth.parameter (0).getValue(), 0.6f);
    EXPECT_EQ (actions->getUndoName(), juce::String::repeatedString ("k", 60));
    EXPECT_TRUE (world->toasts.isEmpty());

    answer = call ("recipe", named ("Cold"));
    EXPECT_EQ (juce::JSON::toString (answer, true), R"({"error": "no recipe called \"Cold\" for Fakesynth"})");

    // A recipe of another synth is not found for this one, and the error names the synth that is loaded
    {
        recipes::Recipe foreign;
        foreign.synth = "Othersynth";
        foreign.name = "Foreign";
        foreign.hostParams = { { "cut", "Filter Cutoff", 0.1f, "", false } };
        juce::File target;
        juce::String refusal;
        ASSERT_TRUE (RecipeActions::saveRecipeFile (foreign, "", target, refusal));
    }
    answer = call ("recipe", named ("Foreign"));
    EXPECT_EQ (answer["error"].toString(), "no recipe called \"Foreign\" for Fakesynth");
    EXPECT_FLOAT_EQ (synth.parameter (0).getValue(), 0.6f);

    // Capital R matches no operation
    EXPECT_TRUE (call ("Recipes").isVoid());
    EXPECT_TRUE (call ("").isVoid());

    // No synth: nothing to list, and the error names "this synth"
    world->synth = nullptr;
    EXPECT_EQ (call ("recipes").size(), 0);
    EXPECT_EQ (call ("recipe", named ("warm"))["error"].toString(), "no recipe called \"warm\" for this synth");
}

TEST_F (RecipeActionsTest, TheBuiltInRecipesComeFirstForTheirSynth)
{
    world->name = "Vital";
    const auto list = actions->handleRecipeApiCall ("recipes", {});
    ASSERT_GE (list.size(), 1);
    EXPECT_EQ (list[0]["name"].toString(), "MPE ready (MPE on, bend range, 16 voices)");
    EXPECT_TRUE ((bool) list[0]["builtIn"]);
    EXPECT_FALSE (list[0].hasProperty ("folder"));
    EXPECT_EQ (list[0]["lines"].size(), 3);
}

// The window wires its recipes: the hosted view's Recipes pill, the roll's recipe hook for extensions, and no recipe
// lines in the window report while no synth is loaded
struct RecipeWindow : editortest::EditorFixture
{
};

TEST_F (RecipeWindow, WiresThePillAndTheExtensionsHookToItsRecipes)
{
    EXPECT_NE (editor->getSoundPage().hostedPluginEditor.getCallbacks().onRecipes, nullptr);

    auto& hook = editor->getPianoRoll().getHost();
    EXPECT_TRUE (hook.onRecipeApiCall ("recipes", {}).isArray());
    EXPECT_EQ (hook.onRecipeApiCall ("recipes", {}).size(), 0);
    EXPECT_TRUE ((bool) hook.onRecipeApiCall ("snapshot", {}));
    EXPECT_TRUE (hook.onRecipeApiCall ("Recipes", {}).isVoid());
    EXPECT_EQ (hook.onRecipeApiCall ("recipe", juce::JSON::parse (R"({"name": "Warm"})"))["error"].toString(),
               "no recipe called \"Warm\" for this synth");

    EXPECT_FALSE (writeWindowReport (*editor).contains ("\nrecipe_"));
    editor->getRecipes().startRecipeRecording();
    EXPECT_FALSE (editor->getRecipes().isRecording());
}

} // namespace recipeactionstest

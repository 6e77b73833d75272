#pragma once

#include "engine/recipes/Recipe.h"
#include "ui/recipes/RecipeMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;
class RecipeSaveDialog;
class VelmoraAudioProcessorEditor;

/** "VST3" for a plug-in file ending in ".vst3", "AU" for one ending in ".component" (letter case aside), else empty
    (also without a plug-in). */
juce::String getHostedPluginFormat (const juce::String& pluginFilePath);

/** A recipe message as a sentence: its first letter upper case and a full stop after it. */
juce::String recipeMessageSentence (const juce::String& message);

/** The normalised value among 0, 0.001 ... 1 whose display text (only "0123456789.-" of it, read as a number) lies
    nearest to the bend range; the smaller value on equal distances. */
float findBendRangeValue (juce::AudioProcessorParameter& parameter, double bendRange);

/**
    The editor's recipe state and commands: recording what the user changes in the hosted synth and saving it
    through the Save Recipe dialog, applying a recipe with one step of undo, the script interface of extensions
    (snapshot, restore, keep, recipes, recipe) and the Recipes menu it owns. The editor forwards its recipe
    commands here. Everything runs on the message thread.
*/
class RecipeActions : private RecipeMenu::Host
{
public:
    /** What the recipes reach around them: the hosted synth, the roll's toasts, the Sound page's hosted view and
        the window the Save Recipe dialog covers. The window answers them (RecipeActionsWindow.cpp); tests install
        their own. */
    class Surroundings
    {
    public:
        virtual ~Surroundings() = default;

        virtual juce::AudioProcessor* getPluginInstance() = 0;
        virtual juce::String getPluginName() = 0;
        virtual juce::String getPluginFilePath() = 0;
        virtual bool isPluginReady() = 0;
        /** Hands a whole state to the synth (the host gates its graph around it). */
        virtual void setPluginState (const juce::MemoryBlock& state) = 0;
        /** The pitch-bend range the program sends now, in semitones (below 1 when unset). */
        virtual int getBendRange() = 0;
        virtual void showToast (const juce::String& title, const juce::String& text, float hold) = 0;
        /** The Recipes pill's recording mark (the view repaints when it changes). */
        virtual void setRecordingMark (bool recording) = 0;
        virtual void hidePluginEditor() = 0;
        virtual void showPluginEditor() = 0;
        /** The component the Save Recipe dialog covers whole (none: no dialog opens). */
        virtual juce::Component* getDialogParent() = 0;
        virtual void showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer) = 0;
    };

    /** The editor's recipes, reaching the window through it. */
    explicit RecipeActions (VelmoraAudioProcessorEditor& editor);
    /** Recipes over other surroundings (tests). */
    explicit RecipeActions (std::unique_ptr<Surroundings> surroundings);
    ~RecipeActions() override;

    /** @name Recording and saving */
    ///@{
    void startRecipeRecording() override;
    void cancelRecipeRecording() override;
    /** Works out what changed since the start and opens the Save Recipe dialog over the window. */
    void saveRecipeRecording() override;
    /** The dialog's Save: the ticked items of the recorded recipe, named, written into the recipes folder. */
    void saveRecipeFromDialog (const recipes::Recipe& recorded, const juce::String& name,
                               const juce::String& description, const juce::String& folder,
                               const std::vector<bool>& ticks);
    /** Hides the dialog, shows the synth's window again and deletes the dialog after the running callback. */
    void closeRecipeSaveDialog();
    /** Writes a recipe into the recipes folder (folder sanitised, a free file name). False with the reason in
        message: the recipe file reader's refusal (target then empty; nothing written) or a failed write. */
    static bool saveRecipeFile (const recipes::Recipe& recipe, const juce::String& folder, juce::File& target,
                                juce::String& refusal);
    ///@}

    /** @name Applying and undo */
    ///@{
    void applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe) override;
    /** Merges the recipe's state part into the synth's state and sets its host settings; false with a lower-case
        error when it could not. */
    bool applyRecipeToHostedSynth (const recipes::Recipe& recipe, int& added, int& skipped, juce::String& error);
    /** Sets the recipe's host settings on the synth's parameters, adding to both counters. */
    void applyHostSettings (const recipes::Recipe& recipe, int& added, int& skipped);
    void undoLastRecipe() override;
    ///@}

    /** The extensions' recipe interface: "snapshot", "restore", "keep", "recipes", "recipe"; undefined otherwise. */
    juce::var handleRecipeApiCall (const juce::String& operation, const juce::var& arguments);

    /** @name The Recipes menu */
    ///@{
    RecipeMenu& getMenu() noexcept { return *menu; }
    void showRecipesMenu (juce::Rectangle<int> screenArea);
    ///@}

    /** Gives an open Save Recipe dialog the whole area (the window's layout). */
    void layoutSaveDialog (juce::Rectangle<int> area);

    /** @name State */
    ///@{
    bool isRecording() const noexcept { return recipeRecording; }
    const juce::String& getRecordingSynth() const noexcept { return recipeRecordingSynth; }
    const juce::MemoryBlock& getBaselineState() const noexcept { return recipeBaselineState; }
    const juce::MemoryBlock& getUndoState() const noexcept { return recipeUndoState; }
    const juce::String& getUndoSynth() const noexcept { return recipeUndoSynth; }
    const juce::String& getUndoName() const noexcept { return recipeUndoName; }
    const juce::MemoryBlock& getSnapshot() const noexcept { return recipeSnapshot; }
    RecipeSaveDialog* getSaveDialog() const noexcept { return recipeSaveDialog.get(); }
    /** The loaded synth's name once it is ready, else empty. */
    juce::String getSynthName() override;
    ///@}

private:
    // The menu's questions and commands
    bool isRecordingRecipe() override { return recipeRecording; }
    juce::String getUndoRecipeName() override;
    void showToast (const juce::String& title, const juce::String& text, float hold) override;
    void showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer) override;

    void endRecording();
    bool recordHostSettings (juce::AudioProcessor& instance, recipes::Recipe& recipe);
    void openSaveDialog (std::shared_ptr<recipes::Recipe> recipe);
    std::vector<recipes::Recipe> listRecipesFor (const juce::String& synthName) const;
    juce::var listRecipesForScript();
    juce::var applyRecipeForScript (const juce::var& arguments);

    std::unique_ptr<Surroundings> surroundings;
    std::unique_ptr<RecipeMenu> menu;

    bool recipeRecording = false;
    juce::String recipeRecordingSynth;
    juce::MemoryBlock recipeBaselineState;
    std::vector<float> recipeBaselineValues;
    juce::MemoryBlock recipeUndoState;
    juce::String recipeUndoSynth, recipeUndoName;
    juce::MemoryBlock recipeSnapshot;
    juce::String recipeSnapshotSynth;
    std::unique_ptr<RecipeSaveDialog> recipeSaveDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RecipeActions)
    JUCE_DECLARE_NON_COPYABLE (RecipeActions)
};

} // namespace velmora::ui

// The window's recipe commands: RecipeActions keeps the state and does the work.

#include "ui/editor/RecipeActions.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::showRecipesMenu (juce::Rectangle<int> screenArea)
{
    recipeActions->showRecipesMenu (screenArea);
}

// Resolves the number a closed menu returned. No lists are kept here from when the menu opened.
void VelmoraAudioProcessorEditor::handleRecipesMenuResult (int result)
{
    auto& menu = recipeActions->getMenu();
    // The lists are read again for the synth's present name, and the result is matched against
    // these.
    menu.handleRecipesMenuResult (result, menu.readLists (recipeActions->getSynthName()));
}

void VelmoraAudioProcessorEditor::startRecipeRecording() { recipeActions->startRecipeRecording(); }

void VelmoraAudioProcessorEditor::cancelRecipeRecording() { recipeActions->cancelRecipeRecording(); }

void VelmoraAudioProcessorEditor::saveRecipeRecording() { recipeActions->saveRecipeRecording(); }

void VelmoraAudioProcessorEditor::closeRecipeSaveDialog() { recipeActions->closeRecipeSaveDialog(); }

void VelmoraAudioProcessorEditor::applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe)
{
    // The shared pointer is moved on, so recipe must not be used after this line.
    recipeActions->applyRecipeFromMenu (std::move (recipe));
}

// The counts and the error text are the caller's own variables, passed straight through. Nothing
// is reset here, so their starting values reach RecipeActions unchanged.
bool VelmoraAudioProcessorEditor::applyRecipeToHostedSynth (const recipes::Recipe& recipe, int& added, int& skipped,
                                                            juce::String& error)
{
    return recipeActions->applyRecipeToHostedSynth (recipe, added, skipped, error);
}

// There is no result or error text here; the two counts are the only report the caller gets.
void VelmoraAudioProcessorEditor::applyHostSettings (const recipes::Recipe& recipe, int& added, int& skipped)
{
    recipeActions->applyHostSettings (recipe, added, skipped);
}

void VelmoraAudioProcessorEditor::undoLastRecipe() { recipeActions->undoLastRecipe(); }

// Import and export go to the menu object that recipeActions owns, not to recipeActions itself.
void VelmoraAudioProcessorEditor::importRecipe() { recipeActions->getMenu().importRecipe(); }

void VelmoraAudioProcessorEditor::exportRecipe (const recipes::Recipe& recipe)
{
    recipeActions->getMenu().exportRecipe (recipe);
}

juce::var VelmoraAudioProcessorEditor::handleRecipeApiCall (const juce::String& operation, const juce::var& arguments)
{
    // The operation name is not checked here, so RecipeActions also answers names it does not
    // know.
    return recipeActions->handleRecipeApiCall (operation, arguments);
}

} // namespace velmora::ui

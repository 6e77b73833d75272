/*
 * Moves recipes between the user's disk and the recipes folder, and deletes them. Import and
 * export open an asynchronous chooser held in recipeFileChooser, and its answer comes back through
 * a weak reference to importRecipeFile or writeExportedRecipe. Both paths end in
 * writeRecipeFileText, so they share one folder check and one replacing write. Deletion takes up
 * to two passes: deleteRecipe first calls removeFile without a confirmation, and a kept file leads
 * on to askDeleteForGood. Results are reported as toasts on the host, while a cancelled chooser
 * ends silently.
 */
#include "ui/recipes/RecipeMenu.h"

#include "ui/widgets/ConfirmDialog.h"

#include "engine/recipes/RecipeLibrary.h"
#include "model/platform/PlatformFolders.h"
#include "model/platform/SafeFileCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The longest file name made from a recipe's name. */
constexpr int recipeFileNameLength = 60;

/** A reader's lower-case message as a sentence: first letter upper case, a full stop at the end. */
juce::String recipeFilesSentence (const juce::String& message)
{
    // "bad header" becomes "Bad header.", and a message that already ends in a full stop gains no
    // second one. An empty message would come out as a lone ".", so importRecipeFile tests for
    // that before calling.
    auto text = message.substring (0, 1).toUpperCase() + message.substring (1);
    return text.endsWithChar ('.') ? text : text + ".";
}

juce::String recipeFilesQuoted (const juce::String& name) { return "\"" + name + "\""; }
} // namespace

//==============================================================================
juce::String makeRecipeFileName (const juce::String& recipeName)
{
    const auto name = juce::File::createLegalFileName (recipeName).trim().substring (0, recipeFileNameLength);
    return name.isEmpty() ? juce::String ("Recipe") : name;
}

juce::File makeFreeRecipeFile (const juce::File& folder, const juce::String& recipeName)
{
    // A taken name gets a number instead of being overwritten: with "Pad" already in the folder,
    // the next one is "Pad2". The false keeps that number out of brackets. No file is created
    // here, so the name is free only as of this call.
    return folder.getNonexistentChildFile (makeRecipeFileName (recipeName), recipes::recipeFileExtension, false);
}

juce::String makeRecipeFileText (const recipes::Recipe& recipe)
{
    return juce::JSON::toString (recipes::writeRecipeJson (recipe), false);
}

bool writeRecipeFileText (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();

    // createDirectory runs only when the folder is missing, and its failure ends the write before
    // the target is touched.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    return replaceFileWithTextSafely (target, text, "\r\n");
}

//==============================================================================
juce::File RecipeMenu::importStartFolder() { return platform::Folders::downloadsFolder(); }

juce::File RecipeMenu::exportStartFile (const recipes::Recipe& recipe)
{
    // Unlike an import target, this name may already be taken: it is only the chooser's
    // suggestion, and exportRecipe has the chooser warn about overwriting.
    return platform::Folders::desktopFolder().getChildFile (makeRecipeFileName (recipe.name)
                                                            + recipes::recipeFileExtension);
}

void RecipeMenu::importRecipe()
{
    // launchAsync returns before the user answers, so a member has to keep the chooser alive.
    // Export uses the same member, so opening either chooser lets go of the previous one. The
    // callback holds a weak reference because the menu may be destroyed while the chooser is open.
    recipeFileChooser = std::make_shared<juce::FileChooser> ("Import a Recipe", importStartFolder(), "*.vlmrecipe");
    recipeFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                    [safe = juce::WeakReference<RecipeMenu> (this)] (const juce::FileChooser& chooser)
                                    {
                                        if (safe != nullptr)
                                            safe->importRecipeFile (chooser.getResult());
                                    });
}

void RecipeMenu::importRecipeFile (const juce::File& chosen)
{
    // A cancelled chooser answers with an empty File, which is no error and shows no toast.
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return;

    const auto title = "Can't import " + chosen.getFileName();
    recipes::Recipe recipe;
    juce::String message;

    // At most the largest recipe file is read, whatever size the file gives
    if (! recipes::readRecipeFile (chosen, recipe, message))
    {
        host.showToast (title, message.isEmpty() ? juce::String ("Not a recipe.") : recipeFilesSentence (message),
                        6.0f);
        return;
    }

    // Always at the top of the recipes folder, rewritten in the current form
    const auto folder = recipes::getRecipesFolder();

    // writeRecipeFileText makes the same check, but testing here first lets the toast name the
    // folder as the trouble instead of the file.
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        host.showToast (title, "Couldn't make the recipes folder " + folder.getFullPathName() + ".", 6.0f);
        return;
    }

    // The name comes from the recipe and not from the chosen file. Importing the same file twice
    // therefore leaves two copies, such as "Pad" and "Pad2".
    const auto target = makeFreeRecipeFile (folder, recipe.name);

    if (! writeRecipeFileText (target, makeRecipeFileText (recipe)))
    {
        host.showToast (title, "Couldn't write " + target.getFullPathName() + ".", 6.0f);
        return;
    }

    host.showToast ("Recipe imported",
                    recipeFilesQuoted (recipe.name) + " (" + recipe.synth + ") is in Recipes > Yours.", 4.0f);
}

void RecipeMenu::exportRecipe (const recipes::Recipe& recipe)
{
    recipeFileChooser =
        std::make_shared<juce::FileChooser> ("Export a Recipe", exportStartFile (recipe), "*.vlmrecipe");
    // The text is made now: the recipe may be gone from the disk by the time the chooser answers
    auto text = makeRecipeFileText (recipe);
    recipeFileChooser->launchAsync (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        [safe = juce::WeakReference<RecipeMenu> (this), text = std::move (text)] (const juce::FileChooser& chooser)
        {
            if (safe != nullptr)
                safe->writeExportedRecipe (chooser.getResult(), text);
        });
}

void RecipeMenu::writeExportedRecipe (const juce::File& chosen, const juce::String& text)
{
    // The chooser was cancelled, so the text made beforehand is simply dropped.
    if (chosen == juce::File())
        return;

    const auto target = chosen.withFileExtension (recipes::recipeFileExtension);

    if (writeRecipeFileText (target, text))
        host.showToast ("Recipe exported", target.getFileName(), 3.0f);
    else
        host.showToast ("Couldn't export the recipe", target.getFullPathName(), 6.0f);
}

void RecipeMenu::deleteRecipe (const recipes::Recipe& recipe)
{
    // juce::File expects an absolute path, so a relative or empty one is turned into the empty
    // File that the next test refuses.
    const auto file = juce::File::isAbsolutePath (recipe.file) ? juce::File (recipe.file) : juce::File();

    // The directory test matters because recipe.file is handed on as it is, and removing a folder
    // would take its contents along. A file that no longer exists passes this test, and its
    // outcome is left to removeFile.
    if (recipe.builtIn || file == juce::File() || file.isDirectory())
    {
        host.showToast ("Recipe not deleted", "Couldn't delete " + recipeFilesQuoted (recipe.name) + ".", 6.0f);
        return;
    }

    // The trash first; only when it refuses the file is the user asked, without blocking the window
    switch (removeFile (file, {}))
    {
        case trash::Outcome::trashed:
            host.showToast ("Recipe deleted", recipeFilesQuoted (recipe.name) + " is in the Trash.", 3.0f);
            break;
        case trash::Outcome::deleted:
            host.showToast ("Recipe deleted", recipeFilesQuoted (recipe.name) + " is deleted for good.", 3.0f);
            break;
        case trash::Outcome::kept:
            askDeleteForGood (file, recipe.name);
            break;
        case trash::Outcome::failed:
            host.showToast ("Recipe not deleted", "Couldn't delete " + file.getFullPathName(), 6.0f);
            break;
    }
}

void RecipeMenu::askDeleteForGood (const juce::File& file, const juce::String& name)
{
    auto dialog = std::make_unique<ConfirmDialog> ("Delete Recipe for Good?",
                                                   "The trash refused " + file.getFileName()
                                                       + ". Delete it for good? This can't be undone.",
                                                   "Delete", true, "Keep");

    // The file and name are captured by value: the answer comes after this call has returned, when
    // the caller's recipe may be gone.
    host.showConfirmation (
        std::move (dialog),
        [safe = juce::WeakReference<RecipeMenu> (this), file, name] (bool confirmed)
        {
            if (safe == nullptr)
                return;

            auto& menu = *safe;

            if (! confirmed)
            {
                menu.host.showToast ("Recipe kept", recipeFilesQuoted (name) + " is still in Recipes > Yours.", 3.0f);
                return;
            }

            // The user has already agreed, so the callback answers yes at once. With that settled,
            // kept is no longer the user's choice and is reported like failed.
            switch (menu.removeFile (file, [] (const juce::File&) { return true; }))
            {
                case trash::Outcome::trashed:
                    menu.host.showToast ("Recipe deleted", recipeFilesQuoted (name) + " is in the Trash.", 3.0f);
                    break;
                case trash::Outcome::deleted:
                    menu.host.showToast ("Recipe deleted", recipeFilesQuoted (name) + " is deleted for good.", 3.0f);
                    break;
                case trash::Outcome::kept:
                case trash::Outcome::failed:
                    menu.host.showToast ("Recipe not deleted", "Couldn't delete " + file.getFullPathName(), 6.0f);
                    break;
            }
        });
}

void RecipeMenu::showRecipesFolder()
{
    const auto folder = recipes::getRecipesFolder();

    // The folder has to exist before it can be opened. The || stops at the first step that fails,
    // so one toast serves both.
    if ((! folder.isDirectory() && ! folder.createDirectory()) || ! openFolder (folder))
        host.showToast ("Couldn't open the recipes folder", folder.getFullPathName(), 6.0f);
}

} // namespace velmora::ui

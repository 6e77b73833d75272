#pragma once

#include "engine/recipes/Recipe.h"
#include "model/platform/Trash.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;

/** @name Recipe files
    The file name, the text and the writing of a recipe file, shared by saving, importing and exporting.
*/
///@{
/** The recipe's name made a file name: the framework's legal-file-name rule, trimmed, cut to its first 60
    characters; "Recipe" when nothing is left. Without the extension.
*/
juce::String makeRecipeFileName (const juce::String& recipeName);

/** The first file of folder that does not exist yet: makeRecipeFileName (recipeName) + ".vlmrecipe", then Name2,
    Name3 ... (a "_" before the number when the name ends in a digit).
*/
juce::File makeFreeRecipeFile (const juce::File& folder, const juce::String& recipeName);

/** The recipe file's text: the multi-line JSON of writeRecipeJson. */
juce::String makeRecipeFileText (const recipes::Recipe& recipe);

/** Writes a recipe file's text as UTF-8 with CR LF line ends through a hidden temporary sibling that then replaces
    the target (its folder is made when missing). False, with the target as it was, when any step fails.
*/
bool writeRecipeFileText (const juce::File& target, const juce::String& text);

///@}

/**
    The Recipes menu of the hosted synth's view and its Manage commands: the built-in and the user's recipes for
    the loaded synth, recording (start, save, cancel), the undo of the last applied recipe, and import, export and
    delete of recipe files and the recipes folder.

    The menu is built from the recipe files on disk each time it opens and shown asynchronously; its result callback
    keeps copies of the lists it was built from. The recipe state itself stays with the owner, reached through Host.
    Import and export use one asynchronous file chooser at a time (recipeFileChooser); its callback does nothing once
    this object is gone. Message thread only.
*/
class RecipeMenu
{
public:
    /** What the menu asks of the editor that owns the recipe state. */
    struct Host
    {
        virtual ~Host() = default;

        /** The loaded synth's name; empty unless a plug-in is loaded and ready. */
        virtual juce::String getSynthName() = 0;
        /** True while a recording runs. */
        virtual bool isRecordingRecipe() = 0;
        /** The name shown in the undo item; empty when there is nothing to undo for the loaded synth. */
        virtual juce::String getUndoRecipeName() = 0;

        virtual void startRecipeRecording() = 0;
        virtual void saveRecipeRecording() = 0;
        virtual void cancelRecipeRecording() = 0;
        virtual void undoLastRecipe() = 0;
        virtual void applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe) = 0;

        /** A toast on the roll; a larger hold keeps it up longer. */
        virtual void showToast (const juce::String& title, const juce::String& text, float hold) = 0;
        /** A question over the window; onAnswer takes the answer. */
        virtual void showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer) = 0;
    };

    /** A list of recipes as the menu holds them. */
    using RecipeList = std::vector<std::shared_ptr<const recipes::Recipe>>;

    /** The lists a menu was built from: the applicable ones (built-ins B followed by the user's own Y, both for the
        loaded synth) and the Manage list M (the user's recipes of every synth, at most maxManagedRecipes).
    */
    struct Lists
    {
        RecipeList apply;
        int builtInCount = 0;
        RecipeList manage;
    };

    /** What the menu shows besides the lists. */
    struct MenuState
    {
        juce::String synthName;
        bool recording = false;
        juce::String undoName;
    };

    /** The item numbers. */
    enum ItemId : int
    {
        infoItem = -1,
        recordItem = 1,
        saveRecordingItem = 2,
        cancelRecordingItem = 3,
        undoItem = 4,
        importItem = 5,
        showFolderItem = 6,
        applyBase = 1000,
        exportBase = 2000,
        deleteBase = 3000
    };

    /** The most recipes the Export and Delete submenus list. */
    static constexpr int maxManagedRecipes = 900;
    /** The deepest level of folder submenus. */
    static constexpr int maxMenuDepth = 3;

    explicit RecipeMenu (Host& host);
    ~RecipeMenu();

    /** The lists for a synth from the built-in and the user's recipes (each in its own order). */
    static Lists makeLists (const juce::String& synthName, const std::vector<recipes::Recipe>& builtIns,
                            const std::vector<recipes::Recipe>& userRecipes);

    /** The whole menu for a state and its lists. */
    static juce::PopupMenu buildRecipesMenu (const MenuState& state, const Lists& lists);

    /** Adds the recipes of list that lie in folderPath as items (ids[i] for list[i]) and the folders below it as
        submenus (natural order, ignoring case) after them, down to maxMenuDepth.
    */
    static void addRecipeMenuItems (juce::PopupMenu& menu, const RecipeList& list, const std::vector<int>& ids,
                                    const juce::String& folderPath, int depth);

    /** The host's state now. */
    MenuState readMenuState();
    /** The lists read from the disk now, for the host's synth. */
    Lists readLists (const juce::String& synthName);

    /** Builds the menu from the disk and the host's state and shows it asynchronously at an area of the screen. */
    void showRecipesMenu (juce::Rectangle<int> screenArea);

    /** Runs the menu's choice; 0 (dismissed), numbers outside the ranges and past the lists do nothing. */
    void handleRecipesMenuResult (int result, const Lists& lists);

    /** @name Manage commands */
    ///@{
    /** Opens the import chooser (at the user's download folder) for one ".vlmrecipe" file. */
    void importRecipe();
    /** Reads a chosen file and writes it, rewritten, at the top of the recipes folder; an empty or missing file does
        nothing. */
    void importRecipeFile (const juce::File& chosen);
    /** Opens the export chooser (on the desktop) for a user recipe; the text is made before it opens. */
    void exportRecipe (const recipes::Recipe& recipe);
    /** Writes an export to the chosen file with its extension made ".vlmrecipe"; an empty file does nothing. */
    void writeExportedRecipe (const juce::File& chosen, const juce::String& text);
    /** Moves the recipe's file to the trash; when the trash refuses it, asks whether to delete it for good. */
    void deleteRecipe (const recipes::Recipe& recipe);
    /** Makes the recipes folder when missing and opens it in the desktop's file browser. */
    void showRecipesFolder();
    ///@}

    /** Where import starts: the user's download folder. */
    static juce::File importStartFolder();
    /** Where export starts: the desktop with the recipe's file name. */
    static juce::File exportStartFile (const recipes::Recipe& recipe);

    /** The chooser of the last import or export, replaced by the next one. */
    std::shared_ptr<juce::FileChooser> recipeFileChooser;

    /** How a file leaves (trash::removeFile) and how the folder opens (platform::openWithDesktop); tests replace
        them. */
    std::function<trash::Outcome (const juce::File&, const trash::AskPermanentDelete&)> removeFile;
    std::function<bool (const juce::File&)> openFolder;

private:
    void askDeleteForGood (const juce::File& file, const juce::String& name);

    Host& host;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RecipeMenu)
    JUCE_DECLARE_NON_COPYABLE (RecipeMenu)
};

} // namespace velmora::ui

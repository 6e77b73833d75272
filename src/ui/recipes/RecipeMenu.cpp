/*
 * Turns the recipes on disk and the host's state into a popup menu, then maps the chosen item
 * number back to a recipe or command. showRecipesMenu takes a snapshot of both, builds the menu
 * from it and hands the same lists to the result handler. An item number is a base plus a position
 * in one of those lists, so building and handling must agree on list order and bases. Recording,
 * undo and applying go to the host, while the Manage commands run on this object.
 */
#include "ui/recipes/RecipeMenu.h"

#include "engine/recipes/RecipeLibrary.h"
#include "model/platform/DesktopOpen.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
RecipeMenu::RecipeList recipeMenuSlice (const RecipeMenu::RecipeList& list, size_t from, size_t to)
{
    // The range is half open, and the copied entries are shared pointers, so both lists refer to
    // the same recipe objects.
    return RecipeMenu::RecipeList (list.begin() + (std::ptrdiff_t) from, list.begin() + (std::ptrdiff_t) to);
}

std::vector<int> recipeMenuIds (int first, size_t count)
{
    std::vector<int> ids (count);

    for (size_t i = 0; i < count; ++i)
        ids[i] = first + (int) i;

    return ids;
}
} // namespace

// The two default functions are set here as members so that a caller can swap them after
// construction. The host is held by reference and must outlive this object.
RecipeMenu::RecipeMenu (Host& hostToUse)
    : removeFile ([] (const juce::File& file, const trash::AskPermanentDelete& ask)
                  { return trash::removeFile (file, ask); })
    , openFolder ([] (const juce::File& folder) { return platform::openWithDesktop (folder); })
    , host (hostToUse)
{
}

RecipeMenu::~RecipeMenu() = default;

// Each entry is a fresh copy of its recipe, so the lists stay valid after the source vectors are
// gone. Without a synth name only the Manage list is filled.
RecipeMenu::Lists RecipeMenu::makeLists (const juce::String& synthName, const std::vector<recipes::Recipe>& builtIns,
                                         const std::vector<recipes::Recipe>& userRecipes)
{
    Lists lists;

    if (synthName.isNotEmpty())
    {
        for (const auto& recipe : builtIns)
            if (recipe.synth.equalsIgnoreCase (synthName))
                lists.apply.push_back (std::make_shared<const recipes::Recipe> (recipe));

        // Taken before the user's recipes are appended, so it marks the boundary between the two
        // groups in the one list.
        lists.builtInCount = (int) lists.apply.size();

        for (const auto& recipe : userRecipes)
            if (recipe.synth.equalsIgnoreCase (synthName))
                lists.apply.push_back (std::make_shared<const recipes::Recipe> (recipe));
    }

    for (const auto& recipe : userRecipes)
    {
        // The cap keeps the number ranges apart: with 900 entries, export items run from 2000 to
        // 2899, below deleteBase at 3000.
        if ((int) lists.manage.size() >= maxManagedRecipes)
            break;

        lists.manage.push_back (std::make_shared<const recipes::Recipe> (recipe));
    }

    return lists;
}

juce::PopupMenu RecipeMenu::buildRecipesMenu (const MenuState& state, const Lists& lists)
{
    const auto& synth = state.synthName;
    juce::PopupMenu menu;
    menu.addSectionHeader (synth.isEmpty() ? juce::String ("Recipes") : "Recipes for " + synth);

    if (synth.isEmpty())
    {
        menu.addItem (infoItem, recipes::recipeLoadHint (synth), false);
    }
    else
    {
        if (const auto notice = recipes::recipeSupportNotice (synth); notice.isNotEmpty())
            menu.addItem (infoItem, notice, false);

        // Clamped because the lists come from the caller; a count outside the list would make the
        // slices below run past its ends.
        const auto builtIn = (size_t) juce::jlimit (0, (int) lists.apply.size(), lists.builtInCount);

        if (builtIn > 0)
        {
            menu.addSectionHeader ("Built in");
            addRecipeMenuItems (menu, recipeMenuSlice (lists.apply, 0, builtIn), recipeMenuIds (applyBase, builtIn), {},
                                0);
        }

        menu.addSectionHeader ("Yours");
        const auto yours = lists.apply.size() - builtIn;

        // Numbering continues after the built-ins so that it matches the position in the whole
        // apply list. With 4 built-ins, the user's first recipe gets 1004, which the handler reads
        // as index 4.
        if (yours == 0)
            menu.addItem (infoItem, "None yet - record one below", false);
        else
            addRecipeMenuItems (menu, recipeMenuSlice (lists.apply, builtIn, lists.apply.size()),
                                recipeMenuIds (applyBase + (int) builtIn, yours), {}, 0);

        menu.addSeparator();

        if (state.recording)
        {
            menu.addItem (saveRecordingItem, "Save Recording...");
            menu.addItem (cancelRecordingItem, "Cancel Recording");
        }
        else
        {
            menu.addItem (recordItem, "Record a New Recipe");
        }

        if (state.undoName.isNotEmpty())
            menu.addItem (undoItem, "Undo \"" + state.undoName + "\"");
    }

    menu.addSeparator();

    juce::PopupMenu manage;
    manage.addItem (importItem, "Import Recipe...");

    if (! lists.manage.empty())
    {
        juce::PopupMenu exportMenu, deleteMenu;
        // Both submenus number the same list from different bases, so the recipe at index 7 is
        // 2007 for export and 3007 for delete.
        addRecipeMenuItems (exportMenu, lists.manage, recipeMenuIds (exportBase, lists.manage.size()), {}, 0);
        addRecipeMenuItems (deleteMenu, lists.manage, recipeMenuIds (deleteBase, lists.manage.size()), {}, 0);
        manage.addSubMenu ("Export Recipe", exportMenu);
        manage.addSubMenu ("Delete Recipe", deleteMenu);
    }

    manage.addItem (showFolderItem, "Show Recipes Folder");
    menu.addSubMenu ("Manage", manage);
    return menu;
}

void RecipeMenu::addRecipeMenuItems (juce::PopupMenu& menu, const RecipeList& list, const std::vector<int>& ids,
                                     const juce::String& folderPath, int depth)
{
    juce::StringArray subfolders;
    const auto prefix = folderPath + "/";

    // A recipe is either an item at this level or contributes the name of one subfolder.
    for (size_t i = 0; i < list.size() && i < ids.size(); ++i)
    {
        const auto& folder = list[i]->folder;

        if (folder == folderPath)
        {
            menu.addItem (ids[i], list[i]->name);
            continue;
        }

        // The prefix ends in a slash, so inside "Bass" the folder "Bass/Sub" matches but
        // "Bassline" does not.
        if (folderPath.isNotEmpty() && ! folder.startsWith (prefix))
            continue;

        // Only the next path step is kept: for "Bass/Sub/Deep" seen from "Bass", the rest is
        // "Sub/Deep" and the submenu name is "Sub".
        const auto rest = folderPath.isEmpty() ? folder : folder.substring (prefix.length());
        subfolders.addIfNotAlreadyThere (rest.upToFirstOccurrenceOf ("/", false, false));
    }

    // Checked after the direct items are added, so the deepest level still lists its own recipes
    // but opens no more folders.
    if (depth >= maxMenuDepth)
        return;

    std::sort (subfolders.begin(), subfolders.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b, false) < 0; });

    for (const auto& name : subfolders)
    {
        juce::PopupMenu submenu;
        // The full list and ids are passed down unfiltered, which keeps ids[i] paired with list[i]
        // at each depth.
        addRecipeMenuItems (submenu, list, ids, folderPath.isEmpty() ? name : prefix + name, depth + 1);
        menu.addSubMenu (name, submenu);
    }
}

RecipeMenu::MenuState RecipeMenu::readMenuState()
{
    MenuState state;
    state.synthName = host.getSynthName();
    state.recording = host.isRecordingRecipe();
    state.undoName = state.synthName.isEmpty() ? juce::String() : host.getUndoRecipeName();
    return state;
}

RecipeMenu::Lists RecipeMenu::readLists (const juce::String& synthName)
{
    return makeLists (synthName, recipes::loadBuiltInRecipes(), recipes::loadUserRecipes());
}

void RecipeMenu::showRecipesMenu (juce::Rectangle<int> screenArea)
{
    const auto state = readMenuState();
    auto lists = readLists (state.synthName);

    // The callback runs later, when this object may be gone, hence the weak reference. It holds
    // its own copy of the lists, so a number still means the recipe that was shown even if the
    // files change meanwhile.
    buildRecipesMenu (state, lists)
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                        [safe = juce::WeakReference<RecipeMenu> (this), lists] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleRecipesMenuResult (result, lists);
                        });
}

void RecipeMenu::handleRecipesMenuResult (int result, const Lists& lists)
{
    switch (result)
    {
        case recordItem:
            host.startRecipeRecording();
            return;
        case saveRecordingItem:
            host.saveRecipeRecording();
            return;
        case cancelRecordingItem:
            host.cancelRecipeRecording();
            return;
        case undoItem:
            host.undoLastRecipe();
            return;
        case importItem:
            importRecipe();
            return;
        case showFolderItem:
            showRecipesFolder();
            return;
        // Recipe numbers go on to the range checks below; 0 for a dismissed menu and the negative
        // infoItem match none of them.
        default:
            break;
    }

    // Gives null for an index past the list, which the callers below treat as nothing chosen.
    const auto pick = [] (const RecipeList& list, int index) -> std::shared_ptr<const recipes::Recipe>
    { return index >= 0 && index < (int) list.size() ? list[(size_t) index] : nullptr; };

    if (result >= applyBase && result < exportBase)
    {
        if (auto recipe = pick (lists.apply, result - applyBase))
            host.applyRecipeFromMenu (std::move (recipe));
    }
    else if (result >= exportBase && result < deleteBase)
    {
        if (const auto recipe = pick (lists.manage, result - exportBase))
            exportRecipe (*recipe);
    }
    else if (result >= deleteBase)
    {
        if (const auto recipe = pick (lists.manage, result - deleteBase))
            deleteRecipe (*recipe);
    }
}

} // namespace velmora::ui

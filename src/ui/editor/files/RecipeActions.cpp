/*
 * Records a change made in the hosted synth as a recipe file, and applies recipes to the synth
 * that is loaded. A recording compares the synth with a picture taken at its start, lets the user
 * tick what to keep in a dialog, and writes the result. The menu and the extensions' calls share
 * one path for applying: first the part merged into the synth's state, then the host settings.
 * Undo and the extensions' snapshot are whole plug-in states, each kept with the name of its synth
 * and put back only while a synth of that name is loaded.
 */
#include "ui/editor/files/RecipeActions.h"

#include "engine/recipes/RecipeApply.h"
#include "engine/recipes/RecipeDescriptions.h"
#include "engine/recipes/RecipeLibrary.h"
#include "engine/recipes/RecipeRecord.h"
#include "processor/platform/PluginGuard.h"
#include "ui/recipes/RecipeSaveDialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A change below this is no change (recording and applying host settings). */
constexpr float recipeValueTolerance = 0.0001f;

juce::String quotedRecipeName (const juce::String& name) { return "\"" + name + "\""; }

// Carries, rows and params are merged into the synth's saved state, while hostParams are set
// through the plug-in's parameters. A recipe can hold both kinds, so this tells whether the state
// has to be touched at all.
bool hasStatePart (const recipes::Recipe& recipe)
{
    return ! recipe.carries.empty() || ! recipe.rows.empty() || ! recipe.params.empty();
}

/** The parameter a host setting names: the first hosted one with its identifier, else the only one with its name. */
juce::AudioProcessorParameter* findHostSettingParameter (juce::AudioProcessor& instance,
                                                         const recipes::RecipeHostParam& setting)
{
    const auto& parameters = instance.getParameters();

    // An identifier that matches nothing is not the end: the search goes on by name below.
    if (setting.id.isNotEmpty())
        for (auto* parameter : parameters)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
                hosted != nullptr && hosted->getParameterID() == setting.id)
                return parameter;

    juce::AudioProcessorParameter* found = nullptr;

    for (auto* parameter : parameters)
    {
        if (parameter->getName (100).equalsIgnoreCase (setting.name))
        {
            // Two parameters share the name, so neither can be picked with certainty; the setting
            // then counts as not found rather than moving the wrong control.
            if (found != nullptr)
                return nullptr;

            found = parameter;
        }
    }

    return found;
}
} // namespace

juce::String getHostedPluginFormat (const juce::String& pluginFilePath)
{
    if (pluginFilePath.endsWithIgnoreCase (".vst3"))
        return "VST3";

    if (pluginFilePath.endsWithIgnoreCase (".component"))
        return "AU";

    return {};
}

// Messages come in lower case without a full stop: "no synth plugin is loaded" becomes "No synth
// plugin is loaded."
juce::String recipeMessageSentence (const juce::String& message)
{
    return message.substring (0, 1).toUpperCase() + message.substring (1) + ".";
}

// The parameter's scale is unknown, so this asks for its text at 1001 evenly spaced positions and
// keeps the one whose number lies nearest. For a range of 12, a position shown as "12 st" reads as
// 12 and has distance 0. Of equally near positions the lowest wins, and a text without digits
// reads as 0. The many text calls go to the plug-in, so call it inside a guarded call, as
// applyHostSettings does.
float findBendRangeValue (juce::AudioProcessorParameter& parameter, double bendRange)
{
    float best = 0.0f;
    double bestDistance = std::numeric_limits<double>::max();

    for (int i = 0; i <= 1000; ++i)
    {
        const auto x = (float) i / 1000.0f;
        const auto number = parameter.getText (x, 64).retainCharacters ("0123456789.-").getDoubleValue();

        if (const auto distance = std::abs (number - bendRange); distance < bestDistance)
        {
            bestDistance = distance;
            best = x;
        }
    }

    return best;
}

namespace
{
/** Sets the parameter to the setting's value, to the value that shows its text or to the one nearest the bend range
    (under 1: 48) when it follows it; false when the parameter is there already. */
bool setHostSetting (juce::AudioProcessorParameter& parameter, const recipes::RecipeHostParam& setting, int bendRange)
{
    auto target = setting.value;

    if (setting.followBendRange)
    {
        target = findBendRangeValue (parameter, bendRange < 1 ? 48.0 : (double) bendRange);
    }
    else if (setting.valueText.isNotEmpty())
    {
        const auto fromText = parameter.getValueForText (setting.valueText);

        // A plug-in may answer a text it cannot read with any value, so the result is used only
        // when it shows the same text again; otherwise the recorded number stands.
        if (parameter.getText (fromText, 64).trim().equalsIgnoreCase (setting.valueText.trim()))
            target = fromText;
    }

    // The caller counts this as skipped, and the host hears of no change.
    if (std::abs (parameter.getValue() - target) < recipeValueTolerance)
        return false;

    // The gesture brackets the change, so that the host sees one complete edit of the parameter.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (target);
    parameter.endChangeGesture();
    return true;
}
} // namespace

//==============================================================================
RecipeActions::RecipeActions (std::unique_ptr<Surroundings> newSurroundings)
    : surroundings (std::move (newSurroundings))
    , menu (std::make_unique<RecipeMenu> (static_cast<RecipeMenu::Host&> (*this)))
{
}

RecipeActions::~RecipeActions()
{
    if (recipeSaveDialog != nullptr)
    {
        // The callbacks lead back into this object, so they are cut before the dialog is
        // destroyed.
        recipeSaveDialog->onSave = nullptr;
        recipeSaveDialog->onCancel = nullptr;
    }

    recipeSaveDialog.reset();
}

juce::String RecipeActions::getSynthName()
{
    // Empty while no plug-in is ready, which callers take as "no synth".
    return surroundings->isPluginReady() ? surroundings->getPluginName() : juce::String();
}

juce::String RecipeActions::getUndoRecipeName()
{
    // An empty name means there is nothing to undo here. The undo state itself is kept when
    // another synth is loaded, so the name comes back once the first synth does.
    if (recipeUndoState.isEmpty() || ! recipeUndoSynth.equalsIgnoreCase (getSynthName()))
        return {};

    return recipeUndoName;
}

void RecipeActions::showToast (const juce::String& title, const juce::String& text, float hold)
{
    surroundings->showToast (title, text, hold);
}

void RecipeActions::showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer)
{
    surroundings->showConfirmation (std::move (dialog), std::move (onAnswer));
}

void RecipeActions::showRecipesMenu (juce::Rectangle<int> screenArea) { menu->showRecipesMenu (screenArea); }

//==============================================================================
// Recording: a picture of the synth before the change, the difference on "Save Recording..."
void RecipeActions::startRecipeRecording()
{
    auto* instance = surroundings->getPluginInstance();

    if (instance == nullptr)
        return;

    // Emptied first, so that a state read that yields nothing leaves the block empty; that is the
    // sign, tested below, that no recording can start.
    recipeBaselineState.reset();
    pluginguard::getState (*instance, recipeBaselineState);
    recipeBaselineValues.clear();

    // Kept by position: recordHostSettings compares value i with parameter i of the same synth.
    for (auto* parameter : instance->getParameters())
        recipeBaselineValues.push_back (parameter->getValue());

    recipeRecordingSynth = surroundings->getPluginName();
    recipeRecording = ! recipeBaselineState.isEmpty();
    surroundings->setRecordingMark (recipeRecording);

    if (recipeRecording)
        showToast ("Recording a recipe",
                   "Make your change in " + recipeRecordingSynth
                       + " - e.g. drag Expr X onto a pan - then Recipes > Save Recording.",
                   5.0f);
}

void RecipeActions::endRecording()
{
    recipeRecording = false;
    recipeBaselineState.reset();
    surroundings->setRecordingMark (false);
}

void RecipeActions::cancelRecipeRecording() { endRecording(); }

// Collects the parameters that differ from the baseline, and returns false when there are none or
// the plug-in could not be read. Needs the baseline values of startRecipeRecording from the same
// synth.
bool RecipeActions::recordHostSettings (juce::AudioProcessor& instance, recipes::Recipe& recipe)
{
    recipe.synth = recipeRecordingSynth;
    const auto& parameters = instance.getParameters();
    std::vector<recipes::RecipeHostParam> changed;

    // The names and texts come from the plug-in: read in one guarded call; nothing is recorded when it faults.
    const auto read = pluginguard::callTexts (
        instance,
        [&]
        {
            // Bounded by both counts, as the plug-in may list more or fewer parameters now than at
            // the start.
            for (int i = 0; i < (int) recipeBaselineValues.size() && i < parameters.size(); ++i)
            {
                auto* parameter = parameters[i];

                // A meta parameter moves other parameters, so it is left out along with those the
                // host cannot automate.
                if (! parameter->isAutomatable() || parameter->isMetaParameter())
                    continue;

                const auto value = parameter->getValue();

                // From 0.5 to 0.50005 is no change; from 0.5 to 0.501 is recorded.
                if (std::abs (value - recipeBaselineValues[(size_t) i]) < recipeValueTolerance)
                    continue;

                recipes::RecipeHostParam setting;

                // Without an identifier the setting is later found by its name alone.
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                    setting.id = hosted->getParameterID();

                setting.name = parameter->getName (100);
                setting.value = value;
                // Both the number and its text are kept: applying prefers the text when the
                // parameter can read it back, and falls back to the number.
                setting.valueText = parameter->getText (value, 64);
                changed.push_back (setting);
            }
        });

    if (! read)
        return false;

    // Added only after the whole read succeeded, so a fault halfway leaves the recipe without half
    // a list.
    recipe.hostParams.insert (recipe.hostParams.end(), changed.begin(), changed.end());
    return ! recipe.hostParams.empty();
}

void RecipeActions::saveRecipeRecording()
{
    auto* instance = surroundings->getPluginInstance();

    if (instance == nullptr || ! recipeRecording)
        return;

    // The baseline belongs to the synth the recording began with; a difference against another
    // synth's state would mean nothing, so the recording ends here.
    if (! surroundings->getPluginName().equalsIgnoreCase (recipeRecordingSynth))
    {
        showToast ("Recipe not saved", "The synth changed while recording - start a new recipe.", 5.0f);
        recipeRecording = false;
        surroundings->setRecordingMark (false);
        return;
    }

    juce::MemoryBlock after;
    pluginguard::getState (*instance, after);
    // Shared, because the dialog's save callback keeps the recipe after this method has returned.
    auto recipe = std::make_shared<recipes::Recipe>();

    // Only this synth in this format is compared state against state; for any other, the
    // difference is taken from its host parameters.
    if (! recipes::isSerum2Vst3 (recipeRecordingSynth, getHostedPluginFormat (surroundings->getPluginFilePath())))
    {
        if (! recordHostSettings (*instance, *recipe))
        {
            showToast ("Nothing to save",
                       "No setting changed yet - change one in " + recipeRecordingSynth + ", then save.", 5.0f);
            // The recording stays on, so the user can still make a change and save again.
            return;
        }
    }
    else if (juce::String error; ! recipes::recordRecipe (recipeBaselineState, after, *recipe, error))
    {
        showToast ("Nothing to save", recipeMessageSentence (error), 5.0f);
        return;
    }

    openSaveDialog (std::move (recipe));
}

void RecipeActions::openSaveDialog (std::shared_ptr<recipes::Recipe> recipe)
{
    const auto lines = recipes::describeRecipe (*recipe);
    auto dialog = std::make_unique<RecipeSaveDialog> (
        recipeRecordingSynth, lines, lines.size() == 1 ? lines[0] : juce::String(), recipes::listRecipeFolders());
    // A closed dialog is destroyed a little later from the message queue and can outlive this
    // object, so its callbacks check that the object is still there.
    juce::WeakReference<RecipeActions> safeThis (this);
    dialog->onCancel = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->closeRecipeSaveDialog();
    };
    dialog->onSave = [safeThis, recipe] (const juce::String& name, const juce::String& description,
                                         const juce::String& folder, const std::vector<bool>& ticks)
    {
        if (safeThis != nullptr)
            safeThis->saveRecipeFromDialog (*recipe, name, description, folder, ticks);
    };

    recipeSaveDialog = std::move (dialog);
    // closeRecipeSaveDialog shows the plug-in's editor again, so the two calls must stay paired.
    surroundings->hidePluginEditor();

    if (auto* parent = surroundings->getDialogParent())
    {
        parent->addAndMakeVisible (*recipeSaveDialog);
        recipeSaveDialog->setBounds (parent->getLocalBounds());
        recipeSaveDialog->toFront (false);

        // The keys go to the name field, where typing starts
        if (auto& name = recipeSaveDialog->getNameField(); name.isShowing())
            name.grabKeyboardFocus();
        else if (recipeSaveDialog->isShowing())
            recipeSaveDialog->grabKeyboardFocus();
    }
}

void RecipeActions::layoutSaveDialog (juce::Rectangle<int> area)
{
    if (recipeSaveDialog != nullptr)
        recipeSaveDialog->setBounds (area);
}

void RecipeActions::closeRecipeSaveDialog()
{
    // A second call does nothing, so the plug-in's editor is brought back once for each dialog.
    if (recipeSaveDialog == nullptr)
        return;

    recipeSaveDialog->setVisible (false);
    surroundings->showPluginEditor();

    // The dialog's own key or mouse handler is running: it goes after it has returned
    std::shared_ptr<RecipeSaveDialog> closing (recipeSaveDialog.release());
    // The empty message does its work by being destroyed: it holds the last reference to the
    // dialog. A shared pointer is needed since the callback must be copyable.
    juce::MessageManager::callAsync ([closing] {});
}

void RecipeActions::saveRecipeFromDialog (const recipes::Recipe& recorded, const juce::String& name,
                                          const juce::String& description, const juce::String& folder,
                                          const std::vector<bool>& ticks)
{
    auto copy = recorded;
    // The copy keeps the remaining fields, such as the synth, while its four lists are refilled
    // with the ticked items alone.
    copy.carries.clear();
    copy.rows.clear();
    copy.params.clear();
    copy.hostParams.clear();

    // One running index over the items in the order the dialog lists them
    size_t index = 0;
    // Must be called exactly once for each item, kept or not, and in the order carries, rows,
    // params, hostParams. With one carry, two rows and one host setting, the ticks yes, no, yes,
    // yes keep the carry, the second row and the setting. Items beyond the end of the ticks are
    // left out.
    const auto ticked = [&ticks, &index] { return index < ticks.size() && ticks[index++]; };

    for (const auto& carry : recorded.carries)
        if (ticked())
            copy.carries.push_back (carry);

    for (const auto& row : recorded.rows)
        if (ticked())
            copy.rows.push_back (row);

    for (const auto& param : recorded.params)
        if (ticked())
            copy.params.push_back (param);

    for (const auto& setting : recorded.hostParams)
        if (ticked())
            copy.hostParams.push_back (setting);

    copy.name = name;
    copy.description = description;

    juce::File target;
    juce::String refusal;

    // On failure the dialog closes but the recording goes on, so the change can be saved again. A
    // refusal text means the recipe itself was turned down; without one the disk write failed, and
    // the toast names the path instead.
    if (! saveRecipeFile (copy, folder, target, refusal))
    {
        closeRecipeSaveDialog();
        showToast ("Couldn't save the recipe",
                   refusal.isNotEmpty() ? recipeMessageSentence (refusal) : target.getFullPathName(), 6.0f);
        return;
    }

    endRecording();
    closeRecipeSaveDialog();
    showToast ("Recipe saved", quotedRecipeName (name) + " - apply it to any " + copy.synth + " patch from Recipes.",
               4.0f);
}

bool RecipeActions::saveRecipeFile (const recipes::Recipe& recipe, const juce::String& folder, juce::File& target,
                                    juce::String& refusal)
{
    target = juce::File();
    refusal.clear();

    // A recipe the file reader would refuse is never written
    if (recipes::Recipe check; ! recipes::readRecipeJson (recipes::writeRecipeJson (recipe), check, refusal))
        return false;

    // Cleared after the check as well, because the caller reads any text here as a refused recipe.
    refusal.clear();
    const auto subFolder = recipes::sanitizeRecipeFolder (folder);
    const auto recipesFolder = recipes::getRecipesFolder();
    const auto targetFolder = subFolder.isEmpty() ? recipesFolder : recipesFolder.getChildFile (subFolder);
    // Set before the folder is made, so that a failure there can still name the file.
    target = makeFreeRecipeFile (targetFolder, recipe.name);

    if (! targetFolder.createDirectory().wasOk())
        return false;

    return writeRecipeFileText (target, makeRecipeFileText (recipe));
}

//==============================================================================
// Applying: the state part merged into the synth's state, the host settings set one by one
bool RecipeActions::applyRecipeToHostedSynth (const recipes::Recipe& recipe, int& added, int& skipped,
                                              juce::String& error)
{
    auto* instance = surroundings->getPluginInstance();

    if (instance == nullptr)
    {
        error = "no synth plugin is loaded";
        return false;
    }

    added = 0;
    skipped = 0;

    if (hasStatePart (recipe))
    {
        juce::MemoryBlock state, newState;
        pluginguard::getState (*instance, state);

        // The merge works on a copy of the state, so when it fails the synth has not been touched.
        if (! recipes::applyRecipeToSynthState (state, recipe, newState, added, skipped, error))
            return false;

        // With nothing added the synth keeps its state and is spared a reload.
        if (added > 0)
            surroundings->setPluginState (newState);
    }

    // After the state, since loading a whole state could overwrite parameters set before it.
    if (! recipe.hostParams.empty())
        applyHostSettings (recipe, added, skipped);

    // True means the recipe could be processed, not that anything changed; callers look at added
    // for that.
    return true;
}

void RecipeActions::applyHostSettings (const recipes::Recipe& recipe, int& added, int& skipped)
{
    auto* instance = surroundings->getPluginInstance();

    if (instance == nullptr)
        return;

    const auto bendRange = surroundings->getBendRange();

    // The names and texts come from the plug-in, and the values go to it: each setting in one guarded call. Once
    // the plug-in faulted, the rest are refused and count as skipped.
    for (const auto& setting : recipe.hostParams)
    {
        const auto set =
            pluginguard::textsOr (*instance, false,
                                  [&]
                                  {
                                      auto* parameter = findHostSettingParameter (*instance, setting);
                                      return parameter != nullptr && setHostSetting (*parameter, setting, bendRange);
                                  });
        // Skipped covers a parameter that was not found or is ambiguous as well as one already at
        // its value: of three settings, one changed, one in place and one unknown give added 1 and
        // skipped 2.
        ++(set ? added : skipped);
    }
}

void RecipeActions::applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe)
{
    auto* instance = surroundings->getPluginInstance();

    if (recipe == nullptr || instance == nullptr)
        return;

    // Taken before anything is applied, but it becomes the undo state only once a change was made;
    // a recipe that fails or adds nothing leaves the earlier undo in place.
    juce::MemoryBlock before;
    pluginguard::getState (*instance, before);
    int added = 0, skipped = 0;
    juce::String error;
    const auto name = quotedRecipeName (recipe->name);

    if (! applyRecipeToHostedSynth (*recipe, added, skipped, error))
    {
        showToast ("Couldn't apply " + name, recipeMessageSentence (error), 6.0f);
        return;
    }

    if (added == 0)
    {
        showToast (name + " is already in this patch", "Nothing changed.", 3.0f);
        return;
    }

    // There is one level of undo: each recipe that changes something replaces the state kept for
    // the one before.
    recipeUndoState = before;
    recipeUndoSynth = surroundings->getPluginName();
    recipeUndoName = recipe->name;

    juce::String text;
    // Two added and one skipped, with a state part, reads "2 changes added (free mod slots only),
    // 1 already there."
    text << added << (added == 1 ? " change" : " changes")
         << (hasStatePart (*recipe) ? " added (free mod slots only)" : " made");

    if (skipped >= 1)
        text << ", " << skipped << " already there";

    text << ". Recipes > Undo puts it back.";
    showToast ("Applied " + name, text, 5.0f);
}

void RecipeActions::undoLastRecipe()
{
    if (surroundings->getPluginInstance() == nullptr || recipeUndoState.isEmpty())
        return;

    if (! surroundings->getPluginName().equalsIgnoreCase (recipeUndoSynth))
        return;

    surroundings->setPluginState (recipeUndoState);
    showToast ("Undone", "The patch is as it was before " + quotedRecipeName (recipeUndoName) + ".", 3.0f);
    // Emptied after use, so the same undo cannot run twice and getUndoRecipeName gives no name.
    recipeUndoState.reset();
}

//==============================================================================
// The extensions' interface: every failure is an "error" in the answer, nothing is shown
juce::var RecipeActions::handleRecipeApiCall (const juce::String& operation, const juce::var& arguments)
{
    if (operation == "snapshot")
    {
        // Only the first snapshot counts until "restore" or "keep" drops it. An extension can thus
        // try one recipe after another, asking for a snapshot each time, and "restore" still leads
        // back to the state before the first.
        if (auto* instance = surroundings->getPluginInstance(); instance != nullptr && recipeSnapshot.isEmpty())
        {
            pluginguard::getState (*instance, recipeSnapshot);
            recipeSnapshotSynth = getSynthName();
        }

        return true;
    }

    if (operation == "restore")
    {
        if (surroundings->getPluginInstance() != nullptr && ! recipeSnapshot.isEmpty()
            && getSynthName().equalsIgnoreCase (recipeSnapshotSynth))
            surroundings->setPluginState (recipeSnapshot);

        // Dropped even when it was not put back, as after a change of synth, so that the next
        // "snapshot" starts afresh.
        recipeSnapshot.reset();
        return true;
    }

    if (operation == "keep")
    {
        if (const auto synth = getSynthName();
            ! recipeSnapshot.isEmpty() && synth.equalsIgnoreCase (recipeSnapshotSynth))
        {
            // The snapshot becomes the undo state, so the menu's undo takes back everything tried
            // since it was taken. The name shown for it comes from the caller and is cut to 60
            // characters.
            recipeUndoState = recipeSnapshot;
            recipeUndoSynth = synth;
            recipeUndoName = arguments["name"].toString().substring (0, 60);
        }

        recipeSnapshot.reset();
        return true;
    }

    if (operation == "recipes")
        return listRecipesForScript();

    if (operation == "recipe")
        return applyRecipeForScript (arguments);

    // An unknown operation gives a void value, unlike the true, list or object of the known ones.
    return {};
}

std::vector<recipes::Recipe> RecipeActions::listRecipesFor (const juce::String& synthName) const
{
    std::vector<recipes::Recipe> list;

    if (synthName.isEmpty())
        return list;

    // Built-in recipes come before the user's, and applyRecipeForScript takes the first match, so
    // a built-in one wins over a user's recipe of the same name.
    for (auto& recipe : recipes::loadBuiltInRecipes())
        if (recipe.synth.equalsIgnoreCase (synthName))
            list.push_back (std::move (recipe));

    for (auto& recipe : recipes::loadUserRecipes())
        if (recipe.synth.equalsIgnoreCase (synthName))
            list.push_back (std::move (recipe));

    return list;
}

juce::var RecipeActions::listRecipesForScript()
{
    juce::Array<juce::var> answer;

    for (const auto& recipe : listRecipesFor (getSynthName()))
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("name", recipe.name);
        object->setProperty ("description", recipe.description);
        object->setProperty ("builtIn", recipe.builtIn);

        if (recipe.folder.isNotEmpty())
            object->setProperty ("folder", recipe.folder);

        juce::Array<juce::var> lines;

        for (const auto& line : recipes::describeRecipe (recipe))
            lines.add (line);

        object->setProperty ("lines", lines);
        // The var takes over the object made with new above and counts its references.
        answer.add (juce::var (object));
    }

    return answer;
}

juce::var RecipeActions::applyRecipeForScript (const juce::var& arguments)
{
    const auto name = arguments["name"].toString().trim();
    const auto synth = getSynthName();
    const auto list = listRecipesFor (synth);
    const recipes::Recipe* found = nullptr;

    // An exact match anywhere in the list goes before one that differs in case: with "Wobble" and
    // "wobble" both present, each can be reached by its own spelling. The pointer leads into list,
    // which has to live until the recipe is applied.
    for (const auto& recipe : list)
        if (found == nullptr && recipe.name == name)
            found = &recipe;

    for (const auto& recipe : list)
        if (found == nullptr && recipe.name.equalsIgnoreCase (name))
            found = &recipe;

    auto* answer = new juce::DynamicObject();
    // Owns the object from here on, so each return hands it over; answer stays usable for filling
    // it in.
    const juce::var result (answer);

    if (found == nullptr)
    {
        answer->setProperty ("error", "no recipe called " + quotedRecipeName (name) + " for "
                                          + (synth.isNotEmpty() ? synth : juce::String ("this synth")));
        return result;
    }

    int added = 0, skipped = 0;

    // No undo state is stored on this path: an extension that wants one sends "snapshot" before
    // and "keep" after. The counts go into the answer beside an error too.
    if (juce::String error; ! applyRecipeToHostedSynth (*found, added, skipped, error))
        answer->setProperty ("error", error);

    answer->setProperty ("added", added);
    answer->setProperty ("skipped", skipped);
    return result;
}

} // namespace velmora::ui

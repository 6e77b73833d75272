/*
 * Builds the presets menu of the open extension panel and carries out the choice made in it:
 * apply, save, delete, export or import. buildToolPresetsMenu takes a snapshot of ids, entry and
 * names, and handleToolPresetsMenuResult later reads the item number against that snapshot. Menus,
 * dialogs and file choosers answer after the call that opened them has returned, so their
 * callbacks go through a RollExtensionTarget and do nothing when it gives null. User presets live
 * in the extension's stored tool states, which are loaded, edited and saved back as a whole.
 */
#include "ui/roll/extensions/RollExtensionState.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptToolControls.h"
#include "engine/extensions/ScriptToolPresets.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Preset item ids come in blocks of a hundred, so the last listed index, 98, gives 198, 298 or
// 398. A limit above 100 would let one block run into the next.
constexpr int maxListedPresets = 99;

// Null unless a tool entry is open, even if the tool windows still hold a panel. A non-null result
// also means openEntryOf gave an entry, which callers below rely on when they dereference it.
ExtensionPanel* openPanelOf (RollExtensionCanvas& canvas)
{
    return openEntryOf (canvas) != nullptr ? canvas.getToolWindows().extensionPanel.get() : nullptr;
}

/** True while the panel the menu was built for is the open one. */
bool isStillOpen (RollExtensionCanvas& canvas, const ToolPresetsMenu& menu)
{
    const auto* host = openHostOf (canvas);
    const auto* entry = openEntryOf (canvas);
    // Ids are compared because another tool's panel may have opened while the menu was showing,
    // and this menu's indexes mean nothing for that tool.
    return host != nullptr && entry != nullptr && openPanelOf (canvas) != nullptr && host->id == menu.extensionId
           && entry->id == menu.toolId;
}

void showSaveDialog (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    const RollExtensionTarget safe (ctx, canvas);
    ctx.services.showConfirmDialog ("Save Preset",
                                    "Keep the panel's settings under a name - it appears in Presets > Yours.", "Save",
                                    "My preset", "Name",
                                    [safe] (const juce::String& name)
                                    {
                                        // The settings are read in saveUserToolPreset, so the
                                        // preset holds the panel's values at the moment the name
                                        // is confirmed, not when the dialog opened.
                                        if (auto* target = safe.get())
                                            saveUserToolPreset (target->ctx, *target->canvas, name);
                                    });
}
} // namespace

// Needs an open host and entry; without them the result has no items and no ids. The item ids
// given out here are decoded in handleToolPresetsMenuResult, so the two must change together.
ToolPresetsMenu buildToolPresetsMenu (RollExtensionCanvas& canvas)
{
    ToolPresetsMenu built;
    const auto* host = openHostOf (canvas);
    const auto* entry = openEntryOf (canvas);

    if (host == nullptr || entry == nullptr)
        return built;

    built.extensionId = host->id;
    built.toolId = entry->id;
    // The entry is kept with the menu so that the handler finds the same presets and controls the
    // items were numbered from.
    built.entry = *entry;
    auto states = extensions::loadToolUiStates (host->id);
    built.userNames =
        extensions::userToolPresetNames (extensions::getToolUiState (states, entry->id), maxListedPresets);
    auto& menu = built.menu;

    // getArray gives null when the extension's presets are not a list, and then the section is
    // left out along with its header.
    if (const auto* own = entry->presets.getArray(); own != nullptr && ! own->isEmpty())
    {
        menu.addHeader (host->name);

        for (int i = 0; i < juce::jmin (own->size(), maxListedPresets); ++i)
            menu.addItem (100 + i, own->getReference (i)["name"].toString());
    }

    RollMenu deleteMenu;

    if (! built.userNames.isEmpty())
    {
        menu.addHeader ("Yours");

        for (int i = 0; i < built.userNames.size(); ++i)
        {
            // Both items carry the same index i into userNames: the third name is 202 to apply and
            // 302 to delete.
            menu.addItem (200 + i, built.userNames[i]);
            deleteMenu.addItem (300 + i, built.userNames[i]);
        }
    }

    menu.addSeparator().addItem (1, "Save These Settings...");

    if (! built.userNames.isEmpty())
        menu.addSubMenu ("Delete", deleteMenu);

    menu.addItem (2, "Default Settings").addSeparator().addItem (3, "Export Preset...").addItem (4, "Import Preset...");
    return built;
}

// The menu is shown asynchronously, so the built snapshot is held by a shared pointer in the
// callback until the answer arrives.
void showToolPresetsMenu (const RollContext& ctx, RollExtensionCanvas& canvas, juce::Rectangle<int> screenArea)
{
    if (openPanelOf (canvas) == nullptr)
        return;

    auto built = std::make_shared<ToolPresetsMenu> (buildToolPresetsMenu (canvas));
    const RollExtensionTarget safe (ctx, canvas);
    built->menu.show (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                      [safe, built] (int result)
                      {
                          if (auto* target = safe.get())
                              handleToolPresetsMenuResult (target->ctx, *target->canvas, *built, result);
                      });
}

void handleToolPresetsMenuResult (const RollContext& ctx, RollExtensionCanvas& canvas, const ToolPresetsMenu& menu,
                                  int itemId)
{
    // A popup menu answers 0 when it is dismissed without a choice.
    if (itemId == 0 || ! isStillOpen (canvas, menu))
        return;

    auto* panel = openPanelOf (canvas);

    if (itemId >= 100 && itemId < 200)
    {
        // The index is checked against the list again before use, since getReference needs an
        // index within the array.
        if (const auto* own = menu.entry.presets.getArray(); own != nullptr && itemId - 100 < own->size())
            panel->applyPreset (own->getReference (itemId - 100)["values"]);
    }
    else if (itemId == 2)
    {
        panel->applyPreset (extensions::defaultToolValues (menu.entry.controls));
    }
    else if (itemId == 3)
    {
        showExportPresetChooser (ctx, canvas);
    }
    else if (itemId == 4)
    {
        showImportPresetChooser (ctx, canvas);
    }
    else if (itemId >= 200 && itemId < 400)
    {
        // Drops the block and keeps the index: 205 (apply) and 305 (delete) both give 5.
        const int index = itemId % 100;

        if (index >= menu.userNames.size())
            return;

        // Read from the file again: the preset may have gone since the menu was built
        auto states = extensions::loadToolUiStates (menu.extensionId);
        // The deletion below edits the object reached through toolState but saves states. That
        // relies on the two sharing it: copies of a juce::var point at the same DynamicObject.
        auto toolState = extensions::getToolUiState (states, menu.toolId);
        const auto presets = toolState["presets"];
        const auto& name = menu.userNames[index];

        if (presets.getDynamicObject() == nullptr || ! presets.hasProperty (name))
            return;

        if (itemId < 300)
        {
            panel->applyPreset (presets[juce::Identifier (name)]);
        }
        else
        {
            presets.getDynamicObject()->removeProperty (name);
            extensions::saveToolUiStates (menu.extensionId, states);
        }
    }
    else if (itemId == 1)
    {
        showSaveDialog (ctx, canvas);
    }
}

// Stores the open panel's values under the cleaned name. A preset that already has this name is
// replaced, as setProperty overwrites; nothing happens when the name comes out empty or the panel
// has closed meanwhile.
void saveUserToolPreset (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& typed)
{
    auto* panel = openPanelOf (canvas);
    const auto name = extensions::toolPresetName (typed);

    if (panel == nullptr || name.isEmpty())
        return;

    const auto extensionId = openHostOf (canvas)->id;
    auto states = extensions::loadToolUiStates (extensionId);
    auto toolState = extensions::getToolUiState (states, openEntryOf (canvas)->id);
    // clone makes a deep copy, so the stored preset shares no nested object with the panel's
    // values.
    extensions::userToolPresets (toolState).getDynamicObject()->setProperty (name, panel->getValues().clone());
    extensions::saveToolUiStates (extensionId, states);
    ctx.services.showStatusMessage ("Preset saved: " + name, 2000);
}

void writeToolPresetFile (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& chosen,
                          const juce::String& text)
{
    // A cancelled chooser gives an empty File.
    if (chosen == juce::File())
        return;

    // Another ending is replaced, not added to: "soft.json" becomes "soft.vlmpreset".
    const auto file = chosen.hasFileExtension ("vlmpreset") ? chosen : chosen.withFileExtension (".vlmpreset");
    bool written = false;

    // Up to five tries with 100 ms between them, stopping at the first success. The calling thread
    // sleeps in between, for at most 400 ms altogether.
    for (int attempt = 0; attempt < 5 && ! written; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);

        written = replaceFileWithTextSafely (file, text);
    }

    if (written)
        ctx.services.showStatusMessage ("Preset exported: " + file.getFileName(), 2500);
    else
        reportScriptError (ctx, canvas, "Preset", "could not write " + file.getFullPathName());
}

// The preset text is built before the chooser opens, so the file holds the settings as they were
// then, even if the panel is changed or closed before a place is picked.
void showExportPresetChooser (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    auto* panel = openPanelOf (canvas);

    if (panel == nullptr)
        return;

    const auto* entry = openEntryOf (canvas);
    const auto text =
        extensions::buildToolPresetText (openHostOf (canvas)->id, entry->id, entry->title, panel->getValues());
    // A title may hold characters that a file name can't: "A/B" is suggested as "AB
    // preset.vlmpreset".
    const auto suggested =
        getUserDocumentsFolder().getChildFile (juce::File::createLegalFileName (entry->title + " preset.vlmpreset"));
    auto chooser = std::make_shared<juce::FileChooser> ("Export Preset", suggested, "*.vlmpreset");
    const RollExtensionTarget safe (ctx, canvas);
    // The callback holds the chooser itself, as a FileChooser must stay alive until its
    // asynchronous dialog has answered.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [safe, chooser, text] (const juce::FileChooser& done)
                          {
                              if (auto* target = safe.get())
                                  writeToolPresetFile (target->ctx, *target->canvas, done.getResult(), text);
                          });
}

void showImportPresetChooser (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    if (openPanelOf (canvas) == nullptr)
        return;

    auto chooser =
        std::make_shared<juce::FileChooser> ("Import Preset", getUserDocumentsFolder(), "*.vlmpreset;*.json");
    const RollExtensionTarget safe (ctx, canvas);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe, chooser] (const juce::FileChooser& done)
                          {
                              const auto file = done.getResult();

                              // existsAsFile also turns away the empty File of a cancelled
                              // chooser.
                              if (auto* target = safe.get(); target != nullptr && file.existsAsFile())
                                  importToolPreset (target->ctx, *target->canvas, file);
                          });
}

// Checks size, format and tool in that order, and stores or applies nothing until the three have
// passed. The preset is then both kept among the user's own and applied to the panel.
void importToolPreset (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& file)
{
    auto* panel = openPanelOf (canvas);

    if (panel == nullptr || ! file.existsAsFile())
        return;

    // Tested before loading, because loadFileAsString reads the whole file into memory. The size
    // named in the toast is fixed text and has to follow this limit.
    if (file.getSize() > extensions::maxToolPresetFileBytes)
    {
        ctx.services.showToast ("That preset file is too large", "A preset is at most 256 KB.", 0.0f);
        return;
    }

    const auto extensionId = openHostOf (canvas)->id;
    const auto toolId = openEntryOf (canvas)->id;
    const auto imported = extensions::readToolPresetText (file.loadFileAsString(), extensionId, toolId,
                                                          file.getFileNameWithoutExtension());

    if (imported.problem == extensions::ToolPresetProblem::notAPreset)
    {
        ctx.services.showToast ("Not a preset", file.getFileName() + " isn't a Velmora extension preset.", 0.0f);
        return;
    }

    if (imported.problem == extensions::ToolPresetProblem::otherTool)
    {
        ctx.services.showToast ("This preset is for another tool",
                                "It was made for \"" + imported.madeFor + "\" - open that extension's tool to use it.",
                                6.0f);
        return;
    }

    auto states = extensions::loadToolUiStates (extensionId);
    auto toolState = extensions::getToolUiState (states, toolId);
    auto presets = extensions::userToolPresets (toolState);
    // An import takes its name from uniqueToolPresetName, checked against the stored presets,
    // whereas saveUserToolPreset writes straight to the typed name.
    const auto name = extensions::uniqueToolPresetName (presets, imported.name);
    presets.getDynamicObject()->setProperty (name, imported.values);
    extensions::saveToolUiStates (extensionId, states);
    panel->applyPreset (imported.values);
    ctx.services.showStatusMessage ("Preset imported: " + name + " (in Presets > Yours)", 3000);
}

} // namespace velmora::ui

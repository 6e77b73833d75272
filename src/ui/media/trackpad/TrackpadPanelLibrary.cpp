/*
 * Swaps, clears, saves, exports and imports whole layouts through one menu and one file chooser.
 * showLayoutMenu hands the picked id, with the lists the menu was built from, to
 * applyLayoutMenuChoice, which either replaces the layout at once or opens a chooser through
 * launchChooser. Both menu and chooser answer later, so their callbacks check that the panel still
 * exists. Replacing the layout also resets selectedRegion and ends in commitLayout, whereas an
 * export leaves the panel's state alone.
 */
#include "engine/media/TrackpadLayoutsFolder.h"
#include "model/platform/DesktopOpen.h"
#include "model/platform/PlatformFolders.h"
#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/media/trackpad/TrackpadPanelParts.h"

namespace velmora::ui
{

namespace
{
// These tell the chooser's callback what to do with the picked file. The callback tests for save
// and export and takes any other value as import.
constexpr int tpLibraryActionSave = 1;
constexpr int tpLibraryActionExport = 2;
constexpr int tpLibraryActionImport = 3;

juce::File tpLibraryWithExtension (const juce::File& chosen)
{
    // Replaces an extension the user typed, or adds one if there is none, so "Drums.txt" and
    // "Drums" lead to the same file.
    return chosen.withFileExtension (model::trackpad::layoutFileExtension);
}
} // namespace

juce::File TrackpadPanel::proposedLayoutFile (const juce::File& folder, const juce::String& layoutName)
{
    // The layout name is free text, so characters such as a slash are stripped first. Otherwise
    // getChildFile would read "Lead/Bass" as a file inside a folder called Lead.
    return folder.getChildFile (juce::File::createLegalFileName (layoutName) + model::trackpad::layoutFileExtension);
}

juce::File TrackpadPanel::getExportStartFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

juce::File TrackpadPanel::getImportStartFolder()
{
    // The desktop's download folder (XDG_DOWNLOAD_DIR); when the desktop names none it is the home folder, and
    // Import starts in ~/Downloads instead.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto downloads = platform::Folders::downloadsFolder();
    return downloads != home ? downloads : home.getChildFile ("Downloads");
}

//==============================================================================
juce::PopupMenu TrackpadPanel::buildLayoutMenu (const std::vector<model::trackpad::Layout>& builtIns,
                                                const std::vector<model::trackpad::Layout>& users) const
{
    // Ids fall into ranges that applyLayoutMenuChoice decodes: 1 to 5 are commands, 100 and up
    // built-in layouts, 300 and up the user's own. The built-in list therefore has room for 200
    // entries before the ranges meet. Ticks go by name, so two layouts with the same name are both
    // ticked.
    juce::PopupMenu menu;
    menu.addSectionHeader ("Built in");
    for (int i = 0; i < (int) builtIns.size(); ++i)
        menu.addItem (100 + i, builtIns[(size_t) i].name, true, builtIns[(size_t) i].name == layout.name);

    menu.addSectionHeader ("Yours");
    // A disabled hint, whose id of -1 matches no branch in applyLayoutMenuChoice.
    if (users.empty())
        menu.addItem (-1, "None yet - Save this layout below", false);
    for (int i = 0; i < (int) users.size(); ++i)
        menu.addItem (300 + i, users[(size_t) i].name, true, users[(size_t) i].name == layout.name);

    menu.addSeparator();
    menu.addItem (5, "Clear - start from an empty pad");
    menu.addItem (1, "Save layout...");
    menu.addItem (2, "Export layout...");
    menu.addItem (3, "Import layout...");
    menu.addItem (4, "Show layouts folder");
    return menu;
}

void TrackpadPanel::showLayoutMenu()
{
    const auto builtIns = model::trackpad::builtInTrackpadLayouts();
    const auto users = engine::listUserTrackpadLayouts();

    // The menu is asynchronous and the panel may be destroyed while it is open; the safe pointer
    // then turns null and the pick is dropped. The lists are captured by value, so an id still
    // means the entry the user saw even if the layouts folder has changed since.
    juce::Component::SafePointer<TrackpadPanel> safe (this);
    buildLayoutMenu (builtIns, users)
        .showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safe, builtIns, users] (int id)
                        {
                            if (safe != nullptr)
                                safe->applyLayoutMenuChoice (id, builtIns, users);
                        });
}

void TrackpadPanel::applyLayoutMenuChoice (int id, const std::vector<model::trackpad::Layout>& builtIns,
                                           const std::vector<model::trackpad::Layout>& users)
{
    // Id 302 with three user layouts picks index 2. The upper bound keeps an id past the end from
    // indexing the list, and a dismissed menu returns 0, which matches no branch.
    if (id >= 300 && id - 300 < (int) users.size())
    {
        layout = users[(size_t) (id - 300)];
        // The old index may lie past the end of the new layout. If the new layout has no regions,
        // 0 is out of range too, and the range checks elsewhere treat that as no selection.
        selectedRegion = 0;
        commitLayout();
    }
    else if (id >= 100 && id - 100 < (int) builtIns.size())
    {
        layout = builtIns[(size_t) (id - 100)];
        selectedRegion = 0;
        commitLayout();
    }
    else if (id == 5)
    {
        // Starting from a default-constructed layout means nothing of the previous one carries
        // over.
        layout = model::trackpad::Layout();
        layout.name = "New layout";
        selectedRegion = 0;
        commitLayout();
    }
    else if (id == 1)
    {
        // The folder is created first so that the chooser has an existing place to open in, even
        // before anything was saved.
        const auto folder = engine::getTrackpadLayoutsFolder();
        folder.createDirectory();
        launchChooser ("Save trackpad layout", proposedLayoutFile (folder, layout.name),
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                       tpLibraryActionSave);
    }
    else if (id == 2)
    {
        launchChooser ("Export trackpad layout", proposedLayoutFile (getExportStartFolder(), layout.name),
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                       tpLibraryActionExport);
    }
    else if (id == 3)
    {
        launchChooser ("Import a trackpad layout", getImportStartFolder(),
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       tpLibraryActionImport);
    }
    else if (id == 4)
    {
        const auto folder = engine::getTrackpadLayoutsFolder();
        folder.createDirectory();
        platform::openWithDesktop (folder);
    }
}

void TrackpadPanel::launchChooser (const juce::String& title, const juce::File& start, int chooserFlags, int action)
{
    // The chooser is a member because launchAsync returns at once and the object must live until
    // the user answers. Launching another one replaces, and so destroys, the chooser held before.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, "*.vltrackpad");
    juce::Component::SafePointer<TrackpadPanel> safe (this);
    fileChooser->launchAsync (chooserFlags,
                              [safe, action] (const juce::FileChooser& chooser)
                              {
                                  if (safe == nullptr)
                                      return;
                                  const auto chosen = chooser.getResult();
                                  // Cancelling the dialog yields an empty File, so nothing is
                                  // written or read.
                                  if (chosen == juce::File())
                                      return;
                                  if (action == tpLibraryActionSave)
                                      safe->saveLayoutToFile (chosen);
                                  else if (action == tpLibraryActionExport)
                                      safe->exportLayoutToFile (chosen);
                                  else
                                      safe->importLayoutFromFile (chosen);
                              });
}

//==============================================================================
bool TrackpadPanel::saveLayoutToFile (const juce::File& chosen)
{
    const auto file = tpLibraryWithExtension (chosen);
    // The new name goes into a copy, so a failed write leaves the panel's layout as it was.
    // Picking a file called Drums names the layout "Drums".
    auto renamed = layout;
    renamed.name = file.getFileNameWithoutExtension();

    // The layout takes the file's name only once the file holds it.
    if (! model::trackpad::writeTrackpadLayoutFile (renamed, file))
        return false;

    layout.name = renamed.name;
    commitLayout();
    return true;
}

bool TrackpadPanel::exportLayoutToFile (const juce::File& chosen)
{
    // Writes the layout under its present name, whatever the file is called. No commit is needed
    // since the panel's layout does not change.
    return model::trackpad::writeTrackpadLayoutFile (layout, tpLibraryWithExtension (chosen));
}

juce::File TrackpadPanel::importLayoutFromFile (const juce::File& chosen)
{
    // The size is checked before any reading, so an oversized file is turned away early. A
    // rejected import returns an empty File and keeps the current layout.
    if (chosen == juce::File() || ! chosen.existsAsFile() || chosen.getSize() > maxImportBytes)
        return {};

    // Parsing into a separate object means a file that fails halfway cannot damage the layout in
    // use.
    model::trackpad::Layout imported;
    juce::String error;
    if (! model::trackpad::readTrackpadLayoutFile (chosen, maxImportBytes, imported, error))
        return {};

    const auto folder = engine::getTrackpadLayoutsFolder();
    folder.createDirectory();
    // Asks for a name that is not taken, so an import does not overwrite a layout already in the
    // folder. If "Drums" exists, the new file becomes "Drums2"; the name inside the layout stays
    // "Drums".
    const auto target = folder.getNonexistentChildFile (juce::File::createLegalFileName (imported.name),
                                                        model::trackpad::layoutFileExtension, false);
    model::trackpad::writeTrackpadLayoutFile (imported, target);

    layout = imported;
    selectedRegion = 0;
    commitLayout();
    return target;
}

} // namespace velmora::ui

#include "ui/editor/devices/PluginScanPathsMenu.h"

#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/hosting/PluginWindowContent.h"
#include "ui/rack/LoomworkPage.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using SafeEditor = juce::Component::SafePointer<VelmoraAudioProcessorEditor>;

HostedPluginEditor& viewOf (VelmoraAudioProcessorEditor& editor) { return editor.getSoundPage().hostedPluginEditor; }

/** After the folders changed: the "Deep Scan?" card over the hosted view. */
void offerDeepScan (VelmoraAudioProcessorEditor& editor)
{
    auto& view = viewOf (editor);
    view.askDeepScan();
    view.repaint();
}

void setHostingMode (VelmoraAudioProcessorEditor& editor, int mode)
{
    getAppSettings().setInt ("pluginHostingMode", juce::jlimit (0, 2, mode));

    // A loaded plug-in's editor is made again, so that it shows in the new mode at once (where it was shown)
    auto& host = editor.getSide().getSoundSources().getSynthHost();

    if (! host.isPluginReady())
        return;

    auto& view = viewOf (editor);
    const bool wasFloating = view.isFloating();
    view.closeFloatWindow();
    view.clearPluginEditor();
    view.setPluginEditor (std::unique_ptr<juce::Component> (createHostedSynthWindowContent (host)),
                          host.getPluginName());

    if (wasFloating && view.hasPluginEditor())
        view.setEditorDetached (true);
}

void chooseFolder (VelmoraAudioProcessorEditor& editor)
{
    EditorServices::ChooserRequest request;
    request.title = "Select plugin scan directory";
    request.foldersOnly = true;

    if (const auto start = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
        start.isDirectory())
        request.startFolder = start;

    editor.getServices().launchChooser (request,
                                        [safe = SafeEditor (&editor)] (const juce::File& chosen)
                                        {
                                            if (safe != nullptr)
                                                PluginScanPathsMenu::addChosenFolder (*safe, chosen);
                                        });
}
} // namespace

juce::String PluginScanPathsMenu::modeName (int mode)
{
    static const char* const names[] = { "Auto", "Embedded", "Native Window" };
    return names[juce::jlimit (0, 2, mode)];
}

juce::PopupMenu PluginScanPathsMenu::build()
{
    auto& settings = getAppSettings();
    juce::PopupMenu menu;
    menu.addSectionHeader ("Plugin Scan Paths");

    for (const auto& folder : getDefaultScanFolders())
        menu.addItem (-1, folder.getFullPathName() + "  (default)", false);

    const auto custom = settings.getStringList ("customScanPaths");

    for (int i = 0; i < custom.size() && removePathFirstId + i <= removePathLastId; ++i)
    {
        juce::PopupMenu folderMenu;
        folderMenu.addItem (removePathFirstId + i, "Remove this path");
        menu.addSubMenu (custom[i], folderMenu);
    }

    menu.addSeparator();
    menu.addItem (addPathId, "Add scan path...");
    menu.addSeparator();

    menu.addSectionHeader ("Plugin Display Mode");
    const int mode = juce::jlimit (0, 2, settings.getInt ("pluginHostingMode"));
    juce::PopupMenu modeMenu;
    modeMenu.addItem (autoModeId, "Auto (recommended)", true, mode == 0);
    modeMenu.addItem (embeddedModeId, "Embedded", true, mode == 1);
    modeMenu.addItem (nativeWindowModeId, "Native Window", true, mode == 2);
    modeMenu.addSeparator();
    modeMenu.addItem (-1, "Auto: detects per-plugin (default)", false);
    modeMenu.addItem (-1, "Embedded: fixes black-screen plugins", false);
    modeMenu.addItem (-1, "Native Window: fixes crashing plugins", false);
    menu.addSubMenu ("Plugin Display Mode:  " + modeName (mode), modeMenu);
    return menu;
}

void PluginScanPathsMenu::handleResult (VelmoraAudioProcessorEditor& editor, int result)
{
    if (result == addPathId)
    {
        chooseFolder (editor);
        return;
    }

    if (result >= removePathFirstId && result <= removePathLastId)
    {
        auto custom = getAppSettings().getStringList ("customScanPaths");

        if (const int index = result - removePathFirstId; index < custom.size())
        {
            custom.remove (index);
            getAppSettings().setStringList ("customScanPaths", custom);
        }

        offerDeepScan (editor);
        return;
    }

    if (result >= autoModeId && result <= nativeWindowModeId)
        setHostingMode (editor, result - autoModeId);
}

bool PluginScanPathsMenu::addChosenFolder (VelmoraAudioProcessorEditor& editor, const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.isDirectory())
        return false;

    auto custom = getAppSettings().getStringList ("customScanPaths");
    bool listed = false;

    for (const auto& path : custom)
        listed = listed || (juce::File::isAbsolutePath (path) && juce::File (path) == chosen);

    if (! listed)
    {
        custom.add (chosen.getFullPathName());
        getAppSettings().setStringList ("customScanPaths", custom);
    }

    offerDeepScan (editor);
    return ! listed;
}

void PluginScanPathsMenu::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& view = viewOf (editor);
    const SafeEditor safe (&editor);

    view.getCallbacks().onOpenScanSettings = [safe]
    {
        if (safe != nullptr)
            safe->showPluginScanPaths();
    };
    view.getBrowser().scanSettingsButton.setEnabled (true);

    view.getCallbacks().onStatusMessage = [safe] (const juce::String& text)
    {
        if (safe != nullptr)
            safe->getServices().showStatus (text, 5000);
    };

    editor.getLoomworkPage().getParamPicker().onScanSettings = view.getCallbacks().onOpenScanSettings;
}

void VelmoraAudioProcessorEditor::showPluginScanPaths()
{
    auto& button = viewOf (*this).getBrowser().scanSettingsButton;
    auto options = juce::PopupMenu::Options();

    // Over the settings button when it shows; the rack page's browser opens the menu where the framework puts it
    if (button.isShowing())
        options = options.withTargetComponent (&button);

    PluginScanPathsMenu::build().showMenuAsync (
        options,
        [safe = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)] (int result)
        {
            if (safe != nullptr)
                PluginScanPathsMenu::handleResult (*safe, result);
        });
}

} // namespace velmora::ui

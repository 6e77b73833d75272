#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/CCLaneTitle.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/roll/RollMenuModel.h"

namespace
{
namespace filemenu
{
enum Id
{
    importNotes = 1,
    scanAudio = 7,
    clearScans = 8,
    importImage = 10,
    clearImage = 11,
    mergeNotes = 13,
    help = 14,
    newScrivet = 16,
    visualizer = 17,
    openScrivet = 20,
    saveScrivet = 21,
    exportPanel = 23,
    openTemplate = 26,
    saveAsTemplate = 27,
    whatsNew = 28,
    reportProblem = 29,
    saveScrivetAs = 31,
    importVideo = 41,
    equationToMidi = 45,
    copyWindowReport = 46,
    showFolder = 47,
    clearRecent = 999,
    firstRecent = 1000
};

/** Where "Report a Problem..." takes the user. */
constexpr const char* supportPageAddress = "https://velmora.app/support";
} // namespace filemenu

namespace settingsmenu
{
enum Id
{
    customizeShortcuts = 1,
    changeDesign = 2,
    userPreferences = 3,
    recordingSettings = 4,
    cameraSettings = 5,
    midiSettings = 6,
    audioSettings = 7,
    fullscreen = 8
};
} // namespace settingsmenu

namespace followmenu
{
enum Id
{
    roll = 1,
    timeline = 2,
    cameraSettings = 10
};
} // namespace followmenu

namespace recordmenu
{
enum Id
{
    notes = 1,
    recordingSettings = 20,
    firstLane = 100
};
} // namespace recordmenu

/** "name   ·  folder" for a recent path: the file name up to its last dot, then the folder's name. */
juce::String recentItemText (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    const auto stem = name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
    return stem + "   " + juce::String::fromUTF8 ("\xc2\xb7") + "  "
           + juce::File (path).getParentDirectory().getFileName();
}

bool isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

//==============================================================================
void VelmoraAudioProcessorEditor::wireHeaderActions()
{
    header->fileButton.onClick = [this] { showFileMenu(); };

    header->settingsButton.onClick = [this] { showSettingsMenu(); };

    header->followButton.onClick = [this] { setFollowPlayback (header->followButton.followMode == 0); };
    header->playButton.onClick = [this] { pages->pianoRoll.togglePlayback(); };
    header->recordButton.onClick = [this]
    {
        // The arm: notes played while the transport runs are recorded into the main notes.
        auto& recorder = processor.getMidiRecorder();
        recorder.setCaptureNotesOn (! recorder.isCaptureNotesOn());
        header->recordButton.armed = recorder.isCaptureNotesOn();
        header->recordButton.repaint();
    };
    header->followButton.onRightClick = [this] { showFollowMenu(); };
    header->recordButton.onRightClick = [this] { showRecordMenu(); };

    header->mixerNavButton.isActive = [] { return getAppSettings().getBool ("mixerPanelOpen"); };
    header->mixerNavButton.onClick = [this] { setMixerPanelOpen (! getAppSettings().getBool ("mixerPanelOpen")); };

    header->playlistNavButton.isActive = [] { return getAppSettings().getBool ("playlistOpen"); };
    header->playlistNavButton.onClick = [this] { setPlaylistOpen (! getAppSettings().getBool ("playlistOpen")); };

    header->fullscreenButton.isFullscreen = [this] { return windowFrame->isFullscreen(); };
    header->fullscreenButton.onClick = [this]
    {
        windowFrame->toggleFullscreen();
        header->fullscreenButton.repaint();
    };
}

void VelmoraAudioProcessorEditor::clearHeaderActions()
{
    for (auto* callback :
         { &header->fileButton.onClick, &header->settingsButton.onClick, &header->followButton.onClick,
           &header->followButton.onRightClick, &header->mixerNavButton.onClick, &header->playlistNavButton.onClick,
           &header->fullscreenButton.onClick, &header->playButton.onClick, &header->recordButton.onClick })
        *callback = nullptr;

    header->mixerNavButton.isActive = nullptr;
    header->playlistNavButton.isActive = nullptr;
    header->fullscreenButton.isFullscreen = nullptr;
}

//==============================================================================
juce::PopupMenu VelmoraAudioProcessorEditor::buildFileMenu()
{
    using namespace filemenu;

    // Items whose windows and actions this editor does not have yet show disabled
    juce::PopupMenu menu;
    menu.addItem (filemenu::newScrivet, "New Workspace");
    menu.addItem (filemenu::openScrivet, "Open Scrivet...");

    juce::PopupMenu recent;
    const auto paths = getAppSettings().getRecentScrivets();

    for (int i = 0; i < paths.size(); ++i)
        recent.addItem (filemenu::firstRecent + i, recentItemText (paths[i]),
                        isExistingFile (relocateMovedPath (paths[i])));

    if (paths.isEmpty())
    {
        recent.addItem (-1, "No recent scrivets", false);
    }
    else
    {
        recent.addSeparator();
        recent.addItem (filemenu::clearRecent, "Clear Recent");
    }

    menu.addSubMenu ("Open Recent", recent);
    menu.addItem (filemenu::saveScrivet, "Save Scrivet  (Ctrl+S)");
    menu.addItem (filemenu::saveScrivetAs, "Save Scrivet As...");

    juce::PopupMenu templates;
    templates.addItem (openTemplate, "Open Template...", false);
    templates.addItem (saveAsTemplate, "Save as Template...", false);
    menu.addSubMenu ("Templates", templates);
    menu.addItem (showFolder, "Show Velmora Folder");
    menu.addSubMenu ("Extensions", pages->pianoRoll.buildExtensionsMenu (false).toPopupMenu());
    menu.addSeparator();

    juce::PopupMenu imports;
    imports.addItem (importNotes, "MIDI / MPE...");
    imports.addItem (mergeNotes, "Merge MIDI / MPE into the roll...");
    imports.addSeparator();
    imports.addItem (scanAudio, "Scan Audio (Spectrogram)...", false);
    imports.addItem (importImage, "Image...");
    imports.addItem (importVideo, "Video...", false);

    const bool hasScans = ! processor.getScanLayers().getLayers().empty();

    if (hasScans || pages->pianoRoll.imageOverlay.shown)
        imports.addSeparator();

    if (hasScans)
        imports.addItem (clearScans, "Clear All Scans");

    if (pages->pianoRoll.imageOverlay.shown)
        imports.addItem (clearImage, "Clear Image");

    menu.addSubMenu ("Import", imports);
    menu.addItem (exportPanel, "Export...");
    menu.addSeparator();
    menu.addItem (visualizer, "Visualizer  (O)", false);
    menu.addItem (equationToMidi, "Equation to MIDI...  (Y)", false);
    menu.addSeparator();

    juce::PopupMenu helpMenu;
    helpMenu.addItem (help, "Help...", false);
    helpMenu.addItem (whatsNew, "What's New", false);
    helpMenu.addItem (reportProblem, "Report a Problem...");
    helpMenu.addItem (copyWindowReport, "Copy Window Report", false);
    menu.addSubMenu ("Help", helpMenu);
    return menu;
}

void VelmoraAudioProcessorEditor::showFileMenu()
{
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    buildFileMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header->fileButton),
                                   [safeThis] (int result)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->handleFileMenuResult (result);
                                   });
}

void VelmoraAudioProcessorEditor::showOverlayImageChooser()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    ChooserRequest request { "Import Image for Overlay", desktop.isDirectory() ? desktop : juce::File(),
                             "*.png;*.jpg;*.jpeg;*.bmp;*.gif", false };
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    // A picture that cannot be read leaves the overlay as it was
    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& file)
                                 {
                                     if (safeThis != nullptr && file != juce::File() && ! file.isDirectory())
                                         placeOverlayPicture (safeThis->pages->pianoRoll.imageOverlay,
                                                              safeThis->pages->pianoRoll.getContext(), file);
                                 });
}

void VelmoraAudioProcessorEditor::handleFileMenuResult (int result)
{
    auto& settings = getAppSettings();

    // The roll's own entries (the Extensions sub-menu) are the roll's to run
    if (pages->pianoRoll.handleExtensionMenuResult (result))
        return;

    // The button shows the menu's effect, except for the recent list's own entries
    if (result != filemenu::clearRecent && (result < filemenu::firstRecent || result >= filemenu::firstRecent + 8))
        header->fileButton.repaint();

    if (result == filemenu::newScrivet)
    {
        showNewScrivetConfirmation();
    }
    else if (result == filemenu::clearScans)
    {
        showClearScansConfirmation();
    }
    else if (result == filemenu::openScrivet)
    {
        showOpenScrivetChooser();
    }
    else if (result == filemenu::saveScrivet)
    {
        saveScrivet();
    }
    else if (result == filemenu::saveScrivetAs)
    {
        showSaveScrivetAsChooser();
    }
    else if (result == filemenu::exportPanel)
    {
        if (currentPage != Page::pianoRoll)
            setEditorView (Page::pianoRoll);

        pages->pianoRoll.exportPanel.open();
        pages->pianoRoll.repaint();
    }
    else if (result == filemenu::reportProblem)
    {
        // The browser starts with an argument list, never through a shell
        juce::ChildProcess browser;
        browser.start (juce::StringArray { "xdg-open", filemenu::supportPageAddress }, 0);
    }
    else if (result == filemenu::importNotes)
    {
        showImportChooser();
    }
    else if (result == filemenu::mergeNotes)
    {
        showMergeChooser();
    }
    else if (result == filemenu::importImage)
    {
        showOverlayImageChooser();
    }
    else if (result == filemenu::showFolder)
    {
        const auto folder = getUserDocumentsFolder();

        if (folder.isDirectory() || folder.createDirectory())
            extensions::openWithDesktop (folder);
    }
    else if (result == filemenu::clearImage)
    {
        pages->pianoRoll.imageOverlay = {};
        pages->pianoRoll.repaint();
    }
    else if (result == filemenu::clearRecent)
    {
        settings.setStringList ("recentScrivets", {});
    }
    else if (result >= filemenu::firstRecent && result < filemenu::firstRecent + 8)
    {
        auto paths = settings.getRecentScrivets();
        const int index = result - filemenu::firstRecent;

        if (index >= paths.size())
            return;

        const auto stored = paths[index];
        const auto path = relocateMovedPath (stored);

        if (isExistingFile (path))
        {
            openScrivetFile (path);
            return;
        }

        paths.removeString (stored);
        settings.setStringList ("recentScrivets", paths);
        pages->pianoRoll.showStatusMessage (juce::File (path.isNotEmpty() ? path : stored).getFileName()
                                                + " is no longer there - removed from Open Recent",
                                            4000);
    }
}

//==============================================================================
juce::PopupMenu VelmoraAudioProcessorEditor::buildSettingsMenu() const
{
    using namespace settingsmenu;
    const bool standalone = isStandaloneWrapper();

    // The preferences, audio, recording and camera panels, the Design modal and the shortcut editor
    // are enabled once they exist
    juce::PopupMenu menu;
    menu.addItem (userPreferences, "User Preferences...", false);
    menu.addItem (midiSettings, "MIDI Settings...");

    if (standalone)
        menu.addItem (audioSettings, "Audio Settings...", false);

    menu.addItem (recordingSettings, "Recording Settings...", false);
    menu.addSeparator();
    menu.addItem (changeDesign, "Change Design", false);
    menu.addItem (customizeShortcuts, "Customize Shortcuts", false);
    menu.addSeparator();
    menu.addItem (cameraSettings, "Camera Settings...", false);

    if (standalone)
        menu.addItem (fullscreen, windowFrame->isFullscreen()
                                      ? juce::String::fromUTF8 ("\xe2\x9c\x93 Fullscreen  (F11)")
                                      : juce::String ("Fullscreen  (F11)"));

    return menu;
}

void VelmoraAudioProcessorEditor::showSettingsMenu()
{
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header->settingsButton),
                                       [safeThis] (int result)
                                       {
                                           if (safeThis != nullptr && result != 0)
                                               safeThis->handleSettingsMenuResult (result);
                                       });
}

void VelmoraAudioProcessorEditor::handleSettingsMenuResult (int result)
{
    if (result == settingsmenu::midiSettings)
        showMidiSettings (-1);

    if (result == settingsmenu::fullscreen)
    {
        windowFrame->toggleFullscreen();
        header->fullscreenButton.repaint();
    }

    header->settingsButton.repaint();
}

juce::PopupMenu VelmoraAudioProcessorEditor::buildRecordMenu()
{
    using namespace recordmenu;
    juce::PopupMenu menu;
    menu.addItem (notes, processor.getMidiRecorder().isCaptureNotesOn() ? juce::String::fromUTF8 ("\xe2\x9c\x93 Notes")
                                                                        : juce::String ("Notes"));
    menu.addSeparator();
    // The roll's Recording Settings panel and the capture of controller moves open here once they exist
    menu.addItem (recordingSettings, "Recording Settings...", false);

    if (const auto lanes = processor.getMainSequence().getCCLanes().copyLanes(); ! lanes.empty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("CC Automation");

        for (size_t i = 0; i < lanes.size(); ++i)
            menu.addItem (firstLane + (int) i, ccLaneTitle (lanes[i]), false);
    }

    return menu;
}

void VelmoraAudioProcessorEditor::showRecordMenu()
{
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    buildRecordMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header->recordButton),
                                     [safeThis] (int result)
                                     {
                                         if (safeThis != nullptr && result != 0)
                                             safeThis->handleRecordMenuResult (result);
                                     });
}

void VelmoraAudioProcessorEditor::handleRecordMenuResult (int result)
{
    if (result == recordmenu::notes)
    {
        auto& recorder = processor.getMidiRecorder();
        recorder.setCaptureNotesOn (! recorder.isCaptureNotesOn());
        header->recordButton.armed = recorder.isCaptureNotesOn();
        header->recordButton.repaint();
    }

    pages->pianoRoll.repaint();
}

juce::PopupMenu VelmoraAudioProcessorEditor::buildFollowMenu() const
{
    const int scope = getAppSettings().getInt ("followScope");

    juce::PopupMenu menu;
    menu.addSectionHeader ("Follow moves");
    menu.addItem (followmenu::roll, "Roll", true, scope != 2);
    menu.addItem (followmenu::timeline, "Timeline (Playlist)", true, scope != 1);
    menu.addSeparator();
    // The roll's camera panel opens here once it exists
    menu.addItem (followmenu::cameraSettings, "Camera settings...", false);
    return menu;
}

void VelmoraAudioProcessorEditor::showFollowMenu()
{
    const int scope = getAppSettings().getInt ("followScope");
    const bool rollTicked = scope != 2, timelineTicked = scope != 1;
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    buildFollowMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header->followButton),
                                     [safeThis, rollTicked, timelineTicked] (int result)
                                     {
                                         if (safeThis != nullptr && result != 0)
                                             safeThis->handleFollowMenuResult (result, rollTicked, timelineTicked);
                                     });
}

void VelmoraAudioProcessorEditor::handleFollowMenuResult (int result, bool rollTicked, bool timelineTicked)
{
    if (result != followmenu::roll && result != followmenu::timeline)
        return;

    const bool roll = rollTicked != (result == followmenu::roll);
    const bool timeline = timelineTicked != (result == followmenu::timeline);
    auto& settings = getAppSettings();

    if (! roll && ! timeline)
    {
        settings.setInt ("followScope", 0);
        setFollowPlayback (false);
        return;
    }

    settings.setInt ("followScope", roll && timeline ? 0 : (roll ? 1 : 2));

    if (header->followButton.followMode != 0)
        setFollowPlayback (true);
}

//==============================================================================
void VelmoraAudioProcessorEditor::setFollowPlayback (bool on)
{
    auto& follow = pages->pianoRoll.getFollow();

    if (on)
    {
        const bool pageStyle = getAppSettings().getInt ("followScope") == 2;
        const int mode = follow.getMode();

        if (pageStyle && mode == 1)
            follow.setMode (0);
        else if (! pageStyle && mode == 0)
            follow.setMode (1);

        const int now = follow.getMode();
        header->followButton.followMode = (now >= 1 && now <= 3) ? now : (pageStyle ? 1 : 0);
    }
    else
    {
        follow.setMode (0);
        header->followButton.followMode = 0;
    }

    header->followButton.repaint();
    pages->pianoRoll.repaint();
}

void VelmoraAudioProcessorEditor::setMixerPanelOpen (bool open)
{
    getAppSettings().setBool ("mixerPanelOpen", open);
    pages->fxMixerPanel.setVisible (open);

    if (open)
        pages->fxMixerPanel.toFront (false);

    placeMappingControls();
    header->mixerNavButton.repaint();
    resized();
}

void VelmoraAudioProcessorEditor::setPlaylistOpen (bool open)
{
    getAppSettings().setBool ("playlistOpen", open);
    pages->playlistView.setVisible (open);
    header->playlistNavButton.repaint();
    resized();
}

/*
 * Builds the File, Settings, Record and Follow menus of the editor's header and carries out what
 * the user picks. The four work alike: a build method reads the current state into a
 * juce::PopupMenu, a show method opens it without waiting, and a handle method turns the returned
 * id into a call on the page, panel or link that does the work. The enums of ids tie building to
 * handling, and 0 stays free because JUCE returns it for a dismissed menu. Recent files, lessons
 * and controller lanes have no fixed id: theirs is a base plus the position in a list, which the
 * handler subtracts again.
 */
#include "ui/editor/shell/EditorMenus.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/devices/RecordDrain.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/news/NewsFeed.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/types/CCLaneTitle.h"
#include "model/platform/DesktopOpen.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/Templates.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/editor/links/TrackpadLink.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/lessons/LessonDrawing.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/tools/RollEquationLauncher.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
namespace filemenu
{
// The values must differ from one another and from 0. The two bases open ranges: recent files are
// handled from 1000 to 1007, just above clearRecent at 999, and lessons from 8850 upwards, one per
// chapter. A new fixed id has to stay out of both ranges, and out of the ids of the roll's
// extension entries, which share this menu.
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
    videoWindow = 40,
    importVideo = 41,
    closeVideo = 42,
    equationToMidi = 45,
    copyWindowReport = 46,
    showFolder = 47,
    trackpad = 48,
    clearRecent = 999,
    firstRecent = 1000,
    firstLesson = 8850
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
// These ids are not the stored "followScope" values, although 1 and 2 occur in both.
// handleFollowMenuResult() works out the scope from the two ticks.
enum Id
{
    roll = 1,
    timeline = 2,
    cameraSettings = 10
};
} // namespace followmenu

namespace recordmenu
{
// Lanes take every id from firstLane up, so a new fixed entry needs an id below 100.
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
    // A stored path that is no full path (written elsewhere) shows as it is, without a folder
    if (! juce::File::isAbsolutePath (path))
        return path;

    // juce::File expects a full path and asserts on a relative one in debug builds, so the test
    // above has to come first.
    const juce::File file (path);
    // "/music/demos/song.v2.mid" gives "song.v2", the dot and "demos". The dot is spelled as UTF-8
    // bytes and needs fromUTF8(), because a plain juce::String literal is taken as ASCII.
    return file.getFileNameWithoutExtension() + "   " + juce::String::fromUTF8 ("\xc2\xb7") + "  "
           + file.getParentDirectory().getFileName();
}

bool isExistingFile (const juce::String& path)
{
    // The order matters: the cheap tests on the text come first, so the disk is asked about full
    // paths and nothing else.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && pathquery::isFile (juce::File (path));
}
} // namespace

EditorMenus::EditorMenus (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
{
}

// The menu is built anew for each opening, so the counts, ticks and optional entries show the
// state at that moment. An entry added here also needs a branch in handleFileMenuResult(), or
// choosing it does nothing.
juce::PopupMenu EditorMenus::buildFileMenu()
{
    using namespace filemenu;

    // Items whose windows and actions this editor does not have yet show disabled
    juce::PopupMenu menu;
    menu.addItem (filemenu::newScrivet, "New Workspace");
    menu.addItem (filemenu::openScrivet, "Open Scrivet...");

    juce::PopupMenu recent;
    const auto paths = getAppSettings().paths().getRecentScrivets();

    // Each file is asked about within a probe's deadline: one on a mount that does not answer shows disabled.
    {
        const pathquery::ProbeScope probing;

        // The id carries the position in the stored list: the third path gets 1002, and the
        // handler turns that back into index 2. The label shows the path as stored, while the test
        // for the file uses the path after relocation.
        for (int i = 0; i < paths.size(); ++i)
            recent.addItem (filemenu::firstRecent + i, recentItemText (paths[i]),
                            isExistingFile (relocateMovedPath (paths[i])));
    }

    if (paths.isEmpty())
    {
        // The entry is disabled, so its id of -1 never comes back as a choice.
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
    templates.addItem (openTemplate, "Open Template...");
    templates.addItem (saveAsTemplate, "Save as Template...");
    menu.addSubMenu ("Templates", templates);
    menu.addItem (showFolder, "Show Velmora Folder");
    // These entries bring their own ids, which is why handleFileMenuResult() offers a result to
    // the installed extensions before it compares it with the ids here.
    menu.addSubMenu (
        "Extensions",
        editor.getPages().roll->pianoRoll.getInstalledExtensions().buildExtensionsMenu (false).toPopupMenu());
    menu.addSeparator();

    juce::PopupMenu imports;
    imports.addItem (importNotes, "MIDI / MPE...");
    imports.addItem (mergeNotes, "Merge MIDI / MPE into the roll...");
    imports.addSeparator();
    imports.addItem (scanAudio, "Scan Audio (Spectrogram)...");
    imports.addItem (importImage, "Image...");
    imports.addItem (importVideo, "Video...");

    // Both answers are kept because they are needed twice: once to decide on the separator and
    // once for the entries themselves.
    const bool hasScans = ! side.getScanLayers().getLayers().empty();
    const bool hasVideo = editor.getVideoLink().hasVideo();

    // The separator is added when at least one of the three clearing or video groups follows, so
    // the sub-menu does not end in a bare line.
    if (hasScans || editor.getPages().roll->pianoRoll.getCommands().getDropTargets().getImageOverlay().shown
        || hasVideo)
        imports.addSeparator();

    if (hasScans)
        imports.addItem (clearScans, "Clear All Scans");

    if (editor.getPages().roll->pianoRoll.getCommands().getDropTargets().getImageOverlay().shown)
        imports.addItem (clearImage, "Clear Image");

    if (hasVideo)
    {
        imports.addItem (filemenu::videoWindow, "Video Window");
        imports.addItem (filemenu::closeVideo, "Close Video");
    }

    menu.addSubMenu ("Import", imports);
    menu.addItem (exportPanel, "Export...");
    menu.addSeparator();
    const int openVisualisers = editor.getPages().roll->pianoRoll.getTools().getVisualisers().getNumOpen();
    // With none open the entry reads "Visualizer  (O)"; with two open it reads "New Visualizer
    // (O)  -  2 open". The first text is wrapped in a juce::String so that both branches have the
    // same type.
    menu.addItem (visualizer, openVisualisers == 0
                                  ? juce::String ("Visualizer  (O)")
                                  : "New Visualizer  (O)  -  " + juce::String (openVisualisers) + " open");
    menu.addItem (equationToMidi, "Equation to MIDI...  (Y)");
    menu.addItem (trackpad, "Trackpad Layouts...");
    menu.addSeparator();

    // A dot follows the Help sub-menu and What's New while news wait unseen
    const juce::String unseenDot = editor.getStartupNews().getFeed().countUnseen() > 0
                                       ? juce::String (juce::CharPointer_UTF8 ("   \xe2\x97\x8f"))
                                       : juce::String();
    juce::PopupMenu helpMenu, lessons;
    const auto& chapters = getTutorialChapterNames();
    auto& settings = getAppSettings();

    // The position in the chapter list serves as the id offset and as the key for the done tick,
    // so reordering the chapters would move the ticks to other lessons.
    for (int i = 0; i < chapters.size(); ++i)
        lessons.addItem (firstLesson + i, chapters[i], true, settings.isLessonDone (i));

    helpMenu.addItem (help, "Help...");
    helpMenu.addSubMenu ("Learn", lessons);
    helpMenu.addItem (whatsNew, "What's New" + unseenDot);
    helpMenu.addItem (reportProblem, "Report a Problem...");
    helpMenu.addItem (copyWindowReport, "Copy Window Report");
    menu.addSubMenu ("Help" + unseenDot, helpMenu);
    return menu;
}

void EditorMenus::showFileMenu()
{
    // The menu returns its answer later, when these menus may already be destroyed along with the
    // editor. The weak reference then reads as null and the callback does nothing; a captured this
    // would dangle.
    juce::WeakReference<EditorMenus> safeThis (this);

    buildFileMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor.getHeader().fileButton),
                                   [safeThis] (int result)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->handleFileMenuResult (result);
                                   });
}

void EditorMenus::showOverlayImageChooser()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    // The chooser starts on the desktop, or is given an empty file as its start when there is no
    // such folder. The pattern limits the list to the five picture extensions.
    EditorServices::ChooserRequest request { "Import Image for Overlay", desktop.isDirectory() ? desktop : juce::File(),
                                             "*.png;*.jpg;*.jpeg;*.bmp;*.gif", false };
    juce::WeakReference<EditorMenus> safeThis (this);

    // A picture that cannot be read leaves the overlay as it was
    editor.getServices().launchChooser (
        request,
        [safeThis] (const juce::File& file)
        {
            // The answer comes later as well, so the owner is tested first. An empty file or a
            // folder leaves the overlay untouched.
            if (safeThis != nullptr && file != juce::File() && ! file.isDirectory())
                placeOverlayPicture (
                    safeThis->editor.getPages().roll->pianoRoll.getCommands().getDropTargets().getImageOverlay(),
                    safeThis->editor.getPages().roll->pianoRoll.getContext(), file);
        });
}

// Takes any result of the File menu, including 0 for a dismissal, which matches no branch below
// and leads to no more than a repaint of the button.
void EditorMenus::handleFileMenuResult (int result)
{
    auto& settings = getAppSettings();

    // The roll's own entries (the Extensions sub-menu) are the roll's to run
    if (editor.getPages().roll->pianoRoll.getInstalledExtensions().handleExtensionMenuResult (result))
        return;

    // The button shows the menu's effect, except for the recent list's own entries
    if (result != filemenu::clearRecent && (result < filemenu::firstRecent || result >= filemenu::firstRecent + 8))
        editor.getHeader().fileButton.repaint();

    if (result == filemenu::newScrivet)
    {
        showNewScrivetConfirmation();
    }
    else if (result == filemenu::scanAudio)
    {
        editor.getScanAudio().showScanAudio();
    }
    else if (result == filemenu::clearScans)
    {
        showClearScansConfirmation();
    }
    else if (result == filemenu::openScrivet)
    {
        editor.getFiles().showOpenScrivetChooser();
    }
    else if (result == filemenu::saveScrivet)
    {
        editor.getFiles().saveScrivet();
    }
    else if (result == filemenu::saveScrivetAs)
    {
        editor.getFiles().showSaveScrivetAsChooser();
    }
    else if (result == filemenu::openTemplate)
    {
        editor.getTemplates().openTemplate();
    }
    else if (result == filemenu::saveAsTemplate)
    {
        editor.getTemplates().saveTemplateAs();
    }
    else if (result == filemenu::exportPanel)
    {
        // The export panel belongs to the roll, so the editor changes to the Piano Roll page
        // first. The test avoids setting the page again when it is already the current one.
        if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
            editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

        editor.getPages().roll->pianoRoll.getPanels().getExportPanel().open();
        editor.getPages().roll->pianoRoll.repaint();
    }
    else if (result == filemenu::equationToMidi)
    {
        if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
            editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

        editor.getPages().roll->pianoRoll.getTools().getEquationLauncher().showEquationDialog();
    }
    else if (result == filemenu::visualizer)
    {
        editor.getPages().roll->pianoRoll.getTools().getVisualisers().showOscilloscope();
        editor.getPages().roll->pianoRoll.repaint();
    }
    else if (result >= filemenu::firstLesson && result < filemenu::firstLesson + getTutorialChapterNames().size())
    {
        // The range test on the branch lets through just the ids of existing chapters; 8853, for
        // example, starts chapter 3, counted from 0.
        editor.showPianoRollPage();
        editor.getPages().roll->pianoRoll.getCommands().getLessonOverlay().startTutorialChapter (
            result - filemenu::firstLesson);
    }
    else if (result == filemenu::help)
    {
        // The roll's help: its Quick Start card, on the Piano Roll page
        editor.showPianoRollPage();
        auto& roll = editor.getPages().roll->pianoRoll;
        roll.getPanels().getQuickStartCard().show();
        roll.repaint();
    }
    else if (result == filemenu::whatsNew)
    {
        editor.getStartupNews().showWhatsNew (true);
    }
    else if (result == filemenu::reportProblem)
    {
        platform::openAddressWithDesktop (filemenu::supportPageAddress);
    }
    else if (result == filemenu::copyWindowReport)
    {
        copyWindowReportToClipboard (editor);
    }
    else if (result == filemenu::trackpad)
    {
        editor.getTrackpadLink().showTrackpadPanel();
    }
    else if (result == filemenu::importNotes)
    {
        editor.getFiles().showImportChooser();
    }
    else if (result == filemenu::mergeNotes)
    {
        editor.getFiles().showMergeChooser();
    }
    else if (result == filemenu::importImage)
    {
        showOverlayImageChooser();
    }
    else if (result == filemenu::importVideo)
    {
        // "Video..." and "Video Window" end in the same call, and the flag is all that tells them
        // apart.
        editor.getVideoLink().importVideo (true);
    }
    else if (result == filemenu::videoWindow)
    {
        editor.getVideoLink().importVideo (false);
    }
    else if (result == filemenu::closeVideo)
    {
        editor.getVideoLink().closeVideo (true);
    }
    else if (result == filemenu::showFolder)
    {
        // The folder is made on first use. If it neither exists nor can be created, nothing is
        // opened.
        const auto folder = getUserDocumentsFolder();

        if (folder.isDirectory() || folder.createDirectory())
            platform::openWithDesktop (folder);
    }
    else if (result == filemenu::clearImage)
    {
        // Assigning a fresh value replaces the whole overlay state at once, not just its picture,
        // and the repaint then draws the roll without it.
        editor.getPages().roll->pianoRoll.getCommands().getDropTargets().getImageOverlay() = {};
        editor.getPages().roll->pianoRoll.repaint();
    }
    else if (result == filemenu::clearRecent)
    {
        settings.setStringList ("recentScrivets", {});
    }
    else if (result >= filemenu::firstRecent && result < filemenu::firstRecent + 8)
    {
        // The list is read again because it may have changed while the menu was open. The index
        // test below covers a list that has become shorter since.
        auto paths = settings.paths().getRecentScrivets();
        const int index = result - filemenu::firstRecent;

        if (index >= paths.size())
            return;

        // Two forms of the path are kept apart: the stored one is needed to find the entry in the
        // list, the relocated one to reach the file and open it.
        const auto stored = paths[index];
        juce::String path;
        // Absent is the starting value, so a path that is empty or not absolute is never probed
        // and ends with its entry being removed.
        auto reach = pathquery::Reach::absent;

        // Asked within a probe's deadline, as the menu was: a file on a mount that does not answer stays listed
        {
            const pathquery::ProbeScope probing;
            path = relocateMovedPath (stored);

            if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
                reach = pathquery::probeReach (juce::File (path), pathquery::Kind::isFile);
        }

        // Three outcomes follow. A file that is there is opened, one whose place does not answer
        // is reported and stays listed, and just the absent one is removed. Treating unknown as
        // absent would drop good entries whenever a network drive is slow.
        if (reach == pathquery::Reach::there)
        {
            editor.getFiles().openScrivetFile (path);
            return;
        }

        if (reach == pathquery::Reach::unknown)
        {
            editor.getPages().roll->pianoRoll.getServices().showStatusMessage (
                juce::File (path).getFileName() + ": " + pathquery::notAnsweringText() + ", so it cannot be opened",
                4000);
            return;
        }

        // The removal uses the stored text, since the relocated path may differ from it and would
        // then match nothing in the list.
        paths.removeString (stored);
        settings.setStringList ("recentScrivets", paths);
        editor.getPages().roll->pianoRoll.getServices().showStatusMessage (
            juce::File (path.isNotEmpty() ? path : stored).getFileName()
                + " is no longer there - removed from Open Recent",
            4000);
    }
}

// The roll's Camera Settings panel, on the Piano Roll page
static void openRollCameraPanel (VelmoraAudioProcessorEditor& editor)
{
    // The page changes before the panel opens and the focus moves, because JUCE gives keyboard
    // focus to a component only while it is showing.
    if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    auto& roll = editor.getPages().roll->pianoRoll;
    roll.getPanels().getCameraPanel().open();
    roll.grabKeyboardFocus();
    roll.repaint();
}

// "Recording Settings...": the roll's Recording card, on the Piano Roll page
static void openRollRecordingCard (VelmoraAudioProcessorEditor& editor)
{
    if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    // Both the Settings menu and the Record menu lead here, so the two "Recording Settings..."
    // entries behave the same.
    auto& roll = editor.getPages().roll->pianoRoll;
    roll.getPanels().getRecordCards().openMpeRecordModal();
    roll.grabKeyboardFocus();
}

// "Change Design": the roll's Design modal in the editor's floating Design panel, over the Piano Roll page
static void openRollDesignModal (VelmoraAudioProcessorEditor& editor)
{
    if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    // The panel is opened through the header's control, but the keyboard focus goes to the roll,
    // as with the roll's other panels here.
    editor.getHeaderControl().openDesignPanel();
    editor.getPages().roll->pianoRoll.grabKeyboardFocus();
}

juce::PopupMenu EditorMenus::buildSettingsMenu() const
{
    using namespace settingsmenu;
    // Audio Settings and Fullscreen are offered in the standalone application alone; in a plugin,
    // the host owns the audio device and the window.
    const bool standalone = editor.isStandaloneWrapper();

    juce::PopupMenu menu;
    menu.addItem (userPreferences, "User Preferences...");
    menu.addItem (midiSettings, "MIDI Settings...");

    if (standalone)
        menu.addItem (audioSettings, "Audio Settings...");

    menu.addItem (recordingSettings, "Recording Settings...");
    menu.addSeparator();
    menu.addItem (changeDesign, "Change Design");
    menu.addItem (customizeShortcuts, "Customize Shortcuts");
    menu.addSeparator();
    menu.addItem (cameraSettings, "Camera Settings...");

    // The tick is part of the label here, not the menu's own tick mark, and the label is chosen
    // from the window's state at the time of building.
    if (standalone)
        menu.addItem (fullscreen, editor.getWindowFrame().getFit().isFullscreen()
                                      ? juce::String::fromUTF8 ("\xe2\x9c\x93 Fullscreen  (F11)")
                                      : juce::String ("Fullscreen  (F11)"));

    return menu;
}

void EditorMenus::showSettingsMenu()
{
    juce::WeakReference<EditorMenus> safeThis (this);

    buildSettingsMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&editor.getHeader().settingsButton),
        [safeThis] (int result)
        {
            if (safeThis == nullptr)
                return;

            // The gear repaints after any answer, dismissal included
            if (result == 0)
                safeThis->editor.getHeader().settingsButton.repaint();
            else
                safeThis->handleSettingsMenuResult (result);
        });
}

void EditorMenus::handleSettingsMenuResult (int result)
{
    // What an item opens may fail; the failure is reported and stays inside the menu's answer
    try
    {
        // The work is in a method of its own so that one pair of catch blocks covers every entry.
        // An exception that escaped from here would travel into JUCE's message loop.
        runSettingsMenuResult (result);
    }
    catch (const std::exception& e)
    {
        editor.getPages().roll->pianoRoll.getServices().showStatusMessage ("Settings: " + juce::String (e.what()),
                                                                           4000);
    }
    catch (...)
    {
        editor.getPages().roll->pianoRoll.getServices().showStatusMessage ("Settings: the item failed", 4000);
    }

    // Both catch blocks end normally, so this is reached after a failure as well and the button is
    // repainted either way.
    editor.getHeader().settingsButton.repaint();
}

// The tests are separate ifs, not a chain. Since the ids differ, at most one of them applies to a
// result.
void EditorMenus::runSettingsMenuResult (int result)
{
    if (result == settingsmenu::userPreferences)
    {
        if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
            editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

        editor.getPages().roll->pianoRoll.getPanels().getPreferences().open();
    }

    if (result == settingsmenu::midiSettings)
        editor.getMidiSettings().showMidiSettings (-1);

    if (result == settingsmenu::recordingSettings)
        openRollRecordingCard (editor);

    if (result == settingsmenu::cameraSettings)
        openRollCameraPanel (editor);

    // The mode is tested again, although the entry is offered in the standalone application alone,
    // so the device dialog cannot be reached from a plugin through this id.
    if (result == settingsmenu::audioSettings && editor.isStandaloneWrapper())
        processor::standaloneaudio::showAudioSettings();

    if (result == settingsmenu::changeDesign)
        openRollDesignModal (editor);

    // The shortcut card opens on its editor page
    if (result == settingsmenu::customizeShortcuts)
    {
        auto& roll = editor.getPages().roll->pianoRoll;
        roll.getCommands().getKeys().getShortcutCard().openEditorPage();
        roll.grabKeyboardFocus();
        roll.repaint();
    }

    if (result == settingsmenu::fullscreen)
    {
        // The header has a fullscreen button of its own, which is repainted because the state
        // changed without a click on it.
        editor.getWindowFrame().getFit().toggleFullscreen();
        editor.getHeader().fullscreenButton.repaint();
    }
}

juce::PopupMenu EditorMenus::buildRecordMenu()
{
    using namespace recordmenu;
    juce::PopupMenu menu;
    menu.addItem (notes, side.getMidiCapture().getMidiRecorder().isCaptureNotesOn()
                             ? juce::String::fromUTF8 ("\xe2\x9c\x93 Notes")
                             : juce::String ("Notes"));
    menu.addSeparator();
    menu.addItem (recordingSettings, "Recording Settings...");

    // The lanes of the store recorded into, copied under its lock; a choice names the lane as shown here.
    auto& drain = editor.getRecordDrain();

    // With no lanes, the separator and the heading are left out too. The list is in scope for this
    // block alone.
    if (const auto& lanes = drain.copyLanesForMenu(); ! lanes.empty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("CC Automation");

        // The id holds the position and the tick goes by the lane's own id: the third lane gets
        // 102, and the handler passes 2 on to the drain.
        for (size_t i = 0; i < lanes.size(); ++i)
            menu.addItem (
                firstLane + (int) i,
                (drain.isLaneRecorded (lanes[i].id) ? juce::String::fromUTF8 ("\xe2\x9c\x93 ") : juce::String())
                    + ccLaneTitle (lanes[i]));
    }

    return menu;
}

void EditorMenus::showRecordMenu()
{
    juce::WeakReference<EditorMenus> safeThis (this);

    buildRecordMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor.getHeader().recordButton),
                                     [safeThis] (int result)
                                     {
                                         // A dismissal stops here, so the handler sees real
                                         // choices and its closing repaint of the roll is skipped.
                                         if (safeThis == nullptr || result == 0)
                                             return;

                                         // A failure is reported on the status line; nothing leaves the callback.
                                         try
                                         {
                                             safeThis->handleRecordMenuResult (result);
                                         }
                                         catch (const std::exception& e)
                                         {
                                             safeThis->editor.getServices().showStatus (
                                                 "Record menu failed: " + juce::String (e.what()), 5000);
                                         }
                                         catch (...)
                                         {
                                             safeThis->editor.getServices().showStatus ("Record menu failed", 5000);
                                         }
                                     });
}

void EditorMenus::handleRecordMenuResult (int result)
{
    if (result == recordmenu::notes)
    {
        // The toggle returns the new state, and the button copies that instead of flipping its own
        // flag, so the two cannot drift apart.
        auto& recorder = side.getMidiCapture().getMidiRecorder();
        editor.getHeader().recordButton.armed = recorder.toggleCaptureNotesOn();
        editor.getHeader().recordButton.repaint();
    }

    if (result == recordmenu::recordingSettings)
        openRollRecordingCard (editor);

    // There is no upper limit here: any id from 100 up counts as a lane position, and the drain
    // has to match it to the lanes it last copied for the menu.
    if (result >= recordmenu::firstLane)
        editor.getRecordDrain().toggleMenuLane (result - recordmenu::firstLane);

    // Runs after every choice, as both the notes switch and the lanes bear on what is recorded
    // into the roll.
    editor.getPages().roll->pianoRoll.repaint();
}

// The scope packs two ticks into one number: 1 is the roll alone, 2 is the timeline alone, and 0
// stands for both. That is why each entry is ticked unless the scope names the other one.
juce::PopupMenu EditorMenus::buildFollowMenu() const
{
    const int scope = getAppSettings().getInt ("followScope");

    juce::PopupMenu menu;
    menu.addSectionHeader ("Follow moves");
    menu.addItem (followmenu::roll, "Roll", true, scope != 2);
    menu.addItem (followmenu::timeline, "Timeline (Playlist)", true, scope != 1);
    menu.addSeparator();
    menu.addItem (followmenu::cameraSettings, "Camera settings...");
    return menu;
}

void EditorMenus::showFollowMenu()
{
    const int scope = getAppSettings().getInt ("followScope");
    // The ticks are worked out as in buildFollowMenu() and travel with the callback. A choice
    // therefore flips what the user saw, even if the setting changes while the menu is open.
    // Change the rule in both places.
    const bool rollTicked = scope != 2, timelineTicked = scope != 1;
    juce::WeakReference<EditorMenus> safeThis (this);

    buildFollowMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&editor.getHeader().followButton),
        [safeThis, rollTicked, timelineTicked] (int result)
        {
            if (safeThis == nullptr || result == 0)
                return;

            // A settings file that cannot be written is reported, never thrown on
            try
            {
                safeThis->handleFollowMenuResult (result, rollTicked, timelineTicked);
            }
            catch (const std::exception& e)
            {
                safeThis->editor.getPages().roll->pianoRoll.getServices().showStatusMessage (
                    "Follow: " + juce::String (e.what()), 4000);
            }
        });
}

void EditorMenus::handleFollowMenuResult (int result, bool rollTicked, bool timelineTicked)
{
    if (result == followmenu::cameraSettings)
    {
        openRollCameraPanel (editor);
        return;
    }

    // Past this point exactly one of the two entries was chosen, which the flips below rely on.
    if (result != followmenu::roll && result != followmenu::timeline)
        return;

    // Comparing with != flips the chosen tick and keeps the other. With both ticked, choosing Roll
    // gives roll false and timeline true, so the stored scope becomes 2.
    const bool roll = rollTicked != (result == followmenu::roll);
    const bool timeline = timelineTicked != (result == followmenu::timeline);
    auto& settings = getAppSettings();

    // Clearing the last tick switches following off instead of storing an empty scope, for which
    // there is no number. The scope goes back to 0, so the next opening shows both entries ticked.
    // The return keeps the code below from switching following on again.
    if (! roll && ! timeline)
    {
        settings.setInt ("followScope", 0);
        editor.setFollowPlayback (false);
        return;
    }

    // Both ticks give 0, the roll alone 1 and the timeline alone 2, the reverse of how the ticks
    // are read from the setting.
    settings.setInt ("followScope", roll && timeline ? 0 : (roll ? 1 : 2));

    // Following that is already on is set again after the new scope is stored. With followMode at
    // 0 the scope is just saved, so a choice of scope does not start following by itself.
    if (editor.getHeader().followButton.followMode != 0)
        editor.setFollowPlayback (true);
}

} // namespace velmora::ui

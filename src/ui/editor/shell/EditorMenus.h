#pragma once

#include "ui/editor/shell/EditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The header's menus and what their results do: the File menu (below the File button), the Settings button's
    menu (items whose panels don't exist yet are disabled), the Follow and Record buttons' right-click menus, and
    the New Scrivet and Clear Scans questions over the window (EditorMenus.cpp, EditorMenusNewScrivet.cpp).
*/
class EditorMenus
{
public:
    explicit EditorMenus (VelmoraAudioProcessorEditor& editor);

    /** The File menu, and what its results do. */
    void showFileMenu();
    juce::PopupMenu buildFileMenu();
    void handleFileMenuResult (int result);

    /** The File menu's Image...: a picture chosen for the roll's image overlay. */
    void showOverlayImageChooser();

    /** The Settings menu, and its results. */
    void showSettingsMenu();
    juce::PopupMenu buildSettingsMenu() const;
    void handleSettingsMenuResult (int result);

    /** The Follow button's right-click menu: what follow moves ("followScope"), given the ticks it showed. */
    void showFollowMenu();
    juce::PopupMenu buildFollowMenu() const;
    void handleFollowMenuResult (int result, bool rollTicked, bool timelineTicked);

    /** The Record button's right-click menu: "Notes" toggles the arm; the main notes' CC lanes are listed. */
    void showRecordMenu();
    juce::PopupMenu buildRecordMenu();
    void handleRecordMenuResult (int result);

    /** New Scrivet: the confirmation over the window, and its answer; and the Clear Scans question. */
    void showNewScrivetConfirmation();
    void newWorkspace (bool confirmed);
    void showClearScansConfirmation();

private:
    void runSettingsMenuResult (int result);

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EditorMenus)
    JUCE_DECLARE_NON_COPYABLE (EditorMenus)
};

} // namespace velmora::ui

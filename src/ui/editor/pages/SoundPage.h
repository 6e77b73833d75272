#pragma once

#include "ui/editor/shell/EditorSection.h"
#include "ui/hosting/AutomationSidePanel.h"
#include "ui/hosting/DetachedSynthWindow.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/ParamMappingStrip.h"
#include "ui/instruments/BuiltInInstrumentPanels.h"
#include "ui/instruments/BuiltInSynthShell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The Sound page: its components (the hosted plug-in's view, the built-in instrument shell with its panels, the
    parameter-mapping strip, the automation side panel and the shell's own window while it is popped out), which of
    the view and the shell it shows, the shell popped out and back, the built-in instruments chosen as the sound
    source, the synth menu behind the browser's "Browse..." and the plug-ins it loads, and where the mapping
    strip's shared controls live (SoundPage.cpp, SoundPageSynthMenu.cpp). The PageStack holds it; the editor places
    it in its page area and shows it as a whole while the Sound page is current. Its components are the page's
    children, each shown or hidden as the page's state says; the page itself takes no clicks and paints nothing.
*/
class SoundPage : public EditorSection
{
public:
    explicit SoundPage (VelmoraAudioProcessorEditor& editor);

    /** The mapping strip across the top and the automation side panel at the left while they show, the hosted
        plug-in's view and the built-in shell in the rest (the content area).
    */
    void resized() override;

    /** Where the hosted plug-in's view and the built-in shell sit, in the page's coordinates (the rack page fills
        it too).
    */
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }

    /** Shows the hosted plug-in's view or the built-in shell's tab, as the sound source and a tab request say. */
    void refreshSoundPage();

    /** After a state read, or a hosted plug-in that came or went without the page: a tab asked for before
        (forgotten after a read, whose instrument is the one to show) or the instrument that now sounds shows, with
        the mapping controls where they belong. Only while the page shows and the rack page does not cover it.
    */
    void showSoundChange (bool stateRead);

    /** The page switch's label while the Piano Roll page is current: the rack, the plug-in or the instrument. */
    juce::String currentSoundLabel() const;

    /** Shows or hides the automation side panel and re-homes the mapping controls. */
    void updateAutomationSidePanel();

    /** Moves the mapping strip's shared controls to the panel that should hold them. */
    void placeMappingControls();

    /** Closes the built-in instrument shell: its pop-out window when open, its tab request, and hides it. */
    void hideBuiltInSynthShell();

    /** Asks the Sound page to show a built-in instrument's tab (0 synth, 1 sampler, 2 SoundFont loader,
        3 kit) the next time it opens.
    */
    void requestBuiltInTab (int tab) noexcept;

    /** Floats the built-in instrument shell's current panel in a window of its own (once). */
    void popOutBuiltInSynthShell();

    /** Puts a detached built-in instrument panel back into the shell and closes its window. */
    void closeBuiltInSynthShell();

    /** True while the built-in instrument shell's panel lives in its own window. */
    bool isBuiltInShellDetached() const noexcept;

    /** Makes built-in instrument `kind` (0 synth, 1 sampler, 2 SoundFont loader, 3 kit) the sound source and
        shows its tab and its name in the mapping strip's header; with `unloadHosted` the hosted plug-in is
        unloaded first. The built-in synth starts from the default parameter mappings.
    */
    void useBuiltInInstrument (int kind, bool unloadHosted);

    /** Gives the built-in shell its callbacks, the panels their engines and tab handlers, and the synth host its
        release hook (construction).
    */
    void wireSoundPage();

    /** The synth menu behind the browser's "Browse...": built-in instruments, a VST3 chooser, the detected
        synths, a scan and unload; and its result (0 does nothing).
    */
    juce::PopupMenu buildSynthMenu();
    void showSynthMenu();
    void handleSynthMenuResult (int result);

    /** Loads a plug-in the catalogue lists (a chosen bundle joins it first), showing the loading screen; the
        result comes back through onPluginLoadFinished. A load from the synth menu marks its arrival in the load
        log.
    */
    void loadHostedPluginFile (const juce::String& path, bool fromSynthMenu);
    void loadChosenPluginFile (const juce::File& file);

    /** The synth menu's "Browse for VST3...": a chooser for one plug-in bundle, loaded when one is chosen. */
    void browseForPluginFile();

    /** A load ended (message thread). Loaded: the synth becomes the sound source, the host parameters its
        predecessor held are freed, its editor shows (the one already made for this load stays), the roll's advice
        for its catalogue column is queued and its MPE note refreshed. Failed: the synth loaded before stays and
        shows again, and "Failed to load plugin" says why.
    */
    void onPluginLoadFinished (bool ok, const juce::String& error);

    /** Shows the loaded synth's editor unless the view already shows the one made for the load with this count;
        the steps are logged. True when a new editor was asked for.
    */
    bool adoptHostedEditor (int loadCount);

    /** The window's timer saw a load complete (a synth restored with the state, or loaded before the window
        opened): adopts its editor as a finished load does.
    */
    void adoptEditorOfLoad (int loadCount);

    /** The instrument tiles: 0 to 3 make a built-in instrument the sound (the hosted synth is unloaded); 4 turns
        the Loomwork rack on or off.
    */
    void chooseInstrumentTile (int kind);
    bool isLoomworkTileLit() const noexcept { return loomworkTileLit; }

    /** "Switch Synth?" over the window; Switch unloads the hosted synth and shows the empty synth view, or, given a
        plug-in to load instead (a pick in the synth browser), loads that one.
    */
    void askSwitchSynth (const juce::String& pluginToLoad = {});

    /** A synth picked in the browser: loaded at once into an empty view, else after "Switch Synth?". */
    void loadPickedPlugin (const juce::String& path);

    /** Closes the floating synth window, drops the synth's editor and unloads the synth. */
    void unloadHostedPlugin();

    /** Finds the hosted synth's MPE note (the catalogue's notes, its synth guide, the built-in hints, else the
        "may or may not" text), gives it with the name and its tier to the mapping strip's header and keeps it.
    */
    void refreshMpeCompatibilityNote();

    /** A synth's MPE note by its name and file: the catalogue's notes (its exact name, else the longest listed name
        it contains), else its synth guide, else the built-in hints; empty when none knows it.
    */
    juce::String findSynthMpeNote (const juce::String& name, const juce::String& path);
    const juce::String& getMpeCompatibilityNote() const noexcept { return mpeCompatibilityNote; }

    /** The page switch's right-click menu while a synth is loaded: "Open in Loomwork" while the rack is off and
        "Unload Synth"; and its result.
    */
    juce::PopupMenu buildSoundMenu();
    void showSoundMenu();
    void handleSoundMenuResult (int result);

    /** Gives the hosted plug-in's view its smallest content size once, and refits its editor then. */
    void fitHostedContent();

    HostedPluginEditor hostedPluginEditor;
    BuiltInSynthPanel builtInSynthPanel;
    BuiltInSamplerPanel builtInSamplerPanel;
    BuiltInSoundFontPanel builtInSoundFontPanel;
    BuiltInKitPanel builtInKitPanel;
    BuiltInSynthShell builtInSynthShell;
    ParamMappingStrip paramMappingStrip;
    AutomationSidePanel automationSidePanel;
    std::unique_ptr<FloatContentHost> detachedShellHost;
    std::unique_ptr<DetachedSynthWindow> detachedShellWindow;

private:
    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    int mappingControlsHost = 0; ///< 0 none yet, 1 the automation side panel, 2 the mixer panel
    int builtInTabRequest = 0; ///< 0 synth, 1 sampler, 2 SoundFont loader, 3 kit
    bool builtInTabRequestPending = false;
    int hostedMinContentSize = 0;
    int editorGeneration = -1; ///< the host's completed-load count the shown synth editor was made for
    int handledGeneration = 0; ///< the completed-load count the last finished load saw
    bool hostReadyCopy = false; ///< whether the synth was ready when the last load finished
    juce::String mpeCompatibilityNote;

    bool loomworkTileLit = false;

    void answerSwitchSynth (juce::Component* card, bool confirmed, const juce::String& pluginToLoad);

    /** Floats the synth's editor 500 ms after it docked, when the synth's record says it opens detached. */
    void scheduleDetachedOpen (const juce::String& pluginName);
    juce::Rectangle<int> contentArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SoundPage)
    JUCE_DECLARE_NON_COPYABLE (SoundPage)
};

} // namespace velmora::ui

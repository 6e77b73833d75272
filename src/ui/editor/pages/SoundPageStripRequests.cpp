/*
 * Connects the mapping strip and the hosted view's title bar to the services of the window, and
 * carries out the requests that need steps of their own: the synth's extensions menu and
 * detaching. wire installs the hooks, and each one finds its target through the window when it
 * fires. It has to run before SoundPageFaces::wire, which wraps the onTierChanged hook set here;
 * in the other order this assignment would replace the wrapper, and the strip's visibility would
 * no longer follow its header.
 */
#include "ui/editor/pages/SoundPageStripRequests.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/MpeCheckRun.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/shell/PanelWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The literals join into one string with a bare comma between steps, so the wording of a step
// holds no comma of its own.
const juce::String SoundPageStripRequests::automationGuide {
    "Pick a Param slot -- or let Learn take the first free one,Click Learn -- it glows green with a countdown,"
    "Turn ONE knob on the synth or an FX plugin,It binds on the first move and shows Bound: <name>,"
    "Confirm in the Param dropdown -- then automate from your DAW,Use the X button to remove a mapping,"
    "The built-in Synth / Sampler / SF Loader are early beta -- work in progress"
};

juce::PopupMenu SoundPageStripRequests::buildSynthExtensionsMenu (const juce::StringArray& labels)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Extensions for the synth");

    // JUCE keeps id 0 for a dismissed menu, so the placeholder takes -1. It is disabled, and
    // runSynthExtension turns that id away as well.
    if (labels.isEmpty())
        menu.addItem (-1, "None turned on", false);

    // Ids start at 1 for the same reason: label 0 gets id 1, and runSynthExtension takes the 1 off
    // again.
    for (int i = 0; i < labels.size(); ++i)
        menu.addItem (i + 1, labels[i]);

    return menu;
}

void SoundPageStripRequests::runSynthExtension (VelmoraAudioProcessorEditor& editor,
                                                const std::vector<std::pair<int, int>>& entries, int result)
{
    // With three entries, 1 to 3 pass and 3 picks entries[2]; 0 from a dismissed menu, -1 and 4
    // stop here.
    if (result < 1 || result > (int) entries.size())
        return;

    const auto [extension, command] = entries[(size_t) (result - 1)];
    auto& extensions = editor.getPianoRoll().getInstalledExtensions();
    extensions.runExtensionEntry (extension, command, {}, {});

    // Read after the command has run, because the command may be what opens the tool. The state
    // can be null, and a negative openTool means no tool is open.
    if (const auto* state = extensions.getExtensionState(); state != nullptr && state->openTool >= 0)
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
}

void SoundPageStripRequests::showSynthExtensions (VelmoraAudioProcessorEditor& editor, juce::Rectangle<int> screenArea)
{
    juce::StringArray labels;
    std::vector<std::pair<int, int>> entries;
    // Fills both lists in step: the item made from labels[i] runs entries[i].
    editor.getPianoRoll().getInstalledExtensions().extensionMenuItems (labels, entries);

    // The menu answers after this method has returned, so the callback keeps its own copy of the
    // entries and a pointer that turns null if the window closes first.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    buildSynthExtensionsMenu (labels).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                                                     [safeEditor, entries] (int result)
                                                     {
                                                         if (safeEditor != nullptr)
                                                             runSynthExtension (*safeEditor, entries, result);
                                                     });
}

void SoundPageStripRequests::toggleDetached (VelmoraAudioProcessorEditor& editor)
{
    auto& page = editor.getSoundPage();

    // A detached shell may not be visible in the page, so either state counts as the built-in
    // shell being in use.
    if (page.builtInSynthShell.isVisible() || page.isBuiltInShellDetached())
    {
        if (page.isBuiltInShellDetached())
            page.closeBuiltInSynthShell();
        else
            page.popOutBuiltInSynthShell();

        // Returning here keeps one press from moving the plug-in's editor as well as the shell.
        return;
    }

    auto& view = page.hostedPluginEditor;
    // isFloating is read before the change, so a docked editor floats and a floating one docks.
    // The pin call follows in both directions.
    view.setEditorDetached (! view.isFloating());
    view.pinFloatWindowOnTop();
}

void SoundPageStripRequests::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& page = editor.getSoundPage();
    auto& strip = page.paramMappingStrip;
    auto& view = page.hostedPluginEditor;
    // A plain pointer serves here because the strip and the view live in the page, which the
    // editor owns. The menu callback above can outlive the window and so needs a SafePointer.
    auto* window = &editor;

    strip.controls.setEditorSide (&editor.getSide());

    // The guides: one card over the window at a time, the plug-in's window back when it closes
    strip.onShowSynthGuide = [window] (const juce::String& title, const juce::String& text)
    { window->getMidiSettings().showMpeGuide (title, text); };
    strip.onShowMappingHelp = [window]
    { window->getMidiSettings().showMpeGuide ("Parameter Automation", automationGuide); };
    strip.onCheckMpe = [window] { window->getMpeCheck().checkHostedSynth(); };
    // "New Synth", and the x of the view's title bar through it: "Switch Synth?" first
    strip.onNewSynth = [window] { window->getSoundPage().askSwitchSynth(); };

    // The status light of the view's title bar follows the header the strip was given
    strip.onTierChanged = [window] (int status)
    {
        auto& hosted = window->getSoundPage().hostedPluginEditor;
        hosted.getTitleBar().synthTier = status;
        hosted.repaint();
    };

    view.getCallbacks().onExtensions = [window] (juce::Rectangle<int> area) { showSynthExtensions (*window, area); };
    view.getCallbacks().onLoomwork = [window] { window->getLoomworkBridge().getActions().useSingleSynthInstance(); };
    // The Recipes pill opens the Recipes menu under it; the Macros pill is EngineStripRequests'
    view.getCallbacks().onRecipes = [window] (juce::Rectangle<int> area)
    { window->getRecipes().showRecipesMenu (area); };

    // The window: "Reset Size" is the view's fit; detaching and the labels that follow it
    strip.onResetSize = [window]
    {
        // Looked up at the click and not copied in wire, so a fit callback installed later is
        // still found. With none set, the button does nothing.
        if (auto& fit = window->getSoundPage().hostedPluginEditor.getCallbacks().onFitWindow; fit != nullptr)
            fit();
    };
    strip.onToggleDetach = [window] { toggleDetached (*window); };
    // "Mixer" opens or closes the mixer page, as the header's Mixer button does
    strip.onToggleMixer = [window]
    { window->getPanelWindows().setMixerPanelOpen (! getAppSettings().getBool ("mixerPanelOpen")); };
    view.getCallbacks().onDetachedChanged = [window] (bool detached)
    {
        auto& mappingStrip = window->getSoundPage().paramMappingStrip;
        mappingStrip.controls.setDetached (detached);
        // Flagged before resized, which is called by hand: JUCE calls it by itself only when the
        // size changes, and here it is the labels that do.
        mappingStrip.needsLayout = true;
        mappingStrip.resized();
        mappingStrip.repaint();
    };
    view.getCallbacks().onSpaceLockChanged = [window]
    {
        // The strip's toggle follows the lock the view's pill or the floating window flipped
        auto& controls = window->getSoundPage().paramMappingStrip.controls;
        // The toggle is set without notification and its handler is then called once by hand, when
        // the button already shows the stored value.
        controls.spaceLockButton.setToggleState (getAppSettings().getBool ("synthSpaceLock"),
                                                 juce::dontSendNotification);
        controls.spaceLockClicked();
        controls.refreshMappedParamNames();
    };
}

} // namespace velmora::ui

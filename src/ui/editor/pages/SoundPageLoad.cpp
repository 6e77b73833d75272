/*
 * Takes a hosted synth from a chosen path to a sounding plug-in with its editor in the Sound page,
 * and out again on unload. loadHostedPluginFile clears the old editor and starts the load; the
 * result is posted to the message thread and ends in onPluginLoadFinished, which on success
 * switches the instrument source, adopts the editor and refreshes names, advice and the MPE note.
 * editorGeneration and handledGeneration hold the host's load count, so a load that is reported
 * twice keeps the editor it already has. The sound menu at the end leads to the unload or to
 * Loomwork.
 */
#include "ui/editor/pages/SoundPage.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/hosting/PluginWindowContent.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/plugins/MpeCompatibility.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/HostedMidiProfile.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A plug-in file's name without folder and extension; a name that is no file path (an LV2 URI) stays whole. */
juce::String pluginFileStem (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileNameWithoutExtension() : path;
}

juce::String yesOrNo (bool value) { return value ? "yes" : "NO"; }
} // namespace

void SoundPage::unloadHostedPlugin()
{
    // The float window and the editor go before the plug-in itself: a JUCE plug-in editor must not
    // outlive the processor it was made for.
    hostedPluginEditor.closeFloatWindow();
    hostedPluginEditor.clearPluginEditor();
    side.getSoundSources().getSynthHost().unloadPlugin();
}

void SoundPage::loadHostedPluginFile (const juce::String& path, bool fromSynthMenu)
{
    auto& catalog = side.getSoundSources().getPluginCatalog();

    // An unlisted path ends here with no callback and no alert, which is why loadChosenPluginFile
    // adds its file to the catalogue before it calls this.
    if (! catalog.listsPath (path))
        return;

    // A plug-in named by a URI (LV2) shows the name the catalogue lists it under
    auto shownName = pluginFileStem (path);

    // Without a matching entry the URI itself stays as the shown name.
    if (! juce::File::isAbsolutePath (path))
        for (const auto& entry : catalog.getEntries())
            if (loadTargetOf (entry) == path)
                shownName = entry.name;

    // The old editor is gone before the outcome is known, so onPluginLoadFinished has to make a
    // new one for the old plug-in when the load fails.
    hostedPluginEditor.closeFloatWindow();
    hostedPluginEditor.clearPluginEditor();
    hostedPluginEditor.setPlaceholder (1, shownName);
    editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    // A load can outlast the page, so the callback holds a weak reference in place of this and
    // tests it on the message thread.
    juce::WeakReference<SoundPage> self (this);
    side.getSoundSources().getSynthHost().loadPluginFromFile (
        path,
        [self, fromSynthMenu] (bool success, const juce::String& error)
        {
            // The loading thread only posts: the result reaches the window on the message thread, or not at all
            // once it is gone
            juce::MessageManager::callAsync (
                [self, fromSynthMenu, success, error]
                {
                    if (self == nullptr)
                        return;

                    // fromSynthMenu decides nothing but this breadcrumb: a file picked in the
                    // chooser passes false and loads the same way.
                    if (fromSynthMenu)
                        writeHostBreadcrumb ("  [8b] callAsync callback entered (success="
                                             + juce::String (success ? "true" : "false") + ")");

                    auto& view = self->hostedPluginEditor;
                    // The loading placeholder is taken down on success and failure alike, before
                    // onPluginLoadFinished puts an editor in the view or shows the alert.
                    view.setPlaceholder (0, {});
                    // An editor can already be here if the timer adopted it before this callback
                    // ran, so the toolbar depends on the view's state and not on success.
                    view.setToolbarVisible (! view.hasPluginEditor());
                    view.repaint();
                    self->onPluginLoadFinished (success, error);
                });
        });
}

// Replaces the view's editor with one made for the given load and returns true, or returns false
// when that load's editor is already in place. With editorGeneration at 3 and an editor showing, a
// call with 3 changes nothing and a call with 4 swaps the editor. While the view holds no editor,
// even the same count goes through again.
bool SoundPage::adoptHostedEditor (int loadCount)
{
    auto& host = side.getSoundSources().getSynthHost();
    const auto name = host.getPluginName();

    // The editor made for this very load stays (a second report of one load, or the timer's adoption first)
    if (hostedPluginEditor.hasPluginEditor() && loadCount == editorGeneration)
        return false;

    hostedPluginEditor.closeFloatWindow();
    hostedPluginEditor.clearPluginEditor();
    writeHostBreadcrumb ("  [9] createHostedEditor()...");
    // May be null. The sequence still runs to its end then, and only the breadcrumbs differ.
    std::unique_ptr<juce::Component> pluginEditor (createHostedSynthWindowContent (host));
    writeHostBreadcrumb ("  [10] createHostedEditor() returned "
                         + (pluginEditor != nullptr ? "OK (" + juce::String (pluginEditor->getWidth()) + "x"
                                                          + juce::String (pluginEditor->getHeight()) + ")"
                                                    : juce::String ("nullptr")));

    if (pluginEditor != nullptr)
        writeHostBreadcrumb ("  [11] setEditor() " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"))
                             + " hosting mode: " + name + "  (our editor onDesktop=" + yesOrNo (editor.isOnDesktop())
                             + " peer=" + yesOrNo (editor.getPeer() != nullptr) + ")");

    hostedPluginEditor.setPluginEditor (std::move (pluginEditor), name);
    writeHostBreadcrumb ("  [12] setEditor() complete");
    // Set after the view has taken its editor, since the guard at the top reads the two together.
    editorGeneration = loadCount;
    // Has to follow setPluginEditor, because scheduleDetachedOpen returns at once when the view
    // has no editor.
    scheduleDetachedOpen (name);
    return true;
}

void SoundPage::scheduleDetachedOpen (const juce::String& name)
{
    if (! hostedPluginEditor.hasPluginEditor() || ! getAppSettings().shouldSynthOpenDetached (name))
        return;

    // It opens docked, then floats once the window has settled
    juce::WeakReference<SoundPage> self (this);
    juce::Timer::callAfterDelay (500,
                                 [self, name]
                                 {
                                     // Both conditions are tested again after the 500 ms: in that
                                     // time the page can close, the synth can be unloaded or the
                                     // setting can be switched off.
                                     if (self != nullptr && self->hostedPluginEditor.hasPluginEditor()
                                         && getAppSettings().shouldSynthOpenDetached (name))
                                         self->hostedPluginEditor.setEditorDetached (true);
                                 });
}

// Ends a load on the message thread. A failure restores the former editor if there is one to
// restore, shows the error and returns, so the instrument source, the mappings and the sound name
// stay as they were. Only a success runs the rest.
void SoundPage::onPluginLoadFinished (bool ok, const juce::String& error)
{
    auto& host = side.getSoundSources().getSynthHost();
    auto& header = editor.getHeader();

    if (! ok)
    {
        // The plug-in that was loaded before stays and shows again
        if (host.isPluginReady() && ! hostedPluginEditor.hasPluginEditor())
        {
            // loadHostedPluginFile cleared the view when the load began, so the plug-in that is
            // still ready needs a new editor.
            std::unique_ptr<juce::Component> pluginEditor (createHostedSynthWindowContent (host));

            if (pluginEditor != nullptr)
            {
                hostedPluginEditor.setPluginEditor (std::move (pluginEditor), host.getPluginName());
                // Marks the restored editor as belonging to the host's present load count, so
                // adoptHostedEditor called with that count leaves it alone.
                editorGeneration = host.loadCount.load();
                editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound);
                header.synthTabButton.setLabel ("Piano Roll");
            }
        }

        editor.getServices().showAlert ("Failed to load plugin", error);
        return;
    }

    editor.getPianoRoll().getServices().notifyTutorialAction ("instrument");
    side.getSoundSources().setInstrumentSource (InstrumentSource::hostedPlugin);
    // The host parameters the last synth's knobs held go; the synth macros keep theirs
    side.getHostParameters().getParameterMapping().unmapSlotsWithoutMacros();
    // Comes after the unmapping, so that the names are read from the slots as they are now.
    paramMappingStrip.controls.refreshMappedParamNames();
    editor.setSoundName (host.getPluginName());

    // Read once, so the editor and handledGeneration are marked with the same load even if the
    // count moves on in between.
    const int generation = host.loadCount.load();
    adoptHostedEditor (generation);
    // Set whatever adoptHostedEditor returned: false means the editor of this load was adopted
    // earlier, and the load is handled either way.
    handledGeneration = generation;
    hostReadyCopy = host.isPluginReady();

    const auto name = host.getPluginName();
    const auto entries = side.getSoundSources().getPluginCatalog().getEntries();
    const int tier = model::loadedPluginTier (entries, host.getPluginFilePath(), name);

    const bool rackOn = side.getRacks().getRackDocument().rackDrivesSound.load();
    const bool mpeOutput = side.getSettings().midiOutputMode.load() == 0;
    // Can be empty, and then the toast is queued with empty texts. With the rack off, a profile
    // that takes no MPE replaces this hint below; with the rack on, this one stands.
    auto hint = model::loadHintFor (name, tier, rackOn, mpeOutput);

    // An instrument that takes no MPE is played on its one channel whatever the mode: the hint says so.
    if (const auto profile = side.getSoundSources().getHostedMidiRouting().getProfile(); ! profile.takesMpe && ! rackOn)
        hint = model::LoadHint { name + " takes no MPE",
                                 processor::describeMidiProfile (name, profile)
                                     + " Notes, bends, pressure and slide of the last note reach it." };
    // The last load's advice goes; this one's shows on the Piano Roll page, at once when it is current
    editor.queueRollToast (hint.has_value() ? hint->title : juce::String(),
                           hint.has_value() ? hint->text : juce::String());

    editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    hostedPluginEditor.setRecentPluginPaths (host.recentPaths);

    if (! hostedPluginEditor.hasPluginEditor())
        hostedPluginEditor.repaint();

    refreshMpeCompatibilityNote();
    header.synthTabButton.setLabel ("Piano Roll");
}

// Adopts an editor outside the load callback. handledGeneration moves only when an editor was
// really replaced, unlike in onPluginLoadFinished.
void SoundPage::adoptEditorOfLoad (int loadCount)
{
    if (adoptHostedEditor (loadCount))
        handledGeneration = loadCount;
}

juce::String SoundPage::findSynthMpeNote (const juce::String& name, const juce::String& path)
{
    return side.getSoundSources().getPluginCatalog().findSynthMpeNote (name, path);
}

// Puts the note together in three steps: the catalogue's note for this synth, the general note for
// an unknown one if that is empty, then a line on how a synth without MPE is played. With no
// plug-in ready the name is empty and that last line is left out.
void SoundPage::refreshMpeCompatibilityNote()
{
    auto& host = side.getSoundSources().getSynthHost();
    const auto name = host.isPluginReady() ? host.getPluginName() : juce::String();
    auto note = findSynthMpeNote (name, host.getPluginFilePath());

    if (note.isEmpty())
        note = model::unknownMpeNote (name);

    // How Velmora plays an instrument that takes no MPE, unless its note says it already.
    if (const auto profile = side.getSoundSources().getHostedMidiRouting().getProfile();
        host.isPluginReady() && ! profile.takesMpe && ! note.containsIgnoreCase ("Velmora plays it"))
        note = note.trimEnd() + "\n" + processor::describeMidiProfile (name, profile);

    // The tier is worked out from the finished text, so this has to stay after the profile line is
    // added.
    paramMappingStrip.setPluginHeader (name, note, (int) model::mpeNoteTier (note));
    mpeCompatibilityNote = note;
}

//==============================================================================
juce::PopupMenu SoundPage::buildSoundMenu()
{
    // Gives an empty menu while no plug-in is ready. The ids 1 and 2 are the ones
    // handleSoundMenuResult acts on, and item 2 is left out while the rack already drives the
    // sound.
    auto& host = side.getSoundSources().getSynthHost();
    juce::PopupMenu menu;

    if (! host.isPluginReady())
        return menu;

    menu.addSectionHeader (host.getPluginName());
    menu.addSeparator();

    if (! side.getRacks().getRackDocument().rackDrivesSound.load())
        menu.addItem (2, "Open in Loomwork  (linked copies, settings kept)");

    menu.addItem (1, "Unload Synth");
    return menu;
}

void SoundPage::showSoundMenu()
{
    // Tested before the menu is shown, since buildSoundMenu would return one without items.
    if (! side.getSoundSources().getSynthHost().isPluginReady())
        return;

    juce::WeakReference<SoundPage> self (this);
    buildSoundMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor.getHeader().synthTabButton),
                                    [self] (int result)
                                    {
                                        if (self != nullptr)
                                            self->handleSoundMenuResult (result);
                                    });
}

void SoundPage::handleSoundMenuResult (int result)
{
    // A dismissed menu reports 0, which matches neither branch.
    if (result == 1)
    {
        // Unloading from here also goes to the piano roll; the synth menu's unload, in
        // handleSynthMenuResult, stays on the page that is showing.
        unloadHostedPlugin();
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
        editor.setSoundName ("Sound");
        editor.repaint();
    }
    else if (result == 2)
    {
        editor.getLoomworkBridge().getActions().useSingleSynthInstance();
    }
}

} // namespace velmora::ui

/*
 * Builds the synth menu of the browse button and acts on the pick: a built-in instrument, a
 * plug-in from the catalogue, a file from disk, an unload or a scan. The menu and its handler are
 * tied only by ids, 1 to 3 and 50 to 53 for the fixed items and 100 upwards for catalogue entries,
 * so a change on one side needs the same change on the other. Both ways to load a plug-in end in
 * loadHostedPluginFile, which accepts only paths the catalogue lists.
 */
#include "ui/editor/pages/SoundPage.h"

#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/hosting/CatalogMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Built through CharPointer_UTF8 because a juce::String made from a plain char literal expects
// ASCII.
const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93 "));
} // namespace

juce::PopupMenu SoundPage::buildSynthMenu()
{
    using Source = InstrumentSource;
    auto& host = side.getSoundSources().getSynthHost();
    auto& catalog = side.getSoundSources().getPluginCatalog();
    const auto source = side.getSoundSources().getInstrumentSource();
    const bool ready = host.isPluginReady();

    juce::PopupMenu menu;
    // The only tick that also looks at the host: with a hosted plug-in ready, the built-in synth
    // stays unticked even if it is the stored source.
    menu.addItem (50, (source == Source::builtInSynth && ! ready ? tick : juce::String()) + "Velmora Synth");
    menu.addItem (51, (source == Source::sampler ? tick : juce::String()) + "Velmora Sampler");
    menu.addItem (52, (source == Source::soundFont ? tick : juce::String()) + "Velmora SF Loader");
    menu.addItem (53, (source == Source::kit ? tick : juce::String()) + "Velmora Kit");
    menu.addSeparator();
    menu.addItem (1, "Browse for VST3...");

    if (catalog.hasEntries())
    {
        menu.addSeparator();
        menu.addSectionHeader ("Detected Synths");
        addEntriesToMenu (catalog, menu);
    }

    menu.addSeparator();
    menu.addItem (3, catalog.hasFullScan() ? "Re-scan for all plug-ins..." : "Scan for all plug-ins...");

    if (ready)
    {
        menu.addSeparator();
        menu.addItem (2, "Unload: " + host.getPluginName());
    }

    return menu;
}

void SoundPage::showSynthMenu()
{
    auto& catalog = side.getSoundSources().getPluginCatalog();

    // The order of the tests matters: loadScanResults is tried only when the catalogue is empty,
    // and a scan starts only when that gives nothing. Both come before buildSynthMenu, which lists
    // what the catalogue holds at that moment.
    if (! catalog.hasEntries() && ! catalog.loadScanResults())
        hostedPluginEditor.startPluginScan (false);

    juce::WeakReference<SoundPage> self (this);
    buildSynthMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&hostedPluginEditor.getBrowser().browseButton),
        [self] (int result)
        {
            if (self != nullptr)
                self->handleSynthMenuResult (result);
        });
}

void SoundPage::handleSynthMenuResult (int result)
{
    switch (result)
    {
        // The menu was dismissed without a pick.
        case 0:
            return;
        case 50:
        case 51:
        case 52:
        case 53:
            // Ids 50 to 53 become instruments 0 to 3, in the order of the menu: 52, the SF Loader,
            // gives 2.
            useBuiltInInstrument (result - 50, true);
            editor.setEditorView (VelmoraAudioProcessorEditor::Page::sound);
            return;
        case 1:
            browseForPluginFile();
            return;
        case 2:
            // The page on show stays as it is; only the name goes back to "Sound".
            unloadHostedPlugin();
            editor.setSoundName ("Sound");
            editor.repaint();
            return;
        case 3:
            // The menu starts a quick scan when the catalogue is empty: a pick while one runs says so
            if (hostedPluginEditor.getScanStatus().isQuickScanRunning()
                || hostedPluginEditor.getScanStatus().isDeepScanRunning())
                editor.getServices().showToast ("A plug-in scan is running",
                                                "Scan for all plug-ins again when it has finished.");
            else
                hostedPluginEditor.askDeepScan();

            return;
        default:
            break;
    }

    // The list is fetched anew when the pick arrives, so the index is checked against its present
    // size.
    const auto entries = side.getSoundSources().getPluginCatalog().getEntries();
    // Id 103 stands for entries[3]. Other ids below 100 give a negative index and load nothing, as
    // does an entry without a load target.
    const int index = result - 100;

    if (index >= 0 && index < entries.size() && loadTargetOf (entries[index]).isNotEmpty())
        loadHostedPluginFile (loadTargetOf (entries[index]), true);
}

void SoundPage::browseForPluginFile()
{
    EditorServices::ChooserRequest request;
    request.title = "Select a plug-in";
    request.pattern = "*.vst3";
    request.foldersToo = true; // a VST3 plug-in is a bundle folder here
    juce::WeakReference<SoundPage> self (this);
    editor.getServices().launchChooser (request,
                                        [self] (const juce::File& file)
                                        {
                                            // An empty path, as JUCE's chooser gives when it is
                                            // cancelled, loads nothing.
                                            if (self != nullptr && file.getFullPathName().isNotEmpty())
                                                self->loadChosenPluginFile (file);
                                        });
}

void SoundPage::loadChosenPluginFile (const juce::File& file)
{
    // A bundle the user picked joins the catalogue first: plug-ins load only from what it lists
    auto& catalog = side.getSoundSources().getPluginCatalog();

    // A listed bundle is not delivered again. A new one is listed under its file name, so Foo.vst3
    // appears as Foo.
    if (! catalog.listsPath (file.getFullPathName()))
    {
        PluginListEntry entry;
        entry.name = file.getFileNameWithoutExtension();
        entry.path = file;
        catalog.deliverEntries ({ entry });
    }

    loadHostedPluginFile (file.getFullPathName(), false);
}

} // namespace velmora::ui

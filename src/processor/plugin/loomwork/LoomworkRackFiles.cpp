/*
 * Turns preset files and menu data into calls on the rack and the hosted synth, and reports
 * outcomes through the actions' status hook. A save runs from typed text through makePresetName
 * and getPresetFile to the rack preset writer; a load starts from a listed file and ends in
 * loadRackPresetFile. initLoomwork and leaveRack both empty the rack through clearRack, but Init
 * then switches it on again and unloads the synth. Init edits the shared rack document under the
 * rack lock.
 */
#include "processor/plugin/loomwork/LoomworkRackFiles.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/rack/layers/RackPresets.h"

namespace velmora::processor
{

namespace
{
const juce::String presetExtension { ".loomwork" };
}

LoomworkRackFiles::LoomworkRackFiles (VelmoraAudioProcessor& processorToUse, LoomworkActions& owner)
    : processor (processorToUse)
    , actions (owner)
{
}

void LoomworkRackFiles::status (const juce::String& text, int ms) const
{
    if (actions.hooks.showStatus)
        actions.hooks.showStatus (text, ms);
}

juce::File LoomworkRackFiles::getPresetsFolder() const
{
    return folderOverride != juce::File() ? folderOverride : rack::getLoomworkPresetsFolder();
}

juce::Array<juce::File> LoomworkRackFiles::listPresets() const
{
    auto files = getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*" + presetExtension);
    // The menu identifies a preset by its position in this list, so the order has to be the same
    // from one listing to the next.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

LoomworkMenu LoomworkRackFiles::buildPresetsMenu (const juce::Array<juce::File>& presets) const
{
    LoomworkMenu menu;
    menu.addItem (saveId, "Save this rack as a preset...", canSave());
    menu.addSeparator();

    if (presets.isEmpty())
        menu.addItem (noPresetsId, "(no presets yet)", false);

    // Ids are positions: the third file answers 102. A pick must be looked up in the same array
    // the menu was built from, since a new listing may have shifted. The fixed entries stay below
    // 100 and cannot collide.
    for (int i = 0; i < presets.size(); ++i)
        menu.addItem (firstPresetId + i, presets.getReference (i).getFileNameWithoutExtension());

    menu.addSeparator();
    menu.addItem (openFolderId, "Open the presets folder");
    menu.addSeparator();
    menu.addItem (initId, "Init  (back to the default rack)...", canInit());
    return menu;
}

juce::String LoomworkRackFiles::makePresetName (const juce::String& typed)
{
    // The second trim is needed because dropping illegal characters can expose a space: "Pad /"
    // becomes "Pad " and then "Pad".
    return juce::File::createLegalFileName (typed.trim()).trim();
}

juce::File LoomworkRackFiles::getPresetFile (const juce::String& presetName) const
{
    return getPresetsFolder().getChildFile (presetName + presetExtension);
}

juce::String LoomworkRackFiles::getSuggestedName() const
{
    auto& host = processor.getSoundSources().getSynthHost();
    return (host.isPluginReady() ? host.getPluginName() : juce::String()) + " rack";
}

bool LoomworkRackFiles::canSave() const { return processor.getSoundSources().getSynthHost().isPluginReady(); }

bool LoomworkRackFiles::canInit() const { return processor.getRacks().isLayerActive (0); }

bool LoomworkRackFiles::savePreset (const juce::String& presetName)
{
    // An empty name would otherwise address a file called just ".loomwork".
    if (presetName.isEmpty())
        return false;

    juce::String error;

    // The comma expression shows the writer's reason first and then returns false.
    if (! processor.getRacks().getRackPresets().saveRackPreset (getPresetFile (presetName), error))
        return status ("Loomwork: " + error, 2600), false;

    status ("Loomwork preset saved: " + presetName, 2600);
    return true;
}

void LoomworkRackFiles::loadRackPresetFile (const juce::File& file)
{
    juce::String synthPath, error;
    const auto result = processor.getRacks().getRackPresets().loadRackPreset (file, synthPath, error);

    if (result == rack::RackPresets::LoadResult::failed)
        return status ("Loomwork: " + error, 3000);

    // The synth a preset names loads only through the hook's guard (the catalogue's plug-ins).
    if (result == rack::RackPresets::LoadResult::needsSynth && actions.hooks.loadMainSynth)
        actions.hooks.loadMainSynth (synthPath);

    status ("Loomwork preset: " + file.getFileNameWithoutExtension(), 2400);
}

void LoomworkRackFiles::initLoomwork()
{
    // The learn and the layer windows end first, while the layers they refer to are still filled.
    actions.cancelLearn (actions.getLearnLayer());

    if (actions.hooks.closeLayerWindows)
        actions.hooks.closeLayerWindows (-1);

    auto& racks = processor.getRacks();
    auto& doc = racks.getRackDocument();
    racks.clearRack();

    {
        // The document fields change together under the rack lock; the scope releases it before
        // the synth is unloaded and the routing rebuilt.
        const juce::ScopedLock sl (racks.getRackLock());
        doc.cardPositions.clear();
        doc.outNodes.clear();
        doc.monitors.clear();
        doc.zoneCards.clear();
        doc.byChan = false;
        doc.mainCopies = 1;

        for (auto& layer : doc.layers)
            layer.flags.modeSet = false;
    }

    // Must follow clearRack, which leaveRack relies on to switch the rack off; this turns it back
    // on, now empty.
    doc.rackDrivesSound.store (true);

    // The hook replaces the plain unload, so a hook that is set has to unload the synth itself.
    if (unloadMainSynth)
        unloadMainSynth();
    else
        processor.getSoundSources().getSynthHost().unloadPlugin();

    // The empty rack starts a history of its own: nothing before Init comes back with an undo.
    racks.buildRackRouting();
    racks.resetRackGraph();

    if (actions.hooks.repaintPage)
        actions.hooks.repaintPage();

    status ("Loomwork: empty - choose a synth to start", 2400);
}

bool LoomworkRackFiles::leaveRack()
{
    // With the rack already off nothing is cleared, so a second call returns false and
    // exitLoomwork stays silent.
    if (! processor.getRacks().getRackDocument().rackDrivesSound.load())
        return false;

    processor.getRacks().clearRack();
    return true;
}

void LoomworkRackFiles::exitLoomwork()
{
    if (leaveRack())
        status ("Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)", 2600);
}

} // namespace velmora::processor

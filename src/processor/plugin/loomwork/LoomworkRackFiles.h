#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_core/juce_core.h>

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class LoomworkActions;
class VelmoraAudioProcessor;

/** The rack's preset files and its resets: the presets menu as data, saving the whole rack as a ".loomwork" file
    in the presets folder, loading one (a preset that needs another main synth loads it only through the actions'
    loadMainSynth hook, which takes catalogued plug-ins alone), Init (the rack stays on, empty and without a synth)
    and leaving the rack (off and empty, the synth playing as itself). Status texts go out through the actions'
    hooks. Message thread; no window. */
class LoomworkRackFiles
{
public:
    LoomworkRackFiles (VelmoraAudioProcessor& processorToUse, LoomworkActions& owner);

    /** The presets menu's ids: Save, "(no presets yet)", Open the folder, Init, and the first listed preset. */
    enum MenuId
    {
        saveId = 1,
        openFolderId = 2,
        initId = 3,
        noPresetsId = 9,
        firstPresetId = 100
    };

    /** The folder the presets live in: the user's "Loomwork Presets" unless another was set. */
    juce::File getPresetsFolder() const;
    /** Keeps the presets in another folder (an empty file: the user's folder again). */
    void setPresetsFolder (const juce::File& folder) { folderOverride = folder; }

    /** The ".loomwork" files directly in the presets folder, by full path ignoring case. */
    juce::Array<juce::File> listPresets() const;
    /** The presets menu for a listing: its n-th preset answers firstPresetId + n. */
    LoomworkMenu buildPresetsMenu (const juce::Array<juce::File>& presets) const;

    /** A typed preset name as a file name: trimmed, without the characters file names may not hold, at most 128
        characters; empty when nothing is left. */
    static juce::String makePresetName (const juce::String& typed);
    /** The preset file of a name made by makePresetName. */
    juce::File getPresetFile (const juce::String& presetName) const;
    /** The text the save field starts with: the hosted synth's name + " rack". */
    juce::String getSuggestedName() const;
    /** True while the main layer's synth is loaded (a preset can be saved). */
    bool canSave() const;
    /** True while layer 0 of the rack is in use (Init has something to empty). */
    bool canInit() const;

    /** Writes the rack to the preset file of a name made by makePresetName (an existing file is replaced: the
        caller asks first) and says so on the status line; false with the writer's reason shown. */
    bool savePreset (const juce::String& presetName);

    /** Loads a preset file: applied at once when it is the hosted synth's, else its synth is loaded first through
        the loadMainSynth hook. The status line names the preset or says why it was refused. */
    void loadRackPresetFile (const juce::File& file);

    /** Empties the rack and keeps it on without a synth: ends a learn, closes every rack window, forgets the card
        places, output nodes, monitors and zone cards, one copy of the main layer, a new rack history, and the
        hosted synth unloaded (through unloadMainSynth when set). */
    void initLoomwork();

    /** Switches the rack off and empties it (the hosted synth stays and plays as itself); false when it was off. */
    bool leaveRack();
    /** Leaving the rack from its page: leaveRack and the status line says so. */
    void exitLoomwork();

    /** Unloads the hosted synth with its view; unset: the synth host unloads it alone. */
    std::function<void()> unloadMainSynth;

private:
    void status (const juce::String& text, int ms) const;

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;
    juce::File folderOverride;
};

} // namespace velmora::processor

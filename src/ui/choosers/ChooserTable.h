#pragma once

#include "ui/choosers/ChooserRequest.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Every file chooser of the editor, the voice panel, the kit panel and the rack page, by the command that opens
    it. What a command does with the chosen file is the command's own business; the table only fixes each
    chooser's title, wildcard, start and mode.
*/
enum class ChooserKind
{
    importNotes, ///< "Import MIDI / MPE File"
    mergeNotes, ///< "Merge MIDI / MPE File"
    exportMpe, ///< "Export MPE File"
    openScrivet, ///< "Open Scrivet"
    saveScrivet, ///< "Save Scrivet"
    openTemplate, ///< "Open Template"
    saveTemplate, ///< "Save Template"
    rackLoadKit, ///< "Load a kit" (rack page kit menu)
    rackPadSound, ///< "A sound for the pad" (rack page kit menu)
    rackSaveKit, ///< "Save the kit" (rack page kit menu)
    kitSliceSource, ///< "Choose a loop or a long sound to slice" (kit panel)
    kitPadSound, ///< "Load a sound for " + the pad's name (kit panel); input: name, file = the pad's sound
    kitLocateSound, ///< "Locate " + the missing file's name (kit panel); input: file = the missing file
    kitSaveKit, ///< "Save kit" (kit panel); input: file = the panel's default kit file
    voiceSaveKit, ///< "Save kit" (voice panel): "Kit.vlkit" in the voice profiles' "Kits" folder
    voiceLoadKit, ///< "Load kit" (voice panel)
    voiceAssignSample, ///< "Assign sample" (voice panel)
    voiceAudioInput, ///< "Choose an audio file" (voice panel)
    voiceSaveCalibration, ///< "Save calibration" (voice panel); input: name = the profile's name, time
    saveVoicePreset, ///< "Save voice preset"
    scanAudio, ///< "SCAN AUDIO (Spectrogram)"
    importVideo, ///< "Import Video"
    numKinds
};

/** What some rows take from their caller; the others ignore it. */
struct ChooserInput
{
    juce::String name; ///< the pad's name, or the current voice profile's name
    juce::File file; ///< the pad's current sound, the missing sound, or the kit file to propose
    juce::Time time; ///< the clock for a calibration without a profile name
};

/** The chooser of a command. Rows starting in a folder that is created when missing create it here. */
ChooserRequest getChooserRequest (ChooserKind kind, const ChooserInput& input = {});

/** The "Templates" folder of the product's Documents folder, created when missing. */
juce::File getTemplatesFolder();

/** The calibration file a "Save calibration" chooser proposes: the profile's name, or "Voice " and the date and
    time ("%Y-%m-%d %H%M"), with ".vvc", in the voice profiles folder.
*/
juce::File getCalibrationProposal (const juce::String& profileName, juce::Time time);

} // namespace velmora::ui

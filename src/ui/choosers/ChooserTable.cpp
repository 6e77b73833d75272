/*
 * Builds the title, start folder, wildcard and mode for each kind of file dialog in one switch;
 * launching is left to the caller. Start folders come from the remembered settings, the
 * application's own folders, the system or the caller's input. Asking for a request can touch the
 * disk: some folders are created and others are probed along the way.
 */
#include "ui/choosers/ChooserTable.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceSoundKitFiles.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{
namespace
{
constexpr const char* chooserNotesWildcard = "*.mid;*.midi;*.mpe";
constexpr const char* chooserKitSoundsWildcard = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";
constexpr const char* chooserKitFilesWildcard = "*.vlkit;*.zip";

/** A folder the system names, or an empty File (the system then chooses) when it names none or its mount does not
    answer within a probe's deadline.
*/
juce::File chooserSystemFolder (juce::File::SpecialLocationType type)
{
    const auto folder = juce::File::getSpecialLocation (type);
    return pathquery::probeFolder (folder) == pathquery::Reach::there ? folder : juce::File();
}

// Creates missing parents too and does nothing when the folder exists. The result of the creation
// is not checked, so the path comes back even if it failed.
juce::File chooserCreated (const juce::File& folder)
{
    folder.createDirectory();
    return folder;
}

juce::File chooserVoiceKitsFolder() { return chooserCreated (voicekit::kitsFolderIn (getVoiceProfilesFolder())); }
} // namespace

// The folder is made when the path is asked for, so opening a template dialog and dismissing it
// still leaves the folder behind.
juce::File getTemplatesFolder() { return chooserCreated (getUserDocumentsFolder().getChildFile ("Templates")); }

// Proposes a path without creating a file. " Low " becomes "Low.vvc"; a blank name becomes "Voice"
// with the given time. Hours and minutes stand without a colon, which Windows does not allow in
// file names.
juce::File getCalibrationProposal (const juce::String& profileName, juce::Time time)
{
    auto name = profileName.trim();

    if (name.isEmpty())
        name = "Voice " + time.formatted ("%Y-%m-%d %H%M");

    return getVoiceProfilesFolder().getChildFile (name + ".vvc");
}

// Of the input, only kitPadSound, kitLocateSound, kitSaveKit and voiceSaveCalibration read
// anything; the other kinds ignore it.
ChooserRequest getChooserRequest (ChooserKind kind, const ChooserInput& input)
{
    using Mode = ChooserMode;
    auto& settings = getAppSettings();

    // There is no default label, so compilers that check enum switches can point out a kind added
    // without a case.
    switch (kind)
    {
        // Importing, merging and exporting notes start from the same remembered folder; scrivets
        // have one of their own.
        case ChooserKind::importNotes:
            return makeChooserRequest ("Import MIDI / MPE File", settings.paths().getLastBrowseDirectory(),
                                       chooserNotesWildcard, Mode::open);
        case ChooserKind::mergeNotes:
            return makeChooserRequest ("Merge MIDI / MPE File", settings.paths().getLastBrowseDirectory(),
                                       chooserNotesWildcard, Mode::open);
        // Mode::save leaves out the dialog's overwrite warning, unlike the scrivet and template
        // saves below.
        case ChooserKind::exportMpe:
            return makeChooserRequest ("Export MPE File", settings.paths().getLastBrowseDirectory(), "*.mpe",
                                       Mode::save);
        case ChooserKind::openScrivet:
            return makeChooserRequest ("Open Scrivet", settings.paths().getLastScrivetDirectory(), "*.vl", Mode::open);
        case ChooserKind::saveScrivet:
            return makeChooserRequest ("Save Scrivet", settings.paths().getLastScrivetDirectory(), "*.vl",
                                       Mode::saveConfirmOverwrite);
        case ChooserKind::openTemplate:
            return makeChooserRequest ("Open Template", getTemplatesFolder(), "*.vlt", Mode::open);
        case ChooserKind::saveTemplate:
            return makeChooserRequest ("Save Template", getTemplatesFolder(), "*.vlt", Mode::saveConfirmOverwrite);
        case ChooserKind::rackLoadKit:
            return makeChooserRequest ("Load a kit", getKitsFolder(), chooserKitFilesWildcard, Mode::open);
        case ChooserKind::rackPadSound:
            return makeChooserRequest ("A sound for the pad", getKitsFolder(), "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg",
                                       Mode::open);
        case ChooserKind::rackSaveKit:
            return makeChooserRequest ("Save the kit", getKitsFolder(), chooserKitFilesWildcard, Mode::save);
        case ChooserKind::kitSliceSource:
            return makeChooserRequest ("Choose a loop or a long sound to slice", {}, chooserKitSoundsWildcard,
                                       Mode::open);
        // Starts beside the pad's present sound when the probe finds that file. With no file, or
        // one that is gone or does not answer, the system chooses the folder.
        case ChooserKind::kitPadSound:
            return makeChooserRequest ("Load a sound for " + input.name,
                                       pathquery::probeReach (input.file, pathquery::Kind::isFile)
                                               == pathquery::Reach::there
                                           ? input.file.getParentDirectory()
                                           : juce::File(),
                                       chooserKitSoundsWildcard, Mode::open);
        // Only the file name goes into the title, not its folder, and the start is left to the
        // system.
        case ChooserKind::kitLocateSound:
            return makeChooserRequest ("Locate " + input.file.getFileName(), {}, chooserKitSoundsWildcard, Mode::open);
        // The caller's path is used as it is, without a probe; when it names a file, the dialog
        // can offer that name.
        case ChooserKind::kitSaveKit:
            return makeChooserRequest ("Save kit", input.file, "*.vlkit", Mode::saveConfirmOverwrite);
        // The start is a file inside the kits folder, so the dialog opens there with "Kit.vlkit"
        // as the suggested name.
        case ChooserKind::voiceSaveKit:
            return makeChooserRequest ("Save kit", chooserVoiceKitsFolder().getChildFile ("Kit.vlkit"), "*.vlkit",
                                       Mode::savePlain);
        case ChooserKind::voiceLoadKit:
            return makeChooserRequest ("Load kit", chooserVoiceKitsFolder(), "*.vlkit", Mode::openPlain);
        case ChooserKind::voiceAssignSample:
            return makeChooserRequest ("Assign sample", {}, "*.wav;*.aif;*.aiff;*.mp3;*.flac", Mode::openPlain);
        case ChooserKind::voiceAudioInput:
            return makeChooserRequest ("Choose an audio file", {}, "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg", Mode::open);
        case ChooserKind::voiceSaveCalibration:
            return makeChooserRequest ("Save calibration", getCalibrationProposal (input.name, input.time),
                                       "*.vvc;*.xml", Mode::savePlain);
        case ChooserKind::saveVoicePreset:
            return makeChooserRequest ("Save voice preset", getVoicePresetsFolder().getChildFile ("MyVoice.vvp"),
                                       "*.vvp", Mode::saveConfirmOverwrite);
        // The music folder is probed first, as is the movies folder below, so a mount that does
        // not answer is not handed to the dialog.
        case ChooserKind::scanAudio:
            return makeChooserRequest ("SCAN AUDIO (Spectrogram)", chooserSystemFolder (juce::File::userMusicDirectory),
                                       "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif", Mode::open);
        case ChooserKind::importVideo:
            return makeChooserRequest ("Import Video", chooserSystemFolder (juce::File::userMoviesDirectory),
                                       "*.mp4;*.mov;*.m4v", Mode::open);
        case ChooserKind::numKinds:
            break;
    }

    // Reached for numKinds or a value outside the enum: an untitled open request with no start
    // folder and an empty wildcard.
    return {};
}

} // namespace velmora::ui

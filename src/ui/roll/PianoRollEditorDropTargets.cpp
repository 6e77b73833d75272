/*
 * Takes in files that were dropped on the roll: audio becomes a scan layer, and a picture is
 * copied into the settings' playhead folder and used as the playhead. Both methods return whether
 * the file was taken in, and a failed picture also sets a flag and repaints.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// What dropped audio and pictures open: a scan layer for an audio file, the playhead picture for a picture
// dropped on the Design modal's picture box.
bool PianoRollEditor::openScanAudio (const juce::File& audio)
{
    const auto result = scanAudio.addLayer (audio, tempoFollowedBy (getRollHost()));

    if (result == RollScanAudio::AddResult::full)
        showToast ("Scan layers are full",
                   "Delete one of the " + juce::String (RollScanAudio::maxLayers) + " layers, then try again");

    repaint();
    return result == RollScanAudio::AddResult::added;
}

bool PianoRollEditor::loadPlayheadImage (const juce::File& picture)
{
    constexpr juce::int64 maxPictureBytes = 10485760;
    const auto failed = [this]
    {
        playheadPictureLoadFailed = true;
        repaint();
        return false;
    };

    // Loading into a trial picture first means that an unreadable file is turned down before the
    // stored picture is touched.
    PlayheadPicture trial;

    if (! picture.existsAsFile() || picture.getSize() > maxPictureBytes || ! trial.load (picture))
        return failed();

    auto& settings = getAppSettings();
    const auto folder = settings.getPlayheadFolder();
    const auto target = folder.getChildFile ("head" + picture.getFileExtension());

    // Choosing the stored picture itself skips the copy onto its own file.
    if (picture != target)
    {
        const auto old = settings.getPlayheadImageFile();

        if (! folder.createDirectory() || ! copyFileSafely (picture, target))
            return failed();

        // The former picture goes only after the copy succeeded, and only if it lies in the
        // playhead folder under another name, such as head.png when head.svg replaces it.
        if (old != juce::File() && old != target && old.getParentDirectory() == folder)
            old.deleteFile();
    }

    playheadPictureLoadFailed = false;

    if (! playheadPicture.load (target))
        return failed();

    playheadPictureName = "Playhead";
    settings.setPlayheadImageFile (target.getFileName());
    settings.setDouble ("playheadImageAnchorX", 0.5, false);
    settings.setDouble ("playheadImageAnchorY", 0.0, false);
    settings.setBool ("playheadImageTint", picture.hasFileExtension ("svg"));
    repaint();
    return true;
}

} // namespace velmora::ui

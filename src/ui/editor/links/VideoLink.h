#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/media/video/VideoWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The editor's side of the video window: the "Import Video" chooser, making and showing the one "Video - Velmora"
    window, the hooks through which the window reads the tempo and the roll's marker, stores its video in the
    Scrivet and shows messages, keeping the window in step with a newly read state, and closing the window or the
    whole video.

    The Scrivet holds the remembered video in its settings ("videoPath", "videoAnchorBeat", "videoAnchorSec",
    "videoFps", "videoTimeOffset", "videoOnTop") and its "videoMarkers" list; the window keeps its own copy, and every
    change made in the window comes back through settingsChanged. Closing the window keeps the video in the Scrivet; "Close
    Video" forgets the path and the alignment. Message thread only.
*/
class VideoLink
{
public:
    explicit VideoLink (VelmoraAudioProcessorEditor& owner);
    ~VideoLink();

    /** chooseFile: the "Import Video" chooser (a chosen file opens in the shown window). Otherwise shows the window,
        making it first when there is none, restored when minimised and brought to the front.
    */
    void importVideo (bool chooseFile);
    /** Closes the window; with clearDocument the Scrivet forgets the video's path, anchors and rate too (its time
        offset, ON TOP and markers stay).
    */
    void closeVideo (bool clearDocument);
    /** After a state read: a Scrivet without a video closes the window; otherwise an open window takes the state. */
    void syncVideoWindow();
    /** The Scrivet's video (a stored path from the old folder layout relocated when its file has moved). */
    VideoState getVideoSettings() const;
    /** The window's hooks; each holds only a safe pointer to the editor. */
    VideoWindow::Callbacks makeVideoCallbacks();

    /** A video is remembered by the Scrivet or the window exists (File > "Video Window" and "Close Video"). */
    bool hasVideo() const;
    VideoWindow* getWindow() const noexcept { return videoWindow.get(); }

    /** The chooser's answer: opens the file in the shown window (nothing for no file, a folder or a missing path). */
    void openChosenVideo (const juce::File& file);

private:
    /** The window's remembered video into the Scrivet (its settingsChanged). */
    void storeWindowSettings();
    /** The window's close button: the window leaves the editor and goes on a later message. */
    void releaseWindow();

    VelmoraAudioProcessorEditor& editor;
    std::unique_ptr<VideoWindow> videoWindow;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VideoLink)
    JUCE_DECLARE_NON_COPYABLE (VideoLink)
};

} // namespace velmora::ui

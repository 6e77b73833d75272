/*
 * Keeps one optional video window in step with the video fields of the Scrivet's settings. State
 * flows out through getVideoSettings, which fills a new or refreshed window, and back through the
 * settingsChanged hook, which has storeWindowSettings copy the window's values into the settings
 * and the marker list. A chosen file takes the route importVideo, chooser callback,
 * openChosenVideo, then importVideo again to make sure that a window exists. The window can go
 * while the stored path stays, so the two are tested separately.
 */
#include "ui/editor/links/VideoLink.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppFolders.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/widgets/DeferredDelete.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using engine::InstanceSettings;

/** How long a message of the window stays in the roll's status line. */
constexpr int videoLinkStatusMs = 6000;
} // namespace

VideoLink::VideoLink (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

// The window is destroyed in the body, while the link's other members still exist.
VideoLink::~VideoLink() { videoWindow.reset(); }

bool VideoLink::hasVideo() const
{
    return videoWindow != nullptr
           || const_cast<VelmoraAudioProcessorEditor&> (editor)
                  .getSide()
                  .getSettings()
                  .getText (&InstanceSettings::videoPath)
                  .isNotEmpty();
}

//==============================================================================
void VideoLink::importVideo (bool chooseFile)
{
    if (chooseFile)
    {
        // The chooser may answer after the link is gone; the weak reference then turns the answer
        // into nothing.
        juce::WeakReference<VideoLink> safeThis (this);

        editor.getServices().launchChooser (getChooserRequest (ChooserKind::importVideo),
                                            [safeThis] (const juce::File& file)
                                            {
                                                if (safeThis != nullptr)
                                                    safeThis->openChosenVideo (file);
                                            });
        // No window is made or raised yet: openChosenVideo does that once there is a usable file,
        // so a cancelled chooser changes nothing.
        return;
    }

    // Only a new window is filled from the settings here; an existing one keeps the state it has.
    if (videoWindow == nullptr)
        videoWindow = std::make_unique<VideoWindow> (makeVideoCallbacks(), getVideoSettings());

    if (auto* peer = videoWindow->getPeer(); peer != nullptr && peer->isMinimised())
        peer->setMinimised (false);

    videoWindow->toFront (true);
}

void VideoLink::openChosenVideo (const juce::File& file)
{
    if (file == juce::File())
        return;

    // Only a path that is surely there goes on. The check comes before the window is shown, so a
    // refused file neither opens a window nor touches the current video.
    if (const auto reach = videoFileReach (file.getFullPathName()); reach != engine::pathquery::Reach::there)
    {
        // A storage place that gives no answer is reported in the status line; the other refusals
        // end silently.
        if (reach == engine::pathquery::Reach::unknown)
            editor.getServices().showStatus (file.getFileName() + ": " + engine::pathquery::notAnsweringText()
                                                 + ", so it cannot be opened",
                                             videoLinkStatusMs);

        return;
    }

    importVideo (false);
    // The call above has made the window if there was none, so the pointer is not null here.
    auto& window = *videoWindow;

    // Another file starts without the markers of the last one; the same file again keeps them. Either way the
    // alignment and the rate start again (the rate is read from the file).
    if (file.getFullPathName() != window.videoPath)
        window.markers.clear();

    window.anchorBeat = 0.0;
    window.anchorTime = 0.0;
    window.fps = 0.0;

    if (const auto result = window.open (file.getFullPathName()); result.failed())
        editor.getServices().showToast ("Could not open " + file.getFileName(), result.getErrorMessage(), 0.0f);
}

void VideoLink::closeVideo (bool clearDocument)
{
    if (videoWindow != nullptr)
    {
        if (clearDocument)
        {
            // The window's change reaches the Scrivet with the empty path
            videoWindow->clearVideo();
            videoWindow->videoPath.clear();
            videoWindow->getContent().updateStatusText();
            // Comes last of these steps because storeWindowSettings reads the window's state: the
            // path must be empty by then, and the window must still exist.
            videoWindow->notifyChanged();
        }

        videoWindow.reset();
    }

    if (! clearDocument)
        return;

    // Reached with or without a window, so a video that is only remembered is forgotten too. Time
    // offset, on-top choice and markers are not reset here.
    auto& settings = editor.getSide().getSettings();
    settings.setText (&InstanceSettings::videoPath, {});
    settings.videoAnchorBeat.store (0.0);
    settings.videoAnchorSec.store (0.0);
    settings.videoFps.store (0.0);
}

void VideoLink::syncVideoWindow()
{
    if (videoWindow == nullptr)
        return;

    // The stored path decides, not the window's own copy, which may still name the video of the
    // state before the read.
    if (editor.getSide().getSettings().getText (&InstanceSettings::videoPath).isEmpty())
    {
        videoWindow.reset();
        return;
    }

    videoWindow->refreshFromState (getVideoSettings());
}

VideoState VideoLink::getVideoSettings() const
{
    auto& side = const_cast<VelmoraAudioProcessorEditor&> (editor).getSide();
    const auto& settings = side.getSettings();
    const auto stored = settings.getText (&InstanceSettings::videoPath);

    VideoState state;
    // Asked within a probe's deadline: a mount that does not answer keeps the stored path and holds nothing.
    {
        const engine::pathquery::ProbeScope probing;
        // A relocated path goes only into the returned state; the settings keep the old one until
        // the window's state is stored.
        state.path = stored.isNotEmpty() ? relocateMovedPath (stored) : juce::String();
    }
    state.anchorBeat = settings.videoAnchorBeat.load();
    state.anchorTime = settings.videoAnchorSec.load();
    state.fps = settings.videoFps.load();
    state.timeOffset = settings.videoTimeOffset.load();
    state.alwaysOnTop = settings.videoOnTop.load();
    state.markers = side.getScrivetState().getLists().videoMarkers;
    return state;
}

//==============================================================================
VideoWindow::Callbacks VideoLink::makeVideoCallbacks()
{
    using SafeEditor = juce::Component::SafePointer<VelmoraAudioProcessorEditor>;
    // The hooks capture this pointer rather than the link, since a released window lives on until
    // a later message. With the editor gone, the reads give fallbacks such as beat 0.0 and tempo
    // 120.0, and the actions do nothing.
    const SafeEditor safe (&editor);
    VideoWindow::Callbacks hooks;

    hooks.getMarkerBeat = [safe] { return safe != nullptr ? safe->getPianoRoll().getPlayback().getCursor() : 0.0; };

    hooks.getTempo = [safe]
    { return safe != nullptr ? safe->getSide().getTransport().getVelmoraPlayHead().bpm.load() : 120.0; };

    // The picture moves the roll's marker only while nothing plays
    hooks.setMarkerBeat = [safe] (double beat)
    {
        if (safe == nullptr)
            return;

        auto& transport = safe->getSide().getTransport();

        // Either the host's transport or the internal clock counts as playing.
        if (transport.getHostTransport().hostPlaying.load() || transport.isInternalClockRunning())
            return;

        auto& roll = safe->getPianoRoll();
        // Beats before the start are held at zero: -1.5 puts the cursor at 0.0, while 3.25 stays
        // 3.25.
        roll.getPlayback().setCursor (juce::jmax (beat, 0.0));
        roll.repaint();
    };

    hooks.settingsChanged = [safe]
    {
        if (safe != nullptr)
            safe->getVideoLink().storeWindowSettings();
    };

    hooks.closeRequested = [safe]
    {
        if (safe != nullptr)
            safe->getVideoLink().releaseWindow();
    };

    hooks.getPalette = [safe] { return safe != nullptr ? makeVideoWindowPalette() : VideoWindow::Palette {}; };
    hooks.getSupportReport = [safe] { return writeSupportReport (safe); };

    hooks.showStatus = [safe] (const juce::String& text)
    {
        if (safe != nullptr)
            safe->getServices().showStatus (text, videoLinkStatusMs);
    };

    return hooks;
}

void VideoLink::storeWindowSettings()
{
    if (videoWindow == nullptr)
        return;

    const auto state = videoWindow->getState();
    auto& side = editor.getSide();
    auto& settings = side.getSettings();
    settings.setText (&InstanceSettings::videoPath, state.path);
    settings.videoAnchorBeat.store (state.anchorBeat);
    settings.videoAnchorSec.store (state.anchorTime);
    settings.videoFps.store (state.fps);
    settings.videoTimeOffset.store (state.timeOffset);
    settings.videoOnTop.store (state.alwaysOnTop);

    // The lists are stored as a whole, so a copy is taken and only its markers are replaced; the
    // other lists go back as they were.
    auto lists = side.getScrivetState().getLists();
    lists.videoMarkers = state.markers;
    side.getScrivetState().setLists (std::move (lists));
}

// Called from the window's own closeRequested hook, so deleting the window at once would destroy
// it while its code is still running. Ownership moves to deleteLater and videoWindow is null
// straight away, so the next importVideo makes a new window from the stored settings.
void VideoLink::releaseWindow()
{
    // The Scrivet keeps the video: "Video Window" shows it again
    if (videoWindow != nullptr)
        deleteLater (std::unique_ptr<juce::Component> (videoWindow.release()));
}

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "engine/media/VideoClockChoice.h"
#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class HostedPluginEditor;
class PianoRollEditor;
class PlaybackModeController;
class PlaylistView;
class SoundButton;
class VideoLink;

/**
    The editor's side of the roll's playhead: each timer tick reads the processor's transport into the
    PlaybackModeController's PlayheadFollower and moves the roll's playhead (and, in timeline mode, the playlist's
    cursor); while playback runs on the Piano
    Roll page a vertical-blank attachment on the editor moves it on between ticks at the display's rate. While a
    video window is open it picks the clock the picture follows and steps the window's sync. It also
    keeps the Space lock: with "synthSpaceLock" on, a Space press while the keyboard focus is inside the hosted
    synth's window plays the roll. Message thread only.
*/
class PlayheadFollowerStep
{
public:
    /** All of them must outlive the step. */
    PlayheadFollowerStep (juce::Component& editorToUse, EditorSide& sideToUse, PianoRollEditor& rollToUse,
                          PlaybackModeController& modesToUse, PlaylistView& playlistToUse,
                          HostedPluginEditor& pluginViewToUse, SoundButton& soundButtonToUse, VideoLink& videoToUse);
    ~PlayheadFollowerStep();

    /** One editor tick. rollPageShown: the Piano Roll page is the current one. */
    void timerTick (bool rollPageShown);

    /** One display frame (the vertical-blank attachment's callback). */
    void displayFrame();

    bool isAnimating() const noexcept { return vblank != nullptr; }

    /** The breadcrumb a Space press inside the hosted synth's window writes. */
    static juce::String spaceLockBreadcrumb (bool spaceGoesToHost);

    /** The Sound button follows the output: its muted look (soundOn false while the output is muted) and its
        activity light from the block's output peak (on above 0.004, off at 0.0008 or below, unchanged between).
        Repaints the button only when its look changed; true then.
    */
    static bool updateSoundButton (SoundButton& button, bool soundOn, float outputPeak);

private:
    void updateAnimation (bool animate);
    void followOnPlaylist (double timelineBeat);
    /** The video window's clock, while the window exists: the followed clock's label, then a sync or a hold. */
    void driveVideoClock (bool playing, bool timelineMode, double position);
    void pollSpaceLock();
    double displayRefreshRate() const;

    juce::Component& editor;
    EditorSide& side;
    PianoRollEditor& roll;
    PlaybackModeController& modes;
    PlaylistView& playlist;
    HostedPluginEditor& pluginView;
    SoundButton& soundButton;
    VideoLink& video;

    std::unique_ptr<juce::VBlankAttachment> vblank;
    bool rollPageShown = true;
    bool spaceWasDown = false;
    double hostLastPlayingMs = 0.0;
    engine::VideoClockMemory videoClockMemory;

    JUCE_DECLARE_NON_COPYABLE (PlayheadFollowerStep)
};

} // namespace velmora::ui

/*
 * Each editor timer tick samples the transport, the settings and the roll into one input struct,
 * asks the follower owned by the playback mode controller for a beat, and moves the roll, the
 * playlist and the video window from that answer. Between ticks, displayFrame asks the same
 * follower for a beat, so both paths share its state and the roll's shown beat. Only the tick
 * starts and ends the vertical-blank attachment behind those frames. The tick closes with the
 * Space poll and the Sound button.
 */
#include "ui/editor/links/PlayheadFollowerStep.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/platform/KeyFocusProbe.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PlayheadFollowerStep::PlayheadFollowerStep (juce::Component& editorToUse, EditorSide& sideToUse,
                                            PianoRollEditor& rollToUse, PlaybackModeController& modesToUse,
                                            PlaylistView& playlistToUse, HostedPluginEditor& pluginViewToUse,
                                            SoundButton& soundButtonToUse, VideoLink& videoToUse)
    : editor (editorToUse)
    , side (sideToUse)
    , roll (rollToUse)
    , modes (modesToUse)
    , playlist (playlistToUse)
    , pluginView (pluginViewToUse)
    , soundButton (soundButtonToUse)
    , video (videoToUse)
{
}

PlayheadFollowerStep::~PlayheadFollowerStep() = default;

juce::String PlayheadFollowerStep::spaceLockBreadcrumb (bool spaceGoesToHost)
{
    return juce::String ("space lock: poll fired - focus inside the hosted synth, handing Space to the roll (mode: ")
           + (spaceGoesToHost ? "DAW" : "PLUGIN") + ")";
}

void PlayheadFollowerStep::timerTick (bool rollPageShownNow)
{
    // Kept as a member because displayFrame runs without arguments and needs the page state of the
    // latest tick.
    rollPageShown = rollPageShownNow;

    auto& transport = side.getTransport();
    const auto& host = transport.getHostTransport();
    auto& settings = side.getSettings();
    const double nowMs = juce::Time::getMillisecondCounterHiRes();

    PlayheadFollower::TickInputs in;
    in.hostPlaying = host.hostPlaying.load();
    in.ownPlaying = transport.isInternalClockRunning();
    in.triggerMode = settings.playbackMode.load() == 1;
    in.anyTriggerVoice = false; // the trigger voices live on the audio thread: trigger mode follows the own clock
    const auto& arrangement = transport.getArrangementPlayback();
    in.arrangementPlays = arrangement.arrangementPlaybackActive.load() && arrangement.followArrangement.load();
    in.timelineMode = modes.followsTimeline (in.arrangementPlays);

    // The block publishes its position with the host's start bar already taken off and wrapped into its range
    in.position = transport.getVelmoraPlayHead().ppqPosition.load();
    in.startBarOffset = 0.0;
    in.tempo = transport.getVelmoraPlayHead().bpm.load();
    in.nowSeconds = nowMs / 1000.0;
    in.nowMs = nowMs;

    // The stamp is refreshed before it is copied into the inputs, so while the host plays the two
    // times are equal. After a stop the gap grows: last playing at 5000 ms, a tick at 5040 ms sees
    // 40 ms.
    if (in.hostPlaying)
        hostLastPlayingMs = nowMs;

    in.hostLastPlayingMs = hostLastPlayingMs;

    const auto ranges = transport.getTransportRange();
    in.loops.rangeOn = ranges.playRangeActive;
    in.loops.rangeStart = ranges.playRangeStart;
    in.loops.rangeEnd = ranges.playRangeEnd;
    in.loops.patternEnd = ranges.loopEndEffective;
    in.loops.wrapStart = ranges.loopWrapStart;
    in.loops.loopCount = settings.loopCount.load();
    in.rollPlayhead = roll.getPlayback().getPlayheadBeat();

    auto& follower = modes.getPlayheadFollower();
    // The playing state is worked out from the same inputs before the tick and captured by value,
    // so the lookup and the tick judge one snapshot. The lookup turns a timeline beat into a
    // position in the pattern and may come back empty.
    const auto tick = follower.tick (in, [this, playing = PlayheadFollower::isPlaying (in)] (double timelineBeat)
                                     { return modes.patternPositionAt (timelineBeat, playing); });

    // The roll's playhead follows while anything plays; the roll repaints only what it moved
    if (tick.rollBeat && roll.getPlayback().isRunning() && *tick.rollBeat != roll.getPlayback().getPlayheadBeat())
        roll.advancePlayhead (*tick.rollBeat);

    if (tick.playing && in.timelineMode)
        followOnPlaylist (tick.timelineBeat);

    // Called on stopped ticks too, so an open video window gets its sync or hold whether or not
    // anything plays.
    driveVideoClock (tick.playing, in.timelineMode, tick.timelineBeat);

    // All four conditions must hold. When one drops, the attachment goes on this tick, not at the
    // moment the state changed.
    updateAnimation (tick.playing && tick.rollPlays && ! in.triggerMode && rollPageShown);
    pollSpaceLock();
    updateSoundButton (soundButton, ! side.getOutputMute().load(), side.getDisplayValues().outPeak.load());
}

bool PlayheadFollowerStep::updateSoundButton (SoundButton& button, bool soundOn, float outputPeak)
{
    // The previous state goes in because the light has two thresholds: a peak of 0.002 leaves a
    // lit light lit and a dark one dark.
    const bool sounding = SoundButton::nextSounding (button.sounding, outputPeak);

    if (sounding == button.sounding && soundOn == button.soundOn)
        return false;

    button.sounding = sounding;
    button.soundOn = soundOn;
    button.repaint();
    return true;
}

void PlayheadFollowerStep::driveVideoClock (bool playing, bool timelineMode, double position)
{
    // With no window nothing below runs, and videoClockMemory stays as the last open window left
    // it.
    auto* window = video.getWindow();

    if (window == nullptr)
        return;

    auto& transport = side.getTransport();
    const auto& host = transport.getHostTransport();

    engine::VideoClockInputs in;
    in.rollPosition = position;
    in.playing = playing;
    in.rollMarker = roll.getPlayback().getCursor();
    in.timelineMode = timelineMode;

    // In timeline mode the position is a timeline beat, so the place inside the pattern is looked
    // up as well. The pattern fields are filled only when the lookup finds one.
    if (timelineMode)
    {
        if (const auto inPattern = modes.patternPositionAt (position, playing))
        {
            in.patternFound = true;
            in.patternPosition = *inPattern;
        }
    }

    in.standalone = side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    in.hostReportedPosition = host.hostHasPosition.load();
    in.hostPosition = host.hostPosition.load();
    in.loopStartBar = side.getSettings().loopStartBar.load();
    in.beatsPerBar = transport.getBeatsPerBar();

    // The memory is a member, so it carries over from tick to tick and the choice can depend on
    // earlier ones.
    const auto choice = engine::chooseVideoClock (in, videoClockMemory);
    window->setClockLabel (choice.label);

    if (choice.hold)
        window->holdTick();
    else
        window->syncTick (choice.beat, choice.moving);
}

void PlayheadFollowerStep::followOnPlaylist (double timelineBeat)
{
    if (! playlist.isVisible())
        return;

    playlist.setPlayheadBeat (timelineBeat);

    // The playhead is already set at this point; these settings hold back only the scrolling that
    // would follow it.
    if (roll.getFollow().getMode() == 0 || getAppSettings().getInt ("followScope") == 1)
        return;

    // Docked, the playlist keeps the playhead under the roll's: above the middle of the roll's note area
    double anchor = -1.0;

    if (! playlist.isInPopOutWindow())
    {
        const int keyWidth = roll.getViewport().getKeyWidth();
        // The roll's left edge in playlist coordinates, plus the keys, plus half the note area.
        // With the roll starting at x = -20, keys 60 wide and a roll 1000 wide: -20 + 60 + 470 =
        // 510. A popped-out playlist gets -1 instead.
        anchor = playlist.getLocalPoint (&roll, juce::Point<int>()).x + keyWidth + (roll.getWidth() - keyWidth) / 2.0;
    }

    playlist.followPlayhead (timelineBeat, anchor);
}

// Runs every tick, so both directions must be harmless when repeated: a running attachment is
// kept, and the clean-up happens once, on the change from animated to still.
void PlayheadFollowerStep::updateAnimation (bool animate)
{
    if (animate)
    {
        if (vblank == nullptr)
            vblank = std::make_unique<juce::VBlankAttachment> (&editor, [this] { displayFrame(); });

        return;
    }

    if (vblank == nullptr)
        return;

    // The attachment goes first, so no later frame can set an animated beat again after it is
    // cleared below.
    vblank.reset();
    roll.getPlayback().setAnimatedBeat (-1.0);
    roll.clearTransientMarks();
    roll.getPaintPass().getHeaderChrome().getPlayheadRepaint().reset();
}

// Asked anew for each frame, so a window dragged to another display takes that display's rate. The
// result is 0.0 when no display is found or its rate is unknown.
double PlayheadFollowerStep::displayRefreshRate() const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (roll.getScreenBounds()))
        return display->verticalFrequencyHz.value_or (0.0);

    return 0.0;
}

void PlayheadFollowerStep::displayFrame()
{
    auto& playback = roll.getPlayback();

    PlayheadFollower::FrameInputs in;
    in.nowSeconds = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    in.refreshRateHz = displayRefreshRate();
    in.rollPageShown = rollPageShown;
    in.followMode = roll.getFollow().getMode();
    in.reveal = roll.getPainters().getNoteLayerView().isRevealMode();
    in.nativePlayback = getAppSettings().getInt ("nativePlayback") != 0;
    in.displayedBeat = playback.getPlayheadBeat();

    const auto frame = modes.getPlayheadFollower().frame (in);

    // While the view moves, each whole-roll repaint draws the playhead a little ahead; otherwise at the shown beat
    if (frame.action != PlayheadFollower::FrameAction::skip)
        playback.setAnimatedBeat (frame.action == PlayheadFollower::FrameAction::repaintWhole ? frame.animatedBeat
                                                                                              : -1.0);

    // Drawing needs a beat that advanced and a roll that is running. The vertical-blank attachment
    // is left alone in every case; updateAnimation drops it from the tick, not from inside its own
    // callback.
    switch (frame.action)
    {
        case PlayheadFollower::FrameAction::moveStrip:
        case PlayheadFollower::FrameAction::repaintWhole:
            // The roll's repaint asks for the moved strips, or the whole roll while its view moves
            if (frame.advanced && playback.isRunning())
                roll.advancePlayhead (frame.displayedBeat);
            break;

        // The new beat is stored without asking the roll to advance its drawing, and the animated
        // beat keeps its earlier value.
        case PlayheadFollower::FrameAction::skip:
            if (frame.advanced)
                playback.setPlayheadBeat (frame.displayedBeat);
            break;

        case PlayheadFollower::FrameAction::stopAnimation:
        case PlayheadFollower::FrameAction::idle:
            break;
    }
}

void PlayheadFollowerStep::pollSpaceLock()
{
    // The key is read from the server only while the lock can act (a round trip each tick otherwise)
    const bool armed =
        getAppSettings().getBool ("synthSpaceLock") && side.getSoundSources().getSynthHost().isPluginReady();
    const bool down = armed && platform::isSpaceKeyDown();
    const bool pressed = down && ! spaceWasDown;
    // Stored before any return below, so a press refused because of a dialog or the focus is used
    // up and does not fire later while the key is still held. Polls of up, down, down, up, down
    // give presses at the second and the fifth.
    spaceWasDown = down;

    if (! pressed)
        return;

    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    // Keys typed into the hosted synth's own window never reach the editor: Space is handed to the roll here
    const auto focusInside = [] (juce::Component* c)
    {
        // A null component, or one without a native window, counts as not focused, so the hosted
        // editor may be absent.
        auto* peer = c != nullptr ? c->getPeer() : nullptr;
        return peer != nullptr && platform::isFocusInsideWindow (peer->getNativeHandle());
    };

    if (! focusInside (&editor) && ! focusInside (pluginView.getPluginEditor()))
        return;

    appendHostBreadcrumb (spaceLockBreadcrumb (roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost));
    // Called through the base class, so the access the roll gives its own override does not
    // matter. The result is not used.
    static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
}

} // namespace velmora::ui

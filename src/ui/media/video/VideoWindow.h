#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "engine/media/SyncTrace.h"
#include "engine/media/VideoSync.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct VideoState;

/** "Video - Velmora": a desktop window beside the editor that shows a video file in step with the roll's clock so
    that music can be written to picture. The editor owns at most one; it fills the eight hooks and carries the
    remembered video of the Scrivet in and out as a VideoState. Everything here runs on the message thread.

    The window holds the remembered video (path, alignment, rate, offset, ON TOP, markers), the sync and trace
    state and the hooks; its content (VideoWindow::Content, VideoWindowContent.h) holds the player, the controls
    and the painting.
*/
class VideoWindow final
    : public juce::DocumentWindow
    , private VideoSyncHost
{
public:
    /** The window's sixteen colours (ARGB), in this order; the defaults are used when the editor gives none. */
    struct Palette
    {
        juce::uint32 background = 0xFF0A0E1A;
        juce::uint32 bar = 0xFF11151F;
        juce::uint32 border = 0xFF334155;
        juce::uint32 surface = 0xFF161D2B; ///< carried for the editor's theme; the window does not draw it
        juce::uint32 text = 0xFFE2E8F0;
        juce::uint32 textDim = 0xFF94A3B8;
        juce::uint32 accent = 0xFF3B82F6;
        juce::uint32 active = 0xFFFBBF24;
        juce::uint32 error = 0xFFF87171;
        juce::uint32 buttonTop = 0xE0080C14;
        juce::uint32 buttonBottom = 0xF0040810;
        juce::uint32 buttonHighlight = 0x15FFFFFF;
        juce::uint32 buttonOutline = 0xFF2A3444;
        juce::uint32 ruler = 0xFF0D1117;
        juce::uint32 rulerText = 0xFFD6DDE8;
        juce::uint32 position = 0xFFFBBF24;

        bool operator== (const Palette& other) const;
        bool operator!= (const Palette& other) const { return ! operator== (other); }
    };

    /** The editor's callbacks, in this order; each may be empty. */
    struct Callbacks
    {
        std::function<double()> getMarkerBeat; ///< empty: 0
        std::function<double()> getTempo; ///< empty: 120
        std::function<void (double beat)> setMarkerBeat; ///< empty: nothing moves
        std::function<void()> settingsChanged; ///< the remembered video changed
        std::function<void()> closeRequested; ///< the close button was pressed
        std::function<Palette()> getPalette; ///< empty: the default palette
        std::function<juce::StringArray()> getSupportReport; ///< empty: no lines
        std::function<void (const juce::String& text)> showStatus; ///< empty: nothing
    };

    class Content;

    /** Makes the window "Video - Velmora" with the remembered video and the hooks, its content, and puts it on the
        desktop centred at 640 x 460 (visible, with its always-on-top state). It opens nothing by itself.
    */
    VideoWindow (Callbacks hooksToUse, const VideoState& state);
    ~VideoWindow() override;

    //==============================================================================
    // The player's side (VideoWindowPlayer.cpp)

    /** Opens a file in the player; the result's error message is the window's error text. Sets `loaded`, the
        title and restarts the waveform job; notifies.
    */
    juce::Result open (const juce::String& path);
    /** Closes the video (the remembered path, alignment and markers stay); notifies. */
    void clearVideo();
    /** Pauses a playing video and calls closeRequested (the editor deletes the window later). */
    void closeButtonPressed() override;
    /** The video position in seconds from the clip's start (0 unless loaded and ready). */
    double currentVideoTime();
    /** The clip's length in seconds less the start offset (0 unless loaded and ready; never negative). */
    double videoDuration();

    //==============================================================================
    // The sync and its trace (VideoSync, forwarded)

    /** One sync step for the clock at a beat; called by the editor's timer. */
    void syncTick (double beat, bool playing) { sync.syncTick (beat, playing); }
    /** The step used while the followed clock has nothing to play: pauses a playing video. */
    void holdTick() { sync.holdTick(); }
    /** Resizes the window to the video at fitScale, then seeks to the anchor. */
    void fitToVideo() { sync.fitToVideo(); }
    /** The roll beat at which video time t (seconds, without the offset) plays. */
    double beatForVideoTime (double t) const { return sync.beatForVideoTime (t); }
    /** Adds a marker (an empty label becomes "M" + its number), keeps the list sorted, notifies. */
    void addMarker (double time, const juce::String& label) { sync.addMarker (time, label); }
    /** Removes a marker; false when the index does not fit. Notifies on success. */
    bool removeMarker (int index) { return sync.removeMarker (index); }
    void setTraceEnabled (bool on) { sync.setTraceEnabled (on); }
    bool isTraceEnabled() const noexcept { return syncTrace.enabled; }
    void exportTrace() { sync.exportTrace(); }
    SyncClock clockCode() const noexcept { return sync.clockCode(); }
    /** Forgets the policy's previous tick and its last seek and scrub targets. */
    void resetSyncMemory() noexcept { sync.resetSyncMemory(); }
    /** The name of the clock the sync follows (set by the editor; a change refreshes the status). */
    void setClockLabel (const juce::String& label);
    const juce::String& getClockLabel() const noexcept { return sync.clockLabel; }
    /** The frame duration: 1 / fps when the rate is known, else 1/30 s. */
    double frameDuration() const noexcept { return fps > 0.0 ? 1.0 / fps : 1.0 / 30.0; }

    //==============================================================================
    // The remembered video

    /** The hook's palette, or the defaults. Asked again at every use. */
    Palette palette() const;
    /** Calls settingsChanged unless suppressChanged is set. */
    void notifyChanged() override;
    /** The remembered video as the editor stores it. */
    VideoState getState() const;
    /** The editor's refresh from the Scrivet: takes the whole state without notifying, forgets the sync memory,
        closes the video when the path differs from a loaded one, and shows the new state.
    */
    void refreshFromState (const VideoState& state);
    /** Applies alwaysOnTop to the window. */
    void applyAlwaysOnTop();
    Content& getContent() noexcept { return *content; }

    //==============================================================================
    juce::String videoPath;
    double anchorBeat = 0.0;
    double anchorTime = 0.0;
    double fps = 0.0;
    double timeOffset = 0.0;
    bool alwaysOnTop = false;
    std::vector<VideoMarker> markers;
    Callbacks hooks;
    Content* content = nullptr; ///< owned by the DocumentWindow as its content component
    bool loaded = false;
    bool fittedOnce = false;
    bool suppressChanged = false;
    double fitScale = 0.5;

    /** The sync trace and the sync (policy, pending seek target, last edge, priming, clock label). */
    SyncTrace syncTrace;
    VideoSync sync { *this, syncTrace };

private:
    // VideoSyncHost
    VideoPlayerWin& getSyncPlayer() override;
    Clip getSyncClip() const override;
    void setFittedOnce (bool fitted) override { fittedOnce = fitted; }
    bool getHookBpm (double& bpm) const override;
    bool hasErrorText() const override;
    void setErrorText (const juce::String& text) override;
    void updateStatusText() override;
    void setWindowSize (int width, int height) override;
    void placeSurface() override;
    void showStatus (const juce::String& text) override;
    juce::StringArray getSupportReport() override;
    std::vector<VideoMarker>& getMarkers() override { return markers; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoWindow)
};

/** The remembered video of a Scrivet as the editor carries it into and out of the window. */
struct VideoState
{
    juce::String path;
    double anchorBeat = 0.0;
    double anchorTime = 0.0;
    double fps = 0.0;
    double timeOffset = 0.0;
    bool alwaysOnTop = false;
    std::vector<VideoMarker> markers;

    bool operator== (const VideoState& other) const;
    bool operator!= (const VideoState& other) const { return ! operator== (other); }
};

/** The window's palette from the current colour theme (what the editor's getPalette hook gives). */
VideoWindow::Palette makeVideoWindowPalette();

/** The number rule of the window's rates: a whole value with no decimals, any other with exactly three. */
juce::String formatVideoRate (double value);

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/media/VideoPlayerWin.h"
#include "engine/settings/PathQuery.h"
#include "ui/UiNamespace.h"
#include "ui/media/video/VideoSurface.h"
#include "ui/media/video/VideoWindow.h"
#include "ui/widgets/PathAnswerWatch.h"

namespace velmora::ui
{

/** Whether the video file at path is there, asked within a probe's deadline (the message thread never waits on a
    mount that does not answer): unknown while the question is open or when the file system could not tell.
    Absent for an empty or relative path.
*/
engine::pathquery::Reach videoFileReach (const juce::String& path);

/** The video window's content: the picture, the top bar with the file buttons and the file name, the timeline
    strip (waveform, alignment handle, markers, position) and the bottom bar of frame, alignment and view buttons
    with the info strip. The layout is decided in resized(); the strip's mouse handling uses the last painted strip.

    Sources: VideoWindowContent.cpp (controls, layout, mouse, keys), VideoWindowMenus.cpp (menus and the chooser),
    VideoWindowPainting.cpp (painting), VideoWindowStatus.cpp (the status texts), VideoContentSurface.cpp (the
    picture, the placement and the waveform job).
*/
class VideoWindow::Content final : public juce::Component
{
public:
    /** A flat button of the window's chrome: text or an icon, drawn active while `on`. Clicks on a mouse-up inside
        its bounds without the right button.
    */
    class ChromeButton final
        : public juce::Component
        , public juce::SettableTooltipClient
    {
    public:
        ChromeButton();

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;

        juce::String text;
        bool on = false;
        float fontHeight = 11.5f;
        std::function<void()> onClick;
        std::function<Palette()> getPalette;
        std::function<juce::Path (juce::Rectangle<float>)> makeIcon;

    private:
        JUCE_DECLARE_NON_COPYABLE (ChromeButton)
    };

    /** The flag shared between the content and one waveform job, and the job's posted result. */

    explicit Content (VideoWindow& owner);
    ~Content() override;

    //==============================================================================
    // Status and painting (VideoWindowStatus.cpp, VideoWindowPainting.cpp)

    void updateFpsText();
    void updateStatusText();
    void paint (juce::Graphics& g) override;
    void paintTimeline (juce::Graphics& g, juce::Rectangle<int> strip, const Palette& p);
    /** Draws one info item at the pen when it fits; false (pen unchanged) when it does not. */
    bool drawInfoItem (juce::Graphics& g, const juce::String& itemText, const juce::Font& font, juce::Colour colour,
                       float gap, juce::Rectangle<int> box, float& pen);

    //==============================================================================
    // Controls (VideoWindowContent.cpp, VideoWindowMenus.cpp)

    void resized() override;
    void stepFrame (int direction);
    void nudgeAlignment (int frames);
    void anchorFrameToPlayhead();
    void alignmentChanged();
    void chooseVideoFile (bool locate);
    void pressFit();
    void pressOnTop();
    void pressMute();
    void pressReload();
    void pressMark();
    /** Removes the marker nearest the current video time when it lies less than 1 s away. */
    void removeNearestMarker();

    bool hitAnchorHandle (juce::Point<int> p) const;
    void dragAnchorHandle (const juce::MouseEvent& e);
    void scrubTo (const juce::MouseEvent& e);
    /** The strip's x of a video time and the time of an x (duration D = videoDuration()). */
    float timelineX (double t, double duration) const;
    double timelineTime (int x, double duration) const;
    /** The marker whose x lies less than 8 px from x (the nearest; the first of equals), or -1. */
    int markerNear (int x) const;

    void showHandleMenu();
    void showMarkerMenu (int markerIndex);
    void showDiagnosticsMenu();
    void showFpsMenu();
    void applyHandleChoice (int id);
    void applyDiagnosticsChoice (int id);
    void applyFpsChoice (int id);
    /** The rates of the fps menu's items 10..17. */
    static double fpsMenuRate (int id);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** A video is loaded and the player is ready. */
    bool videoReady() const;
    /** The player's engine reported an error since the last open. */
    bool playerFailed() const;
    /** The engine is seeking. */
    bool playerSeeking();
    /** The engine plays (ready, not paused, not ended). */
    bool playerPlaying();
    /** The video's native size when the engine is ready and gives one, else nothing. */
    std::optional<juce::Point<int>> playerNativeSize();
    /** Applies the MUTE button's state to the player (and its engine when there is one). */
    void applyMute();
    /** The chooser's result: ignored unless it names an existing file; a new file (not locating) starts
        unaligned, without markers and with its rate probed again.
    */
    void applyChosenFile (const juce::File& file, bool locate);
    /** The fonts' scale: the user's UI scale. */
    static float fontScale();
    /** The heights of the top bar, the bottom bar and the strip for a size. */
    static int topBarHeight (int h);
    static int bottomBarHeight (int w, int h);
    static int stripHeight (int w, int h);

    //==============================================================================
    // The picture and the waveform job (VideoContentSurface.cpp)

    void attachSurface();
    void placeSurface();
    void cancelWaveJob();
    void parentHierarchyChanged() override;
    /** Starts a new waveform job for the path (cancelling the previous one); rateUnset asks it to probe the rate. */
    void startWaveJob (const juce::String& path, bool rateUnset);
    /** Takes a job's result when it is the newest job's. */
    void applyWaveResult (const VideoWaveResult& result);
    /** The display-rate refresh. */
    void onVBlank();

    //==============================================================================
    VideoPlayerWin player;
    juce::String errorText;
    /** The audio waveform under the timeline and its job. */
    VideoWaveform wave;
    bool hoverAnchor = false;
    bool draggingAnchor = false;
    VideoWindow* window = nullptr;
    juce::Rectangle<int> videoArea, timelineArea, infoArea, nameArea;

    ChromeButton loadButton, reloadButton, locateButton, unloadButton, stepBackButton, stepForwardButton,
        alignEarlierButton, alignLaterButton, anchorButton, markButton, fpsButton, fitButton, onTopButton, muteButton;

    int fpsChoice = 0;

    juce::String stateText;
    juce::String timecodeText { "--:--:--.---" };
    juce::String frameText;
    juce::StringArray infoLines;
    juce::String traceLine;
    double lastTraceRefresh = -1.0e9;

    /** The picture: the newest frame, painted letterboxed into the placed rectangle. */
    VideoFrameSurface surface;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    std::shared_ptr<juce::FileChooser> chooser;
    /** The remembered video's path while its mount does not answer: the bar and the label follow once it does. */
    PathAnswerWatch answerWatch;

private:
    void setUpButton (ChromeButton& button, const juce::String& label, const juce::String& tooltip,
                      std::function<void()> onClick);
    void layoutTopBar (int w, int t);
    void layoutBottomBar (int w, int h, int b);

    juce::Point<int> mouseDownPosition;

    /** What the status step last saw of the player, the window and the theme, so that it acts only on changes. */
    struct SeenState
    {
        bool ready = false, loaded = false, shown = false;
        juce::String path;
        float scale = 1.0f;
        int edge = 0;
        juce::uint32 background = 0;
    };
    SeenState seen;

    JUCE_DECLARE_NON_COPYABLE (Content)
};

/** The right-click menu off the picture's handle and markers: the "Diagnostics" sub-menu with 1 "Sync trace" (ticked
    while on) and 2 "Export sync trace" (enabled while the trace holds records). */
juce::PopupMenu makeVideoDiagnosticsMenu (bool traceOn, bool hasRecords);

/** The handle's menu (1 line up the start, 2 anchor the frame to the playhead), a marker's menu (1 remove it) and
    the rate menu (1 probed from the file, 10.. the fixed rates; fpsChoice ticked); their choices go to the
    content's applyHandleChoice, the window's removeMarker and applyFpsChoice.
*/
juce::PopupMenu makeVideoHandleMenu();
juce::PopupMenu makeVideoMarkerMenu (const juce::String& label);
juce::PopupMenu makeVideoFpsMenu (int fpsChoice);

} // namespace velmora::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/editor/EditorPartsForward.h"
#include "ui/editor/EditorServices.h"
#include "ui/editor/TransportView.h"
#include "ui/platform/WindowEventPump.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The window's first size. */
inline constexpr int editorDefaultWidth = 1400, editorDefaultHeight = 850;

/** The Velmora plug-in window: the header over the Piano Roll and Sound pages (see the constructor's definition). */
class VelmoraAudioProcessorEditor
    : public juce::AudioProcessorEditor
    , private juce::Timer
    , private juce::FocusChangeListener
{
public:
    explicit VelmoraAudioProcessorEditor (VelmoraAudioProcessor&); ///< defined with the factory
    VelmoraAudioProcessorEditor (juce::AudioProcessor&, EditorSide&); ///< a plug-in and what it answers through
    ~VelmoraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** The window's keys; on the Piano Roll page they go to the roll. */
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override; ///< releases: the roll's computer-keyboard notes end here
    /** Focus that lands on a component around the editor comes down to the editor. */
    void globalFocusChanged (juce::Component* focused) override;

    /** The processor's transport, loop and metre as the timer last read them. */
    const TransportView& getTransportView() const noexcept { return transport; }
    TransportView& getTransportView() noexcept { return transport; }

    /** @name The commands' parts */
    ///@{
    ScrivetFileCommands& getFiles() noexcept { return *files; } ///< open, save, write, import, merge, MIDI/MPE export
    ScrivetAutosave& getAutosave() noexcept { return *autosave; } ///< the autosaves, on the timer's ticks
    AudioExporter& getAudioExporter() noexcept { return *audioExporter; } ///< the audio export, the Export panel
    VoiceCommands& getVoice() noexcept { return *voice; } ///< voice input, voice record, the voice settings window
    SoundPage& getSoundPage() noexcept; ///< the Sound page's commands and state
    PlaylistPage& getPlaylistPage() noexcept; ///< the docked playlist, the playback mode, the edited pattern
    EditorMenus& getMenus() noexcept { return *menus; } ///< the header's menus and the New Scrivet question
    MidiSettingsCommands& getMidiSettings() noexcept { return *midiSettings; } ///< MIDI Settings, the MPE cards
    MpeCheckRun& getMpeCheck() noexcept { return *mpeCheck; } ///< the hosted synth's MPE check and its dialog
    MidiDeviceNotices& getMidiDeviceNotices() noexcept { return *midiDeviceNotices; } ///< first-run inputs, device log
    ViewStateMirror& getViewStateMirror() noexcept { return *viewStateMirror; } ///< the view between roll and processor
    ///@}

    /** MIDI out as one pitch wheel for all notes (the MPE check's answer): the pill and the layout follow. */
    void usePitchWheelOutput();

    RecipeActions& getRecipes() noexcept { return *recipeActions; } ///< recording, applying, undo, the script calls

    /** @name What the commands ask of the world around the window (EditorServices.h) */
    ///@{
    using ChooserRequest = EditorServices::ChooserRequest;
    using ChooserResult = EditorServices::ChooserResult;
    using OpenChoiceResult = EditorServices::OpenChoiceResult;
    EditorServices& getServices() noexcept { return *services; } ///< the window's own unless a test installed others
    EditorServices& getWindowServices() noexcept; ///< the window's own (a test's services fall back on them)
    void setServices (EditorServices* replacement) noexcept; ///< services to answer instead; nullptr: the window's
    ///@}

    class PillCalloutHit;
    class OutputModePill;
    class StatusBar;
    class SmartZOrderListener;
    class RollLink;
    class DeviceStateSaver;

    /** The window's frame: grips and their drag, full screen, the UI scale and the size limits. */
    EditorWindowFrame& getWindowFrame() noexcept { return *windowFrame; }

    /** An in-window alert with one "OK" button over the whole window; it replaces the current one. */
    void showInWindowAlert (const juce::String& title, const juce::String& message);
    juce::Component* getInWindowAlert() const noexcept;

    /** The two pages of the window. */
    enum class Page
    {
        pianoRoll = 0,
        sound = 1
    };

    /** The header's widgets, its last layout pass and the measurements painting writes back. */
    EditorHeader& getHeader() noexcept { return *header; }
    OutputModePill* getOutputModePill() noexcept { return outputModePill.get(); } ///< the header's output pill
    /** Takes the host's factor: the frame applies host x user scale; the window keeps its physical size. */
    void setScaleFactor (float newHostScale) override;
    /** Shows page 0 (Piano Roll) or 1 (Sound); stores it in the Scrivet's "uiTab". */
    void setEditorView (Page page);
    Page getCurrentPage() const noexcept { return currentPage; }
    /** The loaded sound's name; the page switch shows it while the Piano Roll page is current. */
    void setSoundName (const juce::String& name);
    const juce::String& getSoundName() const noexcept { return soundName; }
    void updateViewSwitchTip(); ///< shows, places or hides the tip that points at the page switch
    /** The "Plugin Scan Paths" menu over the hosted view's settings button (PluginScanPathsMenu.cpp). */
    void showPluginScanPaths();
    /** Queues a toast that the roll shows once the Piano Roll page is current. */
    void queueRollToast (const juce::String& title, const juce::String& text);
    bool isAnyOverlayShowing() const; ///< true while any overlay card or dialog covers the window
    void showPianoRollPage(); ///< the Piano Roll page, when the roll is not the one showing
    StartupNews& getStartupNews() noexcept { return *startupNews; } ///< the update banner, What's New, lessons
    bool isStartupOverlayShowing() const noexcept; ///< What's New is open (false before its part exists)
    ScanAudio& getScanAudio() noexcept { return *scanAudio; } ///< the Scan Audio card and its chooser
    /** The lesson overlay's answers (the roll asks through the RollLink). */
    LessonAnchors& getLessonAnchors() noexcept { return *lessonAnchors; }
    const LessonAnchors& getLessonAnchors() const noexcept { return *lessonAnchors; }
    Templates& getTemplates() noexcept { return *templates; } ///< a Scrivet's settings without its music
    /** The status anchor in roll coordinates; an empty rectangle hides the status line. */
    void setStatusAnchor (juce::Rectangle<int> anchorInRoll) noexcept { statusAnchor = anchorInRoll; }
    /** Painting reports where the title block and the wordmark end. */
    void setTitleMeasurements (float newTitleEnd, float newLogoEnd);
    /** The area below the header (and banner and docked playlist) that the current page fills. */
    juce::Rectangle<int> getPageArea() const noexcept { return pageArea; }
    /** A question over the whole window (it replaces the current alert); onAnswer takes the answer. */
    void showInWindowConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer);
    /** The cards and dialogs over the window, one slot each. */
    EditorDialogs& getDialogs() noexcept { return *dialogs; }

    TrackpadLink& getTrackpadLink() noexcept { return *trackpadLink; } ///< the trackpad panel and its engine
    VideoLink& getVideoLink() noexcept { return *videoLink; } ///< the video window and the Scrivet's video

    /** Follow on or off: the roll's follow mode and the Follow button ("followScope" 2 follows by pages). */
    void setFollowPlayback (bool on);

    /** Where the playlist and the mixer panel live. */
    PanelWindows& getPanelWindows() noexcept { return *panelWindows; }

    PianoRollEditor& getPianoRoll() noexcept;
    LoomworkPage& getLoomworkPage() noexcept;
    /** The pages below the header and their components. */
    PageStack& getPages() noexcept { return *pages; }
    LoomworkPageBridge& getLoomworkBridge() noexcept { return *loomworkBridge; }
    RollLink& getRollLink() noexcept { return *rollLink; }
    RecordDrain& getRecordDrain() noexcept { return *recordDrain; }
    bool isStandaloneWrapper() const;
    EditorSide& getSide() noexcept { return side; } ///< what the window asks of the processor

    /** Runs one tick of the window's timer at once, as the timer itself would (tests drive it this way). */
    void runTimerTick() { timerCallback(); }
    /** The timer's period in milliseconds (33 at 30 Hz, 16 at 60 Hz; 0 while stopped). */
    int getTimerPeriodMs() const noexcept { return getTimerInterval(); }
    /** The status line's text as the timer last set it, and whether it shows. */
    juce::String getStatusLineText() const;
    bool isStatusLineShown() const;

    /** The performance trace and overlay (F10), the renderer's name and the display's scale. */
    EditorDiagnostics& getDiagnostics() noexcept { return *diagnostics; }

    /** @name The painted header and the cards drawn over the window (VelmoraAudioProcessorEditorHeaderPaint.cpp) */
    ///@{
    /** Over every child: the call-out, the bevel, the performance overlay while the trace runs, the card. */
    void paintOverChildren (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override; ///< the power dot's hover message, the logo's hand cursor
    void mouseExit (const juce::MouseEvent&) override; ///< leaving the window ends both hovers
    /** The Synth Section card first, then the call-out's close mark, the power dot and the wordmark link. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Closes the output-mode pill's first-run call-out for good ("pillCalloutDismissed"). */
    void dismissFirstRunHint();
    HeaderPainter& getHeaderPainter() noexcept { return *headerPainter; }
    /** The power switch and the Design panel's lift (HeaderPaintControl). */
    HeaderPaintControl& getHeaderControl() noexcept { return *headerControl; }
    SynthQuickStartCard& getSynthCard() noexcept { return *synthCard; }
    ///@}

    SynthAdvice& getSynthAdvice(); ///< the hosted synth's advice, made on first use

private:
    void timerCallback() override;
    /** The window-wide keys taken before the pages' (VelmoraAudioProcessorEditorDiagnostics.cpp). */
    bool handleWindowKey (const juce::KeyPress& key);
    void attachTraceKeys (bool attach); ///< puts the trace's keys before the roll's own, or takes them away

    /** The timer's own state: last-seen copies, tick counters and stamps (defined with the timer). */
    struct TimerState;
    struct TimerStateDeleter
    {
        void operator() (TimerState*) const noexcept;
    };
    std::unique_ptr<TimerState, TimerStateDeleter> timerState;

    // The timer's steps
    /** Re-places the status line over its anchor in the roll, or low over the rack page. */
    void placeStatusBar (bool overRackPage = false);
    bool isPlayingForTimer() const noexcept;
    void checkPluginCover (TimerState&);
    void pollSharedTheme (TimerState&);
    void updatePopupMenuColours();
    void updateHeaderFlags (TimerState&);
    void updatePlaybackMode (TimerState&);
    void updatePlaylist (TimerState&);
    void updateLivePitchLights();
    void updateOutputModePill();
    void updateTempoDisplay();
    void updateVoiceWarnings();
    void updateStatusLine();
    bool adoptLoadedPlugin (TimerState&);
    void updateTimerRate();

    // Construction, layout and the header's wiring
    void addChildrenAndHints();
    void writeViewStateBack();
    void layoutHeader();
    void layoutBody (int top);
    void layoutOverlays();
    void wireTempoAndMetronome();
    void wireUndoAndReveal();
    void wireHeaderActions();
    void
        wireHeaderScope(); ///< the header scope's and the output pill's callbacks (VelmoraAudioProcessorEditorScope.cpp)
    void clearHeaderActions();
    void showMetronomePopup();
    void updateBeatFeed();

    EditorSide& side;

    class WindowServices;
    std::unique_ptr<WindowServices> windowServices;
    EditorServices* services = nullptr;

    // The commands' parts
    std::unique_ptr<ScrivetFileCommands> files;
    std::unique_ptr<ScrivetAutosave> autosave;
    std::unique_ptr<AudioExporter> audioExporter;
    std::unique_ptr<VoiceCommands> voice;
    std::unique_ptr<RecordDrain> recordDrain; ///< recorded notes and controller takes, drained by the timer
    std::unique_ptr<EditorMenus> menus;
    std::unique_ptr<MidiSettingsCommands> midiSettings;
    std::unique_ptr<MpeCheckRun> mpeCheck;
    std::unique_ptr<RecipeActions> recipeActions; ///< the recipe state; its dialog goes before the window
    std::unique_ptr<Templates> templates; ///< saving and applying templates, "Default.vlt" at the first window

    juce::String soundName { "Sound" };
    Page currentPage = Page::pianoRoll;
    std::unique_ptr<EditorWindowFrame> windowFrame;

    // The processor's transport, loop and metre as the timer last read them; the header
    TransportView transport;
    std::unique_ptr<PillCalloutHit> pillCalloutHit;
    std::unique_ptr<EditorHeader> header;
    std::unique_ptr<OutputModePill> outputModePill;
    juce::Rectangle<int> pageArea, statusAnchor;

    std::unique_ptr<StatusBar> statusBar;
    juce::String hoverHint;
    juce::OwnedArray<juce::MouseListener> hoverListeners;

    std::unique_ptr<RollLink> rollLink; ///< the roll's owner; declared before the pages, so it outlives the roll
    std::unique_ptr<PageStack> pages;
    std::unique_ptr<ViewStateMirror> viewStateMirror; ///< after the pages: it holds the roll
    std::unique_ptr<MidiDeviceNotices> midiDeviceNotices;
    std::unique_ptr<LoomworkPageBridge> loomworkBridge; ///< the page's host: snapshots and rack actions
    std::unique_ptr<SmartZOrderListener> smartZOrderListener;

    std::unique_ptr<EditorDialogs> dialogs; ///< the cards and dialogs over the whole window
    std::unique_ptr<PanelWindows> panelWindows; ///< the playlist's pop-out window, the mixer panel's own window
    // The performance trace and overlay (after the pages: it reads the roll until it goes)
    std::unique_ptr<EditorDiagnostics> diagnostics;
    std::unique_ptr<StartupNews> startupNews; ///< the update banner, What's New and the lesson start
    std::unique_ptr<ScanAudio> scanAudio; ///< the Scan Audio card and its chooser

    // The painted header, its hover and power switch, the Synth Section card
    std::unique_ptr<HeaderPainter> headerPainter;
    std::unique_ptr<SynthQuickStartCard> synthCard;
    std::unique_ptr<HeaderPaintControl> headerControl;

    struct SynthAdviceDeleter
    {
        void operator() (SynthAdvice*) const noexcept;
    };
    std::unique_ptr<SynthAdvice, SynthAdviceDeleter> synthAdvice;

    std::unique_ptr<DeviceStateSaver> deviceStateSaver; ///< the standalone's device set-up, kept as it changes
    std::unique_ptr<TrackpadLink> trackpadLink; ///< the trackpad engine and panel; goes before the pages it reads
    std::unique_ptr<LessonAnchors> lessonAnchors; ///< the lesson overlay's answers; goes before the roll it sets up
    std::unique_ptr<VideoLink> videoLink; ///< the video window; goes first, before the roll its hooks read

    // Keys and clicks reach the window while it paints without pause
    juce::SharedResourcePointer<platform::WindowEventPump> windowEventPump;
    bool wheelHookInstalled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};

} // namespace velmora::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/editor/EditorServices.h"
#include "ui/editor/TransportView.h"
#include "ui/platform/WindowEventPump.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::engine::recipes
{
struct Recipe;
} // namespace velmora::engine::recipes

namespace velmora::processor
{
class EditorSide;
class VelmoraAudioProcessor;
struct MpeCheckResult;
} // namespace velmora::processor

namespace velmora::ui
{
struct EditorHeader;
class EditorWindowFrame;
class LoomworkPage;
class LoomworkPageBridge;
class PianoRollEditor;
struct PageStack;
class ConfirmDialog;
struct EditorDialogs;
class ScrivetFileCommands;
class ScrivetAutosave;
class AudioExporter;
class VoiceCommands;
class RecordDrain;
class SoundPage;
class EditorMenus;
class MidiSettingsCommands;
class MidiDeviceNotices;
class ViewStateMirror;
class PlaylistPage;
class PanelWindows;
class EditorDiagnostics;
class HeaderPainter;
class HeaderPaintControl;
class SynthQuickStartCard;
class MpeCheckRun;
class SynthAdvice;
class RecipeActions;
class TrackpadLink;
class StartupNews;
class ScanAudio;
class LessonAnchors;
class Templates;
class VideoLink;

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

    static constexpr int defaultWidth = 1400;
    static constexpr int defaultHeight = 850;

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

    /** @name The hosted synth's MPE check ("Check MPE"; MpeCheckRun.cpp) */
    ///@{
    void checkHostedSynth(); ///< starts a run on a hidden copy of the synth; the results come later
    void showMpeCheckDialog(); ///< the check's dialog over the whole window
    void showMpeCheckResults (const processor::MpeCheckResult& result, const juce::String& synthName);
    void usePitchWheelOutput(); ///< MIDI out as one pitch wheel for all notes, the pill and the status line
    ///@}

    /** @name Recipes of the hosted synth (RecipeActions; VelmoraAudioProcessorEditorRecipes.cpp) */
    ///@{
    RecipeActions& getRecipes() noexcept { return *recipeActions; } ///< recording, applying, undo, the script calls
    void showRecipesMenu (juce::Rectangle<int> screenArea); ///< the Recipes pill's menu
    void handleRecipesMenuResult (int result); ///< the menu's choice, against the lists on the disk now
    void startRecipeRecording();
    void cancelRecipeRecording();
    void saveRecipeRecording(); ///< "Save Recording...": the changes in the Save Recipe dialog
    void closeRecipeSaveDialog();
    void applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe);
    bool applyRecipeToHostedSynth (const recipes::Recipe& recipe, int& added, int& skipped, juce::String& error);
    void applyHostSettings (const recipes::Recipe& recipe, int& added, int& skipped);
    void undoLastRecipe();
    void importRecipe();
    void exportRecipe (const recipes::Recipe& recipe);
    /** The extensions' recipe interface (the roll's callRecipeApi). */
    juce::var handleRecipeApiCall (const juce::String& operation, const juce::var& arguments);
    ///@}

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
    void closeHostMenuOverEditor(); ///< ends a host menu-bar menu left open over the window (where allowed)
    bool isAnyOverlayShowing() const; ///< true while any overlay card or dialog covers the window
    /** @name What's New, the update banner and the lesson start (StartupNews) */
    ///@{
    /** Opens What's New over the whole window (nothing while it is open); on News when preferNews and there are news. */
    void showWhatsNew (bool preferNews);
    bool isStartupOverlayShowing() const noexcept; ///< true while What's New is open
    void showPianoRollPage(); ///< the Piano Roll page, when the roll is not the one showing
    StartupNews& getStartupNews() noexcept { return *startupNews; }
    ///@}
    /** @name Scan Audio: a scan layer from a render of the current track or an audio file (ScanAudio) */
    ///@{
    void showScanAudio(); ///< the "Scan Audio" card over the window (only a toast while a render runs)
    void launchScanAudioChooser(); ///< the "SCAN AUDIO (Spectrogram)" chooser; its file goes to the roll's loader
    ScanAudio& getScanAudio() noexcept { return *scanAudio; }
    ///@}
    /** @name What the lesson overlay asks of the window (LessonAnchors; the roll asks through the RollLink) */
    ///@{
    /** A lesson target's area in the window's coordinates ("sound", "back", "mpe", "placeclip", "placeclip.to",
        "playlist", "closelist", "bendrange", "instrument"); empty for another key or a target that does not show. */
    juce::Rectangle<int> lessonAnchorArea (const juce::String& key) const;
    bool isLessonConditionMet (const juce::String& key) const; ///< "sound", "back", "playlist", "closelist", "trigger"
    bool isBendRangeDialogNeeded (const juce::String& key) const; ///< "bendrange" while MIDI Settings is not showing
    bool isHostedEditorShowing() const; ///< the Sound page with a hosted plug-in's editor in its view
    bool shouldLessonStandAside() const; ///< a card, the rack page or MIDI Settings (off its own step) is in the way
    juce::Rectangle<int> bendRangeDialogArea() const; ///< the showing MIDI Settings dialog's bend rows, else empty
    LessonAnchors& getLessonAnchors() noexcept { return *lessonAnchors; }
    ///@}
    /** @name Templates: a Scrivet's settings without its music (Templates) */
    ///@{
    void openTemplate(); ///< File > Templates > "Open Template..."
    void saveTemplateAs(); ///< File > Templates > "Save as Template..."
    Templates& getTemplates() noexcept { return *templates; }
    ///@}
    /** Re-places the status line over its anchor in the roll, or low over the rack page (called by the timer). */
    void placeStatusBar (bool overRackPage = false);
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

    /** @name The rack guide card over the window (VelmoraAudioProcessorEditorRackGuide.cpp) */
    ///@{
    void showRackGuide(); ///< the guide over the window with the keyboard focus; either answer closes it
    /** Takes the guide card off the window and deletes it; nothing when none is open. */
    void closeRackGuide();
    /** The online rack guide's address (a build setting, VELMORA_RACK_GUIDE_ADDRESS). */
    static const char* const rackGuideAddress;
    /** Opens an address in the default browser; tests replace it. Returns false on failure. */
    static std::function<bool (const juce::URL&)>& rackGuideLauncher();
    ///@}
    /** @name The trackpad panel and its engine (TrackpadLink) */
    ///@{
    void showTrackpadPanel(); ///< opens the panel over the window, or brings the open one to the front
    void hideTrackpadPanel(); ///< closes the panel when it is open
    void syncTrackpad(); ///< the engine's bend range, busy channels, roll key and Kit pads (every timer tick)
    TrackpadLink& getTrackpadLink() noexcept { return *trackpadLink; }
    ///@}
    /** @name The video window and the Scrivet's video (VideoLink) */
    ///@{
    void importVideo (bool chooseFile); ///< true: the "Import Video" chooser; false: shows the window
    void closeVideo (bool clearDocument); ///< closes the window; true: the Scrivet forgets the video too
    void syncVideoWindow(); ///< after a state read: the window takes the Scrivet's video, or closes without one
    VideoLink& getVideoLink() noexcept { return *videoLink; }
    ///@}

    /** Follow on or off: the roll's follow mode and the Follow button ("followScope" 2 follows by pages). */
    void setFollowPlayback (bool on);

    /** @name Where the playlist and the mixer panel live (PanelWindows.cpp) */
    ///@{
    PanelWindows& getPanelWindows() noexcept { return *panelWindows; }
    void setMixerPanelOpen (bool open);
    void setPlaylistOpen (bool open);
    bool isPlaylistOpen() const;
    bool canShowDockedPlaylist() const;
    void updatePlaylistWindow();
    void syncPlaylistVisibility();
    bool shouldFloatMixerPanel() const;
    void updateMixerPanelPlacement();
    void layoutMixerPanel();
    ///@}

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

    /** @name The performance trace and overlay (F10; EditorDiagnostics.cpp) */
    ///@{
    EditorDiagnostics& getDiagnostics() noexcept { return *diagnostics; }
    /** The rendering engine of the window ("?" without one) and the scale of the display that holds it. */
    juce::String getRendererName() const;
    double getDisplayScale() const;
    ///@}

    /** @name The painted header and the cards drawn over the window (VelmoraAudioProcessorEditorHeaderPaint.cpp) */
    ///@{
    /** Over every child: the call-out, the bevel, the performance overlay while the trace runs, the card. */
    void paintOverChildren (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override; ///< the power dot's hover message, the logo's hand cursor
    void mouseExit (const juce::MouseEvent&) override; ///< leaving the window ends both hovers
    /** The Synth Section card first, then the call-out's close mark, the power dot and the wordmark link. */
    void mouseDown (const juce::MouseEvent&) override;
    /** The master switch: off stops the preview and fades the next block out (no notes, no MIDI); on fades in. */
    void togglePower();
    /** Closes the output-mode pill's first-run call-out for good ("pillCalloutDismissed"). */
    void dismissFirstRunHint();
    void showSynthSectionCard(); ///< shows the Synth Section quick-start card over the window
    void openDesignPanel(); ///< lifts the roll's Design modal into its floating panel over the window
    HeaderPainter& getHeaderPainter() noexcept { return *headerPainter; }
    SynthQuickStartCard& getSynthCard() noexcept { return *synthCard; }
    ///@}

    /** @name The hosted synth's advice (SynthAdvice.cpp) */
    ///@{
    SynthAdvice& getSynthAdvice(); ///< made on first use
    void checkVoiceCountAdvice(); ///< the timer's once-a-second check of Vital's MPE, bend range and voices
    int peakSimultaneousNotes(); ///< the most notes of the main pattern that sound at once (kept until an edit)
    ///@}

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
    void pushViewStateToRoll();
    void writeViewStateBack();
    void writeTuningSnapBack();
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

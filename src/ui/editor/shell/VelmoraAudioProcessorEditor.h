#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/editor/header/TransportView.h"
#include "ui/editor/shell/EditorPartsForward.h"
#include "ui/editor/shell/EditorServices.h"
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
    const TransportView& getTransportView() const noexcept;
    TransportView& getTransportView() noexcept;

    /** @name The commands' parts */
    ///@{
    ScrivetFileCommands& getFiles() noexcept; ///< open, save, write, import, merge, MIDI/MPE export
    ScrivetAutosave& getAutosave() noexcept; ///< the autosaves, on the timer's ticks
    AudioExporter& getAudioExporter() noexcept; ///< the audio export, the Export panel
    VoiceCommands& getVoice() noexcept; ///< voice input, voice record, the voice settings window
    SoundPage& getSoundPage() noexcept; ///< the Sound page's commands and state
    PlaylistPage& getPlaylistPage() noexcept; ///< the docked playlist, the playback mode, the edited pattern
    EditorMenus& getMenus() noexcept; ///< the header's menus and the New Scrivet question
    MidiSettingsCommands& getMidiSettings() noexcept; ///< MIDI Settings, the MPE cards
    MpeCheckRun& getMpeCheck() noexcept; ///< the hosted synth's MPE check and its dialog
    MidiDeviceNotices& getMidiDeviceNotices() noexcept; ///< first-run inputs, device log
    ViewStateMirror& getViewStateMirror() noexcept; ///< the view between roll and processor
    ///@}

    /** MIDI out as one pitch wheel for all notes (the MPE check's answer): the pill and the layout follow. */
    void usePitchWheelOutput();

    RecipeActions& getRecipes() noexcept; ///< recording, applying, undo, the script calls

    /** @name What the commands ask of the world around the window (EditorServices.h) */
    ///@{
    using ChooserRequest = EditorServices::ChooserRequest;
    using ChooserResult = EditorServices::ChooserResult;
    using OpenChoiceResult = EditorServices::OpenChoiceResult;
    EditorServices& getServices() noexcept; ///< the window's own unless a test installed others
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
    EditorWindowFrame& getWindowFrame() noexcept;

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
    EditorHeader& getHeader() noexcept;
    /** The one-shot jobs after the window opened, which its timer runs. */
    EditorStartupJobs& getStartupJobs() noexcept;
    OutputModePill* getOutputModePill() noexcept; ///< the header's output pill
    /** Takes the host's factor: the frame applies host x user scale; the window keeps its physical size. */
    void setScaleFactor (float newHostScale) override;
    /** Shows page 0 (Piano Roll) or 1 (Sound); stores it in the Scrivet's "uiTab". */
    void setEditorView (Page page);
    Page getCurrentPage() const noexcept;
    /** The loaded sound's name; the page switch shows it while the Piano Roll page is current. */
    void setSoundName (const juce::String& name);
    const juce::String& getSoundName() const noexcept;
    void updateViewSwitchTip(); ///< shows, places or hides the tip that points at the page switch
    /** The "Plugin Scan Paths" menu over the hosted view's settings button (PluginScanPathsMenu.cpp). */
    void showPluginScanPaths();
    /** Queues a toast that the roll shows once the Piano Roll page is current. */
    void queueRollToast (const juce::String& title, const juce::String& text);
    bool isAnyOverlayShowing() const; ///< true while any overlay card or dialog covers the window
    void showPianoRollPage(); ///< the Piano Roll page, when the roll is not the one showing
    StartupNews& getStartupNews() noexcept; ///< the update banner, What's New, lessons
    FolderMoveNotice& getFolderMoveNotice() noexcept; ///< the notice of the start-up folder move
    bool isStartupOverlayShowing() const noexcept; ///< What's New is open (false before its part exists)
    ScanAudio& getScanAudio() noexcept; ///< the Scan Audio card and its chooser
    /** The lesson overlay's answers (the roll asks through the RollLink). */
    LessonAnchors& getLessonAnchors() noexcept;
    const LessonAnchors& getLessonAnchors() const noexcept;
    Templates& getTemplates() noexcept; ///< a Scrivet's settings without its music
    /** The status anchor in roll coordinates; an empty rectangle hides the status line. */
    void setStatusAnchor (juce::Rectangle<int> anchorInRoll) noexcept;
    /** Painting reports where the title block and the wordmark end. */
    void setTitleMeasurements (float newTitleEnd, float newLogoEnd);
    /** The area below the header (and banner and docked playlist) that the current page fills. */
    juce::Rectangle<int> getPageArea() const noexcept;
    /** A question over the whole window (it replaces the current alert); onAnswer takes the answer. */
    void showInWindowConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer);
    /** The cards and dialogs over the window, one slot each. */
    EditorDialogs& getDialogs() noexcept;

    TrackpadLink& getTrackpadLink() noexcept; ///< the trackpad panel and its engine
    VideoLink& getVideoLink() noexcept; ///< the video window and the Scrivet's video

    /** Follow on or off: the roll's follow mode and the Follow button ("followScope" 2 follows by pages). */
    void setFollowPlayback (bool on);

    /** Where the playlist and the mixer panel live. */
    PanelWindows& getPanelWindows() noexcept;

    PianoRollEditor& getPianoRoll() noexcept;
    LoomworkPage& getLoomworkPage() noexcept;
    /** The pages below the header and their components. */
    PageStack& getPages() noexcept;
    LoomworkPageBridge& getLoomworkBridge() noexcept;
    RollLink& getRollLink() noexcept;
    RecordDrain& getRecordDrain() noexcept;
    bool isStandaloneWrapper() const;
    EditorSide& getSide() noexcept { return side; } ///< what the window asks of the processor

    /** Runs one tick of the window's timer at once, as the timer itself would (tests drive it this way). */
    void runTimerTick() { timerCallback(); }
    /** The timer's period in milliseconds (33 at 30 Hz, 16 at 60 Hz; 0 while stopped). */
    int getTimerPeriodMs() const noexcept;
    /** The status line's text as the timer last set it, and whether it shows. */
    juce::String getStatusLineText() const;
    bool isStatusLineShown() const;

    /** The performance trace and overlay (F10), the renderer's name and the display's scale. */
    EditorDiagnostics& getDiagnostics() noexcept;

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
    HeaderPainter& getHeaderPainter() noexcept;
    /** The power switch and the Design panel's lift (HeaderPaintControl). */
    HeaderPaintControl& getHeaderControl() noexcept;
    SynthQuickStartCard& getSynthCard() noexcept;
    ///@}

    SynthAdvice& getSynthAdvice(); ///< the hosted synth's advice, made on first use

private:
    void timerCallback() override;
    /** The window-wide keys taken before the pages' (VelmoraAudioProcessorEditorDiagnostics.cpp). */
    bool handleWindowKey (const juce::KeyPress& key);
    void attachTraceKeys (bool attach); ///< puts the trace's keys before the roll's own, or takes them away

    /** The timer's steps and the state they keep between ticks, made at the first tick
        (VelmoraAudioProcessorEditorTimer.cpp). */
    class TimerSteps;
    struct TimerStepsDeleter
    {
        void operator() (TimerSteps*) const noexcept;
    };
    std::unique_ptr<TimerSteps, TimerStepsDeleter> timerSteps;

    /** The output-mode pill follows the MIDI output settings (each tick, and at the MPE check's answer). */
    void updateOutputModePill();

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

    EditorSide& side;

    class WindowServices;
    struct SynthAdviceDeleter
    {
        void operator() (SynthAdvice*) const noexcept;
    };

    /** The window's parts and its own state, in the order they are made and the reverse of the order they go
        (VelmoraAudioProcessorEditorParts.h). */
    struct Parts;
    struct PartsDeleter
    {
        void operator() (Parts*) const noexcept;
    };
    std::unique_ptr<Parts, PartsDeleter> parts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};

} // namespace velmora::ui

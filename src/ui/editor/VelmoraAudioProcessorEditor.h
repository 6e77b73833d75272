#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/EditorServices.h"
#include "ui/editor/LoomworkPageBridge.h"
#include "ui/editor/TransportView.h"
#include "ui/lessons/UpdateBanner.h"
#include "ui/platform/WindowEventPump.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class VelmoraAudioProcessor;
} // namespace velmora::processor

namespace velmora::ui
{
struct EditorHeader;
class EditorWindowFrame;
class LoomworkPage;
class PianoRollEditor;
struct PageStack;
class ConfirmDialog;
struct EditorDialogs;
class ScrivetFileCommands;
class ScrivetAutosave;
class AudioExporter;
class VoiceCommands;
class SoundPage;
class EditorMenus;
class MidiSettingsCommands;
class PlaylistPage;
class PanelWindows;
class EditorDiagnostics;
class HeaderPainter;
class SynthQuickStartCard;

/** The Velmora plug-in window: a header across the top and two pages below it, the Piano Roll page (the roll,
    with the docked playlist above it and the mixer panel floating over it) and the Sound page.

    The editor keeps the window, the pages, the header and the timer, and holds its parts through forward-declared
    pointers: the header's widgets (EditorHeader), the pages (PageStack: a component each for the roll, playlist,
    Sound page, rack and mixer), the window's frame (EditorWindowFrame), the cards over it (EditorDialogs) and the
    commands' parts (files, autosave, audio export, voice, menus, MIDI settings). It places them in
    resized() (VelmoraAudioProcessorEditorLayout.cpp) and switches the pages (VelmoraAudioProcessorEditorPages.cpp);
    construction and teardown are in VelmoraAudioProcessorEditorConstruction.cpp, the nested parts in
    VelmoraAudioProcessorEditorNested.h. The timer reads the processor's transport into one TransportView. The
    commands' dialogs, alerts and notices go through EditorServices, so that a test can answer them itself.
*/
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

    /** The window holds the keyboard focus until a page's component takes it; on the Piano Roll page its keys
        go to the roll, as the docked playlist's do (save, undo, redo and the roll's commands).
    */
    bool keyPressed (const juce::KeyPress& key) override;

    /** A window that opens takes the keyboard focus itself (a top-level window wants it): focus that lands on a
        component around the editor comes down to the editor, so its keys work before anything is clicked.
    */
    void globalFocusChanged (juce::Component* focused) override;

    /** The processor's transport, loop and metre as the timer last read them. */
    const TransportView& getTransportView() const noexcept { return transport; }
    TransportView& getTransportView() noexcept { return transport; }

    static constexpr int defaultWidth = 1400;
    static constexpr int defaultHeight = 850;

    /** @name The commands' parts */
    ///@{
    /** Open, save, write, import, merge and the MIDI and MPE exports (ScrivetFileCommands.cpp). */
    ScrivetFileCommands& getFiles() noexcept { return *files; }
    /** The autosaves, on the timer's ticks (ScrivetAutosave.cpp). */
    ScrivetAutosave& getAutosave() noexcept { return *autosave; }
    /** The audio export and the roll's Export panel (AudioExporter.cpp). */
    AudioExporter& getAudioExporter() noexcept { return *audioExporter; }
    /** Voice input, voice record and the voice settings window (VoiceCommands.cpp). */
    VoiceCommands& getVoice() noexcept { return *voice; }
    /** The Sound page's commands and state (SoundPage.cpp). */
    SoundPage& getSoundPage() noexcept;
    /** The docked playlist, the playback mode and the edited pattern (PlaylistPage.cpp). */
    PlaylistPage& getPlaylistPage() noexcept;
    /** The header's menus and the New Scrivet question (EditorMenus.cpp). */
    EditorMenus& getMenus() noexcept { return *menus; }
    /** The MIDI Settings dialog and the MPE cards (MidiSettingsCommands.cpp). */
    MidiSettingsCommands& getMidiSettings() noexcept { return *midiSettings; }
    ///@}

    /** @name What the commands ask of the world around the window (EditorServices.h) */
    ///@{
    using ChooserRequest = EditorServices::ChooserRequest;
    using ChooserResult = EditorServices::ChooserResult;
    using OpenChoiceResult = EditorServices::OpenChoiceResult;

    /** The services in use: the window's own unless a test installed others. */
    EditorServices& getServices() noexcept { return *services; }

    /** The window's own services (a test's services fall back on them). */
    EditorServices& getWindowServices() noexcept;

    /** Installs services to answer instead of the window's (not owned; they must outlive their use); nullptr
        brings back the window's own. */
    void setServices (EditorServices* replacement) noexcept;
    ///@}

    class PillCalloutHit;
    class OutputModePill;
    class StatusBar;
    class SmartZOrderListener;
    class RollLink;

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

    /** Takes the host's factor: the frame applies host x user scale; the window keeps its physical size. */
    void setScaleFactor (float newHostScale) override;

    /** Shows page 0 (Piano Roll) or 1 (Sound); stores it in the Scrivet's "uiTab". */
    void setEditorView (Page page);
    Page getCurrentPage() const noexcept { return currentPage; }

    /** The loaded sound's name; the page switch shows it while the Piano Roll page is current. */
    void setSoundName (const juce::String& name);
    const juce::String& getSoundName() const noexcept { return soundName; }

    /** Shows, places or hides the tip that points at the page switch. */
    void updateViewSwitchTip();

    /** Queues a toast that the roll shows once the Piano Roll page is current. */
    void queueRollToast (const juce::String& title, const juce::String& text);

    /** Ends a host menu-bar menu left open over the window (only where the system allows it). */
    void closeHostMenuOverEditor();

    /** True while any overlay card or dialog covers the window. */
    bool isAnyOverlayShowing() const;

    /** Re-places the status line over its anchor (called by the timer). */
    void placeStatusBar();

    /** The status anchor in roll coordinates; an empty rectangle hides the status line. */
    void setStatusAnchor (juce::Rectangle<int> anchorInRoll) noexcept { statusAnchor = anchorInRoll; }

    /** Painting reports where the title block and the wordmark end; a change of more than a pixel posts
        a new layout pass. */
    void setTitleMeasurements (float newTitleEnd, float newLogoEnd);

    /** The area below the header (and banner and docked playlist) that the current page fills. */
    juce::Rectangle<int> getPageArea() const noexcept { return pageArea; }

    /** A question over the whole window (it replaces the current alert); onAnswer takes the answer. */
    void showInWindowConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer);

    /** The cards and dialogs over the window, one slot each. */
    EditorDialogs& getDialogs() noexcept { return *dialogs; }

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

    /** The power dot's hover message, the wordmark link's hand cursor. */
    void mouseMove (const juce::MouseEvent&) override;

    /** Leaving the window ends the power dot's and the wordmark's hover. */
    void mouseExit (const juce::MouseEvent&) override;

    /** The Synth Section card first, then the call-out's close mark, the power dot and the wordmark link. */
    void mouseDown (const juce::MouseEvent&) override;

    /** The master switch: off stops the preview and fades the next block out (no notes, no MIDI); on fades in. */
    void togglePower();

    /** Closes the output-mode pill's first-run call-out for good ("pillCalloutDismissed"). */
    void dismissFirstRunHint();

    /** Shows the Synth Section quick-start card over the window. */
    void showSynthSectionCard();

    /** Lifts the roll's Design modal into its floating panel over the window. */
    void openDesignPanel();

    HeaderPainter& getHeaderPainter() noexcept { return *headerPainter; }
    SynthQuickStartCard& getSynthCard() noexcept { return *synthCard; }
    ///@}

private:
    /** The rack step switches between the rack page and the hosted synth's view. */
    friend class LoomworkPageBridge;

    void timerCallback() override;

    /** The window-wide keys the editor takes before its pages: F10 and "c" of the trace, F11 and Escape of full
        screen (VelmoraAudioProcessorEditorDiagnostics.cpp). */
    bool handleWindowKey (const juce::KeyPress& key);
    /** Puts the trace's keys before the roll's own (a key listener of the roll), or takes them away. */
    void attachTraceKeys (bool attach);

    /** The timer's own state: last-seen copies, tick counters and stamps (defined with the timer). */
    struct TimerState;
    struct TimerStateDeleter
    {
        void operator() (TimerState*) const noexcept;
    };
    std::unique_ptr<TimerState, TimerStateDeleter> timerState;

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
    std::unique_ptr<EditorMenus> menus;
    std::unique_ptr<MidiSettingsCommands> midiSettings;

    juce::String soundName { "Sound" };
    Page currentPage = Page::pianoRoll;
    std::unique_ptr<EditorWindowFrame> windowFrame;

    // The processor's transport, loop and metre as the timer last read them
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
    std::unique_ptr<LoomworkPageBridge> loomworkBridge; ///< the page's host: snapshots and rack actions
    std::unique_ptr<SmartZOrderListener> smartZOrderListener;

    // The cards and dialogs over the whole window
    std::unique_ptr<EditorDialogs> dialogs;

    // The playlist's pop-out window and the mixer panel's own window
    std::unique_ptr<PanelWindows> panelWindows;

    // The performance trace and overlay (after the pages: it reads the roll until it goes)
    std::unique_ptr<EditorDiagnostics> diagnostics;

    UpdateBanner updateBanner;

    // The painted header, its hover flags and the last power switch; the Synth Section card
    std::unique_ptr<HeaderPainter> headerPainter;
    std::unique_ptr<SynthQuickStartCard> synthCard;
    bool logoHovered = false, powerDotHovered = false;
    juce::uint32 lastPowerToggleMs = 0;
    bool powerOffPending = false;
    juce::Rectangle<float> postedCalloutArea;
    bool pluginHiddenForDesign = false;
    void wireHeaderPainting();
    void completePowerOff();

    // Keys and clicks reach the window while it paints without pause
    juce::SharedResourcePointer<platform::WindowEventPump> windowEventPump;
    bool wheelHookInstalled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};

} // namespace velmora::ui

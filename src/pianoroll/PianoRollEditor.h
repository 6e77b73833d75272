#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "GrooveSettings.h"
#include "app/PlayheadPicture.h"
#include "model/CCAutomationLane.h"
#include "model/NoteSequence.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class VelmoraAudioProcessor;

// Floating tool windows and overlays the canvas owns (defined with their own features)
class ArpDialog;
class ChopDialog;
class EquationDialog;
class ExpressionToolDialog;
class ExtensionPanel;
class GrooveDialog;
class JoinSettingsDialog;
class KeyboardMidiDialog;
class LFODialog;
class MidiTriggerDialog;
class PitchSimplifyDialog;
class QuantizeDialog;
class RampDialog;
class RhythmDialog;
class ScaleHighlightDialog;
class SimplifyDialog;
class StrumDialog;
class TuneDialog;
class TuneFromPanel;
class TutorialOverlay;
class UnisonDialog;

/**
    The note-editing canvas of the Piano Roll page.

    One self-drawn component: grid, keys, rulers, notes and most in-canvas panels are painted by
    the canvas itself. It keeps plain pointers to the note store and the processor and a working
    copy of the notes; it never owns either.

    The class is large and split across files by concern: construction, layout, toasts, geometry
    (pitch, rows, y, beats, x), view state (zoom, scroll limits, key, song extent), time snapping
    and pitch snapping.

    The owner (the main editor) assigns the callback members right after construction; each one
    may stay empty, and the canvas calls one only when it is set.
*/
class PianoRollEditor
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** Builds a canvas on the pattern store it edits (the store must outlive the canvas).

        Reads its start-up options from the settings, installs the process-wide theme-name provider
        and colour override hook (the last canvas built wins) and starts its timer at 33 ms.
    */
    explicit PianoRollEditor (NoteSequence& store);
    ~PianoRollEditor() override;

    //==============================================================================
    // Owner callbacks (assigned by the main editor; any of them may be empty)
    std::function<juce::Rectangle<int> (const juce::String&)> getEditorAnchorBounds;
    std::function<bool (const juce::String&)> isEditorStepReached;
    std::function<bool (const juce::String&)> isEditorAnchorHidden;
    std::function<bool()> isSoundPageReady;
    std::function<bool()> isEditorDialogOpen;
    std::function<juce::Rectangle<int>()> getBendRangeAnchorBounds;
    std::function<std::uint64_t (bool redo)> getArrangementHistoryStamp;
    std::function<void (bool redo)> stepArrangementHistory;
    std::function<void (double beat)> onTogglePlayback;
    std::function<void (int choice)> onExportMidi;
    std::function<void()> onExportAudio;
    std::function<juce::String()> getExportEstimate;
    std::function<void (const juce::File&)> onOpenScrivetFile;
    std::function<bool (const std::vector<NoteData>&, double startBeat, double lengthBeats)> onStartPreview;
    std::function<void()> onStopPreview;
    std::function<bool()> isPreviewPlaying;
    std::function<void()> onSaveScrivet;
    std::function<void()> onSaveScrivetAs;
    std::function<void()> onTogglePluginWindow;
    std::function<void()> onToggleFullscreen;
    std::function<bool()> isFullscreen;
    std::function<void()> onArrangementChanged;
    std::function<void (int patternId)> onSelectPattern;
    std::function<bool (int slot)> onSelectPatternSlot;
    std::function<bool (const juce::KeyPress&)> forwardKeyToEditor;
    std::function<void (bool timeline)> onPlaybackScopeChanged;
    std::function<void()> onShowPlaylist;
    std::function<juce::var (const juce::String& call, const juce::var& args)> onRecipeApiCall;
    std::function<void()> onShowMidiSettings;
    std::function<void()> onRequestEditorLayout;
    std::function<juce::StringArray()> getRackMacroNames;
    std::function<void (int index)> onAddMacroLane;
    std::function<void()> onShowTrackpad;
    std::function<void (juce::Rectangle<int>)> placeEditorOverlay;

    //==============================================================================
    // Start-up state read from the settings
    /** True when the quick-start prompt should be offered (the main editor asks once after opening). */
    bool isQuickStartPending() const noexcept { return quickStartPending; }

    /** Records that the quick-start prompt has been shown: no canvas of this process offers it again. */
    void markQuickStartShown() noexcept;

    /** Whether the release notes had been seen before this process started (read once per process). */
    bool wereReleaseNotesSeenBefore() const noexcept { return releaseNotesSeenBefore; }

    /** Loads the playhead picture named by the setting "playheadImageFile"; an empty setting (or a
        file that does not load) leaves the built-in playhead.
    */
    void restorePlayheadImage();

    bool isQuickBarCollapsed() const noexcept { return quickBarCollapsed; }
    bool isScanAnchorSnapOn() const noexcept { return scanAnchorSnap; }

    //==============================================================================
    // Layout
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    /** The rectangle the floating tool windows are kept inside: below the header, left of the side
        column (52 px x UI scale wide); a width or height below 2 becomes 1.
    */
    juce::Rectangle<int> getPanelArea() const;

    /** Recomputes the header bands from the UI scale and the navigation bar flags. */
    void computeHeaderHeight();

    /** Header bands, from the top: the top band (rulerHeight), the navigation bar (navBarHeight,
        0 while hidden or collapsed) and the band directly above the note area (headerStripHeight)
        that holds the beat numbers. All rectangles are clipped to the component and never negative.
    */
    juce::Rectangle<int> getHeaderBounds() const noexcept;
    juce::Rectangle<int> getTopBandBounds() const noexcept;
    juce::Rectangle<int> getNavBarBounds() const noexcept;
    juce::Rectangle<int> getRulerBounds() const noexcept;

    /** The piano key column left of the note area, from the header down to the bottom bar. */
    juce::Rectangle<int> getKeyColumnBounds() const noexcept;

    /** The band between the note area and the bottom bar that the expression dock slides into. */
    juce::Rectangle<int> getLanesAreaBounds() const noexcept;

    /** The bar along the bottom edge. */
    juce::Rectangle<int> getBottomBarBounds() const noexcept;

    /** Removes a child window from the canvas at once and deletes it later on the message thread,
        never inside the call (a window may call this from its own button). An empty slot is left alone.
    */
    template <typename ChildType>
    void releaseChildAsync (std::unique_ptr<ChildType>& slot)
    {
        if (slot == nullptr)
            return;

        std::shared_ptr<ChildType> child (slot.release());

        if (const int index = getIndexOfChildComponent (child.get()); index >= 0)
            removeChildComponent (index);

        juce::MessageManager::callAsync ([child]() mutable { child.reset(); });
    }

    //==============================================================================
    // Toasts: one card at a time over the middle of the canvas
    /** Shows a toast; level > 0 adds 2 s at full opacity per unit and a close mark. Replaces any toast. */
    void showToast (const juce::String& title, const juce::String& text, float level = 0.0f);

    /** One tick of the toast (the editor's 30 Hz timer): holds, then fades and slides up, then hides. */
    void advanceToast();

    /** Hides the toast at once (the close mark). */
    void hideToast();

    /** Opacity the toast card is drawn with: min (1, toastLife), 0 while hidden. */
    float getToastOpacity() const noexcept;

    /** The pattern store the canvas edits. */
    NoteSequence* getNoteSequence() const noexcept { return noteStore; }

    /** Refreshes the working copy of the notes when the store has published a change. */
    void syncNotesFromStore();

    //==============================================================================
    // Geometry: pitch, rows, y, beats and x
    float getRowHeight() const noexcept;
    float getVisibleRowCount() const noexcept;
    float getVisibleBeatCount() const noexcept;
    float getPixelsPerBeat() const noexcept;
    float getHeightAsFloat() const noexcept { return (float) getHeight(); }
    juce::Rectangle<float> getNoteArea() const noexcept;

    double pitchToRowPosition (double pitch) const noexcept;
    double rowPositionToPitch (double row) const noexcept;
    int rowIndexToNoteNumber (int rowIndex) const noexcept;

    float pitchToY (double pitch) const noexcept;
    float noteNumberToY (int noteNumber) const noexcept;
    double yToPitch (float y) const noexcept;
    int yToNoteNumber (float y) const noexcept;

    float pitchSpanToHeight (double pitch, double span) const noexcept;
    double heightToPitchSpan (double pitch, float height) const noexcept;
    float pitchSpanToHeightLinear (double span) const noexcept;
    double heightToPitchSpanLinear (float height) const noexcept;

    float beatToX (double beat) const noexcept;
    double xToBeat (float x) const noexcept;

    bool usesEdoGrid() const noexcept;
    double getEdoStepSemitones() const noexcept;
    double getEdoReferencePitch() const noexcept;
    double snapPitchToEdo (double pitch) const noexcept;
    double snapPitchOffsetToEdo (double basePitch, double offset) const noexcept;

    /** Scrolls the view a little when a drag reaches an edge of the note area. */
    void autoScrollAtEdges (float x, float y, bool horizontalOnly);

    /** Replaces the scale fold: only the listed pitches (top row first, strictly descending)
        are shown. An empty or invalid list switches the fold off.
    */
    void setFoldedRows (const std::vector<int>& pitchesTopFirst);

    //==============================================================================
    // View state, scroll limits, key and song extent
    void setView (float scrollX, float scrollY, float zoomX, float zoomY);
    float clampVerticalScroll (float y) const noexcept;
    float getHorizontalScrollMargin() const;
    float clampHorizontalScroll (float x, float maxScroll) const;
    float getMaxZoomX() const noexcept;
    int getRowCount() const noexcept;

    void setKeyAndScale (bool highlight, int root, int mode, bool flats);
    std::uint16_t getScaleMask() const noexcept;

    double getBeatsPerBar() const noexcept;
    double getBeatUnitLength() const noexcept;
    double getSongLengthBeats() const noexcept;
    bool hasSongEndHandle() const noexcept { return hasSongLength || ! songUnbounded; }
    bool isSongBounded() const noexcept { return ! songUnbounded; }

    float getViewScrollX() const noexcept { return scrollBeat; }
    float getViewScrollY() const noexcept { return scrollRow; }
    float getViewZoomX() const noexcept { return horizontalZoom; }
    float getViewZoomY() const noexcept { return verticalZoom; }

    bool getScaleHighlight() const noexcept { return scaleHighlightEnabled; }
    int getScaleRoot() const noexcept { return keyRoot; }
    int getScaleMode() const noexcept { return scaleIndex; }
    bool getScaleFlats() const noexcept { return spellWithFlats; }

    bool getScaleKeyChosen() const noexcept { return scaleKeyChosen; }
    void setScaleKeyChosen (bool chosen) noexcept { scaleKeyChosen = chosen; }
    bool getScaleLock() const noexcept { return scaleLockEnabled; }
    void setScaleLock (bool on) noexcept { scaleLockEnabled = on; }
    bool getLiveScaleLock() const noexcept { return liveScaleLock; }
    void setLiveScaleLock (bool on) noexcept { liveScaleLock = on; }
    bool getScaleFold() const noexcept { return scaleFold; }
    void setScaleFold (bool on);
    bool getScalePredictor() const noexcept { return scalePredictor; }
    void setScalePredictor (bool on) noexcept { scalePredictor = on; }

    bool isExpressionPanelOpen() const noexcept { return exprPanelOpen; }
    /** Opens or closes the expression panel without its animation (a restored panel shows at once). */
    void setExpressionPanelOpen (bool open) noexcept
    {
        exprPanelOpen = open;
        exprPanelAnim = open ? 1.0f : 0.0f;
    }
    float getExpressionPanelAnimation() const noexcept { return exprPanelAnim; }

    int getCurrentTool() const noexcept { return currentTool; }
    void setCurrentTool (int tool) noexcept { currentTool = tool; }
    bool isCleanUi() const noexcept { return cleanUi; }
    void setCleanUi (bool on) noexcept { cleanUi = on; }

    /** The Quick Ramp tool's two numbers and two switches. */
    struct QuickRampSettings
    {
        double depth = 0.0, time = 0.0;
        bool extend = false, toEnd = false;
    };
    const QuickRampSettings& getQuickRampSettings() const noexcept { return quickRamp; }
    void setQuickRampSettings (const QuickRampSettings& settings) noexcept { quickRamp = settings; }

    /** The Strum tool's amount, direction and keep switch. */
    struct StrumSettings
    {
        double amount = 0.0;
        int direction = 0;
        bool keep = false;
    };
    const StrumSettings& getStrumSettings() const noexcept { return strum; }
    void setStrumSettings (const StrumSettings& settings) noexcept { strum = settings; }

    double getNoteLengthSetting() const noexcept { return noteLengthSetting; }
    void setNoteLengthSetting (double beats) noexcept { noteLengthSetting = beats; }
    int getKeyboardOctave() const noexcept { return keyboardOctave; }
    void setKeyboardOctave (int octave) noexcept { keyboardOctave = octave; }
    int getToolFlags() const noexcept { return toolFlags; }
    void setToolFlags (int newFlags) noexcept { toolFlags = newFlags; }

    void setTimeSignature (int numerator, int denominator) noexcept;
    void setSongLength (bool isSet, double beats) noexcept;
    void setSongUnbounded (bool unbounded) noexcept { songUnbounded = unbounded; }

    //==============================================================================
    // Time snapping
    int getGridDivisionsPerBeat() const;
    double getGridStepBeats() const;
    double snapBeatToGrid (double beat) const;
    double snapBeat (double beat, bool bypass) const;
    double snapBeatClamped (double beat, bool bypass) const;

    void setGridDivision (int choice, bool triplet, bool dotted) noexcept;
    int getGridDivisionChoice() const noexcept { return gridDivisionChoice; }
    bool isTripletGrid() const noexcept { return tripletGrid; }
    bool isDottedGrid() const noexcept { return dottedGrid; }
    void setTimeSnapEnabled (bool on) noexcept { timeSnapEnabled = on; }
    bool isTimeSnapEnabled() const noexcept { return timeSnapEnabled; }
    /** Takes the groove for the grid and hands its swing, tighten, divisions and active flag to the store. */
    void setGrooveSettings (const GrooveSettings& settings);
    const GrooveSettings& getGrooveSettings() const noexcept { return groove; }

    //==============================================================================
    // Pitch snapping and bend values
    bool isPitchInScale (int pitch) const noexcept;
    int snapPitchToScale (int pitch) const noexcept;
    double snapPitchOffsetToScale (int basePitch, double offset) const noexcept;
    double clampPitchOffsetForNote (int noteId, double offset) const noexcept;
    void chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept;
    std::pair<int, double> edoTransposedPitch (const NoteData& note, int steps) const noexcept;
    double yToRowCentrePitch (float y) const noexcept;
    bool isOutsideNoteRows (float y) const noexcept;
    double getBendUnitsPerSemitone() const noexcept;
    int pitchBendValueAt (const NoteData& note, double t) const;

    void setPitchSnapEnabled (bool on) noexcept { pitchSnapEnabled = on; }
    bool isPitchSnapEnabled() const noexcept { return pitchSnapEnabled; }
    void setEdoGrid (int divisions, double referencePitch) noexcept;
    void setChordBassOptions (bool addBass, bool bassBelow) noexcept;

    //==============================================================================
    // Status line, playback clock and small services
    /** Shows text on the status line for durationMs milliseconds; replaces any message at once. */
    void showStatusMessage (const juce::String& text, int durationMs);

    /** The status message while it lasts, read by the editor's timer; the first reading at or
        after the expiry clears it and returns an empty string.
    */
    juce::String getStatusMessage();

    /** Shows a message as if the millisecond counter read nowMs. */
    void showStatusMessageAt (const juce::String& text, int durationMs, juce::uint32 nowMs);

    /** The same reading at a given millisecond counter value (wrap-safe). */
    juce::String getStatusMessageAt (juce::uint32 nowMs);

    /** The millisecond counter value at which the current message ends. */
    juce::uint32 getStatusExpiry() const noexcept { return statusExpiry; }

    /** The in-canvas panels that take the mouse, wheel and keys while they are open. */
    enum class InCanvasPanel
    {
        preferences,
        aiConnect,
        mpeDefaults,
        mpeRecord,
        tuningSnap,
        setPitch,
        playbackSettings,
        exportPanel,
        stretchBpm,
        adjustTiming,
        count
    };

    /** Called by each panel as it opens and closes. */
    void setInCanvasPanelOpen (InCanvasPanel panel, bool open) noexcept;

    /** True while any in-canvas panel is open: the guard of the mouse, wheel and key handlers. */
    bool isOverlayOpen() const noexcept { return openPanels.any(); }

    void setPlayheadBeat (double beat) noexcept { playheadBeat.exchange (beat); }
    double getPlayheadBeat() const noexcept { return playheadBeat.load(); }

    /** Sets the transport flag and the rate of the roll's animation timer. */
    void setPlaybackRunning (bool running);
    bool isPlaybackRunning() const noexcept { return playing.load(); }

    /** Interval of the roll's animation timer in milliseconds; 0 while it is stopped. */
    int getAnimationTimerInterval() const noexcept { return animationTimerMs; }

    /** Stops the roll's animation timer (the timer calls it when nothing animates). */
    void stopAnimationTimer() noexcept { animationTimerMs = 0; }

    /** The beat playback starts from: the cursor, kept inside the loop when the loop is on. */
    double getPlayStartBeat() const noexcept;

    void setPlayCursor (double beat) noexcept { cursorBeat = beat; }
    double getPlayCursor() const noexcept { return cursorBeat; }
    void setLoopRange (bool on, double start, double end) noexcept;

    bool isTransientMarkShown() const noexcept { return transientMarksShown; }
    bool isColumnRepaintSkipped() const noexcept { return skipColumnRepaint; }

    /** Smallest start and largest end of the selected notes still in the store; false when none. */
    bool getSelectionBeatRange (double& start, double& end) const;

    /** The note's pitch relative to the pitch grid's reference (0 for 12 divisions or fewer than 2). */
    double getEdoReferenceOffset (const NoteData& note) const noexcept;

    /** One point of the live voice trail. */
    struct VoiceTrailPoint
    {
        float beat = 0.0f, pitch = 0.0f, level = 0.0f, laneValue = 0.0f;
        float pressure = 0.0f, slide = 0.0f, pan = 0.0f;
    };

    static constexpr size_t maxVoiceTrailPoints = 8192;

    /** Stores the live voice reading and repaints the key column when it changed. */
    void setLiveVoicePitch (float pitch, float level);
    float getLiveVoicePitch() const noexcept { return liveVoicePitch; }
    float getLiveVoiceLevel() const noexcept { return liveVoiceLevel; }

    void beginVoiceTrail (int laneKind);
    void addVoiceTrailPoint (double beat, float pitch, float level, float laneValue, int laneKind, float pressure,
                             float slide, float pan);
    const std::vector<VoiceTrailPoint>& getVoiceTrail() const noexcept { return voiceTrail; }
    int getVoiceTrailLaneKind() const noexcept { return voiceTrailLaneKind; }

    /** The gamepad's cursor on the roll, moved by one stick. */
    struct GamepadCursor
    {
        double beat = 0.0;
        double pitch = 60.0;
        bool active = false;
        std::int64_t lastMoveMs = 0;
        int note = 60;
        float phase = 0.0f;

        /** One gamepad poll at the wall-clock time nowMs; stickRecordEnabled gates the movement. */
        void update (float x, float y, double firstVisibleBeat, double lastVisibleBeat, double lowVisiblePitch,
                     double highVisiblePitch, double speed, bool stickRecordEnabled, std::int64_t nowMs);
    };

    /** Takes the grid opacity of the current theme (or the user's value for it) and clears the
        theme manager's changed flag.
    */
    void refreshThemeMetric();
    float getGridOpacity() const noexcept { return gridOpacity; }

    //==============================================================================
    // Working copy: the derived pitch-row mask and the design source note
    /** True when a note of the working copy touches MIDI row n (0..127). */
    bool isPitchRowUsed (int noteNumber) const noexcept;

    //==============================================================================
    // Model links (plain pointers; the canvas never deletes them)
    NoteSequence* noteStore = nullptr;
    VelmoraAudioProcessor* processor = nullptr;

    // Working copy of the pattern's notes
    std::vector<NoteData> notes;
    std::vector<CCAutomationLane> ccLanes;
    std::int64_t notesVersion = -1;
    std::array<std::uint64_t, 2> usedPitchRows {};

    // The note whose design is edited and applied to other notes
    int designSourceNoteId = -1;
    NoteSequence* designSourceStore = nullptr;
    NoteData designSourceNote;
    bool designSourceNoteValid = false;

    // Playback cursor and loop
    double cursorBeat = 0.0;
    bool loopOn = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    float gridOpacity = 0.65f;

    // Flags read by the editor's timer
    bool transientMarksShown = false;
    bool skipColumnRepaint = false;

    // Live voice
    float liveVoicePitch = -1.0f;
    float liveVoiceLevel = -1.0f;
    std::vector<VoiceTrailPoint> voiceTrail;
    int voiceTrailLaneKind = -1;

    // Selection and tool
    int primarySelectedId = -1;
    std::set<int> selectedNoteIds;
    int currentTool = 0;

    // View
    float horizontalZoom = 2.0f;
    float verticalZoom = 5.12f;
    float scrollBeat = 0.0f;
    float scrollRow = 55.0f;
    int timelineBeats = 64;
    int keyboardWidth = 46;
    int headerHeight = 88;
    int bottomBarHeight = 40;
    bool dockOpen = false;
    float dockSlide = 0.0f;
    int dockHeight = 150;
    bool rowTableActive = false;
    std::vector<int> rowPitches;
    std::array<double, 128> rowPositionOfPitch {};
    int headerStripHeight = 26;
    int rulerHeight = 40;
    int navBarHeight = 22;
    bool navBarVisible = true;
    bool navBarCollapsed = false;
    juce::uint32 animationStartMs = 0;
    bool layoutGuard = false;
    bool initialScrollDone = false;

    /** UI scale percent / 100 as of the last computeHeaderHeight (sizes of the canvas's overlays). */
    float uiScale = 1.0f;

    // Time, song and snapping
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double songLengthBeats = -1.0;
    bool hasSongLength = false;
    bool autoSongLength = true;
    bool timeSnapEnabled = true;
    std::atomic<double> playheadBeat { 0.0 };
    std::atomic<bool> playing { false };

    // Key, scale and tuning
    int keyRoot = 0;
    int scaleIndex = 0;
    bool scaleHighlightEnabled = false;
    bool scaleLockEnabled = false;
    bool spellWithFlats = false;
    int edoDivisions = 12;
    double edoReferencePitch = 60.0;
    double tuneSnapHz = 440.0;

    // Playhead picture: valid only when the user picked one; its name is "Playhead" then
    PlayheadPicture playheadPicture;
    juce::String playheadPictureName;

    // Toast (message thread only)
    bool toastVisible = false;
    juce::String toastTitle;
    juce::String toastText;
    float toastLife = 0.0f;
    float toastSlide = 0.0f;
    bool toastHasClose = false;
    juce::Rectangle<float> toastCloseBounds;

    //==============================================================================
    // Owned children (null while closed)
    std::unique_ptr<TutorialOverlay> tutorialOverlay;
    std::unique_ptr<TuneFromPanel> tuneFromPanel;
    std::unique_ptr<LFODialog> lfoDialog;
    int lfoDialogNoteId = -1;
    std::unique_ptr<ArpDialog> arpDialog;
    std::unique_ptr<TuneDialog> tuneDialog;
    std::unique_ptr<RampDialog> rampDialog;
    std::unique_ptr<UnisonDialog> unisonDialog;
    std::unique_ptr<ChopDialog> chopDialog;
    std::unique_ptr<StrumDialog> strumDialog;
    std::unique_ptr<JoinSettingsDialog> joinSettingsDialog;
    std::unique_ptr<RhythmDialog> rhythmDialog;
    std::unique_ptr<QuantizeDialog> quantizeDialog;
    std::unique_ptr<GrooveDialog> grooveDialog;
    std::unique_ptr<ScaleHighlightDialog> scaleHighlightDialog;
    std::unique_ptr<KeyboardMidiDialog> keyboardMidiDialog;
    std::unique_ptr<SimplifyDialog> simplifyDialog;
    std::unique_ptr<PitchSimplifyDialog> pitchSimplifyDialog;
    std::unique_ptr<EquationDialog> equationDialog;
    std::unique_ptr<MidiTriggerDialog> midiTriggerDialog;
    std::unique_ptr<ExpressionToolDialog> expressionTool;
    std::unique_ptr<ExtensionPanel> extensionPanel;

    /** Timer whose tick calls one stored function (the delete "pop" particles' step). */
    class DeleteFxTimer : public juce::Timer
    {
    public:
        std::function<void()> callback;
        void timerCallback() override
        {
            if (callback)
                callback();
        }
    };

    /** Listens to mouse releases anywhere on the canvas and its children. */
    class FoldReleaseWatcher : public juce::MouseListener
    {
    public:
        explicit FoldReleaseWatcher (PianoRollEditor& canvas)
            : owner (canvas)
        {
        }
        void mouseUp (const juce::MouseEvent&) override {}

    private:
        PianoRollEditor& owner;
    };

    DeleteFxTimer deleteFxTimer;
    FoldReleaseWatcher foldReleaseWatcher { *this };

    //==============================================================================
    // ---- Note body and painter: public (PianoRollEditorNoteBody*.cpp, PianoRollEditorNotePainter*.cpp) ----
    void drawNote (juce::Graphics& g, const NoteData& note, bool selected);
    // ---- end of note body and painter: public ----

    //==============================================================================
    // ---- Note layer: public (PianoRollEditorNoteLayer*.cpp) ----
    // ---- end of note layer: public ----

    //==============================================================================
    // ---- Grid, zoom and wheel: public (PianoRollEditorGrid*.cpp, PianoRollEditorWheel*.cpp) ----
    // ---- end of grid, zoom and wheel: public ----

    //==============================================================================
    // ---- Pointer slots and hit testing: public (PianoRollEditorPointer*.cpp, PianoRollEditorHitTest*.cpp) ----
    // ---- end of pointer slots and hit testing: public ----

    //==============================================================================
    // ---- Press: public (PianoRollEditorPress*.cpp) ----
    /** The press body: routes a press to the panel, strip, ruler or canvas place it concerns. */
    void handlePress (const juce::MouseEvent& e);
    // ---- end of press: public ----

    //==============================================================================
    // ---- Drag: public (PianoRollEditorDrag*.cpp) ----
    // ---- end of drag: public ----

    //==============================================================================
    // ---- Release: public (PianoRollEditorRelease*.cpp) ----
    /** The whole release: completes the gesture the press armed. */
    void handleMouseRelease (const juce::MouseEvent& e);
    // ---- end of release: public ----

    //==============================================================================
    // ---- Paint pass: public (PianoRollEditorPaint*.cpp) ----
    /** Draws the whole canvas, layer by layer in one fixed order (grid, rulers, notes, overlays, keys,
        panels). Never lays out and never blocks; reads the transport atomics only.
    */
    void paint (juce::Graphics& g) override;

    /** Sizes the timeline for a frame from the content's end (whole beats). While a note drag runs it only
        grows; otherwise it takes the end, and when "autoExpandTimeline" is off a longer timeline keeps the
        visible beat span by scaling the zoom. The horizontal zoom is then limited to 1..max (timeline, 128).
    */
    void updateTimelineForFrame (int contentEndBeats, bool noteDragActive);

    /** Applies the playhead follow modes and clamps the horizontal scroll for a frame (see followMode). */
    void updateScrollForFrame();

    /** The camera path's row offset at a beat: linear between keys without handles, a cubic through the
        keys' vertical handles otherwise; the end keys' values outside the path. Fewer than two keys give 0.
    */
    static double evaluateCameraPath (const CurvePointList& keys, double beat) noexcept;

    /** Ends one named step of the paint trace: with paint timing on, records the time since the previous
        mark under the label (a label seen before keeps its larger time). Does nothing otherwise. The label
        must be a string literal: its pointer is kept.
    */
    void markPaintStep (const char* label);

    /** One timed frame: start (ms, high-resolution clock), paint time (ms), clip area / component area. */
    struct PaintFrameRecord
    {
        double startMs = 0.0;
        float paintMs = 0.0f;
        float clipFraction = 0.0f;
    };

    /** One labelled step of the paint trace with its largest time. */
    struct PaintStepTime
    {
        const char* label = nullptr;
        float peakMs = 0.0f;
    };

    /** The timed sections of a frame, in slot order of paintSectionPeakMs. */
    enum PaintSection
    {
        paintSectionPrep,
        paintSectionGhostNotes,
        paintSectionImageOverlay,
        paintSectionRulers,
        paintSectionOverlays,
        paintSectionVelocityPanel,
        paintSectionPanels,
        numPaintSections
    };

    static constexpr size_t maxPaintFrameRecords = 4000;
    static constexpr size_t maxPaintStepTimes = 256;

    bool paintRecursing = false; ///< true during the nested capture render
    int paintFrameCount = 0;
    int fullRepaintCount = 0;
    double fullRepaintAverageMs = 0.0;
    bool paintTimingOn = false;
    double paintStepStartMs = 0.0;
    std::array<float, numPaintSections> paintSectionPeakMs {};
    std::vector<PaintFrameRecord> paintFrameLog;
    std::vector<PaintStepTime> paintStepTimes;
    std::uint32_t instanceTint = 0;
    float pixelScale = 1.0f;

    /** 0 off, 1 follow the playhead, 2 also follow the camera path, 3 also follow one note's pitch. */
    int followMode = 0;
    int followNoteId = -1;
    CurvePointList cameraPath; ///< t = beat, value = row offset from row 55
    float savedScrollBeat = 0.0f;
    float savedScrollRow = 55.0f;
    bool viewRestored = true; ///< nothing to put back until a follow has run

    bool captureArmed = false;
    juce::Image captureImage;
    std::vector<int> capturePlayheadXs;
    // ---- end of paint pass: public ----

private:
    // Status line: the text is swapped as one shared object so a reader never sees it half-written
    std::shared_ptr<const juce::String> statusText;
    juce::uint32 statusExpiry = 0;

    std::bitset<(size_t) InCanvasPanel::count> openPanels;
    int animationTimerMs = 0;

    /** Sets rowTableActive, rowPitches and rowPositionOfPitch from a checked list. */
    void buildRowPositions();

    // View and key state mirrored into the saved state
    bool scaleKeyChosen = false;
    bool liveScaleLock = false;
    bool scaleFold = false;
    bool scalePredictor = false;
    bool songUnbounded = false;
    bool exprPanelOpen = false;
    float exprPanelAnim = 0.0f;
    bool cleanUi = false;
    // Tool options start from the values a saved state without them restores
    QuickRampSettings quickRamp { 7.0, 0.25, false, false };
    StrumSettings strum { 0.125, 0, true };
    double noteLengthSetting = 1.0;
    int keyboardOctave = 3;
    int toolFlags = 0;

    // Grid and groove
    int gridDivisionChoice = -1;
    bool tripletGrid = false;
    bool dottedGrid = false;
    GrooveSettings groove;

    // Pitch grid and chord tool
    bool pitchSnapEnabled = true;
    bool chordAddBass = false;
    bool chordBassBelow = true;

    // Start-up options read from the settings
    bool quickStartPending = false;
    bool releaseNotesSeenBefore = false;
    bool quickBarCollapsed = false;
    bool scanAnchorSnap = true;
    int tuningSnapRootSource = 0;

    /** Reads the start-up options and installs the process-wide hooks (the constructor's body). */
    void initialiseFromSettings();

    /** True for the floating tool windows the canvas keeps inside its panel area. */
    bool isPanelAreaWindow (const juce::Component* child) const noexcept;

    /** The first vertical placement of the view: centres pitch 72 once the height is known. */
    void placeViewInitially();

    //==============================================================================
    // ---- Note body and painter: private ----
    // ---- end of note body and painter: private ----

    // ---- Note layer: private ----
    // ---- end of note layer: private ----

    // ---- Grid, zoom and wheel: private ----
    // ---- end of grid, zoom and wheel: private ----

    // ---- Pointer slots and hit testing: private ----
    // ---- end of pointer slots and hit testing: private ----

    // ---- Press: private ----
    // ---- end of press: private ----

    // ---- Drag: private ----
    // ---- end of drag: private ----

    // ---- Release: private ----
    // ---- end of release: private ----

    //==============================================================================
    // ---- Paint pass: private (PianoRollEditorPaint*.cpp) ----
    /** The frame's work before the first layer: working copy, timeline, background, scroll. */
    void paintPrepare (juce::Graphics& g);

    /** Every layer of the frame, in order. */
    void paintLayers (juce::Graphics& g);

    /** Renders the frame once more into captureImage for a scripted diagnostic run. */
    void renderCaptureFrame (const juce::Rectangle<int>& clip);

    void beginPaintSection (PaintSection section) noexcept;
    void endPaintSection (PaintSection section) noexcept;

    std::array<double, numPaintSections> paintSectionStartMs {}; ///< negative while a section is not running
    juce::Path paintNotePath; ///< reused by the note layer so that a frame does not allocate per note

    // Layers drawn here in their plain form
    void drawGrid (juce::Graphics& g);
    void drawScrollApron (juce::Graphics& g);
    void drawBeatNumbers (juce::Graphics& g);
    void drawNotes (juce::Graphics& g);
    void drawPlaybackCursor (juce::Graphics& g);
    void drawPianoKeys (juce::Graphics& g);
    void drawPlayingKeys (juce::Graphics& g);

    /** Soft shadows cast by the key column onto the notes and by the header onto the rows. */
    void drawKeyStripShadow (juce::Graphics& g);
    void drawHeaderShadow (juce::Graphics& g);

    /** The toast card; sets toastCloseBounds when it draws the close mark, empties it otherwise. */
    void drawToastCard (juce::Graphics& g);
    bool isPanelOpenForPaint (InCanvasPanel panel) const noexcept { return openPanels[(size_t) panel]; }

    // Layers whose painters belong to other parts of the roll; they draw nothing yet
    void drawLinkedGhostNotes (juce::Graphics& g);
    void drawPlaybackBar (juce::Graphics& g);
    void drawTimelineBar (juce::Graphics& g);
    void drawLoopMarker (juce::Graphics& g);
    void drawToolIcons (juce::Graphics& g);
    void drawCameraPath (juce::Graphics& g);
    void drawExtractPreview (juce::Graphics& g);
    void drawNoteLfoOverlays (juce::Graphics& g);
    void drawLfoDepthHandles (juce::Graphics& g);
    void drawSelectedPointsOverlay (juce::Graphics& g);
    void drawQuickActionBar (juce::Graphics& g);
    void drawHighlightRect (juce::Graphics& g);
    void drawSelectionBoundingBox (juce::Graphics& g);
    void drawRepeatSpan (juce::Graphics& g);
    void drawPointSelectionBox (juce::Graphics& g);
    void drawPointTransformBox (juce::Graphics& g);
    void drawFreeTransform (juce::Graphics& g);
    void drawQuickDetune (juce::Graphics& g);
    void drawRazorLine (juce::Graphics& g);
    void drawBrushPreview (juce::Graphics& g);
    void drawTracePreview (juce::Graphics& g);
    void prepareStampPreview (juce::Graphics& g);
    void drawStampPreview (juce::Graphics& g);
    void drawChordBuildPreview (juce::Graphics& g);
    void drawCustomStampGhost (juce::Graphics& g);
    void drawStampPanel (juce::Graphics& g);
    void drawBrushPanel (juce::Graphics& g);
    void drawNoteStrikes (juce::Graphics& g);
    void drawPitchPointLabels (juce::Graphics& g);
    void drawPerformOverlay (juce::Graphics& g);
    void drawRunner (juce::Graphics& g);
    void drawScanPanel (juce::Graphics& g);
    void drawVelocityPanel (juce::Graphics& g);
    void drawDockBrushStroke (juce::Graphics& g);
    void drawModePills (juce::Graphics& g);
    void drawRightEdgeControls (juce::Graphics& g);
    void drawImageOverlayPanel (juce::Graphics& g);
    void drawHeaderTip (juce::Graphics& g);
    void drawTimedTip (juce::Graphics& g);
    void drawScanRangeLabels (juce::Graphics& g);
    void drawNavBar (juce::Graphics& g);
    void drawNavPopup (juce::Graphics& g);
    void drawExportModal (juce::Graphics& g);
    void drawPreferencesModal (juce::Graphics& g);
    void drawMpeDefaultsModal (juce::Graphics& g);
    void drawMpeRecordModal (juce::Graphics& g);
    void drawTuningSnapModal (juce::Graphics& g);
    void drawSetPitchModal (juce::Graphics& g);
    void drawStretchBpmModal (juce::Graphics& g);
    void drawPlaybackSettingsModal (juce::Graphics& g);
    void drawAdjustTimingPanel (juce::Graphics& g);
    // ---- end of paint pass: private ----

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "GrooveSettings.h"
#include "model/CCAutomationLane.h"
#include "model/NoteSequence.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class VelmoraAudioProcessor;

/**
    The note-editing canvas of the Piano Roll page.

    One self-drawn component: grid, keys, rulers, notes and most in-canvas panels are painted by
    the canvas itself. It keeps plain pointers to the note store and the processor and a working
    copy of the notes; it never owns either.

    The class is large and split across files by concern: geometry (pitch, rows, y, beats, x),
    view state (zoom, scroll limits, key, song extent), time snapping and pitch snapping.
*/
class PianoRollEditor
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** Builds a canvas on the pattern store it edits (the store must outlive the canvas). */
    explicit PianoRollEditor (NoteSequence& store);
    ~PianoRollEditor() override;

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

    //==============================================================================
    // ---- Paint pass: public (PianoRollEditorPaint*.cpp) ----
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
    QuickRampSettings quickRamp;
    StrumSettings strum;
    double noteLengthSetting = 0.0;
    int keyboardOctave = 0;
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

    //==============================================================================
    // ---- Paint pass: private (PianoRollEditorPaint*.cpp) ----
    // ---- end of paint pass: private ----

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

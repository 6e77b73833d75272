#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "GrooveSettings.h"
#include "model/NoteSequence.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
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
    void setGrooveSettings (const GrooveSettings& settings) { groove = settings; }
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
    // Model links (plain pointers; the canvas never deletes them)
    NoteSequence* noteStore = nullptr;
    VelmoraAudioProcessor* processor = nullptr;

    // Working copy of the pattern's notes
    std::vector<NoteData> notes;
    std::int64_t notesVersion = -1;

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

private:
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/io/MidiExportScope.h"
#include "model/notes/CCAutomationLane.h"
#include "model/notes/NoteSequence.h"
#include "model/tuning/TuningNoteEdits.h"
#include "ui/roll/NoteSpriteCache.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollCanvasQueries.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollChordTool.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollDeletePops.h"
#include "ui/roll/RollDesignSliders.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollDragOutButton.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollFileDrop.h"
#include "ui/roll/RollFollow.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollGridCache.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollHoldErase.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollIcons.h"
#include "ui/roll/RollImageOverlay.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollLaneRuler.h"
#include "ui/roll/RollLfoDialogSync.h"
#include "ui/roll/RollLfoEdit.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollMenuState.h"
#include "ui/roll/RollModePills.h"
#include "ui/roll/RollNavigationBar.h"
#include "ui/roll/RollNoteLook.h"
#include "ui/roll/RollNotePictures.h"
#include "ui/roll/RollNoteReach.h"
#include "ui/roll/RollNoteShapes.h"
#include "ui/roll/RollNoteTheme.h"
#include "ui/roll/RollPaintSettings.h"
#include "ui/roll/RollPianoKeys.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPlaybackCursor.h"
#include "ui/roll/RollPlayheadRepaint.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollQuickActionRail.h"
#include "ui/roll/RollRowSettings.h"
#include "ui/roll/RollRuler.h"
#include "ui/roll/RollScanAudio.h"
#include "ui/roll/RollScrollApron.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSettingsSliders.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollStatusLine.h"
#include "ui/roll/RollTimelineBar.h"
#include "ui/roll/RollToast.h"
#include "ui/roll/RollTool.h"
#include "ui/roll/RollToolButtons.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/roll/RollViewport.h"
#include "ui/roll/RollVoiceTrail.h"
#include "ui/roll/RollWheel.h"
#include "ui/roll/VoicePrint.h"
#include "ui/widgets/PlayheadPicture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine::spectral
{
class ScanLayerList;
} // namespace velmora::engine::spectral

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

struct LanePalette;

namespace RollHeaderMetrics
{
struct SelectionState;
}

class ConfirmDialog;
class RollBaseNotes;
class RollCurveGestureCanvas;
class RollCurveGestures;
class RollLfoOverlay;
class RollLfoOverlayCanvas;
class RollCanvasPressCanvas;
class RollCanvasPresses;
class RollCurvePointPresses;
class RollFreeCurve;
class RollGridMenuCanvas;
class RollGridMenus;
class RollClipboard;
class RollHeaderStripCanvas;
class RollHeaderStripPresses;
class RollLanePressCanvas;
class RollLanePresses;
class RollLaneStripCanvas;
class RollLaneStripPresses;
class RollLinkedNotes;
class RollNavCanvas;
class RollNavControls;
class RollNoteDragCanvas;
class RollNoteDrags;
class RollNoteReleaseCanvas;
class RollNoteReleases;
class RollMenuCanvas;
class RollNoteLayer;
class RollNoteLayerCanvas;
class RollNotePaintCanvas;
class RollNotePainter;
class RollNoteMenu;
class RollNoteSolo;
struct RollPaintFrames;
class RollPitchLfoBinding;
class RollPitchLfoMenu;
class RollPitchPointDeletion;
class RollPointHold;
class RollPointerRouter;
class RollRepeatSpan;
class RollRepeatSpanCanvas;
class RollScan;
class RollSelectionBoxCanvas;
class RollSpaceTransport;
class RollSpaceTransportCanvas;
class RollSelectionBoxes;
class RollPanelHover;
class RollPanelHoverCanvas;
class RollSpanLfoBinding;
class RollLfoBindingCanvas;
class RollTuningPanels;
class RollTuningPanelsCanvas;
class RollExportPanel;
class RollEditHooks;
class RollExpressionTool;
class RollExpressionToolCanvas;
class RollExportPanelCanvas;
class RollTriggerCard;
struct RollExtensionState;
class RollToolLauncherCanvas;
class RollToolLaunchers;
template <typename Target>
class RollLayerList;
struct RollStripPress;

/**
    The note-editing canvas of the Piano Roll page.

    One self-drawn component: grid, keys, rulers, notes and most in-canvas panels are painted by
    the canvas itself. It keeps plain pointers to the note store and to its RollHost and a working
    copy of the notes; it never owns either.

    The class is split across files by concern: construction, layout, toasts, geometry (pitch, rows, y,
    beats, x), view state (zoom, scroll limits, key, song extent), time snapping and pitch snapping. Its
    state lives in owned parts (document, viewport, selection, gesture, ...), and the press, drag and release
    families and the note painters are parts of their own. A part that takes a RollContext (the document,
    view, selection, snapping, tools, the canvas's RollCanvasServices and the processor link) works without
    the canvas (RollFreeCurve, RollClipboard, RollLinkedNotes, the note commands and point menus); the
    others still reach the canvas through a reference to it and its public accessors (RollCanvasPresses,
    RollNoteDrags, RollCurveGestures, RollNotePainter, ...).

    The owner (the main editor) is a PianoRollEditor::Host, set with setHost() right after
    construction; a canvas without one asks a NullHost. The processor is reached only through a
    RollHost, set with setRollHost().
*/
class PianoRollEditor
    : public juce::Component
    , public juce::SettableTooltipClient
    , public juce::FileDragAndDropTarget
    , public RollCanvasServices
{
public:
    /** Builds a canvas on the pattern store it edits (the store must outlive the canvas).

        Reads its start-up options from the settings, installs the process-wide theme-name provider
        and colour override hook (the last canvas built wins) and starts its timer at 33 ms.
    */
    explicit PianoRollEditor (NoteSequence& store);
    ~PianoRollEditor() override;

    //==============================================================================
    // Owner and processor links
    /** What the canvas asks of its owner, the main editor (defined in PianoRollEditorHost.h). */
    class Host;

    /** An owner that does nothing and answers every question with an empty value. */
    class NullHost;

    /** Sets the owner; nullptr leaves the canvas without one. The owner must outlive the canvas or be
        cleared first.
    */
    void setHost (Host* newHost) noexcept { host = newHost; }
    bool hasHost() const noexcept { return host != nullptr; }

    /** The owner, or a NullHost while there is none. */
    Host& getHost() const noexcept;

    /** Sets what the canvas reaches the processor through; nullptr leaves it without one (previews
        stay silent). It must outlive the canvas or be cleared first.
    */
    void setRollHost (RollHost* newRollHost) noexcept { rollHost = newRollHost; }
    RollHost* getRollHost() const noexcept { return rollHost; }

private:
    Host* host = nullptr;
    RollHost* rollHost = nullptr;

public:
    /** What the canvas's parts work on (its document, view, selection, snapping, tools, services and
        processor link).
    */
    const RollContext& getContext() const noexcept { return partContext; }

private:
    // Declared before the parts that copy it; it refers to members declared further down, which it does not
    // read while they are made
    RollContext partContext { document, viewport, selection, snapping,  toolState,
                              *this,    rollHost, playback,  menuState, keyScale };

public:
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

    /** Header bands, from the top: the top band (the ruler height), the navigation bar (0 while
        hidden or collapsed) and the band directly above the note area (the strip height)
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
    void closeToolWindow (std::unique_ptr<ChildType>& slot)
    {
        closeToolWindowOf (*this, slot);
    }

    //==============================================================================
    // Toasts: one card at a time over the middle of the canvas
    /** Shows a toast; level > 0 adds 2 s at full opacity per unit and a close mark. Replaces any toast. */
    void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) override;

    /** One tick of the toast (the editor's 30 Hz timer): holds, then fades and slides up, then hides. */
    void advanceToast();

    /** Hides the toast at once (the close mark). */
    void hideToast();

    /** Opacity the toast card is drawn with: min (1, its life), 0 while hidden. */
    float getToastOpacity() const noexcept { return toast.getOpacity(); }

    /** The toast card (its close mark's hit area is stored by the painter). */
    const RollToast& getToast() const noexcept { return toast; }
    RollToast& getToast() noexcept { return toast; }

    /** The pattern store the canvas edits. */
    NoteSequence* getNoteSequence() const noexcept { return document.getStore(); }

    /** Shows another pattern: when the store or the offset differs from what the canvas shows, ends the
        transient edits of the old store first (tool windows, kept copies of notes, selection and hover marks,
        previews), then takes the store and its offset, reloads the working copy and repaints. The store must
        outlive the canvas or be replaced first.
    */
    void setSequence (NoteSequence& store, double offsetBeats);

    /** The timeline beat at which beat 0 of the shown pattern sits (0 for a pattern shown on its own). */
    double getPatternOffset() const noexcept { return patternOffset; }

    /** Take the shown pattern's loop, its trigger-pattern mark and the side the TIMELINE | PATTERN switch
        shows as chosen (true: TIMELINE); each repaints.
    */
    void setPatternLoop (const RollPatternLoop& loop);
    void setTriggerPatternMark (bool isTrigger);
    void setTimelineSwitch (bool timelineShown);

    /** Refreshes the working copy of the notes when the store has published a change. */
    void syncNotesFromStore() { document.syncNotesFromStore(); }

    //==============================================================================
    // Audio scan layers and their conversion into preview notes (scan/RollScan)
    RollScan& getScan() noexcept { return *scan; }
    void setScanLayers (velmora::engine::spectral::ScanLayerList* list);
    void startExtraction (bool remake);
    void rebuildExtractPreview();
    void acceptExtractPreview();
    void clearExtractPreview();
    void extractSliderChanged (int index);
    void applyExtractPreset (int index);
    void drawExtractPreview (juce::Graphics& g);

    //==============================================================================
    // View: scroll, zoom and the pitch/row/beat <-> pixel mapping
    const RollViewport& getViewport() const noexcept { return viewport; }

    /** The view, for the parts that scroll, zoom or size the dock. */
    RollViewport& getViewport() noexcept { return viewport; }

    /** Takes the view as it is, without limits (the canvas size stays the component's). */
    void setViewport (const RollViewport& newViewport) noexcept;

    //==============================================================================
    // Selection: notes, the primary note, pitch points and segments
    const RollSelection& getSelection() const noexcept { return selection; }

    /** The selection, to change it (the canvas does not repaint by itself). */
    RollSelection& getSelection() noexcept { return selection; }

    //==============================================================================
    // Gesture: what a press armed, what the drag continues and what the release finishes
    const RollGesture& getGesture() const noexcept { return gesture; }

    /** The gesture state, to change it (the canvas does not repaint by itself). */
    RollGesture& getGesture() noexcept { return gesture; }

    //==============================================================================
    // Key, scale and tuning (the part's plain setters do not repaint)
    const RollKeyScale& getKeyScale() const noexcept { return keyScale; }
    RollKeyScale& getKeyScale() noexcept { return keyScale; }

    bool usesEdoGrid() const noexcept { return keyScale.usesEdoGrid(); }
    double getEdoStepSemitones() const noexcept { return keyScale.getEdoStepSemitones(); }
    double getEdoReferencePitch() const noexcept { return keyScale.getEdoReferencePitch(); }
    double snapPitchToEdo (double pitch) const noexcept { return keyScale.snapPitchToEdo (pitch); }
    double snapPitchOffsetToEdo (double basePitch, double offset) const noexcept
    {
        return keyScale.snapPitchToEdo (basePitch + offset) - basePitch;
    }

    /** Tuning Snap's state and snaps. The commands below also show their message, refresh the working notes and
        repaint; each RESET / RETUNE, scale snap, conform and ratio edit is one undo step and one publish.
    */
    RollTuningSnap& getTuningSnap() noexcept { return tuningSnap; }
    /** The Tuning Snap panel, the REFERENCE menu and the Scala import, with the roll as their host. */
    RollTuningPanels& getTuningPanels();
    const RollTuningSnap& getTuningSnap() const noexcept { return tuningSnap; }
    void loadActiveTuning() { tuningSnap.loadActiveTuning(); }
    bool edoGridMatchesTuning() const { return tuningSnap.edoGridMatchesTuning(); }
    void tickTuningSnap();
    void pollMtsEspTuning();
    void warnStaleTuning();
    void resetNotesToGrid();
    /** Sizes the key strip for the row labels the loaded tuning gives (room for ratios while a root-dependent
        tuning snaps; the user's own width wins) and repaints them.
    */
    void rebuildRowLabels();
    void snapNoteAndNeighboursToTuning (int noteId);
    void snapSelectionToTuning (const std::set<int>& ids);
    /** The pitch point of the note nearest t (within 1e-6), as a new point is placed. */
    void snapPitchPointAtT (int noteId, double t);
    /** The selected pitch points and both end points of each selected segment. */
    void snapPointSelectionToTuning();
    /** One step of a pitch-point drag (nothing for a handle or time-only drag): the point selection while a group
        moves, else the dragged point alone.
    */
    void snapDraggedPitchPoints();
    /** After notes moved: the selected pitch points and segments when there are any, else the moved notes and
        their neighbours.
    */
    void snapMovedNotesToTuning (const std::set<int>& ids);
    /** "Tune from...": the card over the roll for the given notes (nothing when none is in the pattern), and its
        closing without applying.
    */
    void showJiRatioDialog (const std::set<int>& ids);
    void closeJiRatioDialog();
    /** "Grid starts on...": the window that moves step 0 of the equal-division grid. */
    void showEdoRootDialog();
    void setEdoDivisions (int divisions);
    void changeEdoGrid (const juce::String& headline);
    void conformNotesToNewGrid();
    int countOutOfScaleNotes (int root, int scaleRow, bool& usedSelection, std::vector<int>* ids) const;
    void snapOutOfScaleNotes (bool deleteNotes);
    void applyRatioEdits (const std::vector<jilink::Edit>& edits);
    void conformNotesToGrid (const std::set<int>& ids, bool snapToGrid);

    /** Scrolls the view a little when a drag reaches an edge of the note area. */
    void autoScrollAtEdges (float x, float y, bool horizontalOnly);

    //==============================================================================
    // View state, scroll limits, key and song extent
    void setView (float scrollX, float scrollY, float zoomX, float zoomY);
    float getHorizontalScrollMargin() const;
    float clampHorizontalScroll (float x, float maxScroll) const;

    /** Sets the key and scale and repaints. */
    void setKeyAndScale (bool highlight, int root, int mode, bool flats);

    double getBeatsPerBar() const noexcept;
    double getBeatUnitLength() const noexcept;
    double getSongLengthBeats() const noexcept;

    float getViewScrollX() const noexcept { return viewport.getScrollBeat(); }
    float getViewScrollY() const noexcept { return viewport.getScrollRow(); }
    float getViewZoomX() const noexcept { return viewport.getZoomX(); }
    float getViewZoomY() const noexcept { return viewport.getZoomY(); }

    /** Folds the rows to the scale (or unfolds them) and repaints. */
    void setScaleFold (bool on);

    bool isExpressionPanelOpen() const noexcept { return exprPanel.isOpen(); }
    /** Opens or closes the expression panel without its animation (a restored panel shows at once). */
    void setExpressionPanelOpen (bool open) noexcept;

    /** The expression panel's lane, latches and header layout. */
    const RollExpressionPanel& getExpressionPanel() const noexcept { return exprPanel; }
    RollExpressionPanel& getExpressionPanel() noexcept { return exprPanel; }

    /** The panel's ruler strip, between its header row and its body. */
    juce::Rectangle<float> getLaneRulerBounds() const;

    /** The note whose velocity stem lies within 10 px of x (selected notes only while some are), or -1. */
    int velocityStemAtX (float x) const;

    /** The note whose velocity stem top lies near (x, y) in the panel's body, selected notes first, or -1. */
    int velocityStemAt (float x, float y) const;

    /** The colour-picker panel's rectangle for a panel dragged by offset. */
    juce::Rectangle<float> getColourPickerBounds (juce::Point<float> dragOffset) const;

    /** True while a drag, resize, draw or panel gesture of the roll runs. */
    bool isAnyGestureActive() const noexcept;

    /** True while the user is in the middle of something in the roll: a gesture, or one of its dialogs, panels
        or tool windows open and visible.
    */
    bool isBusy() const noexcept;

    /** The bottom playback-mode panel's rectangle, open or collapsed. */
    juce::Rectangle<float> getModePanelBounds (bool open) const;

    /** The tool and the tools' options (RollToolState); the accessors below are the saved view state's. */
    RollToolState& getToolState() noexcept { return toolState; }
    const RollToolState& getToolState() const noexcept { return toolState; }

    RollTool getCurrentTool() const noexcept { return toolState.currentTool; }
    void setCurrentTool (RollTool tool) noexcept { toolState.currentTool = tool; }
    bool isCleanUi() const noexcept { return toolState.cleanUi; }
    void setCleanUi (bool on) noexcept { toolState.cleanUi = on; }

    using QuickRampSettings = RollToolState::QuickRampSettings;
    const QuickRampSettings& getQuickRampSettings() const noexcept { return toolState.quickRamp; }
    void setQuickRampSettings (const QuickRampSettings& settings) noexcept { toolState.quickRamp = settings; }

    using StrumSettings = RollToolState::StrumSettings;
    const StrumSettings& getStrumSettings() const noexcept { return toolState.strum; }
    void setStrumSettings (const StrumSettings& settings) noexcept { toolState.strum = settings; }

    double getNoteLengthSetting() const noexcept { return toolState.noteLengthSetting; }
    void setNoteLengthSetting (double beats) noexcept { toolState.noteLengthSetting = beats; }
    int getKeyboardOctave() const noexcept { return toolState.keyboardOctave; }
    void setKeyboardOctave (int octave) noexcept { toolState.keyboardOctave = octave; }

    void setTimeSignature (int numerator, int denominator) noexcept;
    /** Sets the meter the processor and the roll use (1..32 over 1, 2, 4, 8, 16 or 32); false without a processor
        or while playing ("Time signature applies when playback stops.").
    */
    bool setMeter (int numerator, int denominator);
    void setSongLength (bool isSet, double beats) noexcept;

    //==============================================================================
    // Time snapping: the grid, groove and snapping switches are the snapping part's; these apply them at
    // the current zoom and metre
    const RollSnapping& getSnapping() const noexcept { return snapping; }
    RollSnapping& getSnapping() noexcept { return snapping; }

    int getGridDivisionsPerBeat() const { return snapping.getDivisionsPerBeat (viewport.getPixelsPerBeat()); }
    double getGridStepBeats() const { return snapping.getStepBeats (viewport.getPixelsPerBeat(), getBeatsPerBar()); }
    double snapBeatToGrid (double beat) const
    {
        return snapping.snapToGrid (beat, viewport.getPixelsPerBeat(), getBeatsPerBar());
    }
    double snapBeat (double beat, bool bypass) const
    {
        return snapping.snap (beat, bypass, viewport.getPixelsPerBeat(), getBeatsPerBar());
    }
    double snapBeatClamped (double beat, bool bypass) const { return std::max (0.0, snapBeat (beat, bypass)); }

    /** Takes the groove for the grid and hands its swing, tighten, divisions and active flag to the store. */
    void setGrooveSettings (const GrooveSettings& settings);

    /** The settings painters read: a copy refreshed when the settings changed. */
    const RollPaintSettings& getPaintSettings() const;

    //==============================================================================
    // Pitch snapping and bend values
    bool isPitchInScale (int pitch) const noexcept { return keyScale.contains (pitch); }
    int snapPitchToScale (int pitch) const noexcept { return keyScale.snapPitch (pitch); }
    double snapPitchOffsetToScale (int basePitch, double offset) const noexcept;
    double clampPitchOffsetForNote (int noteId, double offset) const noexcept;
    void chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept;
    /** The chord tool's family lists, its chosen chord type, and its choice and custom chords. */
    const std::vector<ChordType>& getChordFamilyList (int family) const noexcept
    {
        return chordTool.getChordFamilyList (family);
    }
    const ChordType& getSelectedChordType() const noexcept { return chordTool.getSelectedChordType(); }
    RollChordTool& getChordTool() noexcept { return chordTool; }
    std::pair<int, double> edoTransposedPitch (const NoteData& note, int steps) const noexcept;
    double yToRowCentrePitch (float y) const noexcept;
    bool isOutsideNoteRows (float y) const noexcept;
    double getBendUnitsPerSemitone() const noexcept;
    int pitchBendValueAt (const NoteData& note, double t) const;

    //==============================================================================
    // Status line, playback clock and small services
    /** Shows text on the status line for durationMs milliseconds; replaces any message at once. */
    void showStatusMessage (const juce::String& text, int durationMs) override;

    /** The canvas's services to its parts: repaints and the cursor (the status line and toast are above). */
    void repaintCanvas() override { repaint(); }
    void repaintCanvasArea (juce::Rectangle<int> area) override { repaint (area); }
    void setCanvasCursor (const juce::MouseCursor& newCursor) override { setMouseCursor (newCursor); }
    void setHintLine (const juce::String& text) override;
    void showCCLane (int laneId) override;
    void showNoteLane (int kind) override;
    int noteIdAt (float x, float y, bool bodyOnly, bool includeGhosted) const override;
    void showPitchLayerHint() override { showLayerHint(); }

    /** The status message while it lasts, read by the editor's timer; the first reading at or
        after the expiry clears it and returns an empty string.
    */
    juce::String getStatusMessage();

    /** Shows a message as if the millisecond counter read nowMs. */
    void showStatusMessageAt (const juce::String& text, int durationMs, juce::uint32 nowMs);

    /** The same reading at a given millisecond counter value (wrap-safe). */
    juce::String getStatusMessageAt (juce::uint32 nowMs);

    /** Shows a ConfirmDialog over the canvas with one text field (the initial text; the placeholder shows while
        it is empty), the confirm label and "Cancel". Confirm calls onConfirm with the field's text, Cancel calls
        nothing; then the dialog closes and the canvas repaints. A dialog still open is replaced.
    */
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmLabel,
                            const juce::String& initialText, const juce::String& placeholder,
                            std::function<void (const juce::String&)> onConfirm) override;

    /** The open text dialog, or null. */
    ConfirmDialog* getConfirmDialog() const noexcept { return confirmDialog.get(); }

    /** The in-canvas panels that take the mouse, wheel and keys while they are open. */
    enum class InCanvasPanel
    {
        preferences,
        aiConnect,
        mpeDefaults,
        mpeRecord,
        setPitch,
        playbackSettings,
        stretchBpm,
        adjustTiming,
        count
    };

    /** Called by each panel as it opens and closes. */
    void setInCanvasPanelOpen (InCanvasPanel panel, bool open) noexcept;
    bool isInCanvasPanelOpen (InCanvasPanel panel) const noexcept
    {
        return panel != InCanvasPanel::count && openPanels[(size_t) panel];
    }

    /** True while any in-canvas panel is open: the guard of the mouse, wheel and key handlers. */
    bool isOverlayOpen() const noexcept;
    /** True while the Tuning Snap panel is open (without creating the tuning panels). */
    bool isTuningSnapPanelOpen() const noexcept;

    /** The playhead, transport flag, animation timer interval, play cursor and loop. */
    const RollPlayback& getPlayback() const noexcept { return playback; }
    RollPlayback& getPlayback() noexcept { return playback; }

    void setPlayheadBeat (double beat) noexcept { playback.setPlayheadBeat (beat); }
    double getPlayheadBeat() const noexcept { return playback.getPlayheadBeat(); }

    /** Sets the transport flag and the rate of the roll's animation timer. */
    void setPlaybackRunning (bool running) noexcept { playback.setRunning (running); }
    bool isPlaybackRunning() const noexcept { return playback.isRunning(); }

    /** Interval of the roll's animation timer in milliseconds; 0 while it is stopped. */
    int getAnimationTimerInterval() const noexcept { return playback.getTimerInterval(); }

    /** An animation starts now: the roll's timer runs (at 33 ms when it was idle). */
    void kickAnimation() noexcept { playback.kickAnimation (juce::Time::getMillisecondCounter()); }

    /** Stops the roll's animation timer (the timer calls it when nothing animates). */
    void stopAnimationTimer() noexcept { playback.setTimerInterval (0); }

    /** The beat playback starts from: the cursor, kept inside the loop when the loop is on. */
    double getPlayStartBeat() const noexcept { return playback.getPlayStartBeat(); }

    void setPlayCursor (double beat) noexcept { playback.setCursor (beat); }

    void setLoopRange (bool on, double start, double end) noexcept { playback.setLoop (on, start, end); }

    /** Smallest start and largest end of the selected notes still in the store; false when none. */
    bool getSelectionBeatRange (double& start, double& end) const;

    /** The note's pitch relative to the pitch grid's reference (0 for 12 divisions or fewer than 2). */
    double getEdoReferenceOffset (const NoteData& note) const noexcept
    {
        return keyScale.getEdoReferenceOffset ((double) note.pitch + note.micro);
    }

    /** The live voice trail: begin empties it; a point added repaints the strip around its beat. */
    void beginVoiceTrail (int trailLaneKind);
    void addVoiceTrailPoint (double beat, float pitch, float level, float laneValue, int trailLaneKind, float pressure,
                             float slide, float pan);
    const RollVoiceTrail& getVoiceTrail() const noexcept { return voiceTrail; }

    /** Prints a voice take into the store with the roll's print settings (the tempo from voiceTempoSource): one
        undo step, which the calls that continue a take already printing extend; the working notes refresh when
        notes were made. Returns the notes made.
    */
    int paintPitchFromVoice (const std::vector<VoiceTakeFrame>& frames, const VoicePrintArgs& args,
                             bool continuesTake = false);
    VoicePrintSettings voicePrintSettings; ///< lane densities, pitch tolerance, splitting rules
    std::function<double()> voiceTempoSource; ///< BPM; 120 when absent or not above 0

    /** Takes the grid opacity of the current theme (or the user's value for it) and clears the
        theme manager's changed flag.
    */
    void refreshThemeMetric();
    float getGridOpacity() const noexcept { return gridOpacity; }

    //==============================================================================
    /** The linked store and the working copy of its notes and lanes, and the design source note. */
    RollDocument& getDocument() noexcept { return document; }
    const RollDocument& getDocument() const noexcept { return document; }

    float gridOpacity = 0.65f;

    // Live voice
    RollVoiceTrail voiceTrail;

    // Header bands (the header's whole height is the viewport's)
    const RollHeaderBands& getHeaderBands() const noexcept { return headerBands; }
    bool layoutGuard = false;
    bool initialScrollDone = false;

    // Time, song and snapping
    double songLengthBeats = -1.0;
    bool hasSongLength = false;

    // Playhead picture: valid only when the user picked one; its name is "Playhead" then
    PlayheadPicture playheadPicture;
    juce::String playheadPictureName;

    //==============================================================================
    // Floating tool windows and overlays (null while closed); a new window gets a slot there
    RollToolWindows& getToolWindows() noexcept { return toolWindows; }
    const RollToolWindows& getToolWindows() const noexcept { return toolWindows; }

    /** The note tool launchers: the guard, the kept notes, the previews, Apply and Cancel of the tool windows. */
    RollToolLaunchers& getToolLaunchers() noexcept { return *toolLaunchers; }
    bool blockedByExpressionTool (const juce::String& toolName);
    void showUnisonDialog();
    void showArpDialog();
    void showQuantizeDialog();
    void showGrooveDialog();
    void quickQuantize();
    void quickUnison();
    /** The LFO window on a span of a note's pitch, and on a span of an expression curve or a CC lane. */
    RollPitchLfoBinding& getPitchLfoBinding() noexcept { return *pitchLfoBinding; }
    RollSpanLfoBinding& getSpanLfoBinding() noexcept { return *spanLfoBinding; }
    void showLfoDialog (int noteId, int startIndex, int endIndex);
    /** The LFO settings of the quick actions: the window on the first selected note, over its marked segments or
        selected points (a start point is added to a flat note first).
    */
    void openLfoOnFirstSelectedNote();
    /** The LFO window on a span of a note's expression curve (1 pressure, 2 slide, else pan) or of a CC lane;
        editIndex names the LFO being edited, -1 for a new one.
    */
    void showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex) override;
    void showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex) override;

private:
    RollToolWindows toolWindows;
    std::unique_ptr<RollToolLauncherCanvas> toolLauncherCanvas;
    std::unique_ptr<RollToolLaunchers> toolLaunchers;
    static std::unique_ptr<RollToolLauncherCanvas> makeToolLauncherCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollLfoBindingCanvas> lfoBindingCanvas;
    std::unique_ptr<RollPitchLfoBinding> pitchLfoBinding;
    std::unique_ptr<RollSpanLfoBinding> spanLfoBinding;
    static std::unique_ptr<RollLfoBindingCanvas> makeLfoBindingCanvas (PianoRollEditor& canvas);

public:
    //==============================================================================
    // ---- Note body and painter: public (PianoRollEditorNoteBody*.cpp, PianoRollEditorNotePainter*.cpp) ----
    /** The key label of a row: the note name spelled in the roll's key, with the octave that middle C carries. */
    juce::String getRowLabel (int noteNumber) const override;

    /** The label of a fractional pitch: the row label, or the step name on an equal-division grid. */
    juce::String formatPitchName (double pitch) const override;
    /** A Tune from row's name: on 12-TET the row label of the nearest key and the cents off it (from half a cent),
        on an equal-division grid the step name.
    */
    juce::String formatRatioRowLabel (double pitch) const;
    /** The pitch step 0 of the equal-division grid sits on: its sharp name, then the cents off it from 0.05. */
    juce::String formatEdoRootName() const;
    /** Paints one note through the note painter (see RollNotePainter::drawNote). */
    void drawNote (juce::Graphics& g, const NoteData& note, bool selected);

    /** Note pictures (on by default): the note layer copies a kept picture of each note's body and label
        instead of painting it again. Off, every note is painted directly.
    */
    void setNoteSpritesEnabled (bool on) noexcept { notePictures.setEnabled (on); }
    const NoteSpriteCache& getNoteSprites() const noexcept { return notePictures.getCache(); }
    const RollNotePictures& getNotePictures() const noexcept { return notePictures; }
    RollNotePictures& getNotePictures() noexcept { return notePictures; }

    //==============================================================================
    // ---- Note layer: public (PianoRollEditorNoteLayer*.cpp) ----

    /** What lies under the pointer as the note layer shows it, and the explanation card. */
    const RollHover& getHover() const noexcept { return pointerHover; }
    RollHover& getHover() noexcept { return pointerHover; }

    /** View state the note layer reads (written by the key handler and the transport). */
    float pointSize = 8.0f; ///< pitch-point dot size in pixels
    bool pitchPointsHidden = false; ///< Shift+P hides the pitch points
    bool revealMode = false; ///< notes right of the play position stay hidden while playing
    double transientMarkBeat = -1.0; ///< negative: unset
    std::map<int, std::vector<NoteLfo>> lfoPreviewByNote; ///< LFO dialog preview per note id
    bool adjustTimingOpen = false;
    int adjustTimingMode = 0; ///< 0 notes
    std::vector<NoteData> adjustTimingSourceNotes; ///< the Adjust Timing panel's notes as they were

    /** The playback beat a playhead beat maps to (through the loop). */
    double applyPlaybackOffset (double beat) const noexcept { return playback.wrapIntoLoop (beat); }

    /** The expression panel's body under its header row and ruler (lane point holds are drawn in it). */
    juce::Rectangle<float> getExpressionPanelBounds() const;

    /** Paints the expression panel: its header row, ruler and the lane view of its body. */
    void drawVelocityPanel (juce::Graphics& g);

    /** The lane view of the panel's body for the shown tab. */
    void drawLaneView (juce::Graphics& g, const LanePalette& palette);

    /** Starts the pops of notes about to be deleted (ids still in the working copy; 1 to 64 per call). */
    void spawnDeletePops (const std::vector<int>& ids) override;
    void spawnDeletePopForNote (int noteId) { spawnDeletePops (std::vector<int> { noteId }); }

    /** The same at a given millisecond time, whether or not the roll is on screen. */
    void spawnDeletePopsAt (const std::vector<int>& ids, double nowMs);

    /** Draws the running pops (paint calls it right after the note layer). */
    void drawDeletePops (juce::Graphics& g);
    void drawDeletePopsAt (juce::Graphics& g, double nowMs);

    /** The display-refresh step: repaints the pops' areas and retires pops older than 260 ms. */
    void tickDeletePops();
    void tickDeletePopsAt (double nowMs);

    /** A pop's current rectangle, following scroll and zoom. */
    juce::Rectangle<float> deletePopRect (const RollDeletePop& pop) const { return pop.rectIn (viewport); }

    /** Repaints every pop's last rectangle and empties the list. */
    void clearDeletePops();

    const std::vector<RollDeletePop>& getDeletePops() const noexcept { return deletePops.getPops(); }

    //==============================================================================
    // ---- Grid, zoom and wheel: public (PianoRollEditorGrid*.cpp, PianoRollEditorWheel*.cpp) ----
    /** The grid step of a frame: blits the cached grid image, or draws the grid live while its
        signature keeps changing, and re-renders the image once the signature has been stable for 150 ms.
    */
    void drawGrid (juce::Graphics& g);

    /** Draws the whole grid (rows, shading, lines, pre-start shade) into g in component coordinates.
        Keeps no state, so it may be called again through a dimming context.
    */
    void drawGridBody (juce::Graphics& g);

    /** Only the equal-division pitch bands of the grid. */
    void drawEdoPitchRows (juce::Graphics& g);

    /** 64-bit hash of every value the grid body reads: the key of the grid image. */
    std::uint64_t computeGridSignature() const;

    /** Zooms horizontally by factor, keeping the beat under x in place. */
    void zoomHorizontalAt (float x, float factor);

    /** Zooms vertically by factor, keeping the row under y in place. */
    void zoomVerticalAt (float y, float factor);

    /** Grid-appearance sliders 0..13 (beat, sub levels, row, detail, each sub level, each appear level);
        the navigation-speed sliders write through RollSettingsSliders.
    */
    void setGridAppearanceSlider (int kind, float position);
    float gridAppearanceSliderPosition (int kind) const { return RollSettingsSliders::gridAppearancePosition (kind); }

    /** The Design panel's sliders that the release commits to the settings (the panel fills them in). */
    const RollDesignSliders& getDesignSliders() const noexcept { return designSliders; }
    RollDesignSliders& getDesignSliders() noexcept { return designSliders; }

    /** Writes every dragged Design slider to the settings under the current theme's name (saving after
        each write), then clears the dragged flags; a changed panel toggle saves once more.
    */
    void commitDesignSliders() { designSliders.commit(); }

    /** The wheel's scroll response: a progressive curve for a trackpad, else delta x linearFactor. */
    float scrollResponse (bool smooth, float delta, float linearFactor = 1.0f) const;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;

    /** The MIDI drag-out button near the lower-right corner; sets its bounds (empty while hidden). */
    void drawMidiDragOutButton (juce::Graphics& g);

    /** The segment button bar is never shown: empties its two hit rectangles. */
    void clearSegmentButtonBar() noexcept;

    /** Starts dragging the notes out as MIDI through the export service; false when nothing was dragged. */
    bool startMidiDragOut();

    /** The y the roll's lower-right controls rest on: above the dock, clear of the component's bottom. */
    float getBottomControlsBase() const noexcept;

    /** Top of the drag-out button: the lowest y the quick action rail may use. */
    float getDragOutButtonTop() const noexcept;

    /** True when the pattern has a note that is not ghosted, or the song scope is set and the song plays. */
    bool hasExportableContent() const;

    /** The drag tile's hover text: what a drag would carry, or that there is nothing to export yet. */
    juce::String dragTileText() const;

    // Files dragged onto the roll (PianoRollEditorFileDrops.cpp): notes preview and land in one undo step,
    // Scrivet (".vl") and notes (".vlnotes") files go to these callbacks, pictures to the image overlay
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    std::function<void (const juce::File&)> onScrivetFileDropped, onNotesFileDropped;
    const RollFileDrop& getFileDrop() const noexcept { return fileDrop; }
    RollImageOverlay imageOverlay;

    /** Opens the audio file for scanning: a new scan layer of the attached list, its analysis started at the
        project tempo. False without an attached list, for a missing file, or with every layer in use (a toast).
    */
    bool openScanAudio (const juce::File& audio);
    RollScanAudio scanAudio;

    /** Makes the picture (PNG, JPG, GIF or SVG) the playhead picture: copied into the Playhead folder as "head"
        with its extension and remembered in the settings. False, with playheadPictureLoadFailed set, when it
        cannot be read or copied.
    */
    bool loadPlayheadImage (const juce::File& picture);
    bool playheadPictureLoadFailed = false;
    juce::Rectangle<int> playheadPictureDropArea; ///< the Design modal's picture box while the modal is open

    /** Writes the notes the export settings choose (or the request's selection) to a temporary MIDI file; its
        path, or empty when nothing was written.
    */
    juce::String writeExportMidi (MidiExportRequest request);

    /** The export mode 0..4 of the settings, else of the processor's MIDI output. */
    int exportMode() const;

    /** Whether an export scope has something to export here. */
    bool isExportRangeAvailable (MidiExportScope scope) const;

    /** The options of an export from the settings, the processor and this roll. */
    MidiExportOptions makeExportOptions() const;

    /** Writes notes with this pattern's lanes to a new temporary MIDI file; its path, or empty. */
    juce::String buildExportMidiFile (const MidiExportOptions& options, const std::vector<NoteData>& exportNotes,
                                      const juce::String& baseName) const;

    /** Selected notes still in the store that are not ghosted. */
    int countSelectedForExport() const;
    /** How many selected unghosted notes a MIDI drag takes; 0 for the whole Scrivet. */
    int countDraggedNotes() const;

    /** The processor's tempo, output settings, document and song mode for exports; unset without a processor. */
    std::function<MidiExportProcessorValues()> exportProcessorValues;

    /** The notes of the song scope: the playlist flattened; unset without a processor. */
    std::function<std::vector<NoteData>()> songNotesForExport;

    /** The Export panel (MIDI, AUDIO, SCRIVET pages), painted over the canvas while it is open. */
    RollExportPanel& getExportPanel() noexcept { return *exportPanel; }
    const RollExportPanel& getExportPanel() const noexcept { return *exportPanel; }

    const RollDragOutButton& getDragOutButton() const noexcept { return dragOutButton; }
    RollDragOutButton& getDragOutButton() noexcept { return dragOutButton; }
    std::array<juce::Rectangle<float>, 2> segmentButtonRects {};

    /** The grid image and when it is rendered again (its clock is replaceable in tests). */
    const RollGridCache& getGridCache() const noexcept { return gridCache; }
    RollGridCache& getGridCache() noexcept { return gridCache; }

    bool gridVisible = true;
    bool flatBackground = false;
    bool grooveWindowOpen = false;
    double playbackStartBar = 1.0; ///< "Start at bar" of the playback settings (1 or more)

    /** What the wheel handler keeps between wheel events. */
    const RollWheel& getWheel() const noexcept { return wheelState; }

    //==============================================================================
    // ---- Pointer slots and hit testing: public (PianoRollEditorPointer*.cpp, PianoRollEditorHitTest*.cpp) ----
    /** Pointer slots: thin shells that do their bookkeeping and call the hover, press and release bodies. */
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The press slot's bookkeeping before the press body: store version, base line, lane stroke, point hashes. */
    void recordPressState();

    /** The hover walk run by mouseMove (marks what a press would take). */
    void hoverMove (const juce::MouseEvent& e);
    /** The hover walk's canvas places by tool, and the Pencil's canvas (PianoRollEditorHover.cpp). */
    void hoverCanvas (const juce::MouseEvent& e, std::pair<int, int> pointUnder);
    void hoverPencilCanvas (const juce::MouseEvent& e, int tool, std::pair<int, int> pointUnder, int noteUnder);

    /** Builds the icon pictures and the cursors (once, by the constructor) and sets the Pencil's cursor. */
    void loadArtwork();
    const RollCursors& getCursors() const noexcept { return cursors; }
    RollCursors& getCursors() noexcept { return cursors; }
    const RollIcons& getIcons() const noexcept { return icons; }
    juce::MouseCursor noteEdgeCursor (int side, bool joined) const;

    /** The status bar's text: a live status message first, else the hover hint line. */
    juce::String getStatusText();

    /** Hides the modifier tip shown next to the pointer. */
    void hideModifierTip();

    /** Ends a stroke drawn over the expression panel's lane (the gesture's lane stroke). */
    void finishLaneStroke();

    /** The double click: lane values, curve segments and pitch points (see PianoRollEditorDoubleClick.cpp). */
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    RollLaneRuler& getLaneRuler() noexcept { return laneRuler; }
    /** Shows the card that asks for the pitch layer before notes are placed. */
    void showLayerHint();

    RollLanePresses& getLanePresses() noexcept { return *lanePresses; }
    const RollLanePresses& getLanePresses() const noexcept { return *lanePresses; }
    RollCurvePointPresses& getCurvePointPresses() noexcept { return *curvePointPresses; }
    /** Hands a press to the family the hit test picked, and its drags and release to that family alone. */
    RollPointerRouter& getPointerRouter() noexcept { return *pointerRouter; }
    RollHeaderStripPresses& getHeaderStripPresses() noexcept { return *headerStripPresses; }
    const RollHeaderStripPresses& getHeaderStripPresses() const noexcept { return *headerStripPresses; }
    RollLaneRuler laneRuler;
    juce::uint32 lastPointAddTime = 0; ///< when a double click last added a pitch point

    /** True while hold to erase runs and its key is physically down with no panel open; else ends it. */
    bool isHoldShortcutDown();
    /** Adds a depth point to the edited pitch LFO at x (one undo step); false when no LFO is edited. */
    bool addLfoDepthPoint (float x);

    // Hover geometry and the explanation card
    int toolPillStripHeight = 0; ///< height of the strip holding the tool pills (set by its painter)
    juce::Rectangle<float> playbackBarButtonRects[2];

    bool designModalOpen = false;

    // Pitch LFO edited on the canvas, its boxes and the LFO rails' placement
    const RollLfoEdit& getLfoEdit() const noexcept { return lfoEdit; }
    RollLfoEdit& getLfoEdit() noexcept { return lfoEdit; }
    /** Opens a pitch LFO for on-canvas editing (note id -1 closes it); remembers the store it belongs to. */
    void setLfoEditTarget (int noteId, int lfoIndex);
    /** Forgets the edited LFO when its store changed, its notes were replaced or its note is gone. */
    void dropStaleLfoEditTarget();

    // Hit testing: screen geometry of a note under the current view
    static float noteScreenX (const RollViewport& view, const NoteData& note) noexcept;
    static float noteScreenWidth (const RollViewport& view, const NoteData& note) noexcept;
    static float noteRowCentreY (const RollViewport& view, const NoteData& note) noexcept;
    /** Screen height of a pitch offset (semitones) at a note; keyboard-map rows when loaded. */
    static float pitchOffsetHeight (const RollViewport& view, const NoteData& note, double offset) noexcept;
    /** Screen position of a pitch point (auto points placed on the curve when asked). */
    static juce::Point<float> pitchPointScreenPos (const RollViewport& view, const NoteData& note, int index,
                                                   bool autoOnCurve);
    /** Indices of the working-copy notes that may reach within margin px of x, in the working copy's order. */
    std::vector<int> notesNear (float x, float margin) const;
    bool isNoteHiddenAttached (const NoteData& note) const;

    // Hit testing of notes, pitch points and badges (-1 / (-1, -1) when nothing is hit)
    int noteIndexAt (float x, float y, bool bodyOnly = false, bool includeGhosted = false) const;
    bool noteContains (const RollViewport& view, const NoteData& note, float x, float y, bool bodyOnly) const;
    int pitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const;
    bool handlesShown (const NoteData& note, int index) const;
    std::pair<int, int> pitchPointHit (float x, float y) const;
    std::pair<int, int> segmentHit (float x, float y) const;
    /** The pitch segment under a pitch LFO's wave (the plain curve, without the LFO), within 12 px. */
    std::pair<int, int> curveSegmentHit (float x, float y) const;
    bool curveEndBadgeRect (const RollViewport& view, const NoteData& note, juce::Rectangle<float>& badge,
                            juce::Rectangle<float>& hitRect) const;
    int nearestEndBadgeAt (float x, float y) const;
    int endBadgeAt (float x, float y) const;
    int noteBadgeAt (float x, float y) const;
    bool isPitchCellOccupied (double pitch, double beat) const;

    // Hit testing of pitch LFOs (lfo = index into note.lfos)
    bool isLfoRailBelow (const NoteData& note, int lfo) const;
    bool lfoRailPeak (const RollViewport& view, const NoteData& note, int lfo, float& x, float& y, double& t) const;
    bool lfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1, float& y) const;
    float lfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const;
    bool lfoDepthHandle (const RollViewport& view, const NoteData& note, int lfo, float& x, float& top,
                         float& bottom) const;
    std::pair<int, int> pitchLfoAt (float x, float y) const;
    std::pair<int, int> activePitchLfoAt (float x, float y) const;
    std::pair<int, int> lfoDepthHandleAt (float x, float y) const;
    bool isLfoHighlighted (const NoteData& note, int lfo) const;
    bool isOverActiveLfoZone (float x, float y) const;

    // Small shared operations
    void toggleGhostAt (int noteId);
    void toggleLfoSpeedLock (int endSwitch);
    bool runTimeSignatureCommand (int commandId);
    void cycleTool (int step);

    // Theme colours onto notes
    void applyThemeToNotes (int oldBottomColour, int oldTopColour);
    void computeThemeSignature();
    static juce::String themeSignatureOf (const std::vector<ColourStop>& stops)
    {
        return RollNoteTheme::signatureOf (stops);
    }
    const RollNoteTheme& getNoteTheme() const noexcept { return noteTheme; }

    //==============================================================================
    // ---- Press: public (PianoRollEditorPress*.cpp) ----
    /** The press body: routes a press to the panel, strip, ruler or canvas place it concerns. */
    void handlePress (const juce::MouseEvent& e);

    /** What the following drag does. */
    void setDragMode (RollGesture::DragMode mode) noexcept { gesture.setDragMode (mode); }
    RollGesture::DragMode getDragMode() const noexcept { return gesture.getDragMode(); }

    /** The song length the mini-maps show: the last note end or the song end, whole bars, at least one bar. */
    double computeContentEndBeat() const;
    /** True while a follow mode is on and the transport position is known. */
    bool isViewFollowingPlayhead() const noexcept;
    /** The largest horizontal scroll: the timeline minus what the screen shows, never below 0. */
    float getMaxHorizontalScroll() const noexcept;

    // Tool state the press keeps
    int tutorialFirstNoteId = -1;
    double stampPreviewLength = 1.0;
    int triggerMode = 0; ///< 0 patterns play with the transport, 1 MIDI keys start patterns

    /** The trigger-mode card at the bottom centre (its expanded flag and presses). */
    RollTriggerCard& getTriggerCard() noexcept { return *triggerCard; }

    //==============================================================================
    // ---- Drag: public (PianoRollEditorDrag*.cpp) ----
    /** The drag slot: continues the one interaction the press armed, tested in a fixed priority order. */
    void mouseDrag (const juce::MouseEvent& e) override;

    bool isNoteDragActive() const noexcept { return gesture.noteMove().active; }
    bool isPointDragActive() const noexcept { return gesture.pointMove().active; }
    bool isNoteDragClickPending() const noexcept { return gesture.noteMove().clickPending; }
    bool isDuplicateDone() const noexcept { return gesture.noteMove().duplicateDone; }
    bool isDuplicateOnDragPending() const noexcept { return gesture.noteMove().duplicatePending; }
    bool wasNoteMovedBySemitone() const noexcept { return gesture.noteMove().movedBySemitone; }
    int getNoteDragId() const noexcept { return gesture.noteMove().noteId; }
    int getPointDragIndex() const noexcept { return gesture.pointMove().index; }

    /** Ends the erase stroke: the next eraseAlong starts a fresh path. */
    void endEraseStroke() noexcept { gesture.erase().mouseDown = false; }

    /** The lane drags' refresh throttle: true (and the time taken as the last refresh) when more than
        16 ms have passed since the last refresh, or 17 ms or more for a note-lane point handle.
    */
    bool isLaneApplyDue (std::int64_t nowMs, bool pointHandle) noexcept
    {
        return gesture.isLaneApplyDue (nowMs, pointHandle);
    }

    //==============================================================================
    // ---- Release: public (PianoRollEditorRelease*.cpp) ----
    /** The whole release: completes the gesture the press armed. */
    void handleMouseRelease (const juce::MouseEvent& e);

    /** Sets the cursor of the current tool (the shape tool takes the framework's crosshair). */
    void restoreToolCursor();

    /** Arms the note that a left click on empty canvas adds at its release. */
    void armClickAdd() noexcept { gesture.setClickAddPending (true); }

    /** Arms a right press on a note (pressMs: wall-clock milliseconds of the press): a release within
        250 ms deletes the note, a later one opens the note menu.
    */
    void armNoteHold (int noteId, juce::Point<float> pressPosition, juce::int64 pressMs) noexcept
    {
        gesture.armNoteHold (noteId, pressPosition, pressMs);
    }

    /** True while a right press on a note waits for its release (a note menu or a hold). */
    bool isNoteHoldArmed() const noexcept { return gesture.isNoteHoldArmed(); }

    /** The note whose edge a press armed for resizing (-1 when none), and whether it is the start edge. */
    int getResizeNoteId() const noexcept { return gesture.resize().noteId; }
    bool isResizeFromStart() const noexcept { return gesture.resize().fromStart; }

    RollBoxGestures& getBoxGestures() noexcept { return boxGestures; }
    const RollBoxGestures& getBoxGestures() const noexcept { return boxGestures; }

    /** The id of the note whose start edge lies under (x, y), selected notes first; -1 when none. */
    int noteStartEdgeAt (float x, float y) const;

    /** True when (x, y) lies on a control of the note design panel (empty rectangles never match). */
    bool designPanelControlAt (float x, float y) const;

    /** Rectangles of the note design panel's controls, stored by its painter on every paint. */
    struct DesignPanelHitAreas
    {
        std::vector<juce::Rectangle<float>> fixedControls;
        std::vector<juce::Rectangle<float>> bodyControls;
        juce::Rectangle<float> bodyVisible;
    };
    DesignPanelHitAreas designPanelHitAreas;

    //==============================================================================
    // Canvas chrome: link badges, tool buttons, the quick action rail and the mode pills
    // (PianoRollEditorChromeWidgets.cpp)
    /** Link icons, attachment lines and badges over the notes. */
    void drawLinkBadges (juce::Graphics& g);
    juce::Rectangle<float> noteBadgeRect (const NoteData& note) const;
    /** The note whose attach badge lies under (x, y), -1 none. */
    int attachBadgeAt (float x, float y) const;

    /** Draws the repeat span (see RollRepeatSpan::drawRepeatSpan). */
    void drawRepeatSpan (juce::Graphics& g);

    void drawToolIcons (juce::Graphics& g);
    /** The bar across the top: grid-menu, TRIGGER, gear and Space controls; stores their hit areas. */
    void drawPlaybackBar (juce::Graphics& g);
    RollToolButtons::Layout getToolButtonLayout() const;
    RollToolButtons& getToolButtons() noexcept { return toolButtons; }
    const RollToolButtons& getToolButtons() const noexcept { return toolButtons; }

    /** The rail, from its image while nothing on it moves. */
    void drawQuickActionBar (juce::Graphics& g);
    RollQuickActionRail::Context makeQuickActionRailContext() const;
    /** The area the rail covers (empty when nothing is laid out). */
    juce::Rectangle<float> getQuickActionRailBounds() const;
    /** A press on the rail: true when it took the press. */
    bool pressQuickActionRail (juce::Point<float> position);
    RollQuickActionRail& getQuickActionRail() noexcept { return quickActionRail; }
    const RollQuickActionRail& getQuickActionRail() const noexcept { return quickActionRail; }
    /** Flags the extensions for a reload (once until they load). */
    void requestExtensionReload();
    bool isExtensionReloadPending() const noexcept { return extensionReloadPending; }

    /** The roll's extension state (RollExtensionState.h, PianoRollEditorExtensionMenus.cpp), made on first use. */
    RollExtensionState* getExtensionState() const noexcept { return extState.get(); }
    /** Scans and loads the installed extensions unless they are loaded already; force always scans again. */
    void loadExtensions (bool force);
    /** The folder watch's tick: reloads when a script or JSON file under the Extensions folder changed. */
    void checkExtensionFiles();
    /** The full extension menu, or (quick) the starred extensions' entries and the Library item. */
    RollMenu buildExtensionsMenu (bool quick);
    void showExtensionsMenu (juce::Rectangle<float> area);
    /** True for the ids 30000..31999, acted on or not. */
    bool handleExtensionMenuResult (int id);
    void extensionMenuItems (juce::StringArray& texts, std::vector<std::pair<int, int>>& pairs);
    void runExtensionEntry (int hostIndex, int entryIndex, const juce::var& argument, const juce::String& text);
    void showExtensionsLibrary();
    void releaseExtensionUi();
    /** The red time selection of the ruler (song beats) and the rows' own names and colours by MIDI note. */
    bool timeSelectionOn = false;
    double rangeStartBeat = 0.0, rangeEndBeat = 0.0;
    std::map<int, RowSetting> rowSettings;

    void drawModePills (juce::Graphics& g);
    const RollModePills& getModePills() const noexcept { return modePills; }
    /** A press on the pills' bar runs its pill (PianoRollEditorModePillPresses.cpp); true when the press was on the bar. */
    bool pressModePills (const juce::MouseEvent& e, juce::Point<float> position);
    /** The time signature menu (700 follows the host, 701..712 the meters); its ids go to runTimeSignatureCommand. */
    RollMenu buildMeterMenu() const;
    /** The snapping pills' menu: 1 toggles time snapping, 2 pitch snapping. */
    RollMenu buildSnappingMenu() const;
    void handleSnappingMenuResult (int id);
    /** The equal-division grid's reference as a pitch-class name, with its cents when not whole. */
    juce::String edoReferenceLabel() const;
    float velocityPanelRight = 0.0f; ///< right edge of the velocity panel (set by its painter)

    /** The canvas below the header's top bands, inside the note area's side edges. */
    juce::Rectangle<float> getCanvasBodyBounds() const;
    /** Forgets the hover and pending time-range marks. */
    void clearTransientMarks();

private:
    RollQuickActionRail quickActionRail;
    RollModePills modePills;
    RollToolButtons toolButtons;
    bool extensionReloadPending = false;
    std::shared_ptr<RollExtensionState> extState;

public:
    //==============================================================================
    /** Selects the notes whose rectangles meet the box between the two corners (pixels); with add the
        box adds to the selection. The first selected note becomes primary when none is.
    */
    void selectNotesInRect (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add);

    //==============================================================================
    // Keys, selection commands and the note clipboard (PianoRollEditorKeys.cpp)
    bool keyPressed (const juce::KeyPress& key) override;
    RollKeys& getKeys() noexcept { return keys; }
    /** Steps the store's history back (or forward); true when something changed. */
    bool undoOrRedo (bool redo);
    /** Play/stop from the Space key and the header's Play button, and the count-in (RollSpaceTransport). */
    RollSpaceTransport& getSpaceTransport() noexcept { return *spaceTransport; }
    /** Focus that leaves the plug-in's window, with nothing playing, silences channels 2 to 15. */
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    /** Hold to erase, the pointer's edit area and the modifier keys (PianoRollEditorHoldErase.cpp). */
    void beginHoldErase (int keyCode);
    void endHoldErase();
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    bool keyStateChanged (bool isKeyDown) override;
    RollHoldErase& getHoldErase() noexcept { return holdErase; }

    //==============================================================================
    // Note solo (RollNoteSolo): while any note is soloed every other note is muted
    RollNoteSolo& getNoteSolo() noexcept { return *noteSolo; }

    //==============================================================================
    // Pitch point deletion
    RollPitchPointDeletion& getPitchPointDeletion() noexcept { return *pitchPointDeletion; }

    /** The Grid & Feel menu and its snap submenu (RollGridMenus), and the menu of one pitch LFO. */
    RollGridMenus& getGridMenus() noexcept { return *gridMenus; }
    RollPitchLfoMenu& getPitchLfoMenu() noexcept { return *pitchLfoMenu; }

    /** What follows a part's edit of a note, its expression or a CC lane in the store (RollEditHooks). */
    RollEditHooks& getEditHooks() noexcept { return *editHooks; }

private:
    RollMenuState menuState;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    RollHoldErase holdErase;
    RollPreviews previews { partContext };
    bool isPointInEditArea (float x, float y) const;
    void applyMouseCursor (const juce::MouseCursor& next);
    void updateModifierTip();
    void pruneSelection();
    std::unique_ptr<RollNoteSolo> noteSolo;
    std::unique_ptr<RollPitchPointDeletion> pitchPointDeletion;
    std::unique_ptr<RollSpaceTransport> spaceTransport;
    std::unique_ptr<RollGridMenus> gridMenus;
    std::unique_ptr<RollGridMenuCanvas> gridMenuCanvas;
    static std::unique_ptr<RollGridMenuCanvas> makeGridMenuCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollPitchLfoMenu> pitchLfoMenu;
    std::unique_ptr<RollEditHooks> editHooks;
    std::unique_ptr<RollSpaceTransportCanvas> spaceTransportCanvas;
    static std::unique_ptr<RollSpaceTransportCanvas> makeSpaceTransportCanvas (PianoRollEditor& canvas);
    juce::String soloMenuLabel (int noteId) const override;

public:
    //==============================================================================
    // ---- Paint pass: public (PianoRollEditorPaint*.cpp) ----
    /** Draws the whole canvas: the background, then the registered layers in order (grid, rulers, notes,
        overlays, keys, panels). Never lays out and never blocks; reads the transport atomics only.
    */
    void paint (juce::Graphics& g) override;

    /** The layers the paint pass walks, bottom first. */
    const RollLayerList<PianoRollEditor>& getPaintLayers() const noexcept { return *paintLayerList; }

    /** Sizes the timeline for a frame from the content's end (whole beats). While a note drag runs it only
        grows; otherwise it takes the end, and when "autoExpandTimeline" is off a longer timeline keeps the
        visible beat span by scaling the zoom. The horizontal zoom is then limited to 1..max (timeline, 128).
    */
    void updateTimelineForFrame (int contentEndBeats, bool dragInProgress);

    /** The paint pass's counters and the capture render of a scripted diagnostic run. */
    RollPaintFrames& getPaintFrames() noexcept { return *paintFrames; }

    /** How the view follows playback (the follow mode, camera path and followed note). */
    const RollFollow& getFollow() const noexcept { return follow; }
    RollFollow& getFollow() noexcept { return follow; }

    // Header chrome, cursor and keys (PianoRollEditorChrome*.cpp): each painter keeps the rectangles it drew
    const RollScrollApron::Areas& getScrollApronAreas() const noexcept { return apronAreas; }
    const RollRuler& getRuler() const noexcept { return ruler; }
    const RollTimelineBar& getTimelineBar() const noexcept { return timelineBar; }
    const RollPlaybackCursor& getPlaybackCursor() const noexcept { return playbackCursor; }
    const RollPianoKeys& getPianoKeys() const noexcept { return pianoKeys; }
    const RollNavigationBar& getNavigationBar() const noexcept { return navigationBar; }
    void collectSoundingPitches (std::vector<RollPianoKeys::SoundingPitch>& list) const;
    std::uint64_t soundingPitchesSignature() const;
    std::vector<RollCanvasQueries::ReadoutPitch> collectReadoutPitches (double playPosition) const;
    double computeScrollExtentBeats();
    void scrollRowsBy (float steps);
    void centreViewOnBeat (double beat);
    void centreViewOn (double beat, double pitch);
    juce::Rectangle<int> navBarMarkerRect (double beat) const;

    /** A timer tick's playhead: takes the beat and repaints what it changed (the old and new playhead strips,
        the navigation bar, the key column when the sounding pitches changed; the whole roll when the view
        moved or moves with the playhead). Returns the area it asked to repaint. */
    juce::RectangleList<int> advancePlayhead (double beat);
    /** Half the width of the strip a playhead column repaint covers, in pixels. */
    int getPlayheadHeadroom() const noexcept;
    RollPlayheadRepaint playheadRepaint;

    //==============================================================================
    // Press, drag and release families: each is a part of its own; those held here by value still reach the roll
    // through their owner, those behind the accessors take the context (the pointers below)
    RollLaneStripPresses& getLaneStrip() noexcept { return *laneStrip; }
    RollPointHold& getPointHold() noexcept { return *pointHold; }
    RollBaseNotes& getBaseNotes() noexcept { return *baseNotes; }
    RollNoteReleases& getNoteReleases() noexcept { return *noteReleases; }
    RollPreviews& getPreviews() noexcept { return previews; }
    RollNavControls& getNavControls() noexcept { return *navControls; }
    RollCurveGestures& getCurveGestures() noexcept { return *curveGestures; }
    const RollCurveGestures& getCurveGestures() const noexcept { return *curveGestures; }
    RollFreeCurve& getFreeCurve() noexcept { return *freeCurve; }
    RollSelectionBoxes& getSelectionBoxes() noexcept { return *selectionBoxes; }
    RollNoteDrags& getNoteDrags() noexcept { return *noteDrags; }
    RollRepeatSpan& getRepeatSpan() noexcept { return *repeatSpan; }
    RollCanvasPresses& getCanvasPresses() noexcept { return *canvasPresses; }

    // The Expression tool's state and preview (on the context, through a pointer)
    RollExpressionTool& getExpressionTool() noexcept { return *exprTool; }

    // The note painter (on the context, through a pointer), the note layer and the LFO overlay: parts of the paint pass
    RollNotePainter& getNotePainter() noexcept { return *notePainter; }
    const RollNotePainter& getNotePainter() const noexcept { return *notePainter; }
    RollNoteLayer& getNoteLayer() noexcept { return *noteLayer; }
    RollLfoOverlay& getLfoOverlay() noexcept { return *lfoOverlay; }

private:
    /** The linked store and the working copy of its notes. */
    RollDocument document;

    /** Scroll, zoom, the canvas's size and bands, and the folded rows. */
    RollViewport viewport;

    /** The selected notes, the primary note, and the selected pitch points and segments. */
    RollSelection selection;

    /** The press, drag and release state of every gesture family. */
    RollGesture gesture;

    std::unique_ptr<RollCurvePointPresses> curvePointPresses;
    std::unique_ptr<RollPointHold> pointHold;
    std::unique_ptr<RollBaseNotes> baseNotes;
    std::unique_ptr<RollLanePressCanvas> lanePressCanvas;
    std::unique_ptr<RollLanePresses> lanePresses;
    std::unique_ptr<RollSelectionBoxCanvas> selectionBoxCanvas;
    std::unique_ptr<RollSelectionBoxes> selectionBoxes;
    std::unique_ptr<RollNoteDragCanvas> noteDragCanvas;
    std::unique_ptr<RollNoteDrags> noteDrags;
    std::unique_ptr<RollPointerRouter> pointerRouter;
    std::unique_ptr<RollCurveGestureCanvas> curveGestureCanvas;
    std::unique_ptr<RollCurveGestures> curveGestures;
    std::unique_ptr<RollLfoOverlayCanvas> lfoOverlayCanvas;
    std::unique_ptr<RollLfoOverlay> lfoOverlay;
    std::unique_ptr<RollFreeCurve> freeCurve;
    std::unique_ptr<RollCanvasPressCanvas> canvasPressCanvas;
    std::unique_ptr<RollCanvasPresses> canvasPresses;
    std::unique_ptr<RollNoteReleaseCanvas> noteReleaseCanvas;
    std::unique_ptr<RollNoteReleases> noteReleases;
    std::unique_ptr<RollHeaderStripCanvas> headerStripCanvas;
    std::unique_ptr<RollHeaderStripPresses> headerStripPresses;
    std::unique_ptr<RollLaneStripCanvas> laneStripCanvas;
    std::unique_ptr<RollLaneStripPresses> laneStrip;
    std::unique_ptr<RollNavCanvas> navCanvas;
    std::unique_ptr<RollNavControls> navControls;
    static std::unique_ptr<RollNavCanvas> makeNavCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollPanelHoverCanvas> panelHoverCanvas;
    std::unique_ptr<RollPanelHover> panelHover;
    static std::unique_ptr<RollPanelHoverCanvas> makePanelHoverCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollExpressionToolCanvas> exprToolCanvas;
    std::unique_ptr<RollExpressionTool> exprTool;
    static std::unique_ptr<RollExpressionToolCanvas> makeExpressionToolCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollRepeatSpanCanvas> repeatSpanCanvas;
    std::unique_ptr<RollRepeatSpan> repeatSpan;
    static std::unique_ptr<RollRepeatSpanCanvas> makeRepeatSpanCanvas (PianoRollEditor& canvas);
    /** The canvas's sides of the lane presses and selection boxes (PianoRollEditor<Part>Canvas.cpp). */
    static std::unique_ptr<RollLanePressCanvas> makeLanePressCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollSelectionBoxCanvas> makeSelectionBoxCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollNotePaintCanvas> notePaintCanvas;
    std::unique_ptr<RollNotePainter> notePainter;
    std::unique_ptr<RollNoteLayerCanvas> noteLayerCanvas;
    std::unique_ptr<RollNoteLayer> noteLayer;
    static std::unique_ptr<RollNoteDragCanvas> makeNoteDragCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCurveGestureCanvas> makeCurveGestureCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLfoOverlayCanvas> makeLfoOverlayCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCanvasPressCanvas> makeCanvasPressCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteReleaseCanvas> makeNoteReleaseCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollHeaderStripCanvas> makeHeaderStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLaneStripCanvas> makeLaneStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNotePaintCanvas> makeNotePaintCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteLayerCanvas> makeNoteLayerCanvas (PianoRollEditor& canvas);

    /** The points box, the Pencil's curve presses and the Point tool's segment clicks. */
    RollBoxGestures boxGestures;

    /** The one toast card over the canvas. */
    RollToast toast;

    /** The Design panel's live slider values. */
    RollDesignSliders designSliders;

    /** The grid rendered once and blitted while nothing it reads changes. */
    RollGridCache gridCache;

    RollChordTool chordTool;

    /** The follow mode, camera path and followed note, and the view kept while following. */
    RollFollow follow;

    /** The status line's message and its expiry. */
    RollStatusLine statusLine;

    /** The playhead, the transport flag, the animation timer's interval, the play cursor and the loop. */
    RollPlayback playback;

    /** The shown pattern's offset. */
    double patternOffset = 0.0;

    /** Ends what the canvas has under way on its store: the first step of setSequence. */
    void endTransientEdits();

    std::bitset<(size_t) InCanvasPanel::count> openPanels;
    std::unique_ptr<RollExportPanelCanvas> exportPanelCanvas;
    std::unique_ptr<RollExportPanel> exportPanel;
    static std::unique_ptr<RollExportPanelCanvas> makeExportPanelCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollTriggerCard> triggerCard;

    /** The key, scale, pitch grid and tuning snap. */
    RollKeyScale keyScale;
    RollTuningSnap tuningSnap { keyScale };
    std::unique_ptr<RollTuningPanelsCanvas> tuningPanelsCanvas;
    std::unique_ptr<RollTuningPanels> tuningPanels;
    static std::unique_ptr<RollTuningPanelsCanvas> makeTuningPanelsCanvas (PianoRollEditor& canvas);

    /** The time grid, groove, snapping switches and chord bass options. */
    RollSnapping snapping;
    RollKeys keys;

    /** The expression panel under the roll. */
    RollExpressionPanel exprPanel;

    /** The tool and its options. */
    RollToolState toolState;

    // Start-up options read from the settings
    bool quickStartPending = false;
    bool releaseNotesSeenBefore = false;

    /** Reads the start-up options and installs the process-wide hooks (the constructor's body). */
    void initialiseFromSettings();

    /** The first vertical placement of the view: centres pitch 72 once the height is known. */
    void placeViewInitially();

    //==============================================================================
    // ---- Note body and painter: private ----

    /** The note pictures, the layer they are copied into and its frame (RollNotePainterSprites.cpp). */
    RollNotePictures notePictures;

    /** The pitch LFO edited on the canvas and the LFO rails' placement. */
    RollLfoEdit lfoEdit;

    /** The hover marks the note layer shows and the explanation card. */
    RollHover pointerHover;
    RollCursors cursors;
    RollIcons icons;

    /** The scan layers and the audio-to-notes preview. */
    std::unique_ptr<RollScan> scan;

    /** The drag-out button's bounds and looks. */
    RollDragOutButton dragOutButton;
    RollFileDrop fileDrop;

    /** The wheel's zoom gesture and navigation count. */
    RollWheel wheelState;

    /** The theme's note colours as last applied to the notes. */
    RollNoteTheme noteTheme;

    /** The header's bands and the navigation bar's flags. */
    RollHeaderBands headerBands;

    // ---- Note layer: private ----
    RollDeletePops deletePops; ///< at most 128

public:
    /** What the middle button, the tools' strokes and the ruler armed at the press. */
    RollStripPress& getStripPress() noexcept;
    const RollStripPress& getStripPress() const noexcept;

    /** The quick action bar's action n (0 Ramp .. 8 Expression) on the selection, and its settings. */
    void runQuickAction (int action);
    void openQuickActionSettings (int action);

    /** The x of the song-end line. */
    float getSongEndX() const noexcept;

private:
    // ---- Press: private ----
    /** The quick actions' selection completion, targets and the message of a missing tool. */
    void completeQuickActionSelection (bool withPointOwners);
    bool hasQuickActionTargets() const noexcept;
    void showNotAvailableYet (const juce::String& what);

public:
    // Services of later parts of the roll; they do nothing here yet
    /** Gives the note its row's colour when the row has one (RollRowSettings.cpp). */
    void applyRowColourToNote (int noteId, int pitch);

    /** The expression a release writes into a note recorded without one: pressure, slide, pan. */
    std::array<double, 3>& getMpeAutoExpression() noexcept { return mpeAutoExpression; }

private:
    std::array<double, 3> mpeAutoExpression { 1.0, 0.5, 0.5 }; ///< pressure, slide, pan

    //==============================================================================
    // ---- Paint pass: private (PianoRollEditorPaint*.cpp) ----
    /** The frame's work before the first layer: working copy, timeline, background, scroll. */
    void paintPrepare (juce::Graphics& g);

    /** Applies the playhead follow modes and clamps the horizontal scroll for a frame (see RollFollow). */
    void updateScrollForFrame();

    /** Every registered layer of the frame, in order. */
    void paintLayers (juce::Graphics& g);

    /** Renders the frame once more into captureImage for a scripted diagnostic run. */
    void renderCaptureFrame (const juce::Rectangle<int>& clip);

    /** Adds the layers of the paint pass, bottom first (the constructor calls it once). */
    void registerPaintLayers();
    std::unique_ptr<RollLayerList<PianoRollEditor>> paintLayerList;
    std::unique_ptr<RollPaintFrames> paintFrames;

    // Header chrome, cursor and keys
    void drawScrollApron (juce::Graphics& g);
    void drawBeatNumbers (juce::Graphics& g);
    void drawTimelineBar (juce::Graphics& g);
    void drawNavBar (juce::Graphics& g);
    void drawNavPopup (juce::Graphics& g);
    void drawPlaybackCursor (juce::Graphics& g);
    void drawPianoKeys (juce::Graphics& g);
    void drawKeyPitchTicks (juce::Graphics& g);
    void fillPianoKeysInput (RollPianoKeys::Input& in) const;
    RollNavigationBar::Input makeNavigationInput() const;
    RollScrollApron::Areas apronAreas;
    RollRuler ruler;
    RollTimelineBar timelineBar;
    RollPlaybackCursor playbackCursor;
    RollPianoKeys pianoKeys;
    RollPianoKeys::Input pianoKeysInput;
    RollNavigationBar navigationBar;
    int scrollExtentHighWater = 0;

    /** Soft shadows cast by the key column onto the notes and by the header onto the rows. */
    void drawKeyStripShadow (juce::Graphics& g);
    void drawHeaderShadow (juce::Graphics& g);

    /** The toast card; sets the toast's close bounds when it draws the close mark, empties them otherwise. */
    void drawToastCard (juce::Graphics& g);

public:
    //==============================================================================
    // Parts built on the context, held through pointers so that this header does not include them (the
    // constructor makes them)
    RollLinkedNotes& getLinkedNotes() noexcept { return *linkedNotes; }
    RollClipboard& getClipboard() noexcept { return *clipboard; }
    /** The note and selection menus, and the canvas's side of the roll's menus (PianoRollEditorMenuCanvas.cpp). */
    RollNoteMenu& getNoteMenu() noexcept { return *noteMenu; }
    RollMenuCanvas& getMenuCanvas() noexcept { return *menuCanvas; }

private:
    std::unique_ptr<RollLinkedNotes> linkedNotes;
    std::unique_ptr<RollClipboard> clipboard;
    std::unique_ptr<RollMenuCanvas> menuCanvas;
    std::unique_ptr<RollNoteMenu> noteMenu;
    static std::unique_ptr<RollMenuCanvas> makeMenuCanvas (PianoRollEditor& canvas);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/CCAutomationLane.h"
#include "model/notes/NoteSequence.h"
#include "model/tuning/TuningNoteEdits.h"
#include "ui/roll/NoteSpriteCache.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollChordTool.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollDeletePops.h"
#include "ui/roll/RollDesignSliders.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollDragOutButton.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollFollow.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollHoldErase.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollIcons.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollLaneRuler.h"
#include "ui/roll/RollLfoDialogSync.h"
#include "ui/roll/RollLfoEdit.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollMenuState.h"
#include "ui/roll/RollModePills.h"
#include "ui/roll/RollNoteLook.h"
#include "ui/roll/RollNotePictures.h"
#include "ui/roll/RollNoteReach.h"
#include "ui/roll/RollNoteShapes.h"
#include "ui/roll/RollPaintSettings.h"
#include "ui/roll/RollPartsForward.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollQuickActionRail.h"
#include "ui/roll/RollRowSettings.h"
#include "ui/roll/RollRuler.h"
#include "ui/roll/RollScanAudio.h"
#include "ui/roll/RollScrollApron.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollStatusLine.h"
#include "ui/roll/RollToast.h"
#include "ui/roll/RollTool.h"
#include "ui/roll/RollToolButtons.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/roll/RollViewport.h"
#include "ui/roll/RollWheel.h"
#include "ui/widgets/PlayheadPicture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The note-editing canvas of the Piano Roll page.

    One self-drawn component: grid, keys, rulers, notes and most in-canvas panels are painted by
    the canvas itself. It keeps plain pointers to the note store and to its RollHost and a working
    copy of the notes; it never owns either.

    Its state lives in owned parts (document, viewport, selection, gesture, ...), and the press, drag and
    release families, the painters, menus, commands and panels are parts of their own, handed out by accessors
    (getNoteDrags(), getHitTest(), getTuningCommands(), ...). Each part takes a RollContext (the document,
    view, selection, snapping, tools, the canvas's RollCanvasServices and the processor link) and, where it
    must reach the canvas, a narrow canvas side of its own that the canvas implements in a
    PianoRollEditor<Part>Canvas.cpp file.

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
        stay silent). It must outlive the canvas or be cleared first. Parts and callers read it as the context's
        rollHost.
    */
    void setRollHost (RollHost* newRollHost) noexcept { rollHost = newRollHost; }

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
    /** The prompts the main editor may offer once after opening: quick start and the release notes' flag. */
    RollStartupPrompts& getStartupPrompts() noexcept { return *startupPrompts; }

    //==============================================================================
    // Layout
    /** The canvas's rectangles: header bands, key column, lanes area, bottom bar and the tool windows' area. */
    const RollCanvasLayout& getLayout() const noexcept { return *canvasLayout; }

    /** Recomputes the header bands from the UI scale and the navigation bar flags. */
    void computeHeaderHeight();

private:
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    std::unique_ptr<RollCanvasLayout> canvasLayout;
    std::unique_ptr<RollStartupPrompts> startupPrompts;

public:
    //==============================================================================
    // Toasts: one card at a time over the middle of the canvas
    // (a toast is shown through getServices())
    /** The toast card: its ticks (advance) and hiding repaint; its close mark's hit area is stored by the painter. */
    const RollToast& getToast() const noexcept { return toast; }
    RollToast& getToast() noexcept { return toast; }

    /** The shown pattern: its store and offset, its loop and its trigger-pattern mark. */
    RollPatternSwitch& getPatternSwitch() noexcept { return *patternSwitch; }
    const RollPatternSwitch& getPatternSwitch() const noexcept { return *patternSwitch; }

private:
    std::unique_ptr<RollPatternSwitchCanvas> patternSwitchCanvas;
    std::unique_ptr<RollPatternSwitch> patternSwitch;
    static std::unique_ptr<RollPatternSwitchCanvas> makePatternSwitchCanvas (PianoRollEditor& canvas);

public:
    //==============================================================================
    // Audio scan layers and their conversion into preview notes (scan/RollScan)
    RollScan& getScan() noexcept { return *scan; }

    //==============================================================================
    // View: scroll, zoom and the pitch/row/beat <-> pixel mapping
    const RollViewport& getViewport() const noexcept { return viewport; }

    /** The view, for the parts that scroll, zoom or size the dock. */
    RollViewport& getViewport() noexcept { return viewport; }

    /** The view's moves: scroll and zoom within their limits, edge scrolling, centring, the first placement. */
    RollViewMoves& getViewMoves() noexcept { return *viewMoves; }

private:
    std::unique_ptr<RollViewMoves> viewMoves;
    std::unique_ptr<RollSongLength> songLength;

public:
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

    /** Tuning Snap's state and snaps. */
    RollTuningSnap& getTuningSnap() noexcept { return tuningSnap; }
    /** The Tuning Snap panel, the REFERENCE menu and the Scala import, with the roll as their host. */
    RollTuningPanels& getTuningPanels();
    const RollTuningSnap& getTuningSnap() const noexcept { return tuningSnap; }
    /** The tuning commands (they show their message, refresh the working notes and repaint). */
    RollTuningCommands& getTuningCommands();

    //==============================================================================
    // View state, scroll limits, key and song extent
    /** The song's length as the owner sets it and as the notes make it, and the extent the mini-maps show. */
    RollSongLength& getSongLength() noexcept { return *songLength; }
    const RollSongLength& getSongLength() const noexcept { return *songLength; }

    /** Opens or closes the expression panel without its animation (a restored panel shows at once). */
    void setExpressionPanelOpen (bool open) noexcept;

    /** The expression panel's lane, latches and header layout. */
    const RollExpressionPanel& getExpressionPanel() const noexcept { return exprPanel; }
    RollExpressionPanel& getExpressionPanel() noexcept { return exprPanel; }

    /** True while a drag, resize, draw or panel gesture of the roll runs. */
    bool isAnyGestureActive() const noexcept;

    /** True while the user is in the middle of something in the roll: a gesture, or one of its dialogs, panels
        or tool windows open and visible.
    */
    bool isBusy() const noexcept;

    /** The tool and the tools' options (the current tool, clean UI, quick ramp, strum, note length and
        keyboard octave are the saved view state's).
    */
    RollToolState& getToolState() noexcept { return toolState; }
    const RollToolState& getToolState() const noexcept { return toolState; }

    //==============================================================================
    // Time snapping: the grid, groove and snapping switches are the snapping part's; these apply them at
    // the current zoom and metre
    const RollSnapping& getSnapping() const noexcept { return snapping; }
    RollSnapping& getSnapping() noexcept { return snapping; }

    //==============================================================================
    // Pitch snapping and bend values
    /** Pitch offsets snapped to the scale, the chord bass, pitch grid steps, the pitch under a y and bend values. */
    const RollPitchSnapping& getPitchSnapping() const noexcept { return *pitchSnappingPart; }
    /** The chord tool's family lists, its chosen chord type, and its choice and custom chords. */
    RollChordTool& getChordTool() noexcept { return chordTool; }

    //==============================================================================
    // Status line, playback clock and small services
    /** The canvas's services (repaints, cursor, status line, toast, text dialog, lanes, hint line, note hit
        test), as its parts and its owner reach them.
    */
    RollCanvasServices& getServices() noexcept { return *this; }
    const RollCanvasServices& getServices() const noexcept { return *this; }

private:
    /** Shows a toast; level > 0 adds 2 s at full opacity per unit and a close mark. Replaces any toast. */
    void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) override;

    /** Shows text on the status line for durationMs milliseconds; replaces any message at once. */
    void showStatusMessage (const juce::String& text, int durationMs) override;

    void repaintCanvas() override { repaint(); }
    void repaintCanvasArea (juce::Rectangle<int> area) override { repaint (area); }
    void setCanvasCursor (const juce::MouseCursor& newCursor) override { setMouseCursor (newCursor); }
    void setHintLine (const juce::String& text) override;
    void showCCLane (int laneId) override;
    void showNoteLane (int kind) override;
    int noteIdAt (float x, float y, bool bodyOnly, bool includeGhosted) const override;
    void showPitchLayerHint() override { showLayerHint(); }

    /** Shows a ConfirmDialog over the canvas with one text field (the initial text; the placeholder shows while
        it is empty), the confirm label and "Cancel". Confirm calls onConfirm with the field's text, Cancel calls
        nothing; then the dialog closes and the canvas repaints. A dialog still open is replaced.
    */
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmLabel,
                            const juce::String& initialText, const juce::String& placeholder,
                            std::function<void (const juce::String&)> onConfirm) override;

public:
    /** The status message while it lasts (read by the editor's timer; the first reading at or after the expiry
        clears it and returns an empty string). Showing a message through it does not repaint.
    */
    RollStatusLine& getStatusLine() noexcept { return statusLine; }

    /** The open text dialog, or null. */
    ConfirmDialog* getConfirmDialog() const noexcept { return confirmDialog.get(); }

    /** Which in-canvas panels are open (each says so as it opens and closes), and the guard of the mouse, wheel and
        key handlers while any of them is.
    */
    RollOpenPanels& getOpenPanels() noexcept { return *openPanels; }

    /** The playhead, transport flag, animation timer interval, play cursor and loop. */
    const RollPlayback& getPlayback() const noexcept { return playback; }
    RollPlayback& getPlayback() noexcept { return playback; }

    //==============================================================================
    /** The linked store and the working copy of its notes and lanes, and the design source note. */
    RollDocument& getDocument() noexcept { return document; }
    const RollDocument& getDocument() const noexcept { return document; }

    // Live voice
    /** The live voice trail and the printing of voice takes (RollLiveVoice.h). */
    RollLiveVoice& getLiveVoice() noexcept { return *liveVoice; }

    // Header bands (the header's whole height is the viewport's)
    const RollHeaderBands& getHeaderBands() const noexcept { return headerBands; }

    // Playhead picture: valid only when the user picked one; its name is "Playhead" then
    const PlayheadPicture& getPlayheadPicture() const noexcept { return playheadPicture; }
    const juce::String& getPlayheadPictureName() const noexcept { return playheadPictureName; }

private:
    PlayheadPicture playheadPicture;
    juce::String playheadPictureName;

public:
    //==============================================================================
    // Floating tool windows and overlays (null while closed); a new window gets a slot there
    RollToolWindows& getToolWindows() noexcept { return toolWindows; }

    /** The note tool launchers: the guard, the kept notes, the previews, Apply and Cancel of the tool windows. */
    RollToolLaunchers& getToolLaunchers() noexcept { return *toolLaunchers; }
    /** The LFO window on a span of a note's pitch, and on a span of an expression curve or a CC lane. */
    RollPitchLfoBinding& getPitchLfoBinding() noexcept { return *pitchLfoBinding; }
    RollSpanLfoBinding& getSpanLfoBinding() noexcept { return *spanLfoBinding; }

    /** The view state the note layer reads: point size, hidden points, reveal mode, the transient mark, the LFO
        previews and the Adjust Timing panel's old notes.
    */
    RollNoteLayerView& getNoteLayerView() noexcept { return *noteLayerView; }

    /** The pops of deleted notes: spawning, stepping, painting and clearing them. */
    RollDeletePopAnimation& getDeletePopAnimation() noexcept { return *deletePopAnimation; }

private:
    /** The LFO window on a span of a note's expression curve (1 pressure, 2 slide, else pan) or of a CC lane;
        editIndex names the LFO being edited, -1 for a new one. The parts open it, ask for row and pitch labels
        and start delete pops through the context's services.
    */
    void showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex) override;
    void showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex) override;
    /** The key label of a row: the note name spelled in the roll's key, with the octave that middle C carries. */
    juce::String getRowLabel (int noteNumber) const override;
    /** The label of a fractional pitch: the row label, or the step name on an equal-division grid. */
    juce::String formatPitchName (double pitch) const override;
    /** Starts the pops of notes about to be deleted (ids still in the working copy; 1 to 64 per call). */
    void spawnDeletePops (const std::vector<int>& ids) override;
    /** The canvas's side of the expression panel's painter (PianoRollEditorExpressionPanelPaintCanvas.cpp). */
    static std::unique_ptr<RollExpressionPanelPaintCanvas> makeExpressionPanelPaintCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollExpressionPanelPaintCanvas> expressionPanelPaintCanvas;
    std::unique_ptr<RollExpressionPanelPainter> expressionPanelPainter;
    /** The MIDI drag-out button near the lower-right corner; sets its bounds (empty while hidden). */
    void drawMidiDragOutButton (juce::Graphics& g);
    /** The segment button bar is never shown: empties its two hit rectangles. */
    void clearSegmentButtonBar() noexcept;

    std::unique_ptr<RollNoteLayerView> noteLayerView;
    std::unique_ptr<RollDeletePopCanvas> deletePopCanvas;
    std::unique_ptr<RollDeletePopAnimation> deletePopAnimation;
    static std::unique_ptr<RollDeletePopCanvas> makeDeletePopCanvas (PianoRollEditor& canvas);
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
    // ---- Note layer: public (PianoRollEditorNoteLayer*.cpp) ----

    /** What lies under the pointer as the note layer shows it, and the explanation card. */
    const RollHover& getHover() const noexcept { return pointerHover; }
    RollHover& getHover() noexcept { return pointerHover; }

    //==============================================================================
    // ---- Zoom and wheel: public (PianoRollEditorWheel*.cpp) ----
    /** The Design panel's sliders that the release commits to the settings (the panel fills them in). */
    RollDesignSliders& getDesignSliders() noexcept { return designSliders; }

private:
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;

public:
    // Files dragged onto the roll (RollDropTargets.h): notes preview and land in one undo step,
    // Scrivet (".vl") and notes (".vlnotes") files go to these callbacks, pictures to the image overlay
    /** Where files dragged onto the roll go: notes, Scrivet and notes files, pictures and audio. */
    RollDropTargets& getDropTargets() noexcept { return *dropTargets; }

private:
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    std::unique_ptr<RollDropTargetsCanvas> dropTargetsCanvas;
    std::unique_ptr<RollDropTargets> dropTargets;
    static std::unique_ptr<RollDropTargetsCanvas> makeDropTargetsCanvas (PianoRollEditor& canvas);
    /** Loads a dropped playhead picture, named "Playhead"; false when it does not load. */
    bool takePlayheadPicture (const juce::File& picture);

public:
    /** The MIDI export: what an export of the notes, the selection, the loop or the song writes. */
    RollMidiExport& getMidiExport() noexcept { return *midiExport; }

private:
    std::unique_ptr<RollMidiExportCanvas> midiExportCanvas;
    std::unique_ptr<RollMidiExport> midiExport;
    static std::unique_ptr<RollMidiExportCanvas> makeMidiExportCanvas (const PianoRollEditor& canvas);

public:
    /** The Export panel (MIDI, AUDIO, SCRIVET pages), painted over the canvas while it is open. */
    RollExportPanel& getExportPanel() noexcept { return *exportPanel; }

    RollDragOutButton& getDragOutButton() noexcept { return dragOutButton; }
    /** The curve segment buttons' boxes (empty while not shown). */
    std::array<juce::Rectangle<float>, 2>& getSegmentButtonRects() noexcept { return segmentButtonRects; }

    /** What the wheel handler keeps between wheel events. */
    const RollWheel& getWheel() const noexcept { return wheelState; }

private:
    std::array<juce::Rectangle<float>, 2> segmentButtonRects {};

public:
    //==============================================================================
    // ---- Pointer slots and hit testing: public (PianoRollEditorPointer*.cpp, PianoRollEditorHitTest*.cpp) ----
    /** The hover walk run by mouseMove (marks what a press would take). */
    void hoverMove (const juce::MouseEvent& e);

    RollCursors& getCursors() noexcept { return cursors; }

    /** The status bar's text: a live status message first, else the hover hint line. */
    juce::String getStatusText();

private:
    /** Pointer slots: thin shells that do their bookkeeping and call the hover, press and release bodies. */
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    /** The drag slot: continues the one interaction the press armed, tested in a fixed priority order. */
    void mouseDrag (const juce::MouseEvent& e) override;
    /** The double click: lane values, curve segments and pitch points (see PianoRollEditorDoubleClick.cpp). */
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The hover walk's canvas places by tool, and the Pencil's canvas (PianoRollEditorHover.cpp). */
    void hoverCanvas (const juce::MouseEvent& e, std::pair<int, int> pointUnder);
    void hoverPencilCanvas (const juce::MouseEvent& e, int tool, std::pair<int, int> pointUnder, int noteUnder);

    /** Builds the icon pictures and the cursors (once, by the constructor) and sets the Pencil's cursor. */
    void loadArtwork();

    /** Hides the modifier tip shown next to the pointer. */
    void hideModifierTip();

    /** Ends a stroke drawn over the expression panel's lane (the gesture's lane stroke). */
    void finishLaneStroke();

    /** Shows the card that asks for the pitch layer before notes are placed. */
    void showLayerHint();

public:
    /** Hands a press to the family the hit test picked, and its drags and release to that family alone; hands out
        the press, drag and release families (getPointerRouter().getNoteDrags(), ...).
    */
    RollPointerRouter& getPointerRouter() noexcept { return *pointerRouter; }
    const RollPointerRouter& getPointerRouter() const noexcept { return *pointerRouter; }

private:
    RollLaneRuler laneRuler;
    juce::uint32 lastPointAddTime = 0; ///< when a double click last added a pitch point

    /** Adds a depth point to the edited pitch LFO at x (one undo step); false when no LFO is edited. */
    bool addLfoDepthPoint (float x);

public:
    // Hover geometry and the explanation card
    /** Whether the Design modal is open (Escape closes it; ".svg" files drop on it). */
    bool isDesignModalOpen() const noexcept { return designModalOpen; }
    void setDesignModalOpen (bool open) noexcept { designModalOpen = open; }

private:
    int toolPillStripHeight = 0; ///< height of the strip holding the tool pills (set by its painter)
    juce::Rectangle<float> playbackBarButtonRects[2];
    bool designModalOpen = false;

public:
    // Pitch LFO edited on the canvas, its boxes and the LFO rails' placement
    const RollLfoEdit& getLfoEdit() const noexcept { return lfoEdit; }
    RollLfoEdit& getLfoEdit() noexcept { return lfoEdit; }

    // Hit testing of notes, pitch points, badges and pitch LFOs under the current view (RollHitTest; the
    // screen geometry of a note is RollNoteGeometry's)
    const RollHitTest& getHitTest() const noexcept { return *hitTests; }

private:
    std::unique_ptr<RollHitTestCanvas> hitTestsCanvas;
    std::unique_ptr<RollHitTest> hitTests;
    static std::unique_ptr<RollHitTestCanvas> makeHitTestCanvas (const PianoRollEditor& canvas);

public:
    // Small shared operations
    bool runTimeSignatureCommand (int commandId);

    // Theme colours onto notes
    /** The theme's note colours as last applied to the notes, and the grid opacity (RollThemeLook.h). */
    RollThemeLook& getThemeLook() noexcept { return *themeLook; }

    //==============================================================================
    // ---- Press: public (PianoRollEditorPress*.cpp) ----
    /** The press body: routes a press to the panel, strip, ruler or canvas place it concerns. */
    void handlePress (const juce::MouseEvent& e);

    // Tool state the press keeps
    /** The trigger-mode card at the bottom centre (its expanded flag and presses). */
    RollTriggerCard& getTriggerCard() noexcept { return *triggerCard; }

    //==============================================================================
    // ---- Release: public (PianoRollEditorRelease*.cpp) ----
    /** The whole release: completes the gesture the press armed. */
    void handleMouseRelease (const juce::MouseEvent& e);

    /** Sets the cursor of the current tool (the shape tool takes the framework's crosshair). */
    void restoreToolCursor();

    /** The note design panel's control rectangles and their hit test (RollDesignPanelHits.h), made on first use. */
    RollDesignPanelHits& getDesignPanelHits();

    //==============================================================================
    // Canvas chrome: link badges, tool buttons, the quick action rail and the mode pills
    // (their painters and the rail's presses: RollCanvasChrome, through getPaintPass())
    /** The installed extensions: their state, reload request, folder watch, menus and runs
        (RollInstalledExtensions.h, made by the constructor).
    */
    RollInstalledExtensions& getInstalledExtensions() noexcept { return *installedExtensions; }
    const RollInstalledExtensions& getInstalledExtensions() const noexcept { return *installedExtensions; }

    /** The presses on the mode pills' bar and the pills' menus (RollModePillPresses.h). */
    RollModePillPresses& getModePillPresses() noexcept { return *modePillPresses; }

    /** The canvas below the header's top bands, inside the note area's side edges. */
    juce::Rectangle<float> getCanvasBodyBounds() const;
    /** Forgets the hover and pending time-range marks. */
    void clearTransientMarks();

private:
    /** The canvas's side of its chrome's painters (PianoRollEditorCanvasChromeCanvas.cpp). */
    static std::unique_ptr<RollCanvasChromeCanvas> makeCanvasChromeCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollCanvasChromeCanvas> canvasChromeCanvas;
    std::unique_ptr<RollCanvasChrome> canvasChrome;
    static std::unique_ptr<RollInstalledExtensionsCanvas> makeInstalledExtensionsCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollModePillPressCanvas> makeModePillPressCanvas (PianoRollEditor& canvas);

    RollQuickActionRail quickActionRail;
    RollModePills modePills;
    std::unique_ptr<RollModePillPresses> modePillPresses;
    RollToolButtons toolButtons;
    float velocityPanelRight = 0.0f; ///< right edge of the velocity panel (set by its painter)
    double stampPreviewLength = 1.0; ///< the primary note's length when the last press began
    std::unique_ptr<RollInstalledExtensions> installedExtensions;
    std::unique_ptr<RollDesignPanelHits> designPanelHits;

public:
    //==============================================================================
    /** Selects the notes whose rectangles meet the box between the two corners (pixels); with add the
        box adds to the selection. The first selected note becomes primary when none is.
    */
    void selectNotesInRect (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add);

    //==============================================================================
    // Keys, selection commands and the note clipboard (PianoRollEditorKeys.cpp)
    RollKeys& getKeys() noexcept { return keys; }
    /** Undo and redo over the store's, the arrangement's and the free curve's histories (RollHistory). */
    RollHistory& getHistory() noexcept { return *history; }
    /** Play/stop from the Space key and the header's Play button, and the count-in (RollSpaceTransport). */
    RollSpaceTransport& getSpaceTransport() noexcept { return *spaceTransport; }
    /** Hold to erase: its state, and its start, end and key poll (RollHoldEraseControl). */
    RollHoldErase& getHoldErase() noexcept { return holdErase; }
    RollHoldEraseControl& getHoldEraseControl() noexcept { return *holdEraseControl; }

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
    bool keyPressed (const juce::KeyPress& key) override;
    /** Focus that leaves the plug-in's window, with nothing playing, silences channels 2 to 15. */
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    bool keyStateChanged (bool isKeyDown) override;
    std::unique_ptr<RollHoldEraseCanvas> holdEraseCanvas;
    std::unique_ptr<RollHoldEraseControl> holdEraseControl;
    static std::unique_ptr<RollHoldEraseCanvas> makeHoldEraseCanvas (PianoRollEditor& canvas);
    void updateModifierTip();
    std::unique_ptr<RollHistoryCanvas> historyCanvas;
    std::unique_ptr<RollHistory> history;
    static std::unique_ptr<RollHistoryCanvas> makeHistoryCanvas (PianoRollEditor& canvas);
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
    /** The paint pass: the layers it walks, its frame counters and its painters (grid, notes, note pictures,
        note layer, LFO overlay, header chrome).
    */
    RollPaintPass& getPaintPass() noexcept { return *paintPass; }
    const RollPaintPass& getPaintPass() const noexcept { return *paintPass; }

    /** Sizes the timeline for a frame from the content's end (whole beats). While a note drag runs it only
        grows; otherwise it takes the end, and when "autoExpandTimeline" is off a longer timeline keeps the
        visible beat span by scaling the zoom. The horizontal zoom is then limited to 1..max (timeline, 128).
    */
    void updateTimelineForFrame (int contentEndBeats, bool dragInProgress);

    /** How the view follows playback (the follow mode, camera path and followed note). */
    const RollFollow& getFollow() const noexcept { return follow; }
    RollFollow& getFollow() noexcept { return follow; }

    // Header chrome, cursor and keys (PianoRollEditorChrome*.cpp): each painter keeps the rectangles it drew

    /** A timer tick's playhead: takes the beat and repaints what it changed (the old and new playhead strips,
        the navigation bar, the key column when the sounding pitches changed; the whole roll when the view
        moved or moves with the playhead). Returns the area it asked to repaint. */
    juce::RectangleList<int> advancePlayhead (double beat);

    // The Expression tool's state and preview (on the context, through a pointer)
    RollExpressionTool& getExpressionTool() noexcept { return *exprTool; }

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
    RollToast toast { *this };

    /** The Design panel's live slider values. */
    RollDesignSliders designSliders;

    RollChordTool chordTool;

    /** The follow mode, camera path and followed note, and the view kept while following. */
    RollFollow follow;

    /** The status line's message and its expiry. */
    RollStatusLine statusLine;

    /** The playhead, the transport flag, the animation timer's interval, the play cursor and the loop. */
    RollPlayback playback;

    std::unique_ptr<RollOpenPanelsCanvas> openPanelsCanvas;
    std::unique_ptr<RollOpenPanels> openPanels;
    static std::unique_ptr<RollOpenPanelsCanvas> makeOpenPanelsCanvas (const PianoRollEditor& canvas);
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
    std::unique_ptr<RollTuningCommandsCanvas> tuningCommandsCanvas;
    std::unique_ptr<RollTuningCommands> tuningCommands;
    static std::unique_ptr<RollTuningCommandsCanvas> makeTuningCommandsCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollPitchSnapping> pitchSnappingPart;

    /** The time grid, groove, snapping switches and chord bass options. */
    RollSnapping snapping;
    RollKeys keys;

    /** The expression panel under the roll. */
    RollExpressionPanel exprPanel;

    /** The tool and its options. */
    RollToolState toolState;

    // Start-up options read from the settings
    /** Reads the start-up options and installs the process-wide hooks (the constructor's body). */
    void initialiseFromSettings();

    /** Loads the playhead picture named by the setting "playheadImageFile"; an empty setting (or a
        file that does not load) leaves the built-in playhead.
    */
    void restorePlayheadImage();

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

    /** The wheel's zoom gesture and navigation count. */
    RollWheel wheelState;

    /** The theme's note colours as last applied to the notes, and the grid opacity. */
    std::unique_ptr<RollThemeLook> themeLook;

    /** The live voice trail and the voice print settings. */
    std::unique_ptr<RollLiveVoice> liveVoice;

    /** The header's bands and the navigation bar's flags. */
    RollHeaderBands headerBands;

    // ---- Note layer: private ----
    RollDeletePops deletePops; ///< at most 128

public:
    /** The x of the song-end line. */
    float getSongEndX() const noexcept;

private:
    // ---- Press: private ----

    //==============================================================================
    // ---- Paint pass: private (PianoRollEditorPaint*.cpp) ----
    /** Draws the whole canvas: the background, then the registered layers in order (grid, rulers, notes,
        overlays, keys, panels). Never lays out and never blocks; reads the transport atomics only.
    */
    void paint (juce::Graphics& g) override;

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
    std::unique_ptr<RollPaintPass> paintPass;

    // Header chrome, cursor and keys (their painters: RollHeaderChromePainter, through getPaintPass())
    /** Half the width of the strip a playhead column repaint covers, in pixels. */
    int getPlayheadHeadroom() const noexcept;
    std::unique_ptr<RollHeaderChrome> headerChrome;
    /** The canvas's side of its header chrome's painters (PianoRollEditorHeaderChromeCanvas.cpp). */
    static std::unique_ptr<RollHeaderChromeCanvas> makeHeaderChromeCanvas (PianoRollEditor& canvas);
    std::unique_ptr<RollHeaderChromeCanvas> headerChromeCanvas;
    std::unique_ptr<RollHeaderChromePainter> headerChromePainter;

    /** The toast card; sets the toast's close bounds when it draws the close mark, empties them otherwise. */
    void drawToastCard (juce::Graphics& g);

public:
    //==============================================================================
    // Parts built on the context, held through pointers so that this header does not include them (the
    // constructor makes them)
    /** The note and selection menus with the clipboard and the linked notes they use, and the canvas's side of
        the roll's menus (PianoRollEditorMenuCanvas.cpp).
    */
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

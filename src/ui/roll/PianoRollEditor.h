#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollPartsForward.h"

#include <array>
#include <functional>
#include <memory>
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
    void setHost (Host* newHost) noexcept;
    bool hasHost() const noexcept;

    /** The owner, or a NullHost while there is none. */
    Host& getHost() const noexcept;

    /** Sets what the canvas reaches the processor through; nullptr leaves it without one (previews
        stay silent). It must outlive the canvas or be cleared first. Parts and callers read it as the context's
        rollHost.
    */
    void setRollHost (RollHost* newRollHost) noexcept;

    /** What the canvas's parts work on (its document, view, selection, snapping, tools, services and
        processor link).
    */
    const RollContext& getContext() const noexcept;

    //==============================================================================
    // Start-up state read from the settings
    /** The prompts the main editor may offer once after opening: quick start and the release notes' flag. */
    RollStartupPrompts& getStartupPrompts() noexcept;

    //==============================================================================
    // Layout
    /** The canvas's rectangles: header bands, key column, lanes area, bottom bar and the tool windows' area. */
    const RollCanvasLayout& getLayout() const noexcept;

    /** Recomputes the header bands from the UI scale and the navigation bar flags. */
    void computeHeaderHeight();

private:
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

public:
    //==============================================================================
    // Toasts: one card at a time over the middle of the canvas
    // (a toast is shown through getServices())
    /** The toast card: its ticks (advance) and hiding repaint; its close mark's hit area is stored by the painter. */
    const RollToast& getToast() const noexcept;
    RollToast& getToast() noexcept;

    /** The shown pattern: its store and offset, its loop and its trigger-pattern mark. */
    RollPatternSwitch& getPatternSwitch() noexcept;
    const RollPatternSwitch& getPatternSwitch() const noexcept;

private:
    static std::unique_ptr<RollPatternSwitchCanvas> makePatternSwitchCanvas (PianoRollEditor& canvas);

public:
    //==============================================================================
    // Audio scan layers and their conversion into preview notes (scan/RollScan)
    RollScan& getScan() noexcept;

    //==============================================================================
    // View: scroll, zoom and the pitch/row/beat <-> pixel mapping
    const RollViewport& getViewport() const noexcept;

    /** The view, for the parts that scroll, zoom or size the dock. */
    RollViewport& getViewport() noexcept;

    /** The view's moves: scroll and zoom within their limits, edge scrolling, centring, the first placement. */
    RollViewMoves& getViewMoves() noexcept;

    //==============================================================================
    // Selection: notes, the primary note, pitch points and segments
    const RollSelection& getSelection() const noexcept;

    /** The selection, to change it (the canvas does not repaint by itself). */
    RollSelection& getSelection() noexcept;

    //==============================================================================
    // Key, scale and tuning (the part's plain setters do not repaint)
    const RollKeyScale& getKeyScale() const noexcept;
    RollKeyScale& getKeyScale() noexcept;

    /** Tuning Snap's state and snaps. */
    RollTuningSnap& getTuningSnap() noexcept;
    /** The Tuning Snap panel, the REFERENCE menu and the Scala import, with the roll as their host. */
    RollTuningPanels& getTuningPanels();
    const RollTuningSnap& getTuningSnap() const noexcept;
    /** The tuning commands (they show their message, refresh the working notes and repaint). */
    RollTuningCommands& getTuningCommands();

    //==============================================================================
    // View state, scroll limits, key and song extent
    /** The song's length as the owner sets it and as the notes make it, and the extent the mini-maps show. */
    RollSongLength& getSongLength() noexcept;
    const RollSongLength& getSongLength() const noexcept;

    /** Opens or closes the expression panel without its animation (a restored panel shows at once). */
    void setExpressionPanelOpen (bool open) noexcept;

    /** The expression panel's lane, latches and header layout. */
    const RollExpressionPanel& getExpressionPanel() const noexcept;
    RollExpressionPanel& getExpressionPanel() noexcept;

    /** True while a drag, resize, draw or panel gesture of the roll runs. */
    bool isAnyGestureActive() const noexcept;

    /** True while the user is in the middle of something in the roll: a gesture, or one of its dialogs, panels
        or tool windows open and visible.
    */
    bool isBusy() const noexcept;

    /** The tool and the tools' options (the current tool, clean UI, quick ramp, strum, note length and
        keyboard octave are the saved view state's).
    */
    RollToolState& getToolState() noexcept;
    const RollToolState& getToolState() const noexcept;

    //==============================================================================
    // Time snapping: the grid, groove and snapping switches are the snapping part's; these apply them at
    // the current zoom and metre
    const RollSnapping& getSnapping() const noexcept;
    RollSnapping& getSnapping() noexcept;

    //==============================================================================
    // Pitch snapping and bend values
    /** Pitch offsets snapped to the scale, the chord bass, pitch grid steps, the pitch under a y and bend values. */
    const RollPitchSnapping& getPitchSnapping() const noexcept;
    /** The chord tool's family lists, its chosen chord type, and its choice and custom chords. */
    RollChordTool& getChordTool() noexcept;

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
    RollStatusLine& getStatusLine() noexcept;

    /** The open text dialog, or null. */
    ConfirmDialog* getConfirmDialog() const noexcept;

    /** Which in-canvas panels are open (each says so as it opens and closes), and the guard of the mouse, wheel and
        key handlers while any of them is.
    */
    RollOpenPanels& getOpenPanels() noexcept;

    /** The playhead, transport flag, animation timer interval, play cursor and loop. */
    const RollPlayback& getPlayback() const noexcept;
    RollPlayback& getPlayback() noexcept;

    //==============================================================================
    /** The linked store and the working copy of its notes and lanes, and the design source note. */
    RollDocument& getDocument() noexcept;
    const RollDocument& getDocument() const noexcept;

    // Live voice
    /** The live voice trail and the printing of voice takes (RollLiveVoice.h). */
    RollLiveVoice& getLiveVoice() noexcept;

    // Header bands (the header's whole height is the viewport's)
    const RollHeaderBands& getHeaderBands() const noexcept;

    // Playhead picture: valid only when the user picked one; its name is "Playhead" then
    const PlayheadPicture& getPlayheadPicture() const noexcept;
    const juce::String& getPlayheadPictureName() const noexcept;

    //==============================================================================
    // Floating tool windows and overlays (null while closed); a new window gets a slot there
    RollToolWindows& getToolWindows() noexcept;

    /** The note tool launchers: the guard, the kept notes, the previews, Apply and Cancel of the tool windows. */
    RollToolLaunchers& getToolLaunchers() noexcept;
    /** The LFO window on a span of a note's pitch, and on a span of an expression curve or a CC lane. */
    RollPitchLfoBinding& getPitchLfoBinding() noexcept;
    RollSpanLfoBinding& getSpanLfoBinding() noexcept;

    /** The view state the note layer reads: point size, hidden points, reveal mode, the transient mark, the LFO
        previews and the Adjust Timing panel's old notes.
    */
    RollNoteLayerView& getNoteLayerView() noexcept;

    /** The pops of deleted notes: spawning, stepping, painting and clearing them. */
    RollDeletePopAnimation& getDeletePopAnimation() noexcept;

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
    /** The MIDI drag-out button near the lower-right corner; sets its bounds (empty while hidden). */
    void drawMidiDragOutButton (juce::Graphics& g);
    /** The segment button bar is never shown: empties its two hit rectangles. */
    void clearSegmentButtonBar() noexcept;

    static std::unique_ptr<RollDeletePopCanvas> makeDeletePopCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollToolLauncherCanvas> makeToolLauncherCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLfoBindingCanvas> makeLfoBindingCanvas (PianoRollEditor& canvas);

public:
    //==============================================================================
    // ---- Note layer: public (PianoRollEditorNoteLayer*.cpp) ----

    /** What lies under the pointer as the note layer shows it, and the explanation card. */
    const RollHover& getHover() const noexcept;
    RollHover& getHover() noexcept;

    //==============================================================================
    // ---- Zoom and wheel: public (PianoRollEditorWheel*.cpp) ----
    /** The Design panel's sliders that the release commits to the settings (the panel fills them in). */
    RollDesignSliders& getDesignSliders() noexcept;

private:
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;

public:
    // Files dragged onto the roll (RollDropTargets.h): notes preview and land in one undo step,
    // Scrivet (".vl") and notes (".vlnotes") files go to these callbacks, pictures to the image overlay
    /** Where files dragged onto the roll go: notes, Scrivet and notes files, pictures and audio. */
    RollDropTargets& getDropTargets() noexcept;

private:
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    static std::unique_ptr<RollDropTargetsCanvas> makeDropTargetsCanvas (PianoRollEditor& canvas);
    /** Loads a dropped playhead picture, named "Playhead"; false when it does not load. */
    bool takePlayheadPicture (const juce::File& picture);

public:
    /** The MIDI export: what an export of the notes, the selection, the loop or the song writes. */
    RollMidiExport& getMidiExport() noexcept;

private:
    static std::unique_ptr<RollMidiExportCanvas> makeMidiExportCanvas (const PianoRollEditor& canvas);

public:
    /** The Export panel (MIDI, AUDIO, SCRIVET pages), painted over the canvas while it is open. */
    RollExportPanel& getExportPanel() noexcept;

    RollDragOutButton& getDragOutButton() noexcept;
    /** The curve segment buttons' boxes (empty while not shown). */
    std::array<juce::Rectangle<float>, 2>& getSegmentButtonRects() noexcept;

    /** What the wheel handler keeps between wheel events. */
    const RollWheel& getWheel() const noexcept;

    //==============================================================================
    // ---- Pointer slots and hit testing: public (PianoRollEditorPointer*.cpp, PianoRollEditorHitTest*.cpp) ----
    /** The hover walk run by mouseMove (marks what a press would take). */
    void hoverMove (const juce::MouseEvent& e);

    RollCursors& getCursors() noexcept;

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
    RollPointerRouter& getPointerRouter() noexcept;
    const RollPointerRouter& getPointerRouter() const noexcept;

private:
    /** Adds a depth point to the edited pitch LFO at x (one undo step); false when no LFO is edited. */
    bool addLfoDepthPoint (float x);

public:
    // Hover geometry and the explanation card
    /** Whether the Design modal is open (Escape closes it; ".svg" files drop on it). */
    bool isDesignModalOpen() const noexcept;
    void setDesignModalOpen (bool open) noexcept;

    // Pitch LFO edited on the canvas, its boxes and the LFO rails' placement
    const RollLfoEdit& getLfoEdit() const noexcept;
    RollLfoEdit& getLfoEdit() noexcept;

    // Hit testing of notes, pitch points, badges and pitch LFOs under the current view (RollHitTest; the
    // screen geometry of a note is RollNoteGeometry's)
    const RollHitTest& getHitTest() const noexcept;

private:
    static std::unique_ptr<RollHitTestCanvas> makeHitTestCanvas (const PianoRollEditor& canvas);

public:
    // Small shared operations
    bool runTimeSignatureCommand (int commandId);

    // Theme colours onto notes
    /** The theme's note colours as last applied to the notes, and the grid opacity (RollThemeLook.h). */
    RollThemeLook& getThemeLook() noexcept;

    //==============================================================================
    // ---- Press: public (PianoRollEditorPress*.cpp) ----
    /** The press body: routes a press to the panel, strip, ruler or canvas place it concerns. */
    void handlePress (const juce::MouseEvent& e);

    // Tool state the press keeps
    /** The trigger-mode card at the bottom centre (its expanded flag and presses). */
    RollTriggerCard& getTriggerCard() noexcept;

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
    RollInstalledExtensions& getInstalledExtensions() noexcept;
    const RollInstalledExtensions& getInstalledExtensions() const noexcept;

    /** The presses on the mode pills' bar and the pills' menus (RollModePillPresses.h). */
    RollModePillPresses& getModePillPresses() noexcept;

    /** The canvas below the header's top bands, inside the note area's side edges. */
    juce::Rectangle<float> getCanvasBodyBounds() const;
    /** Forgets the hover and pending time-range marks. */
    void clearTransientMarks();

private:
    /** The canvas's side of its chrome's painters (PianoRollEditorCanvasChromeCanvas.cpp). */
    static std::unique_ptr<RollCanvasChromeCanvas> makeCanvasChromeCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollInstalledExtensionsCanvas> makeInstalledExtensionsCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollModePillPressCanvas> makeModePillPressCanvas (PianoRollEditor& canvas);

public:
    //==============================================================================
    /** Selects the notes whose rectangles meet the box between the two corners (pixels); with add the
        box adds to the selection. The first selected note becomes primary when none is.
    */
    void selectNotesInRect (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add);

    //==============================================================================
    // Keys, selection commands and the note clipboard (PianoRollEditorKeys.cpp)
    RollKeys& getKeys() noexcept;
    /** Undo and redo over the store's, the arrangement's and the free curve's histories (RollHistory). */
    RollHistory& getHistory() noexcept;
    /** Play/stop from the Space key and the header's Play button, and the count-in (RollSpaceTransport). */
    RollSpaceTransport& getSpaceTransport() noexcept;
    /** Hold to erase: its state, and its start, end and key poll (RollHoldEraseControl). */
    RollHoldErase& getHoldErase() noexcept;
    RollHoldEraseControl& getHoldEraseControl() noexcept;

    //==============================================================================
    // Note solo (RollNoteSolo): while any note is soloed every other note is muted
    RollNoteSolo& getNoteSolo() noexcept;

    //==============================================================================
    // Pitch point deletion
    RollPitchPointDeletion& getPitchPointDeletion() noexcept;

    /** The Grid & Feel menu and its snap submenu (RollGridMenus), and the menu of one pitch LFO. */
    RollGridMenus& getGridMenus() noexcept;
    RollPitchLfoMenu& getPitchLfoMenu() noexcept;

    /** What follows a part's edit of a note, its expression or a CC lane in the store (RollEditHooks). */
    RollEditHooks& getEditHooks() noexcept;

private:
    bool keyPressed (const juce::KeyPress& key) override;
    /** Focus that leaves the plug-in's window, with nothing playing, silences channels 2 to 15. */
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    bool keyStateChanged (bool isKeyDown) override;
    static std::unique_ptr<RollHoldEraseCanvas> makeHoldEraseCanvas (PianoRollEditor& canvas);
    void updateModifierTip();
    static std::unique_ptr<RollHistoryCanvas> makeHistoryCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollGridMenuCanvas> makeGridMenuCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollSpaceTransportCanvas> makeSpaceTransportCanvas (PianoRollEditor& canvas);
    juce::String soloMenuLabel (int noteId) const override;

public:
    //==============================================================================
    // ---- Paint pass: public (PianoRollEditorPaint*.cpp) ----
    /** The paint pass: the layers it walks, its frame counters and its painters (grid, notes, note pictures,
        note layer, LFO overlay, header chrome).
    */
    RollPaintPass& getPaintPass() noexcept;
    const RollPaintPass& getPaintPass() const noexcept;

    /** Sizes the timeline for a frame from the content's end (whole beats). While a note drag runs it only
        grows; otherwise it takes the end, and when "autoExpandTimeline" is off a longer timeline keeps the
        visible beat span by scaling the zoom. The horizontal zoom is then limited to 1..max (timeline, 128).
    */
    void updateTimelineForFrame (int contentEndBeats, bool dragInProgress);

    /** How the view follows playback (the follow mode, camera path and followed note). */
    const RollFollow& getFollow() const noexcept;
    RollFollow& getFollow() noexcept;

    // Header chrome, cursor and keys (PianoRollEditorChrome*.cpp): each painter keeps the rectangles it drew

    /** A timer tick's playhead: takes the beat and repaints what it changed (the old and new playhead strips,
        the navigation bar, the key column when the sounding pitches changed; the whole roll when the view
        moved or moves with the playhead). Returns the area it asked to repaint. */
    juce::RectangleList<int> advancePlayhead (double beat);

    // The Expression tool's state and preview (on the context, through a pointer)
    RollExpressionTool& getExpressionTool() noexcept;

private:
    static std::unique_ptr<RollNavCanvas> makeNavCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollPanelHoverCanvas> makePanelHoverCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollExpressionToolCanvas> makeExpressionToolCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollRepeatSpanCanvas> makeRepeatSpanCanvas (PianoRollEditor& canvas);
    /** The canvas's sides of the lane presses and selection boxes (PianoRollEditor<Part>Canvas.cpp). */
    static std::unique_ptr<RollLanePressCanvas> makeLanePressCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollSelectionBoxCanvas> makeSelectionBoxCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteDragCanvas> makeNoteDragCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCurveGestureCanvas> makeCurveGestureCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLfoOverlayCanvas> makeLfoOverlayCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCanvasPressCanvas> makeCanvasPressCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteReleaseCanvas> makeNoteReleaseCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollHeaderStripCanvas> makeHeaderStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLaneStripCanvas> makeLaneStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNotePaintCanvas> makeNotePaintCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteLayerCanvas> makeNoteLayerCanvas (PianoRollEditor& canvas);

    static std::unique_ptr<RollOpenPanelsCanvas> makeOpenPanelsCanvas (const PianoRollEditor& canvas);
    static std::unique_ptr<RollExportPanelCanvas> makeExportPanelCanvas (PianoRollEditor& canvas);

    static std::unique_ptr<RollTuningPanelsCanvas> makeTuningPanelsCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollTuningCommandsCanvas> makeTuningCommandsCanvas (PianoRollEditor& canvas);

    // Start-up options read from the settings
    /** Reads the start-up options and installs the process-wide hooks (the constructor's body). */
    void initialiseFromSettings();

    /** Loads the playhead picture named by the setting "playheadImageFile"; an empty setting (or a
        file that does not load) leaves the built-in playhead.
    */
    void restorePlayheadImage();

    //==============================================================================
    // ---- Note body and painter: private ----

    // ---- Note layer: private ----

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

    // Header chrome, cursor and keys (their painters: RollHeaderChromePainter, through getPaintPass())
    /** Half the width of the strip a playhead column repaint covers, in pixels. */
    int getPlayheadHeadroom() const noexcept;
    /** The canvas's side of its header chrome's painters (PianoRollEditorHeaderChromeCanvas.cpp). */
    static std::unique_ptr<RollHeaderChromeCanvas> makeHeaderChromeCanvas (PianoRollEditor& canvas);

    /** The toast card; sets the toast's close bounds when it draws the close mark, empties them otherwise. */
    void drawToastCard (juce::Graphics& g);

public:
    //==============================================================================
    // Parts built on the context, held through pointers so that this header does not include them (the
    // constructor makes them)
    /** The note and selection menus with the clipboard and the linked notes they use, and the canvas's side of
        the roll's menus (PianoRollEditorMenuCanvas.cpp).
    */
    RollNoteMenu& getNoteMenu() noexcept;
    RollMenuCanvas& getMenuCanvas() noexcept;

private:
    static std::unique_ptr<RollMenuCanvas> makeMenuCanvas (PianoRollEditor& canvas);

    // The canvas's state and parts, by role (RollCanvas*Parts.h), made in this order by the constructor's
    // initialisers, before its body runs
    std::unique_ptr<RollCanvasStateParts> stateParts;
    std::unique_ptr<RollCanvasPressParts> pressParts;
    std::unique_ptr<RollCanvasPaintParts> paintParts;
    std::unique_ptr<RollCanvasCommandParts> commandParts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

} // namespace velmora::ui

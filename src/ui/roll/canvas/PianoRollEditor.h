#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollPartsForward.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct KeySpelling;
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class TutorialOverlay;

/**
    The note-editing canvas of the Piano Roll page: one self-drawn component (grid, keys, rulers, notes and most
    in-canvas panels). It keeps plain pointers to the note store and to its RollHost and a working copy of the
    notes; it never owns either.

    Its state lives in owned parts (document, viewport, selection, ...). The other parts come in families, each
    handed out by one accessor: getTools() (PianoRollEditorTools.h), getPanels() (PianoRollEditorPanels.h),
    getPainters() (PianoRollEditorPainters.h) and getCommands() (PianoRollEditorCommands.h). Each part takes a
    RollContext and, where it must reach the canvas, a narrow canvas side of its own (PianoRollEditor<Part>Canvas.cpp),
    and documents its behaviour in its own header. The services the parts ask of the canvas (RollCanvasServices)
    are its nested Services, handed out by getServices(); the work that needs the whole canvas lives in nested
    controllers of their own (PianoRollEditor<Name>.h: the hover walk, the readouts, the lesson overlay, the
    Design modal switch, ...), each handed out by its family. The owner (the main editor) is a PianoRollEditor::Host,
    set with setHost() after construction (a NullHost while there is none); the processor is reached through a
    RollHost.
*/
class PianoRollEditor
    : public juce::Component
    , public juce::SettableTooltipClient
    , public juce::FileDragAndDropTarget
{
public:
    /** Builds a canvas on the pattern store it edits, which must outlive it (see the constructor's definition). */
    explicit PianoRollEditor (NoteSequence& store);
    ~PianoRollEditor() override;

    // Owner and processor links
    /** What the canvas asks of its owner, the main editor (PianoRollEditorHost.h), and an owner that does nothing. */
    class Host;
    class NullHost;

    /** The owner (nullptr: none; it must outlive the canvas or be cleared first); a NullHost while there is none. */
    void setHost (Host* newHost) noexcept;
    bool hasHost() const noexcept;
    Host& getHost() const noexcept;

    /** The processor link (nullptr: none, previews stay silent); it must outlive the canvas or be cleared first. */
    void setRollHost (RollHost* newRollHost) noexcept;

    /** What the canvas's parts work on (document, view, selection, snapping, tools, services, processor link). */
    const RollContext& getContext() const noexcept;

    /** The canvas's services as its parts and its owner reach them (PianoRollEditorServices.h). */
    class Services;
    RollCanvasServices& getServices() noexcept;

    // The families of parts (each in PianoRollEditor<Family>.h)
    class Tools;
    class Panels;
    class Painters;
    class Commands;
    Tools& getTools() noexcept;
    Panels& getPanels() noexcept;
    Painters& getPainters() noexcept;
    Commands& getCommands() noexcept;

    // Layout, view and start-up
    const RollCanvasLayout& getLayout() const noexcept;
    /** Recomputes the header bands from the UI scale and the navigation bar flags. */
    void computeHeaderHeight();
    /** Sets the user's UI scale percent (75..200), saves it and has the editor apply it at once. */
    void setUiScalePercent (int percent);
    const RollHeaderBands& getHeaderBands() const noexcept;
    /** The canvas below the header's top bands, inside the note area's side edges. */
    juce::Rectangle<float> getCanvasBodyBounds() const;

    const RollViewport& getViewport() const noexcept;
    RollViewport& getViewport() noexcept;
    RollViewMoves& getViewMoves() noexcept;
    RollFollow& getFollow() noexcept;
    const RollWheel& getWheel() const noexcept;

    /** Sizes the timeline for a frame from the content's end, in whole beats, and limits the zoom. */
    void updateTimelineForFrame (int contentEndBeats, bool dragInProgress);

    // Timeline length, key strip width, key naming and Fold to Scale
    /** Sizes the piano-key strip so that the row labels fit, or to the user's "pianoKeyUserWidth". */
    void updateKeyStripWidth();
    /** Folds or unfolds the rows when what Fold to Scale reads changed (PianoRollEditorRowFolding.cpp). */
    void rebuildScaleFoldRows();
    /** Repeats rebuildScaleFoldRows when a mouse button is released anywhere on the canvas or its children. */
    class FoldReleaseWatcher;

    // Document, selection and gesture
    RollWorkingCopy& getWorkingCopy() noexcept;
    RollPatternSwitch& getPatternSwitch() noexcept;
    RollSongLength& getSongLength() noexcept;

    /** The selection; changing it does not repaint the canvas. */
    RollSelection& getSelection() noexcept;

    /** True while a drag, resize, draw or panel gesture of the roll runs. */
    bool isAnyGestureActive() const noexcept;
    /** True while a gesture runs, or one of the roll's dialogs, panels or tool windows is open and visible. */
    bool isBusy() const noexcept;

    // Tools, snapping, key, scale and tuning
    RollToolState& getToolState() noexcept;
    RollSnapping& getSnapping() noexcept;
    const RollPitchSnapping& getPitchSnapping() const noexcept;
    /** The compact bar's step of the family (which 0), chord (1) or inversion (2) by direction +1 or -1. */
    void stepChordToolSelection (int which, int direction);
    /** True when the Stamp tool is current and the point lies on a key of the keyboard strip. */
    bool isStampKeyClick (float x, float y) const;
    void paintPerformOverlay (juce::Graphics& g);

    /** The key, scale and pitch grid (the part's plain setters do not repaint). */
    RollKeyScale& getKeyScale() noexcept;
    RollTuningSnap& getTuningSnap() noexcept;
    void showScaleHighlightDialog();
    bool runTimeSignatureCommand (int commandId);

    // Status line and readouts (the readouts the editor's timer asks on each tick: PianoRollEditorReadouts.h)
    /** The status line (a message shown through it does not repaint). */
    RollStatusLine& getStatusLine() noexcept;
    class Readouts;

    RollToast& getToast() noexcept;
    /** Opens or closes the expression panel without its animation (a restored panel shows at once). */
    void setExpressionPanelOpen (bool open) noexcept;
    RollExpressionPanel& getExpressionPanel() noexcept;
    /** Shows the automation lane of synth parameter slot index (0..127) in the expression panel, opening the panel
        with its slide; the lane is made once, named name, else the slot's mapped parameter, else "Param " and the
        slot's number from 1. Returns the lane's id, or -1 (a slot out of range, no store, no lane made).
    */
    int showParameterLane (int index, const juce::String& name);
    /** Opens and closes the Design modal and switches its eyedropper (PianoRollEditorDesignModalSwitch.h). */
    class DesignModalSwitch;
    /** The Recording card and the record-arm card as the menus, keys and presses reach them. */
    class RecordCards;

    /** The floating tool windows and overlays (a slot each, null while closed) and what opens and binds them. */
    RollToolWindows& getToolWindows() noexcept;
    /** The trigger cues the roll makes (keys, pattern, gesture and region cues) and the trigger dialog it hosts. */
    RollTriggers& getTriggers() noexcept;
    RollToolLaunchers& getToolLaunchers() noexcept;

    // Simplify: the Simplify windows on the expression panel's lane (PianoRollEditorSimplifyCommands.h)
    class SimplifyCommands;

    RollLfoEdit& getLfoEdit() noexcept;

    // Playback and live voice
    RollPlayback& getPlayback() noexcept;
    /** A timer tick's playhead: takes the beat and repaints what it changed; returns the area it asked to repaint. */
    juce::RectangleList<int> advancePlayhead (double beat);
    RollLiveVoice& getLiveVoice() noexcept;

    // Pointer: hover, press, drag and release
    RollPointerRouter& getPointerRouter() noexcept;
    /** What lies under a point in the current view (a note's screen geometry: RollNoteGeometry.h). */
    const RollHitTest& getHitTest() const noexcept;
    RollHover& getHover() noexcept;

    /** The hover walk run by mouseMove (PianoRollEditorHoverWalk.h). */
    class HoverWalk;
    /** The press body: routes a press to the panel, strip, ruler or canvas place it concerns. */
    void handlePress (const juce::MouseEvent& e);
    /** True where the roll takes the pointer ahead of an open panel that takes its own input: the toast's close
        mark, the cards and tools over everything, and the panels before it in the press order.
    */
    bool takesPointerBeforePanel (const juce::Component& panel, juce::Point<float> p);
    /** The whole release: completes the gesture the press armed. */
    void handleMouseRelease (const juce::MouseEvent& e);
    /** Sets the cursor of the current tool (the shape tool takes the framework's crosshair). */
    void restoreToolCursor();
    /** Forgets the hover and pending time-range marks. */
    void clearTransientMarks();

    // Keys, commands and menus
    /** Opens the Computer Keyboard window or brings the open one to the front (the Quick Start card hides). */
    void showComputerKeyboardDialog();
    /** Whether a press is the Stamp tool's audition key (the setting "stampAuditionKey", else Shift+Space). */
    bool isStampAuditionKey (const juce::KeyPress& press) const;
    RollInstalledExtensions& getInstalledExtensions() noexcept;
    void closeAllOscilloscopes();
    /** The ways into the Stamp tool's Custom Chord card (PianoRollEditorCustomChordDialog.h). */
    class CustomChordDialog;
    /** The menu of a Custom family chord chip at the pointer ("Edit", "Delete"). */
    void showCustomChordMenu (int customIndex);

    // Painting
    RollPaintPass& getPaintPass() noexcept;
    /** The modifier tip's poll (PianoRollEditorModTipPoll.h). */
    class ModTipPoll;

    // Lessons, theme reload and the overlay picture, driven by the editor's timer and menus (RollLessonHooks.h)
    /** The lesson overlay and the ways it opens (PianoRollEditorLessonOverlay.h). */
    class LessonOverlay;
    /** Follows a theme the editor reloaded: the notes that still wear one of the two old colours (ARGB) follow it. */
    void applyReloadedTheme (int oldColourA, int oldColourB);
    /** Steps an animated overlay picture at each frame's own duration; the editor's timer calls it on every tick. */
    void advanceImageOverlayFrame();

    // Heartbeat and refresh (RollHeartbeat.h)
    /** The roll's heartbeat: the tick of everything that moves without a mouse event. */
    RollHeartbeat& getHeartbeat() noexcept;

    // Calls the roll posts to its own message queue (PianoRollEditorPostedCalls.h)
    class PostedCalls;

private:
    // Component, key, pointer and file drop slots
    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** Focus that leaves the plug-in's window, with nothing playing, silences channels 2 to 15. */
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The pointer slots' helpers
    /** Adds a depth point to the edited pitch LFO at x (one undo step); false when no LFO is edited. */
    bool addLfoDepthPoint (float x);
    /** Ends what the roll has under way on its store: the first step of a pattern switch
        (PianoRollEditorPatternSwitch.cpp). */
    void endTransientEdits();

    /** The factories of the canvas's sides of its parts (PianoRollEditorCanvasSides.h). */
    struct CanvasSides;

    // The families, then the canvas's state and parts by role (RollCanvas*Parts.h), made in this order by the
    // constructor's initialisers, before its body runs
    std::unique_ptr<Tools> toolFamily;
    std::unique_ptr<Panels> panelFamily;
    std::unique_ptr<Painters> painterFamily;
    std::unique_ptr<Commands> commandFamily;
    std::unique_ptr<RollCanvasStateParts> stateParts;
    std::unique_ptr<RollCanvasPressParts> pressParts;
    std::unique_ptr<RollCanvasPaintParts> paintParts;
    std::unique_ptr<RollCanvasCommandParts> commandParts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

} // namespace velmora::ui

#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorPostedCalls.h"
#include "ui/roll/canvas/PianoRollEditorServices.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/design/PianoRollEditorDesignModalSwitch.h"
#include "ui/roll/panels/PianoRollEditorLessonOverlay.h"
#include "ui/roll/panels/PianoRollEditorReadouts.h"
#include "ui/roll/panels/PianoRollEditorRecordCards.h"
#include "ui/roll/stamp/PianoRollEditorCustomChordDialog.h"
#include "ui/roll/tools/PianoRollEditorSimplifyCommands.h"

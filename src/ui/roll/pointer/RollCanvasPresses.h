#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollBrush.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollChordPlacement;
class RollCanvasLayout;
class RollFreeCurve;
class RollHeaderBands;
class RollLiveTools;
class PerformOverlay;
class RollGesture;
class RollHeaderChrome;
class RollHover;
class RollPreviews;
class RollSongLength;
class RollTuningCommands;
class RollViewport;
struct RollBoxGestures;

/**
    What the canvas presses ask of the canvas beyond their context: its hit tests on the pitch curves and note
    edges, the drags and presses of the families that still live on the canvas (note drags, curve gestures,
    releases, selection boxes, LFO widgets, trigger card), its menus and dialogs, the playback cursor and loop, the
    rectangles its painters stored and the note hooks. Without a canvas nothing lies under the pointer and every
    action does nothing. Message thread only.
*/
class RollCanvasPressCanvas
{
public:
    virtual ~RollCanvasPressCanvas() = default;

    /** Whether a note sounds at that pitch (on the pitch grid) and beat, and the pitch of a row's centre. */
    virtual bool isPitchCellOccupied (double pitch, double beat) const = 0;
    virtual double yToRowCentrePitch (float y) const = 0;

    // Hit tests: (note id, index) pairs are (-1, -1) and ids -1 where nothing lies under the pointer
    virtual std::pair<int, int> pitchPointHit (float, float) const { return { -1, -1 }; }
    virtual std::pair<int, int> segmentHit (float, float) const { return { -1, -1 }; }
    virtual std::pair<int, int> curveSegmentHit (float, float) const { return { -1, -1 }; }
    virtual std::pair<int, int> pitchLfoAt (float, float) const { return { -1, -1 }; }
    virtual int pitchPointAt (const RollViewport&, int, float, float, bool&) const { return -1; }
    virtual int noteStartEdgeAt (float, float) const { return -1; }
    virtual int baseLineNoteAt (float, float) const { return -1; }
    virtual bool curveEndBadgeRect (const RollViewport&, const NoteData&, juce::Rectangle<float>&,
                                    juce::Rectangle<float>&) const
    {
        return false;
    }
    virtual bool isNoteHiddenAttached (const NoteData&) const { return false; }
    /** The note whose attach badge lies under the point, then the note whose link icon does (-1 none). */
    virtual int stackGroupAt (float, float) const { return -1; }
    virtual int linkBadgeAt (float, float) const { return -1; }
    virtual int pitchBendValueAt (const NoteData&, double) const { return 8192; }

    // What the canvas's painters stored on the last paint
    virtual const std::array<juce::Rectangle<float>, 2>& getSegmentButtonRects() const;
    virtual int toolPillAt (juce::Point<float>) const { return -1; }
    /** Flips the song between endless and bounded (the loop's switch) and repaints. */
    virtual void flipSongUnbounded() {}

    // Presses handed to the families that still live on the canvas; true when one took the press
    virtual bool pressTriggerCard (juce::Point<float>) { return false; }
    virtual void pressCurvePoints (const juce::MouseEvent&) {}
    virtual bool pressSelectionEndPoint (const juce::MouseEvent&) { return false; }
    virtual bool pressPitchCurve (const juce::MouseEvent&, float, float) { return false; }
    virtual bool pressPitchCurvePoints (const juce::MouseEvent&, float, float) { return false; }
    virtual bool pressInsideBoxedSelection (const juce::MouseEvent&, float, float) { return false; }
    virtual int pointBoxHandleAt (float, float) const { return -1; }
    virtual int noteBoxHandleAt (float, float) const { return -1; }
    /** Starts DETUNE from a press on that handle of the note box; false when it does not start. */
    virtual bool startQuickDetune (int) { return false; }
    virtual std::pair<int, int> segmentUnder (float, float) const { return { -1, -1 }; }

    // The drags a press arms on those families
    virtual void armNoteMove (int, float, float, bool) {}
    virtual void armBlockMove (int, float, float, bool) {}
    virtual void armSegmentMove (int, int, float, float) {}
    virtual void armPencilDraw (int) {}
    virtual void armResizeAt (int, bool, bool) {}
    virtual void armPointHandlePull (std::pair<int, int>, float, float) {}
    virtual void beginSegmentBend (std::pair<int, int>, juce::Point<float>, bool) {}
    virtual void takeCurveUndo (std::initializer_list<int>) {}
    virtual void startPointBoxDrag (int) {}
    virtual void startNoteBoxDrag (int, float, float) {}

    // Menus, dialogs, cursors and the playback cursor and loop
    virtual void showGridMenu (juce::Point<float>) {}
    virtual void showSelectionMenu (int, juce::Point<float>) {}
    virtual void showJoinPointsMenu (juce::Point<float>) {}
    virtual void showGhostNoteMenu (int, juce::Point<float>) {}
    /** The menus of a note's attach badge and of its link icon (for the notes the latter acts on). */
    virtual void showAttachedNotesMenu (int, juce::Point<float>) {}
    virtual void showSmartCopiesMenu (int, const std::set<int>&, juce::Point<float>) {}
    virtual void showLfoDialog (int, int, int) {}
    virtual void showChopDialog (int, int) {}
    /** Opens the note design panel as the Brush's colour form ("Brush Colour"). */
    virtual void openBrushColourPanel() {}
    virtual void restoreToolCursor() {}
    virtual void setPlayCursor (double) {}
    virtual void setLoopRange (bool, double, double) {}
    /** A loop dragged out on the ruler: its end is placed by hand, so playback ends where the drag let go. */
    virtual void setDraggedLoop (double, double) {}
    /** Opens the loop menu at a point of the ruler; a right press that starts a range keeps the loop it replaces,
        which its click (no drag) restores before the menu opens.
    */
    virtual void showLoopMenu (float, float) {}
    virtual void keepLoopBeforeRangePress() {}
    virtual void restoreLoopBeforeRangePress() {}
    /** The loop flags hanging below the ruler: whether one lies under a point, and the press, drag, release and
        cancel of the flag gesture (see RollLoop).
    */
    virtual bool isLoopFlagAt (juce::Point<float>) const { return false; }
    virtual bool pressLoopFlag (juce::Point<float>) { return false; }
    virtual bool dragLoopFlag (juce::Point<float>, float, bool) { return false; }
    virtual void releaseLoopFlag (float) {}
    virtual void cancelLoopFlagPress() noexcept {}

    // The hooks after a press placed or edited a note
    virtual void noteEdited (int) {}
    /** "pianoKeyUserWidth" changed: the key column takes its new width. */
    virtual void keyStripWidthChanged() {}
    /** Shows the rows from this (already clamped) scroll row on. */
    virtual void scrollRowsTo (float) {}
};

/**
    The presses on the note canvas and its strips: by layer, tool, button and keys (the Pencil's and Point
    tool's presses, the press on a note, the right presses, the middle button, the Brush, Cut and Stamp, the
    ruler, the piano keys and the tool pills; the trigger card takes its presses itself). What they arm is the roll's gesture,
    its box gestures and the strip press these presses keep. The pointer router hands them the ruler's presses, whose
    range drag they follow until the release. Message thread only.
*/
class RollCanvasPresses : public RollPointerFamily
{
public:
    /** Edits the context's document and selection, arms the gesture's and the box gestures' drags, sounds through the
        previews, presses the free curve, colours the notes it places by the header chrome's rows and reads the
        rectangles its timeline bar drew, snaps notes and bends the key strip's keys through the tuning commands,
        finds the song's end and length in the song length, the bottom bar, the lanes and the ruler's strip in the
        layout and the header bands, the curve tail under the pointer in the hover marks and asks the rest of the
        canvas (all must outlive it).
    */
    RollCanvasPresses (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxes,
                       RollPreviews& previewVoices, RollFreeCurve& curve, const RollHeaderChrome& rows,
                       RollTuningCommands& tuning, const RollSongLength& song, const RollCanvasLayout& canvasLayout,
                       const RollHeaderBands& bands, const RollHover& pointerHover,
                       RollCanvasPressCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxes)
        , previews (previewVoices)
        , freeCurve (curve)
        , headerChrome (rows)
        , tuningCommands (tuning)
        , songLength (song)
        , layout (canvasLayout)
        , headerBands (bands)
        , hover (pointerHover)
        , canvas (canvasSide)
    {
    }

    /** Set by the roll: with TRACE on, a press over the scan layer (Ctrl not held) starts a trace there; true when
        it did. Asked by the Pencil's press on empty space and the Brush's stroke press.
    */
    std::function<bool (const juce::MouseEvent&)> startScanTrace;

    /** The pointer router's press: a left press on a loop flag arms the flag's drag, else the ruler band's press
        at the event's position (moved into the ruler when it lies just below it near the song end); true when the
        ruler took it.
    */
    bool press (const juce::MouseEvent& e) override;

    /** The pressed loop flag, else the ruler's range selection, follows the pointer; false when neither runs. */
    bool drag (const juce::MouseEvent& e) override;

    /** The note whose curve tail handle a Point press took last (-1 none yet). */
    int getCurveTailPressNoteId() const noexcept { return curveTailPressNoteId; }

    /** The pressed song start or end flag follows the pointer (see RollLoop::dragFlag); false while none is pressed. */
    bool dragLoopFlag (const juce::MouseEvent& e);

    /** The playhead pressed on the ruler follows the pointer: at beat 0 or later, on the grid unless Alt; a scrub
        audition that sounds is silenced. False while the playhead is not dragged.
    */
    bool dragPlayhead (const juce::MouseEvent& e);

    /** The piano-key column's drag. A press on the column's right edge sets "pianoKeyUserWidth" to the pointer's x
        (28 to 240 px; the release saves it). A press that sounds a key plays the keys the pointer passes over while it stays
        left of the column's right edge (the old key off, the new key's tuned bend, its note-on when key previews are
        allowed; the same key again sends nothing). Otherwise, once the pointer has moved more than 4 px vertically,
        the drag scrolls the rows (a sounding key is released then). False while no key press runs.
    */
    bool dragKeyStrip (const juce::MouseEvent& e);

    /** Where the Cut line ends for the pointer at p: its x on the grid unless alt, its y as the pointer has it. */
    juce::Point<float> cutLineEndAt (juce::Point<float> p, bool alt) const;

    /** The dragged trigger-mode pattern marker moves its edge (dragPatternMarkerEdge) to the beat under the pointer,
        on the grid unless Alt; the cues go to the processor, which publishes the trigger state. False while none is
        dragged.
    */
    bool dragPatternMarker (const juce::MouseEvent& e);

    /** The release and a cancel forget what these presses armed. */
    void release (const juce::MouseEvent&) override { endStripPresses(); }
    void cancel() override { endStripPresses(); }

    /** The ghost sweep's toggle of a note and of every note lying exactly on top of it: the first note decides
        whether the sweep ghosts or shows (ghosts when any of them is visible); a note is toggled once per sweep.
    */
    void toggleGhostAt (int noteId);

    /** The grab zone at a note's edges for a note this wide on screen: 0.15 of its width, 3 to 6 px. */
    static float noteEdgeZone (float width) noexcept { return juce::jlimit (3.0f, 6.0f, width * 0.15f); }

    /** The Brush tool's strokes. */
    RollBrush& getBrush() noexcept { return brush; }
    const RollBrush& getBrush() const noexcept { return brush; }

    /** What the ruler, Brush, Cut and song-end presses armed. */
    RollStripPress& getStripPress() noexcept { return stripPress; }
    const RollStripPress& getStripPress() const noexcept { return stripPress; }

    /** The default press on a note or a note's edge: selects the note and arms its move, its resize
        from either edge, or its duplicate (Shift). Takes no note edit itself beyond the undo snapshot
        that makes the whole gesture one step. Returns false when no note and no edge lies under the
        press: the caller goes on to place a note.
    */
    bool pressOnNote (const juce::MouseEvent& e);

    /** The presses tested before the tools' own branches: outside the song or the keyboard, the points box's
        handles, the Add Pitch Points presses, Shift + right duplicate. True when one took the press.
    */
    bool pressBeforeToolBranches (const juce::MouseEvent& e, float x, float y);
    bool pressOutOfRange (const juce::MouseEvent& e, float x, float y);
    void flattenCurveForAddPoints (const juce::MouseEvent& e, float x, float y);
    bool pressAddPointInEmptySpace (const juce::MouseEvent& e, float x, float y);
    bool pressStackedDuplicate (const juce::MouseEvent& e, float x, float y);
    /** The selected segment's chips (0 LFO, 1 Chop): true when the press was on one. */
    bool pressSegmentChips (float x, float y);
    /** A plain press on a note's attach badge or link icon opens its menu. */
    bool pressLinkMarks (const juce::MouseEvent& e, float x, float y);
    void pressChopChip();

    /** True when the newest undo step is the one the Add Pitch Points press took before flattening a curve. */
    bool reuseFlatCurveUndo();

    /** The Point tool's own press; true when it took the press (false: the press goes on to the note). */
    bool pressPointTool (const juce::MouseEvent& e, float x, float y);
    bool pressPointToolSegment (const juce::MouseEvent& e, float x, float y);
    bool addPitchPointAtPointer (int noteId, const juce::MouseEvent& e, float x, float y, bool snapTime);

    /** The press inside the note canvas (by layer, tool, button and keys); every branch ends the press. */
    void handleNoteAreaPress (const juce::MouseEvent& e, float x, float y);
    /** The press on an empty spot: box selection, trace, handle, LFO band or a new note. */
    void pressEmptyNoteArea (const juce::MouseEvent& e, float x, float y);
    /** Adds the Pencil's note (one undo step), selects it, arms its draw and auditions it. */
    void placeNewNote (int noteNumber, double pitch, double beat, bool alt, float x, float y);

    /** The press on the piano keys: on the column's right edge a double press gives the keys their automatic width
        back and a single one arms the resize; elsewhere it previews the key on the preview voice.
    */
    void pressKeyStrip (const juce::MouseEvent& e, float x, float y);
    /** The text of the paint probe at a pixel (CR LF lines) and its file in the Documents folder. */
    /** Ctrl+Shift+Alt with the left button: the paint probe report written as "paint_probe.txt" in the user's
        Documents folder (replacing the old one through a temporary sibling, CRLF line ends), put on the clipboard,
        and a status message saying where it went; a failed write is said so and keeps the old file.
    */
    void writePaintProbe (const juce::String& report);
    /** The middle button's press: handles out of a selected point, a segment's bend or straightening (double
        press), else the view drag.
    */
    void pressMiddleButton (float x, float y, bool shift);
    /** Sets a segment's inner handles to zero (one undo step); false when it was straight already. */
    bool straightenSegment (int noteId, int index);
    /** A right double press on the note area starts a ghost sweep; true when it did. */
    bool pressGhostSweep (const juce::MouseEvent& e, float x, float y);
    /** A press on a tool pill picks that tool; true when it did. */
    bool pressToolPill (float x, float y);
    /** The press's y, moved into the ruler for a press on a loop flag or just below the ruler near the song end. */
    float moveSongEndStripPress (float x, float y);
    /** The Stamp tool's right press: erases the note under it and starts the erase sweep. */
    void pressStampErase (float x, float y);
    /** The Stamp tool's presses that come before everything on the canvas: the open custom chord card takes every
        press, the side panel every press inside it. True when one of them took the press.
    */
    bool pressStampOverlays (const juce::MouseEvent& e, float x, float y);
    /** The Stamp tool's left press on the canvas: the anchor's "Add chord" button, the Highlight-select band and
        toggles, Shift toggles, block and note moves (a note pressed on the Chords tab becomes the anchor), and on
        empty grid the anchor dropped, the chosen stamp placed (Stamps tab) or a ghost chord placement begun.
    */
    void pressStamp (const juce::MouseEvent& e, float x, float y);
    /** The Stamp tool's right press: on empty grid with an anchor the anchor goes, else the erase (always taken). */
    bool pressStampRight (float x, float y);
    /** The Highlight tool's left press: a handle of the selected notes' box starts DETUNE (top or bottom middle
        handle, one note) or drags the box; a selected note starts a block move of the selection (Shift copies it,
        the primary note stays); anywhere else a rubber band of notes starts, replacing the selection unless Shift.
    */
    void pressHighlightTool (const juce::MouseEvent& e, float x, float y);
    /** The shape tool's press on the free curve: a right press removes the point nearest the pointer within 14 px
        (none near: nothing changes and nothing is painted); any other picks up the first point within 12 px, else
        adds one there (snapped unless Alt, before a point at the same beat) and picks it up.
    */
    void pressShapeCurve (const juce::MouseEvent& e, float x, float y);
    /** The Brush panel's press while the Brush is the tool (any button): its Simplify slider, "Snap start to
        grid", "Auto", the colour button (the note design panel as the Brush colour form), a recent colour, the
        title row's drag. True when the press lay inside the panel (it always ends there); a press on no control
        changes nothing and paints nothing.
    */
    bool pressBrushPanel (const juce::MouseEvent& e);
    /** Whether a Brush press starts a stroke: the left button on the pitch layer with no Bezier handle, no pitch
        point and (with Alt) no curve segment under the pointer; otherwise the press grabs what lies there.
    */
    bool brushPressStartsStroke (const juce::MouseEvent& e, float x, float y) const;
    /** The Perform tool's panel: its settings button, and inside the open card its modes, LFO-capture toggle and
        sliders; a press outside the open card shuts it and goes on. True when the panel took the press.
    */
    bool pressPerformPanel (const juce::MouseEvent& e, float x, float y);
    /** The Perform tool's left press: sounds the pitch under the pointer and, while the roll plays, records. */
    void pressPerform (const juce::MouseEvent& e, float x, float y);
    /** The Brush tool's press: Highlight-select toggles and boxes, else a stroke with its audition. */
    void pressBrush (const juce::MouseEvent& e, float x, float y);
    /** The Cut tool's press: starts its line (at the grid unless alt). */
    void pressCut (float x, float y, bool alt);
    /** True when a pitch point, a Bezier handle or (with alt) a segment lies under the pointer. */
    bool isCurvePartAt (float x, float y, bool alt) const;
    /** The press in the ruler band: time selection, its handles and the playhead; true when taken. */
    bool pressRuler (const juce::MouseEvent& e, float x, float y);
    /** The release of a loop flag press (a click acts on the flag); a right click on the ruler that did not drag:
        the loop as it was, and the loop menu at the release point.
    */
    void finishRulerRange (const juce::MouseEvent& e);
    /** Forgets what these presses armed (the release's end). */
    void endStripPresses();

    // Right presses on the note canvas
    bool pressRight (const juce::MouseEvent& e, float x, float y);
    bool isInsideSelectionBounds (float x, float y) const;
    void armRightPressOnPoint (int noteId, int index, juce::Point<float> position);
    void startRightEraseStroke();
    /** Opens the Grid & Feel menu at a canvas position (a right click on empty canvas, at its release). */
    void showGridMenuAt (juce::Point<float> position);

    /** Starts a box selection at (x, y) in beats and rows (the box record says what it selects). */
    void beginRubberBand (float x, float y);

    /** The Stamp tool's placements (its anchor, ghost chord and stamp placement, and the hooks to its panel and
        card), the Perform tool's live gesture and its panel: the roll makes them after the presses and hands them
        over here (they must outlive the presses). Until then the Stamp and Perform presses do nothing.
    */
    void setToolParts (RollChordPlacement& placement, RollLiveTools& live, PerformOverlay& overlay) noexcept
    {
        stampPlacement = &placement;
        liveTools = &live;
        performOverlay = &overlay;
    }

private:
    /** Arms the drag of a whole pitch LFO span of the note, pressed at (x, y), keeping the LFO and the curve as
        they were (the caller has taken the undo step).
    */
    void beginLfoSpanDrag (const NoteData& note, int lfoIndex, float x, float y);

    /** The note under a canvas position through the services' hit test (-1 for none). */
    int noteAt (float x, float y, bool bodyOnly = false, bool includeGhosted = false) const;

    /** A pitch offset from basePitch snapped to the equal-division grid. */
    double snapPitchOffsetToEdo (double basePitch, double offset) const;

    const RollContext ctx;
    RollGesture& gesture;
    RollBoxGestures& boxGestures;
    RollPreviews& previews;
    RollFreeCurve& freeCurve;
    const RollHeaderChrome& headerChrome;
    RollTuningCommands& tuningCommands;
    const RollSongLength& songLength;
    const RollCanvasLayout& layout;
    const RollHeaderBands& headerBands;
    const RollHover& hover;
    RollCanvasPressCanvas& canvas;
    RollChordPlacement* stampPlacement = nullptr;
    RollLiveTools* liveTools = nullptr;
    PerformOverlay* performOverlay = nullptr;
    RollStripPress stripPress;
    RollBrush brush { ctx, gesture, previews, headerChrome, stripPress };
    int tutorialFirstNoteId = -1; ///< the first note the tutorial placed (-1 until it places one)
    int curveTailPressNoteId = -1; ///< the note whose curve tail a Point press took last (-1 none yet)

    JUCE_DECLARE_NON_COPYABLE (RollCanvasPresses)
};

} // namespace velmora::ui

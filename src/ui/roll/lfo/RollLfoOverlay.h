#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "model/notes/types/NoteLfo.h"
#include "ui/roll/canvas/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCursors;
class RollCurveGestures;
class RollEditHooks;
class RollGesture;
class RollHitTest;
class RollHover;
class RollLfoEdit;
class RollNoteDrags;
class RollNoteLayer;
class RollNotePainter;
class RollPitchLfoBinding;
struct RollToolWindows;
class RollViewport;

/**
    Paints the pitch LFO edited on the canvas: its band and depth points, its widgets (speed card, shape chip,
    depth line and label, speed post) and the pull-up rails, and records their hit boxes in the roll's LFO edit
    state. Its presses arm the curve gestures' LFO drags, which run in the canvas's drag order. Message thread only.
*/
class RollLfoOverlay
{
public:
    /** Works on the context's notes, view, selection and services, with the gesture records, the hover's marks,
        the LFO edit state, the note painter's depth line extremes and the curve gestures' LFO drags. It finds the
        LFO rails, posts, bands, pitch points and end badges under a position in the hit test, clips to the notes'
        reveal in the note layer, shows the roll's move cursor, asks the tool windows whether the LFO and Chop
        windows are open, opens and reads the LFO window through the pitch LFO binding, runs the edit hook after a
        note changed, arms the note drags' point drag, and takes the canvas's size and the pointer over it from the
        canvas component (all must outlive it).
    */
    RollLfoOverlay (const RollContext& context, RollGesture& gestureState, const RollHover& hoverState,
                    RollLfoEdit& lfoEditState, RollNotePainter& notePainter, RollCurveGestures& curveGestureFamily,
                    const RollHitTest& hitTests, RollNoteLayer& noteLayerPart, const RollCursors& rollCursors,
                    const RollToolWindows& toolWindows, RollPitchLfoBinding& pitchLfoBindingPart,
                    RollEditHooks& editHookPart, RollNoteDrags& noteDragFamily,
                    juce::Component& canvasComponent) noexcept
        : ctx (context)
        , gesture (gestureState)
        , hover (hoverState)
        , lfoEdit (lfoEditState)
        , painter (notePainter)
        , curveGestures (curveGestureFamily)
        , hitTest (hitTests)
        , noteLayer (noteLayerPart)
        , cursors (rollCursors)
        , windows (toolWindows)
        , pitchLfoBinding (pitchLfoBindingPart)
        , editHooks (editHookPart)
        , noteDrags (noteDragFamily)
        , canvas (canvasComponent)
    {
    }

    /** Toggles the START (0) or END (1) speed lock of the edited LFO (one of them stays on): one undo step, the
        hint line names the lock, the canvas repaints. Nothing without an edited LFO or when nothing changes.
    */
    void toggleLfoSpeedLock (int endSwitch);

    /** Paints the edited LFO's band and depth points and the pull-up rails (and records their hit boxes). */
    void drawLFOEditOverlay (juce::Graphics& g);

    /** Draws the Bezier handles of the selected pitch points again over the overlay while it shows something (an
        LFO is edited or pull-up rails were drawn), except on the edited LFO's note; nothing while points are hidden.
    */
    void drawCurveHandlesOnTop (juce::Graphics& g, bool pointsHidden);
    void drawLFOPullUpRail (juce::Graphics& g, const NoteData& note, int firstPoint, int lastPoint);
    /** The depth band of the active LFO with its dashed inner edge; widens the recorded depth line extreme.
        False when the band could not be placed (nothing drawn).
    */
    bool drawLfoBand (juce::Graphics& g, const NoteData& note, int index);
    /** An LFO's widgets: its speed card, shape chip and depth label when active, its depth line and speed post,
        and its depth points with their handles when hovered.
    */
    void drawLfoWidgets (juce::Graphics& g, const NoteData& note, int index, bool active, bool hovered, bool bandDrawn);
    void drawLfoSpeedCard (juce::Graphics& g, const NoteLfo& lfo, juce::Rectangle<float> box);
    /** The shape chip and, where there is room right of it, the phase button. */
    void drawLfoShapeChip (juce::Graphics& g, const NoteData& note, const NoteLfo& lfo, juce::Rectangle<float> chip);
    /** The START and END speed locks either side of the speed card (closed or open by the LFO's speed lock). */
    void drawLfoSpeedLocks (juce::Graphics& g, int speedAnchor, juce::Rectangle<float> box, juce::Colour k);
    void drawLfoDepthLine (juce::Graphics& g, const NoteData& note, int index, bool bandDrawn, bool hovered,
                           bool active, float x0, float x1, float y);
    void drawLfoDepthPoints (juce::Graphics& g, const NoteData& note, int index);
    /** The LFOs the open LFO window would give its further notes, faint over their curves. */
    void drawLfoOtherPreviews (juce::Graphics& g);

    /** A press on the edited LFO's widgets as last drawn: a speed lock toggles that end's lock, the phase button
        flips the wave upside down, the shape chip opens the LFO window on the LFO. False when the press is on none
        of them (or no LFO is edited).
    */
    bool pressLfoWidgets (const juce::MouseEvent& e, float x, float y);

    /** For the hover: whether a depth point of the edited LFO lies within 12 px of a position, or a handle end
        that a press would take (the in-handle of a point after the first, the out-handle of one before the last)
        within 9 px.
    */
    bool depthPointNear (juce::Point<float> at) const;

    /** For the hover: the speed point of the edited LFO within 12 px of a position in its speed box (grown by 3 px
        up and down); -1 in the box on no point, -2 outside it or with no LFO edited.
    */
    int speedPointNear (juce::Point<float> at) const;

    /** Where the in-handle (side -1) or out-handle (side 1) of one of the LFO's depth points is drawn. */
    bool depthHandleEnd (const NoteData& note, int index, int point, int side, juce::Point<float>& end) const;

private:
    // The presses on the edited LFO, in the order pressLfoWidgets tries them; each true when it took the press
    bool pressDepthHandles (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressDepthPoints (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressFixedWidgets (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressSpanGrips (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressSpeedBox (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressBand (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    /** A span drag of the LFO (part 0: the region, which becomes the depth drag; 2: the cycles). */
    void armSpanDrag (const NoteData& note, int index, int part, juce::Point<float> at);
    /** The changed depth or speed points written back as one undo step. */
    void writeDepthPoints (int noteId, int index, CurvePointList points, bool pushUndo);
    void writeSpeedPoints (int noteId, int index, CurvePointList points, bool pushUndo);
    /** The cursor of a handle drag. */
    void showMoveCursor();

    /** The canvas's width and height. */
    int canvasWidth() const;
    int canvasHeight() const;

    const RollContext ctx;
    RollGesture& gesture;
    const RollHover& hover;
    RollLfoEdit& lfoEdit;
    RollNotePainter& painter;
    RollCurveGestures& curveGestures;
    const RollHitTest& hitTest;
    RollNoteLayer& noteLayer;
    const RollCursors& cursors;
    const RollToolWindows& windows;
    RollPitchLfoBinding& pitchLfoBinding;
    RollEditHooks& editHooks;
    RollNoteDrags& noteDrags;
    juce::Component& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollLfoOverlay)
};

} // namespace velmora::ui

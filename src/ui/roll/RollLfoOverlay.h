#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "model/notes/NoteLfo.h"
#include "ui/roll/RollContext.h"

#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCurveGestures;
class RollGesture;
class RollHover;
class RollLfoEdit;
class RollNotePainter;
class RollViewport;

/**
    What the LFO overlay asks of the canvas beyond its services: the hit tests of the pitch LFOs, pitch points and
    end badges drawn on it, its size and the pointer over it, the notes' reveal while playing, the LFO and Chop
    windows, the edit hook after a note changed, the LFO speed lock, the note drags' point pick-up and the
    tutorial's progress. The canvas implements it. Message thread only.
*/
class RollLfoOverlayCanvas
{
public:
    virtual ~RollLfoOverlayCanvas() = default;

    /** Where a pitch LFO is drawn: below the curve or above, its rail (the depth line), its highest point, its
        speed post, its band's edge at x, and whether it is highlighted.
    */
    virtual bool lfoRailBelow (const NoteData& note, int lfo) const = 0;
    virtual bool lfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1,
                          float& y) const = 0;
    virtual bool lfoRailPeak (const RollViewport& view, const NoteData& note, int lfo, float& x, float& y,
                              double& t) const = 0;
    virtual bool lfoDepthHandle (const RollViewport& view, const NoteData& note, int lfo, float& x, float& top,
                                 float& bottom) const = 0;
    virtual float lfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const = 0;
    virtual bool lfoHighlighted (const NoteData& note, int lfo) const = 0;

    /** The pitch LFO whose band being edited lies under a position ((-1, -1) none), the pitch point of a note
        whose handle lies under it (-1 none), the pitch point under it, and the end badge under it (-1 none).
    */
    virtual std::pair<int, int> lfoActiveAt (float x, float y) const = 0;
    virtual int lfoPitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const = 0;
    virtual std::pair<int, int> lfoPitchPointHit (float x, float y) const = 0;
    virtual int lfoEndBadgeAt (float x, float y) const = 0;

    /** The canvas's own bounds, and the pointer's position over it. */
    virtual juce::Rectangle<int> lfoCanvasBounds() const = 0;
    virtual juce::Point<int> lfoPointerPosition() const = 0;

    /** Clips g to the notes' reveal while playing. */
    virtual void lfoApplyRevealClip (juce::Graphics& g) = 0;

    /** The roll's own move cursor. */
    virtual juce::MouseCursor lfoMoveCursor() const = 0;

    /** Whether the LFO window, and the Chop window, are open. */
    virtual bool lfoWindowOpen() const = 0;
    virtual bool lfoChopWindowOpen() const = 0;

    /** The LFOs the open LFO window would give its further notes, by note id. */
    virtual const std::map<int, std::vector<NoteLfo>>& lfoOtherPreviews() const = 0;

    /** Opens the LFO window on a pitch LFO between two pitch points, and selects the span an open one shows. */
    virtual void lfoEditInWindow (int noteId, int lfo, int startIndex, int endIndex) = 0;
    virtual void lfoSelectDialogSpan (int noteId, int lfo) = 0;

    /** The hook after an edit of a note's pitch curve or LFOs. */
    virtual void lfoNoteEdited (int noteId) = 0;

    /** Arms the note drags' pitch point drag of the primary note (its gesture's point move). */
    virtual void lfoArmPointDrag (int index, int x, int y, bool groupArmed) = 0;

    /** The tutorial: an action it may wait for. */
    virtual void lfoNotifyTutorialAction (const juce::String& action) = 0;
};

/**
    Paints the pitch LFO edited on the canvas: its band and depth points, its widgets (speed card, shape chip,
    depth line and label, speed post) and the pull-up rails, and records their hit boxes in the roll's LFO edit
    state. Its presses arm the curve gestures' LFO drags, which run in the canvas's drag order. Message thread only.
*/
class RollLfoOverlay
{
public:
    /** Works on the context's notes, view, selection and services, with the gesture records, the hover's marks,
        the LFO edit state, the note painter's depth line extremes, the curve gestures' LFO drags and the canvas's
        side (all must outlive it).
    */
    RollLfoOverlay (const RollContext& context, RollGesture& gestureState, const RollHover& hoverState,
                    RollLfoEdit& lfoEditState, RollNotePainter& notePainter, RollCurveGestures& curveGestureFamily,
                    RollLfoOverlayCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , hover (hoverState)
        , lfoEdit (lfoEditState)
        , painter (notePainter)
        , curveGestures (curveGestureFamily)
        , canvas (canvasSide)
    {
    }

    /** Toggles the START (0) or END (1) speed lock of the edited LFO (one of them stays on): one undo step, the
        hint line names the lock, the canvas repaints. Nothing without an edited LFO or when nothing changes.
    */
    void toggleLfoSpeedLock (int endSwitch);

    /** Paints the edited LFO's band and depth points and the pull-up rails (and records their hit boxes). */
    void drawLfoEditOverlay (juce::Graphics& g);

    /** Draws the Bezier handles of the selected pitch points again over the overlay while it shows something (an
        LFO is edited or pull-up rails were drawn), except on the edited LFO's note; nothing while points are hidden.
    */
    void drawCurveHandlesOnTop (juce::Graphics& g, bool pointsHidden);
    void drawLfoPullUpRail (juce::Graphics& g, const NoteData& note, int firstPoint, int lastPoint);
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
    RollLfoOverlayCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollLfoOverlay)
};

} // namespace velmora::ui

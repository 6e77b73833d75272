#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollGestureQueries.h"
#include "ui/roll/RollPartsForward.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A press family of the roll seen by the pointer router: it takes a press the canvas's hit test gave it,
    the drags that follow and the release that ends them, or is cancelled without a release. Message thread
    only.
*/
class RollPointerFamily
{
public:
    virtual ~RollPointerFamily() = default;

    /** The press; true when the family took it (it then owns the drags and the release). */
    virtual bool press (const juce::MouseEvent& e) = 0;

    /** One drag event of the press the family took; false when it has no drag running. */
    virtual bool drag (const juce::MouseEvent& e) = 0;

    /** The release that ends the family's press. */
    virtual void release (const juce::MouseEvent& e) = 0;

    /** Ends the family's press without a release (the pointer was taken away). */
    virtual void cancel() = 0;
};

/**
    Routes the pointer to the one press family that owns the press: the canvas's hit test picks the family
    and hands it the press here; the drags and the release then go to that family alone, and a release or a
    cancel ends its ownership. A press handed to another family cancels the owner's press first; a press
    that no family is handed leaves the owner as it was. Message thread only.

    It also hands out the roll's press, drag and release families (roll.getPointerRouter().getNoteDrags()):
    the canvas makes them and gives them to the router once, right after. The router is made before them and
    outlives them.

    It owns the press, drag and release state the families share (what a press armed, what the drag continues
    and what the release finishes): each family is given it when it is made, and the painters, the hit test and
    the other readers see it only through getGestureQueries().
*/
class RollPointerRouter
{
public:
    RollPointerRouter();
    ~RollPointerRouter();

    /** The press, drag and release families of the roll (set once by the canvas that makes them). */
    struct Families
    {
        RollCanvasPresses* canvasPresses = nullptr;
        RollNoteDrags* noteDrags = nullptr;
        RollNoteReleases* noteReleases = nullptr;
        RollCurveGestures* curveGestures = nullptr;
        RollCurvePointPresses* curvePointPresses = nullptr;
        RollPointHold* pointHold = nullptr;
        RollBaseNotes* baseNotes = nullptr;
        RollSelectionBoxes* selectionBoxes = nullptr;
        RollFreeCurve* freeCurve = nullptr;
        RollLanePresses* lanePresses = nullptr;
        RollLaneStripPresses* laneStrip = nullptr;
        RollHeaderStripPresses* headerStripPresses = nullptr;
        RollNavControls* navControls = nullptr;
        RollRepeatSpan* repeatSpan = nullptr;
        RollPreviews* previews = nullptr;
        RollBoxGestures* boxGestures = nullptr;
    };

    void setFamilies (const Families& made) noexcept { families = made; }

    /** The state the press families share, for a family as it is made and for the canvas's mouse handlers that
        pick the family (tests that arm a press without one reach it here too).
    */
    RollGesture& pointerState() noexcept { return *gesture; }

    /** What the painters, the hit test and the other readers may ask about the press under way. */
    RollGestureQueries getGestureQueries() const noexcept { return RollGestureQueries (*gesture); }

    /** The presses on the note area, the key column and the strips. */
    RollCanvasPresses& getCanvasPresses() noexcept { return *families.canvasPresses; }
    /** What the middle button, the tools' strokes and the ruler armed at the press (the canvas presses keep it). */
    RollStripPress& getStripPress() noexcept;
    const RollStripPress& getStripPress() const noexcept;
    /** The note, point and segment moves and resizes, the Pencil's drawing, the eraser and the drag zoom. */
    RollNoteDrags& getNoteDrags() noexcept { return *families.noteDrags; }
    /** What a release completes on the notes (resizes, boxes, the Pencil's note). */
    RollNoteReleases& getNoteReleases() noexcept { return *families.noteReleases; }
    /** The pitch curve's handle pulls, segment bends and point presses. */
    RollCurveGestures& getCurveGestures() noexcept { return *families.curveGestures; }
    const RollCurveGestures& getCurveGestures() const noexcept { return *families.curveGestures; }
    RollCurvePointPresses& getCurvePointPresses() noexcept { return *families.curvePointPresses; }
    /** The press-and-hold on pitch points. */
    RollPointHold& getPointHold() noexcept { return *families.pointHold; }
    /** The base note lines: their presses, menu and the rebase after an edit. */
    RollBaseNotes& getBaseNotes() noexcept { return *families.baseNotes; }
    /** The note and point boxes: their handles and drags. */
    RollSelectionBoxes& getSelectionBoxes() noexcept { return *families.selectionBoxes; }
    /** The free curve: the shape tool's presses that fill it and the Point tool's presses and drags on it. */
    RollFreeCurve& getFreeCurve() noexcept { return *families.freeCurve; }
    /** The presses on the expression panel's lanes. */
    RollLanePresses& getLanePresses() noexcept { return *families.lanePresses; }
    const RollLanePresses& getLanePresses() const noexcept { return *families.lanePresses; }
    /** The presses on the header strips and the lanes' ruler. */
    RollLaneStripPresses& getLaneStrip() noexcept { return *families.laneStrip; }
    RollHeaderStripPresses& getHeaderStripPresses() noexcept { return *families.headerStripPresses; }
    const RollHeaderStripPresses& getHeaderStripPresses() const noexcept { return *families.headerStripPresses; }
    /** The navigation bar's and dock's controls. */
    RollNavControls& getNavControls() noexcept { return *families.navControls; }
    /** The repeat span's handles: hover, press, drag and release, and its painting. */
    RollRepeatSpan& getRepeatSpan() noexcept { return *families.repeatSpan; }
    /** The preview voice, the chord preview of the selection and the scrub audition the presses sound. */
    RollPreviews& getPreviews() noexcept { return *families.previews; }
    /** The points box, the Pencil's curve presses and the Point tool's segment clicks the families share. */
    RollBoxGestures& getBoxGestures() noexcept { return *families.boxGestures; }

    /** Hands a press to the family the hit test picked; true when it took it and now owns the pointer. */
    bool pressOn (RollPointerFamily& family, const juce::MouseEvent& e);

    /** A drag event to the owning family; false when there is none or its drag does not run. */
    bool drag (const juce::MouseEvent& e);

    /** The release to the owning family, which then no longer owns the pointer. */
    void release (const juce::MouseEvent& e);

    /** Ends the owner's press without a release. */
    void cancel();

    /** The family that owns the pointer, or null. */
    RollPointerFamily* getOwner() const noexcept { return owner; }
    bool isOwnedBy (const RollPointerFamily& family) const noexcept { return owner == &family; }

private:
    std::unique_ptr<RollGesture> gesture;
    RollPointerFamily* owner = nullptr;
    Families families;

    JUCE_DECLARE_NON_COPYABLE (RollPointerRouter)
};

} // namespace velmora::ui

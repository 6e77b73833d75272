#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollPartsForward.h"
#include "ui/roll/pointer/RollGestureQueries.h"

#include <array>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollWidgetDrags;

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
    and what the release finishes): the families made through makeFamily are given it, and nothing else writes it
    but the router's own operations; the painters, the hit test and the other readers see it only through
    getGestureQueries(). The canvas's pointer events pick the panels and
    widgets that lie over the notes and hand everything else on here: the press's start and the note it is on,
    the drag slot (routeDrag), the end of every release (endRelease) and the hover the pointer leaves.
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
        RollHeartbeat* heartbeat = nullptr;
        RollPressHolds* pressHolds = nullptr;
        RollWidgetDrags* widgetDrags = nullptr;
    };

    /** Sets the families and the roll's context as the canvas makes them (the heartbeat and the press holds are
        made last and handed over then).
    */
    void setFamilies (const RollContext& rollContext, const Families& made) noexcept;

    /** Where a family's constructor takes the shared press state: makeFamily puts the router's state there. */
    struct SharedState
    {
    };
    static constexpr SharedState sharedState {};

    /** Makes a press family over the state the families share: the arguments are the family constructor's, with
        sharedState where it takes the state (the state goes to the families made here and nowhere else).
    */
    template <typename Family, typename... Args>
    std::unique_ptr<Family> makeFamily (Args&&... args)
    {
        return std::make_unique<Family> (passState (std::forward<Args> (args))...);
    }

    /** Called when a hold is armed (the canvas makes sure its heartbeat runs); null: nothing is called. */
    void setOnHoldArmed (std::function<void()> armed);

    /** What the painters, the hit test and the other readers may ask about the press under way. */
    RollGestureQueries getGestureQueries() const noexcept { return RollGestureQueries (*gesture); }

    /** The press records themselves, read-only: what a test or a diagnostic checks a press left armed (only the
        families made through makeFamily write them).
    */
    const RollGesture& inspectRecords() const noexcept { return *gesture; }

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

    //==============================================================================
    // The canvas's pointer events, once its panels and widgets have had them
    /** A new press at this place: what the last press armed is forgotten. */
    void beginPress (juce::Point<float> position) noexcept;
    /** A panel, card or widget took the press: it is on no note. */
    void pressOffNotes() noexcept;
    /** The press is on this note (-1: none), which was not selected when onOtherNote is set. */
    void pressNote (int noteId, bool onOtherNote) noexcept;
    /** A press on a pitch-curve segment that goes on to no other gesture: its release selects both end points of
        the segment, a drag of 4 px or more with Alt bends it.
    */
    void pressSegment (int noteId, int segmentIndex, juce::Point<float> position) noexcept;
    /** A press on a note's body with the Add Pitch Points modifier: its release adds a pitch point there (unless
        the drag went farther than 4 px).
    */
    void pressAddPoint (int noteId, juce::Point<float> position) noexcept;
    /** Alt and the right button on the note area: the scrub audition starts at x. */
    void startScrub (float x) noexcept;
    /** A left press on the MIDI drag-out button: a drag takes the notes out, a release on it is a click. */
    void armDragOut() noexcept;
    /** Writes the processor's note-drag flag from the drag the last event left. */
    void syncNoteDragFlag() const;

    /** The drag slot: continues the one interaction the press armed, tested in a fixed priority order. */
    void routeDrag (const juce::MouseEvent& e);

    /** A release begins: a pair of handles the drag detached joins again. */
    void beginRelease() noexcept;
    /** The drag-out button's press becomes a drag into the host. */
    void beginDragOut() noexcept;
    /** Ends the drag-out button's press or drag; true when the release is a click on the button. */
    bool endDragOut() noexcept;
    /** Ends the scrub audition's press; false when none ran. */
    bool endScrub() noexcept;
    /** Lets go of the pressed tool pill; false when none was pressed. */
    bool releasePressedToolPill() noexcept;
    /** Forgets the expression lane's stroke. */
    void endLaneStroke() noexcept;
    /** What every release ends, after the canvas's own steps: the curve and lane drags, the owner's press, the
        note-drag flag, the base notes of an edit, and a click on a base line opens its menu.
    */
    void endRelease (const juce::MouseEvent& e);
    /** The pointer leaves the canvas: the hovered handles, pills, cells and note go dark. */
    struct HoverLeft
    {
        bool repeatHandle = false, playbackBarButton = false, triggerCell = false, pressedToolPill = false,
             note = false;
        std::array<int, 3> performRow {}; ///< the Perform tool's row and label place it hovered
    };
    HoverLeft leaveHover() noexcept;
    /** The playback bar's button under the pointer (0: none, 1, 2); true when it changed. */
    bool hoverPlaybackBarButton (int button) noexcept;
    /** The note under the pointer (-1: none); returns the note hovered before. */
    int hoverNote (int noteId) noexcept;
    /** The Perform tool's hovered row and the place of its label. */
    void hoverPerformRow (std::array<int, 3> rowAndPlace) noexcept;
    /** The Free Transform's hand scroll starts, anchored at this place. */
    void startHandScroll (juce::Point<float> anchor) noexcept;
    /** Drops the armed press-and-hold (a double click has come). */
    void cancelHold() noexcept;
    /** Ends a held segment's drag: the move and the note-drag state go. */
    void endSegmentDrag();
    /** A segment held long enough grabs its whole note: every pitch point of the note is selected and the drag
        moves the note from the press (nothing for a note without pitch points).
    */
    void grabWholeNote (int noteId, juce::Point<float> pressPosition);

    /** The clock the press-and-holds are timed by, in milliseconds (null: the system's). */
    void setHoldClock (std::function<juce::uint32()> clock);
    /** The curve layer the presses edit, and the lane the expression tools work on. */
    void setCurveLayer (RollGestureRecords::CurveLayer layer) noexcept;
    void setLaneKind (RollGestureRecords::LaneKind kind) noexcept;

    /** The family that owns the pointer, or null. */
    RollPointerFamily* getOwner() const noexcept { return owner; }
    bool isOwnedBy (const RollPointerFamily& family) const noexcept { return owner == &family; }

private:
    template <typename Argument>
    static Argument&& passState (Argument&& argument) noexcept
    {
        return std::forward<Argument> (argument);
    }
    RollGesture& passState (const SharedState&) noexcept;

    std::unique_ptr<RollGesture> gesture;
    RollPointerFamily* owner = nullptr;
    Families families;
    const RollContext* context = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RollPointerRouter)
};

} // namespace velmora::ui

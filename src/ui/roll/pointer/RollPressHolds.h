#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

#include "ui/roll/commands/RollPitchPointMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

class RollFreeTransform;
class RollGesture;
class RollHeartbeat;
class RollNoteMenu;
class RollPointerRouter;

/**
    The roll's press-and-hold completions, which the editor's 30 Hz timer drives after its toast and voice checks:

    - a right-button hold on a note (with "rightClickMode" 1, where a quick release deletes the note) opens the
      note menu once noteHoldMs have passed since the press;
    - a right-button hold on a pitch point (with "rightClickPointsMode" 1) opens the point menu after pointHoldMs;
    - a press on a curve segment with "segmentHoldWholeNote" on, held segmentHoldMs without moving, undoes what the
      drag did, ends it and shows the selected notes' stretch box, leaving one undo step for the press.

    The note and point holds are the gesture's right-press record (armed by the press, ended by the release); a
    menu opened by a hold marks the record so that the release neither deletes nor opens a second menu. The menus
    open beside the pointer, never under it, so the still-held button's release picks no item.

    The clock is the gesture's hold clock (a test replaces it); differences are taken unsigned, so a wrap of the
    millisecond counter does not matter. Message thread only.
*/
class RollPressHolds
{
public:
    static constexpr juce::uint32 noteHoldMs = 250;
    static constexpr juce::uint32 pointHoldMs = 400;
    static constexpr juce::uint32 segmentHoldMs = 2200;
    /** A segment press held still within this many pixels of the press keeps its hold. */
    static constexpr float segmentHoldDriftPx = 3.0f;

    /** The parts a hold's completion reaches: the note menu and the point menu (with the parts it reaches) a
        held press opens, the Free Transform whose stretch box a held segment shows, and the pointer router and heartbeat
        whose segment drag and pending hold it ends. restoreToolCursor puts the roll's cursor back. The parts must
        outlive it.
    */
    RollPressHolds (const RollContext& context, RollGesture& gestureState, RollNoteMenu& noteMenuToUse,
                    const RollPitchPointMenuParts& pointMenuParts, RollFreeTransform& freeTransformToUse,
                    RollPointerRouter& routerToUse, RollHeartbeat& heartbeatToUse,
                    std::function<void()> restoreToolCursorToUse) noexcept;

    /** The note and point holds: the menu whose time has come, once. */
    void tickPressHolds();

    /** The segment hold: at its time, the drag so far undone, the stretch box shown, one undo step pushed. */
    void tickSegmentHold();

    /** A press on a curve segment of a note, between two of its pitch points, armed for a whole-note hold. */
    void armSegmentHold (int noteId, int indexA, int indexB, juce::Point<float> position);
    /** A drag farther than segmentHoldDriftPx from the press disarms the hold. */
    void segmentDragMovedTo (juce::Point<float> position) noexcept;
    /** The release ends the hold. */
    void cancelSegmentHold() noexcept { segment = {}; }
    bool isSegmentHoldArmed() const noexcept { return segment.armed; }

    /** The segment hold: armed from the press on the segment until its time, a move or the release. */
    struct SegmentHold
    {
        bool armed = false;
        juce::uint32 pressMs = 0;
        int noteId = -1, indexA = -1, indexB = -1;
        juce::Point<float> position;
        std::uint64_t undoSerialAtPress = 0; ///< the store's newest undo step at the press: the drag's lie above it
        const NoteSequence* store = nullptr; ///< the store the press was made in (another one at the time: no hold)
    };
    const SegmentHold& getSegmentHold() const noexcept { return segment; }

private:
    const RollContext ctx;
    RollGesture& gesture;
    RollNoteMenu& noteMenu;
    const RollPitchPointMenuParts pointMenu;
    RollFreeTransform& freeTransform;
    RollPointerRouter& router;
    RollHeartbeat& heartbeat;
    std::function<void()> restoreToolCursor;
    SegmentHold segment;

    JUCE_DECLARE_NON_COPYABLE (RollPressHolds)
};

} // namespace velmora::ui

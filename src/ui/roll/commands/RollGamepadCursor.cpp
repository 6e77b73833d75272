/*
 * Turns each controller poll into cursor moves, note edits, selection changes and view changes.
 * handleGamepad moves the cursor first, derives the snapped beat and row from it, and then handles
 * the buttons, so a press acts on the position of its own poll. A button press chooses or places a
 * note, holding it turns that into a grab, and the D-pad then steers the note instead of the
 * cursor until the release. Edits go to the store and are followed by syncNotesFromStore, because
 * the hit test and the rubber band read the document's notes. Scrolling and zooming change a copy
 * of the viewport, which the canvas takes over.
 */
#include "ui/roll/commands/RollGamepadCursor.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Counted in polls, not milliseconds, so the hold time before a grab depends on how often
// handleGamepad is called.
constexpr int padHoldPollsToGrab = 12;
constexpr std::int64_t padFirstRepeatMs = 350, padRepeatMs = 70;
constexpr float padEdgeFollowPx = 40.0f;

/** The key press a binding answers: its character typed with its modifiers (Shift 1, Ctrl 2, Alt 4, as the
    modifier keys' own flags); none for an unbound command.
*/
juce::KeyPress padBindingKeyPress (const KeyBinding& binding)
{
    // A default KeyPress is invalid, which padSelectionMenuResult tests before it sends the key.
    if (binding.key == 0)
        return {};

    return juce::KeyPress (binding.key, juce::ModifierKeys (binding.modifiers & 7), (juce::juce_wchar) binding.key);
}
} // namespace

RollGamepadCursor::RollGamepadCursor (const RollContext& context, RollGamepadCanvas& canvasSide) noexcept
    : ctx (context)
    , canvas (canvasSide)
{
}

double RollGamepadCursor::padStepBeats (double pixelsPerBeat) noexcept
{
    // The limits are exclusive at the top: exactly 200 pixels per beat gives 1/8, and 120 gives
    // 1/8 as well.
    if (pixelsPerBeat > 200.0)
        return 1.0 / 16.0;

    if (pixelsPerBeat > 100.0)
        return 1.0 / 8.0;

    if (pixelsPerBeat > 40.0)
        return 0.25;

    return pixelsPerBeat >= 6.0 ? 1.0 : 4.0;
}

void RollGamepadCursor::movePadCursor (RollPadCursor& cursor, float x, float y, double firstVisibleBeat,
                                       double lastVisibleBeat, double lowVisiblePitch, double highVisiblePitch,
                                       double speed, bool moveEnabled, std::int64_t nowMs)
{
    // Smaller deflections do not count as a move, so a resting stick neither shows the cursor nor
    // keeps it shown.
    if (std::abs (x) > 0.01f || std::abs (y) > 0.01f)
    {
        cursor.lastMoveMs = nowMs;

        if (! cursor.active)
        {
            cursor.active = true;
            cursor.beat = (firstVisibleBeat + lastVisibleBeat) / 2.0;
            cursor.pitch = (lowVisiblePitch + highVisiblePitch) / 2.0;
        }
    }

    // dpadAction refreshes lastMoveMs too, so D-pad steps also put off the hiding.
    if (cursor.active && nowMs - cursor.lastMoveMs > 5000)
        cursor.active = false;

    if (! cursor.active || ! moveEnabled)
        return;

    const auto sign = [] (double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    // Squaring gives fine control near the centre but loses the direction, which sign puts back.
    // At speed 1, x = 0.5 moves 0.0125 beats per poll and x = -1 moves 0.05 beats back.
    cursor.beat = std::max (0.0, cursor.beat + sign (x) * (double) x * (double) x * 0.05 * speed);
    cursor.pitch = std::clamp (cursor.pitch + sign (y) * (double) y * (double) y * -0.08 * speed, 0.0, 127.0);

    if (! std::isfinite (cursor.beat))
        cursor.beat = 0.0;

    // std::clamp passes a NaN through, so the pitch needs its own check before it is rounded to a
    // row.
    if (! std::isfinite (cursor.pitch))
        cursor.pitch = 60.0;

    // The phase advances 0.02 per poll, so one pulse takes about 50 polls. The early return above
    // holds it still while the cursor is hidden or a note is grabbed.
    cursor.phase += 0.02f;

    if (cursor.phase > 1.0f)
        cursor.phase -= 1.0f;
}

void RollGamepadCursor::clearPad()
{
    // Ends a grab or a rubber band without opening the selection menu. With padCursorMoved reset,
    // the next D-pad press starts from the middle of the view again. Notes already edited and the
    // selection stay as they are.
    padActive = false;
    padCursor.active = false;
    padCursorMoved = false;
    padGrabMode = grabNone;
    padGrabbedNote = padCreatedNote = -1;
    padHoldTicks = 0;
    padBand = {};
}

void RollGamepadCursor::centreCursor()
{
    const auto& view = ctx.viewport;
    const auto area = view.getNoteArea();
    // The visible area can begin before beat 0, so the middle is limited to the range that notes
    // may take.
    padCursor.beat = std::max (0.0, (view.xToBeat (area.getX()) + view.xToBeat (area.getRight())) / 2.0);
    padCursor.pitch = std::clamp ((view.yToPitch (area.getY()) + view.yToPitch (area.getBottom())) / 2.0, 0.0, 127.0);
    padCursor.active = true;
}

void RollGamepadCursor::handleGamepad (const GamepadState& pad, const ButtonEdges& edges, std::int64_t nowMs,
                                       float stickSpeed)
{
    if (! pad.connected)
    {
        // After clearPad both flags are false, so an unplugged controller causes one repaint and
        // not one per poll.
        if (padActive || padCursor.active)
        {
            clearPad();
            ctx.services.repaintCanvas();
        }

        return;
    }

    const auto moved = [] (float v) { return std::abs (v) > 0.01f; };
    const bool anyHeld = pad.buttonA || pad.buttonB || pad.buttonX || pad.buttonY || pad.dpadUp || pad.dpadDown
                         || pad.dpadLeft || pad.dpadRight || pad.leftShoulder || pad.rightShoulder || pad.leftStickClick
                         || pad.rightStickClick || pad.touchpadClick;
    const bool anyPressed = edges.aPressed || edges.bPressed || edges.xPressed || edges.yPressed || edges.dpadUpPressed
                            || edges.dpadDownPressed || edges.dpadLeftPressed || edges.dpadRightPressed
                            || edges.leftShoulderPressed || edges.rightShoulderPressed || edges.leftStickPressed
                            || edges.rightStickPressed || edges.touchpadPressed;

    // Once set, padActive stays on through idle polls until clearPad resets it.
    if (moved (pad.leftX) || moved (pad.leftY) || moved (pad.rightX) || moved (pad.rightY) || anyHeld || anyPressed)
        padActive = true;

    const auto& view = ctx.viewport;
    const double step = padStepBeats ((double) view.getPixelsPerBeat());
    const bool dpadPressed =
        edges.dpadUpPressed || edges.dpadDownPressed || edges.dpadLeftPressed || edges.dpadRightPressed;

    // The stick moves the cursor while no note is grabbed; the D-pad's first press brings it to the view's middle
    if (dpadPressed && ! padCursorMoved)
    {
        // Must come before dpadAction, so that the first press steps away from the middle and not
        // from the old position.
        centreCursor();
        padCursor.lastMoveMs = nowMs;
    }

    const auto area = view.getNoteArea();
    movePadCursor (padCursor, pad.leftX, pad.leftY, view.xToBeat (area.getX()), view.xToBeat (area.getRight()),
                   view.yToPitch (area.getBottom()), view.yToPitch (area.getY()), (double) stickSpeed,
                   padGrabMode == grabNone, nowMs);

    // Works with the grab mode of the previous poll, as the A button is handled further down. A
    // grab that begins in this poll can be steered from the next one.
    dpadAction (pad, edges, step, nowMs);

    // Read after dpadAction, which may just have changed the length setting by resizing a grabbed
    // note.
    padLength = std::max (0.125, ctx.tools.noteLengthSetting);
    // With a step of 0.25, beat 1.4 is 5.6 steps, rounds to 6 and snaps to 1.5. The cursor itself
    // keeps 1.4, so slow stick moves add up instead of being rounded away.
    padSnappedBeat = step > 0.001 ? std::round (padCursor.beat / step) * step : padCursor.beat;
    padRow = std::clamp ((int) std::lround (padCursor.pitch), 0, 127);

    // The flag stays set after the first D-pad move, so later stick moves scroll the view at its
    // edges too.
    if (padCursorMoved)
        followCursor();

    zoom (pad);

    if (edges.aPressed && padGrabMode == grabNone)
        pressA();

    // The press's own poll is the first of the hold
    if (pad.buttonA)
        holdA();

    // The second condition ends a grab when the button is up but no release edge came with the
    // poll, so a note cannot stay attached to the D-pad.
    if (edges.aReleased || (! pad.buttonA && padGrabMode != grabNone))
    {
        padGrabMode = grabNone;
        padGrabbedNote = padCreatedNote = -1;
        padHoldTicks = 0;
    }

    if (edges.bPressed)
        deleteSelection();

    updateBand (pad);

    if (edges.xPressed)
        canvas.padSendKey (juce::KeyPress (juce::KeyPress::spaceKey));

    if (edges.yPressed && ctx.selection.hasNotes())
        showPadSelectionMenu();

    if (edges.touchpadPressed)
    {
        canvas.padRecentreSticks();
        ctx.services.showStatusMessage ("Sticks re-centred - keep them still for a moment", 1800);
    }

    if (edges.leftShoulderPressed || edges.rightShoulderPressed)
    {
        // When both shoulders are pressed in one poll, the right one wins.
        ctx.tools.cycleTool (edges.rightShoulderPressed ? 1 : -1);
        canvas.padToolChanged();
    }

    if (edges.leftStickPressed)
        canvas.padUndoOrRedo (false);

    if (edges.rightStickPressed)
        canvas.padUndoOrRedo (true);

    ctx.services.repaintCanvas();
}

void RollGamepadCursor::dpadAction (const GamepadState& pad, const ButtonEdges& edges, double step, std::int64_t nowMs)
{
    const bool pressed =
        edges.dpadUpPressed || edges.dpadDownPressed || edges.dpadLeftPressed || edges.dpadRightPressed;
    const bool held = pad.dpadUp || pad.dpadDown || pad.dpadLeft || pad.dpadRight;
    bool act = false;
    bool up = false, down = false, left = false, right = false;

    if (pressed)
    {
        act = true;
        // A press at 1000 ms repeats from 1350 ms and then every 70 ms. Each repeat is timed from
        // the poll that made it, so a late poll does not set off a burst of catch-up steps.
        padNextRepeatMs = nowMs + padFirstRepeatMs;
        // A press acts only on the newly pressed directions, while a repeat takes all the held
        // ones, which allows diagonal steps.
        up = edges.dpadUpPressed, down = edges.dpadDownPressed;
        left = edges.dpadLeftPressed, right = edges.dpadRightPressed;
    }
    else if (held && nowMs >= padNextRepeatMs)
    {
        act = true;
        padNextRepeatMs = nowMs + padRepeatMs;
        up = pad.dpadUp, down = pad.dpadDown, left = pad.dpadLeft, right = pad.dpadRight;
    }

    if (! act)
        return;

    // Opposite directions cancel out, so up and down together give 0.
    const int pitchStep = (up ? 1 : 0) - (down ? 1 : 0);
    const int beatSteps = (right ? 1 : 0) - (left ? 1 : 0);

    if (padGrabMode == grabMove)
        moveGrabbed (pitchStep, beatSteps, step);
    else if (padGrabMode == grabLength)
    {
        auto* store = ctx.document.getStore();
        // The note is looked up again on each step, as it may have been removed since it was
        // placed.
        const auto note = store != nullptr ? NoteEdits::findNote (*store, padCreatedNote) : std::nullopt;

        if (note.has_value() && beatSteps != 0)
        {
            // One grid step is the shortest result: at a step of 0.25, a length of 0.5 shrinks to
            // 0.25 and then stays there. The result also becomes the length setting, so the next
            // placed note takes it over.
            const double length = std::max (step, note->length + step * beatSteps);
            NoteEdits::setNoteLengthScaled (*store, padCreatedNote, length);
            ctx.tools.noteLengthSetting = length;
            ctx.document.syncNotesFromStore();
        }
    }
    else
        moveCursorBy (pitchStep, beatSteps, step);

    padCursor.lastMoveMs = nowMs;
}

void RollGamepadCursor::moveCursorBy (int pitchStep, int beatSteps, double step)
{
    padCursor.active = true;
    // Rounding first brings a stick position onto a row: 60.4 becomes 60, and one step up gives
    // 61. The beat is not rounded, so it keeps its offset from the grid and only padSnappedBeat
    // lies on it.
    padCursor.pitch = std::clamp (std::round (padCursor.pitch) + pitchStep, 0.0, 127.0);
    padCursor.beat = std::max (0.0, padCursor.beat + step * beatSteps);
    padRow = (int) padCursor.pitch;
    padSnappedBeat = step > 0.001 ? std::round (padCursor.beat / step) * step : padCursor.beat;
    padCursorMoved = true;
}

void RollGamepadCursor::moveGrabbed (int pitchStep, int beatSteps, double step)
{
    auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, padGrabbedNote) : std::nullopt;

    if (! note.has_value())
        return;

    const int pitch = std::clamp (note->pitch + pitchStep, 0, 127);
    // The step is added to the note's own start, so a note that lies off the grid keeps its
    // offset: 1.1 moves to 1.35 at a step of 0.25.
    const double start = std::max (0.0, note->start + step * beatSteps);

    // At the limits of pitch or time the clamped values equal the old ones, and the store is left
    // untouched.
    if (pitch == note->pitch && start == note->start)
        return;

    NoteEdits::moveNote (*store, padGrabbedNote, pitch, start);
    ctx.document.syncNotesFromStore();
    // The crosshair goes along with the note, which lets followCursor scroll to keep the note in
    // view.
    padCursor.pitch = pitch;
    padCursor.beat = start;
    padCursorMoved = true;
}

void RollGamepadCursor::followCursor()
{
    // A copy, because the context's viewport is changed only through padSetView.
    auto view = ctx.viewport;
    const auto area = view.getNoteArea();
    const float x = view.beatToX (padSnappedBeat);
    const float y = view.pitchToY ((double) padRow) + view.getRowHeight() / 2.0f;
    bool changed = false;

    if (x < area.getX() + padEdgeFollowPx)
    {
        // The scroll may go below beat 0 by the margin. Once that limit is reached the value no
        // longer changes, and no new view is sent for it.
        const float scroll = std::max (view.getScrollBeat() - 0.5f, -getHorizontalScrollMargin (view));

        if (scroll != view.getScrollBeat())
            view.setScrollBeat (scroll), changed = true;
    }
    else if (x > area.getRight() - padEdgeFollowPx)
        view.setScrollBeat (view.getScrollBeat() + 0.5f), changed = true;

    if (y < area.getY() + padEdgeFollowPx)
        view.setScrollRow (view.clampVerticalScroll (view.getScrollRow() - 0.3f)), changed = true;
    else if (y > area.getBottom() - padEdgeFollowPx)
        view.setScrollRow (view.clampVerticalScroll (view.getScrollRow() + 0.3f)), changed = true;

    if (changed)
        canvas.padSetView (view);
}

void RollGamepadCursor::zoom (const GamepadState& pad)
{
    // The dead zone is larger than the left stick's, so slight drift does not change the zoom.
    if (std::abs (pad.rightX) <= 0.1f && std::abs (pad.rightY) <= 0.1f)
        return;

    auto view = ctx.viewport;

    if (std::abs (pad.rightX) > 0.1f)
        view.setZoomX (std::clamp (view.getZoomX() * (1.0f + 0.02f * pad.rightX), 1.0f, view.getMaxZoomX()));

    if (std::abs (pad.rightY) > 0.1f)
        view.setZoomY (std::clamp (view.getZoomY() * (1.0f - 0.015f * pad.rightY), 1.0f, 42.0f));

    canvas.padSetView (view);
}

int RollGamepadCursor::noteUnderCursor() const
{
    const auto& view = ctx.viewport;
    const float x = view.beatToX (padSnappedBeat);
    const float y = view.pitchToY ((double) padRow) + view.getRowHeight() / 2.0f;

    // The hit test uses the snapped position, the search below the unsnapped beat. With the cursor
    // at 1.4 snapped to 1.5, a note from 1.0 to 1.45 is found only by the search.
    if (const int id = ctx.services.noteIdAt (x, y, true, false); id >= 0)
        return id;

    // A note of the cursor's pitch over the cursor's beat, unless its pitch curve has moved away from the row there
    for (const auto& note : ctx.document.notes)
        if (note.pitch == padRow && padCursor.beat >= note.start && padCursor.beat < note.start + note.length
            && std::abs (note.pitchOffsetAt (padCursor.beat)) <= 1.0)
            return note.id;

    return -1;
}

void RollGamepadCursor::selectOnly (int noteId)
{
    ctx.selection.clearCurveParts();
    ctx.selection.setNoteIds ({ noteId });
    ctx.selection.setPrimaryId (noteId);
}

void RollGamepadCursor::pressA()
{
    padHoldTicks = 0;
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    if (const int id = noteUnderCursor(); id >= 0)
    {
        // Grabbing is only prepared here. A short tap therefore just selects the note, and holdA
        // starts the move if the button stays down.
        selectOnly (id);
        padGrabbedNote = id;
        padCreatedNote = -1;

        if (const auto note = NoteEdits::findNote (*store, id))
            grabStartPitch = note->pitch, grabStartBeat = note->start;

        return;
    }

    // Taken before the note is added, so one undo removes it together with the lengthening done
    // during the same hold, which pushes no state of its own.
    store->pushUndoState();
    const int id = NoteEdits::addNoteAt (*store, padRow, padSnappedBeat, padLength);

    if (id < 0)
    {
        // Nothing was added: the press leaves no undo step behind
        store->revertToLastUndoState();
        return;
    }

    ctx.services.applyMpeDefaultsToNote (id);
    ctx.services.applyActiveDesignToNote (id);
    // Follows both service calls, so the document's notes are refreshed from the finished note.
    ctx.document.syncNotesFromStore();
    selectOnly (id);
    padCreatedNote = id;
    padGrabbedNote = -1;
}

void RollGamepadCursor::holdA()
{
    // There is nothing to hold when the press neither found nor added a note.
    if (padGrabMode != grabNone || (padGrabbedNote < 0 && padCreatedNote < 0))
        return;

    // pressA zeroes the count and holdA runs in the same poll, so the press counts as 1 and the
    // grab starts on the 12th poll.
    if (++padHoldTicks < padHoldPollsToGrab)
        return;

    if (padGrabbedNote >= 0)
    {
        // One state for the whole grab, so undo takes back all its D-pad steps together. A placed
        // note needs none here, since pressA already pushed one.
        if (auto* store = ctx.document.getStore())
            store->pushUndoState();

        padGrabMode = grabMove;
    }
    else
        padGrabMode = grabLength;
}

void RollGamepadCursor::deleteSelection()
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (store == nullptr || ! selection.hasNotes())
    {
        selection.clearPrimary();
        selection.clearCurveParts();
        return;
    }

    // A copy, so the loop does not depend on the selection while notes are being removed.
    const std::vector<int> ids (selection.getNoteIds().begin(), selection.getNoteIds().end());
    store->pushUndoState();
    ctx.services.spawnDeletePops (ids);

    {
        // The batch covers all removals and ends with this block, before the selection is cleared
        // and the notes are synced.
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : ids)
            store->removeNoteById (id);
    }

    selection.clearNotes();
    selection.clearPrimary();
    selection.clearCurveParts();
    ctx.document.syncNotesFromStore();
}

void RollGamepadCursor::updateBand (const GamepadState& pad)
{
    const bool held = pad.leftTrigger > 0.3f;

    if (held && ! padBand.active)
    {
        padBand = { true, padCursor.beat, padCursor.pitch };
        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
    }

    if (held)
    {
        const double lowBeat = std::min (padBand.startBeat, padCursor.beat);
        // The small extra width lets a band without any width catch a note that starts exactly at
        // the cursor.
        const double highBeat = std::max (padBand.startBeat, padCursor.beat) + 0.001;
        const double lowPitch = std::min (padBand.startPitch, padCursor.pitch);
        const double highPitch = std::max (padBand.startPitch, padCursor.pitch);
        const auto& view = ctx.viewport;
        const auto area = view.getNoteArea();
        const double firstVisible = view.xToBeat (area.getX()), lastVisible = view.xToBeat (area.getRight());
        std::set<int> ids;
        int first = -1;

        // The selection is rebuilt on each poll, so notes drop out again when the band shrinks or
        // they leave the view. The first match in document order becomes the primary note, or -1
        // when there is none.
        for (const auto& note : ctx.document.notes)
        {
            const bool visible = note.start + note.length > firstVisible && note.start < lastVisible;

            // Whole rows count: a band from pitch 60.4 to 62.3 takes the pitches 60 to 63.
            if (visible && note.start < highBeat && note.start + note.length > lowBeat
                && (double) note.pitch >= std::floor (lowPitch) && (double) note.pitch <= std::ceil (highPitch))
            {
                ids.insert (note.id);

                if (first < 0)
                    first = note.id;
            }
        }

        ctx.selection.setNoteIds (std::move (ids));
        ctx.selection.setPrimaryId (first);
    }
    else if (padBand.active)
    {
        padBand.active = false;

        if (ctx.selection.hasNotes())
            showPadSelectionMenu();
    }
}

juce::PopupMenu RollGamepadCursor::makePadSelectionMenu (int n)
{
    const juce::String count = juce::String (n) + " note" + (n > 1 ? "s" : "");
    juce::PopupMenu menu;
    // The ids must match the cases in padSelectionMenuResult. They start at 1 because 0 reports a
    // dismissed menu.
    menu.addItem (1, "Delete " + count);
    menu.addItem (2, "Copy " + count);
    menu.addSeparator();
    menu.addItem (3, "Ghost " + count);
    menu.addItem (4, "Simplify Pitch Points");
    menu.addSeparator();

    // Join runs through its shortcut: without one the item says so instead
    if (getKeyBindingMap().bindingFor (KeyMap::quickJoin).key != 0)
        menu.addItem (5, "Join notes");
    else
        menu.addItem (5, "Join notes (give Join a shortcut first)", false);

    return menu;
}

void RollGamepadCursor::showPadSelectionMenu()
{
    const int n = (int) ctx.selection.noteCount();

    if (n <= 0)
        return;

    const auto& view = ctx.viewport;
    const juce::Point<int> at ((int) view.beatToX (padSnappedBeat),
                               (int) (view.pitchToY ((double) padRow) + view.getRowHeight() / 2.0f));
    // The callback keeps this, so the cursor object must still exist when the menu reports its
    // result.
    canvas.padShowMenu (makePadSelectionMenu (n), at, [this] (int id) { padSelectionMenuResult (id); });
}

void RollGamepadCursor::padSelectionMenuResult (int id)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    switch (id)
    {
        case 1:
            deleteSelection();
            break;
        case 2:
            // Copying goes through the roll's own key handling, as if Ctrl+C was typed.
            canvas.padSendKey (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0));
            break;
        case 3:
        {
            const std::vector<int> ids (ctx.selection.getNoteIds().begin(), ctx.selection.getNoteIds().end());
            auto edit = store->edit();

            // All the notes change in one edit, which must be committed before the sync can pick
            // them up.
            for (const int noteId : ids)
                NoteEdits::setNoteGhosted (edit, noteId, true);

            edit.commit();
            ctx.document.syncNotesFromStore();
            break;
        }
        case 4:
            canvas.padSimplifySelection();
            break;
        case 5:
        {
            // The binding is read again here, as the shortcut may have changed while the menu was
            // open.
            if (const auto key = padBindingKeyPress (getKeyBindingMap().bindingFor (KeyMap::quickJoin)); key.isValid())
                canvas.padSendKey (key);
            break;
        }
        default:
            // A dismissed menu ends here and causes no repaint.
            return;
    }

    ctx.services.repaintCanvas();
}

} // namespace velmora::ui

/*
 * Connects the code that decides what a press on the roll means to the parts that test positions,
 * start drags, open menus and change the loop. A press typically asks the hit tests first, then
 * arms or begins a gesture in the note drags, curve gestures or selection boxes, or opens a menu.
 * Almost everything is a direct forward; the exceptions are the segment move, which can also arm
 * two holds, and three menus whose results arrive later through a callback. The object keeps no
 * state beyond its reference to the editor, so gesture and loop state stay in the parts.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/tools/RollQuickDetune.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the canvas presses: its hit tests, the families still on the canvas, menus and hooks. */
class CanvasPressCanvas final : public RollCanvasPressCanvas
{
public:
    // Takes the editor by reference and does not own it. The class sits in an unnamed namespace
    // outside PianoRollEditor, so unlike a nested class it reaches the parts through the editor's
    // public accessors.
    explicit CanvasPressCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool isPitchCellOccupied (double pitch, double beat) const override
    {
        return roll.getHitTest().isPitchCellOccupied (pitch, beat);
    }
    double yToRowCentrePitch (float y) const override { return roll.getPitchSnapping().yToRowCentrePitch (y); }

    std::pair<int, int> pitchPointHit (float x, float y) const override
    {
        return roll.getHitTest().pitchPointHit (x, y);
    }
    std::pair<int, int> segmentHit (float x, float y) const override { return roll.getHitTest().segmentHit (x, y); }
    std::pair<int, int> curveSegmentHit (float x, float y) const override
    {
        return roll.getHitTest().curveSegmentHit (x, y);
    }
    std::pair<int, int> pitchLfoAt (float x, float y) const override { return roll.getHitTest().pitchLfoAt (x, y); }
    // The caller's view is passed on instead of the editor's own viewport, so the test uses the
    // geometry the caller is working with. The hit test reports through isInHandle as well as
    // through the returned index.
    int pitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const override
    {
        return roll.getHitTest().pitchPointAt (view, noteId, x, y, isInHandle);
    }
    int noteStartEdgeAt (float x, float y) const override { return roll.getHitTest().noteStartEdgeAt (x, y); }
    int baseLineNoteAt (float x, float y) const override
    {
        return roll.getPointerRouter().getBaseNotes().baseLineNoteAt (x, y);
    }
    // The badge and hitRect are separate outputs, so the area that takes a press can differ from
    // the one that is drawn. The caller should look at the returned flag before relying on either.
    bool curveEndBadgeRect (const RollViewport& view, const NoteData& note, juce::Rectangle<float>& badge,
                            juce::Rectangle<float>& hitRect) const override
    {
        return roll.getHitTest().curveEndBadgeRect (view, note, badge, hitRect);
    }
    bool isNoteHiddenAttached (const NoteData& note) const override
    {
        return roll.getHitTest().isNoteHiddenAttached (note);
    }
    int stackGroupAt (float x, float y) const override
    {
        // Stack groups are tested by the canvas chrome, not by the hit test that serves most of
        // the other position queries.
        return roll.getPaintPass().getCanvasChrome().stackGroupAt (x, y);
    }
    int linkBadgeAt (float x, float y) const override { return roll.getHitTest().noteBadgeAt (x, y); }
    int pitchBendValueAt (const NoteData& note, double t) const override
    {
        return roll.getPitchSnapping().pitchBendValueAt (note, t);
    }

    // No copy is made, so the caller reads the painters' current rectangles. The painters'
    // accessor therefore has to return a reference to lasting storage; a temporary would leave
    // this one dangling.
    const std::array<juce::Rectangle<float>, 2>& getSegmentButtonRects() const override
    {
        return roll.getPainters().getSegmentButtonRects();
    }
    int toolPillAt (juce::Point<float> p) const override
    {
        // The static test works on the button layout held by the chrome, so a press is matched
        // against the same layout the chrome uses.
        return RollStripPress::toolPillAt (roll.getPaintPass().getCanvasChrome().getToolButtonLayout(), p);
    }
    void flipSongUnbounded() override { roll.getCommands().getLoop().flipSongUnbounded(); }

    bool pressTriggerCard (juce::Point<float> p) override { return roll.getPanels().getTriggerCard().press (p); }
    void pressCurvePoints (const juce::MouseEvent& e) override
    {
        // The curve point presses are run through the router's pressOn and its result is dropped,
        // so the caller cannot learn from this call whether the press was taken.
        roll.getPointerRouter().pressOn (roll.getPointerRouter().getCurvePointPresses(), e);
    }
    // Hands the press to the note drags through the router, and the result tells the caller
    // whether to go on trying other targets.
    bool pressSelectionEndPoint (const juce::MouseEvent& e) override
    {
        return roll.getPointerRouter().pressOn (roll.getPointerRouter().getNoteDrags(), e);
    }
    // The two coordinates are unnamed because they are not used: the curve gestures get the whole
    // mouse event.
    bool pressPitchCurve (const juce::MouseEvent& e, float, float) override
    {
        return roll.getPointerRouter().pressOn (roll.getPointerRouter().getCurveGestures(), e);
    }
    // Calls the curve gestures directly, without the router's pressOn that pressPitchCurve goes
    // through. The two entries are not interchangeable.
    bool pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y) override
    {
        return roll.getPointerRouter().getCurveGestures().pressPitchCurvePoints (e, x, y);
    }
    bool pressInsideBoxedSelection (const juce::MouseEvent& e, float x, float y) override
    {
        return roll.getPointerRouter().getSelectionBoxes().pressInsideBoxedSelection (e, x, y);
    }
    int pointBoxHandleAt (float x, float y) const override
    {
        return roll.getPointerRouter().getSelectionBoxes().pointBoxHandleAt (x, y);
    }
    int noteBoxHandleAt (float x, float y) const override
    {
        return roll.getPointerRouter().getSelectionBoxes().noteBoxHandleAt (x, y);
    }
    bool startQuickDetune (int handle) override { return roll.getTools().getQuickDetune().startQuickDetune (handle); }
    std::pair<int, int> segmentUnder (float x, float y) const override
    {
        return roll.getPointerRouter().getCurveGestures().segmentUnder (x, y);
    }

    void armNoteMove (int noteId, float x, float y, bool duplicate) override
    {
        roll.getPointerRouter().getNoteDrags().armNoteMove (noteId, x, y, duplicate);
    }
    void armBlockMove (int pressedId, float x, float y, bool duplicate) override
    {
        roll.getPointerRouter().getNoteDrags().armBlockMove (pressedId, x, y, duplicate);
    }
    // Arms the drag first and then, if the setting allows, the two holds for the same note and
    // position. Which of them takes effect depends on whether the pointer moves or stays still.
    // The setting is read at each press, so a change applies from the next one.
    void armSegmentMove (int noteId, int index, float x, float y) override
    {
        roll.getPointerRouter().getNoteDrags().armSegmentMove (noteId, index, x, y);

        // Held without moving, the segment grabs its whole note, and held on, it turns into the stretch box
        if (getAppSettings().getBool ("segmentHoldWholeNote"))
        {
            roll.getHeartbeat().armPendingHold (noteId, { x, y });
            // A segment is given to the hold as its two neighbouring indices: segment 2 passes 2
            // and 3. The index must therefore name a segment and not the last point, which has no
            // successor.
            roll.getTools().getPressHolds().armSegmentHold (noteId, index, index + 1, { x, y });
        }
    }
    void armPencilDraw (int noteId) override { roll.getPointerRouter().getNoteDrags().armPencilDraw (noteId); }
    // Resizing is armed in the note releases, although the moves and the pencil are armed in the
    // note drags. A change to how resizes begin has to be made there.
    void armResizeAt (int noteId, bool fromStart, bool multi) override
    {
        roll.getPointerRouter().getNoteReleases().armResizeAt (noteId, fromStart, multi);
    }
    void armPointHandlePull (std::pair<int, int> point, float x, float y) override
    {
        roll.getPointerRouter().getCurveGestures().armPointHandlePull (point, x, y);
    }
    void beginSegmentBend (std::pair<int, int> segment, juce::Point<float> position, bool addToSelection) override
    {
        roll.getPointerRouter().getCurveGestures().beginSegmentBend (segment, position, addToSelection);
    }
    // An initializer_list does not own its elements, so a receiver that needs the ids after this
    // call has to copy them. The undo step belongs before the edit, while the notes still have
    // their old shape.
    void takeCurveUndo (std::initializer_list<int> noteIds) override
    {
        roll.getPointerRouter().getCurveGestures().takeCurveUndo (noteIds);
    }
    void startPointBoxDrag (int handle) override
    {
        roll.getPointerRouter().getSelectionBoxes().startPointBoxDrag (handle);
    }
    void startNoteBoxDrag (int handle, float x, float y) override
    {
        roll.getPointerRouter().getSelectionBoxes().startNoteBoxDrag (handle, x, y);
    }

    void showGridMenu (juce::Point<float> position) override
    {
        roll.getCommands().getGridMenus().showGridMenu (position);
    }
    void showSelectionMenu (int noteId, juce::Point<float> position) override
    {
        roll.getCommands().getNoteMenu().showSelectionMenu (noteId, position);
    }

    void showJoinPointsMenu (juce::Point<float> position) override
    {
        roll.getToolLaunchers().getJoinTool().showJoinPointsMenu (position);
    }

    /** Unghost Note, Delete Note; the result acts when the roll still exists. */
    void showGhostNoteMenu (int ghostId, juce::Point<float> position) override
    {
        juce::PopupMenu menu;
        // The item ids are what the callback receives, so 1 and 2 have to agree with
        // handleGhostNoteMenu. Id 0 can't be used for an item, because JUCE reports a dismissed
        // menu as 0.
        menu.addItem (1, "Unghost Note");
        menu.addItem (2, "Delete Note");
        // The callback can run after this method has returned, so it captures the ghost's id by
        // value and the editor through a SafePointer, which turns null when the component is
        // deleted. Capturing this or roll instead could leave a dangling reference.
        RollMenu::show (menu, RollMenu::optionsAt (roll, position),
                        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), ghostId] (int result)
                        {
                            // Both conditions are needed: the editor may be gone, and a result of
                            // 0 means that nothing was chosen. The context is fetched from the
                            // editor now, not when the menu opened.
                            if (auto* r = safe.getComponent(); r != nullptr && result != 0)
                                RollPointMenus::handleGhostNoteMenu (r->getContext(), ghostId, result);
                        });
    }

    /** The attached-notes menu of the pressed note; its result acts when the roll still exists. */
    void showAttachedNotesMenu (int noteId, juce::Point<float> position) override
    {
        juce::PopupMenu menu;
        // The build step fills this along with the menu, and the result handler needs it to know
        // what the chosen id refers to.
        RollLinkedNotes::AttachedNotesMenuState state;

        // A false result means there is no menu to offer for this note, so the method leaves
        // before anything is shown.
        if (! roll.getCommands().getNoteMenu().getLinkedNotes().buildAttachedNotesMenu (noteId, menu, state))
            return;

        // The state is copied into the callback because the local one ends with this method. The
        // lambda is not mutable, so the handler sees that copy as const. The note can have changed
        // while the menu was open, as the state dates from when it was built.
        RollMenu::show (menu, RollMenu::optionsAt (roll, position),
                        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), state] (int result)
                        {
                            // The linked notes part is looked up again through the surviving
                            // editor, so the callback holds no reference to the part itself.
                            if (auto* r = safe.getComponent(); r != nullptr && result != 0)
                                r->getCommands().getNoteMenu().getLinkedNotes().handleAttachedNotesMenuResult (state,
                                                                                                               result);
                        });
    }

    /** The smart-copies menu of a linked note, for the notes it acts on. */
    void showSmartCopiesMenu (int noteId, const std::set<int>& chosenIds, juce::Point<float> position) override
    {
        juce::PopupMenu menu;
        RollLinkedNotes::SmartCopiesMenuState state;

        // The chosen ids are used only here and are not captured by the callback. Whatever the
        // handler needs to know about them has to be placed in the state by this call.
        if (! roll.getCommands().getNoteMenu().getLinkedNotes().buildSmartCopiesMenu (noteId, chosenIds, menu, state))
            return;

        // Follows the same pattern as the attached-notes menu: a copied state, a guarded editor
        // pointer, and no action for result 0.
        RollMenu::show (menu, RollMenu::optionsAt (roll, position),
                        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), state] (int result)
                        {
                            if (auto* r = safe.getComponent(); r != nullptr && result != 0)
                                r->getCommands().getNoteMenu().getLinkedNotes().handleSmartCopiesMenuResult (state,
                                                                                                             result);
                        });
    }

    void showLfoDialog (int noteId, int startIndex, int endIndex) override
    {
        roll.getTools().getPitchLfoBinding().showLfoDialog (noteId, startIndex, endIndex);
    }
    void showChopDialog (int firstPoint, int lastPoint) override
    {
        roll.getToolLaunchers().showChopDialog (firstPoint, lastPoint);
    }
    void openBrushColourPanel() override { roll.getPanels().getNoteDesign().openBrushColourPicker(); }
    void restoreToolCursor() override { roll.restoreToolCursor(); }
    void setPlayCursor (double beat) override { roll.getPlayback().setCursor (beat); }
    // Sets the range straight on the playback, whereas setDraggedLoop goes through the loop part.
    // Keep the two apart, since anything the loop part does for a dragged range does not happen
    // here.
    void setLoopRange (bool on, double start, double end) override { roll.getPlayback().setLoop (on, start, end); }
    void setDraggedLoop (double start, double end) override
    {
        roll.getCommands().getLoop().setDraggedLoop (start, end);
    }
    void showLoopMenu (float x, float y) override { roll.getCommands().getLoop().showLoopMenu (x, y); }
    // Has to be called before a range press changes the loop, because restoreLoopBeforeRangePress
    // can only bring back what was kept by then.
    void keepLoopBeforeRangePress() override { roll.getCommands().getLoop().keepLoopBeforeRangePress(); }
    void restoreLoopBeforeRangePress() override { roll.getCommands().getLoop().restoreKeptLoop(); }
    // Reduces the flag under the point to yes or no and changes nothing, so it can be asked while
    // hovering. The press itself goes through pressLoopFlag.
    bool isLoopFlagAt (juce::Point<float> p) const override
    {
        return roll.getCommands().getLoop().flagAt (p) != RollLoop::Flag::none;
    }
    bool pressLoopFlag (juce::Point<float> p) override { return roll.getCommands().getLoop().pressFlag (p); }
    // Belongs between pressLoopFlag and either releaseLoopFlag or cancelLoopFlagPress. The loop
    // part holds the pressed flag between these calls, so a drag needs no flag argument.
    bool dragLoopFlag (juce::Point<float> p, float distance, bool alt) override
    {
        return roll.getCommands().getLoop().dragFlag (p, distance, alt);
    }
    void releaseLoopFlag (float distance) override { roll.getCommands().getLoop().releaseFlag (distance); }
    void cancelLoopFlagPress() noexcept override { roll.getCommands().getLoop().cancelFlagPress(); }

    void noteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }
    // The width is updated before the repaint is requested, so the next paint already uses the new
    // strip. JUCE only marks the component as dirty here and paints later.
    void keyStripWidthChanged() override
    {
        roll.updateKeyStripWidth();
        roll.repaint();
    }
    // Takes a row, not a pixel offset, and it may be fractional.
    void scrollRowsTo (float row) override { roll.getViewport().setScrollRow (row); }

private:
    // Bound once at construction and never changed. The callbacks of the menus must not capture
    // it, as they can outlast the editor.
    PianoRollEditor& roll;
};
} // namespace

// The only way to obtain this class from outside, since its name is not visible beyond the unnamed
// namespace. The caller gets ownership through the interface type and has to destroy the object
// before the canvas goes away.
std::unique_ptr<RollCanvasPressCanvas> PianoRollEditor::CanvasSides::makeCanvasPressCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<CanvasPressCanvas> (canvas);
}

} // namespace velmora::ui

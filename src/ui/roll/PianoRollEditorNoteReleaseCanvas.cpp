/*
 * Connects the handling of note releases to the roll by forwarding each call to the part that does
 * the work: the pointer router's gestures, drags and selection boxes, the razor, the menu and
 * tuning commands, or the roll's services. Nothing is decided or stored here; results go back to
 * the caller unchanged. The parts are looked up through the roll on every call, so the adapter
 * holds no pointer to any of them. makeNoteReleaseCanvas builds it and hands it out as the
 * interface type.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNoteReleases.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRazor.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollTuningCommands.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the note releases: the releases of the families on the canvas, its box, menu and hooks. */
class NoteReleaseCanvas final : public RollNoteReleaseCanvas
{
public:
    // Only binds the reference, so none of the roll's parts has to exist yet when this object is
    // built; they are first asked for when a release comes in.
    explicit NoteReleaseCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void releaseSegmentClick (const juce::MouseEvent& e) override
    {
        roll.getPointerRouter().getCurveGestures().releaseSegmentClick (e);
    }
    bool releaseNoteBoxStretch() override
    {
        return roll.getPointerRouter().getSelectionBoxes().releaseNoteBoxStretch();
    }
    bool releasePointBox() override { return roll.getPointerRouter().getSelectionBoxes().releasePointBox(); }
    bool releaseLfoPoints() override { return roll.getPointerRouter().getCurveGestures().releaseLfoPoints(); }
    bool releasePitchCurve (const juce::MouseEvent& e, int releaseDistance) override
    {
        return roll.getPointerRouter().getCurveGestures().releasePitchCurve (e, releaseDistance);
    }
    bool releasePointAdd (const juce::MouseEvent& e) override
    {
        return roll.getPointerRouter().getCurveGestures().releasePointAdd (e);
    }
    bool releaseBlockMove (int releaseDistance) override
    {
        return roll.getPointerRouter().getNoteDrags().releaseBlockMove (releaseDistance);
    }
    bool releasePointRightClick() override
    {
        return roll.getPointerRouter().getCurveGestures().releasePointRightClick();
    }
    bool releasePointSelectionBox (const juce::MouseEvent& e) override
    {
        return roll.getPointerRouter().getCurveGestures().releasePointSelectionBox (e);
    }

    void clearNoteDragState() override { roll.getPointerRouter().getNoteDrags().clearNoteDragState(); }
    bool resizeLeftNotesAsTheyWere() const override
    {
        return roll.getPointerRouter().getNoteDrags().resizeLeftNotesAsTheyWere();
    }

    void selectNotesInBox (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add) override
    {
        // The two corners go on as four floats in the order they came. They are not sorted into
        // left, top, right and bottom here, so cornerA may be any corner of the dragged box.
        roll.getTools().getRazor().selectNotesInBox (cornerA.x, cornerA.y, cornerB.x, cornerB.y, add);
    }
    void showNoteContextMenu (int noteId, juce::Point<float> position) override
    {
        roll.getCommands().getNoteMenu().showNoteContextMenu (noteId, position);
    }
    void restoreToolCursor() override { roll.restoreToolCursor(); }
    void notifyTutorialAction (const juce::String& action) override
    {
        roll.getServices().notifyTutorialAction (action);
    }

    void applyMpeDefaultsToNote (int noteId) override { roll.getServices().applyMpeDefaultsToNote (noteId); }
    void applyActiveDesignToNote (int noteId) override { roll.getServices().applyActiveDesignToNote (noteId); }
    void snapNoteAndNeighboursToTuning (int noteId) override
    {
        roll.getCommands().getTuningCommands().snapNoteAndNeighboursToTuning (noteId);
    }

private:
    // Not owned: the roll must outlive this object, since every method reaches through this
    // reference.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollNoteReleaseCanvas> PianoRollEditor::CanvasSides::makeNoteReleaseCanvas (PianoRollEditor& canvas)
{
    // The caller owns the result. The class is local to this file, so other code can use it only
    // through RollNoteReleaseCanvas.
    return std::make_unique<NoteReleaseCanvas> (canvas);
}

} // namespace velmora::ui

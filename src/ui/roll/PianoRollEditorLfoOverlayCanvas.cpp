/*
 * Answers the LFO overlay's questions about the canvas and carries its edits back to the roll.
 * Geometry and hit tests go to the roll's hit test, window states to the tool windows, and LFO
 * edits to the pitch LFO binding. The adapter keeps no state but a reference to the roll, so each
 * call reads the roll as it is at that moment.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollLfoOverlay.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollToolWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the LFO overlay: its LFO and curve hit tests, size, pointer, reveal, windows and hooks. */
class LfoOverlayCanvas final : public RollLfoOverlayCanvas
{
public:
    // Only stores the reference; no part of the roll is touched until the overlay makes a call, so
    // the adapter can be built before those parts are used.
    explicit LfoOverlayCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool lfoRailBelow (const NoteData& note, int lfo) const override
    {
        return roll.getHitTest().isLfoRailBelow (note, lfo);
    }

    // The hit test writes x0, x1 and y through the references, and its bool comes back unchanged.
    // The peak and depth handle queries below work the same way.
    bool lfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1,
                  float& y) const override
    {
        return roll.getHitTest().lfoRail (view, note, lfo, x0, x1, y);
    }

    bool lfoRailPeak (const RollViewport& view, const NoteData& note, int lfo, float& x, float& y,
                      double& t) const override
    {
        return roll.getHitTest().lfoRailPeak (view, note, lfo, x, y, t);
    }

    bool lfoDepthHandle (const RollViewport& view, const NoteData& note, int lfo, float& x, float& top,
                         float& bottom) const override
    {
        return roll.getHitTest().lfoDepthHandle (view, note, lfo, x, top, bottom);
    }

    // Returns the y itself, with no bool beside it, unlike the rail and handle queries above.
    float lfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const override
    {
        return roll.getHitTest().lfoBandEdgeY (view, note, lfo, x);
    }

    bool lfoHighlighted (const NoteData& note, int lfo) const override
    {
        return roll.getHitTest().isLfoHighlighted (note, lfo);
    }
    std::pair<int, int> lfoActiveAt (float x, float y) const override
    {
        return roll.getHitTest().activePitchLfoAt (x, y);
    }

    // Searches with a given view and note id, and reports through isInHandle as well as the
    // result; lfoPitchPointHit below takes only a position.
    int lfoPitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const override
    {
        return roll.getHitTest().pitchPointAt (view, noteId, x, y, isInHandle);
    }

    std::pair<int, int> lfoPitchPointHit (float x, float y) const override
    {
        return roll.getHitTest().pitchPointHit (x, y);
    }
    int lfoEndBadgeAt (float x, float y) const override { return roll.getHitTest().endBadgeAt (x, y); }

    juce::Rectangle<int> lfoCanvasBounds() const override { return roll.getLocalBounds(); }
    // The position is relative to the roll's top left corner, the same space as lfoCanvasBounds.
    juce::Point<int> lfoPointerPosition() const override { return roll.getMouseXYRelative(); }
    void lfoApplyRevealClip (juce::Graphics& g) override { roll.getPaintPass().getNoteLayer().applyRevealClip (g); }
    juce::MouseCursor lfoMoveCursor() const override { return roll.getPainters().getCursors().moveCursor; }

    // A window counts as open for as long as its pointer is set, so closing it must also clear the
    // pointer.
    bool lfoWindowOpen() const override { return roll.getToolWindows().lfoWindow != nullptr; }
    bool lfoChopWindowOpen() const override { return roll.getToolWindows().chopDialog != nullptr; }

    const std::map<int, std::vector<NoteLfo>>& lfoOtherPreviews() const override
    {
        return roll.getTools().getPitchLfoBinding().getLfoOtherPreviews();
    }

    void lfoEditInWindow (int noteId, int lfo, int startIndex, int endIndex) override
    {
        roll.getTools().getPitchLfoBinding().editPitchLfo (noteId, lfo, startIndex, endIndex);
    }

    void lfoSelectDialogSpan (int noteId, int lfo) override
    {
        roll.getTools().getPitchLfoBinding().selectLfoDialogSpan (noteId, lfo);
    }
    void lfoNoteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }

    void lfoArmPointDrag (int index, int x, int y, bool groupArmed) override
    {
        roll.getPointerRouter().getNoteDrags().armPointDrag (index, x, y, groupArmed);
    }

    void lfoNotifyTutorialAction (const juce::String& action) override
    {
        roll.getServices().notifyTutorialAction (action);
    }

private:
    // Not owned: the roll must outlive this adapter. The reference is non-const so that const
    // queries can still go through the roll's non-const getters.
    PianoRollEditor& roll;
};
} // namespace

// The class above is local to its translation unit, so other code gets one through this factory
// and sees only the interface.
std::unique_ptr<RollLfoOverlayCanvas> PianoRollEditor::CanvasSides::makeLfoOverlayCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<LfoOverlayCanvas> (canvas);
}

} // namespace velmora::ui

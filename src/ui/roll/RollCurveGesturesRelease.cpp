/*
 * Ends a pitch-curve gesture when the button is let go. A new LFO, a pressed LFO span, a handle
 * drag and a segment bend are tried in that order, and the first one under way takes the release,
 * sets the drag mode to none and returns true. A point drag only gets its start offsets folded
 * here and returns false, because its state is still needed later. Travelled distance separates a
 * click from a drag when tutorial actions are reported.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double smallestDrawnDepth = 0.05;

// Two points, both at 1.0, the second at t = 1; the first keeps its default t.
CurvePointList flatEnvelopeOf()
{
    CurvePointList env (2);
    env[1].t = 1.0;
    env[0].value = env[1].value = 1.0;
    return env;
}
} // namespace

//==============================================================================
bool RollCurveGestures::releasePitchCurve (const juce::MouseEvent& e, int releaseDistance)
{
    if (releaseNewLfo (e))
        return true;

    if (releaseLfoSpan (releaseDistance))
        return true;

    auto& handle = roll.getGesture().handleDrag();

    if (handle.active)
    {
        // Called for every distance, so the click handling itself decides what counts as a click.
        clickPitchHandle (e, releaseDistance);

        if (releaseDistance > 3)
        {
            roll.notifyTutorialAction (handle.pointMode ? "pull" : "handle");
            const auto* note = roll.getDocument().findWorkingNote (handle.noteId);

            // Sent in addition to "handle", and only if the dragged point is broken at the
            // release.
            if (! handle.pointMode && note != nullptr && handle.index >= 0
                && handle.index < (int) note->pitchPoints.size() && note->pitchPoints[(size_t) handle.index].broken)
                roll.notifyTutorialAction ("break");
        }

        giveBackUnchangedCurveUndo();
        roll.setDragMode (RollGesture::DragMode::none);
        roll.repaint();
        return true;
    }

    if (roll.getGesture().segmentBend().active)
    {
        if (releaseDistance > 4)
            roll.notifyTutorialAction ("bend");

        // The step is read after the report above, so this sees whichever step is current by then.
        if (roll.isTutorialActive() && roll.currentTutorialStep() == "bend"
            && roll.getToolState().currentTool == RollTool::point)
            handBackToPencil();

        giveBackUnchangedCurveUndo();
        roll.setDragMode (RollGesture::DragMode::none);
        roll.syncNotesFromStore();
        roll.repaint();
        return true;
    }

    if (roll.getGesture().pointMove().active)
        foldDraggedStartOffsets();

    // The point drag's own state is reset with the other drags after the note gestures
    return false;
}

void RollCurveGestures::foldDraggedStartOffsets()
{
    if (roll.getDocument().getStore() == nullptr)
        return;

    // Only the primary note is reported as edited, and only if the drag had picked a point.
    if (roll.getSelection().hasPrimary() && roll.getGesture().pointMove().index >= 0)
        roll.noteEdited (roll.getSelection().getPrimaryId());

    if (roll.getSelection().pointCount() < 2)
    {
        roll.syncNotesFromStore();
        return;
    }

    // Whole semitones at the start of each dragged curve go into its note's pitch, published once
    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        for (const auto& [id, index] : roll.getSelection().getPoints())
        {
            const auto* note = roll.getDocument().findWorkingNote (id);
            const bool firstPointRule =
                note != nullptr
                && (note->bendMode == toInt (BendMode::first) || note->bendMode == toInt (BendMode::global));

            // The set holds a note's point 0 at most once, so no note is folded twice. Notes in
            // other bend modes keep their offset.
            if (index == 0 && firstPointRule)
                NoteEdits::foldPitchOffset (*roll.getDocument().getStore(), id);
        }
    }

    roll.syncNotesFromStore();
}

bool RollCurveGestures::releaseNewLfo (const juce::MouseEvent& e)
{
    auto& create = roll.getGesture().lfoCreateDrag();

    if (create.noteId < 0)
        return false;

    // A copy, because create refers to the live gesture state and the sync and mode change come
    // before its last use.
    const auto made = create;
    roll.syncNotesFromStore();
    roll.setDragMode (RollGesture::DragMode::none);

    const auto* note = roll.getDocument().findWorkingNote (made.noteId);

    if (note == nullptr || made.index >= (int) note->lfos.size())
    {
        roll.repaint();
        return true;
    }

    const double depth = note->lfos[(size_t) made.index].depth;
    // Either test is enough to give the drawing up: a 20 px pull that ends at depth 0.04 is
    // dropped too. Sideways movement doesn't count.
    const bool tooSmall =
        ! std::isfinite (e.position.y) || std::abs (e.position.y - made.pressY) <= 6.0f || depth < smallestDrawnDepth;

    if (tooSmall && roll.getDocument().getStore() != nullptr)
    {
        // A drawing given up leaves neither the LFO, nor the start point its press added, nor an undo step
        roll.getDocument().getStore()->revertToLastUndoState();
        roll.syncNotesFromStore();
        roll.repaint();
        return true;
    }

    roll.setLfoEditTarget (made.noteId, made.index);
    roll.notifyTutorialAction ("lfo");
    roll.repaint();
    return true;
}

bool RollCurveGestures::releaseLfoSpan (int releaseDistance)
{
    auto& span = roll.getGesture().lfoSpanDrag();

    if (span.noteId < 0)
        return false;

    const int noteId = span.noteId, index = span.index, part = span.part;
    roll.setDragMode (RollGesture::DragMode::none);
    // Runs before the envelopes below are filled in, so it sees only what the drag itself changed.
    giveBackUnchangedCurveUndo();

    if (const auto* note = roll.getDocument().findWorkingNote (noteId);
        note != nullptr && index < (int) note->lfos.size())
    {
        roll.setLfoEditTarget (noteId, index);
        // A copy, so both envelope tests and the remembered defaults use the LFO as it was before
        // the writes below.
        const auto lfo = note->lfos[(size_t) index];

        // An LFO without a depth or speed envelope gets a flat one, even on a plain click; an
        // existing envelope is left alone.
        if (roll.getDocument().getStore() != nullptr && lfo.depthEnv.empty())
        {
            NoteEdits::setPitchLfoPoints (*roll.getDocument().getStore(), noteId, index, flatEnvelopeOf());
            roll.syncNotesFromStore();
        }

        if (roll.getDocument().getStore() != nullptr && lfo.speedEnv.empty())
        {
            NoteEdits::setPitchLfoEnvelopePoints (*roll.getDocument().getStore(), noteId, index, flatEnvelopeOf());
            roll.syncNotesFromStore();
        }

        // Part 2 reports "rate", the other parts "depth", each only beyond 4 px.
        if (part != 2 && releaseDistance > 4)
            roll.notifyTutorialAction ("depth");

        if (part == 2)
        {
            if (releaseDistance > 4)
                roll.notifyTutorialAction ("rate");

            // The LFO's rate, shape and perp flag become those of the next new LFO
            RollLfoEdit::rememberLfoDefaults (lfo, note->length);
        }
    }

    // An open LFO window on this note shows the pressed LFO's settings
    roll.selectLfoDialogSpan (noteId, index);
    roll.repaint();
    return true;
}

void RollCurveGestures::handBackToPencil()
{
    // The tool the lesson leaves is not kept: the roll has no tool to go back to
    roll.getToolState().currentTool = RollTool::pencil;
    // The tool was assigned directly, so the hint and the cursor are brought in line by hand.
    roll.getHover().setHoverHintText ({});
    roll.setMouseCursor (roll.getCursors().pencilCursor);
    roll.showStatusMessage ("Back to the Pencil for the next step", 1800);
}

} // namespace velmora::ui

#include "ui/roll/drags/RollCurveGestures.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double smallestDrawnDepth = 0.05;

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

    auto& handle = gesture.curveDrags().handleDrag;

    if (handle.active)
    {
        clickPitchHandle (e, releaseDistance);

        if (releaseDistance > 3)
        {
            ctx.services.notifyTutorialAction (handle.pointMode ? "pull" : "handle");
            const auto* note = ctx.document.findWorkingNote (handle.noteId);

            if (! handle.pointMode && note != nullptr && handle.index >= 0
                && handle.index < (int) note->pitchPoints.size() && note->pitchPoints[(size_t) handle.index].isBroken())
                ctx.services.notifyTutorialAction ("break");
        }

        giveBackUnchangedCurveUndo();
        gesture.setDragMode (RollGesture::DragMode::none);
        ctx.services.repaintCanvas();
        return true;
    }

    if (gesture.curveDrags().segmentBend.active)
    {
        if (releaseDistance > 4)
            ctx.services.notifyTutorialAction ("bend");

        if (ctx.services.isTutorialActive() && ctx.services.getCurrentTutorialStepId() == "bend"
            && ctx.tools.currentTool == RollTool::point)
            handBackToPencil();

        giveBackUnchangedCurveUndo();
        gesture.setDragMode (RollGesture::DragMode::none);
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return true;
    }

    if (gesture.noteDrags().pointMove.active)
        foldDraggedStartOffsets();

    // The point drag's own state is reset with the other drags after the note gestures
    return false;
}

void RollCurveGestures::foldDraggedStartOffsets()
{
    if (ctx.document.getStore() == nullptr)
        return;

    if (ctx.selection.hasPrimary() && gesture.noteDrags().pointMove.index >= 0)
        canvas.curveNoteEdited (ctx.selection.getPrimaryId());

    if (ctx.selection.pointCount() < 2)
    {
        ctx.document.syncNotesFromStore();
        return;
    }

    // Whole semitones at the start of each dragged curve go into its note's pitch, published once
    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (const auto& [id, index] : ctx.selection.getPoints())
        {
            const auto* note = ctx.document.findWorkingNote (id);
            const bool firstPointRule =
                note != nullptr
                && (note->bendMode == toInt (BendMode::first) || note->bendMode == toInt (BendMode::global));

            if (index == 0 && firstPointRule)
                NoteEdits::foldPitchOffset (*ctx.document.getStore(), id);
        }
    }

    ctx.document.syncNotesFromStore();
}

bool RollCurveGestures::releaseNewLfo (const juce::MouseEvent& e)
{
    auto& create = gesture.curveDrags().lfoCreateDrag;

    if (create.noteId < 0)
        return false;

    const auto made = create;
    ctx.document.syncNotesFromStore();
    gesture.setDragMode (RollGesture::DragMode::none);

    const auto* note = ctx.document.findWorkingNote (made.noteId);

    if (note == nullptr || made.index >= (int) note->lfos.size())
    {
        ctx.services.repaintCanvas();
        return true;
    }

    const double depth = note->lfos[(size_t) made.index].depth;
    const bool tooSmall =
        ! std::isfinite (e.position.y) || std::abs (e.position.y - made.pressY) <= 6.0f || depth < smallestDrawnDepth;

    if (tooSmall && ctx.document.getStore() != nullptr)
    {
        // A drawing given up leaves neither the LFO, nor the start point its press added, nor an undo step
        ctx.document.getStore()->revertToLastUndoState();
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return true;
    }

    lfoEdit.setTarget (made.noteId, made.index, ctx.document.getStore());
    ctx.services.notifyTutorialAction ("lfo");
    ctx.services.repaintCanvas();
    return true;
}

bool RollCurveGestures::releaseLfoSpan (int releaseDistance)
{
    auto& span = gesture.curveDrags().lfoSpanDrag;

    if (span.noteId < 0)
        return false;

    const int noteId = span.noteId, index = span.index, part = span.part;
    gesture.setDragMode (RollGesture::DragMode::none);
    giveBackUnchangedCurveUndo();

    if (const auto* note = ctx.document.findWorkingNote (noteId); note != nullptr && index < (int) note->lfos.size())
    {
        lfoEdit.setTarget (noteId, index, ctx.document.getStore());
        const auto lfo = note->lfos[(size_t) index];
        const double noteLength = note->length; // the working copy is read again below

        if (ctx.document.getStore() != nullptr && lfo.depthEnv.empty())
        {
            NoteEdits::setPitchLfoPoints (*ctx.document.getStore(), noteId, index, flatEnvelopeOf());
            ctx.document.syncNotesFromStore();
        }

        if (ctx.document.getStore() != nullptr && lfo.speedEnv.empty())
        {
            NoteEdits::setPitchLfoEnvelopePoints (*ctx.document.getStore(), noteId, index, flatEnvelopeOf());
            ctx.document.syncNotesFromStore();
        }

        if (part != 2 && releaseDistance > 4)
            ctx.services.notifyTutorialAction ("depth");

        if (part == 2)
        {
            if (releaseDistance > 4)
                ctx.services.notifyTutorialAction ("rate");

            // A tap on the speed post opens the LFO's speed card, with its speed points and locks (a second tap
            // closes it)
            if (releaseDistance <= 4)
            {
                const bool open = lfoEdit.isSpeedCardOpen (noteId, index);
                lfoEdit.speedCardNoteId = open ? -1 : noteId;
                lfoEdit.speedCardIndex = open ? -1 : index;
            }

            // The LFO's rate, shape and perp flag become those of the next new LFO
            RollLfoEdit::rememberPitchLfoDefaults (lfo, noteLength);
        }

        // The envelopes laid on the chosen LFO are its own edits
        lfoEdit.keepThroughOwnEdit (ctx.document.getStore());
    }

    // An open LFO window on this note shows the pressed LFO's settings
    parts.pitchLfoBinding.selectLfoDialogSpan (noteId, index);
    ctx.services.repaintCanvas();
    return true;
}

bool RollCurveGestures::cancelLfoDrag()
{
    auto& span = gesture.curveDrags().lfoSpanDrag;
    const bool pointDrag = gesture.curveDrags().lfoPointDrag.active();
    auto* store = ctx.document.getStore();

    // A new LFO being pulled up from its rail goes, with the start point its press added and its undo step
    if (auto& create = gesture.curveDrags().lfoCreateDrag; create.noteId >= 0)
    {
        create = {};
        gesture.setDragMode (RollGesture::DragMode::none);

        if (store != nullptr)
            store->revertToLastUndoState();

        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return true;
    }

    if (span.noteId < 0 && ! pointDrag)
        return false;

    if (store != nullptr && span.noteId >= 0)
    {
        // The region and cycles drags change only their LFO: it goes back to its copy from the press
        if (const auto note = NoteEdits::findNote (*store, span.noteId);
            note && span.index >= 0 && span.index < (int) note->lfos.size())
        {
            auto lfos = note->lfos;
            lfos[(size_t) span.index] = span.lfoSpanBackup;
            NoteEdits::setPitchLfos (*store, span.noteId, std::move (lfos));
            canvas.curveNoteEdited (span.noteId);
        }
    }
    else if (const auto& undo = gesture.curveDrags().curveEditUndo;
             store != nullptr && undo.taken && store->newestUndoSerial() == undo.serial)
    {
        // The point drags write only the notes their press kept: those go back to the press
        for (const auto& [id, before] : undo.before)
            if (const auto now = NoteEdits::findNote (*store, id); now && ! (*now == before))
            {
                NoteEdits::setPitchLfos (*store, id, before.lfos);
                canvas.curveNoteEdited (id);
            }
    }

    giveBackUnchangedCurveUndo();

    // A drag of the edited LFO's own widgets gives its LFO back as it was: it stays chosen
    if (lfoEdit.ownsGesture())
        lfoEdit.keepThroughOwnEdit (store);

    span = {};
    gesture.curveDrags().lfoPointDrag = {};
    gesture.setDragMode (RollGesture::DragMode::none);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

void RollCurveGestures::handBackToPencil()
{
    // The tool the lesson leaves is not kept: the roll has no tool to go back to
    ctx.tools.currentTool = RollTool::pencil;
    parts.hover.setHoverHintText ({});
    ctx.services.setCanvasCursor (parts.cursors.pencilCursor);
    ctx.services.showStatusMessage ("Back to the Pencil for the next step", 1800);
}

} // namespace velmora::ui

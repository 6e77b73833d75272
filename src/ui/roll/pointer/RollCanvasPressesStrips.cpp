#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float songEndStripHeight = 14.0f;
constexpr float songEndReach = 13.0f;
constexpr int brushPreviewVelocity = 80;
} // namespace

// namespace

//==============================================================================
void RollCanvasPresses::pressMiddleButton (float x, float y, bool shift)
{
    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // A pitch point of a selected note pulls handles out of it; the first 4 px of the drag pick the side
    if (const auto hit = canvas.pitchPointHit (x, y); hit.first >= 0 && ctx.selection.isNoteSelected (hit.first))
    {
        ctx.selection.setPrimaryId (hit.first);
        ctx.selection.clearCurveParts();
        ctx.selection.setPoints ({ hit });
        canvas.armPointHandlePull (hit, x, y);
        return;
    }

    // Segments of the expression curve layers have no hit test in the roll yet: only pitch segments count
    const auto segment = canvas.segmentHit (x, y);

    if (segment.first < 0 || ! ctx.selection.isNoteSelected (segment.first))
    {
        auto& scroll = gesture.handScroll();
        scroll.active = true;
        scroll.anchorX = x;
        scroll.anchorY = y;
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    auto& strip = stripPress;
    const double nowMs = strip.now();
    const bool doublePress = strip.isSegmentDoublePress (nowMs, { x, y });
    strip.lastSegmentClickMs = nowMs;
    strip.lastSegmentClickPos = { x, y };

    if (doublePress)
    {
        straightenSegment (segment.first, segment.second);
        strip.lastSegmentClickMs = 0.0;
        ctx.services.repaintCanvas();
        return;
    }

    canvas.beginSegmentBend (segment, { x, y }, shift);

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::setPitchPointBroken (*ctx.document.getStore(), segment.first, segment.second, true);
        NoteEdits::setPitchPointBroken (*ctx.document.getStore(), segment.first, segment.second + 1, true);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

bool RollCanvasPresses::straightenSegment (int noteId, int index)
{
    if (ctx.document.getStore() == nullptr)
        return false;

    const auto note = NoteEdits::findNote (*ctx.document.getStore(), noteId);

    if (! note || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return false;

    const auto a = note->pitchPoints[(size_t) index];
    const auto b = note->pitchPoints[(size_t) index + 1];

    // A straight segment stays as it is, without an undo step
    if (a.outX() == 0.0 && a.outY() == 0.0 && b.inX() == 0.0 && b.inY() == 0.0)
        return false;

    ctx.document.getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::setPitchPointHandles (*ctx.document.getStore(), noteId, index, a.inX(), a.inY(), 0.0, 0.0);
        NoteEdits::setPitchPointHandles (*ctx.document.getStore(), noteId, index + 1, 0.0, 0.0, b.outX(), b.outY());
    }

    ctx.document.syncNotesFromStore();
    canvas.noteEdited (noteId);
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressGhostSweep (const juce::MouseEvent& e, float x, float y)
{
    const auto area = ctx.viewport.getNoteArea();

    // The second press of a right double press whose first press cleared a selection starts no sweep
    if (! e.mods.isRightButtonDown() || e.getNumberOfClicks() < 2 || gesture.rightPress().deselected
        || ! (y >= (float) area.getY()) || ! (x >= (float) area.getX()))
        return false;

    if (gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && canvas.pitchPointHit (x, y).first >= 0)
        return false;

    auto& sweep = gesture.ghostSweep();
    sweep.active = true;
    sweep.decided = false;
    sweep.done.clear();
    gesture.setDragMode (RollGesture::DragMode::ghostSweep);
    gesture.rightPress().menuPending = false;
    gesture.rightPress().menuNoteId = -1;

    // The undo step is taken with the first note the sweep toggles (on empty space, by the drag)
    if (const int id = noteAt (x, y, false, true); id >= 0 && ctx.document.getStore() != nullptr)
    {
        ctx.document.getStore()->pushUndoState();
        toggleGhostAt (id);
        ctx.document.syncNotesFromStore();
    }

    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressToolPill (float x, float y)
{
    const int pill = canvas.toolPillAt ({ x, y });

    if (pill < 0)
        return false;

    gesture.hover().pressedToolPill = pill;
    ctx.tools.currentTool = rollToolFromStoredValue (pill);
    canvas.restoreToolCursor();
    ctx.services.repaintCanvas();
    return true;
}

float RollCanvasPresses::moveSongEndStripPress (float x, float y)
{
    const auto area = ctx.viewport.getNoteArea().toFloat();
    auto& strip = stripPress;
    strip.songEndStripPress = false;

    // A press just below the ruler on the song-end line, or on the end's own marker, is the ruler's song-end press
    const bool inStrip = y >= area.getY() && y < area.getY() + songEndStripHeight && x >= area.getX();
    const bool nearEnd =
        std::abs (x - songLength.getSongEndLineX()) <= songEndReach
        || (songLength.hasSongEndHandle() && std::abs (x - songLength.getSongEndFlagX()) < songEndReach);

    // The loop flags hang from the ruler: a press on one is the ruler's
    if (! (inStrip && nearEnd))
        return canvas.isLoopFlagAt ({ x, y }) ? area.getY() - 1.0f : y;

    strip.songEndStripPress = true;
    return area.getY() - 1.0f;
}

//==============================================================================
void RollCanvasPresses::pressStampErase (float x, float y)
{
    auto& erase = gesture.erase();
    erase.undoTaken = false;

    if (const int id = noteAt (x, y);
        id >= 0 && ctx.document.getStore() != nullptr && NoteEdits::hasNote (*ctx.document.getStore(), id))
    {
        ctx.document.getStore()->pushUndoState();
        erase.undoTaken = true;
        ctx.services.spawnDeletePops (std::vector<int> { id });
        ctx.document.getStore()->removeNoteById (id);
        ctx.selection.forgetNote (id);
        ctx.document.syncNotesFromStore();
    }

    // The sweep's notes join the press's undo step
    erase.holdDragging = erase.undoTaken;
    erase.strokeActive = true;
    erase.mouseDown = false;
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
}

void RollCanvasPresses::pressBrush (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods))
    {
        if (const int id = noteAt (x, y); id >= 0)
        {
            if (ctx.selection.isNoteSelected (id))
            {
                ctx.selection.deselectNote (id);

                if (ctx.selection.getPrimaryId() == id)
                    ctx.selection.setPrimaryId (
                        ctx.selection.getNoteIds().empty() ? -1 : *ctx.selection.getNoteIds().begin());
            }
            else
            {
                ctx.selection.selectNote (id);
                ctx.selection.setPrimaryId (id);
            }
        }
        else
        {
            if (! mods.isShiftDown())
                ctx.selection.clearNotes();

            beginRubberBand (x, y);
            ctx.services.setCanvasCursor (juce::MouseCursor::IBeamCursor);
        }

        ctx.services.repaintCanvas();
        return;
    }

    // With TRACE on, a press over the scan layer traces it; any other Brush press here starts a stroke, whose drags
    // and release go to RollBrush
    if (startScanTrace != nullptr && startScanTrace (e))
        return;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The stroke's undo step is taken when the stroke is applied, so a stroke that adds nothing leaves none
    auto& strip = stripPress;
    strip.brushStroke = true;
    strip.brushPoints.clear();
    gesture.setDragMode (RollGesture::DragMode::brushStroke);

    const int row = ctx.viewport.yToNoteNumber (y);
    const double pitch = row
                         + ctx.viewport.heightToPitchSpan ((double) row, y - ctx.viewport.noteNumberToY (row)
                                                                             - ctx.viewport.getRowHeight() * 0.5f);
    strip.brushPoints.emplace_back (ctx.viewport.xToBeat (x), pitch);

    if (ctx.rollHost != nullptr && std::isfinite (pitch))
    {
        // The voice still sounding from the last press ends before the new one starts
        previews.stopAuditionNote();
        const int n = juce::jlimit (0, 127, (int) std::lround (pitch));
        previews.sendPreviewMidi (0xef, 0x00, 0x40);
        ctx.services.sendLiveExpressionState (16);

        if (previews.previewAllowedFor (0))
            previews.sendPreviewMidi (0x9f, (std::uint8_t) n, (std::uint8_t) brushPreviewVelocity);

        previews.auditionNote = n;
    }

    ctx.services.repaintCanvas();
}

void RollCanvasPresses::pressCut (float x, float y, bool alt)
{
    const float x0 = alt ? x : ctx.viewport.beatToX (ctx.snapBeat (ctx.viewport.xToBeat (x), false));
    auto& strip = stripPress;
    strip.cutLine = true;
    strip.cutIndex = -1;
    strip.cutStart = strip.cutEnd = { x0, y };
    // The drag moves the line's end; the release cuts along it (RollRazor::applyRazorCut) and hands the pieces to
    // RollExprCutShape::showExprCutChip
    ctx.services.repaintCanvas();
}

bool RollCanvasPresses::isCurvePartAt (float x, float y, bool alt) const
{
    if (canvas.pitchPointHit (x, y).first >= 0 || (alt && canvas.segmentHit (x, y).first >= 0))
        return true;

    bool isIn = false;

    for (const auto& n : ctx.document.notes)
        if (canvas.pitchPointAt (ctx.viewport, n.id, x, y, isIn) >= 0)
            return true;

    return false;
}

//==============================================================================
void RollCanvasPresses::toggleGhostAt (int noteId)
{
    constexpr double sameSpot = 0.000001;
    auto& sweep = gesture.ghostSweep();

    const NoteData* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr || ctx.document.getStore() == nullptr)
        return;

    // The note and every note lying exactly on top of it
    std::vector<int> ids;
    bool anyVisible = false;

    for (const auto& n : ctx.document.notes)
    {
        if (std::abs (n.exactPitch() - note->exactPitch()) <= sameSpot && std::abs (n.start - note->start) <= sameSpot
            && std::abs (n.length - note->length) <= sameSpot)
        {
            ids.push_back (n.id);
            anyVisible = anyVisible || ! n.ghosted;
        }
    }

    if (! sweep.decided)
    {
        sweep.value = anyVisible;
        sweep.decided = true;
    }

    for (const int id : ids)
        if (sweep.done.insert (id).second)
            NoteEdits::setNoteGhosted (*ctx.document.getStore(), id, sweep.value);
}

} // namespace velmora::ui

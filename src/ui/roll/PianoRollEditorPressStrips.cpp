#include "ui/roll/PianoRollEditor.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollHeaderMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float songEndStripHeight = 14.0f;
constexpr float songEndReach = 13.0f;
constexpr int brushPreviewVelocity = 80;
} // namespace

//==============================================================================
void RollCanvasPresses::pressMiddleButton (float x, float y, bool shift)
{
    if (roll.noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // A pitch point of a selected note pulls handles out of it; the first 4 px of the drag pick the side
    if (const auto hit = roll.pitchPointHit (x, y); hit.first >= 0 && roll.selection.isNoteSelected (hit.first))
    {
        roll.selection.setPrimaryId (hit.first);
        roll.selection.clearCurveParts();
        roll.selection.setPoints ({ hit });
        roll.curveGestures.armPointHandlePull (hit, x, y);
        return;
    }

    // Segments of the expression curve layers have no hit test in the roll yet: only pitch segments count
    const auto segment = roll.segmentHit (x, y);

    if (segment.first < 0 || ! roll.selection.isNoteSelected (segment.first))
    {
        auto& scroll = roll.gesture.handScroll();
        scroll.active = true;
        scroll.anchorX = x;
        scroll.anchorY = y;
        roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    auto& strip = roll.stripPress;
    const double nowMs = strip.now();
    const bool doublePress = strip.isSegmentDoublePress (nowMs, { x, y });
    strip.lastSegmentClickMs = nowMs;
    strip.lastSegmentClickPos = { x, y };

    if (doublePress)
    {
        straightenSegment (segment.first, segment.second);
        strip.lastSegmentClickMs = 0.0;
        roll.repaint();
        return;
    }

    roll.curveGestures.takeCurveUndo ({ segment.first });
    auto& bend = roll.gesture.segmentBend();
    bend.active = true;
    bend.noteId = segment.first;
    bend.index = segment.second;
    bend.anchor = { x, y };
    roll.setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! shift)
        roll.selection.clearCurveParts();

    roll.selection.selectSegment (segment.first, segment.second);
    roll.selection.selectPoint (segment.first, segment.second);
    roll.selection.selectPoint (segment.first, segment.second + 1);

    {
        const NoteSequence::ScopedBatch batch (*roll.noteStore);
        NoteEdits::setPitchPointBroken (*roll.noteStore, segment.first, segment.second, true);
        NoteEdits::setPitchPointBroken (*roll.noteStore, segment.first, segment.second + 1, true);
    }

    roll.syncNotesFromStore();
    roll.repaint();
}

bool RollCanvasPresses::straightenSegment (int noteId, int index)
{
    if (roll.noteStore == nullptr)
        return false;

    const auto note = NoteEdits::findNote (*roll.noteStore, noteId);

    if (! note || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return false;

    const auto a = note->pitchPoints[(size_t) index];
    const auto b = note->pitchPoints[(size_t) index + 1];

    // A straight segment stays as it is, without an undo step
    if (a.outX == 0.0 && a.outY == 0.0 && b.inX == 0.0 && b.inY == 0.0)
        return false;

    roll.noteStore->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*roll.noteStore);
        NoteEdits::setPitchPointHandles (*roll.noteStore, noteId, index, a.inX, a.inY, 0.0, 0.0);
        NoteEdits::setPitchPointHandles (*roll.noteStore, noteId, index + 1, 0.0, 0.0, b.outX, b.outY);
    }

    roll.syncNotesFromStore();
    roll.noteEdited (noteId);
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressGhostSweep (const juce::MouseEvent& e, float x, float y)
{
    const auto area = roll.viewport.getNoteArea();

    // A right press that cleared a selection is not told apart by the roll yet, so none holds the sweep back
    if (! e.mods.isRightButtonDown() || e.getNumberOfClicks() < 2 || ! (y >= (float) area.getY())
        || ! (x >= (float) area.getX()))
        return false;

    if (roll.gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && roll.pitchPointHit (x, y).first >= 0)
        return false;

    auto& sweep = roll.gesture.ghostSweep();
    sweep.active = true;
    sweep.decided = false;
    sweep.done.clear();
    roll.setDragMode (RollGesture::DragMode::ghostSweep);
    roll.gesture.rightPress().menuPending = false;
    roll.gesture.rightPress().menuNoteId = -1;

    // The undo step is taken with the first note the sweep toggles (on empty space, by the drag)
    if (const int id = roll.noteIndexAt (x, y, false, true); id >= 0 && roll.noteStore != nullptr)
    {
        roll.noteStore->pushUndoState();
        roll.toggleGhostAt (id);
        roll.syncNotesFromStore();
    }

    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    roll.repaint();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressToolPill (float x, float y)
{
    const int pill = RollStripPress::toolPillAt (roll.getToolButtonLayout(), { x, y });

    if (pill < 0)
        return false;

    roll.gesture.hover().pressedToolPill = pill;
    roll.currentTool = rollToolFromStoredValue (pill);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

//==============================================================================
float PianoRollEditor::getSongEndX() const noexcept
{
    RollHeaderMetrics::SongEnd song;
    song.lengthSet = hasSongLength;
    song.lengthBeats = songLengthBeats;
    song.effectiveLengthBeats = getSongLengthBeats();
    song.numerator = timeSigNumerator;
    song.denominator = timeSigDenominator;
    return RollHeaderMetrics::songEndFlagX (viewport, song, notes);
}

float RollCanvasPresses::moveSongEndStripPress (float x, float y)
{
    const auto area = roll.viewport.getNoteArea().toFloat();
    auto& strip = roll.stripPress;
    strip.songEndStripPress = false;

    // The song end has no handle of its own in the roll yet, so only its line counts
    if (! (y >= area.getY() && y < area.getY() + songEndStripHeight && x >= area.getX())
        || ! (std::abs (x - roll.getSongEndX()) <= songEndReach))
        return y;

    strip.songEndStripPress = true;
    return area.getY() - 1.0f;
}

//==============================================================================
void RollCanvasPresses::pressStampErase (float x, float y)
{
    auto& erase = roll.gesture.erase();
    erase.undoTaken = false;

    if (const int id = roll.noteIndexAt (x, y);
        id >= 0 && roll.noteStore != nullptr && NoteEdits::hasNote (*roll.noteStore, id))
    {
        roll.noteStore->pushUndoState();
        erase.undoTaken = true;
        roll.spawnDeletePopForNote (id);
        roll.noteStore->removeNoteById (id);
        roll.selection.forgetNote (id);
        roll.syncNotesFromStore();
    }

    // The sweep's notes join the press's undo step
    erase.holdDragging = erase.undoTaken;
    erase.strokeActive = true;
    erase.mouseDown = false;
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    roll.repaint();
}

void RollCanvasPresses::pressBrush (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods))
    {
        if (const int id = roll.noteIndexAt (x, y); id >= 0)
        {
            if (roll.selection.isNoteSelected (id))
            {
                roll.selection.deselectNote (id);

                if (roll.selection.getPrimaryId() == id)
                    roll.selection.setPrimaryId (
                        roll.selection.getNoteIds().empty() ? -1 : *roll.selection.getNoteIds().begin());
            }
            else
            {
                roll.selection.selectNote (id);
                roll.selection.setPrimaryId (id);
            }
        }
        else
        {
            if (! mods.isShiftDown())
                roll.selection.clearNotes();

            auto& box = roll.gesture.box();
            box.active = true;
            roll.setDragMode (RollGesture::DragMode::rubberBand);
            box.startBeat = roll.viewport.xToBeat (x);
            const float rowHeight = roll.viewport.getRowHeight();
            box.startRow = (rowHeight > 0.0f ? (y - roll.viewport.getNoteArea().getY()) / rowHeight : 0.0f)
                           + roll.viewport.getScrollRow();
            roll.setMouseCursor (juce::MouseCursor::IBeamCursor);
        }

        roll.repaint();
        return;
    }

    // Trace mode over the scan layer belongs to the scan, which the roll does not have yet: every other
    // Brush press starts a stroke
    if (roll.noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The stroke's undo step is taken when the stroke is applied, so a stroke that adds nothing leaves none
    auto& strip = roll.stripPress;
    strip.brushStroke = true;
    strip.brushPoints.clear();
    roll.setDragMode (RollGesture::DragMode::brushStroke);

    const int row = roll.viewport.yToNoteNumber (y);
    const double pitch = row
                         + roll.viewport.heightToPitchSpan ((double) row, y - roll.viewport.noteNumberToY (row)
                                                                              - roll.viewport.getRowHeight() * 0.5f);
    strip.brushPoints.emplace_back (roll.viewport.xToBeat (x), pitch);

    if (roll.rollHost != nullptr && std::isfinite (pitch))
    {
        // The voice still sounding from the last press ends before the new one starts
        roll.previews.stopAuditionNote();
        const int n = juce::jlimit (0, 127, (int) std::lround (pitch));
        roll.previews.sendPreviewMidi (0xef, 0x00, 0x40);
        roll.sendLiveExpressionState (16);

        if (roll.previews.previewAllowedFor (0))
            roll.previews.sendPreviewMidi (0x9f, (std::uint8_t) n, (std::uint8_t) brushPreviewVelocity);

        roll.previews.auditionNote = n;
    }

    roll.repaint();
}

void RollCanvasPresses::pressCut (float x, float y, bool alt)
{
    const float x0 = alt ? x : roll.viewport.beatToX (roll.snapBeat (roll.viewport.xToBeat (x), false));
    auto& strip = roll.stripPress;
    strip.cutLine = true;
    strip.cutIndex = -1;
    strip.cutStart = strip.cutEnd = { x0, y };
    roll.repaint();
}

bool RollCanvasPresses::isCurvePartAt (float x, float y, bool alt) const
{
    if (roll.pitchPointHit (x, y).first >= 0 || (alt && roll.segmentHit (x, y).first >= 0))
        return true;

    bool isIn = false;

    for (const auto& n : roll.notes)
        if (roll.pitchPointAt (roll.viewport, n.id, x, y, isIn) >= 0)
            return true;

    return false;
}

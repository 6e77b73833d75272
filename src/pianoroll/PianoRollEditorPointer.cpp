/*
 * Handles pointer moves, presses and releases on the roll and clears hover marks when the pointer
 * leaves. A press first records the store version and pitch point hashes, then goes to
 * handlePress; the release compares against that record after handleMouseRelease has run. The same
 * press step drops an LFO edit target whose note or store is no longer the one it was set for.
 */
#include "PianoRollEditor.h"

#include <cmath>
#include <limits>

namespace
{
// Marks an unset slot; zero or a small negative number could be a real row or position.
constexpr int noValue = std::numeric_limits<int>::min();
constexpr float baseLineClickSlop = 4.0f;
} // namespace

//==============================================================================
void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    hoverMove (e);
    // Asks for the cursor again after the hover pass, because JUCE would not otherwise refresh it
    // when the state changes under the pointer.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
    hasLastPressPos = false;
    hideModifierTip();

    // This and the blocks below repaint only when something was marked, so leaving an idle roll
    // costs no painting.
    if (hoveredRepeatHandle != 0)
    {
        hoveredRepeatHandle = 0;
        repaint();
    }

    if (hoveredPlaybackBarButton != 0)
    {
        hoveredPlaybackBarButton = 0;
        // One area covers both buttons, with 2 pixels added around them for their edges.
        const auto area = playbackBarButtonRects[0].getUnion (playbackBarButtonRects[1]).toNearestInt().expanded (2);
        repaint (area.getX(), area.getY(), std::max (0, area.getWidth()), std::max (0, area.getHeight()));
    }

    if (hoveredTriggerCell != -1)
    {
        hoveredTriggerCell = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    if (pressedToolPill >= 0)
    {
        pressedToolPill = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    if (hoveredNoteId >= 0)
    {
        hoveredNoteId = -1;
        repaint();
    }

    if (hoverCard.title.isNotEmpty())
    {
        hoverCard = {};
        repaint();
    }

    if (currentTool != RollTool::perform)
        return;

    // Slot 0 holds the hovered row's pitch; slots 1 and 2 hold the label's x and y, which count
    // only when both are set.
    const bool rowSet = performHoverRow[0] != noValue;
    const bool labelSet = performHoverRow[1] != noValue && performHoverRow[2] != noValue;

    if (rowSet)
    {
        const float rowHeight = viewport.getRowHeight();
        // The strip starts 2 pixels above the row and is 5 taller, so outlines and fractions lost
        // in the int casts are covered too.
        repaint (viewport.getKeyWidth(), (int) (viewport.pitchToY ((double) performHoverRow[0]) - 2.0f),
                 getWidth() - viewport.getKeyWidth(), (int) rowHeight + 5);
    }
    else if (! labelSet)
    {
        return;
    }

    if (labelSet)
        repaint (performHoverRow[1] + 8, performHoverRow[2] - 20, 220, 42);

    performHoverRow = { { noValue, noValue, noValue } };
}

//==============================================================================
void PianoRollEditor::setLfoEditTarget (int noteId, int lfoIndex)
{
    // The store pointer and its reload count are kept with the ids, because the same note id may
    // mean another note after a reload or in another store. dropStaleLfoEditTarget compares them
    // on the next press.
    lfoEditNoteId = noteId;
    lfoEditIndex = noteId >= 0 ? lfoIndex : -1;
    lfoEditStore = noteStore;
    lfoEditReloadCount = noteStore != nullptr ? noteStore->getReloadCount() : -1;
}

void PianoRollEditor::dropStaleLfoEditTarget()
{
    if (lfoEditNoteId < 0)
        return;

    const bool otherStore = lfoEditStore != noteStore;
    const bool reloaded = noteStore == nullptr || noteStore->getReloadCount() != lfoEditReloadCount;

    if (otherStore || reloaded || noteStore == nullptr || ! noteStore->hasNote (lfoEditNoteId))
    {
        lfoEditNoteId = -1;
        lfoEditIndex = -1;
    }
}

void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    // The snapshot must be taken before handlePress, which may edit notes; taken afterwards, it
    // would hide those edits from the comparison in mouseUp.
    recordPressState();
    handlePress (e);
}

void PianoRollEditor::recordPressState()
{
    dropStaleLfoEditTarget();

    pressStoreVersion = noteStore != nullptr ? (std::int64_t) noteStore->getVersion() : 0;
    baseLineNoteId = -1;

    if (laneStroke.active)
        laneStroke = {};

    // Only notes with pitch points get an entry, so an id missing from the map had none at the
    // press.
    pressPointHashes.clear();
    for (const auto& n : notes)
        if (! n.pitchPoints.empty())
            pressPointHashes[n.id] = hashPitchPoints (n.pitchPoints);
}

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    if (pressedToolPill >= 0)
    {
        pressedToolPill = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    // The release clears the gesture flags, so decide on the hover pass first
    const bool hoverAfter = e.mods.isRightButtonDown() || eraseStrokeActive || ghostSweepActive || pencilDrawActive
                            || pointDragActive || noteDragActive || resizeActive || segmentBend || handScrollActive;

    // Handling the release may delete this editor. The safe pointer then becomes null, and no
    // member may be touched after that.
    juce::Component::SafePointer<PianoRollEditor> safeThis (this);

    if (laneStroke.active)
    {
        finishLaneStroke();
        repaint();
    }

    handleMouseRelease (e);

    if (safeThis == nullptr)
        return;

    // A release always ends a press-and-hold that did not fire
    pointTap = {};

    // A version that differs from the one at the press means the store changed during the gesture.
    if (noteStore != nullptr && (std::int64_t) noteStore->getVersion() != pressStoreVersion)
        rebaseEditedNotes();

    if (baseLineNoteId >= 0)
    {
        // The id is copied and cleared before the menu opens, so this release is the only one that
        // can act on it.
        const int lineNote = baseLineNoteId;
        baseLineNoteId = -1;

        const float moved = e.mouseDownPosition.getDistanceFrom (e.position);

        // Counts as a click only if the pointer stayed close: a move of 3.4 pixels rounds to 3 and
        // passes, 3.5 rounds to 4 and does not. The release must also hit the same note's line.
        if (std::round (moved) < baseLineClickSlop && baseLineNoteAt (e.position.x, e.position.y) == lineNote)
        {
            // Puts back the saved selection before the menu opens, so the menu works with that one
            // and not with what the press selected.
            selection.setNoteIds (savedSelection.noteIds);
            selection.setPrimaryId (savedSelection.primaryId);
            selection.setPoints (savedSelection.pitchPoints);
            selection.setSegments (savedSelection.segments);
            showBaseNoteMenu (lineNote);
        }
    }

    if (designModalOpen)
        computeThemeSignature();

    // JUCE sends drags instead of moves while a button is held, so hover is brought up to date
    // here, unless another button is still down or the pointer is outside.
    if (hoverAfter && ! isMouseButtonDown() && isShowing() && getLocalBounds().toFloat().contains (e.position))
        mouseMove (e);
}

//==============================================================================
void PianoRollEditor::hoverMove (const juce::MouseEvent&)
{
    // The hover walk belongs to a later part of the roll; until then a move marks nothing.
}

void PianoRollEditor::hideModifierTip() {}

// Resetting the whole stroke also clears its active flag, so mouseUp does not finish the same
// stroke twice.
void PianoRollEditor::finishLaneStroke()
{
    // Strokes over the lane are applied by a later part of the roll; the pending stroke is dropped.
    laneStroke = {};
}

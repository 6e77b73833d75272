/*
 * Turns mouse events on the playlist into edits, scrolling and resizing by way of one shared mode,
 * view.parts.dragMode. A press picks the mode and records where things stood, drags work out new
 * values from that record, and the release sets the mode back to idle and finishes. Edits lie
 * between takeEditSnapshot, called before the arrangement is touched, and commitEditSnapshot,
 * mostly reached through finishEdit. Previews such as the marquee, cut line, loop range and
 * pattern drop are kept in view.parts.overlayState. Dragging a pattern from the list skips press
 * and sets its mode itself.
 */
#include "ui/playlist/PlaylistGestures.h"

#include "engine/settings/AppSettings.h"
#include "ui/playlist/PlaylistSource.h"
#include "ui/playlist/PlaylistView.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pixels inside a clip's left or right side that count as its edge. The press and the hover cursor
// both use it, so the resize cursor shows where a trim can begin.
constexpr float edgeGrab = 6.0f;
constexpr int minListWidth = 110, maxListWidth = 420;

using Mode = PlaylistDragMode;

// The sort is stable, so clips that start on the same beat keep their order relative to one
// another.
void sortTracksByStart (Arrangement& arrangement)
{
    for (auto& track : arrangement.tracks)
        std::stable_sort (track.clips.begin(), track.clips.end(),
                          [] (const PlaylistClip& a, const PlaylistClip& b) { return a.start < b.start; });
}
} // namespace

int PlaylistGestures::activeTool() const
{
    // A missing callback or a number outside 0 to 3 falls back to tool 0. On empty rows tool 1
    // paints, tool 2 draws a selection box and tool 0 places a clip and moves it; tool 3 cuts
    // wherever it is pressed.
    const int tool = view.callbacks.getActiveTool ? view.callbacks.getActiveTool() : 0;
    return tool >= 0 && tool <= 3 ? tool : 0;
}

//==============================================================================
void PlaylistGestures::press (const juce::MouseEvent& event)
{
    view.endRename();
    auto* arrangement = view.getArrangement();
    // Many branches below return early, and idle makes the drags and the release that follow them
    // do nothing.
    view.parts.dragMode = Mode::idle;

    if (arrangement == nullptr)
        return;

    const auto p = event.position;
    const int listWidth = view.parts.viewport.getListWidth();
    const bool left = event.mods.isLeftButtonDown();
    const bool right = event.mods.isPopupMenu();

    // The list edge is tested first, and its 4 pixel band reaches to both sides, so it wins over
    // the ruler and the rows. The offset keeps the edge from jumping: with the edge at 200, a
    // press at 203 stores 3, and a drag to 253 gives a width of 250.
    if (left && p.y >= 0.0f && std::abs (p.x - (float) listWidth) <= 4.0f)
    {
        view.parts.dragMode = Mode::resizeList;
        grabListOffset = p.x - (float) listWidth;
        return;
    }

    // The mode stays idle here, so moving on after this press drags nothing. The hover cursor
    // tests the same area grown by 2 pixels.
    if (! right && view.getLoopClearButton (view.getWidth()).expanded (2.0f).contains (p))
    {
        view.clearLoop();
        return;
    }

    const auto thumb = view.getScrollbarThumb();

    if (! thumb.isEmpty() && view.parts.viewport.getScrollbarHitArea().contains (p))
    {
        // Off the thumb the view first jumps so that the thumb centres on the pointer; then the thumb drags
        const double trackLeft = listWidth + 6;
        const double trackWidth = std::max (view.getWidth() - listWidth - 12, 0);
        // The scroll range and the thumb's travel are fixed at the press, so the scale can't shift
        // under the pointer during the drag. The range begins a quarter of the visible span before
        // beat 0, the same quarter that clampScroll is given. The travel is at least 1 because the
        // jump and the drag both divide by it.
        thumbLow = -0.25 * view.parts.viewport.getVisibleSpan();
        thumbHigh = view.parts.viewport.getScrollEnd (view.getContentEnd());
        thumbTravel = std::max (trackWidth - thumb.getWidth(), 1.0);

        if (p.x < thumb.getX() || p.x > thumb.getRight())
        {
            // With a range of -4 to 36, a travel of 400, the track starting at 206 and a thumb 100
            // wide, a press at 456 gives (456 - 206 - 50) / 400 = 0.5, which scrolls to beat 16.
            view.parts.viewport.setScrollBeat (
                thumbLow + (p.x - trackLeft - thumb.getWidth() / 2.0) / thumbTravel * (thumbHigh - thumbLow));
            view.clampScroll (0.25);
        }

        view.parts.dragMode = Mode::dragThumb;
        grabX = p.x;
        // Read after the jump and its clamping, so the drag goes on from the position really
        // shown.
        grabScroll = view.parts.viewport.getScrollBeat();
        view.repaint();
        return;
    }

    if (view.isOverHeightHandle (p))
    {
        view.parts.dragMode = Mode::resizeHeight;
        grabHeight = view.getHeight();
        // Measured on the screen, so the distance stays right even when the view resizes or moves
        // under the pointer.
        grabScreenY = event.getScreenPosition().toFloat().y;
        return;
    }

    if (event.mods.isMiddleButtonDown())
    {
        view.parts.dragMode = Mode::pan;
        grabX = p.x;
        grabScroll = view.parts.viewport.getScrollBeat();
        view.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    if (p.x < (float) listWidth)
        return; // the patterns list is a child that takes its own presses

    if (p.y < (float) PlaylistViewport::rulerHeight)
    {
        if (right)
        {
            view.parts.dragMode = Mode::loopDrag;
            // Both ends start on the same snapped beat, never below 0. loopDragMoved is what later
            // tells a drag, which sets a new loop, from a plain click, which switches the existing
            // one.
            loopStart = loopEnd = std::max (view.snapToGrid (view.xToBeat (p.x), event.mods), 0.0);
            view.parts.overlayState.loopDragMoved = false;
            view.parts.overlayState.loopDragStart = view.parts.overlayState.loopDragEnd = loopStart;
            pressPosition = p;
        }
        else
        {
            view.parts.dragMode = Mode::scrubRuler;
            view.seekToMouse (event);
        }

        view.repaint();
        return;
    }

    // True comes back only when a clip was added by the press itself. The other edits report their
    // change while dragging or at the release.
    if (pressRows (event))
        view.notifyChanged();

    view.repaint();
}

// Tries the meanings of a press in order: right button, erase key, select modifier, cut tool, clip
// under the pointer, box tool, empty space. The order decides conflicts, so the erase key wins
// over the tools, and a clip under the pointer is grabbed even with the box tool. The caller has
// already checked that the arrangement exists.
bool PlaylistGestures::pressRows (const juce::MouseEvent& event)
{
    auto* arrangement = view.getArrangement();

    if (arrangement->tracks.empty())
        return false;

    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (view.isShowing())
        view.grabKeyboardFocus();

    const auto p = event.position;
    const auto* hit = PlaylistClipEditor::clipHitAt (view.parts.clipHitList, p);
    pressPosition = p;
    pressBeat = view.xToBeat (p.x);
    pressRow = view.rowAtY (p.y);
    auto& selection = view.parts.selection;

    if (event.mods.isPopupMenu())
    {
        view.setMouseCursor (view.callbacks.getToolCursor ? view.callbacks.getToolCursor (-1) : juce::MouseCursor());
        // Still undecided: a release near this point opens the clip menu, while a drag of more
        // than 4 pixels turns into erasing. No snapshot is taken yet, since nothing is edited
        // until then.
        view.parts.dragMode = Mode::rightPressPending;
        rightPressClipId = hit != nullptr ? hit->clipId : -1;

        if (hit != nullptr)
            selection.setPrimaryClipId (hit->clipId);
        else
            selection.clear();

        return false;
    }

    if (view.callbacks.isEraseKeyHeld && view.callbacks.isEraseKeyHeld())
    {
        view.setMouseCursor (view.callbacks.getToolCursor ? view.callbacks.getToolCursor (-1) : juce::MouseCursor());
        // The snapshot has to come before eraseAt, because the press alone can already remove a
        // clip.
        view.takeEditSnapshot();
        view.parts.dragMode = Mode::erase;
        eraseAt (p);
        return false;
    }

    const int tool = activeTool();

    const bool selectModifier = view.callbacks.isSelectModifierHeld ? view.callbacks.isSelectModifierHeld (event.mods)
                                                                    : event.mods.isCtrlDown();

    // The cut tool is left out because its Ctrl key has another use: at the release it chooses how
    // the clips are cut.
    if (tool != 3 && selectModifier)
    {
        if (hit != nullptr)
        {
            auto ids = selection.getSelectedIds();

            // The primary clip counts as selected even when its id is missing from the set, as it
            // can be after a right press, which sets only the primary. With 3 and 5 selected,
            // clicking 5 leaves 3, and clicking 7 gives 3, 5 and 7.
            if (ids.count (hit->clipId) > 0 || selection.getPrimaryClipId() == hit->clipId)
                ids.erase (hit->clipId);
            else
                ids.insert (hit->clipId);

            // the primary clip is always one of the selected ones: the clicked clip when it joined
            const bool joined = ids.count (hit->clipId) > 0;
            selection.selectAll (std::move (ids));

            if (joined)
                selection.setPrimaryClipId (hit->clipId);
        }
        else
        {
            // A box on empty space starts a new selection, or adds to it with Shift, as the roll's box does
            if (! event.mods.isShiftDown())
                selection.clear();

            view.parts.dragMode = Mode::marquee;
            view.parts.overlayState.marqueeStart = view.parts.overlayState.marqueeEnd = p;
        }

        return false;
    }

    if (tool == 3)
    {
        view.takeEditSnapshot();
        view.parts.dragMode = Mode::cut;
        view.parts.overlayState.cutBeat = view.snapBeat (pressBeat, event.mods);
        // Row A stays where the press was and row B follows the pointer, so the cut can span
        // several rows. The crossed clips are looked up again on each drag.
        view.parts.overlayState.cutRowA = view.parts.overlayState.cutRowB = pressRow;
        view.parts.overlayState.cutClipIds =
            clipops::clipsCrossingBeat (*arrangement, view.parts.overlayState.cutBeat, pressRow, pressRow);
        return false;
    }

    if (hit != nullptr)
    {
        pressClip (event, hit->clipId, hit->getBounds());
        return false;
    }

    if (tool == 2)
    {
        if (! event.mods.isShiftDown())
            selection.clear();

        view.parts.dragMode = Mode::marquee;
        view.parts.overlayState.marqueeStart = view.parts.overlayState.marqueeEnd = p;
        return false;
    }

    pressEmpty (event);
    // pressEmpty leaves the mode idle when it added no clip, so the mode doubles as its result.
    return view.parts.dragMode != Mode::idle;
}

// Starts a trim when a single clip is held near an edge, and a move otherwise. Several clips are
// moved even when the press lands on an edge.
void PlaylistGestures::pressClip (const juce::MouseEvent& event, int clipId, juce::Rectangle<float> area)
{
    auto& selection = view.parts.selection;
    auto* arrangement = view.getArrangement();

    // A clip that is already selected keeps the others selected with it, so pressing one of a
    // group moves the whole group.
    if (! selection.isSelected (clipId))
        selection.selectAll ({ clipId });

    // dragTrim finds its clip through the primary id, so this must be set before a trim begins.
    selection.setPrimaryClipId (clipId);
    view.takeEditSnapshot();

    const auto operated = clipops::operatedSet (selection.getSelectedIds(), selection.getPrimaryClipId());
    const float x = event.position.x;
    const bool nearLeft = x <= area.getX() + edgeGrab;
    const bool nearRight = x >= area.getRight() - edgeGrab;

    if (operated.size() < 2 && (nearLeft || nearRight))
    {
        if (const auto* clip = clipops::findClip (*arrangement, clipId))
        {
            // On a clip narrower than two edge zones both tests hold, and the left edge wins. The
            // clip's values are stored as they were at the press, so trimming back and forth adds
            // up no error.
            view.parts.dragMode = nearLeft ? Mode::trimLeft : Mode::trimRight;
            trimStart = clip->start;
            trimLength = clip->length;
            trimOffset = clip->patternOffset;
            return;
        }
    }

    move = view.parts.clipEditor.beginClipMove (clipId, event.mods.isShiftDown(), selection);
    view.parts.dragMode = Mode::moveClips;
}

// Adds a clip of the open pattern and lets the same press carry on, painting more clips with tool
// 1 or moving the new one with the other tools. Without an open pattern the press only clears the
// selection.
void PlaylistGestures::pressEmpty (const juce::MouseEvent& event)
{
    auto* arrangement = view.getArrangement();
    const int open = view.openPatternId();

    if (arrangement->findPattern (open) == nullptr)
    {
        view.parts.selection.clear();
        return;
    }

    view.takeEditSnapshot();
    const double grid = view.getSnapGrid (event.mods);
    // Rounds down, so the clip begins in the grid cell under the pointer: with a grid of 1, beat
    // 5.8 gives 5, where rounding to the nearest would start the clip to the right of the pointer.
    // A grid of 0 keeps the exact beat.
    double start = grid > 0.0 ? std::floor (pressBeat / grid) * grid : pressBeat;
    start = std::max (start, 0.0);

    const int clipId = view.addClipOfPattern (open, start, pressRow);

    if (clipId < 0)
        return;

    if (activeTool() == 1)
    {
        view.parts.dragMode = Mode::paintClips;
        const auto* clip = clipops::findClip (*arrangement, clipId);
        // Painting goes on from the end of the clip just placed. A clip that starts at 4 and is 4
        // long puts the next one at 8.
        paintNext = clip != nullptr ? clip->start + clip->length : start + 4.0;
        paintRow = pressRow;
        paintPatternId = open;
    }
    else
    {
        move = view.parts.clipEditor.beginClipMove (clipId, false, view.parts.selection);
        view.parts.dragMode = Mode::moveClips;
    }
}

//==============================================================================
void PlaylistGestures::drag (const juce::MouseEvent& event)
{
    const auto p = event.position;

    switch (view.parts.dragMode)
    {
        case Mode::scrubRuler:
            view.seekToMouse (event);
            break;

        case Mode::pan:
            // The position is worked out from the press and would overwrite an automatic scroll
            // that has just happened, so the event is passed over.
            if (! view.wasAutoScrolledRecently())
            {
                // The content follows the pointer: at 40 pixels per beat, dragging 80 pixels to
                // the right scrolls back by 2 beats.
                view.parts.viewport.setScrollBeat (grabScroll - (p.x - grabX) / view.parts.viewport.getPixelsPerBeat());
                view.clampScroll (0.25);
                view.repaint();
            }
            break;

        case Mode::resizeHeight:
        {
            int height = grabHeight + juce::roundToInt (event.getScreenPosition().toFloat().y - grabScreenY);

            // The smallest height asked for is 70. The view's height isn't set here but handed to
            // the callback.
            if (height < 71)
                height = 70;

            if (view.callbacks.onResizeHeight)
                view.callbacks.onResizeHeight (height);
            break;
        }

        case Mode::cut:
        {
            auto& overlay = view.parts.overlayState;
            overlay.cutBeat = view.snapBeat (view.xToBeat (p.x), event.mods);
            overlay.cutRowB = view.rowAtY (p.y);

            if (auto* arrangement = view.getArrangement())
                overlay.cutClipIds =
                    clipops::clipsCrossingBeat (*arrangement, overlay.cutBeat, overlay.cutRowA, overlay.cutRowB);

            view.repaint();
            break;
        }

        case Mode::marquee:
            view.parts.overlayState.marqueeEnd = p;
            view.repaint();
            break;

        case Mode::rightPressPending:
            if (p.getDistanceFrom (pressPosition) > 4.0f)
            {
                // The press becomes an erase only now, so the snapshot is taken here, before the
                // first removal. The press position is erased as well, or the clip where the
                // gesture began would be left behind.
                view.takeEditSnapshot();
                view.parts.dragMode = Mode::erase;
                eraseAt (pressPosition);
                eraseAt (p);
                view.repaint();
            }
            break;

        case Mode::erase:
            eraseAt (p);
            view.repaint();
            break;

        case Mode::paintClips:
            dragPaint (event);
            break;

        case Mode::moveClips:
            dragMove (event);
            break;

        case Mode::trimLeft:
        case Mode::trimRight:
            dragTrim (event, view.parts.dragMode == Mode::trimLeft);
            break;

        case Mode::loopDrag:
            loopEnd = std::max (view.snapToGrid (view.xToBeat (p.x), event.mods), 0.0);

            // Once set, this stays set for the rest of the drag, so returning to the start doesn't
            // turn the gesture back into a click.
            if (std::abs (p.x - pressPosition.x) > 3.0f)
                view.parts.overlayState.loopDragMoved = true;

            // The pointer may be left of where it started, so the ends are put in order for
            // drawing. Only the ruler strip is repainted.
            view.parts.overlayState.loopDragStart = std::min (loopStart, loopEnd);
            view.parts.overlayState.loopDragEnd = std::max (loopStart, loopEnd);
            view.repaint (0, 0, view.getWidth(), PlaylistViewport::rulerHeight);
            break;

        case Mode::resizeList:
        {
            const int w = juce::roundToInt (p.x - grabListOffset);
            // The list leaves 120 pixels for the timeline: in a view 500 wide, a pointer that asks
            // for 400 gets 380.
            const int width =
                w <= minListWidth - 1 ? minListWidth : std::min ({ w, view.getWidth() - 120, maxListWidth });

            if (width != view.parts.viewport.getListWidth())
            {
                view.parts.viewport.setListWidth (width);
                view.resized();
                view.repaint();
            }
            break;
        }

        case Mode::dragThumb:
            if (! view.wasAutoScrolledRecently())
            {
                // Turns thumb pixels into beats with the scale fixed at the press: with a range of
                // 40 beats and a travel of 400 pixels, 10 pixels scroll by 1 beat.
                view.parts.viewport.setScrollBeat (grabScroll + (p.x - grabX) / thumbTravel * (thumbHigh - thumbLow));
                view.clampScroll (0.25);
                view.repaint();
            }
            break;

        case Mode::dragPattern:
        case Mode::idle:
        default:
            break;
    }
}

// Finds one shift in beats and one in rows and applies both to all the moved clips, so their
// spacing stays the same. The shifts are added to the places recorded in move at the press, not to
// the clips' present places, which would make the movement pile up from event to event.
void PlaylistGestures::dragMove (const juce::MouseEvent& event)
{
    auto* arrangement = view.getArrangement();

    if (arrangement == nullptr || move.entries.empty())
        return;

    double anchorStart = move.entries.front().start;
    double smallestStart = anchorStart;
    int smallestRow = move.entries.front().row, largestRow = smallestRow;

    for (const auto& entry : move.entries)
    {
        if (entry.clipId == move.anchorClipId)
            anchorStart = entry.start;

        smallestStart = std::min (smallestStart, entry.start);
        smallestRow = std::min (smallestRow, entry.row);
        largestRow = std::max (largestRow, entry.row);
    }

    double d = view.xToBeat (event.position.x) - pressBeat;

    // The landing place of the anchor clip is snapped, not the distance. With a grid of 1, an
    // anchor at 1.5 dragged by 0.7 lands on 2, so the shift becomes 0.5 and the other clips keep
    // their offsets from it.
    if (view.getSnapGrid (event.mods) > 0.0)
        d = view.snapToGrid (d + anchorStart, event.mods) - anchorStart;

    // Stops the group when its earliest clip reaches beat 0: if that clip starts at 2, a shift of
    // -3 becomes -2.
    d = std::max (d, -smallestStart);

    const int maxRow = move.rowLimit;
    int r = std::min (maxRow, view.rowAtY (event.position.y)) - pressRow;
    // Keeps the top and bottom clips within the rows: with clips on rows 1 to 3 and a limit of 5,
    // the shift stays between -1 and 2. The inner max keeps the upper bound from falling below 0.
    r = juce::jlimit (-smallestRow, std::max (maxRow - largestRow, 0), r);

    for (const auto& entry : move.entries)
    {
        if (auto* clip = clipops::findClip (*arrangement, entry.clipId))
        {
            clip->start = entry.start + d;
            clip->row = entry.row + r;
        }
    }

    arrangement->changed = true;
    view.repaint();
}

// Works from the start, length and offset stored by pressClip, and looks the clip up by the
// primary id on each event.
void PlaylistGestures::dragTrim (const juce::MouseEvent& event, bool left)
{
    auto* arrangement = view.getArrangement();
    auto* clip =
        arrangement != nullptr ? clipops::findClip (*arrangement, view.parts.selection.getPrimaryClipId()) : nullptr;

    if (clip == nullptr)
        return;

    const double g = view.getSnapGrid (event.mods);
    const double d = view.xToBeat (event.position.x) - pressBeat;
    const auto toGrid = [g] (double v) { return g > 0.0 ? std::round (v / g) * g : v; };

    if (! left)
    {
        // The length is snapped, not the end: a clip from 0.5 with length 4, dragged by 1.3 on a
        // grid of 1, gets length 5 and ends at 5.5.
        clip->length = std::max (toGrid (trimLength + d), PlaylistClip::minimumLength);
    }
    else
    {
        // The right end stays in place while the start and the pattern offset move by the same k,
        // so the content keeps its beats. The offset can't go below 0. A clip at 8 with length 4
        // and offset 1, dragged by -2.2 on a grid of 1, aims for 6, so k is -2; the offset limits
        // it to -1, which gives start 7, offset 0 and length 5.
        const double s = std::max (toGrid (trimStart + d), 0.0);
        const double end = trimStart + trimLength;
        double k = std::min (end - PlaylistClip::minimumLength, s) - trimStart;

        if (trimOffset + k < 0.0)
            k = -trimOffset;

        clip->start = trimStart + k;
        clip->patternOffset = trimOffset + k;
        clip->length = end - clip->start;
    }

    arrangement->changed = true;
    view.repaint();
}

// Fills the row from paintNext up to the pointer, stepping by the pattern's length and passing
// over places that are taken. paintNext only grows, so moving back adds nothing.
void PlaylistGestures::dragPaint (const juce::MouseEvent& event)
{
    auto* arrangement = view.getArrangement();

    if (arrangement == nullptr || arrangement->tracks.empty())
        return;

    auto* pattern = arrangement->findPattern (paintPatternId);
    const double length = pattern != nullptr ? pattern->displayLength (view.parts.timeline.getBarLength()) : 4.0;
    const double until = view.xToBeat (event.position.x);
    bool added = false;

    // With length 4, paintNext at 4 and the pointer at beat 9, clips go to 4 and 8 and paintNext
    // ends at 12. One event makes at most 64 steps, and a later event carries on from there. A
    // length of 0 would never advance, so it ends the loop.
    for (int i = 0; i < 64 && length > 0.0 && paintNext <= until; ++i)
    {
        const auto& track = arrangement->tracks.front();
        // Worked out anew on each pass, because a clip added on the pass before changes the track.
        const auto rows = clipops::layoutRows (track);
        bool taken = false;

        for (size_t c = 0; c < track.clips.size() && ! taken; ++c)
        {
            const auto& clip = track.clips[c];
            // The small tolerance lets clips touch: one that ends at 8 doesn't block a new one
            // that starts at 8, even with rounding error.
            taken = rows[c] == paintRow && paintNext + length - 1.0e-9 > clip.start
                    && paintNext < clip.start + clip.length - 1.0e-9;
        }

        if (! taken)
        {
            // The selection is copied before the add and set again with the new id, so the painted
            // clips gather in it whatever the add itself selects.
            const auto before = view.parts.selection.getSelectedIds();
            const int id = view.addClipOfPattern (paintPatternId, paintNext, paintRow);

            if (id >= 0)
            {
                auto ids = before;
                ids.insert (id);
                view.parts.selection.selectAll (std::move (ids));
                view.parts.selection.setPrimaryClipId (id);
                added = true;
            }
        }

        // Steps on even when the place was taken or nothing could be added, or the loop would try
        // the same beat again.
        paintNext += length;
    }

    if (added)
    {
        view.notifyChanged();
        view.repaint();
    }
}

// The callers have taken the edit snapshot by this point, so the removals belong to their undo
// step.
void PlaylistGestures::eraseAt (juce::Point<float> point) { view.eraseClipAt (point); }

//==============================================================================
void PlaylistGestures::finishEdit (bool sortTracks)
{
    if (auto* arrangement = view.getArrangement())
    {
        // Sorting comes before the commit, so the finished edit holds the sorted order.
        if (sortTracks)
            sortTracksByStart (*arrangement);

        view.commitEditSnapshot();
    }

    view.notifyChanged();
    view.repaint();
}

void PlaylistGestures::release (const juce::MouseEvent& event)
{
    const auto mode = view.parts.dragMode;
    // Reset before the work below, so whatever the menu or the callbacks set off finds no gesture
    // still running.
    view.parts.dragMode = Mode::idle;

    switch (mode)
    {
        case Mode::pan:
            view.setMouseCursor (juce::MouseCursor::NormalCursor);
            break;

        case Mode::cut:
        {
            // The keys are read at the release, so they can still be changed during the drag. Ctrl
            // wins when both are held.
            const int how = event.mods.isCtrlDown() ? 2 : (event.mods.isShiftDown() ? 1 : 0);
            const auto& overlay = view.parts.overlayState;
            view.parts.clipEditor.cutClipsAt (overlay.cutBeat, overlay.cutRowA, overlay.cutRowB, (clipops::CutMode) how,
                                              view.parts.selection);
            view.parts.overlayState.cutClipIds.clear();
            finishEdit (false);
            break;
        }

        case Mode::marquee:
        {
            // The box may have been drawn in any direction, so its corners are put in order first.
            const auto area = juce::Rectangle<float>::leftTopRightBottom (
                std::min (view.parts.overlayState.marqueeStart.x, view.parts.overlayState.marqueeEnd.x),
                std::min (view.parts.overlayState.marqueeStart.y, view.parts.overlayState.marqueeEnd.y),
                std::max (view.parts.overlayState.marqueeStart.x, view.parts.overlayState.marqueeEnd.x),
                std::max (view.parts.overlayState.marqueeStart.y, view.parts.overlayState.marqueeEnd.y));
            // Starts from the present selection, which the press has cleared unless Shift was
            // held, so clips touched by the box are added to what was kept.
            auto ids = view.parts.selection.getSelectedIds();

            if (view.parts.selection.getPrimaryClipId() >= 0)
                ids.insert (view.parts.selection.getPrimaryClipId());

            // A click without a drag leaves an empty area and adds no clips.
            if (! area.isEmpty())
                for (const auto& hit : view.parts.clipHitList)
                    if (! hit.getBounds().isEmpty() && hit.getBounds().intersects (area))
                        ids.insert (hit.clipId);

            view.parts.selection.selectAll (std::move (ids));
            view.parts.overlayState.marqueeStart = view.parts.overlayState.marqueeEnd = {};
            view.repaint();
            break;
        }

        case Mode::paintClips:
            finishEdit (true);
            break;

        case Mode::rightPressPending:
        {
            // Replaces the erase cursor that the right press had set.
            updateHoverCursor (event.position);
            auto* arrangement = view.getArrangement();

            // The clip is looked up again by its id, so the menu opens only if it still exists.
            if (rightPressClipId >= 0 && arrangement != nullptr
                && clipops::findClip (*arrangement, rightPressClipId) != nullptr)
                view.showClipMenu (rightPressClipId, pressBeat);
            break;
        }

        case Mode::erase:
            updateHoverCursor (event.position);
            finishEdit (false);
            break;

        case Mode::loopDrag:
            if (view.parts.overlayState.loopDragMoved)
            {
                double lo = std::min (loopStart, loopEnd), hi = std::max (loopStart, loopEnd);

                // A loop is at least one beat long, or one grid step if that is longer. From 4 to
                // 4.5 with a grid of 0.25 it ends at 5, and with a grid of 4 it ends at 8.
                if (hi - lo < 1.0)
                    hi = lo + std::max (view.getSnapGrid (event.mods), 1.0);

                if (view.callbacks.onSetLoop)
                    view.callbacks.onSetLoop (true, lo, hi);
            }
            else if (view.parts.timeline.getLoopStart() < view.parts.timeline.getLoopEnd() && view.callbacks.onSetLoop)
            {
                // A click without a drag switches the loop on or off and keeps its range. With an
                // empty range there is nothing to switch.
                view.callbacks.onSetLoop (! view.parts.timeline.isLoopOn(), view.parts.timeline.getLoopStart(),
                                          view.parts.timeline.getLoopEnd());
            }

            view.parts.overlayState.loopDragMoved = false;
            view.repaint();
            break;

        case Mode::resizeList:
            // The width is stored once, at the end, and not on each step of the drag.
            getAppSettings().setInt ("playlistListW",
                                     juce::jlimit (minListWidth, maxListWidth, view.parts.viewport.getListWidth()));
            break;

        case Mode::moveClips:
        case Mode::trimLeft:
        case Mode::trimRight:
            if (auto* arrangement = view.getArrangement())
            {
                // Moved clips may have passed one another. They are sorted here, so finishEdit is
                // told not to sort again.
                sortTracksByStart (*arrangement);
                arrangement->changed = arrangement->changed || ! move.entries.empty();
            }

            // Emptied only after the line above has read it, so that a later trim finds no entries
            // left from this move.
            move = {};
            finishEdit (false);
            break;

        case Mode::dragThumb:
            view.repaint();
            break;

        case Mode::dragPattern:
            dropPatternFromList (draggedPatternId, event);
            break;

        case Mode::scrubRuler:
        case Mode::resizeHeight:
        case Mode::idle:
        default:
            break;
    }
}

//==============================================================================
void PlaylistGestures::dragPatternFromList (int patternId, const juce::MouseEvent& event)
{
    // Set on each call, since this gesture starts in the list and not in press. The release then
    // finds the mode and drops the pattern.
    view.parts.dragMode = Mode::dragPattern;
    draggedPatternId = patternId;
    auto& overlay = view.parts.overlayState;
    const auto p = event.position;
    overlay.dropPatternId = patternId;
    overlay.dropOverTimeline = p.x > (float) view.parts.viewport.getListWidth();

    // Over the list the last beat and row are left as they were, and the drop ignores them while
    // dropOverTimeline is false.
    if (overlay.dropOverTimeline)
    {
        overlay.dropBeat = std::max (view.snapToGrid (view.xToBeat (p.x), event.mods), 0.0);
        overlay.dropRow = view.rowAtY (p.y);
        view.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    view.repaint();
}

void PlaylistGestures::dropPatternFromList (int patternId, const juce::MouseEvent&)
{
    auto& overlay = view.parts.overlayState;
    auto* arrangement = view.getArrangement();

    // A release over the list, or with no track to hold the clip, adds nothing and goes straight
    // to the clean-up below.
    if (overlay.dropOverTimeline && arrangement != nullptr && ! arrangement->tracks.empty())
    {
        auto* pattern = arrangement->findPattern (patternId);
        const double length = pattern != nullptr ? pattern->displayLength (view.parts.timeline.getBarLength()) : 4.0;
        // This edit begins and ends in one call, so it takes and commits its own snapshot around
        // the new clip.
        view.takeEditSnapshot();
        auto& clip = arrangement->addClip (arrangement->tracks.front(), patternId, overlay.dropBeat, length);
        clip.row = juce::jlimit (0, PlaylistClip::maxRow, overlay.dropRow);
        view.parts.selection.selectAll ({ clip.id });
        arrangement->changed = true;
        view.commitEditSnapshot();
        view.notifyChanged();
    }

    // Runs whether or not a clip was added. The mode is reset here too, so a direct call that
    // doesn't come through release also ends the gesture.
    view.parts.dragMode = Mode::idle;
    draggedPatternId = -1;
    overlay.dropPatternId = -1;
    overlay.dropOverTimeline = false;
    view.setMouseCursor (juce::MouseCursor::NormalCursor);
    view.repaint();
}

//==============================================================================
void PlaylistGestures::doubleClick (const juce::MouseEvent& event)
{
    auto* arrangement = view.getArrangement();

    if (arrangement == nullptr)
        return;

    const auto p = event.position;

    if (view.isOverHeightHandle (p))
    {
        // Passes -1, which a drag can't send because its smallest height is 70, so the receiver
        // can tell the two apart.
        if (view.callbacks.onResizeHeight)
            view.callbacks.onResizeHeight (-1);
    }
    else if (p.x >= (float) view.parts.viewport.getListWidth() && p.y < (float) PlaylistViewport::rulerHeight)
    {
        view.zoomToFit();
    }
    else if (const auto* hit = PlaylistClipEditor::clipHitAt (view.parts.clipHitList, p))
    {
        if (const auto* clip = clipops::findClip (*arrangement, hit->clipId))
            if (view.callbacks.onClipDoubleClicked)
                view.callbacks.onClipDoubleClicked (clip->patternId, clip->start - clip->patternOffset);
    }
}

void PlaylistGestures::updateHoverCursor (juce::Point<float> p)
{
    const bool inRuler = p.y < (float) PlaylistViewport::rulerHeight;
    const auto toolCursor = [this] (int tool)
    { return view.callbacks.getToolCursor ? view.callbacks.getToolCursor (tool) : juce::MouseCursor(); };

    // The erase key is tested first, so its cursor covers clips and tools, but not the ruler.
    if (! inRuler && view.callbacks.isEraseKeyHeld && view.callbacks.isEraseKeyHeld())
    {
        view.setMouseCursor (toolCursor (-1));
        return;
    }

    if (view.isOverScrollbar (p) || view.getLoopClearButton (view.getWidth()).expanded (2.0f).contains (p))
    {
        view.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (view.isOverHeightHandle (p))
    {
        view.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        return;
    }

    if (inRuler)
    {
        view.setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // The cut tool works the same on a clip as beside it, so it skips the trim and move cursors.
    if (activeTool() != 3)
    {
        if (const auto* hit = PlaylistClipEditor::clipHitAt (view.parts.clipHitList, p))
        {
            const auto area = hit->getBounds();
            const bool edge = p.x <= area.getX() + edgeGrab || p.x >= area.getRight() - edgeGrab;
            view.setMouseCursor (edge ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::DraggingHandCursor);
            return;
        }
    }

    const auto cursor = toolCursor (activeTool());
    // A missing callback gives the default cursor, and so may the callback itself; both cases show
    // the crosshair.
    view.setMouseCursor (cursor == juce::MouseCursor() ? juce::MouseCursor (juce::MouseCursor::CrosshairCursor)
                                                       : cursor);
}

} // namespace velmora::ui

/*
 * Connects the view to its arrangement, patterns list and gesture handler, and holds the lookups
 * that need the view's own coordinates. Press, drag, release and double click go straight to the
 * gesture handler, while moving and leaving only update hover state. The patterns list and the
 * editors report back through callbacks set in wirePatternList, which pass on to the view's own
 * callbacks when these are set.
 */
#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// A null arrangement is allowed and hides the patterns list. A running rename is ended first,
// while its editor still has the old arrangement.
void PlaylistView::setArrangement (Arrangement* newArrangement)
{
    parts.renameEditor.end (false);
    parts.clipEditor.setArrangement (newArrangement);
    parts.renameEditor.setArrangement (newArrangement);
    // The list lets go of its source before the source is destroyed; the other order would leave
    // it with a dangling pointer.
    parts.patternList.setSource (nullptr);
    parts.patternListSource.reset();

    if (newArrangement != nullptr)
    {
        parts.patternListSource = std::make_unique<ArrangementPatternListSource> (*newArrangement);
        parts.patternList.setSource (parts.patternListSource.get());
    }

    parts.patternList.setVisible (newArrangement != nullptr);
    // A drag begun on the old arrangement must not go on with the new one.
    parts.dragMode = PlaylistDragMode::idle;
    resized();
    repaint();
}

void PlaylistView::wirePatternList()
{
    // Added without being made visible; setArrangement shows the list once there is something to
    // list.
    addChildComponent (parts.patternList);
    parts.clipEditor.onChanged = [this] { notifyChanged(); };
    // The ghosts of deleted clips fade on their own timer: each tick repaints them, the last one paints them away
    parts.clipEditor.getGhosts().onChanged = [this] { repaint(); };
    parts.renameEditor.onChanged = [this] { notifyChanged(); };
    parts.renameEditor.onStructureChanged = [this] { notifyStructureChanged(); };

    parts.patternList.getOpenPatternId = [this] { return openPatternId(); };
    parts.patternList.onNewPattern = [this] (juce::Point<int> position) { showNewPatternMenu (position); };
    parts.patternList.onDockToggle = [this] (juce::Point<int> position)
    {
        // The view's callbacks are tested when they are called, not while wiring, so they can be
        // set or replaced afterwards.
        if (callbacks.onDockToggle)
            callbacks.onDockToggle (position);
    };
    parts.patternList.onPinToggle = [this] (juce::Point<int> position)
    {
        if (callbacks.onPinToggle)
            callbacks.onPinToggle (position);
    };
    parts.patternList.onArmedPatternChanged = [this] (int patternId)
    {
        if (auto* arrangement = getArrangement())
            arrangement->armedPatternId = patternId;

        repaint();
    };
    parts.patternList.onOpenPattern = [this] (int patternId)
    {
        // An open rename is finished before the switch, so its text is not left pending while
        // another pattern opens.
        endRename();

        if (callbacks.onOpenPattern)
            callbacks.onOpenPattern (patternId);
    };
    parts.patternList.onPatternMenu = [this] (int patternId, juce::Point<int> position)
    { showPatternMenu (patternId, position); };
    // The list's mouse events are converted to this view's coordinates, which the gesture handler
    // works in.
    parts.patternList.onPatternDragged = [this] (int patternId, const juce::MouseEvent& event)
    { parts.gestures.dragPatternFromList (patternId, event.getEventRelativeTo (this)); };
    parts.patternList.onPatternDropped = [this] (int patternId, const juce::MouseEvent& event)
    { parts.gestures.dropPatternFromList (patternId, event.getEventRelativeTo (this)); };
    parts.patternList.onRenamePattern = [this] (int patternId) { beginRename (patternId); };
}

void PlaylistView::notifyChanged()
{
    if (callbacks.onChanged)
        callbacks.onChanged();
}

void PlaylistView::notifyStructureChanged()
{
    if (callbacks.onStructureChanged)
        callbacks.onStructureChanged();
}

// The clip's own colour comes first, then its pattern's, then the theme accent. 0 means unset at
// both levels, which is why "Pattern colour" in the clip menu stores 0.
juce::Colour PlaylistView::colourOfClip (const PlaylistClipInfo& clip) const
{
    if (clip.colour != 0)
        return juce::Colour ((juce::uint32) clip.colour);

    PlaylistPatternInfo pattern;

    if (parts.source != nullptr && parts.source->findPattern (clip.patternId, pattern) && pattern.colour != 0)
        return juce::Colour ((juce::uint32) pattern.colour);

    return PlaylistPaintColours::fromTheme().accent;
}

//==============================================================================
int PlaylistView::addClipOfPattern (int patternId, double start, int row)
{
    auto* arrangement = getArrangement();

    if (arrangement == nullptr || arrangement->tracks.empty())
        return -1;

    auto* pattern = arrangement->findPattern (patternId);
    // An unknown pattern still gets a clip, 4 beats long.
    const double length = pattern != nullptr ? pattern->displayLength (parts.timeline.getBarLength()) : 4.0;
    // The clip is stored in the first track whatever row was asked for; its vertical place comes
    // from the row field, limited to 0 up to maxRow.
    auto& clip = arrangement->addClip (arrangement->tracks.front(), patternId, std::max (start, 0.0), length);
    clip.row = juce::jlimit (0, PlaylistClip::maxRow, row);
    const int id = clip.id;
    parts.selection.selectAll ({ id });
    arrangement->changed = true;
    return id;
}

bool PlaylistView::eraseClipAt (juce::Point<float> point)
{
    if (parts.source == nullptr)
        return false;

    return parts.clipEditor.eraseClipAt (point, parts.clipHitList, parts.selection, *parts.source,
                                         [this] (const PlaylistClipInfo& clip) { return colourOfClip (clip); });
}

// The point is in view coordinates and is shifted into the list's: with the list at (0, 30), y =
// 50 becomes 20. A hidden list gives -1.
int PlaylistView::patternIdAt (juce::Point<float> point) const
{
    return parts.patternList.isVisible()
               ? parts.patternList.patternIdAt (point - parts.patternList.getPosition().toFloat())
               : -1;
}

void PlaylistView::endRename()
{
    if (parts.renameEditor.isOpen())
        parts.renameEditor.end (true);
}

// The editor is placed over the pattern's row, so nothing happens when the list currently has no
// row area for that id.
void PlaylistView::beginRename (int patternId)
{
    for (const auto& area : parts.patternList.getRowAreas())
        if (area.patternId == patternId)
            parts.renameEditor.beginPattern (patternId, area.bounds + parts.patternList.getPosition().toFloat(),
                                             PlaylistPaintColours::fromTheme().accent);
}

// Relies on the hit list, so a clip without an entry there cannot be renamed this way. The first
// matching entry is used.
void PlaylistView::beginClipRename (int clipId)
{
    for (const auto& hit : parts.clipHitList)
        if (hit.clipId == clipId)
            return parts.renameEditor.beginClip (clipId, hit.getBounds(), PlaylistPaintColours::fromTheme().accent);
}

//==============================================================================
bool PlaylistView::isOverHeightHandle (juce::Point<float> point) const
{
    // The handle is the bottom 6 pixels to the right of the list: at a height of 300 it starts at
    // y = 294. A popped out playlist has none.
    return ! parts.poppedOut && point.y >= (float) getHeight() - 6.0f
           && point.x >= (float) parts.viewport.getListWidth();
}

void PlaylistView::mouseDown (const juce::MouseEvent& event) { parts.gestures.press (event); }
void PlaylistView::mouseDrag (const juce::MouseEvent& event) { parts.gestures.drag (event); }
void PlaylistView::mouseUp (const juce::MouseEvent& event) { parts.gestures.release (event); }
void PlaylistView::mouseDoubleClick (const juce::MouseEvent& event) { parts.gestures.doubleClick (event); }

void PlaylistView::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.position;
    const bool over = isOverScrollbar (p);

    // Repaints only when the hover state flips, and then only the strip around the scrollbar, so
    // plain mouse movement stays cheap.
    if (over != parts.scrollbar.isHovered())
    {
        parts.scrollbar.setHovered (over);
        const int left = parts.viewport.getListWidth();
        repaint (left + 4, getHeight() - 17, std::max (getWidth() - left - 8, 0), 14);
    }

    // The grab zone reaches 4 pixels to both sides of the list's edge: for a width of 180, x from
    // 176 to 184. The early return keeps updateHoverCursor from replacing the resize cursor.
    if (p.y >= 0.0f && std::abs (p.x - (float) parts.viewport.getListWidth()) <= 4.0f)
    {
        setTooltip ("Drag to resize the patterns list");
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        return;
    }

    setTooltip ({});
    updateHoverCursor (p);
}

void PlaylistView::mouseExit (const juce::MouseEvent&)
{
    repaint (0, 0, parts.viewport.getListWidth(), getHeight());

    // No more move events arrive once the mouse has left, so the hover state has to be cleared
    // here or the bar would stay highlighted.
    if (parts.scrollbar.isHovered())
    {
        parts.scrollbar.setHovered (false);
        const int left = parts.viewport.getListWidth();
        repaint (left + 4, getHeight() - 17, std::max (getWidth() - left - 8, 0), 14);
    }
}

} // namespace velmora::ui

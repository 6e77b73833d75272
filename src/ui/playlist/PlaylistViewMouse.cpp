#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PlaylistView::setArrangement (Arrangement* newArrangement)
{
    renameEditor.end (false);
    clipEditor.setArrangement (newArrangement);
    renameEditor.setArrangement (newArrangement);
    patternList.setSource (nullptr);
    patternListSource.reset();

    if (newArrangement != nullptr)
    {
        patternListSource = std::make_unique<ArrangementPatternListSource> (*newArrangement);
        patternList.setSource (patternListSource.get());
    }

    patternList.setVisible (newArrangement != nullptr);
    dragMode = PlaylistDragMode::idle;
    resized();
    repaint();
}

void PlaylistView::wirePatternList()
{
    addChildComponent (patternList);
    clipEditor.onChanged = [this] { notifyChanged(); };
    // The ghosts of deleted clips fade on their own timer: each tick repaints them, the last one paints them away
    clipEditor.getGhosts().onChanged = [this] { repaint(); };
    renameEditor.onChanged = [this] { notifyChanged(); };
    renameEditor.onStructureChanged = [this] { notifyStructureChanged(); };

    patternList.getOpenPatternId = [this] { return openPatternId(); };
    patternList.onNewPattern = [this] (juce::Point<int> position) { showNewPatternMenu (position); };
    patternList.onDockToggle = [this] (juce::Point<int> position)
    {
        if (onDockToggle)
            onDockToggle (position);
    };
    patternList.onPinToggle = [this] (juce::Point<int> position)
    {
        if (onPinToggle)
            onPinToggle (position);
    };
    patternList.onArmedPatternChanged = [this] (int patternId)
    {
        if (auto* arrangement = getArrangement())
            arrangement->armedPatternId = patternId;

        repaint();
    };
    patternList.onOpenPattern = [this] (int patternId)
    {
        endRename();

        if (onOpenPattern)
            onOpenPattern (patternId);
    };
    patternList.onPatternMenu = [this] (int patternId, juce::Point<int> position)
    { showPatternMenu (patternId, position); };
    patternList.onPatternDragged = [this] (int patternId, const juce::MouseEvent& event)
    { gestures.dragPatternFromList (patternId, event.getEventRelativeTo (this)); };
    patternList.onPatternDropped = [this] (int patternId, const juce::MouseEvent& event)
    { gestures.dropPatternFromList (patternId, event.getEventRelativeTo (this)); };
    patternList.onRenamePattern = [this] (int patternId) { beginRename (patternId); };
}

void PlaylistView::notifyChanged()
{
    if (onChanged)
        onChanged();
}

void PlaylistView::notifyStructureChanged()
{
    if (onStructureChanged)
        onStructureChanged();
}

juce::Colour PlaylistView::colourOfClip (const PlaylistClipInfo& clip) const
{
    if (clip.colour != 0)
        return juce::Colour ((juce::uint32) clip.colour);

    PlaylistPatternInfo pattern;

    if (source != nullptr && source->findPattern (clip.patternId, pattern) && pattern.colour != 0)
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
    const double length = pattern != nullptr ? pattern->displayLength (timeline.getBarLength()) : 4.0;
    auto& clip = arrangement->addClip (arrangement->tracks.front(), patternId, std::max (start, 0.0), length);
    clip.row = juce::jlimit (0, PlaylistClip::maxRow, row);
    const int id = clip.id;
    selection.selectAll ({ id });
    arrangement->changed = true;
    return id;
}

bool PlaylistView::eraseClipAt (juce::Point<float> point)
{
    if (source == nullptr)
        return false;

    return clipEditor.eraseClipAt (point, clipHitList, selection, *source,
                                   [this] (const PlaylistClipInfo& clip) { return colourOfClip (clip); });
}

int PlaylistView::patternIdAt (juce::Point<float> point) const
{
    return patternList.isVisible() ? patternList.patternIdAt (point - patternList.getPosition().toFloat()) : -1;
}

void PlaylistView::endRename()
{
    if (renameEditor.isOpen())
        renameEditor.end (true);
}

void PlaylistView::beginRename (int patternId)
{
    for (const auto& area : patternList.getRowAreas())
        if (area.patternId == patternId)
            renameEditor.beginPattern (patternId, area.bounds + patternList.getPosition().toFloat(),
                                       PlaylistPaintColours::fromTheme().accent);
}

void PlaylistView::beginClipRename (int clipId)
{
    for (const auto& hit : clipHitList)
        if (hit.clipId == clipId)
            return renameEditor.beginClip (clipId, hit.getBounds(), PlaylistPaintColours::fromTheme().accent);
}

//==============================================================================
bool PlaylistView::isOverHeightHandle (juce::Point<float> point) const
{
    return ! poppedOut && point.y >= (float) getHeight() - 6.0f && point.x >= (float) viewport.getListWidth();
}

void PlaylistView::mouseDown (const juce::MouseEvent& event) { gestures.press (event); }
void PlaylistView::mouseDrag (const juce::MouseEvent& event) { gestures.drag (event); }
void PlaylistView::mouseUp (const juce::MouseEvent& event) { gestures.release (event); }
void PlaylistView::mouseDoubleClick (const juce::MouseEvent& event) { gestures.doubleClick (event); }

void PlaylistView::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.position;
    const bool over = isOverScrollbar (p);

    if (over != scrollbar.isHovered())
    {
        scrollbar.setHovered (over);
        const int left = viewport.getListWidth();
        repaint (left + 4, getHeight() - 17, std::max (getWidth() - left - 8, 0), 14);
    }

    if (p.y >= 0.0f && std::abs (p.x - (float) viewport.getListWidth()) <= 4.0f)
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
    repaint (0, 0, viewport.getListWidth(), getHeight());

    if (scrollbar.isHovered())
    {
        scrollbar.setHovered (false);
        const int left = viewport.getListWidth();
        repaint (left + 4, getHeight() - 17, std::max (getWidth() - left - 8, 0), 14);
    }
}

} // namespace velmora::ui

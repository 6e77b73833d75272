#include "ui/playlist/PlaylistClipEditor.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PlaylistClipEditor::setArrangement (Arrangement* newArrangement) noexcept
{
    arrangement = newArrangement;
    editStep.cancel();
}

void PlaylistClipEditor::takeEditSnapshot()
{
    if (arrangement != nullptr)
        editStep.begin (*arrangement);
}

bool PlaylistClipEditor::commitEditSnapshot() { return arrangement != nullptr && editStep.commit (*arrangement); }

void PlaylistClipEditor::copySelectedClips (const PlaylistSelection& selection)
{
    auto& clipboard = ClipClipboard::shared();
    clipboard.clear();

    if (arrangement != nullptr)
        clipboard.copy (*arrangement, clipops::operatedSet (selection.getSelectedIds(), selection.getPrimaryClipId()));
}

bool PlaylistClipEditor::pasteClips (double beat, int row, PlaylistSelection& selection)
{
    auto& clipboard = ClipClipboard::shared();

    if (arrangement == nullptr || arrangement->tracks.empty() || clipboard.isEmpty())
        return false;

    const auto ids = clipboard.paste (*arrangement, beat, row);

    if (ids.empty())
        return false;

    selection.selectAll ({ ids.begin(), ids.end() });

    if (onChanged)
        onChanged();

    return true;
}

bool PlaylistClipEditor::deleteSelectedClips (PlaylistSelection& selection, const std::vector<ClipHitRect>& hits,
                                              const PlaylistSource* source,
                                              const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf)
{
    if (arrangement == nullptr || selection.isEmpty())
        return false;

    const auto ids = clipops::operatedSet (selection.getSelectedIds(), selection.getPrimaryClipId());

    if (source != nullptr)
        ghosts.spawn ({ ids.begin(), ids.end() }, hits, *source, colourOf, PlaylistDeleteGhosts::isAnimationOn());

    takeEditSnapshot();
    bool removed = false;

    for (auto& track : arrangement->tracks)
    {
        const auto before = track.clips.size();
        track.clips.erase (std::remove_if (track.clips.begin(), track.clips.end(),
                                           [&ids] (const PlaylistClip& clip) { return ids.count (clip.id) > 0; }),
                           track.clips.end());
        removed = removed || track.clips.size() != before;
    }

    selection.clear();

    if (removed)
        arrangement->changed = true;

    return commitEditSnapshot() && removed;
}

bool PlaylistClipEditor::duplicateSelectedClips (PlaylistSelection& selection)
{
    if (arrangement == nullptr || selection.isEmpty())
        return false;

    bool any = false;
    double first = 0.0, end = 0.0;
    int top = 0;

    for (const int id : clipops::operatedSet (selection.getSelectedIds(), selection.getPrimaryClipId()))
    {
        const auto* clip = clipops::findClip (*arrangement, id);

        if (clip == nullptr)
            continue;

        const int row = std::max (0, clip->row >= 0 ? clip->row : clipops::rowOfClip (*arrangement, id));

        first = any ? std::min (first, clip->start) : clip->start;
        end = any ? std::max (end, clip->start + clip->length) : clip->start + clip->length;
        top = any ? std::min (top, row) : row;
        any = true;
    }

    if (! any || end < first)
        return false;

    copySelectedClips (selection);
    return pasteClips (end, top, selection);
}

clipops::ClipMove PlaylistClipEditor::beginClipMove (int anchorClipId, bool duplicate, PlaylistSelection& selection)
{
    if (arrangement == nullptr)
        return {};

    auto move = clipops::beginClipMove (*arrangement, selection.getSelectedIds(), anchorClipId, duplicate);

    if (duplicate && ! move.entries.empty())
    {
        selection.selectAll ({ move.copies.begin(), move.copies.end() });
        selection.setPrimaryClipId (move.anchorClipId);

        if (onChanged)
            onChanged();
    }

    return move;
}

void PlaylistClipEditor::cutClipsAt (double beat, int rowA, int rowB, clipops::CutMode mode,
                                     PlaylistSelection& selection)
{
    if (arrangement == nullptr || arrangement->tracks.empty())
        return;

    clipops::cutClipsAt (*arrangement, beat, rowA, rowB, mode);
    selection.clear();
}

const ClipHitRect* PlaylistClipEditor::clipHitAt (const std::vector<ClipHitRect>& hits,
                                                  juce::Point<float> point) noexcept
{
    // The clips are listed as they are painted: of clips that overlap, the last is the one on top
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (hit->getBounds().contains (point))
            return &*hit;

    return nullptr;
}

bool PlaylistClipEditor::eraseClipAt (juce::Point<float> point, std::vector<ClipHitRect>& hits,
                                      PlaylistSelection& selection, const PlaylistSource& source,
                                      const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf)
{
    const auto* hit = clipHitAt (hits, point);

    if (hit == nullptr || arrangement == nullptr)
        return false;

    const int clipId = hit->clipId;
    ghosts.spawn ({ clipId }, hits, source, colourOf, PlaylistDeleteGhosts::isAnimationOn());
    clipops::eraseClip (*arrangement, clipId);

    auto selected = selection.getSelectedIds();
    const int primary = selection.getPrimaryClipId();
    selected.erase (clipId);
    selection.selectAll (std::move (selected));
    selection.setPrimaryClipId (primary == clipId ? -1 : primary);

    hits.erase (
        std::remove_if (hits.begin(), hits.end(), [clipId] (const ClipHitRect& h) { return h.clipId == clipId; }),
        hits.end());
    arrangement->changed = true;
    return true;
}

} // namespace velmora::ui

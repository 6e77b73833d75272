#pragma once

#include "model/arrangement/ArrangementClipOperations.h"
#include "ui/playlist/PlaylistDeleteGhosts.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/playlist/PlaylistViewState.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The clip edits of the playlist view over the arrangement it edits: the edit snapshot that makes each
    gesture one undo step, copy and paste through the process-wide clipboard, the start of a move, the knife
    cut and the erase, each keeping the view's selection in step, and the ghosts that deleted clips leave.

    The view owns one and hands it its selection, its clip hit list and its source; the arrangement is
    never owned. Message thread only.
*/
class PlaylistClipEditor
{
public:
    /** Called after an edit that the editor must hear of at once (a paste, a duplicating move start). */
    std::function<void()> onChanged;

    /** The arrangement edited; null edits nothing. An open edit step is dropped. */
    void setArrangement (Arrangement* newArrangement) noexcept;
    Arrangement* getArrangement() const noexcept { return arrangement; }

    /** Makes the automatic rows concrete and takes the state the gesture is undone to. */
    void takeEditSnapshot();

    /** Records one undo step when the gesture changed anything; true when it did. */
    bool commitEditSnapshot();

    /** Copies the selected clips and the primary clip to the clipboard. */
    void copySelectedClips (const PlaylistSelection& selection);

    /** Pastes the clipboard at beat and row of the first track as one undo step; the pasted clips become the
        selection. False when nothing was pasted.
    */
    bool pasteClips (double beat, int row, PlaylistSelection& selection);

    /** Removes the selected clips and the primary clip from every track as one undo step, leaving ghosts of their
        painted areas (hits) when the source is given; the selection is cleared. False, with no undo step, when no
        clip went.
    */
    bool deleteSelectedClips (PlaylistSelection& selection, const std::vector<ClipHitRect>& hits,
                              const PlaylistSource* source,
                              const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf);

    /** Copies the selected clips and the primary clip and pastes them right after the selection (the largest end)
        with its top row (the smallest) as their top, as one undo step; the copies become the selection. False when
        nothing was pasted.
    */
    bool duplicateSelectedClips (PlaylistSelection& selection);

    /** Starts moving the selection and the anchor (their copies when duplicating, which then become the
        selection with the anchor's copy as primary). The move gesture commits at its end.
    */
    clipops::ClipMove beginClipMove (int anchorClipId, bool duplicate, PlaylistSelection& selection);

    /** Cuts the clips crossing the beat between the rows; the selection is cleared. The caller commits. */
    void cutClipsAt (double beat, int rowA, int rowB, clipops::CutMode mode, PlaylistSelection& selection);

    /** The clip area of the last paint that holds the point, the topmost of clips that overlap there, or null. */
    static const ClipHitRect* clipHitAt (const std::vector<ClipHitRect>& hits, juce::Point<float> point) noexcept;

    /** Erases the clip under the point, leaving its ghost: it leaves the selection and the hit list. The erase
        gesture commits. False when there is no clip there.
    */
    bool eraseClipAt (juce::Point<float> point, std::vector<ClipHitRect>& hits, PlaylistSelection& selection,
                      const PlaylistSource& source,
                      const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf);

    PlaylistDeleteGhosts& getGhosts() noexcept { return ghosts; }

private:
    Arrangement* arrangement = nullptr;
    ArrangementEditStep editStep;
    PlaylistDeleteGhosts ghosts;
};

} // namespace velmora::ui

#pragma once

#include "ui/playlist/PlaylistSource.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
class Pattern;
struct PlaylistClip;
} // namespace velmora::model

namespace velmora::ui
{

/** The playlist view's reading of an Arrangement: tracks, clips and patterns as they are in the model,
    the passes of a clip walked by its pattern, and the notes a clip plays from its pattern's store.

    It holds a reference to the arrangement, which must outlive it, and never changes the model's content
    (the pass walk may refresh a pattern's cached extent).
*/
class PlaylistArrangementSource : public PlaylistSource
{
public:
    explicit PlaylistArrangementSource (const Arrangement& arrangementToShow) noexcept
        : arrangement (arrangementToShow)
    {
    }

    const Arrangement& getArrangement() const noexcept { return arrangement; }

    int getNumPatterns() const override;
    PlaylistPatternInfo getPattern (int index) const override;
    int getNumTracks() const override;
    bool isTrackMuted (int trackIndex) const override;
    int getNumClips (int trackIndex) const override;
    PlaylistClipInfo getClip (int trackIndex, int clipIndex) const override;
    bool findPattern (int patternId, PlaylistPatternInfo& out) const override;
    double getDisplayLength (int patternId, double grid) const override;
    juce::String getStateName (int patternId, int stateId) const override;
    double songExtent() const override;
    void forEachClipPass (int trackIndex, int clipIndex, int cap, PlaylistPassVisitor& visitor) const override;
    std::uint64_t getClipNotesStamp (int trackIndex, int clipIndex) const override;
    std::vector<NoteData> copyClipNotes (int trackIndex, int clipIndex) const override;

    /** The view's record of a pattern. */
    static PlaylistPatternInfo describe (const Pattern& pattern);

    /** The view's record of a clip. */
    static PlaylistClipInfo describe (const PlaylistClip& clip);

private:
    const PlaylistClip* clipAt (int trackIndex, int clipIndex) const noexcept;

    const Arrangement& arrangement;

    JUCE_DECLARE_NON_COPYABLE (PlaylistArrangementSource)
};

} // namespace velmora::ui

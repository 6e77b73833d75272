#pragma once

#include "model/notes/types/CurvePoint.h"
#include "ui/playlist/PlaylistViewport.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class PlaylistSource;
struct PlaylistClipInfo;

/** The miniature of the notes a clip plays, drawn inside the clip on the timeline: plain notes as short
    bars, bent notes as thin lines along their pitch curves, repeated for each pass of the clip.

    For each pattern and named state it keeps a prepared copy of the notes (pitch range, starts, lengths
    and the curves of bent notes) until the source reports that they changed, so a paint copies no notes.
*/
class PlaylistClipNotePainter
{
public:
    /** The notes of one pattern state, ready to draw. */
    struct Preview
    {
        struct Note
        {
            double start = 0.0, length = 0.0; ///< pattern beats
            int pitch = 60;
            int curve = -1; ///< index into curves for a bent note, else -1
        };

        std::vector<Note> notes; ///< ordered by start
        std::vector<CurvePointList> curves;
        int lowest = 127, highest = 0; ///< the pitch range, bends included; empty when highest < lowest

        bool isEmpty() const noexcept { return highest < lowest; }
        int getRows() const noexcept { return std::max (highest - lowest + 1, 1); }

        /** The y of a pitch in an area showing this preview's range. */
        float pitchToY (juce::Rectangle<float> area, double pitch) const noexcept;
    };

    /** Prepares a list of notes: the pitch range widened by every pitch point and by the sampled curve of
        a chopped note, clamped to 0..127.
    */
    static Preview makePreview (const std::vector<NoteData>& notes);

    /** True for a note drawn along its curve: more than one pitch point with one beyond 0.05 semitone,
        or a chop.
    */
    static bool isBent (const NoteData& note) noexcept;

    /** Where a clip's notes go in its painted rectangle: 4 px in from the sides, 3 px from the top and
        bottom, below the 11 px of the label.
    */
    static juce::Rectangle<float> getNoteArea (juce::Rectangle<float> clipBounds) noexcept;

    /** The colour of the miniature: white for a clip that isn't selected, else the clip's colour darkened. */
    static juce::Colour getNoteColour (juce::Colour clipColour, bool selected) noexcept;

    /** The prepared notes of the clip at that place, refreshed from the source when they changed. */
    const Preview& prepare (const PlaylistSource& source, int trackIndex, int clipIndex, const PlaylistClipInfo& clip);

    /** Draws the clip's notes into area (clipped to it): each pass of the clip over its pattern, the
        notes that pass plays cut to the pass and to the clip's end.
    */
    void draw (juce::Graphics& g, juce::Rectangle<float> area, const PlaylistViewport& view,
               const PlaylistSource& source, int trackIndex, int clipIndex, const PlaylistClipInfo& clip,
               juce::Colour clipColour, bool selected);

    /** Forgets every prepared preview. */
    void clear() { previews.clear(); }

    int getNumPrepared() const noexcept { return (int) previews.size(); }

private:
    struct Entry
    {
        std::uint64_t stamp = 0;
        Preview preview;
    };

    static constexpr size_t maxPrepared = 512;

    std::map<std::pair<int, int>, Entry> previews; ///< by pattern id and state
    juce::Path plainNotes;
    juce::Path bends;
};

} // namespace velmora::ui

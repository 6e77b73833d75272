#include "ui/playlist/PlaylistClipNotePainter.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"
#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double eps = 1.0e-9;
constexpr int passCap = 4096; // as many passes as the clip painter marks

/** Collects the notes of each pass of a clip: the bars of plain notes in one path, the lines of bent
    notes as open sub-paths of another.
*/
class NotePassCollector : public PlaylistPassVisitor
{
public:
    NotePassCollector (juce::Rectangle<float> a, const PlaylistViewport& v, const PlaylistClipNotePainter::Preview& p,
                       double end, juce::Path& plainPath, juce::Path& bendPaths)
        : area (a)
        , view (v)
        , preview (p)
        , clipEnd (end)
        , plain (plainPath)
        , bend (bendPaths)
    {
    }

    bool visitPass (const PlaylistClipPass& pass) override
    {
        const double a = pass.timelineStart;
        const double o = pass.patternStart;
        const double passEnd = std::min (a + pass.length, clipEnd);

        if (view.beatToX (a) > area.getRight())
            return false;

        if (view.beatToX (passEnd) < area.getX())
            return true;

        for (const auto& note : preview.notes)
        {
            const double noteStart = a + (note.start - o);

            if (noteStart >= passEnd)
                break;

            if (note.length + note.start - o <= eps)
                continue;

            const double from = std::max (noteStart, a);
            const double to = std::min (noteStart + note.length, passEnd);

            if (to <= from)
                continue;

            const double x0 = view.beatToX (from), x1 = view.beatToX (to);

            if (x1 < area.getX() || x0 > area.getRight())
                continue;

            const double gap = x1 - x0 > 3.0 ? 1.0 : 0.0;

            if (note.curve >= 0)
                addBend (note, noteStart, from, to - gap / view.getPixelsPerBeat(), x0, x1 - gap);
            else
                plain.addRectangle ((float) x0, preview.pitchToY (area, note.pitch) - 0.9f,
                                    (float) std::max (x1 - x0 - gap, 1.4), 1.8f);
        }

        return true;
    }

private:
    /** A bent note's line: its pitch curve sampled evenly over the part shown, about two pixels a segment. */
    void addBend (const PlaylistClipNotePainter::Preview::Note& note, double noteStart, double from, double to,
                  double x0, double x1)
    {
        const auto& curve = preview.curves[(size_t) note.curve];
        const int segments = juce::jlimit (2, 96, (int) ((std::max (x1, x0 + 1.0) - x0) / 2.0));
        const double span = std::max (note.length, eps);

        for (int i = 0; i <= segments; ++i)
        {
            const double beat = from + (to - from) * i / segments;
            const double t = juce::jlimit (0.0, 1.0, (beat - noteStart) / span);
            const auto point = juce::Point<float> ((float) view.beatToX (beat),
                                                   preview.pitchToY (area, note.pitch + evalPitchCurve (curve, t)));

            if (i == 0)
                bend.startNewSubPath (point);
            else
                bend.lineTo (point);
        }
    }

    const juce::Rectangle<float> area;
    const PlaylistViewport& view;
    const PlaylistClipNotePainter::Preview& preview;
    const double clipEnd;
    juce::Path& plain;
    juce::Path& bend;
};
} // namespace

//==============================================================================
float PlaylistClipNotePainter::Preview::pitchToY (juce::Rectangle<float> area, double pitch) const noexcept
{
    return area.getBottom() - (float) ((pitch - lowest + 0.5) / getRows()) * area.getHeight();
}

bool PlaylistClipNotePainter::isBent (const NoteData& note) noexcept
{
    if (note.hasChop)
        return true;

    if (note.pitchPoints.size() < 2)
        return false;

    return std::any_of (note.pitchPoints.begin(), note.pitchPoints.end(),
                        [] (const CurvePoint& p) { return std::abs (p.value) > 0.05; });
}

PlaylistClipNotePainter::Preview PlaylistClipNotePainter::makePreview (const std::vector<NoteData>& notes)
{
    Preview preview;
    int lo = 127, hi = 0;
    const auto widen = [&lo, &hi] (double pitch)
    {
        if (! std::isfinite (pitch))
            return;

        lo = std::min (lo, (int) std::floor (pitch));
        hi = std::max (hi, (int) std::ceil (pitch));
    };

    preview.notes.reserve (notes.size());

    for (const auto& note : notes)
    {
        lo = std::min (lo, note.pitch);
        hi = std::max (hi, note.pitch);

        for (const auto& point : note.pitchPoints)
            widen (note.pitch + point.value);

        if (note.hasChop)
            for (int i = 0; i <= 64; ++i)
                widen (note.pitch + evalPitchCurve (note.pitchPoints, i / 64.0));

        Preview::Note entry { note.start, note.length, note.pitch, -1 };

        if (isBent (note))
        {
            entry.curve = (int) preview.curves.size();
            preview.curves.push_back (note.pitchPoints);
        }

        preview.notes.push_back (entry);
    }

    preview.lowest = juce::jlimit (0, 127, lo);
    preview.highest = juce::jlimit (0, 127, hi);
    std::stable_sort (preview.notes.begin(), preview.notes.end(),
                      [] (const Preview::Note& a, const Preview::Note& b) { return a.start < b.start; });
    return preview;
}

juce::Rectangle<float> PlaylistClipNotePainter::getNoteArea (juce::Rectangle<float> clipBounds) noexcept
{
    return clipBounds.reduced (4.0f, 3.0f).withTrimmedTop (11.0f);
}

juce::Colour PlaylistClipNotePainter::getNoteColour (juce::Colour clipColour, bool selected) noexcept
{
    if (! selected)
        return juce::Colours::white.withAlpha ((juce::uint8) 0x9e);

    const auto scale = [] (juce::uint8 c) { return (juce::uint8) (c * 2 / 3); };
    return juce::Colour (scale (clipColour.getRed()), scale (clipColour.getGreen()), scale (clipColour.getBlue()),
                         (juce::uint8) 0xbf);
}

const PlaylistClipNotePainter::Preview& PlaylistClipNotePainter::prepare (const PlaylistSource& source, int trackIndex,
                                                                          int clipIndex, const PlaylistClipInfo& clip)
{
    const auto stamp = source.getClipNotesStamp (trackIndex, clipIndex);
    const auto key = std::make_pair (clip.patternId, clip.state);
    auto found = previews.find (key);

    if (found != previews.end() && found->second.stamp == stamp)
        return found->second.preview;

    if (found == previews.end())
    {
        if (previews.size() >= maxPrepared)
            previews.clear();

        found = previews.emplace (key, Entry()).first;
    }

    found->second.stamp = stamp;
    found->second.preview = makePreview (source.copyClipNotes (trackIndex, clipIndex));
    return found->second.preview;
}

void PlaylistClipNotePainter::draw (juce::Graphics& g, juce::Rectangle<float> area, const PlaylistViewport& view,
                                    const PlaylistSource& source, int trackIndex, int clipIndex,
                                    const PlaylistClipInfo& clip, juce::Colour clipColour, bool selected)
{
    if (area.getHeight() < 6.0f)
        return;

    const auto& preview = prepare (source, trackIndex, clipIndex, clip);

    if (preview.isEmpty() || preview.notes.empty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());
    g.setColour (getNoteColour (clipColour, selected));

    plainNotes.clear();
    bends.clear();
    NotePassCollector collector (area, view, preview, clip.start + clip.length, plainNotes, bends);
    source.forEachClipPass (trackIndex, clipIndex, passCap, collector);

    // The lines of every bent note of the clip are stroked in one go, with mitred joints and flat ends: at
    // 1.8 px the joints look as round ones would, the ends stop at the note's end, and it is half the work.
    if (! bends.isEmpty())
        g.strokePath (bends, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (! plainNotes.isEmpty())
        g.fillPath (plainNotes);
}

} // namespace velmora::ui

/*
 * Turns live notes into self-contained stamps and draws their preview pictures. fromNotes flattens
 * LFOs and expression layers into plain point curves through the two baking helpers, makes times
 * and pitches relative, then has updateDerived refresh the bounds. renderPreview relies on those
 * bounds for its scale, so they must be current before it runs. The moves reset their source,
 * which keeps the record and its cached picture consistent with each other.
 */
#include "ui/tools/stamps/SavedStamp.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprLayerRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A pitch LFO's span takes the points this close to its ends with it.
constexpr double stampLfoSpanEdge = 0.0001;

void sortCurveByTime (CurvePointList& curve) { sortByT (curve); }

/** The note's pitch curve with each pitch LFO's rendered wave in place of the points of its span, sorted by t. */
CurvePointList bakedPitchCurve (const NoteData& note)
{
    // Works on a copy, so the source note keeps its editable points and LFOs.
    auto curve = note.pitchPoints;

    for (const auto& lfo : note.lfos)
    {
        // An LFO without a rendered wave is skipped; replacing its span with nothing would cut a
        // hole in the curve.
        if (lfo.renderedPoints.empty())
            continue;

        CurvePointList baked;
        baked.reserve (curve.size() + lfo.renderedPoints.size());

        // With a span of 0.25 to 0.5, a point at 0.2 stays, while points at 0.25 and 0.5 give way
        // to the wave's own end points. Where spans overlap, the later LFO replaces the earlier
        // one's points too.
        for (const auto& p : curve)
            if (p.t < lfo.t0 - stampLfoSpanEdge)
                baked.push_back (p);

        baked.insert (baked.end(), lfo.renderedPoints.begin(), lfo.renderedPoints.end());

        for (const auto& p : curve)
            if (p.t > lfo.t1 + stampLfoSpanEdge)
                baked.push_back (p);

        curve = std::move (baked);
    }

    sortCurveByTime (curve);
    return curve;
}

/** The note's pressure, slide and pan with its lane LFOs baked in and its expression layers rendered over them. */
NoteData bakedLanes (const NoteData& note)
{
    // Only the three lanes and their LFOs are filled in; the other fields stay at their defaults
    // and must not be read from the result.
    NoteData baked;
    baked.pressurePoints = note.pressurePoints;
    baked.slidePoints = note.slidePoints;
    baked.panPoints = note.panPoints;
    baked.exprLfos = note.exprLfos;

    for (int lane = 0; lane < 3; ++lane)
        baked.bakeLaneLfos (lane);

    for (const auto& layer : note.exprLayers)
    {
        // A velocity layer leaves the copied velocity; a switched-off layer is not heard.
        if (layer.disabled || layer.target == toIndex (ExprLane::velocity) || layer.renderedCurve.size() < 2)
            continue;

        // The velocity test above has to come first, because this clamp would fold a velocity
        // target into one of the three lanes. Each layer takes the lane as the previous one left
        // it, so layer order matters.
        const int lane = std::clamp (layer.target, 0, 2);
        auto& points = baked.lanePoints (lane);
        points = renderLayerCurve (points, lane, std::clamp (layer.combine, 0, 2), layer.renderedCurve);
    }

    for (int lane = 0; lane < 3; ++lane)
        sortCurveByTime (baked.lanePoints (lane));

    return baked;
}

// Moves a channel about a sixth of the way towards white: 0 becomes 42, 102 becomes 127 and 255
// stays 255.
std::uint8_t lightenedChannel (std::uint8_t c) { return (std::uint8_t) (255.0 - (255.0 - (double) c) * 0.8333333); }
} // namespace

//==============================================================================
SavedStamp::SavedStamp (StampFileRecord record)
    : StampFileRecord (std::move (record))
{
}

// Being noexcept lets a std::vector of stamps move its elements when it grows instead of copying
// them. Only the base part is taken by the first initialiser, so the preview members of the source
// are still intact for the next two.
SavedStamp::SavedStamp (SavedStamp&& other) noexcept
    : StampFileRecord (std::move (static_cast<StampFileRecord&> (other)))
    , preview (std::move (other.preview))
    , previewDirty (other.previewDirty)
{
    // A moved-from record is only valid, not necessarily empty, so it is reset explicitly.
    static_cast<StampFileRecord&> (other) = StampFileRecord();
    other.preview = juce::Image();
    other.previewDirty = true;
}

SavedStamp& SavedStamp::operator= (SavedStamp&& other) noexcept
{
    // Without this test, a self-assignment would end with the stamp resetting its own record and
    // preview.
    if (this != &other)
    {
        static_cast<StampFileRecord&> (*this) = std::move (static_cast<StampFileRecord&> (other));
        preview = std::move (other.preview);
        previewDirty = other.previewDirty;
        static_cast<StampFileRecord&> (other) = StampFileRecord();
        other.preview = juce::Image();
        other.previewDirty = true;
    }

    return *this;
}

SavedStamp SavedStamp::fromNotes (const std::vector<NoteData>& sourceNotes)
{
    SavedStamp stamp;

    if (sourceNotes.empty())
        return stamp;

    // The minima need a full pass before any offset can be worked out. Notes at beat 4.0, pitch 64
    // and beat 5.5, pitch 60 get the offsets 0 and 4, then 1.5 and 0.
    int lowestPitch = std::numeric_limits<int>::max();
    double earliestStart = std::numeric_limits<double>::max();

    for (const auto& note : sourceNotes)
    {
        lowestPitch = std::min (lowestPitch, note.pitch);
        earliestStart = std::min (earliestStart, note.start);
    }

    stamp.notes.reserve (sourceNotes.size());

    for (const auto& note : sourceNotes)
    {
        StampNote s;
        s.beatOffset = note.start - earliestStart;
        s.pitchOffset = note.pitch - lowestPitch;
        s.microPitch = note.micro;
        s.lengthBeats = note.length;
        s.velocity = note.velocity;
        s.pitchPoints = bakedPitchCurve (note);

        auto lanes = bakedLanes (note);
        s.pressure = std::move (lanes.pressurePoints);
        s.slide = std::move (lanes.slidePoints);
        s.pan = std::move (lanes.panPoints);
        stamp.notes.push_back (std::move (s));
    }

    stamp.createdDate = makeStampDate();
    stamp.updateDerived();
    return stamp;
}

void SavedStamp::updateDerived()
{
    updateBounds();

    // Without notes the flag keeps its value, and a picture cached earlier stays until
    // renderPreview drops it.
    if (! notes.empty())
        previewDirty = true;
}

// Draws on every call without looking at previewDirty; testing the flag is up to the caller.
void SavedStamp::renderPreview (int width, int height)
{
    if (notes.empty())
    {
        preview = juce::Image();
        previewDirty = false;
        return;
    }

    width = std::max (1, width);
    height = std::max (1, height);
    preview = juce::Image (juce::Image::ARGB, width, height, true, juce::NativeImageType());
    juce::Graphics g (preview);
    g.fillAll (juce::Colour (stampPreviewBackground));

    const auto accent = juce::Colour (getThemeManager().getCurrentTheme().accent);
    const auto outline =
        juce::Colour::fromRGBA (lightenedChannel (accent.getRed()), lightenedChannel (accent.getGreen()),
                                lightenedChannel (accent.getBlue()), accent.getAlpha());

    // A stamp of almost no length is scaled as one beat, which keeps the divisions by span away
    // from zero.
    const double span = totalBeats < 0.01 ? 1.0 : totalBeats;
    // Pitch curves can bend outside the range of the note offsets, so the range is widened by
    // sampling each curve at 21 even steps from 0 to 1.
    double hi = (double) pitchSpan;
    double lo = 0.0;

    for (const auto& note : notes)
    {
        if (note.pitchPoints.empty())
        {
            hi = std::max (hi, (double) note.pitchOffset);
            lo = std::min (lo, (double) note.pitchOffset);
            continue;
        }

        for (int i = 0; i <= 20; ++i)
        {
            const double v = note.pitchOffset + evalPitchCurve (note.pitchPoints, i / 20.0);
            hi = std::max (hi, v);
            lo = std::min (lo, v);
        }
    }

    // With lo 0, hi 3 and a height of 106, there are 4 rows, areaH is 100 and a bar is 20 high.
    // yOf gives 90.5 for offset 0 and 15.5 for offset 3, as y grows downwards.
    const double rows = std::max (1.0, hi - lo + 1.0);
    const double areaW = width - 6.0;
    const double areaH = height - 6.0;
    const double rh = std::max (2.0, areaH / (rows + 1.0));
    const auto yOf = [&] (double v) { return (areaH + 3.0) - (v - lo + 0.5) / rows * areaH; };

    for (const auto& note : notes)
    {
        // The 3 is the left margin. At a width of 206 and a span of 4 beats, a one-beat note at
        // beat 1 starts at x 53 and is 50 wide; very short notes still get 2 pixels.
        const double x = note.beatOffset / span * areaW + 3.0;
        const double w = std::max (2.0, note.lengthBeats / span * areaW);

        if (note.pitchPoints.empty())
        {
            const juce::Rectangle<float> bar ((float) x, (float) (yOf (note.pitchOffset) - rh / 2.0), (float) w,
                                              (float) rh);
            g.setColour (accent);
            g.fillRoundedRectangle (bar, 1.5f);
            g.setColour (outline);
            g.drawRoundedRectangle (bar, 1.5f, 0.5f);
            continue;
        }

        // About one segment per 2 pixels, so a band 50 wide gets 25, and never fewer than 8.
        const int n = std::max (8, (int) (w / 2.0));
        juce::Path band;

        for (int j = 0; j <= n; ++j)
        {
            const double t = (double) j / n;
            const auto px = (float) (x + t * w);
            const auto py = (float) (yOf (note.pitchOffset + evalPitchCurve (note.pitchPoints, t)) - rh / 2.0);

            if (j == 0)
                band.startNewSubPath (px, py);
            else
                band.lineTo (px, py);
        }

        // The lower edge runs back from right to left, so that the path encloses the band instead
        // of crossing itself.
        for (int j = n; j >= 0; --j)
        {
            const double t = (double) j / n;
            band.lineTo ((float) (x + t * w),
                         (float) (yOf (note.pitchOffset + evalPitchCurve (note.pitchPoints, t)) + rh / 2.0));
        }

        band.closeSubPath();
        g.setColour (accent);
        g.fillPath (band);
        g.setColour (outline);
        g.strokePath (band, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    previewDirty = false;
}

} // namespace velmora::ui

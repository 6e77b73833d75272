/*
 * Builds a unison by copying one note per voice and moving each copy's pitch by its own offset.
 * unisonOffsets lays out the spread; makeUnisonNotes then sends each copy through
 * offsetWholeVoice, which shifts curve and LFOs evenly, or through shapeVoice, which scales the
 * shift by the depth envelope and refits the LFOs to the changed points.
 */
#include "model/tools/UnisonEngine.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::vector<double> unisonOffsets (int voices, double detune)
{
    std::vector<double> offsets;
    if (voices < 2)
        return offsets;

    offsets.reserve ((std::size_t) voices);

    if (voices % 2 == 1)
    {
        // Five voices over 0.2 have two steps a side: -0.2, -0.1, 0, 0.1, 0.2.
        const int k = (voices - 1) / 2;
        for (int i = k; i >= 1; --i)
            offsets.push_back (-detune * i / k);
        offsets.push_back (0.0);
        for (int i = 1; i <= k; ++i)
            offsets.push_back (detune * i / k);
    }
    else
    {
        const int m = voices / 2;
        // Four voices over 0.3 give -0.3, -0.1, 0.1, 0.3: even steps without a centre voice.
        const double b = voices - 1;
        for (int i = m; i >= 1; --i)
            offsets.push_back (-detune * (2 * i - 1) / b);
        for (int i = 1; i <= m; ++i)
            offsets.push_back (detune * (2 * i - 1) / b);
    }

    return offsets;
}

namespace
{
void offsetWholeVoice (NoteData& voice, double offset)
{
    // A note without pitch points has nothing to shift, so it gets a flat line at the offset.
    if (voice.pitchPoints.empty())
    {
        voice.pitchPoints.emplace_back (0.0, offset);
        voice.pitchPoints.emplace_back (1.0, offset);
    }
    else
    {
        for (auto& p : voice.pitchPoints)
            p.value += offset;
    }

    for (auto& lfo : voice.lfos)
    {
        lfo.p0 += offset;
        lfo.p1 += offset;
        // The rendered points take the same shift as the LFO's own values, so the two stay in
        // step.
        for (auto& p : lfo.renderedPoints)
            p.value += offset;
    }
}

CurvePoint envelopePoint (const CurvePoint& e, double value, double offset)
{
    CurvePoint p (e.t, value);
    if (e.hasHandles())
    {
        p.setInX (e.inX());
        p.setOutX (e.outX());
        // The envelope's handle heights belong to a depth of 0..1, so they scale with the offset
        // as the values do; a negative offset mirrors them.
        p.setInY (e.inY() * offset);
        p.setOutY (e.outY() * offset);
        p.setBroken (e.isBroken());
    }
    return p;
}

// Needs the final, sorted pitch points: the LFOs are anchored to them first, and leftover end
// offsets are cleared before the refresh reads the list.
void refitVoiceLfos (NoteData& voice)
{
    voice.reanchorPitchLfos();
    const int count = (int) voice.pitchPoints.size();

    // Only an LFO that follows its end keeps an end offset (those get theirs anew); the others carry none
    for (auto& lfo : voice.lfos)
        if (! lfoFollowsEnd (lfo, count))
            lfo.followOffset = 0.0;

    refreshPitchLfoList (voice.pitchPoints, voice.lfos.edit());
}

void shapeVoice (NoteData& voice, const NoteData& source, double offset, const CurvePointList& envelope)
{
    const auto depthAt = [&envelope] (double t) { return std::clamp (evalPitchCurve (envelope, t), 0.0, 1.0); };

    if (voice.pitchPoints.empty())
    {
        for (const auto& e : envelope)
            voice.pitchPoints.push_back (envelopePoint (e, std::clamp (e.value, 0.0, 1.0) * offset, offset));
    }
    else
    {
        for (auto& p : voice.pitchPoints)
            p.value += depthAt (p.t) * offset;

        for (const auto& e : envelope)
        {
            if (e.t <= 0.001 || e.t >= 0.999)
                continue;

            // The search includes envelope points added earlier in this loop, so two close ones do
            // not both go in.
            const bool taken = std::any_of (voice.pitchPoints.begin(), voice.pitchPoints.end(),
                                            [&e] (const CurvePoint& p) { return std::abs (p.t - e.t) <= 0.005; });
            if (taken)
                continue;

            // Read from the source's curve, because the voice's points already carry the offset
            // and would count it twice.
            const double value = evalPitchCurve (source.pitchPoints, e.t) + std::clamp (e.value, 0.0, 1.0) * offset;
            voice.pitchPoints.push_back (envelopePoint (e, value, offset));
        }

        sortByT (voice.pitchPoints);
    }

    refitVoiceLfos (voice);
}
} // namespace

std::vector<NoteData> makeUnisonNotes (const NoteData& source, int voices, double detune,
                                       const CurvePointList& depthEnvelope)
{
    if (voices < 2 || detune < 0.0001)
        return { source };

    std::vector<NoteData> result;
    for (const double offset : unisonOffsets (voices, detune))
    {
        NoteData voice = source;
        // At offset 0 an envelope has nothing to scale, so the centre voice takes the plain path
        // and gains no envelope points.
        const bool centre = std::abs (offset) < 0.0001;

        if (depthEnvelope.empty() || centre)
            offsetWholeVoice (voice, offset);
        else
            shapeVoice (voice, source, offset, depthEnvelope);

        result.push_back (std::move (voice));
    }

    return result;
}

} // namespace velmora::model

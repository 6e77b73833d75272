/*
 * Turns the LFO window's settings into the LFO to render, its read-outs and labels, and reads
 * typed text back into checked values. The tooltip and the rate texts go through planCycles, so
 * they agree on how the speed curve changes the cycle count. SettingsHistory is the part that
 * keeps state between calls: commit records a change, and step commits first and then moves
 * between recorded states. Preset cards come from a JSON file, with defaults for missing numbers
 * and a thumbnail sampled from the curves.
 */
#include "ui/tools/LfoDialogModel.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapeFiles.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace lfowindow
{
NoteLfo buildLfo (const Settings& s)
{
    NoteLfo lfo;
    lfo.t0 = s.t0;
    lfo.t1 = s.t1;
    lfo.p0 = s.p0;
    lfo.p1 = s.p1;
    lfo.ai0 = lfo.ai1 = -1;
    lfo.cycles = s.cycles;
    lfo.depth = s.depth;
    lfo.tied = s.tied;
    // A stored follow choice takes effect only while followAllowed and tied are both set; s.follow
    // itself is left as it is.
    lfo.followEnd = s.followAllowed && s.tied && s.follow;
    lfo.perp = s.perp;
    lfo.speedAnchor = s.speedAnchor;
    lfo.shape = s.shape;
    lfo.depthEnv = s.depthEnv;
    lfo.speedEnv = s.speedEnv;
    return lfo;
}

CyclePlan planCycles (const Settings& s)
{
    const auto plan = integrateSpeedEnvelope (s.cycles, s.speedAnchor, s.speedEnv);
    return { plan.baseCycles, plan.effectiveCycles };
}

juce::String cyclesTooltip (const Settings& s)
{
    const auto plan = planCycles (s);

    // A difference of 0.01 or less counts as unchanged. With 4 cycles set and 3.2 effective, the
    // text starts "About 3.2 cycles".
    if (std::abs (plan.effective - s.cycles) > 0.01)
        return "About " + juce::String (plan.effective, 1)
               + " cycles after the SPEED curve. Type a number or e.g. 5hz.";

    return "Type a number of cycles, or a rate like 5hz.";
}

juce::String sameSpeedRateLabel (const Settings& s)
{
    // The floor keeps the division finite when the span is empty. A base of 4 cycles over 4 beats
    // reads 1.00 / beat.
    const double beats = std::max ((s.t1 - s.t0) * s.noteBeats, 0.001);
    return juce::String::fromUTF8 ("\xc2\xb7 ") + juce::String (planCycles (s).base / beats, 2) + " / beat";
}

juce::String rateText (const Settings& s, double multiplier)
{
    double span = s.t1 - s.t0;

    // The negated test also catches NaN, which a plain "less than" would let through; the tests on
    // beats and multiplier below work the same way.
    if (! (span >= 0.001))
        span = 1.0;

    double beats = span * s.noteBeats;

    if (! (beats >= 0.001))
        beats = 1.0;

    if (! (multiplier > 0.001))
        return "0 Hz";

    const double base = planCycles (s).base;
    // With 4 base cycles over 4 beats at 120 BPM, this is 4 * 60 / 120 = 2 seconds, so a
    // multiplier of 1 reads 2.00 Hz and 1.00 cy/beat.
    const double seconds = beats * 60.0 / std::max (s.tempoBpm, 1.0);
    const double hz = base / seconds * multiplier;
    const double perBeat = base / beats * multiplier;
    auto text = juce::String (hz, 2) + " Hz  (" + juce::String (perBeat, 2) + " cy/beat)";

    if (s.engineCapHz > 0.0 && hz > s.engineCapHz)
        text << "  |  over ~" << juce::String ((juce::int64) s.engineCapHz) << " Hz engine cap";

    return text;
}

double engineCapHz (double sampleRate, int blockSize)
{
    if (! (sampleRate > 0.0) || blockSize <= 0)
        return 0.0;

    // At 48000 Hz and blocks of 512 this is 48000 * 16 / 512 / 6 = 250 Hz. The 0 returned above
    // makes rateText leave out its cap note.
    return sampleRate * 16.0 / blockSize / 6.0;
}

std::optional<double> parseCyclesEntry (const juce::String& text, const Settings& s)
{
    const auto trimmed = text.trim();
    // Unreadable text becomes 0, which the lower limit of 0.1 below turns into nothing.
    double cycles = readNumber (trimmed).value_or (0.0);

    // Rate times the span's seconds gives cycles: 5hz over 4 beats at 120 BPM is 5 * 4 * 60 / 120
    // = 10. The limits below apply to this result, not to the typed rate.
    if (trimmed.toLowerCase().endsWith ("hz"))
        cycles = cycles * std::max ((s.t1 - s.t0) * s.noteBeats, 0.0001) * 60.0 / std::max (s.tempoBpm, 1.0);

    if (! std::isfinite (cycles) || cycles < 0.1 || cycles > 1000.0)
        return std::nullopt;

    return cycles;
}

std::optional<double> parseDepthEntry (const juce::String& text)
{
    const double depth = readNumber (text.trim()).value_or (0.0);

    if (! std::isfinite (depth) || depth < 0.0 || depth > 48.0)
        return std::nullopt;

    return depth;
}

int gridLinesForDepth (double depth)
{
    int n = std::max ((int) std::lround (depth), 1);

    // The test for 32 must come before the one for 16, or 48 would be halved to 24 instead of
    // quartered to 12. Other results: 2 gives 4, 12 stays 12, 24 gives 12.
    if (n <= 4)
        n *= 2;
    else if (n > 32)
        n /= 4;
    else if (n > 16)
        n /= 2;

    return std::max (n, 2);
}

juce::String topLabelForDepth (double depth)
{
    return "+" + juce::String (std::max ((int) std::lround (depth), 1)) + " st";
}

juce::String bottomLabelForDepth (double depth)
{
    return "-" + juce::String (std::max ((int) std::lround (depth), 1)) + " st";
}

EndModeTexts endModeTexts (bool followAllowed)
{
    return { followAllowed ? "LAND - the wave eases onto the end anchor (click: Follow)"
                           : "LAND - the wave eases onto the end anchor (click: Step)",
             "FOLLOW - the end anchor moves to where the wave ends; the next segment starts there (click: Step)",
             "STEP - the wave keeps its own end, the anchor stays (click: Land)" };
}

int stepGridDivision (int value, bool up)
{
    static constexpr std::array<int, 9> table { 2, 3, 4, 6, 8, 12, 16, 24, 32 };
    int nearest = 0;

    // The strict comparison keeps the earlier entry on a tie: 5 is as far from 4 as from 6, so 4
    // is nearest, and a step goes up to 6 or down to 3.
    for (int i = 1; i < (int) table.size(); ++i)
        if (std::abs (table[(size_t) i] - value) < std::abs (table[(size_t) nearest] - value))
            nearest = i;

    const int next = nearest + (up ? 1 : -1);
    return table[(size_t) std::clamp (next, 0, (int) table.size() - 1)];
}

int scaledWidth (int uiScalePercent) { return (int) std::lround (uiScalePercent / 100.0 * 360.0); }

int scaledHeight (int uiScalePercent, bool multiTarget)
{
    return (int) std::lround (uiScalePercent / 100.0 * (multiTarget ? 385.0 : 359.0));
}

double nudgeStep (bool shift, bool command)
{
    if (shift)
        return 1.0 / 64.0;

    return command ? 0.25 : 0.125;
}

//==============================================================================
namespace
{
bool samePoints (const CurvePointList& a, const CurvePointList& b)
{
    // Passing both end iterators makes lists of different lengths unequal instead of reading past
    // the shorter one.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const CurvePoint& x, const CurvePoint& y)
                       {
                           return x.t == y.t && x.value == y.value && x.inX() == y.inX() && x.inY() == y.inY()
                                  && x.outX() == y.outX() && x.outY() == y.outY();
                       });
}
} // namespace

bool HistSnap::sameAs (const HistSnap& o) const
{
    return cycles == o.cycles && depth == o.depth && tied == o.tied && follow == o.follow && perp == o.perp
           && lfoMatchSpeed == o.lfoMatchSpeed && speedAnchor == o.speedAnchor && samePoints (shape, o.shape)
           && samePoints (depthEnv, o.depthEnv) && samePoints (speedEnv, o.speedEnv);
}

void SettingsHistory::commit (const HistSnap& snap)
{
    if (! taken)
    {
        current = snap;
        taken = true;
        return;
    }

    // Leaving here keeps redoList intact, so committing unchanged settings after an undo does not
    // lose the redo.
    if (snap.sameAs (current))
        return;

    // The state being left goes onto the list and snap becomes current, so current is the live
    // state and not an undo entry.
    undoList.push_back (current);

    if (undoList.size() > maxUndo)
        undoList.pop_front();

    redoList.clear();
    current = snap;
}

std::optional<HistSnap> SettingsHistory::step (const HistSnap& snap, bool undo)
{
    // Committing first makes an edit since the last commit undoable. Such an edit also clears
    // redoList, so a redo then returns nothing.
    commit (snap);
    auto& from = undo ? undoList : redoList;
    auto& to = undo ? redoList : undoList;

    if (from.empty() || ! taken)
        return std::nullopt;

    // After commits of A and then B, an undo moves B to redoList and makes A current. Once the
    // caller applies A, the next commit finds it equal and records nothing.
    to.push_back (current);
    current = from.back();
    from.pop_back();
    return current;
}
} // namespace lfowindow

//==============================================================================
namespace lfowindow
{
std::vector<float> presetThumbnail (double cycles, int speedAnchor, const CurvePointList& shape,
                                    const CurvePointList& depthEnv, const CurvePointList& speedEnv)
{
    constexpr int steps = 96;
    std::vector<double> phase ((size_t) steps + 1, 0.0);
    for (int k = 1; k <= steps; ++k)
    {
        // The speed is read at the middle of each step, so phase[k] approximates its integral up
        // to k / 96; a constant speed of 1 ends at 1.
        const double speed =
            speedEnv.empty() ? 1.0 : std::clamp (evaluatePointCurve (speedEnv, (k - 0.5) / steps), 0.01, 4.0);
        phase[(size_t) k] = phase[(size_t) k - 1] + speed / steps;
    }

    const auto plan = integrateSpeedEnvelope (cycles, speedAnchor, speedEnv);
    std::vector<float> samples ((size_t) steps + 1, 0.0f);
    if (shape.empty())
        return samples;

    for (int i = 0; i <= steps; ++i)
    {
        const double x = (double) i / steps;
        const double cyclePhase = plan.baseCycles * phase[(size_t) i] + plan.endPhaseOffset;
        // Subtracting the floor also wraps negative phases into the cycle: -0.25 becomes 0.75, and
        // 2.25 becomes 0.25.
        const double fraction = cyclePhase - std::floor (cyclePhase);
        const double depth = depthEnv.empty() ? 1.0 : std::clamp (evaluatePointCurve (depthEnv, x), 0.0, 1.0);
        const double v = std::clamp (evaluatePointCurve (shape, fraction) * depth, -1.0, 1.0);
        // std::clamp passes NaN through, so it is replaced by 0 here.
        samples[(size_t) i] = std::isfinite (v) ? (float) v : 0.0f;
    }
    return samples;
}

LfoPresetCard makeLfoPresetCard (const juce::File& file, int id)
{
    const auto parsed = shapefiles::readJsonFile (file);
    const auto number = [&parsed] (const char* key, double fallback)
    {
        // A number stored as text counts as missing and gives the fallback, as does one that is
        // not finite.
        const auto v = parsed.isObject() ? parsed.getProperty (key, {}) : juce::var();
        const double d = (v.isInt() || v.isInt64() || v.isDouble()) ? (double) v : fallback;
        return std::isfinite (d) ? d : fallback;
    };
    const auto curve = [&parsed] (const char* key, double lo, double hi)
    { return parsed.isObject() ? shapefiles::readCurve (parsed.getProperty (key, {}), lo, hi) : CurvePointList {}; };

    const double cycles = number ("cycles", 4.0), depth = number ("depth", 2.0), beats = number ("noteBeats", 0.0);
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // The cast drops the fraction, so 1.9 gives 1.
    const int anchor = (int) std::clamp (number ("speedAnchor", 0.0), 0.0, 2.0);

    LfoPresetCard card;
    card.id = id;
    card.name = file.getFileNameWithoutExtension();
    card.subtitle = juce::String (cycles, 1) + " cyc | " + juce::String (depth, 1) + " st";
    if (beats > 0.0)
        card.subtitle << "  |  " << juce::String (beats, 1) << " beats";
    card.thumbnail = presetThumbnail (cycles, anchor, curve ("shape", -1.0, 1.0), curve ("depthEnv", 0.0, 1.0),
                                      curve ("speedEnv", 0.0, 1.0));
    return card;
}
} // namespace lfowindow

} // namespace velmora::ui

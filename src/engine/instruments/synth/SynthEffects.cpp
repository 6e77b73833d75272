/*
 * Turns editable effect items into the ready-to-run form that the audio thread reads. An added
 * item starts with the defaults of its type. A build then walks both lists, limits the raw
 * parameters and converts shaper settings into gains and two lookup tables, so this costly work is
 * finished before publishing. The result is a fixed grid of slots, and a slot without a working
 * effect keeps the type none.
 */
#include "engine/instruments/synth/SynthEffects.h"

#include "engine/instruments/synth/FunctionCurve.h"
#include "engine/instruments/synth/ShaperCurves.h"
#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using ParamSet = std::array<float, numSynthEffectParams>;

// Through prepareShaper these give 12 dB of drive (36 / 3), no bias, no tilt, full mix and 0 dB of
// output (30 x 0.8 - 24).
constexpr ParamSet shaperDefaults { { 1.0f / 3.0f, 0.5f, 0.5f, 1.0f, 0.8f, 0.0f, 0.0f, 0.0f } };
constexpr ParamSet reverbDefaults { { 0.5f, 0.5643f, 0.4f, 0.1414f, 1.0f, 0.3f, 1.0f, 0.0f } };
constexpr ParamSet otherDefaults { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } };

const ParamSet& defaultsOf (int type) noexcept
{
    if (type == toInt (SynthEffectType::shaper))
        return shaperDefaults;

    return type == toInt (SynthEffectType::reverb) ? reverbDefaults : otherDefaults;
}

bool listAccepts (int list, int type) noexcept
{
    if (list == 0)
        return type == toInt (SynthEffectType::shaper) || type == toInt (SynthEffectType::type2);

    return list == 1 && type >= toInt (SynthEffectType::shaper) && type <= toInt (SynthEffectType::reverb);
}

// Takes -100 dB and below as true silence; 12 dB gives about 3.98 and -9 dB about 0.355.
float decibelsToGain (double db) noexcept { return db <= -100.0 ? 0.0f : (float) std::pow (10.0, db / 20.0); }

/** Raw parameters as the audio thread may use them: 0..1, with a type's default for a value a damaged
    state left non-finite.
*/
ParamSet sanitisedParams (const SynthEffectItem& item) noexcept
{
    const auto& defaults = defaultsOf (item.type);
    ParamSet p;

    // The finite test comes first because std::clamp passes a NaN through unchanged.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = std::isfinite (item.p[i]) ? std::clamp (item.p[i], 0.0f, 1.0f) : defaults[i];

    return p;
}

void prepareShaper (PreparedSynthEffect& out, const SynthEffectItem& item, const ParamSet& p)
{
    out.type = toInt (SynthEffectType::shaper);
    // The raw values stay beside the derived gains because computeShaperParams adds modulation to
    // them.
    out.p = p;
    out.mode = item.mode;
    out.driveGain = decibelsToGain (36.0 * p[0]);
    out.bias = p[1] - 0.5f;

    // g runs from -1 to 1 and moves the two bands in opposite directions: p2 = 0.75 gives g = 0.5,
    // so -4.5 dB low and +4.5 dB high.
    const double g = 2.0 * (p[2] - 0.5);
    out.lowGain = decibelsToGain (-9.0 * g);
    out.highGain = decibelsToGain (9.0 * g);
    out.mix = std::clamp (p[3], 0.0f, 1.0f);
    out.outputGain = decibelsToGain (30.0 * p[4] - 24.0);

    constexpr int last = synthShaperTableSize - 1;

    // Entry j stands for the input 2j / last - 1, so the first entry is f (-1) and the last f (1).
    for (int j = 0; j < synthShaperTableSize; ++j)
    {
        const double v = evaluatePointCurve (item.curve, (double) j / last);
        out.table[(size_t) j] = std::isfinite (v) ? (float) std::clamp (v, -1.0, 1.0) : 0.0f;
    }

    out.integral[0] = 0.0f;

    // Trapezoid rule: neighbouring entries lie 2 / last apart, since the input spans -1..1. A
    // table filled with 1 would therefore integrate to about 2 at the end.
    for (int j = 1; j < synthShaperTableSize; ++j)
        out.integral[(size_t) j] = out.integral[(size_t) j - 1]
                                   + (out.table[(size_t) j - 1] + out.table[(size_t) j]) * 0.5f * 2.0f / (float) last;

    out.endHigh = out.table[(size_t) last];
    out.endLow = out.table[0];
    out.integralHigh = out.integral[(size_t) last];
}
} // namespace

//==============================================================================
void resetSynthEffectItem (SynthEffectItem& item, int type)
{
    item.type = type;
    item.enabled = true;
    item.p = defaultsOf (type);
    item.mode = type == toInt (SynthEffectType::reverb) ? 1 : 0;
    // An item that changes its type must not keep the old shape. Only a shaper gets a new one, as
    // a build skips a shaper with fewer than two points.
    item.curve.clear();

    if (type == toInt (SynthEffectType::shaper))
        item.curve = sampleFunctionToCurve (defaultShaperCurve, 5);
}

int addSynthEffectItem (SynthEffectLists& lists, int list, int type)
{
    // Also the bounds check for the index below, since any list other than 0 and 1 is refused.
    if (! listAccepts (list, type))
        return -1;

    auto& items = lists.lists[(size_t) list];

    if ((int) items.size() >= maxSynthEffectItems)
        return -1;

    SynthEffectItem item;
    resetSynthEffectItem (item, type);
    items.push_back (std::move (item));
    return (int) items.size() - 1;
}

void clearSynthEffectLists (SynthEffectLists& lists) noexcept
{
    for (auto& items : lists.lists)
        items.clear();
}

void buildSynthEffectConfig (SynthEffectConfig& config, const SynthEffectLists& lists)
{
    // The limit keeps longer lists inside the fixed slots. Disabled items still count, so a
    // configuration holding nothing else is not empty.
    config.count0 = std::min ((int) lists.lists[0].size(), maxSynthEffectItems);
    config.count1 = std::min ((int) lists.lists[1].size(), maxSynthEffectItems);
    config.sendIndex = -1;

    for (int list = 0; list < numSynthEffectLists; ++list)
    {
        const int count = list == 0 ? config.count0 : config.count1;

        for (int index = 0; index < maxSynthEffectItems; ++index)
        {
            auto& out = config.items[(size_t) (list * maxSynthEffectItems + index)];
            // Cleared before any of the skips below, so a reused config keeps no effect from an
            // earlier build.
            out = PreparedSynthEffect();

            if (index >= count)
                continue;

            const auto& item = lists.lists[(size_t) list][(size_t) index];

            if (! item.enabled)
                continue;

            const auto p = sanitisedParams (item);

            if (item.type == toInt (SynthEffectType::reverb) && list == 1)
            {
                out.type = toInt (SynthEffectType::reverb);
                out.mode = std::clamp (item.mode, 0, 3);
                out.p = p;

                // The first enabled reverb wins: with a shaper, a disabled reverb and an enabled
                // reverb in list 1, sendIndex becomes 2.
                if (config.sendIndex < 0)
                    config.sendIndex = index;
            }
            else if (item.type == toInt (SynthEffectType::shaper) && item.curve.size() >= 2)
            {
                prepareShaper (out, item, p);
            }
        }
    }
}

const SynthEffectConfig* publishSynthEffectConfig (SynthEffectConfigExchange& exchange, const SynthEffectLists& lists)
{
    if (lists.lists[0].empty() && lists.lists[1].empty())
    {
        exchange.publish (nullptr);
        return nullptr;
    }

    auto config = std::make_unique<SynthEffectConfig>();
    buildSynthEffectConfig (*config, lists);
    // Taken before the move, which leaves config null; the returned pointer does not own the
    // configuration.
    const SynthEffectConfig* published = config.get();
    exchange.publish (std::move (config));
    return published;
}

} // namespace velmora::engine

#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/sequence/SnapshotExchange.h"
#include "model/notes/types/CurvePoint.h"

#include <array>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The built-in synth's effects: two lists of at most six items each. List 0 holds the insert effects
    that every voice runs on its own signal; list 1 is the master chain that the engine runs on the
    mixed output. The lists are edited on the message thread and turned into a SynthEffectConfig with
    prepared tables, which the audio thread reads through a SynthEffectConfigExchange.

    Only two types do work: the shaper (0), a curve waveshaper with drive, bias, tilt and mix that runs
    at twice the rate with anti-derivative anti-aliasing, and the reverb (4), which belongs in list 1
    and may take the send signal that the voices write. Types 1..3 are stored but do nothing.
*/
enum class SynthEffectType
{
    none = -1, ///< a prepared item that does nothing
    shaper = 0,
    type1 = 1,
    type2 = 2,
    type3 = 3,
    reverb = 4
};

constexpr int numSynthEffectLists = 2;
constexpr int maxSynthEffectItems = 6;
constexpr int numSynthEffectParams = 8;
constexpr int synthShaperTableSize = 2048;

/** The modulation values of one effect list for one voice: six items of eight values, indexed
    item * numSynthEffectParams + parameter. The voices' modulation routes write them.
*/
using SynthEffectListModulation = std::array<float, maxSynthEffectItems * numSynthEffectParams>;

//==============================================================================
/** One effect as the user edits it.

    Raw parameters are 0..1. Shaper: p0 drive (0..36 dB), p1 bias (p1 - 0.5), p2 tilt
    (g = 2 (p2 - 0.5)), p3 mix, p4 output level (30 p4 - 24 dB). Reverb: p0 size, p1 decay
    (0.1 x 300^p1 s), p2 damping, p3 pre-delay (500 p3^2 ms), p4 width, p5 dry/wet (equal power),
    p6 the send level of each voice. The shaper's curve runs over t 0..1 (input -1..1) with values
    -1..1; mode is the reverb's algorithm.
*/
struct SynthEffectItem
{
    int type = toInt (SynthEffectType::shaper);
    bool enabled = true;
    std::array<float, numSynthEffectParams> p { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } };
    CurvePointList curve;
    int mode = 0;
};

/** The two lists of the engine. */
struct SynthEffectLists
{
    std::array<std::vector<SynthEffectItem>, numSynthEffectLists> lists;
};

/** Gives an item the defaults of a type (and enables it). Shaper: p = (1/3, 0.5, 0.5, 1, 0.8, 0, 0,
    0), mode 0 and a five-point curve of tanh (2x) / tanh (2). Reverb: p = (0.5, 0.5643, 0.4, 0.1414,
    1, 0.3, 1, 0), mode 1 (about 2.5 s of decay and 10 ms of pre-delay). Other types: every
    parameter 0.5, mode 0, no curve.
*/
void resetSynthEffectItem (SynthEffectItem& item, int type);

/** Appends an item with the defaults of its type and returns its position, or -1 when the list is
    not 0 or 1, is full, or does not take the type (list 0 takes types 0 and 2, list 1 types 0..4).
*/
int addSynthEffectItem (SynthEffectLists& lists, int list, int type);

/** Empties both lists. */
void clearSynthEffectLists (SynthEffectLists& lists) noexcept;

//==============================================================================
/** One item as the audio thread runs it. */
struct PreparedSynthEffect
{
    int type = toInt (SynthEffectType::none);
    float driveGain = 1.0f, bias = 0.0f, lowGain = 1.0f, highGain = 1.0f, mix = 1.0f, outputGain = 1.0f;
    std::array<float, numSynthEffectParams> p {};
    int mode = 0;

    /** The shape f over input -1..1, and its running integral F from -1. */
    std::array<float, synthShaperTableSize> table {};
    std::array<float, synthShaperTableSize> integral {};

    /** f (1), f (-1) and F (1). */
    float endHigh = 1.0f, endLow = -1.0f, integralHigh = 0.0f;
};

/** One prepared snapshot of both lists. Immutable once handed to the audio thread. */
struct SynthEffectConfig
{
    /** Both lists empty, no send, every item doing nothing. */
    SynthEffectConfig() = default;

    int count0 = 0, count1 = 0;
    int sendIndex = -1; ///< position in list 1 of the first reverb, -1 without one

    /** List 0's items, then list 1's. */
    std::array<PreparedSynthEffect, numSynthEffectLists * maxSynthEffectItems> items;

    const PreparedSynthEffect& item (int list, int index) const noexcept
    {
        return items[(size_t) (list * maxSynthEffectItems + index)];
    }

    bool isEmpty() const noexcept { return count0 == 0 && count1 == 0; }
};

/** Fills config from the lists (message thread: it builds every shaper's tables).

    An item that is disabled, a reverb in list 0, types 1..3 and a shaper with fewer than two curve
    points are prepared as doing nothing. A raw parameter outside 0..1 is clamped and one that is not
    finite takes its type's default; curve values are clamped to -1..1.
*/
void buildSynthEffectConfig (SynthEffectConfig& config, const SynthEffectLists& lists);

//==============================================================================
/** The five working parameters of a shaper. */
struct ShaperParams
{
    float driveGain = 1.0f, bias = 0.0f, lowGain = 1.0f, highGain = 1.0f, mix = 1.0f;
};

/** The running state of one shaper on one channel. */
struct ShaperChannelState
{
    bool first = true;
    double previousInput = 0.0, previousIntegral = 0.0;
    std::array<double, 4> driven {}; ///< the last four driven inputs, newest first
    std::array<double, 7> twiceRate {}; ///< the last seven twice-rate shaped values, newest first
    double dcInput = 0.0, dcOutput = 0.0;
    double toneLowPass = 0.0;
    std::array<float, 3> dry {}; ///< the last three inputs, newest first

    void reset() noexcept { *this = ShaperChannelState(); }
};

/** f (x) with linear interpolation; x at or beyond +-1 gives the end values. */
double shaperTableLookup (const PreparedSynthEffect& item, double x) noexcept;

/** The prepared working parameters, or, when modulation (the item's eight values) is given and
    m0..m3 are not all 0, each one with a non-zero value worked out again from its raw parameter
    plus the modulation. Non-finite modulation counts as 0.
*/
ShaperParams computeShaperParams (const PreparedSynthEffect& item, const float* modulation) noexcept;

/** The anti-aliased shaped value of x: the difference quotient of the integral F between the
    previous input and x, or the table at their midpoint when they lie within 0.001 (and the plain
    table on the state's first call).
*/
double shaperAntiderivative (const PreparedSynthEffect& item, ShaperChannelState& state, double x) noexcept;

/** One sample through the shaper: drive and bias, two twice-rate shaped values, decimation, DC
    blocker, tilt around 800 Hz, output level, and a mix with the input delayed by the shaper's own
    three samples. Non-finite input counts as 0; a state that stops being finite starts again.
*/
float processShaper (const PreparedSynthEffect& item, const ShaperParams& params, ShaperChannelState& state, float x,
                     float toneCoefficient) noexcept;

//==============================================================================
/** Hands prepared configurations from the message thread to the audio thread. The message thread
    publishes a freshly built configuration (none when both lists are empty) and frees the ones the
    audio thread can no longer read; the audio thread holds one for a whole block through a
    ScopedSynthEffectConfig and never sees a configuration that is being written.
*/
using SynthEffectConfigExchange = SnapshotExchange<SynthEffectConfig>;

/** Message thread: builds a configuration of the lists and publishes it, or publishes none when both
    lists are empty. Returns the configuration now published (null for none).
*/
const SynthEffectConfig* publishSynthEffectConfig (SynthEffectConfigExchange& exchange, const SynthEffectLists& lists);

/** Audio thread: holds the published configuration for the life of the object (one block). */
class ScopedSynthEffectConfig
{
public:
    explicit ScopedSynthEffectConfig (SynthEffectConfigExchange& e) noexcept
        : exchange (e)
    {
        config = exchange.acquire (slot);
    }

    ~ScopedSynthEffectConfig() { exchange.release (slot); }

    /** The configuration of this block, or null when none is published. */
    const SynthEffectConfig* get() const noexcept { return config; }

private:
    SynthEffectConfigExchange& exchange;
    const SynthEffectConfig* config = nullptr;
    int slot = -1;

    ScopedSynthEffectConfig (const ScopedSynthEffectConfig&) = delete;
    ScopedSynthEffectConfig& operator= (const ScopedSynthEffectConfig&) = delete;
};

} // namespace velmora::engine

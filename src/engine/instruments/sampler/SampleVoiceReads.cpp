/*
 * Turns a fractional playback position into one stereo value, silent outside the range from 0 up
 * to plan.limit. readAt picks one of three paths from mipLevel and the loop; each path gathers
 * four neighbours per channel, j - 1 to j + 2, and interpolates between the middle two. Loops are
 * honoured by wrapping each neighbour's index, so the curve runs smoothly over the seam. sample
 * must be set, and the plan must belong to the current mipLevel, because its scale and loop bounds
 * are in that level's samples.
 */
#include "engine/instruments/sampler/SampleVoice.h"

#include <algorithm>
#include <cmath>

// The three sample reads of SampleVoice: direct, looped (with the forward loop's crossfade region) and
// band-limited. All read-only and allocation-free.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** index wrapped into start .. end - 1 (end > start), as repeated adding or subtracting of the length. */
inline int64_t wrapInto (int64_t index, int64_t start, int64_t end) noexcept
{
    const int64_t length = end - start;
    // The remainder keeps the sign of the dividend, so an index before start needs the correction
    // below: with a loop of 100 .. 200, index 99 gives -1, then 99, and lands on 199.
    int64_t offset = (index - start) % length;

    if (offset < 0)
        offset += length;

    return start + offset;
}

inline float fetch (const float* data, int64_t index, int64_t length) noexcept
{
    // Neighbours beyond either end of the data read as silence, so the first and last samples need
    // no special case in the callers.
    return index >= 0 && index < length ? data[index] : 0.0f;
}

inline float interpolate (bool linear, const float (&y)[4], float t) noexcept
{
    if (linear)
        return y[1] + (y[2] - y[1]) * t;

    return cubicInterpolate (y[0], y[1], y[2], y[3], t);
}
} // namespace

SampleVoice::StereoValue SampleVoice::readAt (double readPosition, const BlockPlan& plan) const noexcept
{
    const double whole = std::floor (readPosition);

    if (whole < 0.0 || whole >= plan.limit)
        return {};

    if (mipLevel > 0)
        return readBandLimited (readPosition, plan);

    const auto j = (int64_t) whole;
    const float t = (float) (readPosition - whole);

    // The part before the loop is read directly; from loopStart on, neighbours wrap.
    if (sample->loops() && j >= (int64_t) sample->loopStart)
        return readLooped (j, t);

    return readDirect (j, t);
}

SampleVoice::StereoValue SampleVoice::readDirect (int64_t j, float t) const noexcept
{
    const auto& s = *sample;
    const bool linear = quality == Quality::linear;
    // A mono record, or one whose two channel pointers are equal, is interpolated once and its
    // value copied to the right.
    const bool stereo = s.numChannels >= 2 && s.channel1 != nullptr && s.channel1 != s.channel0;
    float l[4], r[4];

    for (int k = 0; k < 4; ++k)
    {
        l[k] = fetch (s.channel0, j - 1 + k, s.length);
        r[k] = stereo ? fetch (s.channel1, j - 1 + k, s.length) : l[k];
    }

    const float left = interpolate (linear, l, t);
    return { left, stereo ? interpolate (linear, r, t) : left };
}

SampleVoice::StereoValue SampleVoice::readLooped (int64_t j, float t) const noexcept
{
    const auto& s = *sample;
    const bool linear = quality == Quality::linear;
    const bool stereo = s.numChannels >= 2 && s.channel1 != nullptr && s.channel1 != s.channel0;
    const int64_t loopStart = s.loopStart;
    const int64_t loopEnd = s.loopEnd;

    const int fadeLength = s.loopMode == SampleData::LoopMode::forward ? s.loopCrossfade.getNumSamples() : 0;
    const float* fadeLeft = fadeLength > 0 ? s.loopCrossfade.getReadPointer (0) : nullptr;
    const float* fadeRight =
        fadeLength > 0 && s.loopCrossfade.getNumChannels() > 1 ? s.loopCrossfade.getReadPointer (1) : fadeLeft;
    float l[4], r[4];

    for (int k = 0; k < 4; ++k)
    {
        int64_t index = j - 1 + k;

        // At j == loopStart the left neighbour falls just before the loop and wraps to loopEnd -
        // 1, on the first pass as well.
        if (index >= loopEnd || index < loopStart)
            index = wrapInto (index, loopStart, loopEnd);

        if (fadeLength > 0 && index >= loopEnd - fadeLength)
        {
            // Maps the last fadeLength samples of the loop onto the crossfade buffer: with loopEnd
            // 1000 and a fade of 100, index 900 reads entry 0 and index 999 reads entry 99.
            const auto fadeIndex = index + fadeLength - loopEnd;
            l[k] = fadeLeft[fadeIndex];
            r[k] = fadeRight[fadeIndex];
        }
        else
        {
            l[k] = fetch (s.channel0, index, s.length);
            r[k] = stereo ? fetch (s.channel1, index, s.length) : l[k];
        }
    }

    const float left = interpolate (linear, l, t);
    return { left, stereo ? interpolate (linear, r, t) : left };
}

SampleVoice::StereoValue SampleVoice::readBandLimited (double readPosition, const BlockPlan& plan) const noexcept
{
    const auto& s = *sample;

    // levels[0] holds mip level 1, hence the - 1; a level that is not there gives silence.
    if (mipLevel < 1 || mipLevel > (int) s.levels.size() || s.levels[(size_t) (mipLevel - 1)] == nullptr)
        return {};

    const auto& level = *s.levels[(size_t) (mipLevel - 1)];
    const int64_t levelLength = level.getNumSamples();
    const int levelChannels = level.getNumChannels();

    if (levelChannels <= 0)
        return {};

    // Converts to the level's own samples: at mipLevel 1, position 1001 becomes 500.5, so j is 500
    // and t is 0.5.
    const double p = readPosition * plan.levelScale;
    const double whole = std::floor (p);
    const auto j = (int64_t) whole;
    const float t = (float) (p - whole);

    const bool loops = s.loops();
    const auto loopStart = plan.levelLoopStart;
    const auto loopEnd = plan.levelLoopEnd;

    const bool stereo = s.numChannels >= 2 && levelChannels >= 2;
    const float* left = level.getReadPointer (0);
    const float* right = level.getReadPointer (std::min (1, levelChannels - 1));
    float l[4], r[4];

    for (int k = 0; k < 4; ++k)
    {
        int64_t index = j - 1 + k;

        if (loops && index >= loopEnd)
            index = wrapInto (index, loopStart, loopEnd);

        l[k] = fetch (left, index, levelLength);
        r[k] = stereo ? fetch (right, index, levelLength) : l[k];
    }

    // Band-limited reads are cubic whatever quality says.
    const float value = cubicInterpolate (l[0], l[1], l[2], l[3], t);
    return { value, stereo ? cubicInterpolate (r[0], r[1], r[2], r[3], t) : value };
}

} // namespace velmora::engine

/*
 * Reduces the part of a sound in view to one low and one high value per drawn column, and skips
 * that work while the same request repeats. update compares its arguments with the stored key,
 * stores the new key and then sweeps the frames; the getters read the two arrays it fills. clear
 * spoils the key, so the next update sweeps again.
 */
#include "ui/instruments/WaveColumnCache.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{
bool WaveColumnCache::update (const engine::SampleData& sound, double viewStart, double viewLength, int columns,
                              Reading reading)
{
    columns = std::max (0, columns);

    // Addresses and the length are compared, not sample values: samples rewritten in place count
    // as unchanged until clear is called.
    if (keySound == &sound && keyData == sound.channel0 && keyLength == sound.length && keyStart == viewStart
        && keyViewLength == viewLength && keyColumns == columns && keyReading.bothChannels == reading.bothChannels
        && keyReading.maxFramesPerColumn == reading.maxFramesPerColumn)
        return false;

    keySound = &sound;
    keyData = sound.channel0;
    keyLength = sound.length;
    keyStart = viewStart;
    keyViewLength = viewLength;
    keyColumns = columns;
    keyReading = reading;
    lows.assign ((size_t) columns, 0.0f);
    highs.assign ((size_t) columns, 0.0f);

    const int n = sound.length;
    const float* first = sound.channel0;
    const float* second =
        reading.bothChannels && sound.numChannels >= 2 && sound.channel1 != nullptr ? sound.channel1 : nullptr;

    if (first == nullptr || n <= 0 || columns == 0)
        return true;

    for (int i = 0; i < columns; ++i)
    {
        // A view of 10 frames from 0 over 4 columns gives the ranges 0-2, 2-5, 5-7 and 7-10, end
        // excluded.
        const auto a = (int) std::floor (viewStart + (double) i * viewLength / columns);
        const auto b = (int) std::floor (viewStart + (double) (i + 1) * viewLength / columns);
        const int end = std::min (std::max (a + 1, b), n);
        // 1000 frames with a limit of 300 give a step of 3, so 334 frames are read.
        const int step = reading.maxFramesPerColumn > 0 ? std::max (1, (end - a) / reading.maxFramesPerColumn) : 1;
        float lo = 0.0f, hi = 0.0f;

        // Both channels in one sweep: their reads overlap in flight rather than each waiting for the memory.
        if (second != nullptr)
            for (int k = std::max (a, 0); k < end; k += step)
            {
                lo = std::min (lo, std::min (first[k], second[k]));
                hi = std::max (hi, std::max (first[k], second[k]));
            }
        else
            for (int k = std::max (a, 0); k < end; k += step)
            {
                lo = std::min (lo, first[k]);
                hi = std::max (hi, first[k]);
            }

        lows[(size_t) i] = lo;
        highs[(size_t) i] = hi;
    }

    return true;
}

void WaveColumnCache::clear() noexcept
{
    // The arrays keep their size and values; only the key is spoiled, as no sound has a null
    // address.
    keySound = nullptr;
    keyData = nullptr;
    keyLength = 0;
    keyColumns = 0;
    keyStart = keyViewLength = -1.0;
}

} // namespace velmora::ui

#pragma once

#include "engine/instruments/sampler/SampleData.h"

#include <algorithm>
#include <vector>

namespace velmora::ui
{
/**
    The lowest and highest sample value of each column of a waveform drawn over a view of a sound, kept while
    the sound, the view and the column count stay the same, so that a still view repaints without reading the
    sound again. Column i covers the frames from floor (start + i x length / columns) up to the next column's
    first frame (at least one frame); both extremes start at 0, so low <= 0 <= high.
*/
class WaveColumnCache
{
public:
    /** Which frames of a column are read. */
    struct Reading
    {
        bool bothChannels = false; ///< channel 1 as well as channel 0 (for a sound with two or more channels)
        int maxFramesPerColumn = 0; ///< a long column is read at an even stride of about this many frames; 0 reads all
    };

    /** Rebuilds the columns when the sound, the view, the column count or the reading differs from the last
        build; returns true when it did.
    */
    bool update (const engine::SampleData& sound, double viewStart, double viewLength, int columns, Reading reading);

    /** Forgets the last build: the next update rebuilds. */
    void clear() noexcept;

    int getNumColumns() const noexcept { return (int) lows.size(); }
    float getLow (int column) const noexcept { return lows[(size_t) column]; }
    float getHigh (int column) const noexcept { return highs[(size_t) column]; }
    /** The largest absolute value in the column. */
    float getPeak (int column) const noexcept { return std::max (-lows[(size_t) column], highs[(size_t) column]); }

private:
    const engine::SampleData* keySound = nullptr;
    const float* keyData = nullptr;
    int keyLength = 0;
    double keyStart = -1.0, keyViewLength = -1.0;
    int keyColumns = 0;
    Reading keyReading;
    std::vector<float> lows, highs;
};

} // namespace velmora::ui

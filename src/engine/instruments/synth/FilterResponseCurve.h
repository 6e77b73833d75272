#pragma once

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** filterResponseDb over one fixed list of frequencies, for graphs that draw many curves on the same axis: each
    frequency's warped value is computed once, and each curve computes the filter's tuning once. Every value equals
    filterResponseDb's for the same arguments, bit for bit.
*/
class FilterResponseCurve
{
public:
    FilterResponseCurve (std::vector<double> frequenciesHz, double sampleRate);

    /** The gain in dB at each frequency, in order, into `db` (resized to the frequencies' count). */
    void evaluate (int type, double cutoffHz, double resonance, std::vector<double>& db) const;

    const std::vector<double>& getFrequencies() const noexcept { return frequencies; }

private:
    std::vector<double> frequencies, warped;
    double rate;
};

} // namespace velmora::engine

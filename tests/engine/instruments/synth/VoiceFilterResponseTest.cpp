#include "engine/instruments/synth/FilterResponseCurve.h"
#include "engine/instruments/synth/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace voicefilterresponsetest
{
namespace
{
constexpr double responseRate = 48000.0;

/** The gain in dB that VoiceFilter gives a sine, from the RMS of its second half over the input's. */
double measuredResponseDb (int type, double cutoff, double resonance, double hz)
{
    VoiceFilter filter;
    filter.prepare (responseRate);
    filter.type = type;
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);

    constexpr int count = 48000;
    double inSum = 0.0, outSum = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const float x = (float) (0.1 * std::sin (juce::MathConstants<double>::twoPi * hz * i / responseRate));
        const float y = filter.processSample (x, 0);

        if (i >= count / 2)
        {
            inSum += (double) x * x;
            outSum += (double) y * y;
        }
    }

    return 10.0 * std::log10 (std::max (outSum, 1.0e-30) / inSum);
}

struct ResponsePoint
{
    int type;
    double cutoff, resonance, hz;
};

class FilterResponseDb : public ::testing::TestWithParam<ResponsePoint>
{
};

TEST_P (FilterResponseDb, MatchesWhatTheFilterPlays)
{
    const auto& p = GetParam();
    const double computed = filterResponseDb (p.type, p.cutoff, p.resonance, p.hz, responseRate);
    const double measured = measuredResponseDb (p.type, p.cutoff, p.resonance, p.hz);

    if (measured < -60.0)
        EXPECT_LT (computed, -55.0) << getFilterTypeLabel (p.type) << " at " << p.hz << " Hz";
    else
        EXPECT_NEAR (computed, measured, 0.3) << getFilterTypeLabel (p.type) << " at " << p.hz << " Hz";
}

std::vector<ResponsePoint> everyTypeAtSeveralFrequencies()
{
    std::vector<ResponsePoint> points;

    for (int type = 0; type < numFilterTypes; ++type)
        for (const double hz : { 110.0, 700.0, 1000.0, 2900.0, 11100.0 })
            for (const double resonance : { 0.0, 0.6 })
                if (! (type == toIndex (FilterType::notch) && hz == 1000.0)) // the notch's zero is exact there
                    points.push_back ({ type, 1000.0, resonance, hz });

    // Combs at a fractional period and a low cutoff, and the stages near the top of the range
    points.push_back ({ toIndex (FilterType::combPlus), 733.0, 0.8, 366.5 });
    points.push_back ({ toIndex (FilterType::combMinus), 733.0, 0.8, 733.0 });
    points.push_back ({ toIndex (FilterType::lowPass24), 15000.0, 0.9, 14000.0 });
    points.push_back ({ toIndex (FilterType::highPass24), 60.0, 0.3, 45.0 });
    return points;
}

INSTANTIATE_TEST_SUITE_P (EveryType, FilterResponseDb, ::testing::ValuesIn (everyTypeAtSeveralFrequencies()));

TEST (FilterResponseDbLimits, ResonancePeaksAndPassbandsAreWhereTheTypesSay)
{
    // Low-pass passes the bass at 0 dB, high-pass the treble; the band-pass peaks at 0 dB on its cutoff
    EXPECT_NEAR (filterResponseDb (toIndex (FilterType::lowPass12), 1000.0, 0.0, 20.0, 48000.0), 0.0, 0.01);
    EXPECT_NEAR (filterResponseDb (toIndex (FilterType::highPass12), 1000.0, 0.0, 20000.0, 48000.0), 0.0, 0.5);
    EXPECT_NEAR (filterResponseDb (toIndex (FilterType::bandPass12), 1000.0, 0.7, 1000.0, 48000.0), 0.0, 0.01);
    // Resonance 1 raises the low-pass at its cutoff to 1 / k = 10^1.8 / 2, about 25 dB
    EXPECT_NEAR (filterResponseDb (toIndex (FilterType::lowPass12), 1000.0, 1.0, 1000.0, 48000.0),
                 20.0 * std::log10 (std::pow (10.0, 1.8) / 2.0), 0.01);
}

TEST (FilterResponseDbLimits, OutOfRangeInputsGiveTheirDocumentedValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int lp = toIndex (FilterType::lowPass12);

    EXPECT_EQ (filterResponseDb (lp, 1000.0, 0.0, 24000.0, 48000.0), -120.0);
    EXPECT_EQ (filterResponseDb (lp, 1000.0, 0.0, 30000.0, 48000.0), -120.0);
    EXPECT_EQ (filterResponseDb (lp, 1000.0, 0.0, nan, 48000.0), -120.0);
    EXPECT_EQ (filterResponseDb (-1, 1000.0, 0.0, 500.0, 48000.0), 0.0);
    EXPECT_EQ (filterResponseDb (numFilterTypes, 1000.0, 0.0, 500.0, 48000.0), 0.0);
    // Cutoffs outside 20 .. min (0.49 rate, 20000) and resonances outside 0..1 are taken at the nearest end
    EXPECT_DOUBLE_EQ (filterResponseDb (lp, 5.0, 0.0, 100.0, 48000.0),
                      filterResponseDb (lp, 20.0, 0.0, 100.0, 48000.0));
    EXPECT_DOUBLE_EQ (filterResponseDb (lp, 30000.0, 0.0, 9000.0, 22050.0),
                      filterResponseDb (lp, 0.49 * 22050.0, 0.0, 9000.0, 22050.0));
    EXPECT_DOUBLE_EQ (filterResponseDb (lp, 900.0, 4.0, 900.0, 48000.0),
                      filterResponseDb (lp, 900.0, 1.0, 900.0, 48000.0));
    EXPECT_DOUBLE_EQ (filterResponseDb (lp, 900.0, nan, 900.0, 48000.0),
                      filterResponseDb (lp, 900.0, 0.0, 900.0, 48000.0));
    // A notch exactly on its cutoff and a high-pass at 0 Hz stop at the floor
    EXPECT_EQ (filterResponseDb (toIndex (FilterType::highPass12), 1000.0, 0.0, 0.0, 48000.0), -120.0);
    EXPECT_GE (filterResponseDb (toIndex (FilterType::notch), 1000.0, 0.0, 1000.0, 48000.0), -120.0);

    for (int type = 0; type < numFilterTypes; ++type)
        EXPECT_TRUE (std::isfinite (filterResponseDb (type, nan, nan, 440.0, nan)));
}

TEST (FilterResponseCurve, EveryPointIsFilterResponseDbBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> frequencies;

    for (int i = 0; i < 300; ++i)
        frequencies.push_back (20.0 * std::pow (1000.0, i / 300.0));

    frequencies.insert (frequencies.end(), { 0.0, -5.0, 24000.0, 30000.0, nan });

    struct Row
    {
        double cutoff, resonance, rate;
    };

    const Row rows[] = { { 900.0, 0.5, 48000.0 },
                         { 20.0, 0.0, 44100.0 },
                         { 30000.0, 1.0, 96000.0 },
                         { nan, nan, 48000.0 },
                         { 1000.0, 0.7, nan } };
    std::vector<double> db;

    for (const auto& row : rows)
    {
        const FilterResponseCurve curve (frequencies, row.rate);

        for (int type = -1; type <= numFilterTypes; ++type)
        {
            curve.evaluate (type, row.cutoff, row.resonance, db);
            ASSERT_EQ (db.size(), frequencies.size());

            for (size_t i = 0; i < frequencies.size(); ++i)
            {
                const double single = filterResponseDb (type, row.cutoff, row.resonance, frequencies[i], row.rate);
                EXPECT_EQ (std::memcmp (&db[i], &single, sizeof (double)), 0)
                    << "type " << type << " at " << frequencies[i] << " Hz: " << db[i] << " vs " << single;
            }
        }
    }
}
} // namespace
} // namespace voicefilterresponsetest
